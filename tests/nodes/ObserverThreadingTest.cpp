// Observers across threads: once a thread has stopped an observer, no delivery running on another thread
// may still call it, so the observer can be deleted right away. Meant for ThreadSanitizer and ASan, where a
// late call shows as a use of freed memory.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "StandInItems.h"
#include "nodes/ChangeManager.h"

using namespace Veltra;

namespace {

using standin::handle;

// Each handler works on the observer's own fields for a moment, widening the window in which a stopped and
// deleted observer would be touched.
struct Fields {
    std::atomic<int> calls{0};
    std::atomic<bool> stopped{false};
    int touch() {
        const int before = calls.fetch_add(1);
        std::this_thread::yield();
        return before + calls.load();
    }
};

class ItemObserver final : public NodeItemObserver, public Fields {
public:
    std::atomic<bool>* lateCall = nullptr;
    void onNodeItemChange(const ChangeEvent&, void*) override {
        if (stopped) *lateCall = true;
        touch();
    }
};

class TimeTracker final : public TimeObserver, public Fields {
public:
    std::atomic<bool>* lateCall = nullptr;
    void onTimeChanged(const TimeChangeEvent&) override {
        if (stopped) *lateCall = true;
        touch();
    }
};

class UpdateTracker final : public UpdateObserver, public Fields {
public:
    std::atomic<bool>* lateCall = nullptr;
    void update() override {
        if (stopped) *lateCall = true;
        touch();
    }
};

// Runs senders that deliver without pause while churners register, stop and delete observers.
void stress(const std::function<void()>& send, const std::function<void(std::atomic<bool>&)>& churnOnce) {
    std::atomic<bool> running{true};
    std::atomic<bool> lateCall{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&] {
            while (running) send();
        });
    }
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&] {
            for (int round = 0; round < 300; ++round) churnOnce(lateCall);
        });
    }
    for (size_t i = 3; i < threads.size(); ++i) threads[i].join();
    running = false;
    for (size_t i = 0; i < 3; ++i) threads[i].join();
    EXPECT_FALSE(lateCall) << "an observer was called after it stopped observing";
}

class ObserverThreadingTest : public ::testing::Test {
protected:
    standin::World world;
    ChangeManager changes{&world};
    testdoubles::RecordingProjectManager projects;
    testdoubles::ScopedServices services{&changes, &projects};
};

TEST_F(ObserverThreadingTest, AStoppedItemObserverIsNeverCalledAgain) {
    standin::Item& node = world.node(1);
    changes.sendValueChanged(handle(node));  // marks the project once, before the threads share it
    stress([&] { changes.sendValueChanged(handle(node)); },
           [&](std::atomic<bool>& lateCall) {
               auto* observer = new ItemObserver;
               observer->lateCall = &lateCall;
               changes.observeItem(handle(node), observer, ITEM_VALUE_CHANGED, nullptr);
               std::this_thread::sleep_for(std::chrono::microseconds(50));
               changes.stopObserving(observer);
               observer->stopped = true;
               delete observer;
           });
}

TEST_F(ObserverThreadingTest, ARemovedTimeOrUpdateObserverIsNeverCalledAgain) {
    stress([&] { changes.notifyTimeChanged({TimeChangeEvent::FRAME_RATE_CHANGED, nullptr}); },
           [&](std::atomic<bool>& lateCall) {
               auto* observer = new TimeTracker;
               observer->lateCall = &lateCall;
               changes.addTimeObserver(observer);
               std::this_thread::sleep_for(std::chrono::microseconds(50));
               changes.removeTimeObserver(observer);
               observer->stopped = true;
               delete observer;
           });
    stress([&] { changes.notifyUpdate(); },
           [&](std::atomic<bool>& lateCall) {
               auto* observer = new UpdateTracker;
               observer->lateCall = &lateCall;
               changes.addUpdateObserver(observer);
               std::this_thread::sleep_for(std::chrono::microseconds(50));
               changes.removeUpdateObserver(observer);
               observer->stopped = true;
               delete observer;
           });
}

TEST_F(ObserverThreadingTest, AnObserverMayStopItselfDuringItsOwnCall) {
    standin::Item& node = world.node(1);
    struct SelfStopping : NodeItemObserver {
        ChangeManager* changes = nullptr;
        int calls = 0;
        void onNodeItemChange(const ChangeEvent&, void*) override {
            ++calls;
            changes->stopObserving(this);  // must not wait for the call it is inside
        }
    } observer;
    observer.changes = &changes;
    changes.observeItem(handle(node), &observer, ITEM_VALUE_CHANGED, nullptr);
    std::thread sender([&] { changes.sendValueChanged(handle(node)); });
    sender.join();
    changes.sendValueChanged(handle(node));
    EXPECT_EQ(observer.calls, 1);
}

}  // namespace
