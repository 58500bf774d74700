// The recording service doubles that node-model tests install, and the statistics collector.
#include <algorithm>

#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "StandInItems.h"
#include "services/AppServices.h"
#include "services/FileChooser.h"
#include "nodes/IconSet.h"
#include "nodes/Statistics.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

using standin::handle;
using testdoubles::UndoCall;

// Runs the recording doubles alone, calling them through the interfaces the node model uses, then
// checks the guards, the settings slots, the statistics collector and the icon lookup. Items come
// from a standin::World and travel as opaque handles, so identity is all that gets compared. The
// service slots outlive a test: each setter returns the previous pointer, and a test that fills a
// slot puts that pointer back before its local double is destroyed. Checks that expect an empty
// slot depend on this.
TEST(RecordingUndoHistory, RecordsTheCallsInOrderWithTheirArguments) {
    standin::World world;
    standin::Item& item = world.node(7, nullptr, 1);
    testdoubles::RecordingUndoHistory recorder;
    UndoHistory& undo = recorder;  // as the node model calls it

    // The overrides in the double require a list argument, so these shorter calls compile only
    // through the base reference, which supplies the 0 expected below.
    undo.beginTransaction();
    undo.recordItemCreation(handle(item));
    undo.recordAttributeChange(handle(item), Veltra::A_VALUE);
    undo.recordReplayConnectionChange(handle(item.pins[0]));
    undo.updateItemEntry(handle(item));
    undo.removeItemEntry(handle(item));
    // The one call with a list other than 0; it shows that the argument is passed on and not
    // replaced by a constant.
    undo.recordItemDeletion(handle(item), 1);
    undo.endTransaction();
    // No transaction is open any more, yet the call is still logged: the double records first and
    // then leaves its count at 0.
    undo.cancelTransaction();

    // Equality compares every field, so the time and mode left out of these rows must also still
    // be 0 in the recorded calls.
    const std::vector<UndoCall> expected = {
        {"beginTransaction", nullptr, nullptr, {}, 0},
        {"recordItemCreation", handle(item), nullptr, {}, 0},
        {"recordAttributeChange", handle(item), nullptr, Veltra::A_VALUE, 0},
        {"recordReplayConnectionChange", nullptr, handle(item.pins[0]), {}, 0},
        {"updateItemEntry", handle(item), nullptr, {}, 0},
        {"removeItemEntry", handle(item), nullptr, {}, 0},
        {"recordItemDeletion", handle(item), nullptr, {}, 1},
        {"endTransaction", nullptr, nullptr, {}, 0},
        {"cancelTransaction", nullptr, nullptr, {}, 0},
    };
    EXPECT_EQ(recorder.calls, expected);
}

TEST(RecordingUndoHistory, RecordsOnlyWithAnOpenTransactionAndNotWhileSuspended) {
    testdoubles::RecordingUndoHistory undo;
    EXPECT_FALSE(undo.isRecording());
    undo.beginTransaction(0);
    EXPECT_TRUE(undo.isRecording());
    // Setting the field directly bypasses setRecordingSuspended(), so nothing is logged and no
    // earlier mode is saved.
    undo.mode = UNDO_MODE_SUSPENDED;
    EXPECT_FALSE(undo.isRecording());
    undo.beginTransaction(0);  // nothing while suspended
    undo.mode = UNDO_MODE_UNDOING;
    EXPECT_TRUE(undo.isRecording());
    EXPECT_EQ(undo.recordingMode(), UNDO_MODE_UNDOING);
    // One end is enough. The count went 0, 1, stayed 1 for the suspended begin, and now returns to
    // 0; had that begin counted, isRecording() would still be true.
    undo.endTransaction(0);
    EXPECT_FALSE(undo.isRecording());
}

TEST(UndoSuspension, NestedSuspensionsSwitchRecordingOffOnceAndUnmatchedResumesAreReported) {
    testdoubles::RecordingUndoHistory history;
    UndoHistory& undo = history;
    // Starts from a mode other than the double's default, so the last resume has to restore the
    // saved mode and cannot pass by falling back to UNDO_MODE_RECORDING.
    history.mode = UNDO_MODE_REDOING;
    undo.suspendRecording();
    undo.suspendRecording();
    EXPECT_EQ(undo.recordingMode(), UNDO_MODE_SUSPENDED);
    undo.resumeRecording();
    EXPECT_EQ(undo.recordingMode(), UNDO_MODE_SUSPENDED);  // one suspension still open
    undo.resumeRecording();
    EXPECT_EQ(undo.recordingMode(), UNDO_MODE_REDOING);
    // Two suspends and two resumes reach the double's hook once each, on the outermost pair; the
    // nesting is counted in the base class.
    EXPECT_EQ(history.operations(), (std::vector<std::string>{"suspend", "resume"}));

    testsupport::LogCapture log;
    undo.resumeRecording();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"suspendRecording() and resumeRecording() not matching up"});
    EXPECT_EQ(undo.recordingMode(), UNDO_MODE_REDOING);
    // A depth of -1 here would let the next suspend merely climb back to 0 and leave recording on.
    EXPECT_EQ(undo.suspensionDepth(), 0);
    undo.suspendRecording();  // the unmatched resume left no debt behind
    EXPECT_EQ(undo.recordingMode(), UNDO_MODE_SUSPENDED);
}

TEST(FileChooserSeam, CancelsWithoutAChooserAndForwardsTheRequestToOne) {
    FileName initial;
    initial.set("/scenes/old.obj");
    // With the slot empty the answer is the empty name, not the initial file. This has to run
    // before the guard below fills the slot.
    EXPECT_EQ(browseForFile("Select mesh file", "*.obj", true, A_UNKNOWN, initial), FileName());

    testdoubles::ScriptedFileChooser chooser;
    FileName chosen;
    chosen.set("/scenes/new.obj");
    chooser.choices.push_back(chosen);
    // Declared after the chooser and so destroyed before it, which empties the slot while the
    // chooser still exists.
    testdoubles::ScopedFileChooser installed(&chooser);
    EXPECT_EQ(browseForFile("Select mesh file", "*.obj;*.txt", false, A_FILENAME, initial), chosen);
    EXPECT_EQ(browseForFile("Again", "*.obj", true, A_UNKNOWN, FileName()), FileName());  // script ran out
    // The request that found no choice left was kept too, hence 2. ASSERT stops the test here
    // because requests[0] is read next.
    ASSERT_EQ(chooser.requests.size(), 2u);
    const FileChooseRequest& first = chooser.requests[0];
    EXPECT_EQ(first.title, "Select mesh file");
    EXPECT_EQ(first.wildcards, "*.obj;*.txt");
    EXPECT_FALSE(first.forOpening);
    EXPECT_EQ(first.folderPreference, A_FILENAME);
    EXPECT_EQ(first.initialFile, initial);
}

TEST(SettingsSlots, EmptyUntilFilledAndTheTwoPreviewLookupsReportAMiss) {
    standin::World world;
    Node* const filled = reinterpret_cast<Node*>(&world);  // an identity only, never dereferenced
    const struct {
        Node* (*get)();
        Node* (*set)(Node*);
        const char* missMessage;
    } slots[] = {
        {AppServices::localPreferences, AppServices::setLocalPreferences, nullptr},
        {AppServices::objImportPreferences, AppServices::setObjImportPreferences, nullptr},
        {AppServices::alembicImportPreferences, AppServices::setAlembicImportPreferences, nullptr},
        {AppServices::vdbImportPreferences, AppServices::setVdbImportPreferences, nullptr},
        {AppServices::materialBallMesh, AppServices::setMaterialBallMesh, "Could not find material ball mesh!!!"},
        {AppServices::previewCamera, AppServices::setPreviewCamera, "Could not find material preview camera!!!"},
    };
    for (const auto& slot : slots) {
        // A fresh capture for each row keeps one slot's miss message out of the next row's
        // comparison.
        testsupport::LogCapture log;
        EXPECT_EQ(slot.get(), nullptr);
        // Reading an empty slot gives null in all rows, but the rows without a message must also
        // stay silent.
        EXPECT_EQ(log.lines(), slot.missMessage != nullptr ? std::vector<std::string>{slot.missMessage}
                                                           : std::vector<std::string>{});
        EXPECT_EQ(slot.set(filled), nullptr);
        EXPECT_EQ(slot.get(), filled);
        // Storing null hands back the old pointer and leaves the slot empty, so no address of the
        // local world remains in it.
        EXPECT_EQ(slot.set(nullptr), filled);
    }
}

TEST(ScopedServices, InstallsAndRestoresTheSlots) {
    standin::World world;
    ChangeManager changes{&world};
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undo;
    testdoubles::RecordingIconSet icons(3);
    {
        testdoubles::ScopedServices services{&changes, &projects, nullptr, &undo, &icons};
        EXPECT_EQ(AppServices::changeManager(), &changes);
        EXPECT_EQ(AppServices::projectManager(), &projects);
        EXPECT_EQ(AppServices::undoHistory(), &undo);
        EXPECT_EQ(AppServices::iconSet()->imageCount(), 3);
        EXPECT_NE(&icons.image(0), &icons.image(1));
        EXPECT_NE(&icons.image(2), &icons.fallbackImage());
        // The two image() calls inside one EXPECT_NE are arguments whose evaluation order is
        // unspecified, so 0 and 1 may be recorded either way round. The fallback image is not
        // recorded.
        std::sort(icons.requestedIds.begin(), icons.requestedIds.end());
        EXPECT_EQ(icons.requestedIds, (std::vector<int>{0, 1, 2}));
    }
    EXPECT_EQ(AppServices::changeManager(), nullptr);
    EXPECT_EQ(AppServices::projectManager(), nullptr);
    EXPECT_EQ(AppServices::undoHistory(), nullptr);
    EXPECT_EQ(AppServices::iconSet(), nullptr);
}

// Counts the changes that reach it.
struct CountingObserver : NodeItemObserver {
    int events = 0;
    void onNodeItemChange(const ChangeEvent&, void*) override { ++events; }
};

TEST(Statistics, ObservesItemsWithoutReacting) {
    standin::World world;
    standin::Item& item = world.node(1);
    ChangeManager changes{&world};
    testdoubles::RecordingProjectManager projects;
    testdoubles::ScopedServices services{&changes, &projects};
    CountingObserver witness;
    // The mask ~0u has all bits set, so the witness would also count any extra event that the
    // statistics caused.
    changes.observeItem(handle(item), &witness, ~0u, nullptr);
    testsupport::LogCapture log;
    {
        Statistics statistics;
        changes.observeItem(handle(item), &statistics, ~0u, nullptr);
        EXPECT_TRUE(changes.isObserving(&statistics));
        changes.sendValueChanged(handle(item));
        statistics.record(42);
        EXPECT_EQ(witness.events, 1) << "the one change, and none sent by the statistics";
        // Unregistered while the statistics still exist, so the later send cannot reach a
        // destroyed observer.
        changes.stopObserving(&statistics);
        EXPECT_FALSE(changes.isObserving(&statistics));
    }
    // The next change reaches the observer that stays, not the statistics that are gone.
    changes.sendValueChanged(handle(item));
    EXPECT_EQ(witness.events, 2);
    EXPECT_TRUE(log.lines().empty());
    // The witness was declared after the change manager and is destroyed first, so it has to be
    // taken off here.
    changes.stopObserving(&witness);
}

}  // namespace

namespace {

TEST(IconTest, IconIdsIndexTheApplicationIconSet) {
    // Without an icon set the result is null; the fallback image belongs to a set and needs one
    // installed.
    EXPECT_EQ(iconImage(1), nullptr);  // no icon set installed
    testdoubles::RecordingIconSet icons(3);
    IconSet* previous = AppServices::setIconSet(&icons);
    testsupport::LogCapture capture;
    EXPECT_EQ(iconImage(2), &icons.image(2));
    // With 3 icons the valid IDs are 0 to 2, so 3 is the first one out of range. The range check
    // must come before image(), whose at() would throw for 3 and for -1.
    EXPECT_EQ(iconImage(3), &icons.fallbackImage());
    EXPECT_EQ(iconImage(-1), &icons.fallbackImage());
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Unknown icon ID 3", "Unknown icon ID -1"}));
    // Failed EXPECT checks carry on to this line; an ASSERT above it would return early and leave
    // the slot pointing at the local icon set.
    AppServices::setIconSet(previous);
}

}  // namespace
