// The command line's observer of asset load failures.
#include "app/CommandLineAssetFailures.h"

#include <string>
#include <vector>

#include "app/TerminalMessagePresenter.h"
#include "foundation/Log.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"

namespace Veltra {
namespace {

// The ids of the items a render of the roots uses: each root, the items inside its pins and every item they
// read from through connections, across graph borders.
std::set<uint32_t> usedItemIds(const std::vector<const NodeItem*>& roots) {
    std::set<uint32_t> ids;
    std::vector<const NodeItem*> stack(roots.begin(), roots.end());
    while (!stack.empty()) {
        const NodeItem* item = stack.back();
        stack.pop_back();
        if (item == nullptr || !ids.insert(item->id()).second) continue;
        if (item->isGraph()) {
            for (const auto& [inner, order] : static_cast<const NodeGraph*>(item)->items()) stack.push_back(inner);
            continue;
        }
        const Node& node = static_cast<const Node&>(*item);
        for (uint32_t i = 0; i < node.pinCount(); ++i) {
            const NodePin* pin = node.pinIx(i);
            if (pin == nullptr) continue;
            stack.push_back(pin->ownedItem());
            stack.push_back(pin->source());
        }
    }
    return ids;
}

}  // namespace

CommandLineAssetFailures::CommandLineAssetFailures() : previous_(setAssetLoadObserver(this)) {}

CommandLineAssetFailures::~CommandLineAssetFailures() { setAssetLoadObserver(previous_); }

void CommandLineAssetFailures::assetLoadFailed(const AssetLoadFailure& failure) {
    const std::string line = assetLoadFailureLine(failure);
    writeToStandardError("ERROR: " + line + "\n");
    logErrorLine(line);
    std::lock_guard lock(mutex_);
    failedNodeIds_.insert(failure.nodeId);
}

bool CommandLineAssetFailures::affects(const Node* renderTarget, const Node* mesh) const {
    std::set<uint32_t> failed;
    {
        std::lock_guard lock(mutex_);
        failed = failedNodeIds_;
    }
    if (failed.empty()) return false;
    for (uint32_t id : usedItemIds({renderTarget, mesh}))
        if (failed.count(id) != 0) return true;
    return false;
}

}  // namespace Veltra
