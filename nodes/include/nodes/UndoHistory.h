// The undo history as the node model sees it: transactions and the actions the model records into them. The
// application shell provides the real history; the node model reaches it through the application's service
// slot.
#pragma once

#include "nodes/ModelTypes.h"

namespace Veltra {

class NodeItem;
class NodePin;
class RootNodeGraph;

enum UndoRecordingMode : int {
    UNDO_MODE_RECORDING = 0,  // recording user edits
    UNDO_MODE_UNDOING = 1,
    UNDO_MODE_REDOING = 2,
    UNDO_MODE_SUSPENDED = 3,
};

class UndoHistory {
public:
    // The kind of the undo action that restores a root graph's animation time.
    static constexpr int kTimeChangeAction = 7;

    virtual ~UndoHistory() = default;

    virtual UndoRecordingMode recordingMode() const = 0;
    // True when recording is not suspended and at least one transaction is open.
    virtual bool isRecording() const = 0;

    // Forgets the merge context and opens a transaction (on the redo list while undoing); nothing while
    // suspended. list 0 is the undo list.
    virtual void beginTransaction(int list = 0) = 0;
    // Closes the innermost open transaction, dropping it when nothing was recorded in it.
    virtual void endTransaction(int list = 0) = 0;
    // Removes the innermost open transaction with everything recorded in it.
    virtual void cancelTransaction() = 0;

    // Records, into the open transaction, that the item was created (undoing deletes it).
    virtual void recordItemCreation(NodeItem* item, int list = 0) = 0;
    // Records a copy of the item with its owner and connections, so that undoing re-creates it.
    virtual void recordItemDeletion(NodeItem* item, int list = 0) = 0;
    // Records the attribute's current (old) value.
    virtual void recordAttributeChange(NodeItem* item, Veltra::AttributeId attribute, int list = 0) = 0;
    // Records the pin's input (a copy of the item it owns, or its source), so that undoing puts it back.
    virtual void recordConnectionChange(NodePin* pin, int list = 0) = 0;
    // Points the history's entry for the item's id at this item, when there is one.
    virtual void updateItemEntry(NodeItem* item) = 0;
    // Removes the history's entry for the item's id when it points at this item.
    virtual void removeItemEntry(NodeItem* item) = 0;
    // While an undo or redo is replayed, records the pin's connection into the transaction being built.
    virtual void recordReplayConnectionChange(NodePin* pin) = 0;
    // While recording in the given mode with a transaction open, records the root graph's current animation
    // time (an action of kind kTimeChangeAction; undoing it moves the tree back to that time), unless the open
    // merged transaction already holds one for the same root graph.
    virtual void recordTimeChange(RootNodeGraph* root, UndoRecordingMode mode, int list = 0) = 0;

    // Suspensions nest: the first one switches recording off, the matching last resumption restores it. A
    // resumption without a suspension is reported and changes nothing.
    void suspendRecording();
    void resumeRecording();
    int suspensionDepth() const { return suspensionDepth_; }

protected:
    // Switches recording off (true) or back to what it was before (false).
    virtual void setRecordingSuspended(bool suspended) = 0;

private:
    int suspensionDepth_ = 0;
};

}  // namespace Veltra
