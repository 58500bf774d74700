// Render events: posted from any thread, delivered once each on the message thread in per-thread order, to the
// consumers registered at delivery time; queued events of a destroyed target are dropped.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <juce_events/juce_events.h>

#include "render/events/RenderConsumerEvents.h"
#include "testsupport/MessageLoop.h"

using namespace Veltra;

namespace {

// Records every event it receives, and whether each arrived on the message thread.
class RecordingConsumer : public RenderConsumer {
public:
    // Holds the same numbers that postConsumerEvent takes, 0 for a start up to 5 for a failure, so
    // a recorded list can be compared directly with a posted one.
    std::vector<int> events;
    bool offMessageThread = false;
    // Optional hook that runs inside the delivery, after the event has been recorded. It lets a
    // test change the registrations while the target is still in the middle of its calls.
    std::function<void(int)> onEvent;

    void onRenderStart() override { note(0); }
    void onRenderStop() override { note(1); }
    void onTileBlended() override { note(2); }
    void onNewStatistics() override { note(3); }
    void onNewImage() override { note(4); }
    void onRenderFailure() override { note(5); }

private:
    void note(int event) {
        // The flag latches: one call on a wrong thread keeps it true, however many correct calls
        // follow.
        offMessageThread |= !juce::MessageManager::existsAndIsCurrentThread();
        events.push_back(event);
        if (onEvent) onEvent(event);
    }
};

// Leaves the other five callbacks to the base class, so an event sent to the wrong callback cannot
// raise the count.
class ImageOnlyConsumer : public RenderConsumer {
public:
    int images = 0;
    void onNewImage() override { ++images; }
};

class RenderConsumerEventsTest : public testsupport::MessageLoopTest {
protected:
    // Runs the loop until everything posted so far has been delivered (the queue is first in, first out).
    void drain() {
        // The callback shares ownership of the flag, so it still writes to live memory if the wait
        // below gives up before the callback has run.
        auto done = std::make_shared<std::atomic<bool>>(false);
        juce::MessageManager::callAsync([done] { *done = true; });
        ASSERT_TRUE(runLoopUntil([&] { return done->load(); }, 20000));
    }
};

TEST_F(RenderConsumerEventsTest, EventsFromThreeThreadsArriveOnceEachInPerThreadOrderOnTheMessageThread) {
    RenderConsumerEvents target;
    RecordingConsumer consumer;
    target.addRenderConsumer(&consumer);
    // Must be even, so that each of a thread's two events is posted exactly 5000 times.
    constexpr int kPerThread = 10000;
    std::vector<std::thread> posters;
    for (int thread = 0; thread < 3; ++thread) {
        // Thread t alternates between its two events 2t and 2t + 1.
        posters.emplace_back([&target, thread] {
            for (int i = 0; i < kPerThread; ++i) target.postConsumerEvent(2 * thread + (i & 1));
        });
    }
    // Joining first puts all 30000 events in the queue ahead of the marker that drain() posts.
    for (std::thread& poster : posters) poster.join();
    drain();

    EXPECT_FALSE(consumer.offMessageThread);
    ASSERT_EQ(consumer.events.size(), 3u * kPerThread);
    std::array<int, 6> counts{};
    // Entry t is the event due next from thread t. Each thread starts with i = 0 and so with its
    // even event.
    std::array<int, 3> expectedNext{0, 2, 4};
    bool inOrder = true;
    for (int event : consumer.events) {
        ++counts[static_cast<size_t>(event)];
        // Halving gives back the posting thread, for example 5 / 2 = 2. Threads may interleave
        // freely; only the order within each one is checked.
        int& next = expectedNext[static_cast<size_t>(event / 2)];
        inOrder &= event == next;
        // Flips within the pair: after 2 comes 3, after 3 comes 2. It is derived from the event
        // received, so one mistake does not make all later events look wrong.
        next = event % 2 == 0 ? event + 1 : event - 1;
    }
    EXPECT_TRUE(inOrder);
    for (int count : counts) EXPECT_EQ(count, kPerThread / 2);
}

TEST_F(RenderConsumerEventsTest, ConsumerThatOverridesOnlyNewImageGetsNothingElse) {
    RenderConsumerEvents target;
    ImageOnlyConsumer images;
    RecordingConsumer all;
    target.addRenderConsumer(&images);
    target.addRenderConsumer(&all);
    // The values 6 and -1 lie just outside the two ends of the valid range.
    for (int event : {0, 1, 2, 3, 4, 5, 6, -1}) target.postConsumerEvent(event);
    drain();
    EXPECT_EQ(images.images, 1);
    EXPECT_EQ(all.events, (std::vector<int>{0, 1, 2, 3, 4, 5}));  // numbers outside 0..5 deliver nothing
}

TEST_F(RenderConsumerEventsTest, RegistrationKeepsOneEntryPerConsumer) {
    RenderConsumerEvents target;
    RecordingConsumer a, b;
    target.addRenderConsumer(&a);
    target.addRenderConsumer(&a);
    target.removeRenderConsumer(&b);  // not registered: nothing happens
    EXPECT_EQ(target.consumerCount(), 1u);
    target.postConsumerEvent(RENDER_EVENT_NEW_STATISTICS);
    drain();
    // A single delivery shows that the second add left no duplicate entry behind.
    EXPECT_EQ(a.events, (std::vector<int>{3}));
    target.removeRenderConsumer(&a);
    EXPECT_EQ(target.consumerCount(), 0u);
}

TEST_F(RenderConsumerEventsTest, ChangesOfTheListDuringADeliveryApplyToThatDelivery) {
    struct Case {
        const char* what;
        int actor;    // the consumer that acts in its call
        int subject;  // the consumer it removes (or adds, when adding)
        bool adding;
        // Has a fourth entry only where d is added, and the check loop runs over this size, so d
        // is looked at in that case alone.
        std::vector<int> expectedCalls;  // events per consumer a, b, c after one event
    };
    const Case cases[] = {
        {"a removes b, which comes later", 0, 1, false, {1, 0, 1}},
        {"b removes a, which was called already; c is not skipped", 1, 0, false, {1, 1, 1}},
        {"a removes itself", 0, 0, false, {1, 1, 1}},
        {"a adds d, which receives the same event", 0, 3, true, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        RenderConsumerEvents target;
        std::array<RecordingConsumer, 4> consumers;
        for (int i = 0; i < 3; ++i) target.addRenderConsumer(&consumers[static_cast<size_t>(i)]);
        RenderConsumer* subject = &consumers[static_cast<size_t>(c.subject)];
        // The hook runs on every event its consumer gets, so an actor that stays registered
        // repeats its add or remove on the second event, and the repeat must change nothing.
        consumers[static_cast<size_t>(c.actor)].onEvent = [&, subject](int) {
            if (c.adding) target.addRenderConsumer(subject);
            else target.removeRenderConsumer(subject);
        };
        target.postConsumerEvent(RENDER_EVENT_TILE_BLENDED);
        target.postConsumerEvent(RENDER_EVENT_NEW_IMAGE);  // after the change
        drain();
        for (size_t i = 0; i < c.expectedCalls.size(); ++i) {
            const std::vector<int>& got = consumers[i].events;
            // Reduces a list to whether the first event arrived. When a removes b, b's list is
            // empty and gives 0; d, added during the call, starts with the tile event and gives 1.
            EXPECT_EQ(got.empty() ? 0 : (got.front() == RENDER_EVENT_TILE_BLENDED ? 1 : 0), c.expectedCalls[i])
                << c.what << ", consumer " << i;
            // The second event shows the lasting effect: a removed subject misses it, while
            // everyone else, an added d included, gets it once.
            const bool registered = !(c.subject == static_cast<int>(i) && !c.adding);
            EXPECT_EQ(std::count(got.begin(), got.end(), RENDER_EVENT_NEW_IMAGE), registered ? 1 : 0)
                << c.what << ", consumer " << i;
        }
    }
}

TEST_F(RenderConsumerEventsTest, RemovingFromAnotherThreadWaitsForTheRunningCallIntoThatConsumer) {
    RenderConsumerEvents target;
    RecordingConsumer consumer;
    target.addRenderConsumer(&consumer);
    std::atomic<bool> removed{false};
    std::atomic<bool> removedDuringCall{false};
    std::thread remover;
    consumer.onEvent = [&](int) {
        // Started from inside the callback, so the removal is requested while the call into this
        // consumer is still on the stack.
        remover = std::thread([&] {
            target.removeRenderConsumer(&consumer);
            removed = true;
        });
        // The remover is let through only once this call has returned.
        for (int i = 0; i < 20 && !removed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Read after up to 100 ms (20 rounds of 5 ms) and before the call returns, so true would
        // mean that the removal did not wait.
        removedDuringCall = removed.load();
    };
    target.postConsumerEvent(RENDER_EVENT_START);
    drain();
    // The end of drain() does not mean that the remover is done; only after the join are the flag
    // and the consumer count final.
    remover.join();
    EXPECT_TRUE(removed);
    EXPECT_FALSE(removedDuringCall);
    EXPECT_EQ(target.consumerCount(), 0u);
}

TEST_F(RenderConsumerEventsTest, EventsQueuedForADestroyedTargetAreDropped) {
    RecordingConsumer consumer;
    auto target = std::make_unique<RenderConsumerEvents>();
    target->addRenderConsumer(&consumer);
    std::vector<std::thread> posters;
    for (int thread = 0; thread < 3; ++thread) {
        posters.emplace_back([&] {
            for (int i = 0; i < 200; ++i) target->postConsumerEvent(RENDER_EVENT_TILE_BLENDED);
        });
    }
    for (std::thread& poster : posters) poster.join();
    // The posters are joined by now, so none still uses the target. All 600 events are still
    // queued, because the message loop has not run since they were posted.
    target.reset();
    drain();
    EXPECT_TRUE(consumer.events.empty());
}

}  // namespace
