// Type choices of the inspector's entries through the node model, recorded for undo.
#include "TypeChoice.h"

#include "app/ApplicationUndoHistory.h"
#include "app/ProjectActions.h"
#include "inspector/TypeChooser.h"
#include "services/AppServices.h"
#include "nodes/ItemRegistry.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "nodes/UndoHistory.h"

namespace Veltra {

namespace {

// Opens one undo transaction for its lifetime.
class UndoTransaction {
public:
    // The history is looked up separately at each end, so without one the guard does nothing and
    // the edits in its scope still run.
    UndoTransaction() {
        if (UndoHistory* history = AppServices::undoHistory()) history->beginTransaction(0);
    }
    // Runs on each way out of the scope, so an early return false also closes the transaction it
    // opened.
    ~UndoTransaction() {
        if (UndoHistory* history = AppServices::undoHistory()) history->endTransaction(0);
    }
    UndoTransaction(const UndoTransaction&) = delete;
    UndoTransaction& operator=(const UndoTransaction&) = delete;
};

// Both callers run this before they touch the pin, while it still has its old connection.
void recordConnection(NodePin* pin) {
    if (ApplicationUndoHistory* history = ApplicationUndoHistory::current()) history->recordConnectionChange(pin);
}

// Valid only for ids from kCreatorIdBase up. With a base of 100, id 103 gives index 3, but 99
// would wrap to 4294967295, so the callers turn smaller ids away first.
uint32_t creatorIndex(int id) { return static_cast<uint32_t>(id - kCreatorIdBase); }

}  // namespace

bool applyItemTypeChoice(int id, NodePin* pin, NodeItem* item) {
    const UndoTransaction transaction;
    if (id == kDisconnectId) {
        if (pin == nullptr) return false;
        recordConnection(pin);
        pin->connectTo(nullptr, 4);
        return true;
    }
    if (id == kDeleteItemId) {
        if (item == nullptr || item->owner() == nullptr) {
            // Nothing was deleted: the combo box goes back to the type it showed.
            reportNullHandleDestroy();
            return false;
        }
        // Recorded before deleteItem, while the item is still with its owner.
        if (UndoHistory* history = AppServices::undoHistory()) history->recordItemDeletion(item, 0);
        item->owner()->deleteItem(item, true);
        return true;
    }
    if (id < kCreatorIdBase) return false;
    NodeItem* replacement = ItemRegistry::instance().replaceItem(creatorIndex(id), item, true, true);
    // Getting the same item back counts as no change, just like a null result.
    return replacement != nullptr && replacement != item;
}

// The pin is tested ahead of the transaction, so a null pin opens none. The new item is placed at
// the position of the node the pin belongs to.
bool applyPinTypeChoice(int id, NodePin* pin) {
    if (pin == nullptr) return false;
    const UndoTransaction transaction;
    if (id == kDefaultSettingId) {
        recordConnection(pin);
        return pin->createDefaultInput(4) != nullptr;
    }
    if (id < kCreatorIdBase) return false;
    return ItemRegistry::instance().createItem(creatorIndex(id), true, pin, "", true, pin->node().position()) !=
           nullptr;
}

}  // namespace Veltra
