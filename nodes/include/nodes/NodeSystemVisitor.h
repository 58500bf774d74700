// Walks a tree of items: the root, graphs, items, nodes and their pins. Each visit answers whether to go on
// into what it was shown; the base answers true everywhere. A pin's owned item is entered, an item the pin
// is only connected to is not.
#pragma once

namespace Veltra {

class NodeItem;
class Node;
class NodeGraph;
class NodePin;
class RootNodeGraph;

class NodeSystemVisitor {
public:
    virtual ~NodeSystemVisitor() = default;

    virtual void traverseRoot(RootNodeGraph* root, bool recurse);
    // Every item the graph owns, in the graph's item order.
    virtual void traverseGraph(NodeGraph* graph, bool recurse);
    virtual void traverseItem(NodeItem* item, bool recurse);
    // Static pins first, then dynamic pins.
    virtual void traverseNode(Node* node, bool recurse);

    virtual bool visitRoot(RootNodeGraph*) { return true; }
    virtual bool visitGraph(NodeGraph*) { return true; }
    virtual bool visitItem(NodeItem*) { return true; }
    virtual bool visitNode(Node*) { return true; }
    virtual bool visitPin(NodePin*) { return true; }
};

}  // namespace Veltra
