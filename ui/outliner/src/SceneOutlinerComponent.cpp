// The scene outliner's tree: building it, the lazily made rows of graphs, nodes and pins, the open states,
// the selection in both directions and revealing an item.
#include "outliner/SceneOutlinerComponent.h"

#include <algorithm>
#include <vector>

#include "foundation/Log.h"
#include "outliner/NodeGraphTreeItem.h"
#include "outliner/NodeItemTreeItem.h"
#include "services/AppServices.h"
#include "nodes/IconSet.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

constexpr int kRootIcon = 103;
constexpr int kContentsIcon = 16;

bool isInputLinkerItem(NodeItem* item) {
    return item != nullptr && item->isNode() && item->asNode().isInputLinker();
}

void setOpenRecursively(juce::TreeViewItem& row, bool open) {
    // Opening makes the children, so they are visited after the row's own change when opening.
    if (open) row.setOpen(true);
    for (int index = 0; index < row.getNumSubItems(); ++index)
        if (juce::TreeViewItem* child = row.getSubItem(index)) setOpenRecursively(*child, open);
    // Children are closed before their parent, so each existing row ends up closed itself and does
    // not reappear open when its parent is opened again.
    if (!open) row.setOpen(false);
}

}  // namespace

// Natural order compares digit runs as numbers, so "Mat 2" comes before "Mat 10". Both items must
// be non-null. Building the tree and moving a renamed row share this function; with different
// orders the binary search in moveToSortedPlace would go wrong.
bool compareItemNames(const NodeItem* a, const NodeItem* b) {
    return juce::String::fromUTF8(a->name().c_str()).compareNatural(juce::String::fromUTF8(b->name().c_str())) < 0;
}

SceneOutlinerComponent::SceneOutlinerComponent(NodeGraph* root) : rootGraph(root) {
    addAndMakeVisible(tree);
    buildTree();
    if (ChangeManager* changes = AppServices::changeManager()) changes->addSelectionObserver(this);
}

SceneOutlinerComponent::~SceneOutlinerComponent() {
    // Unsubscribed first, so that no selection change arrives while the rows are being destroyed.
    if (ChangeManager* changes = AppServices::changeManager()) changes->removeSelectionObserver(this);
    if (built) destroyRows();
}

// The order matters: the view lets go of the root row before it is deleted, and the maps are
// cleared only afterwards, because each row's destructor still looks itself up in them. The open
// states are left alone, so a rebuilt tree opens the same rows again.
void SceneOutlinerComponent::destroyRows() {
    tree.setRootItem(nullptr);
    rootRow.reset();
    itemTreeItems.clear();
    pinTreeItems.clear();
    built = false;
}

void SceneOutlinerComponent::buildTree() {
    if (built) destroyRows();
    // A null graph still gets a root row, with an empty name and no children.
    rootRow = std::make_unique<NodeGraphTreeItem>(*this, rootGraph, rootGraph != nullptr ? rootGraph->name() : "",
                                                  iconImage(kRootIcon));
    if (rootGraph != nullptr) addGraphItems(*rootRow, *rootGraph);
    tree.setColour(juce::TreeView::backgroundColourId, getAppLookAndFeel().getDialogBackgroundColour());
    rootRow->setOpen(true);
    tree.setRootItem(rootRow.get());
    tree.setRootItemVisible(true);
    tree.setOpenCloseButtonsVisible(true);
    built = true;
    resized();
}

void SceneOutlinerComponent::resized() { tree.setBounds(getLocalBounds()); }

void SceneOutlinerComponent::addGraphItems(juce::TreeViewItem& row, NodeGraph& graph) {
    std::vector<NodeItem*> items;
    items.reserve(graph.items().size());
    for (const auto& [item, index] : graph.items()) items.push_back(item);
    // Stable, so items with equal names keep the order in which the graph lists them.
    std::stable_sort(items.begin(), items.end(), compareItemNames);
    for (NodeItem* item : items) row.addSubItem(createItemTreeItem(nullptr, item));
}

// The new row is not yet in the tree; the caller adds it and the parent then owns it. It starts
// open if either its item or its pin was last left open.
NodeItemTreeItem* SceneOutlinerComponent::createItemTreeItem(NodePin* pin, NodeItem* item) {
    auto* row = new NodeItemTreeItem(*this, item, pin);
    // The flags are tested one by one: a graph whose contents row was left open too holds 2 | 4.
    const bool open = (item != nullptr && (itemOpenState(item) & kRowOpen) != 0) ||
                      (pin != nullptr && (pinOpenState(pin) & kRowOpen) != 0);
    // Opening calls back into nodeItemOpennessChanged, which fills the row at once. Remembered
    // open rows below it are therefore restored in the same pass, level by level.
    if (open) row->setOpen(true);
    return row;
}

// Children are made on the first opening and kept when the row closes, so the emptiness test
// prevents duplicates. The state is stored under the item and, for pin rows, under the pin too.
void SceneOutlinerComponent::nodeItemOpennessChanged(NodeItemTreeItem& row, bool isNowOpen) {
    if (isNowOpen && row.mightContainSubItems() && row.getNumSubItems() == 0) populateItem(&row);
    setItemOpenFlag(row.getItem(), kRowOpen, isNowOpen);
    if (row.getPin() != nullptr) setPinOpenFlag(row.getPin(), isNowOpen);
}

// The contents row and the graph's own row share one item id, so each has its own flag in that
// state.
void SceneOutlinerComponent::graphOpennessChanged(NodeGraphTreeItem& row, bool isNowOpen) {
    setItemOpenFlag(row.getGraph(), kContentsOpen, isNowOpen);
}

void SceneOutlinerComponent::populateItem(NodeItemTreeItem* row) {
    if (row == nullptr) {
        logErrorFmt("Invalid tree item passed.");
        return;
    }
    NodeItem* item = row->getItem();
    if (item != nullptr && item->isGraph() && item->asGraph().isInspectable()) {
        NodeGraph& graph = item->asGraph();
        auto* contents = new NodeGraphTreeItem(*this, &graph, "Node Graph Contents", iconImage(kContentsIcon));
        // Must stay at index 0, ahead of the pin rows: refreshPinItems keeps exactly that child
        // when it rebuilds the others.
        row->addSubItem(contents, 0);
        addGraphItems(*contents, graph);
        if ((itemOpenState(&graph) & kContentsOpen) != 0) contents->setOpen(true);
    }
    addPinItems(*row, item);
}

// Adds one row per pin for a node and one per input linker for a graph, using the linker's first
// pin. It only appends, so a caller that refreshes has to remove the old pin rows first.
void SceneOutlinerComponent::addPinItems(NodeItemTreeItem& row, NodeItem* item) {
    if (item == nullptr || isInputLinkerItem(item)) return;
    std::vector<NodePin*> pins;
    if (item->isNode()) {
        const Node& node = item->asNode();
        for (uint32_t index = 0; index < node.pinCount(); ++index) pins.push_back(node.pinIx(index));
    } else {
        for (Node* linker : item->asGraph().inputLinkers())
            if (linker->pinCount() > 0) pins.push_back(linker->pinIx(0));
    }
    for (NodePin* pin : pins) {
        // An item owned by the pin takes precedence over a connected source; with neither, the pin
        // gets a row without an item, which cannot be opened.
        NodeItem* shown = pin->ownedItem() != nullptr ? pin->ownedItem() : pin->source();
        if (shown == nullptr) {
            row.addSubItem(new NodeItemTreeItem(*this, nullptr, pin));
            continue;
        }
        // A connection out of a nested graph shows the graph.
        if (shown->isNode() && shown->asNode().isOutputLinker() && shown->owner() != nullptr &&
            !shown->owner()->isPin())
            shown = shown->owner()->asGraph();
        row.addSubItem(createItemTreeItem(pin, shown));
    }
}

// Only hands the selection to the change manager. The highlight is set in selectionChanged, which
// reads the manager's selection back, so other rows showing the same item light up too.
void SceneOutlinerComponent::selectTreeItem(NodeItemTreeItem& row) {
    ChangeManager* changes = AppServices::changeManager();
    if (changes == nullptr) return;
    std::vector<NodeItem*> items;
    std::vector<NodePin*> pins;
    if (row.getItem() != nullptr) items.push_back(row.getItem());
    if (row.getPin() != nullptr) pins.push_back(row.getPin());
    changes->setSelection(items, pins, false, true);
}

void SceneOutlinerComponent::selectionChanged(bool) {
    if (!built) return;
    ChangeManager* changes = AppServices::changeManager();
    if (changes == nullptr) return;
    std::vector<NodeItem*> items;
    std::vector<NodePin*> pins;
    changes->selectedItems(items);
    changes->selectedPins(pins);
    tree.clearSelectedItems();
    // One item can have several rows, for instance its own and one under each pin it feeds, so all
    // matches are collected. A row found through both its item and its pin appears twice here,
    // which does no harm.
    std::vector<NodeItemTreeItem*> selected;
    for (NodeItem* item : items)
        for (auto [it, end] = itemTreeItems.equal_range(item); it != end; ++it) selected.push_back(it->second);
    for (NodePin* pin : pins)
        for (auto [it, end] = pinTreeItems.equal_range(pin); it != end; ++it) selected.push_back(it->second);
    // The second argument keeps the rows selected so far, and no notification is sent since the
    // selection already comes from the change manager.
    for (NodeItemTreeItem* row : selected) row->setSelected(true, false, juce::dontSendNotification);
    // With several selected rows there is no single place to scroll to; an item shown by two rows
    // counts as two.
    if (tree.getNumSelectedItems() == 1) {
        tree.scrollToKeepItemVisible(tree.getSelectedItem(0));
        resized();
    }
}

// The item takes precedence when both are given; the pin is looked up only without one. Rows are
// made lazily, so the target may have none yet: the method then climbs the owners to the first
// existing row and fills the levels downwards from there.
void SceneOutlinerComponent::showItem(NodeItem* item, NodePin* pin) {
    auto lookUp = [&] { return item != nullptr ? findRow(item) : findRow(pin); };
    NodeItemTreeItem* row = lookUp();
    if (row == nullptr) {
        // The chain upwards to the first one that has a row.
        std::vector<NodeItem*> chain;
        NodeItem* current = item;
        // A pin is reached through its node, whose pin rows are made once the node's own row
        // exists.
        if (current == nullptr && pin != nullptr) current = &pin->node();
        bool reached = false;
        while (current != nullptr) {
            chain.push_back(current);
            if (findRow(current) != nullptr) {
                reached = true;
                break;
            }
            NodeItemOwner* owner = current->owner();
            current = owner != nullptr ? &owner->ownerItem() : nullptr;
        }
        // No owner has a row, so the item lies outside this tree and the view stays unchanged.
        if (!reached) return;
        // Goes from the outermost owner inwards, since filling one level creates the row that the
        // next step looks up. For node N in graph G, where only G has a row, the chain is N, G:
        // filling G makes the row of N, and filling N then makes its pin rows.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (isInputLinkerItem(*it)) continue;
            NodeItemTreeItem* above = findRow(*it);
            if (above != nullptr && above->getNumSubItems() == 0) populateItem(above);
        }
        row = lookUp();
        // Filling the chain does not guarantee a row: a graph that is not inspectable shows only
        // its linkers, not its contents.
        if (row == nullptr) return;
    }
    // Ancestors are opened before scrolling, because a row below a closed parent has no visible
    // position. The row itself keeps its state.
    for (juce::TreeViewItem* parent = row->getParentItem(); parent != nullptr; parent = parent->getParentItem())
        parent->setOpen(true);
    tree.scrollToKeepItemVisible(row);
    // The call above scrolls vertically; this part brings the row into view sideways. A view at x
    // = 0 that is 200 wide, with a row from 150 to 260, moves to 260 - 200 = 60. A row starting
    // left of the view is aligned with its left edge.
    if (juce::Viewport* viewport = tree.getViewport()) {
        const juce::Rectangle<int> bounds = row->getItemPosition(false);
        int visibleWidth = viewport->getViewWidth();
        const int x = viewport->getViewPositionX();
        if (bounds.getX() < x)
            viewport->setViewPosition(bounds.getX(), viewport->getViewPositionY());
        else if (bounds.getRight() > x + visibleWidth)
            viewport->setViewPosition(bounds.getRight() - visibleWidth, viewport->getViewPositionY());
    }
    // Replaces the tree's selection without a notification; the change manager's selection is not
    // set here.
    row->setSelected(true, true, juce::dontSendNotification);
}

void SceneOutlinerComponent::collapseAll() {
    if (rootRow != nullptr) setOpenRecursively(*rootRow, false);
}

void SceneOutlinerComponent::expandAll() {
    if (rootRow != nullptr) setOpenRecursively(*rootRow, true);
}

// Searches for the exact pair, as other rows may be registered under the same item. It returns
// straight after the erase because the iterator is then invalid. A pair that is not found is
// ignored.
void SceneOutlinerComponent::removeRow(NodeItem* item, NodeItemTreeItem* row) {
    for (auto [it, end] = itemTreeItems.equal_range(item); it != end; ++it)
        if (it->second == row) {
            itemTreeItems.erase(it);
            return;
        }
}

void SceneOutlinerComponent::removeRow(NodePin* pin, NodeItemTreeItem* row) {
    for (auto [it, end] = pinTreeItems.equal_range(pin); it != end; ++it)
        if (it->second == row) {
            pinTreeItems.erase(it);
            return;
        }
}

// When an item has several rows, this gives just one of them.
NodeItemTreeItem* SceneOutlinerComponent::findRow(NodeItem* item) const {
    const auto it = itemTreeItems.find(item);
    return it != itemTreeItems.end() ? it->second : nullptr;
}

NodeItemTreeItem* SceneOutlinerComponent::findRow(NodePin* pin) const {
    const auto it = pinTreeItems.find(pin);
    return it != pinTreeItems.end() ? it->second : nullptr;
}

// Built from the node's id and the pin's index instead of the pointer, so a remembered state does
// not depend on the pin object staying alive.
SceneOutlinerComponent::PinKey SceneOutlinerComponent::pinKey(const NodePin* pin) {
    return {pin->node().id(), pin->index()};
}

uint8_t SceneOutlinerComponent::itemOpenState(const NodeItem* item) const {
    if (item == nullptr) return 0;
    const auto it = itemOpenStates.find(item->id());
    return it != itemOpenStates.end() ? it->second : 0;
}

uint8_t SceneOutlinerComponent::pinOpenState(const NodePin* pin) const {
    if (pin == nullptr) return 0;
    const auto it = pinOpenStates.find(pinKey(pin));
    return it != pinOpenStates.end() ? it->second : 0;
}

// Changes one flag and leaves the other: a state of 6 with flag 4 cleared becomes 2. An item
// without an entry starts from 0.
void SceneOutlinerComponent::setItemOpenFlag(const NodeItem* item, uint8_t flag, bool set) {
    if (item == nullptr) return;
    uint8_t& state = itemOpenStates[item->id()];
    state = set ? uint8_t(state | flag) : uint8_t(state & ~flag);
}

// The pin must not be null, unlike the item in setItemOpenFlag; the caller checks this.
void SceneOutlinerComponent::setPinOpenFlag(const NodePin* pin, bool set) {
    uint8_t& state = pinOpenStates[pinKey(pin)];
    state = set ? uint8_t(state | kRowOpen) : uint8_t(state & ~kRowOpen);
}

}  // namespace Veltra
