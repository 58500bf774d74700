// The worker thread pool: results, ordering, several callers, shut-down with and without listed tasks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/WorkerThreadPool.h"
#include "testsupport/LogCapture.h"

namespace {

// Runs the worker thread pool on tasks that hand out consecutive numbers and count how they are
// processed. The counters are atomics, so several workers can update one task at once; the derived
// tasks record the order of processing or hold workers at a gate. A test submits a task, waits for
// it through runTask or waitForTask and then compares the counters. The tasks belong to the test,
// which keeps them alive until the wait has returned. The shut-down tests destroy the pool with a
// task still listed and look for the message below in the captured log.
constexpr const char* unprocessedMessage = "unprocessed tasks found in thread pool";

// Hands out 0 .. count-1 and records what was processed.
class CountingTask : public WorkerThreadTask<unsigned int> {
public:
    // The vector gets its final size here, since atomics can be neither copied nor moved if it had
    // to grow.
    explicit CountingTask(unsigned count) : mCount(count), mSeen(count) {}

    // mNext is a plain integer, so this relies on the pool never calling nextItem on one task from
    // two threads at once. After the last item, further calls keep returning false.
    bool nextItem(unsigned int& item) override {
        if (mNext == mCount) return false;
        item = mNext++;
        return true;
    }
    void processItem(const unsigned int& item) override {
        mSum.fetch_add(item, std::memory_order_relaxed);
        mSeen[item].fetch_add(1, std::memory_order_relaxed);
        // Counted last and with release: a thread that reads this count through processed() also
        // sees the relaxed updates of mSum and mSeen for the items counted.
        mProcessed.fetch_add(1, std::memory_order_release);
    }

    uint64_t sum() const { return mSum.load(); }
    unsigned processed() const { return mProcessed.load(std::memory_order_acquire); }
    // Finds lost and repeated items that the sum can hide: processing item 0 twice leaves the sum
    // unchanged. A task without items passes.
    bool eachItemOnce() const {
        for (const auto& seen : mSeen)
            if (seen.load() != 1) return false;
        return true;
    }

private:
    unsigned mCount;
    unsigned mNext = 0;
    std::atomic<uint64_t> mSum{0};
    std::atomic<unsigned> mProcessed{0};
    std::vector<std::atomic<int>> mSeen;
};

// Records the order and the threads of processing; for a pool of one worker.
class OrderTask : public CountingTask {
public:
    using CountingTask::CountingTask;
    // The vectors have no lock, so two workers here would race.
    void processItem(const unsigned int& item) override {
        order.push_back(item);
        threads.push_back(std::this_thread::get_id());
        CountingTask::processItem(item);
    }
    std::vector<unsigned> order;
    std::vector<std::thread::id> threads;
};

// Items block until the test opens the gate.
class GatedTask : public CountingTask {
public:
    using CountingTask::CountingTask;
    void processItem(const unsigned int& item) override {
        std::unique_lock<std::mutex> lock(mMutex);
        mStarted = true;
        mChanged.notify_all();
        // The wait releases the mutex, which lets waitUntilStarted() and open() in. The gate never
        // closes again, so items that arrive after open() pass straight through.
        mChanged.wait(lock, [&] { return mOpen; });
        // Unlocked before counting, so items released together need not run one after another.
        lock.unlock();
        CountingTask::processItem(item);
    }
    void waitUntilStarted() {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [&] { return mStarted; });
    }
    void open() {
        std::lock_guard<std::mutex> guard(mMutex);
        mOpen = true;
        mChanged.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mStarted = false, mOpen = false;
};

// Polls for conditions that signal nothing when they change. There is no time limit: a condition
// that never comes true hangs the test.
template <typename Predicate>
void waitFor(Predicate predicate) {
    while (!predicate()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(WorkerThreadPoolTest, SumOverAMillionItemsIsExact) {
    WorkerThreadPool pool(4);
    CountingTask task(1000000);
    EXPECT_TRUE(pool.runTask(task));
    // 999999 * 1000000 / 2, which needs more than 32 bits.
    EXPECT_EQ(task.sum(), 499999500000ull);
    EXPECT_TRUE(task.eachItemOnce());
    EXPECT_TRUE(pool.waitForTask(task));  // already gone: returns at once
}

TEST(WorkerThreadPoolTest, TwoCallersEachReturnWithTheirOwnTaskDone) {
    WorkerThreadPool pool(3);
    for (int round = 0; round < 20; ++round) {
        CountingTask small(10), large(20000);
        bool smallDone = false, largeDone = false;
        unsigned smallSeen = 0, largeSeen = 0;
        std::thread a([&] {
            smallDone = pool.runTask(small);
            // Read in the calling thread right after runTask returns; reading after the join could
            // hide a return that came too early.
            smallSeen = small.processed();
        });
        std::thread b([&] {
            largeDone = pool.runTask(large);
            largeSeen = large.processed();
        });
        a.join();
        b.join();
        EXPECT_TRUE(smallDone && largeDone);
        EXPECT_EQ(smallSeen, 10u);
        EXPECT_EQ(largeSeen, 20000u);
        // Tasks submitted from two threads at nearly the same moment must still get different
        // sequence numbers.
        EXPECT_NE(small.sequence(), large.sequence());
    }
}

TEST(WorkerThreadPoolTest, ThousandTinyTasksAllComplete) {
    WorkerThreadPool pool(4);
    const auto start = std::chrono::steady_clock::now();
    int done = 0;
    for (unsigned i = 0; i < 1000; ++i) {
        // Gives 0 to 3 items, fewer than the four workers. The task dies at the end of each pass,
        // so the pool must not touch it once runTask has returned.
        CountingTask task(i % 4);
        if (pool.runTask(task) && task.processed() == i % 4 && task.eachItemOnce()) ++done;
    }
    EXPECT_EQ(done, 1000);
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("1000 tiny tasks: %.1f ms\n", ms);
}

// Single-item tasks wake one worker each: tasks queued faster than workers wake, and tasks handed to a
// pool whose workers all sleep, are all processed exactly once.
TEST(WorkerThreadPoolTest, SingleItemTasksAllCompleteWhetherWorkersAreBusyOrAsleep) {
    WorkerThreadPool pool(4);
    for (int round = 0; round < 2; ++round) {
        // Gives the workers time to run out of work and fall asleep before the second round.
        if (round == 1) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The pool is given references, so each task needs an address that stays the same while
        // the vector grows.
        std::vector<std::unique_ptr<CountingTask>> tasks;
        for (int i = 0; i < 64; ++i) {
            tasks.push_back(std::make_unique<CountingTask>(1));
            pool.addSingleItemTask(*tasks.back());
        }
        int done = 0;
        for (auto& task : tasks)
            if (pool.waitForTask(*task) && task->processed() == 1 && task->eachItemOnce()) ++done;
        EXPECT_EQ(done, 64) << "round " << round;
    }
    // A task of several items given this way still has every item processed once.
    CountingTask several(1000);
    pool.addSingleItemTask(several);
    EXPECT_TRUE(pool.waitForTask(several));
    EXPECT_EQ(several.processed(), 1000u);
    EXPECT_TRUE(several.eachItemOnce());
}

TEST(WorkerThreadPoolTest, TaskWithoutItemsReturnsDone) {
    WorkerThreadPool pool(2);
    CountingTask task(0);
    EXPECT_TRUE(pool.runTask(task));
    EXPECT_EQ(task.processed(), 0u);
}

TEST(WorkerThreadPoolTest, OneWorkerProcessesInSubmissionAndItemOrder) {
    WorkerThreadPool pool(1);
    OrderTask first(50), second(50);
    pool.addTask(first);
    pool.addTask(second);
    // Waits for the later task first; the wait for the earlier one must still succeed although it
    // has finished by then.
    EXPECT_TRUE(pool.waitForTask(second));
    EXPECT_TRUE(pool.waitForTask(first));
    EXPECT_LT(first.sequence(), second.sequence());
    for (unsigned i = 0; i < 50; ++i) {
        ASSERT_EQ(first.order[i], i);
        ASSERT_EQ(second.order[i], i);
    }
    for (const auto& id : first.threads) EXPECT_EQ(id, first.threads[0]);
    for (const auto& id : second.threads) EXPECT_EQ(id, first.threads[0]);
    // The items ran on the worker, not on the thread that waited.
    EXPECT_NE(first.threads[0], std::this_thread::get_id());
}

TEST(WorkerThreadPoolTest, IdlePoolIsDestroyedSilently) {
    // Created before the pools, so that it also catches what their destructors log.
    testsupport::LogCapture capture;
    { WorkerThreadPool pool(4); }
    {
        WorkerThreadPool pool(2);
        CountingTask task(100);
        EXPECT_TRUE(pool.runTask(task));
    }
    EXPECT_TRUE(capture.lines().empty());
}

TEST(WorkerThreadPoolTest, UnsubmittedTaskIsNotDone) {
    WorkerThreadPool pool(1);
    CountingTask task(3);
    // False here, whereas a task that has finished and left the list gives true: the two cases
    // must stay distinct.
    EXPECT_FALSE(pool.waitForTask(task));
}

// Without workers nothing is processed: the waiter learns at destruction that its task was not done.
TEST(WorkerThreadPoolTest, TaskLeftAtDestructionIsReportedNotDone) {
    testsupport::LogCapture capture;
    auto pool = std::make_unique<WorkerThreadPool>(0);
    CountingTask task(5);
    // -1 means that the caller has not returned yet.
    std::atomic<int> result{-1};
    std::thread caller([&] { result = pool->runTask(task) ? 1 : 0; });
    // Without this wait the pool could be destroyed before the caller has submitted its task.
    waitFor([&] { return pool->pendingTaskCount() == 1; });  // listed, so its caller is waiting
    pool.reset();
    caller.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(task.processed(), 0u);
    EXPECT_EQ(capture.count(unprocessedMessage), 1);
}

// A task in progress at destruction: its waiter returns only after the item in flight has finished.
TEST(WorkerThreadPoolTest, DestructionWaitsForItemsInFlight) {
    testsupport::LogCapture capture;
    auto pool = std::make_unique<WorkerThreadPool>(1);
    GatedTask task(3);
    std::atomic<int> result{-1};
    std::atomic<unsigned> processedAtReturn{0};
    std::thread caller([&] {
        const bool done = pool->runTask(task);
        // Stored before result, so it is the count at the moment runTask returned.
        processedAtReturn = task.processed();
        result = done ? 1 : 0;
    });
    task.waitUntilStarted();  // the caller is waiting: its task is in the list
    // Destruction blocks until the item in flight ends. Run on the test's own thread, it would
    // never reach task.open().
    std::thread destroyer([&] { pool.reset(); });
    // The gate must stay shut until the pool is stopping, or the worker could go on to items 1 and
    // 2.
    waitFor([&] { return capture.contains(unprocessedMessage); });  // the pool is stopping
    EXPECT_EQ(result, -1);
    task.open();
    destroyer.join();
    caller.join();
    EXPECT_EQ(result, 0);
    // Item 0 was in flight and finished; items 1 and 2 were never processed, hence the false
    // result.
    EXPECT_EQ(processedAtReturn, 1u);
    EXPECT_EQ(capture.count(unprocessedMessage), 1);
}

}  // namespace
