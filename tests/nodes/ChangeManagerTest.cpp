// Change events: registration, delivery, the project-modified mark and message-thread observers.
#include "nodes/ChangeManager.h"

#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "ServiceDoubles.h"
#include "StandInItems.h"
#include "testsupport/LogCapture.h"
#include "testsupport/MessageLoop.h"

using namespace Veltra;

namespace {

using standin::handle;

struct Received {
    ChangeEvent event;
    void* userValue;
};

class RecordingObserver : public NodeItemObserver {
public:
    std::vector<Received> received;
    std::function<void(const ChangeEvent&)> onEvent;

    void onNodeItemChange(const ChangeEvent& event, void* userValue) override {
        received.push_back({event, userValue});
        if (onEvent) onEvent(event);
    }
    std::vector<uint32_t> types() const {
        std::vector<uint32_t> result;
        for (const Received& r : received) result.push_back(r.event.type);
        return result;
    }
};

class ChangeManagerTest : public testsupport::MessageLoopTest {
protected:
    standin::World world;
    ChangeManager changes{&world};
    testdoubles::RecordingProjectManager projects;
    testdoubles::ScopedServices services{&changes, &projects};
    int* tag(intptr_t value) { return reinterpret_cast<int*>(value); }
};

TEST(ChangeEventText, NamesOneBitAndListsMasks) {
    const std::vector<std::pair<uint32_t, std::string>> names = {
        {ITEM_ADDED, "ITEM_ADDED"},
        {ITEM_DELETE, "ITEM_DELETE"},
        {CONNECTION_CHANGED, "CONNECTION_CHANGED"},
        {DESTINATION_ADDED, "DESTINATION_ADDED"},
        {PINS_CHANGED, "PINS_CHANGED"},
        {ITEM_VALUE_CHANGED, "ITEM_VALUE_CHANGED"},
        {ITEM_NAME_CHANGED, "ITEM_NAME_CHANGED"},
        {ITEM_MOVED, "ITEM_MOVED"},
        {LINKER_ORDER_CHANGED, "LINKER_ORDER_CHANGED"},
        {3, "UNKNOWN_EVENT"},
        {0, "UNKNOWN_EVENT"},
        {512, "UNKNOWN_EVENT"},
    };
    for (const auto& [type, name] : names) EXPECT_EQ(changeEventTypeName(type), name) << type;

    EXPECT_EQ(changeEventMaskText(5), "ITEM_ADDED  CONNECTION_CHANGED");
    EXPECT_EQ(changeEventMaskText(0), "");
    EXPECT_EQ(changeEventMaskText(256 | 512 | 1024), "LINKER_ORDER_CHANGED");
}

TEST_F(ChangeManagerTest, OneEntryPerItemAndObserverWithTheLastMaskAndValue) {
    standin::Item& a = world.node(10);
    standin::Item& b = world.node(11);
    RecordingObserver observer;
    changes.observeItem(handle(a), &observer, ITEM_MOVED, tag(1));
    changes.observeItem(handle(a), &observer, ITEM_VALUE_CHANGED | ITEM_NAME_CHANGED, tag(2));
    changes.observeItem(handle(b), &observer, ITEM_VALUE_CHANGED, tag(3));
    EXPECT_EQ(changes.observedEventMask(handle(a), &observer), ITEM_VALUE_CHANGED | ITEM_NAME_CHANGED);

    changes.sendMoved(handle(a));  // no longer in the mask
    changes.sendValueChanged(handle(a));
    changes.sendValueChanged(handle(b));
    changes.sendNameChanged(handle(b));  // not in b's mask
    ASSERT_EQ(observer.received.size(), 2u);
    EXPECT_EQ(observer.received[0].event.item, handle(a));
    EXPECT_EQ(observer.received[0].userValue, tag(2));
    EXPECT_EQ(observer.received[1].event.item, handle(b));
    EXPECT_EQ(observer.received[1].userValue, tag(3));

    changes.stopObservingItem(handle(a), &observer);
    EXPECT_EQ(changes.observedEventMask(handle(a), &observer), 0u);
    EXPECT_TRUE(changes.isObserving(&observer));
    changes.stopObserving(&observer);
    EXPECT_FALSE(changes.isObserving(&observer));
    changes.sendValueChanged(handle(b));
    EXPECT_EQ(observer.received.size(), 2u);
}

TEST_F(ChangeManagerTest, NullArgumentsAreReportedAndChangeNothing) {
    RecordingObserver observer;
    testsupport::LogCapture log;
    changes.observeItem(nullptr, &observer, ~0u, nullptr);
    changes.stopObservingItem(nullptr, &observer);
    changes.addUpdateObserver(nullptr);
    changes.sendItemAdded(nullptr);
    changes.sendItemDeleted(nullptr);
    changes.sendConnectionChanged(nullptr, nullptr);
    changes.sendPinsChanged(nullptr);
    changes.sendValueChanged(nullptr);
    changes.sendNameChanged(nullptr);
    changes.sendMoved(nullptr);
    changes.sendLinkerOrderChanged(nullptr);
    EXPECT_EQ(log.count("Tried to observe an invalid item handle"), 1);
    EXPECT_TRUE(log.contains("Tried to stop observing a null item"));
    EXPECT_TRUE(log.contains("invalid UpdateObserver"));
    EXPECT_EQ(log.count("Tried to send change event for null item"), 8);
    EXPECT_FALSE(changes.isObserving(&observer));
    EXPECT_TRUE(projects.project.markedItems.empty());
}

TEST_F(ChangeManagerTest, SendersFillTheEventAndReachTheirTarget) {
    standin::Item& graph = world.graph(1);
    standin::Item& node = world.node(2, &graph, 2);
    standin::Item& inner = world.internalNode(3, *node.pins[0]);
    standin::Item& source = world.node(4, &graph);
    standin::Item& linker = world.outputLinker(5, graph);
    RecordingObserver observer;
    for (standin::Item* i : {&graph, &node, &inner, &source, &linker})
        changes.observeItem(handle(i), &observer, ~0u, i);

    changes.sendItemAdded(handle(inner));  // to the node of the owning pin
    changes.sendItemAdded(handle(source));  // to the owning graph
    changes.sendConnectionChanged(handle(node.pins[1]), handle(source));
    changes.sendConnectionChanged(handle(node.pins[1]), nullptr);
    changes.sendPinsChanged(handle(node));
    changes.sendLinkerOrderChanged(handle(linker));
    changes.sendItemDeleted(handle(inner));

    struct Expected {
        ChangeEventType type;
        standin::Owner* owner;
        standin::Item* item;
        standin::Pin* pin;
        standin::Item* target;
    };
    const std::vector<Expected> expected = {
        {ITEM_ADDED, &inner.owner, &inner, node.pins[0], &node},
        {ITEM_ADDED, &source.owner, &source, nullptr, &graph},
        {CONNECTION_CHANGED, nullptr, &node, node.pins[1], &node},
        {DESTINATION_ADDED, nullptr, &source, nullptr, &source},
        {CONNECTION_CHANGED, nullptr, &node, node.pins[1], &node},
        {PINS_CHANGED, nullptr, &node, nullptr, &node},
        {LINKER_ORDER_CHANGED, &linker.owner, &linker, nullptr, &graph},
        {ITEM_DELETE, &inner.owner, &inner, nullptr, &inner},
    };
    ASSERT_EQ(observer.received.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const Received& r = observer.received[i];
        EXPECT_EQ(r.event.type, expected[i].type);
        EXPECT_EQ(r.event.owner, reinterpret_cast<NodeItemOwner*>(expected[i].owner));
        EXPECT_EQ(r.event.item, handle(expected[i].item));
        EXPECT_EQ(r.event.pin, handle(expected[i].pin));
        EXPECT_EQ(r.userValue, expected[i].target);
    }
}

TEST_F(ChangeManagerTest, DeletingAnItemDropsItsRegistrations) {
    standin::Item& a = world.node(1);
    standin::Item& b = world.node(2);
    RecordingObserver onlyA, both;
    changes.observeItem(handle(a), &onlyA, ITEM_DELETE, nullptr);
    changes.observeItem(handle(a), &both, ITEM_DELETE | ITEM_MOVED, nullptr);
    changes.observeItem(handle(b), &both, ITEM_MOVED, nullptr);

    changes.sendItemDeleted(handle(a));
    EXPECT_EQ(onlyA.types(), std::vector<uint32_t>{ITEM_DELETE});
    EXPECT_FALSE(changes.isObserving(&onlyA));
    EXPECT_TRUE(changes.isObserving(&both));
    changes.sendMoved(handle(a));
    EXPECT_EQ(both.types(), std::vector<uint32_t>{ITEM_DELETE});
}

TEST_F(ChangeManagerTest, NothingIsDeliveredWithoutAProjectManager) {
    standin::Item& a = world.node(1);
    RecordingObserver observer;
    changes.observeItem(handle(a), &observer, ~0u, nullptr);
    {
        testdoubles::ScopedServices noProjects{&changes, nullptr};
        changes.sendValueChanged(handle(a));
        changes.sendEvent(ChangeEvent{ITEM_MOVED, nullptr, handle(a), nullptr}, handle(a));
        changes.sendItemDeleted(handle(a));
    }
    EXPECT_TRUE(observer.received.empty());
    EXPECT_TRUE(projects.project.markedItems.empty());
    // The deleted item's registrations went all the same.
    EXPECT_FALSE(changes.isObserving(&observer));
}

TEST_F(ChangeManagerTest, TheFirstEventMarksTheProjectEvenWhenNobodyObserves) {
    standin::Item& a = world.node(1);
    standin::Item& b = world.node(2);
    changes.sendMoved(handle(a));
    changes.sendMoved(handle(b));  // already modified: not asked again
    EXPECT_EQ(projects.project.markedItems, std::vector<NodeItem*>{handle(a)});

    projects.project.staysUnmodified = true;
    projects.project.modified = false;
    changes.sendMoved(handle(b));
    changes.sendMoved(handle(a));
    EXPECT_EQ(projects.project.markedItems.size(), 3u);
}

TEST_F(ChangeManagerTest, AnObserverRemovedDuringADeliveryIsNotCalled) {
    standin::Item& a = world.node(1);
    RecordingObserver first;
    auto second = std::make_unique<RecordingObserver>();
    RecordingObserver late;
    changes.observeItem(handle(a), &first, ITEM_MOVED, nullptr);
    changes.observeItem(handle(a), second.get(), ITEM_MOVED, nullptr);
    first.onEvent = [&](const ChangeEvent&) {
        if (second) {
            changes.stopObserving(second.get());
            second.reset();  // ASan reports any later call
        }
        changes.observeItem(handle(a), &late, ITEM_MOVED, nullptr);
    };
    changes.sendMoved(handle(a));
    EXPECT_EQ(first.received.size(), 1u);
    EXPECT_TRUE(late.received.empty());  // registered during the delivery: later events only
    changes.sendMoved(handle(a));
    EXPECT_EQ(late.received.size(), 1u);
}

TEST_F(ChangeManagerTest, AHandlerMaySendFurtherEvents) {
    standin::Item& a = world.node(1);
    standin::Item& b = world.node(2);
    RecordingObserver observer;
    changes.observeItem(handle(a), &observer, ITEM_MOVED, nullptr);
    changes.observeItem(handle(b), &observer, ITEM_VALUE_CHANGED, nullptr);
    observer.onEvent = [&](const ChangeEvent& event) {
        if (event.type == ITEM_MOVED) changes.sendValueChanged(handle(b));
    };
    changes.sendMoved(handle(a));
    EXPECT_EQ(observer.types(), (std::vector<uint32_t>{ITEM_MOVED, ITEM_VALUE_CHANGED}));
}

TEST_F(ChangeManagerTest, ObserveThroughLinkersFollowsTheChainToTheFirstNode) {
    standin::Item& graph = world.graph(1);
    standin::Item& outer = world.outputLinker(2, graph);
    standin::Item& inner = world.inputLinker(3, graph);
    standin::Item& end = world.node(4, &graph);
    standin::World::connect(inner, *outer.pins[0]);
    standin::World::connect(end, *inner.pins[0]);
    RecordingObserver nodeObserver, linkerObserver;

    NodeItem* last = nullptr;
    changes.observeThroughLinkers(handle(outer), last, &nodeObserver, 32, tag(1), &linkerObserver, 7, tag(2));
    EXPECT_EQ(last, handle(end));
    EXPECT_EQ(changes.observedEventMask(handle(outer), &linkerObserver), 7u);
    EXPECT_EQ(changes.observedEventMask(handle(inner), &linkerObserver), 7u);
    EXPECT_EQ(changes.observedEventMask(handle(end), &nodeObserver), 32u);
    EXPECT_EQ(changes.observedEventMask(handle(end), &linkerObserver), 0u);

    // A chain that ends at a linker without input gives null.
    standin::World::disconnect(*inner.pins[0]);
    changes.observeThroughLinkers(handle(outer), last, &nodeObserver, 32, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(last, nullptr);
    changes.observeThroughLinkers(nullptr, last, &nodeObserver, 32, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(last, nullptr);
}

// ---- Time and update observers ----

class CountingTimeObserver : public TimeObserver {
public:
    std::vector<int32_t> kinds;
    void onTimeChanged(const TimeChangeEvent& event) override { kinds.push_back(event.kind); }
};

class CountingUpdateObserver : public UpdateObserver {
public:
    int updates = 0;
    std::function<void()> onUpdate;
    void update() override {
        ++updates;
        if (onUpdate) onUpdate();
    }
};

TEST_F(ChangeManagerTest, TimeAndUpdateObserversAreKeptOnceEach) {
    CountingTimeObserver time;
    CountingUpdateObserver update;
    changes.addTimeObserver(&time);
    changes.addTimeObserver(&time);
    changes.addUpdateObserver(&update);
    changes.addUpdateObserver(&update);
    changes.notifyTimeChanged({TimeChangeEvent::INTERVAL_CHANGED, nullptr});
    changes.notifyUpdate();
    EXPECT_EQ(time.kinds, std::vector<int32_t>{1});
    EXPECT_EQ(update.updates, 1);

    changes.removeTimeObserver(&time);
    changes.removeUpdateObserver(&update);
    changes.removeUpdateObserver(&update);
    changes.notifyTimeChanged({TimeChangeEvent::TIME_CHANGED, nullptr});
    changes.notifyUpdate();
    EXPECT_EQ(time.kinds.size(), 1u);
    EXPECT_EQ(update.updates, 1);
}

TEST_F(ChangeManagerTest, AnUpdateObserverRemovedDuringTheUpdateIsNotCalled) {
    CountingUpdateObserver first, second;
    changes.addUpdateObserver(&first);
    changes.addUpdateObserver(&second);
    first.onUpdate = [&] { changes.removeUpdateObserver(&second); };
    changes.notifyUpdate();
    EXPECT_EQ(first.updates, 1);
    EXPECT_EQ(second.updates, 0);
}

// ---- Message-thread observers ----

class MessageThreadRecorder : public MessageThreadNodeItemObserver {
public:
    std::atomic<int> calls{0};
    std::atomic<bool> ranOnMessageThread{false};
    void onNodeItemChange(const ChangeEvent&, void*) override {
        ranOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        ++calls;
    }
};

class MessageThreadTimeRecorder : public MessageThreadTimeObserver {
public:
    std::atomic<int> calls{0};
    std::atomic<bool> ranOnMessageThread{false};
    void onTimeChanged(const TimeChangeEvent&) override {
        ranOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        ++calls;
    }
};

// Runs body on a worker while the message loop runs here; returns whether the worker finished in time.
bool runOnWorker(const std::function<void()>& body, int timeoutMs = 5000) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        body();
        done = true;
    });
    const bool finished = testsupport::runMessageLoopUntil([&] { return done.load(); }, timeoutMs);
    worker.join();
    return finished;
}

TEST_F(ChangeManagerTest, AMessageThreadObserverHasRunBeforeTheWorkerSendReturns) {
    standin::Item& a = world.node(1);
    MessageThreadRecorder observer;
    changes.observeItem(handle(a), &observer, ITEM_VALUE_CHANGED, nullptr);
    int callsSeenBySender = -1;
    ASSERT_TRUE(runOnWorker([&] {
        changes.sendValueChanged(handle(a));
        callsSeenBySender = observer.calls;
    }));
    EXPECT_EQ(callsSeenBySender, 1);
    EXPECT_TRUE(observer.ranOnMessageThread);

    // On the message thread it runs at once.
    changes.sendValueChanged(handle(a));
    EXPECT_EQ(observer.calls, 2);
    changes.stopObserving(&observer);
}

TEST_F(ChangeManagerTest, AMessageThreadTimeObserverHasRunBeforeTheWorkerNotifyReturns) {
    MessageThreadTimeRecorder observer;
    changes.addTimeObserver(&observer);
    int callsSeenBySender = -1;
    ASSERT_TRUE(runOnWorker([&] {
        changes.notifyTimeChanged({TimeChangeEvent::FRAME_RATE_CHANGED, nullptr});
        callsSeenBySender = observer.calls;
    }));
    EXPECT_EQ(callsSeenBySender, 1);
    EXPECT_TRUE(observer.ranOnMessageThread);
    changes.removeTimeObserver(&observer);
}

TEST_F(ChangeManagerTest, AWaitThatTheMessageThreadDoesNotServeEndsWithAnError) {
    standin::Item& a = world.node(1);
    MessageThreadRecorder observer;
    changes.observeItem(handle(a), &observer, ITEM_VALUE_CHANGED, nullptr);
    const int savedLimit = messageThreadWaitLimitMs();
    setMessageThreadWaitLimitMs(100);
    testsupport::LogCapture log;
    // The message thread is busy joining the worker and runs no loop meanwhile.
    std::thread worker([&] { changes.sendValueChanged(handle(a)); });
    worker.join();
    setMessageThreadWaitLimitMs(savedLimit);
    EXPECT_TRUE(log.contains("The message thread did not run an observer within 100 ms"));
    runLoopFor(50);  // the abandoned call must not run late
    EXPECT_EQ(observer.calls, 0);
    changes.stopObserving(&observer);
}

// Tells when the worker's delivery reached it, before the call goes to the message thread.
class DispatchWatchingRecorder : public MessageThreadRecorder {
public:
    std::atomic<bool> dispatching{false};
    void dispatch(const ChangeEvent& event, void* userValue) override {
        dispatching = true;
        MessageThreadRecorder::dispatch(event, userValue);
    }
};

TEST_F(ChangeManagerTest, AQueuedMessageThreadCallSkipsAnObserverThatStoppedObserving) {
    standin::Item& a = world.node(1);
    DispatchWatchingRecorder observer;
    changes.observeItem(handle(a), &observer, ITEM_VALUE_CHANGED, nullptr);

    std::atomic<bool> done{false};
    std::thread worker([&] {
        changes.sendValueChanged(handle(a));
        done = true;
    });
    // The worker is inside its call of the observer: stopping waits until the call is handed to the message
    // thread (queued there, not run, since this thread serves no messages meanwhile), then returns.
    while (!observer.dispatching) std::this_thread::yield();
    changes.stopObserving(&observer);
    EXPECT_TRUE(runLoopUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(observer.calls, 0);
}

}  // namespace
