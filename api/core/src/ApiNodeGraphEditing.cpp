// ApiNodeGraph: copies of a graph's content, of items and of item trees, grouping and ungrouping, each with
// the ownership checks that keep the model whole: a refused call copies, groups or ungroups nothing.
#include <string>
#include <vector>

#include "ApiNodeGraphSupport.h"
#include "veltra/ApiNodeGraph.h"

namespace Veltra {

// Named apart from the other API sources, with which this one may share a unity translation unit.
namespace graphediting {
namespace {

// Copies, groups and ungroups items for plug-ins by turning handles into model objects, checking
// who owns them and passing the work to NodeGraph. The list copies and groupItems check the whole
// list before they change anything, so one item with a wrong owner ends the call early. Copies are
// reported through a CopyMap: the wanted source items go in with null, the model's copy call
// receives the map, and fillCopies reads it back in list order. ungroup works the other way round,
// by asking the graph that owns this one to dissolve it.
NodeItem* itemOf(const ApiItem* handle) { return const_cast<NodeItem*>(modelItem(handle)); }

const NodeItemOwner* ownerOf(const NodeItem* item) { return item != nullptr ? item->owner() : nullptr; }

std::string describeOwnerOf(const NodeItem* item) { return describeOwner(ownerOf(item)); }

// The copy each listed item got, in list order (null for one that was not copied).
void fillCopies(ApiItemArray& copies, const ApiItem* const* items, size_t count, const CopyMap& map) {
    // One slot per listed item, copied or not, so slot k belongs to items[k]. For the list {A, B}
    // with only B copied, the array becomes {null, copy of B}.
    ApiItem** block = copies.init(count);
    for (size_t k = 0; k < count; ++k) {
        auto it = map.find(itemOf(items[k]));
        *block++ = it != map.end() && it->second != nullptr ? apiHandle(it->second) : nullptr;
    }
}

}  // namespace
}  // namespace graphediting

using namespace graphediting;

void ApiNodeGraph::copyFrom(const ApiNodeGraph& source, const ApiItem* const* items, size_t count,
                            ApiItemArray* copies) {
    const ApiNodeGraph* sourceHandle = boundAddress(source);
    VELTRA_API_ACTION("copying %llu items from %s into %s", static_cast<unsigned long long>(count),
                      describeHandle(sourceHandle).c_str(), describeHandle(this).c_str());
    const NodeGraph& from = graphsupport::graphOrNull(sourceHandle);
    // A null list counts as empty whatever the count says, so the loops never read through it.
    const size_t listed = items != nullptr ? count : 0;
    for (size_t k = 0; k < listed; ++k) {
        const NodeItem* item = itemOf(items[k]);
        // Only direct children pass: an item inside a nested graph has that graph as its owner and
        // is refused. A null item has a null owner and takes the same test.
        if (ownerOf(item) != from.asOwner()) {
            logErrorFmt("item %s doesn't have source graph as owner, but %s", describeItem(item).c_str(),
                        describeOwnerOf(item).c_str());
            return;
        }
    }
    // Asked for only after the list has passed, so a bad list is reported before a null target is.
    NodeGraph* graph = graphsupport::editableGraph(this);
    if (graph == nullptr) return;
    CopyMap map;
    // The listed items reach the model only as keys of this map. An item listed twice gets one
    // key, and both of its slots then show the same copy.
    for (size_t k = 0; k < listed; ++k) map.emplace(itemOf(items[k]), nullptr);
    graph->copyFrom(from, nullptr, false, false, 0, &map, false);
    // The early returns above leave the caller's array as it was; it is filled only after a copy.
    if (copies != nullptr) fillCopies(*copies, items, listed, map);
}

// The item needs some owner, but it does not matter which one, so it may come from another graph.
// Null comes back for an item without an owner, for a null target and when the model makes no
// copy.
ApiItem* ApiNodeGraph::copyFrom(const ApiItem& item) {
    const ApiItem* itemHandle = boundAddress(item);
    VELTRA_API_ACTION("copying %s into %s", describeHandle(itemHandle).c_str(), describeHandle(this).c_str());
    NodeItem* from = itemOf(itemHandle);
    if (ownerOf(from) == nullptr) {
        logErrorFmt("item doesn't have an owner");
        return nullptr;
    }
    NodeGraph* graph = graphsupport::editableGraph(this);
    if (graph == nullptr) return nullptr;
    NodeItem* copy = graph->copyItem(from, 0, nullptr, false);
    VELTRA_API_ACTION("copy is %s", describeItem(copy).c_str());
    return copy != nullptr ? apiHandle(copy) : nullptr;
}

ApiItem* ApiNodeGraph::copyItemTree(const ApiItem& root) {
    const ApiItem* rootHandle = boundAddress(root);
    VELTRA_API_ACTION("copying source tree of %s into %s", describeHandle(rootHandle).c_str(),
                      describeHandle(this).c_str());
    NodeItem* from = itemOf(rootHandle);
    if (ownerOf(from) == nullptr) {
        logErrorFmt("root item doesn't have an owner");
        return nullptr;
    }
    NodeGraph* graph = graphsupport::editableGraph(this);
    if (graph == nullptr) return nullptr;
    // The map lives only for this call, so the caller learns the copy of the root and not those of
    // the items below it.
    CopyMap map;
    NodeItem* copy = graph->copyItemTree(from, 0, &map);
    VELTRA_API_ACTION("copy of root item is %s", describeItem(copy).c_str());
    return copy != nullptr ? apiHandle(copy) : nullptr;
}

// The first item decides the owner that the other listed items must share; that owner need not be
// this graph.
void ApiNodeGraph::copyFrom(const ApiItem* const* items, size_t count, ApiItemArray* copies,
                            const ApiItem* const* extraItems, size_t extraCount, ApiItemArray* extraCopies) {
    const size_t listed = items != nullptr ? count : 0;
    const size_t extras = extraItems != nullptr ? extraCount : 0;
    VELTRA_API_ACTION("copying %u items into %s", static_cast<unsigned>(listed), describeHandle(this).c_str());
    std::vector<NodeItem*> list;
    for (size_t k = 0; k < listed; ++k) {
        NodeItem* item = itemOf(items[k]);
        const NodeItemOwner* owner = ownerOf(item);
        // Testing the first item for null is enough: a later item without an owner differs from
        // the first one's owner and is refused below.
        if (k == 0 && owner == nullptr) {
            logErrorFmt("source item %s doesn't have an owner", describeItem(item).c_str());
            return;
        }
        if (k > 0 && owner != ownerOf(list.front())) {
            logErrorFmt("source item %s has different owner (%s) than the first item (%s)", describeItem(item).c_str(),
                        describeOwner(owner).c_str(), describeOwnerOf(list.front()).c_str());
            return;
        }
        list.push_back(item);
    }
    NodeGraph* graph = graphsupport::editableGraph(this);
    if (graph == nullptr) return;
    CopyMap map;
    if (copies != nullptr)
        for (NodeItem* item : list) map.emplace(item, nullptr);
    // The extra items are not checked for an owner and are not in the list to copy. They are only
    // looked up, and a slot stays null unless the copy put an entry for that item in the map.
    if (extraCopies != nullptr)
        for (size_t k = 0; k < extras; ++k) map.emplace(itemOf(extraItems[k]), nullptr);
    graph->copyItems(list, nullptr, 0, &map, false);
    if (copies != nullptr) fillCopies(*copies, items, listed, map);
    if (extraCopies != nullptr) fillCopies(*extraCopies, extraItems, extras, map);
}

ApiNodeGraph* ApiNodeGraph::groupItems(const ApiItem* const* items, size_t count, bool sendUpdate) {
    const size_t listed = items != nullptr ? count : 0;
    VELTRA_API_ACTION("grouping %u items into new node graph inside %s", static_cast<unsigned>(listed),
                      describeHandle(this).c_str());
    // The null graph stands in for a null handle, so the owner check has something to compare
    // with; the test after the loop keeps it from being grouped in.
    NodeGraph& graph = graphsupport::graphOrNull(this);
    std::vector<NodeItem*> list;
    for (size_t k = 0; k < listed; ++k) {
        NodeItem* item = itemOf(items[k]);
        if (ownerOf(item) != graph.asOwner()) {
            logErrorFmt("item %s doesn't have this node graph as owner, but %s", describeItem(item).c_str(),
                        describeOwnerOf(item).c_str());
            return nullptr;
        }
        list.push_back(item);
    }
    if (modelGraph(this) == nullptr) return nullptr;  // the null graph groups nothing
    // An empty list, or one of linkers only, groups nothing: no graph, and a logged line of the model's.
    NodeGraph* group = graph.groupItems(list, sendUpdate);
    VELTRA_API_ACTION("grouped the items in %s", describeItem(group).c_str());
    return group != nullptr ? apiHandle(group) : nullptr;
}

void ApiNodeGraph::ungroup(bool sendUpdate, ApiItemArray* ungrouped) {
    VELTRA_API_ACTION("ungrouping %s", describeHandle(this).c_str());
    NodeGraph& graph = graphsupport::graphOrNull(this);
    NodeItemOwner* owner = graph.owner();
    // Null is tested first because isPin needs an object, and a pin is refused because the call
    // below needs a graph as owner.
    if (owner == nullptr || owner->isPin()) {
        logErrorFmt("graph is not owned by a node graph, but %s", describeOwner(owner).c_str());
        return;
    }
    std::vector<NodeItem*> items;
    owner->asGraph()->ungroup(&graph, false, sendUpdate, &items);
    if (ungrouped != nullptr) graphsupport::fillItems(*ungrouped, items);
}

}  // namespace Veltra
