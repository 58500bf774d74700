// The node-graph clipboard as the edit actions see it: it holds copies of items in a graph of its own and
// remembers the graph they came from and the connections the copies had to items outside the copied set. It
// counts as pasteable only while the system pasteboard still carries its marker (NodeGraphClipboard).
#pragma once

#include <vector>

#include "nodes/NodeGraph.h"

namespace Veltra {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces the clipboard's content by copies of the items (an empty list empties it).
    virtual void copyItems(const std::vector<NodeItem*>& items) = 0;
    // True when the clipboard holds items and the system pasteboard still carries this clipboard's marker.
    virtual bool ownsPasteboard() = 0;
    bool canPaste() { return ownsPasteboard(); }
    // The graph of copies to paste; null unless ownsPasteboard.
    virtual NodeGraph* graphToPaste() = 0;
    // ownsPasteboard, and the clipboard holds exactly one item.
    virtual bool holdsSingleItem() = 0;
    // The graph the items were copied from; null when they were owned by a pin. Only compared, never used.
    virtual NodeGraph* sourceGraph() = 0;
    // The connections of the copies to items outside the copied set (source node, pin of a copy), for a paste
    // into the source graph; a snapshot, as sources may be deleted at any time.
    virtual PinConnectionList externalConnections() = 0;
};

}  // namespace Veltra
