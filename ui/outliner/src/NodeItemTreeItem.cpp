// The outliner rows of items and pins: what they observe, their texts and icons, their context menu and how
// they follow renames, deletions and connection changes.
#include "outliner/NodeItemTreeItem.h"

#include "app/ProjectActions.h"
#include "outliner/SceneOutlinerComponent.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "widgets/MenuEntryMenu.h"

namespace Veltra {

namespace {

constexpr uint32_t kItemMask = ITEM_ADDED | ITEM_DELETE | CONNECTION_CHANGED | PINS_CHANGED | ITEM_NAME_CHANGED |
                               LINKER_ORDER_CHANGED;                                // 343
constexpr uint32_t kValueItemMask = kItemMask | ITEM_VALUE_CHANGED;                 // 375
// Linkers get this narrower mask because their name, pins and order do not affect the rows below a
// graph as their arrival, removal and connections do.
constexpr uint32_t kLinkerMask = ITEM_ADDED | ITEM_DELETE | CONNECTION_CHANGED;     // 7

bool isInputLinker(NodeItem* item) { return item != nullptr && item->isNode() && item->asNode().isInputLinker(); }
bool isInspectableGraph(NodeItem* item) { return item != nullptr && item->isGraph() && item->asGraph().isInspectable(); }

}  // namespace

// Either argument may be null: a row in a graph's contents has only an item, an unconnected pin
// has only a pin, and a connected pin has both. The outliner's maps and the change manager hold
// plain pointers to the row, so the destructor has to undo each registration made here.
NodeItemTreeItem::NodeItemTreeItem(SceneOutlinerComponent& owner, NodeItem* shownItem, NodePin* shownPin)
    : TreeViewSceneItem(owner, nullptr), item(shownItem), pin(shownPin) {
    if (item != nullptr) {
        if (ChangeManager* changes = AppServices::changeManager()) {
            uint32_t mask = kItemMask;
            if (item->isGraph()) {
                const NodeGraphType type = item->asGraph().type();
                if (type == GT_SCRIPTED || type == GT_RENDER_JOB) mask = kValueItemMask;
            }
            changes->observeItem(item, this, mask, nullptr);
            // The child rows of a graph stand for its input linkers, so the graph's row listens to
            // each linker as well. Linkers added later are picked up in onNodeItemChange.
            if (item->isGraph())
                for (Node* linker : item->asGraph().inputLinkers()) changes->observeItem(linker, this, kLinkerMask, nullptr);
        }
    }
    updateText();
    if (item != nullptr) outliner.addRow(item, this);
    if (pin != nullptr) outliner.addRow(pin, this);
}

// The row itself is passed along with the item or pin, since several rows can show the same item
// and only this one's entry may go.
NodeItemTreeItem::~NodeItemTreeItem() {
    if (item != nullptr) outliner.removeRow(item, this);
    if (pin != nullptr) outliner.removeRow(pin, this);
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
}

void NodeItemTreeItem::updateText() {
    if (pin == nullptr) {
        text = item != nullptr ? item->name() : std::string();
        return;
    }
    text = pin->label();
    const bool owned = pin->ownedItem() != nullptr;
    const bool hasSource = owned || pin->source() != nullptr;
    // The item's name is added when it comes over a connection, or when the pin is dynamic. A pin
    // labelled "Colour" fed by a separate item "Wood" reads "Colour: Wood"; if a static pin owns
    // "Wood", the text stays "Colour".
    if (item != nullptr && hasSource && (!owned || pin->isDynamic())) text += ": " + item->name();
}

const juce::Image* NodeItemTreeItem::getIcon() const {
    if (item == nullptr) return nullptr;
    return item->isNode() ? item->asNode().icon() : item->asGraph().icon();
}

// Answers from the model and not from existing child rows, because these are made only when the
// row opens. It must agree with what populateItem and addPinItems would create, or a row shows an
// open button with nothing behind it.
bool NodeItemTreeItem::mightContainSubItems() {
    if (item == nullptr) return false;
    if (item->isNode()) return !item->asNode().isInputLinker() && item->asNode().pinCount() > 0;
    NodeGraph& graph = item->asGraph();
    return graph.isInspectable() || !graph.inputLinkers().empty();
}

void NodeItemTreeItem::itemOpennessChanged(bool isNowOpen) { outliner.nodeItemOpennessChanged(*this, isNowOpen); }

void NodeItemTreeItem::itemClicked(const juce::MouseEvent& event) {
    if (!event.mods.isPopupMenu()) {
        outliner.selectTreeItem(*this);
        return;
    }
    std::vector<MenuEntry> entries;
    if (item != nullptr)
        addNodeItemMenuItems(entries, item);
    else
        addNodePinMenuItems(entries, pin);
    entries.push_back({});
    entries.push_back({MENU_SHOW_IN_GRAPH_EDITOR, "Show in Graph Editor", true});
    entries.push_back({MENU_SHOW_IN_LUA_API_BROWSER, "Show in Lua API browser", true});
    // The chosen entry may delete this row: everything it needs is copied first.
    NodeItem* shownItem = item;
    NodePin* shownPin = pin;
    const int chosen = popupMenuOf(entries).showMenu(juce::PopupMenu::Options().withMousePosition());
    // A result of 0 means that the menu was dismissed without a choice.
    if (chosen != 0) handleNodeItemMenuResult(chosen, shownItem, shownPin);
}

// Binary search among siblings already sorted by compareItemNames. With siblings Apple, Cherry,
// Plum and this row renamed to Banana, the range 0..3 shrinks to 0..1 at Cherry, then low becomes
// 1 at Apple, so the row goes in at index 1.
void NodeItemTreeItem::moveToSortedPlace() {
    juce::TreeViewItem* parent = getParentItem();
    if (parent == nullptr) return;
    // Taken out without being deleted, and before the search, so that the row is not compared with
    // itself and the index found fits the remaining siblings. The parent was fetched beforehand
    // because a removed row has none.
    parent->removeSubItem(getIndexInParent(), false);
    int low = 0, high = parent->getNumSubItems();
    while (low < high) {
        const int middle = (low + high) / 2;
        auto* sibling = dynamic_cast<NodeItemTreeItem*>(parent->getSubItem(middle));
        if (sibling != nullptr && sibling->item != nullptr && compareItemNames(sibling->item, item))
            low = middle + 1;
        else
            high = middle;
    }
    parent->addSubItem(this, low);
    treeHasChanged();
}

// Works in two stages: the first switch handles what happens to the shown item itself, the second
// what changes the rows below. Events about observed linkers skip the first stage, and connection,
// pin, order and add events of the shown item fall through to the second.
void NodeItemTreeItem::onNodeItemChange(const ChangeEvent& event, void*) {
    if (event.item == item && item != nullptr) {
        switch (event.type) {
        case ITEM_NAME_CHANGED:
            updateText();
            // Pin rows stand in pin order, so a new name only changes their text; rows of a
            // graph's contents are sorted by name and have to move.
            if (pin != nullptr)
                treeHasChanged();
            else
                moveToSortedPlace();
            return;
        case ITEM_VALUE_CHANGED:
            repaintItem();
            return;
        case ITEM_DELETE:
            if (pin != nullptr) {
                // The parent's refresh deletes this row: nothing of it may be touched afterwards.
                refreshPinItems(dynamic_cast<NodeItemTreeItem*>(getParentItem()));
            } else if (juce::TreeViewItem* parent = getParentItem()) {
                // Deletes this row, so nothing but the return may follow.
                parent->removeSubItem(getIndexInParent(), true);
            }
            return;
        default:
            // A linker's row has no children, so there is nothing to refresh.
            if (isInputLinker(item)) return;
            break;
        }
    }
    switch (event.type) {
    case ITEM_DELETE:
    case CONNECTION_CHANGED:
    case PINS_CHANGED:
    case LINKER_ORDER_CHANGED:
        refreshPinItems(this);
        return;
    case ITEM_ADDED: {
        const bool ownedByPin = event.owner != nullptr && event.owner->isPin();
        if (ownedByPin || isInputLinker(event.item)) refreshPinItems(this);
        // A linker added directly to the shown graph was not there when the constructor
        // subscribed, so it is observed from here on with the same mask.
        if (event.owner != nullptr && !event.owner->isPin() && item != nullptr && item->isGraph() &&
            event.owner == item->asGraph().asOwner() && isInputLinker(event.item))
            if (ChangeManager* changes = AppServices::changeManager())
                changes->observeItem(event.item, this, kLinkerMask, nullptr);
        return;
    }
    default:
        return;
    }
}

void NodeItemTreeItem::refreshPinItems(NodeItemTreeItem* row) {
    if (row == nullptr) return;
    row->treeHasChanged();
    // A closed row that was never filled stays empty; opening it will create the children from the
    // current state.
    if (row->mightContainSubItems() && row->getNumSubItems() == 0 && !row->isOpen()) return;
    // The "Node Graph Contents" row sits at index 0 of an inspectable graph. It is kept, with
    // everything below it, because only the pin rows are rebuilt.
    const int kept = isInspectableGraph(row->item) && row->getNumSubItems() > 0 ? 1 : 0;
    // Runs from the back so that the remaining indices stay valid while rows are deleted.
    for (int index = row->getNumSubItems() - 1; index >= kept; --index) row->removeSubItem(index, true);
    row->outliner.addPinItems(*row, row->item);
}

}  // namespace Veltra
