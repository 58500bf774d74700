// NodeGraph: a NodeItem that owns other items and is itself their NodeItemOwner. Its input and output
// linker nodes are kept in two lists ordered by x position, the order of the graph's inputs and outputs.
// RootNodeGraph is the ownerless graph at the top of a tree; it keeps the registry of attribute animators.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "nodes/AnimatorRegistry.h"
#include "nodes/Node.h"
#include "nodes/NodeInfo.h"
#include "nodes/NodeItem.h"

namespace juce {
class Image;
}

namespace Veltra {

class Project;
class UpgradeContext;

// Connections across the border of a copied set of items: the pin was fed by the item. Equal keys keep the
// order in which they were added.
using PinConnectionList = std::multimap<NodeItem*, NodePin*, ItemIdLess>;
// Each copy with the item it was copied from.
using CopySourceMap = std::map<NodeItem*, const NodeItem*, ItemIdLess>;
// Each copied node with its copy; a copied graph contributes its linkers, mapped to the copy's linkers.
using SourceCopyMap = std::map<const Node*, Node*, ItemIdLess>;

class NodeGraph : public NodeItem, public NodeItemOwner {
public:
    static constexpr uint64_t kNoLinkerIndex = std::numeric_limits<uint64_t>::max();
    // Items by id; the value is a linker's index in its list, else kNoLinkerIndex.
    using ItemMap = std::map<NodeItem*, uint64_t, ItemIdLess>;

    NodeGraph(const NodeGraphInfo& info, NodeItemOwner* owner, const std::string& name, Vec2<float> position);
    NodeGraph(const NodeGraphInfo& info, const std::string& name, uint32_t version);
    ~NodeGraph() override;

    uint32_t colour() const override { return info_->colour; }
    // The image of the type's icon id in the application's icon set (the set's fallback image for an id out
    // of range); null while the application has no icon set.
    virtual const juce::Image* icon() const;
    void copyInputsFrom(const NodeItem*) override {}

    virtual bool isInspectable() const { return info_->isInspectable; }
    Node* createNode(NodeType type, int level, const std::string& name, bool recordUndo, bool configurePins,
                     Vec2<float> position) override;
    NodeGraph* createGraph(NodeGraphType type, int level, const std::string& name, bool recordUndo,
                           Vec2<float> position) override;
    NodeItem* copyItem(NodeItem* item, int level, CopyMap* copyMap, bool keepIds) override;
    bool canOwn(const NodeItem*) const override { return true; }
    virtual bool unsettled() const { return true; }
    virtual bool isItemEditable(const NodeItem*) const { return true; }
    // Converts what was loaded from an older scene version; the base does nothing.
    virtual void upgrade(uint32_t /*oldVersion*/, const AttributeSet& /*oldAttributes*/) {}
    void deleteItem(NodeItem* item, bool notifyUpdate) override;
    Node* replaceByNode(NodeItem* item, NodeType type, bool notify, bool recordUndo, bool configurePins) override;
    NodeGraph* replaceByGraph(NodeItem* item, NodeGraphType type, bool notify, bool recordUndo) override;

    const NodeGraphInfo& info() const { return *info_; }
    NodeGraphType type() const { return info_->type; }
    NodePinType outputType() const { return info_->outputType; }
    const ItemMap& items() const { return items_; }
    const std::vector<Node*>& inputLinkers() const { return inputLinkers_; }
    const std::vector<Node*>& outputLinkers() const { return outputLinkers_; }
    bool owns(const NodeItem* item) const;
    // The graph's owner part, which owns its items.
    NodeItemOwner* asOwner() { return this; }
    const NodeItemOwner* asOwner() const { return this; }

    // Deletes every owned item.
    void clear(bool notify);
    // A new graph of source's type in owner with copies of source's items.
    static NodeGraph* copyTo(const NodeGraph& source, NodeItemOwner* owner, int level, CopyMap* copyMap,
                             bool keepIds);
    // Copies the items (all of one owner) into this graph without evaluating them and connects the copies
    // among themselves. A pin fed from outside the set lands in crossing, when given, else stays unfed.
    void copyItemSet(const std::vector<NodeItem*>& items, PinConnectionList* crossing,
                     SourceCopyMap* sourcesToCopies, CopySourceMap& copies, int level, CopyMap* copyMap,
                     bool keepIds);
    // Copies every item of source into this graph (input linkers, output linkers, then the rest); the pins
    // of the reconnect list (pins of source's nodes) are fed again, on the copies, by the same items.
    void copyFrom(const NodeGraph& source, const PinConnectionList* reconnect, bool select, bool recordUndo,
                  int level, CopyMap* copyMap, bool keepIds);
    // Evaluates the copies (all items when null) in dependency order.
    void evaluateCopies(int level, const CopySourceMap* copies);
    // The items grouped by dependency depth.
    void itemsByDepth(std::vector<std::vector<NodeItem*>>& levels) const;

    // copyItemSet followed by evaluateCopies.
    void copyItems(const std::vector<NodeItem*>& items, PinConnectionList* crossing, int level, CopyMap* copyMap,
                   bool keepIds);
    // Copies the item and everything it depends on, evaluating nothing; returns the item's copy.
    NodeItem* copyItemTree(NodeItem* item, int level, CopyMap* copyMap);
    // Moves the items (less linkers) into a new nested graph with linkers for the connections across its
    // border; returns the new graph, or null when there is nothing to group.
    NodeGraph* groupItems(const std::vector<NodeItem*>& items, bool notify);
    // Replaces the nested graph by copies of its content, connected as the graph was.
    void ungroup(NodeGraph* graph, bool select, bool notify, std::vector<NodeItem*>* copies);
    // Moves all items so that their mean position is the point.
    void recenter(Vec2<float> point);

    void findNodes(NodeType type, std::vector<Node*>& nodes, bool recurse) const;
    void findGraphs(NodeGraphType type, std::vector<NodeGraph*>& graphs, bool recurse) const;
    // The first directly owned node or graph of the type; null when there is none.
    Node* findFirstNode(NodeType type) const;
    NodeGraph* findFirstGraph(NodeGraphType type) const;
    // The first output linker of the type, in output order; null when there is none.
    Node* findFirstOutputNode(NodePinType type) const;
    void findItemsByName(const std::string& name, std::vector<NodeItem*>& items, bool recurse) const;

    // Lays the graph's own items out in layers, data flowing downward, centred on (0, 0); nested graphs are
    // moved as boxes. Does nothing for graphs that are not inspectable.
    void unfold();
    // Unfolds the nested graphs first (innermost first), then this graph.
    void unfoldRecursive();
    // The graph's items grouped by output depth (0: feeds nothing, or an output linker).
    void itemsByOutputDepth(std::vector<std::vector<NodeItem*>>& layers) const;

    uint64_t insertLinker(Node* linker);
    void removeLinker(Node* linker);
    void updateLinkerOrder(Node* linker);

    // Which side of the graph the node inspector shows: 0 not chosen yet, 1 its inputs, 2 its outputs. Kept
    // in memory only: neither saved nor copied.
    int inspectorSide() const { return inspectorSide_; }
    void setInspectorSide(int side) { inspectorSide_ = side; }

protected:
    // Forgets the items without deleting them.
    void forgetItems();
    // Enters an item that this graph owns now into its map (and a linker into its list).
    void insertItem(NodeItem* item);

private:
    std::vector<Node*>& linkerList(const Node& linker);
    void renumberLinkers(std::vector<Node*>& list, size_t from);

    const NodeGraphInfo* info_;
    ItemMap items_;
    std::vector<Node*> inputLinkers_;
    std::vector<Node*> outputLinkers_;
    bool clearing_ = false;
    int inspectorSide_ = 0;
};

// The top of a tree of items: it has no owner, keeps the tree's scene version, animation time and animator
// registry, and knows the project that owns it (null for a free-standing tree). Every live root graph is on
// one process-wide list, in order of construction.
class RootNodeGraph : public NodeGraph {
public:
    // A root graph "Root" of the root description.
    explicit RootNodeGraph(Project* project);
    // A root graph of a subclass's description, named by its default name.
    RootNodeGraph(const NodeGraphInfo& info, Project* project);
    // A free-standing root graph with its own name and scene version.
    RootNodeGraph(const NodeGraphInfo& info, const std::string& name, uint32_t version);
    ~RootNodeGraph() override;

    // Replaces the content of graphs by the live root graphs, in order of construction.
    static void allRootGraphs(std::vector<RootNodeGraph*>& graphs);

    Project* project() const { return project_; }
    // Start and end of the time the tree's animators cover; empty when start is not below end.
    Vec2<float> animationTimeSpan() const { return animators_.animationTimeSpan(); }

    // Empties the graph and sets its scene version (a version newer than the current one counts as current).
    void initVersion(uint32_t version, bool notifyUpdate);
    // Moves the tree to a new animation time (recorded for undo, told to the time observers). A non-finite
    // time is refused with a logged error.
    void updateTime(float time, bool notifyUpdate);
    // Sets the item and everything below it to the time and evaluates them, sources first; linker nodes
    // take the time but are not evaluated.
    static void evaluateTime(NodeItem& item, float time);
    // Converts every item to the current scene version and evaluates each once, sources first.
    void convertAndEvaluate(bool notifyUpdate);
    // Replaces this tree's items by those of source, which is left empty: the items move with their ids,
    // values and connections, take this graph's time, and their animators move to this registry; this
    // graph takes source's scene version and attribute values. Each moved item is announced as added here.
    void takeContentOf(RootNodeGraph& source, bool notifyUpdate);

    // One use less of oldAnimator, one more of newAnimator; a changed interval is told to the time observers.
    void replaceAnimator(const RefPtr<AttributeAnimator>& oldAnimator, const RefPtr<AttributeAnimator>& newAnimator);
    const AnimatorRegistry& animators() const { return animators_; }

    // Each item whose type has a slot without an item yet fills it; every other item is deleted.
    void bindUniqueItems(std::map<NodeType, Node*>& nodeSlots, std::map<NodeGraphType, NodeGraph*>& graphSlots);

private:
    static void convertGraph(NodeGraph& graph, UpgradeContext& context);
    static void convertNode(Node& node, UpgradeContext& context);
    static void convertOwnedItem(NodeItem& item, UpgradeContext& context);
    void enterList();

    Project* project_ = nullptr;
    AnimatorRegistry animators_;
};

// The description root graphs are made with when no subclass hands its own: GT_STANDARD "Root", no creator.
const NodeGraphInfo& rootGraphInfo();

// The description of the plain node graph type (GT_STANDARD).
const NodeGraphInfo& standardGraphInfo();

}  // namespace Veltra
