// Runs the tasks of one hierarchy build on a bounded number of threads: spawn() queues a task (tasks may
// spawn more), forChunks() runs a loop body over chunk indices and returns when all are done, and
// runToCompletion() waits until every spawned task has finished.
//
// Normal builds use TBB (a task arena of the build's worker count, a task group, parallel loops). Debian's
// libtbb is not built with ThreadSanitizer, which then cannot see how TBB hands tasks between threads, so
// ThreadSanitizer builds use a small pool of std::threads with a locked queue instead; the builders' own
// concurrency (disjoint slices, one record per task, per-chunk bins) is the same under both.
#pragma once

#include <algorithm>

#if defined(__SANITIZE_THREAD__)
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#else
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>
#endif

namespace geometry::detail {

#if !defined(__SANITIZE_THREAD__)

class BuildExecutor {
public:
    explicit BuildExecutor(unsigned workers) : mArena(static_cast<int>(std::max(workers, 1u))) {}

    template <typename Task>
    void spawn(Task&& task) {
        mGroup.run(std::forward<Task>(task));
    }
    template <typename Body>
    void forChunks(int count, const Body& body) {
        tbb::parallel_for(0, count, body);
    }
    // Runs first (which spawns the rest) and waits for every task.
    template <typename Task>
    void runToCompletion(Task&& first) {
        mArena.execute([&] {
            mGroup.run(std::forward<Task>(first));
            mGroup.wait();
        });
    }

private:
    tbb::task_arena mArena;
    tbb::task_group mGroup;
};

#else

class BuildExecutor {
public:
    explicit BuildExecutor(unsigned workers) : mWorkerCount(std::max(workers, 1u) - 1) {}
    ~BuildExecutor() {
        {
            std::lock_guard<std::mutex> guard(mLock);
            mStop = true;
        }
        mWake.notify_all();
        for (std::thread& thread : mThreads) thread.join();
    }

    template <typename Task>
    void spawn(Task&& task) {
        {
            std::lock_guard<std::mutex> guard(mLock);
            mQueue.emplace_back(std::forward<Task>(task));
            ++mPending;
        }
        mWake.notify_one();
    }
    // Chunks run one after another on the calling task's thread.
    template <typename Body>
    void forChunks(int count, const Body& body) {
        for (int chunk = 0; chunk < count; ++chunk) body(chunk);
    }
    template <typename Task>
    void runToCompletion(Task&& first) {
        spawn(std::forward<Task>(first));
        for (unsigned i = 0; i < mWorkerCount; ++i) mThreads.emplace_back([this] { work(false); });
        work(true);
    }

private:
    // Takes and runs tasks; the caller (untilDone) returns once nothing is pending, workers at the stop.
    void work(bool untilDone) {
        std::unique_lock<std::mutex> lock(mLock);
        for (;;) {
            if (untilDone && mPending == 0) return;
            if (mStop) return;
            if (mQueue.empty()) {
                mWake.wait(lock);
                continue;
            }
            std::function<void()> task = std::move(mQueue.front());
            mQueue.pop_front();
            lock.unlock();
            task();
            lock.lock();
            if (--mPending == 0) mWake.notify_all();
        }
    }

    unsigned mWorkerCount;
    std::vector<std::thread> mThreads;
    std::mutex mLock;
    std::condition_variable mWake;
    std::deque<std::function<void()>> mQueue;
    long mPending = 0;
    bool mStop = false;
};

#endif

}  // namespace geometry::detail
