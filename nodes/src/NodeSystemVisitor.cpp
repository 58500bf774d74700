/*
 * Walks a node system depth first, parents before children, calling a visit hook on the way whose
 * false result keeps the walk out of that object's contents. Graphs lead to items, and nodes lead
 * through pins to the items those pins own.
 */
#include "nodes/NodeSystemVisitor.h"

#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"

namespace Veltra {

void NodeSystemVisitor::traverseRoot(RootNodeGraph* root, bool recurse) {
    if (root == nullptr) {
        nullGraphFallback();  // reports the null graph; there is nothing to walk
        return;
    }
    if (visitRoot(root) && recurse) traverseGraph(root, true);
}

void NodeSystemVisitor::traverseGraph(NodeGraph* graph, bool recurse) {
    NodeGraph& g = orNull(graph);
    if (!visitGraph(&g) || !recurse) return;
    for (const auto& [item, index] : g.items()) traverseItem(&orNull(item), true);
}

void NodeSystemVisitor::traverseItem(NodeItem* item, bool recurse) {
    NodeItem& i = orNull(item);
    if (!visitItem(&i) || !recurse) return;
    if (i.isNode())
        traverseNode(static_cast<Node*>(&i), true);
    else
        traverseGraph(static_cast<NodeGraph*>(&i), true);
}

void NodeSystemVisitor::traverseNode(Node* node, bool recurse) {
    Node& n = orNull(node);
    if (!visitNode(&n) || !recurse) return;
    for (uint32_t k = 0; k < n.pinCount(); ++k) {
        NodePin* pin = n.pinIx(k);
        // The owned item is read after visitPin, so a change made there is followed; a refused pin
        // does not stop the later ones.
        if (visitPin(pin) && pin->ownedItem() != nullptr) traverseItem(pin->ownedItem(), true);
    }
}

}  // namespace Veltra
