// The undo history's structure: what transactions leave in the lists, cancelling, the redo list after a new
// edit, the step limit, suspension and the merging of rapid edits.
#include <gtest/gtest.h>

#include "UndoFixture.h"
#include "foundation/Log.h"
#include "services/AppServices.h"
#include "testsupport/LogCapture.h"

using namespace apptest;
using testsupport::LogCapture;

namespace {

// Drives the undo history through transactions on a small scene and checks the lists it keeps, the
// values it puts back and the copies it holds of deleted nodes. Edits go through setValue or move,
// which record first and change the node afterwards, between a begin and an end. The undo list
// runs oldest first, with groupStart on the first action of a step, and a step is applied from its
// last action back to that first one. The merging tests reuse these helpers with a hand-moved
// clock, which helps decide whether an edit joins the step before it.
class UndoStructure : public UndoSceneTest {
protected:
    Node* prefs = root.createNode(NT_LOCAL_APP_PREFS, 0, "prefs", false, false, {0, 0});
    int32_t value(AttributeId id) const { return prefs->attributes().attribute(id).getInt(); }
    void setValue(AttributeId id, int32_t v) {
        // The history has to see the attribute while it still holds the old value; recorded after
        // setInt, an undo would put back the new one.
        history.recordAttributeChange(prefs, id);
        prefs->attributes().attribute(id).setInt(v);
    }
    void move(Node* node, Vec2<float> to) {
        history.recordPositionChange(node);
        node->setPosition(to);
    }
};

// Both edits touch prefs, so they share one evaluation action. It stands at the front because a
// step is applied back to front: the two values go back first, then the node is evaluated once
// with both in place.
TEST_F(UndoStructure, TwoEditsOfOneNodeAreOneStepEvaluatedOnce) {
    history.beginTransaction();
    setValue(A_COLOR_PICKER_SPACE, 7);
    setValue(A_MAT_PREVIEW_IMG_SIZE, 300);
    history.endTransaction();
    EXPECT_EQ(kinds(history.undoList()), (std::vector<int32_t>{UNDO_EVALUATE, UNDO_ATTRIBUTE, UNDO_ATTRIBUTE}));
    EXPECT_TRUE(history.undoList()[0]->groupStart);

    EXPECT_TRUE(history.undo());
    // 2 and 120 are what the new preferences node starts with; nothing sets these attributes
    // before the recorded edits.
    EXPECT_EQ(value(A_COLOR_PICKER_SPACE), 2);
    EXPECT_EQ(value(A_MAT_PREVIEW_IMG_SIZE), 120);
    EXPECT_FALSE(history.canUndo());
    // The way back again holds one evaluation, applied after both values.
    EXPECT_EQ(kinds(history.redoList()), (std::vector<int32_t>{UNDO_EVALUATE, UNDO_ATTRIBUTE, UNDO_ATTRIBUTE}));
    EXPECT_TRUE(history.redo());
    EXPECT_EQ(value(A_COLOR_PICKER_SPACE), 7);
    EXPECT_EQ(value(A_MAT_PREVIEW_IMG_SIZE), 300);
}

// Three edits make six actions here, where two edits of one node made three. The third edit is of
// the first node again, but the edit of the other node lies between them, so it cannot share the
// first one's evaluation.
TEST_F(UndoStructure, AlternatingNodesGetAnEvaluationEach) {
    Node* other = root.createNode(NT_LOCAL_APP_PREFS, 0, "other", false, false, {0, 0});
    history.beginTransaction();
    setValue(A_COLOR_PICKER_SPACE, 1);
    history.recordAttributeChange(other, A_COLOR_PICKER_SPACE);
    setValue(A_COLOR_PICKER_SPACE, 3);
    history.endTransaction();
    EXPECT_EQ(kinds(history.undoList()), (std::vector<int32_t>{2, 1, 2, 1, 2, 1}));
}

// An empty nested pair must leave no marker behind, or canUndo would offer a step that changes
// nothing.
TEST_F(UndoStructure, EmptyTransactionsLeaveNothing) {
    history.beginTransaction();
    history.beginTransaction();
    history.endTransaction();
    history.endTransaction();
    EXPECT_TRUE(history.undoList().empty());
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.isRecording());
}

// The marker at the front carries groupStart, so the position action behind it does not begin a
// step of its own: a single undo takes both and empties the list.
TEST_F(UndoStructure, NestedRecordingKeepsTheOuterMarkerAsGroupStart) {
    history.beginTransaction();
    history.beginTransaction();
    move(prefs, {1, 1});
    history.endTransaction();
    history.endTransaction();
    ASSERT_EQ(kinds(history.undoList()), (std::vector<int32_t>{UNDO_GROUP_MARKER, UNDO_POSITION}));
    EXPECT_TRUE(history.undoList()[0]->groupStart);
    EXPECT_FALSE(history.undoList()[1]->groupStart);
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(prefs->position(), (Vec2<float>{0, 0}));
    EXPECT_FALSE(history.canUndo());
}

TEST_F(UndoStructure, EndWithoutTransactionIsReported) {
    LogCapture log;
    history.endTransaction();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"endTransaction() called with no active transaction"}));
}

// Only the second transaction is cancelled; the move to 5, 5 was closed before it and stays as the
// one action left. Recording the deletion puts a copy into the holding graph, and cancelling takes
// out both that copy and the id's entry in the lookup. The node itself still stands in the root
// graph, since only its deletion was recorded.
TEST_F(UndoStructure, CancelRemovesWhatItRecordedAndItsHeldCopies) {
    history.beginTransaction();
    move(prefs, {5, 5});
    history.endTransaction();
    Node* doomed = texture("doomed");
    history.beginTransaction();
    move(prefs, {6, 6});
    history.recordItemDeletion(doomed);
    EXPECT_EQ(heldCopies(), 1u);
    history.cancelTransaction();
    EXPECT_EQ(kinds(history.undoList()), (std::vector<int32_t>{UNDO_POSITION}));
    EXPECT_EQ(heldCopies(), 0u);
    EXPECT_EQ(history.findItem(doomed->id()), nullptr);
    EXPECT_EQ(history.openTransactionCount(), 0u);
}

TEST_F(UndoStructure, NewEditAfterUndoEmptiesRedoAndItsHeldCopies) {
    history.beginTransaction();
    Node* made = root.createNode(NT_TEX_MULTIPLY, 0, "made", true, false, {0, 0});
    history.endTransaction();
    // Read before the undo, which takes the node out of the scene.
    const uint32_t id = made->id();
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(findNode("made"), nullptr);
    // Undoing a creation is a deletion, so the way forward is a deleted-item action that relies on
    // the held copy. Once a new edit empties the redo list, nothing can bring that copy back and
    // it has to go too.
    ASSERT_EQ(kinds(history.redoList()), (std::vector<int32_t>{UNDO_DELETED_ITEM}));
    EXPECT_EQ(heldCopies(), 1u);
    EXPECT_NE(history.findItem(id), nullptr);  // the held copy bears the id

    history.beginTransaction();
    move(prefs, {3, 3});
    history.endTransaction();
    EXPECT_TRUE(history.redoList().empty());
    EXPECT_EQ(heldCopies(), 0u);
    EXPECT_EQ(history.findItem(id), nullptr);
}

// Positions run 1, 2, 3. Two undos lead back to 1, a redo gives 2 and leaves one step, the next
// gives 3, and a third finds nothing. A redo must therefore not empty the redo list the way a new
// edit does.
TEST_F(UndoStructure, UndoThenRedoKeepsTheRestOfTheRedoList) {
    for (float x : {1.0f, 2.0f, 3.0f}) {
        history.beginTransaction();
        move(prefs, {x, 0});
        history.endTransaction();
    }
    ASSERT_TRUE(history.undo());
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(prefs->position().x, 1.0f);
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(prefs->position().x, 2.0f);
    EXPECT_EQ(history.redoList().size(), 1u);
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(prefs->position().x, 3.0f);
    EXPECT_FALSE(history.redo());
}

// The limit counts actions, not steps: two groups of two make four, which is over 3, so the older
// group goes although dropping a single action would have been enough. That leaves the step from 1
// to 2, and no undo leads back to 0.
TEST_F(UndoStructure, LimitTrimsWholeGroupsOldestFirst) {
    prefs->attributes().attribute(A_UNDO_STEPS_COUNT).setInt(3);
    // The history reads its limit from the node in this slot. The node belongs to the fixture's
    // graph, so the slot is emptied again before the test ends.
    AppServices::setLocalPreferences(prefs);
    Node* a = texture("a");
    Node* b = texture("b");
    for (float x : {1.0f, 2.0f}) {
        history.beginTransaction();
        move(a, {x, 0});
        move(b, {x, 0});
        history.endTransaction();
    }
    EXPECT_EQ(kinds(history.undoList()), (std::vector<int32_t>{UNDO_POSITION, UNDO_POSITION}));
    EXPECT_TRUE(history.undoList()[0]->groupStart);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(a->position().x, 1.0f);
    EXPECT_EQ(b->position().x, 1.0f);
    EXPECT_FALSE(history.undo());

    // A group larger than the limit stays whole while it is open, and goes as a whole later.
    history.beginTransaction();
    for (float x : {5.0f, 6.0f}) {
        move(a, {x, 0});
        move(b, {x, 0});
    }
    history.endTransaction();
    EXPECT_EQ(history.undoList().size(), 4u);
    history.beginTransaction();
    move(a, {9, 0});
    history.endTransaction();
    // Four old actions and one new one make five, over the limit of 3; the group of four goes as a
    // whole and only the new move is left.
    EXPECT_EQ(history.undoList().size(), 1u);
    AppServices::setLocalPreferences(nullptr);
}

TEST_F(UndoStructure, NegativeLimitNeverTrims) {
    prefs->attributes().attribute(A_UNDO_STEPS_COUNT).setInt(-1);
    AppServices::setLocalPreferences(prefs);
    for (int i = 0; i < 5; ++i) {
        history.beginTransaction();
        move(prefs, {float(i), 0});
        history.endTransaction();
    }
    EXPECT_EQ(history.undoList().size(), 5u);
    AppServices::setLocalPreferences(nullptr);
}

// Suspensions are counted: after two suspends and one resume the mode is still suspended, and the
// transaction made then leaves no action. A resume without a matching suspend is logged and leaves
// the mode at recording.
TEST_F(UndoStructure, NestedSuspensionRestoresAtTheOuterResume) {
    LogCapture log;
    history.suspendRecording();
    history.suspendRecording();
    history.resumeRecording();
    EXPECT_EQ(history.recordingMode(), UNDO_MODE_SUSPENDED);
    history.beginTransaction();
    move(prefs, {1, 1});
    history.endTransaction();
    EXPECT_TRUE(history.undoList().empty());
    history.resumeRecording();
    EXPECT_EQ(history.recordingMode(), UNDO_MODE_RECORDING);
    history.resumeRecording();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"suspendRecording() and resumeRecording() not matching up"}));
    EXPECT_EQ(history.recordingMode(), UNDO_MODE_RECORDING);
}

TEST_F(UndoStructure, UndoWhileSuspendedChangesNothing) {
    history.beginTransaction();
    move(prefs, {1, 1});
    history.endTransaction();
    history.suspendRecording();
    EXPECT_FALSE(history.undo());
    history.resumeRecording();
    EXPECT_EQ(history.undoList().size(), 1u);
    EXPECT_EQ(prefs->position(), (Vec2<float>{1, 1}));
}

// The item is mapped by hand, with no action that refers to it; an undo that finds nothing to do
// still drops such entries.
TEST_F(UndoStructure, UndoOfEmptyListsClearsTheItemMap) {
    history.mapItem(prefs);
    EXPECT_FALSE(history.undo());
    EXPECT_EQ(history.itemMapSize(), 0u);
}

TEST_F(UndoStructure, ResetMakesANewEmptyHoldingGraph) {
    history.beginTransaction();
    history.recordItemDeletion(texture("gone"));
    history.endTransaction();
    history.reset();
    EXPECT_FALSE(history.canUndo());
    ASSERT_NE(history.holdingGraph(), nullptr);
    EXPECT_EQ(history.holdingGraph()->name(), "undo deleted nodes");
    EXPECT_TRUE(history.holdingGraph()->items().empty());
    // After release there is no holding graph at all, unlike after reset, and recording stays off.
    history.release();
    EXPECT_EQ(history.holdingGraph(), nullptr);
    EXPECT_EQ(history.recordingMode(), UNDO_MODE_SUSPENDED);
}

TEST_F(UndoStructure, MissingItemIsReportedAndTheGroupGoesOn) {
    Node* gone = texture("gone");
    history.beginTransaction();
    move(prefs, {4, 4});
    move(gone, {4, 4});
    history.endTransaction();
    // Deleted without recording, so the history keeps no copy and the id in the recorded action
    // leads nowhere. That action is the later one and is tried first; the move of prefs must still
    // be undone after it.
    root.deleteItem(gone, false);
    LogCapture log;
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Item for undo action missing"}));
    EXPECT_EQ(prefs->position(), (Vec2<float>{0, 0}));
}

// ---- merging, with a clock of the test's own

class UndoMerging : public UndoStructure {
protected:
    // Milliseconds, moved only by the tests, so the merging windows do not depend on how fast the
    // machine runs.
    uint64_t clock = 1'000'000;
    // Only the addresses count: they stand for the components that make the edits.
    int editor = 0, otherEditor = 0;
    UndoMerging() { history.setClock([this] { return clock; }); }

    void edit(const void* component, int ms, int key, int32_t v) {
        history.beginMergedTransaction(component, ms, key);
        setValue(A_COLOR_PICKER_SPACE, v);
        history.endTransaction();
    }
    // Counts steps, not actions, as one merged step may hold several actions.
    size_t steps() {
        size_t n = 0;
        for (const auto& action : history.undoList()) n += action->groupStart ? 1 : 0;
        return n;
    }
};

// The edits fall at 0, 999 and 1998 ms. The third is past the first deadline of 1000 but before
// 1999, the deadline set by the second. Undo gives 2, the value before the first edit, and not 5
// or 6.
TEST_F(UndoMerging, EditsWithinASecondAreOneStepRestoredToTheFirstValue) {
    edit(&editor, 1000, 0, 5);
    clock += 999;
    edit(&editor, 1000, 0, 6);
    clock += 999;  // the deadline follows each merged edit
    edit(&editor, 1000, 0, 7);
    EXPECT_EQ(steps(), 1u);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(value(A_COLOR_PICKER_SPACE), 2);
    EXPECT_FALSE(history.canUndo());
}

// Each case differs from a merging pair in one respect. The first waits exactly 1000 ms, which
// shows that the deadline itself is already too late, while 999 still merges.
struct SplitCase {
    const char* what;
    uint64_t delay;
    bool otherComponent;
    int key;
    bool endMergingBetween;
};

TEST_F(UndoMerging, EditsThatDoNotMergeAreTwoSteps) {
    const SplitCase cases[] = {
        {"a second later", 1000, false, 0, false},
        {"another component", 10, true, 0, false},
        {"another key", 10, false, 1, false},
        {"after endMerging", 10, false, 0, true},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        history.reset();
        edit(&editor, 1000, 0, 5);
        clock += c.delay;
        if (c.endMergingBetween) history.endMerging();
        edit(c.otherComponent ? &otherEditor : &editor, 1000, c.key, 6);
        EXPECT_EQ(steps(), 2u);
        ASSERT_TRUE(history.undo());
        EXPECT_EQ(value(A_COLOR_PICKER_SPACE), 5);
        // Takes back the first edit as well, so the next case starts from the same value.
        history.undo();
    }
}

// A time of 0 sets no deadline: an hour later the edit still joins the step, and only endMerging
// splits it. A positive time gives a deadline counted from the clock, here 250 ms ahead.
TEST_F(UndoMerging, DragMergesUntilEndMerging) {
    edit(&editor, 0, 0, 5);
    clock += 3'600'000;
    edit(&editor, 0, 0, 6);
    EXPECT_EQ(steps(), 1u);
    history.endMerging();
    edit(&editor, 0, 0, 7);
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(history.setMergeContext(&editor, 250, 0), clock + 250);
}

// Time and key are equal for both edits, so only the null component keeps them apart.
TEST_F(UndoMerging, NullComponentNeverMerges) {
    edit(nullptr, 1000, 0, 5);
    edit(nullptr, 1000, 0, 6);
    EXPECT_EQ(steps(), 2u);
}

}  // namespace
