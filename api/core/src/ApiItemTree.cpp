// ApiItem: the item tree, the deletion of the items outside it, and the deletion of the item itself.
#include <new>
#include <vector>

#include "ApiItemSupport.h"
#include "veltra/ApiItem.h"

namespace Veltra {

namespace {

NodeGraph* owningGraph(NodeItem& item) {
    NodeItemOwner* owner = item.owner();
    return owner != nullptr && !owner->isPin() ? owner->asGraph() : nullptr;
}

}  // namespace

void ApiItem::collectItemTree(ApiItemArray& items) {
    NodeItem& item = itemOrNull(this);
    try {
        if (owningGraph(item) == nullptr) {
            // An item without owner or owned by a pin stands alone, as the caller passed it.
            items.init(1)[0] = this;
            return;
        }
        ItemSet tree;
        NodeItem::collectItemTree(&item, tree);
        ApiItem** block = items.init(tree.size());
        for (NodeItem* member : tree) *block++ = apiHandle(member);
    } catch (const std::bad_alloc& e) {
        logError("Cannot allocate memory for the item tree of %s: %s", describeHandle(this).c_str(), e.what());
        try {
            items.init(0);  // a failure here has emptied the array already
        } catch (const std::bad_alloc&) {
        }
    }
}

void ApiItem::deleteUnconnectedItems() {
    VELTRA_API_ACTION("deleting all items that are not connected to %s", describeHandle(this).c_str());
    NodeItem& item = itemOrNull(this);
    std::vector<NodeItem*> unconnected;
    if (NodeGraph* graph = owningGraph(item)) {
        try {
            ItemSet tree;
            NodeItem::collectItemTree(&item, tree);
            // A tree that reaches through the graph's inputs into the graph around it can outnumber the graph.
            if (graph->items().size() < tree.size()) {
                logError("We found more items to delete than there are in the node graph.");
            } else {
                for (const auto& entry : graph->items())
                    if (tree.count(entry.first) == 0) unconnected.push_back(entry.first);
            }
        } catch (const std::bad_alloc& e) {
            logError("Cannot allocate memory for the item tree of %s: %s", describeHandle(this).c_str(), e.what());
            unconnected.clear();
        }
        for (NodeItem* doomed : unconnected) graph->deleteItem(doomed, false);
    }
    VELTRA_API_ACTION("deleted %u items", static_cast<unsigned>(unconnected.size()));
}

void ApiItem::destroy() {
    NodeItem& item = itemOrNull(this);
    if (NodeItemOwner* owner = item.owner()) {
        VELTRA_API_ACTION("destroying %s", describeHandle(this).c_str());
        owner->deleteItem(&item, false);
        return;
    }
    auto* root = dynamic_cast<RootNodeGraph*>(const_cast<NodeItem*>(modelItem(this)));
    VELTRA_API_ACTION("destroying root %s", describeRootGraph(root).c_str());
    delete root;
}

}  // namespace Veltra
