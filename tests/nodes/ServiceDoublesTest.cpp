// The recording service doubles that node-model tests install, and the statistics collector.
#include <algorithm>

#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "StandInItems.h"
#include "nodes/AppServices.h"
#include "nodes/IconSet.h"
#include "nodes/Statistics.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

using standin::handle;
using testdoubles::UndoCall;

TEST(RecordingUndoHistory, RecordsTheCallsInOrderWithTheirArguments) {
    standin::World world;
    standin::Item& item = world.node(7, nullptr, 1);
    testdoubles::RecordingUndoHistory recorder;
    UndoHistory& undo = recorder;  // as the node model calls it

    undo.beginTransaction();
    undo.recordItemCreation(handle(item));
    undo.recordAttributeChange(handle(item), Veltra::A_VALUE);
    undo.recordReplayConnectionChange(handle(item.pins[0]));
    undo.updateItemEntry(handle(item));
    undo.removeItemEntry(handle(item));
    undo.recordItemDeletion(handle(item), 1);
    undo.endTransaction();
    undo.cancelTransaction();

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
    undo.mode = UNDO_MODE_SUSPENDED;
    EXPECT_FALSE(undo.isRecording());
    undo.beginTransaction(0);  // nothing while suspended
    undo.mode = UNDO_MODE_UNDOING;
    EXPECT_TRUE(undo.isRecording());
    EXPECT_EQ(undo.recordingMode(), UNDO_MODE_UNDOING);
    undo.endTransaction(0);
    EXPECT_FALSE(undo.isRecording());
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
        std::sort(icons.requestedIds.begin(), icons.requestedIds.end());
        EXPECT_EQ(icons.requestedIds, (std::vector<int>{0, 1, 2}));
    }
    EXPECT_EQ(AppServices::changeManager(), nullptr);
    EXPECT_EQ(AppServices::projectManager(), nullptr);
    EXPECT_EQ(AppServices::undoHistory(), nullptr);
    EXPECT_EQ(AppServices::iconSet(), nullptr);
}

TEST(Statistics, ObservesItemsWithoutReacting) {
    standin::World world;
    standin::Item& item = world.node(1);
    ChangeManager changes{&world};
    testdoubles::RecordingProjectManager projects;
    testdoubles::ScopedServices services{&changes, &projects};
    {
        Statistics statistics;
        changes.observeItem(handle(item), &statistics, ~0u, nullptr);
        changes.sendValueChanged(handle(item));
        statistics.record(42);
        changes.stopObserving(&statistics);
    }
    changes.sendValueChanged(handle(item));
}

}  // namespace

namespace {

TEST(IconTest, IconIdsIndexTheApplicationIconSet) {
    EXPECT_EQ(iconImage(1), nullptr);  // no icon set installed
    testdoubles::RecordingIconSet icons(3);
    IconSet* previous = AppServices::setIconSet(&icons);
    testsupport::LogCapture capture;
    EXPECT_EQ(iconImage(2), &icons.image(2));
    EXPECT_EQ(iconImage(3), &icons.fallbackImage());
    EXPECT_EQ(iconImage(-1), &icons.fallbackImage());
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Unknown icon ID 3", "Unknown icon ID -1"}));
    AppServices::setIconSet(previous);
}

}  // namespace
