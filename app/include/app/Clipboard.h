// The node-graph clipboard as the edit actions see it: it holds copies of items in a graph of its own and
// remembers the graph they came from. The graph editor provides the real one (with the system pasteboard's
// marker); tests use their own.
#pragma once

#include <vector>

#include "nodes/NodeGraph.h"

namespace Veltra {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces the clipboard's content by copies of the items (an empty list empties it).
    virtual void copyItems(const std::vector<NodeItem*>& items) = 0;
    // The graph of copies to paste; null when the clipboard is empty or the system pasteboard no longer
    // carries this clipboard's marker.
    virtual NodeGraph* graphToPaste() = 0;
    // True when the graph to paste holds exactly one item.
    virtual bool holdsSingleItem() = 0;
    // The graph the items were copied from.
    virtual NodeGraph* sourceGraph() = 0;
    // The connections the copied items had to items outside the copied set, for a paste into the source graph.
    virtual const PinConnectionList* copiedItems() = 0;
};

}  // namespace Veltra
