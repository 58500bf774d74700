// The shared edit operations on the project's items: clipboard, deletion, grouping, undo and redo, the
// context-menu entries and their performing routine, and the dropping of dragged nodes.
#include "app/ProjectActions.h"

#include <set>
#include <utility>

#include "UndoRecording.h"
#include "app/ApplicationUndoHistory.h"
#include "app/Clipboard.h"
#include "app/PasteTarget.h"
#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/RenderTargetManager.h"
#include "services/StatusBar.h"
#include "render/target/RenderTarget.h"

namespace Veltra {

namespace {

constexpr int kStatusMessageMs = 5000;
// Caps the list behind the "Render ..." entries, so their ids run from MENU_RENDER_ITEM_FIRST to
// MENU_RENDER_ITEM_FIRST + 9. The range check in handleNodeItemMenuResult has to cover them:
// raising this number also needs MENU_RENDER_ITEM_LAST to be high enough, or the extra entries
// would be shown but not handled.
constexpr size_t kMaxRenderEntries = 10;

using undorecording::beginTransaction;
using undorecording::endTransaction;
using undorecording::recordCreation;
using undorecording::undoHistory;
void cancelTransaction() {
    if (UndoHistory* history = undoHistory()) history->cancelTransaction();
}
// Like the other recording helpers here, does nothing when there is no history: the edit itself
// still goes ahead, only without an undo step.
void recordDeletion(NodeItem* item) {
    if (UndoHistory* history = undoHistory()) history->recordItemDeletion(item, 0);
}
void recordConnection(NodePin* pin) {
    if (ApplicationUndoHistory* history = ApplicationUndoHistory::current()) history->recordConnectionChange(pin);
}
void notifyUpdate() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->notifyUpdate();
}
void clearSelection() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->clearSelection();
}
// Returns a separate list, so callers can clear the selection and still work through what was
// selected. Empty without a change manager.
std::vector<NodeItem*> selectedItems() {
    std::vector<NodeItem*> items;
    if (ChangeManager* changes = AppServices::changeManager()) changes->selectedItems(items);
    return items;
}
Clipboard* clipboard() { return veltraApp.clipboard; }
bool clipboardHoldsSingleItem() {
    Clipboard* board = clipboard();
    return board != nullptr && board->holdsSingleItem();
}

// The renderable items directly inside the graph, in item order, at most ten.
std::vector<NodeItem*> renderableItemsOf(const NodeGraph& graph) {
    std::vector<NodeItem*> items;
    for (const auto& [item, index] : graph.items()) {
        if (items.size() == kMaxRenderEntries) break;
        if (isRenderableItem(item)) items.push_back(item);
    }
    return items;
}

void renderItem(NodeItem* item) {
    if (item == nullptr) return;
    if (RenderTargetManager* manager = AppServices::renderTargetManager()) manager->renderItem(item, true);
}

// True when an owner above the item is among the items.
bool hasAncestorIn(NodeItem* item, const std::set<NodeItem*>& items) {
    // Starts at the direct owner, so an item never counts as its own ancestor. For a node in graph
    // B inside graph A, the walk tests B, then A, and stops at the item that has no owner.
    for (NodeItemOwner* owner = item->owner(); owner != nullptr; owner = owner->ownerItem().owner()) {
        NodeItem* above = &owner->ownerItem();
        if (items.count(above) != 0) return true;
    }
    return false;
}

}  // namespace

void reportNullHandleDestroy() { logErrorFmt("Can't destroy null handle"); }

// ---- clipboard

int copySelectedItems() {
    // The count returned is that of the selection, even when there is no clipboard to take the
    // items.
    const std::vector<NodeItem*> items = selectedItems();
    if (Clipboard* board = clipboard()) board->copyItems(items);
    return static_cast<int>(items.size());
}

void pasteFromClipboard() { pasteClipboardItems(nullptr, std::nullopt); }

void pasteClipboardItems(NodeGraph* graph, std::optional<Vec2<float>> position) {
    // A NaN x stands for "no position given"; y is not looked at. The position is then handled as
    // if the caller had passed nullopt.
    if (position && std::isnan(position->x)) position.reset();
    // Without a graph: the canvas under the mouse, else the active one, and its point.
    if (graph == nullptr) {
        // A position passed by the caller wins over the target's point. When a graph is passed
        // without a position, this block is skipped and the items are pasted without being
        // recentered.
        const PasteTarget target = findPasteTarget();
        graph = target.graph;
        if (!position) position = target.position;
    }
    if (graph == nullptr) return;
    Clipboard* board = clipboard();
    NodeGraph* items = board != nullptr ? board->graphToPaste() : nullptr;
    if (items == nullptr) return;
    if (position) items->recenter(*position);
    // The connections to outside sources come back only in the graph the items were copied from.
    const bool intoSource = graph == board->sourceGraph();
    const PinConnectionList reconnect = intoSource ? board->externalConnections() : PinConnectionList();
    beginTransaction();
    graph->copyFrom(*items, intoSource ? &reconnect : nullptr, true, true, 3, nullptr, false);
    endTransaction();
}

// ---- deleting, grouping

void deleteSelectedItems() {
    const std::vector<NodeItem*> items = selectedItems();
    // The items were fetched first because this empties the selection they come from.
    clearSelection();
    // An item inside another selected item goes with it; deleting it first would leave the other dangling.
    const std::set<NodeItem*> selected(items.begin(), items.end());
    std::vector<NodeItem*> doomed;
    // With graph G and a node inside G both selected, only G is kept. Null entries are kept as
    // well, so that the loop below reports them.
    for (NodeItem* item : items)
        if (item == nullptr || !hasAncestorIn(item, selected)) doomed.push_back(item);
    beginTransaction();
    for (NodeItem* item : doomed) {
        if (item == nullptr || item->owner() == nullptr) {
            reportNullHandleDestroy();
            continue;
        }
        // Recorded while the item still exists and sits in its owner; after deleteItem the pointer
        // must not be used again.
        recordDeletion(item);
        item->owner()->deleteItem(item, false);
    }
    endTransaction();
    notifyUpdate();
}

void groupSelectedItems(NodeGraph* graph) {
    if (graph == nullptr) return;
    std::vector<NodeItem*> items;
    // Only direct children of the graph can be grouped together; selected items that live in
    // another graph or deeper down are left alone. When none remain, the function returns before
    // the selection is cleared.
    for (NodeItem* item : selectedItems())
        if (item != nullptr && item->owner() == graph->asOwner()) items.push_back(item);
    if (items.empty()) return;
    clearSelection();
    NodeGraph* group = graph->groupItems(items, true);
    if (group == nullptr) return;
    // The grouping has already happened here; the transaction only encloses its record. A failed
    // grouping returned earlier, so it leaves no undo step.
    beginTransaction();
    if (ApplicationUndoHistory* history = ApplicationUndoHistory::current()) history->recordGrouping(group);
    endTransaction();
    if (ChangeManager* changes = AppServices::changeManager()) changes->selectItem(group, false, false);
}

void ungroupGraph(NodeGraph* graph) {
    if (graph == nullptr) return;
    if (!graph->isInspectable()) {
        logErrorFmt("Only inspectable node graphs can be ungrouped.");
        return;
    }
    NodeItemOwner* owner = graph->owner();
    // A graph without an owner, or one owned by a pin, has no parent graph that could take its
    // contents. This check is also what makes the asGraph call below valid.
    if (owner == nullptr || owner->isPin()) return;
    NodeGraph* parent = owner->asGraph();
    clearSelection();
    std::vector<NodeItem*> copies;
    // Fills copies with the items that now stand in the parent, which the undo record needs
    // together with the parent. The parent was looked up beforehand, since graph is not to be used
    // after this call.
    parent->ungroup(graph, true, true, &copies);
    beginTransaction();
    if (ApplicationUndoHistory* history = ApplicationUndoHistory::current())
        history->recordUngrouping(copies, parent);
    endTransaction();
}

bool undoOrRedo(bool redo) {
    ApplicationUndoHistory* history = ApplicationUndoHistory::current();
    // A missing history gives the same result as an empty one: false, with the "No actions"
    // message.
    const bool done = history != nullptr && (redo ? history->redo() : history->undo());
    StatusBarComponent* bar = AppServices::statusBar();
    if (done) {
        notifyUpdate();
        if (bar != nullptr) bar->showMessage("", kStatusMessageMs);
        return true;
    }
    if (bar != nullptr) bar->showMessage(redo ? "No actions to redo" : "No actions to undo", kStatusMessageMs);
    return false;
}

// ---- show-in operations: the outliner and graph editor panes and the Lua API browser install theirs

namespace {
ShowItemHandler outlinerHandler = nullptr;
ShowItemHandler graphEditorHandler = nullptr;
ShowInApiBrowserHandler apiBrowserHandler = nullptr;
}  // namespace

void showInOutliner(NodeItem* item, NodePin* pin) {
    if (outlinerHandler != nullptr) outlinerHandler(item, pin);
}
void showInGraphEditor(NodeItem* item, NodePin* pin) {
    if (graphEditorHandler != nullptr) graphEditorHandler(item, pin);
}
// Returns the handler that was installed before, so a caller can put it back later. Passing null
// uninstalls, after which the matching show function does nothing.
ShowItemHandler setShowInOutlinerHandler(ShowItemHandler handler) { return std::exchange(outlinerHandler, handler); }
ShowItemHandler setShowInGraphEditorHandler(ShowItemHandler handler) {
    return std::exchange(graphEditorHandler, handler);
}
void showInLuaApiBrowser(NodeItem* item) {
    if (apiBrowserHandler != nullptr) apiBrowserHandler(item);
}
ShowInApiBrowserHandler setShowInLuaApiBrowserHandler(ShowInApiBrowserHandler handler) {
    return std::exchange(apiBrowserHandler, handler);
}

// ---- context menus

void addNodeItemMenuItems(std::vector<MenuEntry>& menu, NodeItem* item) {
    if (item == nullptr) return;
    if (isRenderableItem(item)) {
        menu.push_back({MENU_RENDER, "Render", true});
    } else if (item->isGraph()) {
        if (item->asGraph().type() == GT_RENDER_JOB) menu.push_back({MENU_START_RENDER_JOB, "Start render job", true});
        // Ids are handed out in list order: the third renderable item gets MENU_RENDER_ITEM_FIRST
        // + 2. The id is the only link back to the item, so the handler must build the same list
        // to find it.
        int id = MENU_RENDER_ITEM_FIRST;
        for (NodeItem* renderable : renderableItemsOf(item->asGraph()))
            menu.push_back({id++, "Render " + renderable->name(), true});
    }
    const bool paste = clipboardHoldsSingleItem();
    menu.push_back({MENU_SAVE, "Save\u2026", false});
    menu.push_back({});
    menu.push_back({MENU_CUT, "Cut", true});
    menu.push_back({MENU_COPY, "Copy", true});
    menu.push_back({MENU_PASTE, "Paste", paste});
    menu.push_back({});
    menu.push_back({MENU_DELETE, "Delete", true});
}

void addNodePinMenuItems(std::vector<MenuEntry>& menu, NodePin* pin) {
    const bool hasDefault = pin != nullptr && pin->info().defaultNodeType != NT_UNKNOWN;
    menu.push_back({MENU_CREATE_NODE, "Create Node", hasDefault});
    menu.push_back({});
    menu.push_back({MENU_PASTE, "Paste", clipboardHoldsSingleItem()});
}

// The result says whether the id belongs to these menus, not whether anything was done: a known id
// with a null item or pin still gives true.
bool handleNodeItemMenuResult(int id, NodeItem* item, NodePin* pin) {
    switch (id) {
    case MENU_RENDER:
        if (item != nullptr && item->isGraph()) {
            const auto& items = item->asGraph().items();
            // For a graph, the first item in the graph's order is rendered; an empty graph yields
            // null, which renderItem ignores.
            renderItem(items.empty() ? nullptr : items.begin()->first);
        } else {
            renderItem(item);
        }
        return true;
    case MENU_SAVE:
        return true;
    case MENU_CUT:
    case MENU_COPY:
        if (Clipboard* board = clipboard()) board->copyItems({item});
        // Cut is a copy that runs on into the deletion below, so only a plain copy may return
        // here.
        if (id == MENU_COPY) return true;
        [[fallthrough]];
    case MENU_DELETE:
        if (item == nullptr || item->owner() == nullptr) {
            reportNullHandleDestroy();
            return true;
        }
        beginTransaction();
        recordDeletion(item);
        endTransaction();
        item->owner()->deleteItem(item, true);
        return true;
    case MENU_PASTE: {
        Clipboard* board = clipboard();
        NodeGraph* source = board != nullptr ? board->graphToPaste() : nullptr;
        // A pin takes a single input, so a clipboard graph with none or several items pastes
        // nothing.
        if (pin == nullptr || source == nullptr || source->items().size() != 1) return true;
        beginTransaction();
        recordConnection(pin);  // the pin's previous input comes back on undo
        NodeItem* copy = pin->copyItem(source->items().begin()->first, 3, nullptr, false);
        // A failed copy cancels instead of ending, so the connection recorded above does not
        // become an undo step for an edit that never happened.
        if (copy != nullptr)
            endTransaction();
        else
            cancelTransaction();
        return true;
    }
    case MENU_CREATE_NODE:
        if (pin == nullptr) return true;
        beginTransaction();
        recordConnection(pin);
        pin->createDefaultInput(3);
        endTransaction();
        return true;
    case MENU_SHOW_IN_OUTLINER:
        showInOutliner(item, pin);
        return true;
    case MENU_SHOW_IN_LUA_API_BROWSER:
        showInLuaApiBrowser(item);
        return true;
    case MENU_SHOW_IN_GRAPH_EDITOR:
        showInGraphEditor(item, pin);
        return true;
    case MENU_START_RENDER_JOB:
        // The render job window comes with the user interface.
        return true;
    default:
        break;
    }
    if (id >= MENU_RENDER_ITEM_FIRST && id <= MENU_RENDER_ITEM_LAST) {
        if (item != nullptr && item->isGraph()) {
            // Rebuilt from the graph as it is now, by the same routine that filled the menu. If
            // the graph has shrunk meanwhile, an ordinal past the end renders nothing.
            const std::vector<NodeItem*> items = renderableItemsOf(item->asGraph());
            const auto ordinal = static_cast<size_t>(id - MENU_RENDER_ITEM_FIRST);
            if (ordinal < items.size()) renderItem(items[ordinal]);
        }
        return true;
    }
    return false;
}

// ---- node drag source

namespace {
// Held without ownership: whoever sets a source has to replace or clear it before that source is
// destroyed.
NodeDragSource* currentDragSource = nullptr;
}

NodeItem* NodeDragSource::dropOnGraph(NodeGraph* graph, Vec2<float> position) {
    if (graph == nullptr) return nullptr;
    return dropItem(this, graph->asOwner(), nullptr, nullptr, position);
}

// This version creates nothing, which dropItem treats as a failed drop: it cancels its transaction
// and returns null.
NodeItem* NodeDragSource::createItem(NodeItemOwner*, Vec2<float>) { return nullptr; }

NodeDragSource* NodeDragSource::current() { return currentDragSource; }
void NodeDragSource::setCurrent(NodeDragSource* source) { currentDragSource = source; }

bool NodeDragSource::isNodeDragDescription(const std::string& description) {
    return description == kNodeDescription || description == kGraphDescription;
}

// Creates the source's item in owner, optionally in place of replaced, as one undo step. When pin
// is given too, the consumers of the old input are moved to the new item. Returns null, with
// replaced still in place, if creation fails or the new item does not fit the pin.
NodeItem* NodeDragSource::dropItem(NodeDragSource* source, NodeItemOwner* owner, NodeItem* replaced, NodePin* pin,
                                   Vec2<float> position) {
    if (source == nullptr || owner == nullptr) return nullptr;
    beginTransaction();
    if (replaced != nullptr) {
        // The new item takes over the spot of the one it replaces, whatever position was passed
        // in.
        position = replaced->position();
        recordDeletion(replaced);
    }
    NodeItem* item = source->createItem(owner, position);
    if (item == nullptr) {
        cancelTransaction();
        return nullptr;
    }
    if (replaced != nullptr && !owner->isPin()) {
        if (pin != nullptr) {
            // A node connects directly; a graph connects through its first output node of the
            // pin's type, and one without such a node is refused below.
            Node* target = item->isNode() ? &item->asNode() : item->asGraph().findFirstOutputNode(pin->type());
            if (target == nullptr || !pin->canConnectTo(target, true)) {
                cancelTransaction();
                owner->deleteItem(item, false);
                return nullptr;
            }
            if (Node* input = pin->source()) {
                // Copied because connectTo takes each pin away from input, changing the set being
                // walked. If the old input feeds three pins, all three end up on target, not just
                // the one dropped on.
                const std::vector<NodePin*> fed(input->destinations().begin(), input->destinations().end());
                for (NodePin* destination : fed) destination->connectTo(target, 3);
            }
        }
        // Deleted only after the rewiring, which reads the old connections.
        owner->deleteItem(replaced, false);
    }
    recordCreation(item);
    endTransaction();
    notifyUpdate();
    return item;
}

}  // namespace Veltra
