// ApiChangeManager driven from the plug-in: one adapter per observer record, masks, the event records, time
// observers, update, and observers stopped during deliveries on the same and on another thread.
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "ApiChangeManagerState.h"
#include "SetterFixtures.h"
#include "foundation/Log.h"
#include "testsupport/LogCapture.h"

namespace Veltra::apitest {
namespace {

using Lines = std::vector<std::string>;

// Adds a second node beside the item that the base fixture supplies, so a test can tell which
// observation a stop or a mask touched. The numbers passed to watch pick one of the plug-in's
// recorders, and each recorder keeps its own list of events.
class ChangeObservationTest : public AllTypesTest {
protected:
    Node* other = node(NT_TEX_NOISE, "other");

    // Sends through the host's change manager directly, so an event reaches the plug-in without
    // any attribute being edited.
    void valueChanged(NodeItem* target) { changes.sendValueChanged(target); }
};

// Adapters are counted per observer, not per observed item: recorder 0 watches two items and the
// count stays at 1.
TEST_F(ChangeObservationTest, OneObserverHasOneAdapterUntilItObservesNothing) {
    watch.observe(handle(item), 0, ApiChangeManager::ITEM_VALUE_CHANGED);
    watch.observe(handle(other), 0, ApiChangeManager::ITEM_VALUE_CHANGED);
    EXPECT_EQ(apiItemObserverAdapterCount(), 1u);

    // One of the two items is dropped. The adapter must survive because recorder 0 still watches
    // the other one, and of the two sends below just the second is recorded.
    watch.stopObservingItem(handle(item), 0);
    EXPECT_EQ(apiItemObserverAdapterCount(), 1u);
    valueChanged(item);
    valueChanged(other);
    ASSERT_EQ(watch.eventCount(0), 1u);
    EXPECT_EQ(watch.event(0, 0).changedItem, handle(other));

    // With the last item gone the adapter goes too, so the next send leaves the event count at 1.
    watch.stopObservingItem(handle(other), 0);
    EXPECT_EQ(apiItemObserverAdapterCount(), 0u);
    valueChanged(other);
    EXPECT_EQ(watch.eventCount(0), 1u);

    // Stopping what is not observed, or stopping again, does nothing and says nothing.
    testsupport::LogCapture log;
    // Recorder 0 has already been stopped, recorder 1 has observed nothing here, and no time
    // observer was added, so each form of stopping runs with nothing to find.
    watch.stopObservingItem(handle(other), 0);
    watch.stopObserving(1);
    watch.stopObservingAll();
    watch.stopObservingTime();
    EXPECT_TRUE(log.lines().empty());
}

// Observing the same item again with the same recorder overwrites the mask instead of adding to
// it. With combined masks the destroy at the end would raise the count to 2.
TEST_F(ChangeObservationTest, ASecondMaskReplacesTheFirst) {
    watch.observe(handle(item), 0, ApiChangeManager::ITEM_DELETE);
    watch.observe(handle(item), 0, ApiChangeManager::ITEM_VALUE_CHANGED);
    // A rename is an event that neither mask asks for, so it must not show up among the recorded
    // events.
    api.setName(handle(item), "renamed");
    valueChanged(item);
    ASSERT_EQ(watch.eventCount(0), 1u);
    const ApiChangeManager::ChangeEvent event = watch.event(0, 0);
    EXPECT_EQ(event.type, ApiChangeManager::ITEM_VALUE_CHANGED);
    EXPECT_EQ(event.changedItem, handle(item));
    // A value change fills in just the type and the item; the owner stays null and both pin
    // indices stay 0.
    EXPECT_EQ(event.changedOwner, nullptr);
    EXPECT_EQ(event.changedOwnerPinIx, 0u);
    EXPECT_EQ(event.changedPinIx, 0u);

    api.destroy(handle(item));  // ITEM_DELETE is no longer asked for
    EXPECT_EQ(watch.eventCount(0), 1u);
    // The node has been destroyed, so the fixture's pointer is cleared instead of being left to
    // dangle.
    item = nullptr;
}

TEST_F(ChangeObservationTest, EventsNameTheOwnerAndThePinsOfTheirNodes) {
    Node* mix = node(NT_MAT_MIX, "mix", nullptr, 0, true);
    NodeItem* owned = mix->pin(P_DIFFUSE)->ownedItem();
    ASSERT_NE(owned, nullptr);
    const uint32_t diffuse = mix->pin(P_DIFFUSE)->index();
    // The index has to differ from 0, because 0 is also what the pin fields hold when no pin is
    // involved.
    ASSERT_EQ(diffuse, 2u);
    watch.observe(handle(owned), 0, ApiChangeManager::ITEM_DELETE);
    watch.observe(handle(other), 0, ApiChangeManager::ITEM_DELETE);
    // The connection goes to recorder 1, so its event can be checked apart from the deletions that
    // recorder 0 collects.
    watch.observe(handle(mix), 1, ApiChangeManager::CONNECTION_CHANGED);

    api.destroy(handle(owned));
    connect(mix, P_DIFFUSE, node(NT_FLOAT, "source"));
    ASSERT_EQ(watch.eventCount(0), 1u);
    const ApiChangeManager::ChangeEvent deleted = watch.event(0, 0);
    EXPECT_EQ(deleted.type, ApiChangeManager::ITEM_DELETE);
    EXPECT_EQ(deleted.changedItem, handle(owned));
    // For a node owned by a pin, the owner is the node that has the pin, and changedOwnerPinIx
    // tells which pin it was, here 2.
    EXPECT_EQ(deleted.changedOwner, handle(mix));
    EXPECT_EQ(deleted.changedOwnerPinIx, diffuse);
    ASSERT_EQ(watch.eventCount(1), 1u);
    EXPECT_EQ(watch.event(1, 0).changedItem, handle(mix));
    // A connection change names the node whose pin changed as the item itself, so the pin is given
    // in changedPinIx and not in changedOwnerPinIx.
    EXPECT_EQ(watch.event(1, 0).changedPinIx, diffuse);

    api.destroy(handle(other));
    ASSERT_EQ(watch.eventCount(0), 2u);
    const ApiChangeManager::ChangeEvent graphOwned = watch.event(0, 1);
    EXPECT_EQ(graphOwned.changedItem, handle(other));
    // For a node that lies in a graph, the owner is the graph. No pin is involved, so the owner
    // pin index is 0.
    EXPECT_EQ(graphOwned.changedOwner, handle(&root));
    EXPECT_EQ(graphOwned.changedOwnerPinIx, 0u);
    other = nullptr;
}

TEST_F(ChangeObservationTest, ANullItemKeepsNoAdapterAndANullCallbackIsReported) {
    {
        testsupport::LogCapture log;
        // The refused call must not leave an empty adapter behind for a recorder that had none.
        watch.observe(nullptr, 0, ApiChangeManager::ITEM_VALUE_CHANGED);
        EXPECT_EQ(log.lines(), Lines{"Tried to observe an invalid item handle"});
    }
    EXPECT_EQ(apiItemObserverAdapterCount(), 0u);

    watch.observe(handle(item), 0, ApiChangeManager::ITEM_VALUE_CHANGED);
    {
        // An observer that has an adapter keeps it through a refused item.
        testsupport::LogCapture log;
        watch.observe(nullptr, 0, ApiChangeManager::ITEM_VALUE_CHANGED);
        watch.stopObservingItem(nullptr, 0);
        EXPECT_EQ(log.lines(),
                  (Lines{"Tried to observe an invalid item handle", "Tried to stop observing a null item"}));
    }
    EXPECT_EQ(apiItemObserverAdapterCount(), 1u);

    // The recorder stays registered but has no function to call. The delivery then logs a line and
    // records nothing.
    watch.clearCallback(0);
    testsupport::LogCapture log;
    valueChanged(item);
    EXPECT_EQ(log.lines(), Lines{"Callback is nullptr"});
    EXPECT_EQ(watch.eventCount(0), 0u);
}

// Time observers are counted per registration, unlike item observers: three additions less one
// removal leave two adapters, one for each of recorders 0 and 1.
TEST_F(ChangeObservationTest, TimeObserversAreCalledOncePerRegistration) {
    watch.addTimeObserver(0);
    watch.addTimeObserver(0);
    watch.addTimeObserver(1);
    watch.removeTimeObserver(0);
    EXPECT_EQ(apiTimeObserverAdapterCount(), 2u);

    root.updateTime(1.0f, false);
    // Recorder 0 was added twice and removed once, so a single registration is left and it gets
    // one event.
    ASSERT_EQ(watch.timeEventCount(0), 1u);
    EXPECT_EQ(watch.timeEvent(0, 0).kind, ApiChangeManager::TIME_CHANGED);
    EXPECT_EQ(watch.timeEvent(0, 0).rootGraph, apiHandle(&root));
    EXPECT_EQ(watch.timeEventCount(1), 1u);
    // This event carries no graph, and the plug-in must receive that as a null root graph.
    changes.notifyTimeChanged({TimeChangeEvent::FRAME_RATE_CHANGED, nullptr});
    ASSERT_EQ(watch.timeEventCount(0), 2u);
    EXPECT_EQ(watch.timeEvent(0, 1).kind, ApiChangeManager::FRAME_RATE_CHANGED);
    EXPECT_EQ(watch.timeEvent(0, 1).rootGraph, nullptr);

    {
        testsupport::LogCapture log;
        watch.removeTimeObserver(2);
        char expected[64];
        // The message contains the address of the recorder's record, so the expected text has to
        // be built at run time.
        std::snprintf(expected, sizeof expected, "Time observer '%p' was not found", watch.timeRecord(2));
        EXPECT_EQ(log.lines(), Lines{expected});
    }
    // One call removes the registrations of both recorders. Each had received two events by then,
    // and the later time update must not add a third.
    watch.stopObservingTime();
    EXPECT_EQ(apiTimeObserverAdapterCount(), 0u);
    root.updateTime(2.0f, false);
    EXPECT_EQ(watch.timeEventCount(0), 2u);
    EXPECT_EQ(watch.timeEventCount(1), 2u);
}

TEST_F(ChangeObservationTest, UpdateRunsTheUpdateObserversAndLogsOnlyWithItsFlag) {
    EXPECT_TRUE(isLogFlagRegistered("apiChangeMgr"));
    EXPECT_EQ(apiChangeMgr, 0);
    fixtures::UpdateCounter counter;
    changes.addUpdateObserver(&counter);
    {
        testsupport::LogCapture log;
        watch.update();
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_EQ(counter.count, 1);
    // The flag is a global that other tests read, so its value is saved here and put back after
    // the second update.
    const int saved = apiChangeMgr;
    apiChangeMgr = 1;
    {
        testsupport::LogCapture log;
        watch.update();
        EXPECT_EQ(log.lines(), Lines{"finishing update"});
    }
    apiChangeMgr = saved;
    // Both updates reached the observer; the flag decides about the log line alone.
    EXPECT_EQ(counter.count, 2);
    // The counter lives on this function's stack and must be unregistered before it goes out of
    // scope.
    changes.removeUpdateObserver(&counter);
}

TEST_F(ChangeObservationTest, StoppingEveryObservationLeavesNoAdapter) {
    watch.observe(handle(item), 0, ApiChangeManager::ITEM_VALUE_CHANGED);
    watch.observe(handle(other), 1, ApiChangeManager::ITEM_VALUE_CHANGED);
    watch.stopObservingAll();
    EXPECT_EQ(apiItemObserverAdapterCount(), 0u);
    valueChanged(item);
    valueChanged(other);
    EXPECT_EQ(watch.eventCount(0) + watch.eventCount(1), 0u);
}

TEST_F(ChangeObservationTest, ACallbackStopsItselfAndAnotherObserverOfTheSameEvent) {
    watch.observe(handle(item), 0, ApiChangeManager::ITEM_VALUE_CHANGED);
    watch.observe(handle(item), 1, ApiChangeManager::ITEM_VALUE_CHANGED);
    watch.observe(handle(other), 1, ApiChangeManager::ITEM_VALUE_CHANGED);
    // Recorder 0 is to stop itself (true) and recorder 1 when its event arrives. A last argument
    // of -1, as used further down, names no other recorder.
    watch.stopOnEvent(0, true, 1);

    valueChanged(item);  // recorder 0 is called first and stops both
    EXPECT_EQ(watch.eventCount(0), 1u);
    // Recorder 1 was registered when the event was sent, yet a stop made during the delivery
    // already holds for that same event.
    EXPECT_EQ(watch.eventCount(1), 0u);
    EXPECT_EQ(apiItemObserverAdapterCount(), 0u);
    valueChanged(item);
    // Recorder 1 also watched this second item, and the stop ended that observation as well.
    valueChanged(other);
    EXPECT_EQ(watch.eventCount(0), 1u);
    EXPECT_EQ(watch.eventCount(1), 0u);

    // Stopping itself from inside a nested delivery of its own: the adapter outlives the inner delivery.
    watch.reset();
    watch.observe(handle(item), 2, ApiChangeManager::ITEM_VALUE_CHANGED);
    watch.stopOnEvent(2, true, -1);
    fixtures::EventLog nested(changes);
    nested.watch(item, ITEM_VALUE_CHANGED);
    nested.onEvent = [&](const ChangeEvent&) {
        // The size check lets just the first event send another one; without it each delivery
        // would start a further one without end.
        if (nested.entries.size() == 1) valueChanged(item);
    };
    valueChanged(item);
    // The item's change was sent twice, once inside the other, but the recorder stopped itself at
    // its first call.
    EXPECT_EQ(watch.eventCount(2), 1u);
    EXPECT_EQ(apiItemObserverAdapterCount(), 0u);
}

TEST_F(ChangeObservationTest, AnObserverStoppedFromAnotherThreadIsNotCalledAfterTheStop) {
    watch.observe(handle(item), 3, ApiChangeManager::ITEM_VALUE_CHANGED);
    // These three are shared between the two threads and captured by reference, so they are atomic
    // and the sender is joined before they go out of scope.
    std::atomic<bool> running{true};
    std::atomic<int> sentAfterStop{0};
    std::atomic<bool> stopped{false};
    std::thread sender([&] {
        while (running.load()) {
            valueChanged(item);
            // Counts the sends that finished after the stop had returned. Waiting for 20 of them
            // gives a late call plenty of chances to appear.
            if (stopped.load()) ++sentAfterStop;
        }
    });
    while (watch.eventCount(3) < 20) std::this_thread::yield();
    // By now 20 events have arrived, so the sender is running and the stop competes with its
    // deliveries.
    watch.stopObservingAndMark(3);
    stopped = true;
    while (sentAfterStop.load() < 20) std::this_thread::yield();
    // The sender's loop ends on this flag alone, so it must be cleared before the join or the join
    // would never return.
    running = false;
    sender.join();
    EXPECT_EQ(watch.callsAfterStop(3), 0u);
    EXPECT_EQ(apiItemObserverAdapterCount(), 0u);
}

}  // namespace
}  // namespace Veltra::apitest
