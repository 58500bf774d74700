// The handle through which plug-ins reach a node graph: nested graphs, listings and searches of its items,
// copies of items and item trees, grouping and ungrouping, and layout. A graph handle is an item handle
// (veltra/ApiItem.h): the graph itself; a null handle stands for the model's null graph ("Tried to access
// null node graph"), which owns nothing. Listings follow the items' ids, linkers their graph's order. Result
// arrays get a new block of exactly the result count. Nothing here records undo.
#ifndef VELTRA_API_NODE_GRAPH_H
#define VELTRA_API_NODE_GRAPH_H

#include <cstddef>
#include <cstdint>

#include "veltra/ApiArrays.h"
#include "veltra/ApiInfo.h"
#include "veltra/ApiItem.h"
#include "veltra/ApiTypes.h"

namespace Veltra {

class ApiNode;

class VELTRA_API ApiNodeGraph : public ApiItem {
public:
    ApiNodeGraph() = delete;
    ApiNodeGraph(const ApiNodeGraph&) = delete;
    ApiNodeGraph& operator=(const ApiNodeGraph&) = delete;
    ~ApiNodeGraph() = delete;

    // A nested graph of the type in owner; null (logged) for a type that is unknown or internal.
    static ApiNodeGraph* create(NodeGraphType type, ApiNodeGraph& owner);
    // The type's description (veltra/ApiInfo.h), living as long as the process.
    const ApiNodeGraphInfo* info() const;
    NodeGraphType type() const;

    // Listings.
    void getOwnedItems(ApiItemArray& items) const;
    void getInputNodes(ApiNodeArray& nodes) const;
    void getOutputNodes(ApiNodeArray& nodes) const;
    // Nodes of the type; with recurse also those of nested graphs, in place (never those pins own).
    void findNodes(NodeType type, ApiNodeArray& nodes, bool recurse) const;
    ApiNode* findFirstNode(NodeType type) const;
    // The first output linker of the pin type, or null.
    ApiNode* findFirstOutputNode(NodePinType type) const;
    // Items named exactly so; with recurse also inside nested graphs.
    void findItemsByName(const char* name, ApiItemArray& items, bool recurse) const;

    // Moves every item so that their mean position lands on centre.
    void recenter(Vec2<float> centre);
    // Deletes every item.
    void clear();

    // Copies all of source into this graph; copies, when given, receives the copy of each of the count items
    // (which source must own) in their order, or is emptied when there is no list.
    void copyFrom(const ApiNodeGraph& source, const ApiItem* const* items, size_t count, ApiItemArray* copies);
    // A copy of the item, which must have an owner, with what it owns.
    ApiItem* copyFrom(const ApiItem& item);
    // A copy of root and of every item it depends on, connected as they were; the copy of root, or null.
    ApiItem* copyItemTree(const ApiItem& root);
    // Copies the count items (all of one owner) with what they own; copies receives each one's copy, and
    // extraCopies the copy of each extra item that was copied with them (as a member of a copied graph), or
    // null. Each list and array may be null.
    void copyFrom(const ApiItem* const* items, size_t count, ApiItemArray* copies, const ApiItem* const* extraItems,
                  size_t extraCount, ApiItemArray* extraCopies);

    // Moves the listed items of this graph (linkers stay) into a new nested graph; null when one is not this
    // graph's or nothing is left to group.
    ApiNodeGraph* groupItems(const ApiItem* const* items, size_t count, bool sendUpdate);
    // Replaces this graph, which a graph must own, by its content; ungrouped, when given, receives the new
    // items. The handle is gone afterwards.
    void ungroup(bool sendUpdate, ApiItemArray* ungrouped);
    // Lays the graph's items out (with recursive the nested graphs' first).
    void unfold(bool recursive);

    // The node graph window: the application's node graph editor showing this graph beside the node inspector,
    // titled "NodeGraph '<name>'". Opens it (after laying the graph out when unfold is set) and returns when it
    // closes, by its close button or closeWindow, with its window state as XML text; passing such a text back
    // reopens the window at the same bounds and split. Without a text the window opens where the last one closed
    // by its close button was, else centred at 1280 x 800. While a window is open another call opens nothing and
    // returns the state text of the window closed before. The text lives in one buffer per thread, valid until
    // that thread's next call. From another thread the call runs on the message thread and waits: a thread
    // that the message thread waits for must not call it.
    const char* showWindow(bool unfold, const char* windowState);
    // Closes the open node graph window (showWindow then returns); nothing when none is open. From another
    // thread it runs on the message thread and waits.
    static void closeWindow();
    // The platform handle of the open node graph window's desktop window (an X11 window id); null when none is
    // open. From another thread it runs on the message thread and waits.
    static void* nativeWindowHandle();
};

}  // namespace Veltra

#endif  // VELTRA_API_NODE_GRAPH_H
