// The bodies of "Uncollapse all" (48) and "Collapse all" (59) in runs with a window: they act on the node
// inspector pane they run for (parameter 3); without one they log and fail.
#include <any>

#include "app/CommandBodyTable.h"
#include "foundation/Log.h"
#include "inspector/NodeStackComponent.h"
#include "workspace/DesktopServices.h"

namespace Veltra {

namespace {

constexpr int32_t kUncollapseAllCommand = 48;
constexpr int32_t kCollapseAllCommand = 59;

// The inspector pane the command runs for; null when it runs for another component or none.
NodeStackComponent* paneOf(CommandParameters& parameters) {
    const auto found = parameters.values.find(CommandParameters::kComponent);
    if (found == parameters.values.end()) return nullptr;
    auto* const* component = std::any_cast<juce::Component*>(&found->second);
    return component != nullptr ? dynamic_cast<NodeStackComponent*>(*component) : nullptr;
}

bool uncollapseAll(CommandParameters& parameters) {
    NodeStackComponent* pane = paneOf(parameters);
    if (pane == nullptr) {
        logErrorFmt("Node inspector is NULL!");
        return false;
    }
    pane->expandAll();
    return true;
}

bool collapseAll(CommandParameters& parameters) {
    NodeStackComponent* pane = paneOf(parameters);
    if (pane == nullptr) {
        logErrorFmt("Node inspector is NULL!");
        return false;
    }
    pane->collapseAll();
    return true;
}

[[maybe_unused]] const bool nodeStackBodiesRegistered = registerDesktopServiceHooks(
    {[] {
         CommandBodyTable::instance().install(kUncollapseAllCommand, uncollapseAll);
         CommandBodyTable::instance().install(kCollapseAllCommand, collapseAll);
     },
     [] {
         CommandBodyTable::instance().remove(kUncollapseAllCommand);
         CommandBodyTable::instance().remove(kCollapseAllCommand);
     }});

}  // namespace

}  // namespace Veltra
