// The scene outliner's tree: the root graph of the project, the items of every graph sorted by name, and
// under each node or graph its input pins with the items that feed them. Rows are made as branches open; the
// component keeps which branches were open (by item id, and for pins by node id and pin index, so that a new
// item never inherits an old state), indexes the rows by the item and pin they show, and mirrors the change
// manager's selection. Message thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ChangeManager.h"

namespace Veltra {

class NodeGraph;
class NodeGraphTreeItem;
class NodeItem;
class NodeItemTreeItem;
class NodePin;

// True when a's name sorts before b's in natural order (digit runs by value, letters without case).
bool compareItemNames(const NodeItem* a, const NodeItem* b);

class SceneOutlinerComponent : public juce::Component, public MessageThreadSelectionObserver {
public:
    // Open-state flags.
    static constexpr uint8_t kRowOpen = 2;
    static constexpr uint8_t kContentsOpen = 4;

    // Builds the tree of the root graph (none: an empty tree) and follows the selection.
    explicit SceneOutlinerComponent(NodeGraph* rootGraph);
    ~SceneOutlinerComponent() override;

    void buildTree();
    // Reveals the row of the item (or, with a null item, of the pin), making the rows above it, and selects it
    // in the tree only.
    void showItem(NodeItem* item, NodePin* pin);
    void collapseAll();
    void expandAll();
    void selectionChanged(bool activate) override;
    void resized() override;

    // The rows below a node item's row: the contents row of an inspectable graph, then the pin rows.
    void populateItem(NodeItemTreeItem* row);
    void addGraphItems(juce::TreeViewItem& row, NodeGraph& graph);
    void addPinItems(NodeItemTreeItem& row, NodeItem* item);
    NodeItemTreeItem* createItemTreeItem(NodePin* pin, NodeItem* item);
    void nodeItemOpennessChanged(NodeItemTreeItem& row, bool isNowOpen);
    void graphOpennessChanged(NodeGraphTreeItem& row, bool isNowOpen);
    // A plain click on a row: the change manager selects the row's item and pin.
    void selectTreeItem(NodeItemTreeItem& row);

    // The row indexes, kept by the rows themselves.
    void addRow(NodeItem* item, NodeItemTreeItem* row) { itemTreeItems.emplace(item, row); }
    void addRow(NodePin* pin, NodeItemTreeItem* row) { pinTreeItems.emplace(pin, row); }
    void removeRow(NodeItem* item, NodeItemTreeItem* row);
    void removeRow(NodePin* pin, NodeItemTreeItem* row);
    // The first row of the item or pin; null when there is none.
    NodeItemTreeItem* findRow(NodeItem* item) const;
    NodeItemTreeItem* findRow(NodePin* pin) const;
    size_t rowCount(NodeItem* item) const { return itemTreeItems.count(item); }

    uint8_t itemOpenState(const NodeItem* item) const;
    uint8_t pinOpenState(const NodePin* pin) const;

    juce::TreeView& getTreeView() { return tree; }
    NodeGraphTreeItem* getRootRow() const { return rootRow.get(); }

private:
    using PinKey = std::pair<uint32_t, uint32_t>;  // node id, pin index
    static PinKey pinKey(const NodePin* pin);
    void setItemOpenFlag(const NodeItem* item, uint8_t flag, bool set);
    void setPinOpenFlag(const NodePin* pin, bool set);
    void destroyRows();

    NodeGraph* rootGraph;
    bool built = false;
    juce::TreeView tree{"tree"};
    std::unique_ptr<NodeGraphTreeItem> rootRow;
    std::multimap<NodeItem*, NodeItemTreeItem*> itemTreeItems;
    std::multimap<NodePin*, NodeItemTreeItem*> pinTreeItems;
    std::map<uint32_t, uint8_t> itemOpenStates;
    std::map<PinKey, uint8_t> pinOpenStates;
};

}  // namespace Veltra
