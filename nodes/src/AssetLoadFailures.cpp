// The slot of the asset load observer and the reports sent to it.
#include "nodes/AssetLoadFailures.h"

#include <atomic>

#include "nodes/Node.h"
#include "nodes/NodeItem.h"
#include "nodes/NodePin.h"

namespace Veltra {
namespace {

std::atomic<AssetLoadObserver*> installedObserver{nullptr};

// The item owned by a graph that holds item, following the pins that own items up to their nodes.
const NodeItem& visibleNode(const NodeItem& item) {
    const NodeItem* current = &item;
    while (current->owner() != nullptr && current->owner()->isPin())
        current = &static_cast<const NodePin*>(current->owner())->node();
    return *current;
}

}  // namespace

AssetLoadObserver* setAssetLoadObserver(AssetLoadObserver* observer) { return installedObserver.exchange(observer); }

void reportAssetLoadFailure(const NodeItem& item, const std::string& file, const std::string& reason) {
    AssetLoadObserver* observer = installedObserver.load();
    if (observer == nullptr) return;
    const NodeItem& node = visibleNode(item);
    observer->assetLoadFailed({node.id(), node.name(), file, reason});
}

std::string assetLoadFailureLine(const AssetLoadFailure& failure) {
    return "Node '" + failure.nodeName + "': cannot load '" + failure.file + "' (" + failure.reason + ")";
}

}  // namespace Veltra
