// The application's undo history: every user edit of the node model as a group of undo actions, replayed
// backwards (undo) or forwards again (redo). Undo and redo are one replay run in two directions: while a
// group of one list is applied, the opposite changes are recorded into the other list. Deleted items live
// on as copies in a holding graph that is never shown. Everything runs on the message thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/UndoAction.h"
#include "nodes/UndoHistory.h"

namespace Veltra {

class Node;
class NodeGraph;
class RootNodeGraph;

class ApplicationUndoHistory : public UndoHistory {
public:
    // The name of the graph that owns the copies of deleted items.
    static constexpr const char* kHoldingGraphName = "undo deleted nodes";
    static constexpr uint64_t kNoDeadline = ~uint64_t(0);

    ApplicationUndoHistory();
    ~ApplicationUndoHistory() override;
    ApplicationUndoHistory(const ApplicationUndoHistory&) = delete;
    ApplicationUndoHistory& operator=(const ApplicationUndoHistory&) = delete;

    // The history of the process; the start-up puts it into the application's undo service slot.
    static ApplicationUndoHistory& instance();
    // The history in the application's undo service slot; null when the slot holds none of this kind.
    static ApplicationUndoHistory* current();

    // Empties both lists and the item map, replaces the holding graph by a new one, starts recording.
    void reset();
    // Shut-down: empties everything, deletes the holding graph and switches recording off.
    void release();

    // ---- the node model's interface
    UndoRecordingMode recordingMode() const override { return static_cast<UndoRecordingMode>(mode_); }
    bool isRecording() const override;
    void beginTransaction(int direction = 0) override;
    void endTransaction(int direction = 0) override;
    void cancelTransaction() override;
    void recordItemCreation(NodeItem* item, int direction = 0) override;
    void recordItemDeletion(NodeItem* item, int direction = 0) override;
    void recordAttributeChange(NodeItem* item, AttributeId attribute, int direction = 0) override;
    void recordConnectionChange(NodePin* pin, int direction = 0) override;
    void updateItemEntry(NodeItem* item) override;
    void removeItemEntry(NodeItem* item) override;
    void recordReplayConnectionChange(NodePin* pin) override;
    // Records only when mode is the current mode.
    void recordTimeChange(RootNodeGraph* root, UndoRecordingMode mode, int direction = 0) override;

    // ---- merging of rapid edits; component is compared for identity only
    void beginMergedTransaction(const void* component, int milliseconds, int key);
    // Returns the new deadline (now plus the milliseconds).
    uint64_t setMergeContext(const void* component, int milliseconds, int key);
    void endMerging();
    bool merging() const { return mergeFlag_; }
    // The wall clock in milliseconds since 1970; tests put in their own.
    void setClock(std::function<uint64_t()> clock) { clock_ = std::move(clock); }

    // ---- transactions and actions
    void openTransaction(int direction);
    void addAction(int direction, const RefPtr<UndoAction>& action);

    // ---- the other record operations
    void recordPositionChange(NodeItem* item, int direction = 0);
    void recordGrouping(NodeGraph* graph, int direction = 0);
    void recordUngrouping(const std::vector<NodeItem*>& items, NodeGraph* receivingGraph, int direction = 0);

    // ---- replay
    bool canUndo() const { return !undoList_.empty(); }
    bool canRedo() const { return !redoList_.empty(); }
    bool undo() { return replay(UNDO_MODE_UNDOING); }
    bool redo() { return replay(UNDO_MODE_REDOING); }
    bool replay(int direction);
    bool applyAction(int direction, UndoAction& action);

    // ---- the item map
    void mapItem(NodeItem* item);
    void eraseItemEntry(uint32_t id);
    NodeItem* findItem(uint32_t id) const;
    std::string itemName(uint32_t id) const;

    void clearRedo();
    void deleteHeldCopy(UndoAction& action);
    // The local preference A_UNDO_STEPS_COUNT (1000 without local preferences).
    int32_t maxUndoSteps() const;

    // The pin of node with the identity; null when there is none (a static pin id the node lacks is reported).
    static NodePin* findPin(Node* node, const PinIdentity& identity);

    // ---- inspection
    const std::vector<RefPtr<UndoAction>>& undoList() const { return undoList_; }
    const std::vector<RefPtr<UndoAction>>& redoList() const { return redoList_; }
    RootNodeGraph* holdingGraph() const { return holdingGraph_.get(); }
    size_t itemMapSize() const { return itemMap_.size(); }
    size_t openTransactionCount() const { return transactions_.size(); }

protected:
    void setRecordingSuspended(bool suspended) override;

private:
    struct OpenTransaction {
        int direction;
        size_t position;  // of its first entry in the list of its direction
    };

    std::vector<RefPtr<UndoAction>>& listOf(int direction) {
        return direction == UNDO_MODE_UNDOING ? redoList_ : undoList_;
    }
    bool canRecord() const { return mode_ != UNDO_MODE_SUSPENDED && !transactions_.empty(); }
    uint64_t now() const;
    // True when the merged transaction may skip the change: the newest group already holds it.
    bool mergeSkips(int32_t kind, uint32_t itemId, AttributeId attribute) const;
    void trimUndoList();
    void removeUndoEntries(size_t from, size_t to);
    void closeTransaction(int direction);
    // Copies the item into the holding graph, unloaded; null when the copy failed.
    NodeItem* makeHeldCopy(NodeItem& item);
    void unloadHeldCopy(NodeItem& copy);
    void storeDeletedItem(DeletedNodeUndoAction& action, NodeItem& item);
    void collectConnections(DeletedNodeUndoAction& action, NodeItem& item);
    void fillConnection(ConnectionUndoAction& action, NodePin& pin);
    bool restoreDeletedItem(int direction, DeletedNodeUndoAction& action);
    void restoreConnection(int direction, ConnectionUndoAction& action, NodeItem& item);
    void clearLists();

    int mode_ = UNDO_MODE_SUSPENDED;
    int savedMode_ = UNDO_MODE_SUSPENDED;
    std::vector<RefPtr<UndoAction>> undoList_;
    std::vector<RefPtr<UndoAction>> redoList_;
    std::vector<OpenTransaction> transactions_;
    std::map<uint32_t, NodeItem*> itemMap_;
    std::unique_ptr<RootNodeGraph> holdingGraph_;
    bool mergeFlag_ = false;
    const void* mergeComponent_ = nullptr;
    int mergeKey_ = 0;
    uint64_t mergeDeadline_ = kNoDeadline;
    std::function<uint64_t()> clock_;
};

}  // namespace Veltra
