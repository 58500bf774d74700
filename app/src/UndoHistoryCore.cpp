// The undo history's state: its two lists, transactions and their nesting, merging of rapid edits,
// suspension, the list limit, the item map, the holding graph, and the replay loop.
#include <chrono>

#include "app/ApplicationUndoHistory.h"
#include "foundation/Log.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"

namespace Veltra {

ApplicationUndoHistory::ApplicationUndoHistory() = default;

ApplicationUndoHistory::~ApplicationUndoHistory() {
    if (AppServices::undoHistory() == this) AppServices::setUndoHistory(nullptr);
    release();
}

ApplicationUndoHistory& ApplicationUndoHistory::instance() {
    // Never destroyed: the shut-down releases it, and no static destructor may touch the node model after that.
    static ApplicationUndoHistory* history = new ApplicationUndoHistory;
    return *history;
}

uint64_t ApplicationUndoHistory::now() const {
    if (clock_) return clock_();
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

ApplicationUndoHistory* ApplicationUndoHistory::current() {
    // The result is null both when no history is installed and when the installed one is of
    // another class.
    return dynamic_cast<ApplicationUndoHistory*>(AppServices::undoHistory());
}

// ---- lifetime

void ApplicationUndoHistory::clearLists() {
    // Held copies go with the holding graph; the actions only refer to them.
    undoList_.clear();
    redoList_.clear();
}

void ApplicationUndoHistory::reset() {
    // The map holds plain pointers, some of them to items inside the holding graph, so it is
    // emptied before that graph is destroyed.
    itemMap_.clear();
    clearLists();
    holdingGraph_.reset();
    itemMap_.clear();  // entries the graph's destruction may have left
    holdingGraph_ = std::make_unique<RootNodeGraph>(nullptr);
    holdingGraph_->setName(kHoldingGraphName);
    mode_ = UNDO_MODE_RECORDING;
}

void ApplicationUndoHistory::release() {
    transactions_.clear();
    // In suspended mode transaction calls return at once and replay() refuses, so late calls do
    // not touch the released state.
    mode_ = UNDO_MODE_SUSPENDED;
    itemMap_.clear();
    clearLists();
    holdingGraph_.reset();
    itemMap_.clear();
}

void ApplicationUndoHistory::setRecordingSuspended(bool suspended) {
    if (suspended) {
        // Only one mode is saved, so calls must come in pairs and not nest: a second suspension
        // would save the suspended mode, and resuming would then leave recording off.
        savedMode_ = mode_;
        mode_ = UNDO_MODE_SUSPENDED;
    } else {
        mode_ = savedMode_;
        savedMode_ = UNDO_MODE_SUSPENDED;
    }
}

bool ApplicationUndoHistory::isRecording() const { return canRecord(); }

// ---- transactions

void ApplicationUndoHistory::beginTransaction(int direction) {
    endMerging();
    openTransaction(direction);
}

void ApplicationUndoHistory::openTransaction(int direction) {
    if (mode_ == UNDO_MODE_SUSPENDED) return;
    std::vector<RefPtr<UndoAction>>& list = listOf(direction);
    // Only the outermost transaction starts a group, so nested ones are undone together with it.
    // Begin, begin, edit A, end, edit B, end leaves marker, A, B, with the group start on the
    // marker.
    list.push_back(UndoAction::createMarker(transactions_.empty()));
    transactions_.push_back({direction, list.size() - 1});
}

void ApplicationUndoHistory::closeTransaction(int direction) {
    std::vector<RefPtr<UndoAction>>& list = listOf(direction);
    // A marker still at the end means nothing was recorded after it, so an empty transaction
    // leaves no step to undo. The position test keeps an inner transaction from removing the
    // marker of an outer one.
    if (!transactions_.empty() && !list.empty() && list.back()->kind == UNDO_GROUP_MARKER &&
        list.size() - 1 >= transactions_.back().position)
        list.pop_back();
    if (!transactions_.empty()) transactions_.pop_back();
}

void ApplicationUndoHistory::endTransaction(int direction) {
    if (mode_ == UNDO_MODE_SUSPENDED) return;
    if (transactions_.empty()) {
        // An unmatched end is reported only while recording; replay() clears the transaction
        // stack, so edits made during it are passed over silently.
        if (mode_ == UNDO_MODE_RECORDING) logErrorFmt("endTransaction() called with no active transaction");
        return;
    }
    closeTransaction(direction);
}

void ApplicationUndoHistory::cancelTransaction() {
    if (mode_ == UNDO_MODE_SUSPENDED || transactions_.empty()) return;
    if (mode_ != UNDO_MODE_RECORDING) {
        logErrorFmt("endTransaction() should only be called for user interaction");
        return;
    }
    // Everything from the transaction's start is dropped, nested transactions' entries included.
    // The records are discarded, not applied: the model keeps its changes.
    const size_t from = std::min(transactions_.back().position, undoList_.size());
    // The copies the cancelled records held go at once, with their item map entries.
    for (size_t i = from; i < undoList_.size(); ++i) deleteHeldCopy(*undoList_[i]);
    undoList_.erase(undoList_.begin() + static_cast<std::ptrdiff_t>(from), undoList_.end());
    transactions_.pop_back();
}

// ---- merging

uint64_t ApplicationUndoHistory::setMergeContext(const void* component, int milliseconds, int key) {
    const uint64_t time = now();
    // With 500 ms, a call at 1000 sets the deadline to 1500. The same component and key at 1400
    // merge and move the deadline to 1900, while a call at exactly 1900 no longer merges. A null
    // component never merges.
    mergeFlag_ = component != nullptr && component == mergeComponent_ && key == mergeKey_ && time < mergeDeadline_;
    mergeComponent_ = component;
    mergeKey_ = key;
    // The detour through a signed 64-bit value lets a negative count give a deadline before the
    // current time, so the next call does not merge.
    const uint64_t deadline = time + static_cast<uint64_t>(static_cast<int64_t>(milliseconds));
    mergeDeadline_ = milliseconds == 0 ? kNoDeadline : deadline;
    return deadline;
}

void ApplicationUndoHistory::beginMergedTransaction(const void* component, int milliseconds, int key) {
    setMergeContext(component, milliseconds, key);
    // beginTransaction() would call endMerging() and wipe out the flag just set, so the
    // transaction is opened directly.
    openTransaction(UNDO_MODE_RECORDING);
}

void ApplicationUndoHistory::endMerging() {
    mergeFlag_ = false;
    mergeComponent_ = nullptr;
    mergeDeadline_ = kNoDeadline;
    mergeKey_ = 0;
}

bool ApplicationUndoHistory::mergeSkips(int32_t kind, uint32_t itemId, AttributeId attribute) const {
    if (!mergeFlag_) return false;
    for (size_t i = undoList_.size(); i-- > 0;) {
        const UndoAction& entry = *undoList_[i];
        // Markers are passed over even when they start a group, because the merged transaction has
        // just added one. The search thus reaches the previous group: in a drag, the second
        // position change finds the first one there and is skipped, the empty marker is removed at
        // the end, and one undo returns to where the drag began.
        if (entry.kind == UNDO_GROUP_MARKER) continue;
        if (entry.kind == kind && entry.itemId == itemId &&
            (kind != UNDO_ATTRIBUTE || static_cast<const AttributeUndoAction&>(entry).attributeId() == attribute))
            return true;
        // The entry that starts the group is the last one examined, so older steps do not suppress
        // a record.
        if (entry.groupStart) break;
    }
    return false;
}

// ---- adding actions and the limit

void ApplicationUndoHistory::addAction(int direction, const RefPtr<UndoAction>& action) {
    if (!action) return;
    std::vector<RefPtr<UndoAction>>& list = listOf(direction);
    if (!list.empty() && list.back()->kind == UNDO_GROUP_MARKER) {
        action->groupStart = list.back()->groupStart;
        list.back() = action;  // takes the marker's position, which the transaction stack keeps
    } else {
        list.push_back(action);
    }
    // A new edit makes the redo steps invalid. Replay passes its own direction, so the list it is
    // working through is not cleared here.
    if (direction == UNDO_MODE_RECORDING) clearRedo();
    // While undoing, the undo list is the list being replayed and only shrinks.
    if (mode_ != UNDO_MODE_UNDOING) trimUndoList();
}

void ApplicationUndoHistory::clearRedo() {
    // Actions do not own their held copies; clearing the list alone would leave the copies in the
    // holding graph.
    for (const RefPtr<UndoAction>& action : redoList_) deleteHeldCopy(*action);
    redoList_.clear();
}

int32_t ApplicationUndoHistory::maxUndoSteps() const {
    Node* preferences = AppServices::localPreferences();
    if (preferences == nullptr) return 1000;
    return preferences->attributes().attribute(A_UNDO_STEPS_COUNT).getInt();
}

void ApplicationUndoHistory::removeUndoEntries(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) deleteHeldCopy(*undoList_[i]);
    undoList_.erase(undoList_.begin() + static_cast<std::ptrdiff_t>(from),
                    undoList_.begin() + static_cast<std::ptrdiff_t>(to));
    // Removing entries 0 to 2 moves an open position from 5 to 2. Transactions opened for undoing
    // write to the redo list and are left alone.
    for (OpenTransaction& open : transactions_)
        if (open.direction != UNDO_MODE_UNDOING && open.position >= to) open.position -= to - from;
}

void ApplicationUndoHistory::trimUndoList() {
    // The limit counts list entries, not groups. A negative preference becomes a huge unsigned
    // number, so nothing is trimmed then.
    const auto limit = static_cast<uint32_t>(maxUndoSteps());
    // Whole groups go, oldest first; a group that an open transaction still writes to stays.
    size_t firstOpen = undoList_.size();
    for (const OpenTransaction& open : transactions_)
        if (open.direction != UNDO_MODE_UNDOING) firstOpen = std::min(firstOpen, open.position);
    // With groups of 3, 2 and 3 entries and a limit of 4, the first two go and 3 entries remain,
    // since a group is not cut.
    while (undoList_.size() > limit) {
        size_t end = 1;
        while (end < undoList_.size() && !undoList_[end]->groupStart) ++end;
        if (end > firstOpen) return;
        removeUndoEntries(0, end);
        firstOpen -= end;
    }
}

// ---- the item map and held copies

void ApplicationUndoHistory::mapItem(NodeItem* item) {
    if (item != nullptr) itemMap_[item->id()] = item;
}

void ApplicationUndoHistory::updateItemEntry(NodeItem* item) {
    if (item == nullptr) return;
    // Only ids that some action already refers to are redirected; other items are not added.
    if (auto it = itemMap_.find(item->id()); it != itemMap_.end()) it->second = item;
}

void ApplicationUndoHistory::removeItemEntry(NodeItem* item) {
    if (item == nullptr) return;
    // The entry may by now point to another object with the same id, which must stay findable.
    if (auto it = itemMap_.find(item->id()); it != itemMap_.end() && it->second == item) itemMap_.erase(it);
}

void ApplicationUndoHistory::eraseItemEntry(uint32_t id) { itemMap_.erase(id); }

NodeItem* ApplicationUndoHistory::findItem(uint32_t id) const {
    if (id == 0) return nullptr;
    const auto it = itemMap_.find(id);
    return it != itemMap_.end() ? it->second : nullptr;
}

std::string ApplicationUndoHistory::itemName(uint32_t id) const {
    const NodeItem* item = findItem(id);
    return item != nullptr ? item->name() : std::string();
}

void ApplicationUndoHistory::deleteHeldCopy(UndoAction& action) {
    NodeItem* copy = action.heldCopy;
    if (copy == nullptr) return;
    // The pointer is cleared before the deletion, so a repeated call for this action does nothing.
    // The id is also read while the copy still exists.
    action.heldCopy = nullptr;
    eraseItemEntry(copy->id());
    if (NodeItemOwner* owner = copy->owner()) owner->deleteItem(copy, false);
}

// ---- replay

bool ApplicationUndoHistory::replay(int direction) {
    endMerging();
    // Only the recording mode may start a replay, which rules out one starting inside another or
    // while suspended.
    if (mode_ != UNDO_MODE_RECORDING) return false;
    transactions_.clear();
    // With no actions left, nothing needs the mapped items any more.
    if (undoList_.empty() && redoList_.empty()) {
        itemMap_.clear();
        return false;
    }
    std::vector<RefPtr<UndoAction>>& source = direction == UNDO_MODE_UNDOING ? undoList_ : redoList_;
    if (source.empty()) return false;

    mode_ = direction;
    endMerging();
    // The opposite changes are gathered in one transaction on the other list, so a single redo
    // takes back a single undo.
    openTransaction(direction);
    bool changed = false;
    while (!source.empty()) {
        // Hold the entry: applying it may add to the other list, never to this one.
        RefPtr<UndoAction> entry = source.back();
        // applyAction() stands first in the expression so that it runs for every entry, even after
        // one has reported a change.
        changed = applyAction(direction, *entry) || changed;
        const bool groupStart = entry->groupStart;
        if (!source.empty() && source.back() == entry) source.pop_back();
        // Entries are taken newest first, so the one starting the group is the last of this step.
        if (groupStart) break;
    }
    closeTransaction(direction);
    mode_ = UNDO_MODE_RECORDING;
    return changed;
}

}  // namespace Veltra
