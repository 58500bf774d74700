// The bodies of "Collapse all" (60) and "Uncollapse all" (61) of the scene outliner in runs with a window: the
// outliner pane comes with the command's parameters.
#include <any>

#include "app/CommandBodyTable.h"
#include "foundation/Log.h"
#include "outliner/OutlinerComponent.h"
#include "workspace/DesktopServices.h"

namespace Veltra {

namespace {

constexpr int32_t kCollapseAllBodyId = 60;
constexpr int32_t kUncollapseAllBodyId = 61;

// A missing parameter, a value of another type and a component that is no outliner all end in
// null. The pointer form of any_cast returns null instead of throwing, but it matches the exact
// type only: the value must have been stored as juce::Component*, not as a pointer to a derived
// class.
OutlinerComponent* outlinerOf(const CommandParameters& parameters) {
    const auto it = parameters.values.find(CommandParameters::kComponent);
    if (it == parameters.values.end()) return nullptr;
    juce::Component* const* component = std::any_cast<juce::Component*>(&it->second);
    return component != nullptr ? dynamic_cast<OutlinerComponent*>(*component) : nullptr;
}

// Shared by both commands; false tells the caller that there was no outliner to act on.
bool runOnOutliner(CommandParameters& parameters, bool expand) {
    OutlinerComponent* outliner = outlinerOf(parameters);
    if (outliner == nullptr) {
        logErrorFmt("passed in NULL outliner!");
        return false;
    }
    if (expand)
        outliner->expandAll();
    else
        outliner->collapseAll();
    return true;
}

// Registered during static initialisation. The first function installs the two bodies and the
// second removes them, so an id added to one list belongs in the other too.
[[maybe_unused]] const bool outlinerBodiesRegistered = registerDesktopServiceHooks(
    {[] {
         CommandBodyTable::instance().install(kCollapseAllBodyId,
                                              [](CommandParameters& p) { return runOnOutliner(p, false); });
         CommandBodyTable::instance().install(kUncollapseAllBodyId,
                                              [](CommandParameters& p) { return runOnOutliner(p, true); });
     },
     [] {
         CommandBodyTable::instance().remove(kCollapseAllBodyId);
         CommandBodyTable::instance().remove(kUncollapseAllBodyId);
     }});

}  // namespace

}  // namespace Veltra
