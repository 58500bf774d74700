// Runs the tasks of one hierarchy build on a bounded number of threads: spawn() queues a task (tasks may
// spawn more), forChunks() runs a loop body over chunk indices and returns when all are done,
// reduceChunks() folds chunks into one value along a merge tree that depends only on the chunk count,
// scanChunks() hands each chunk the sum of the chunks before it, and runToCompletion() waits until every
// spawned task has finished.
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
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/parallel_scan.h>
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
    // The loops run isolated: a thread waiting for the others' chunks takes no spawned task (a subtree of
    // the build) meanwhile, which would hold up the rest of the node it is working on until that subtree is
    // done.
    template <typename Body>
    void forChunks(int count, const Body& body) {
        tbb::this_task_arena::isolate([&] { tbb::parallel_for(0, count, body); });
    }
    // add(chunk, value) adds one chunk to a value, join(into, from) merges the value of later chunks into
    // that of earlier ones. Chunks are split in halves down to single chunks, whatever the workers.
    template <typename Value, typename Add, typename Join>
    Value reduceChunks(int count, const Value& identity, const Add& add, const Join& join) {
        return tbb::this_task_arena::isolate([&] {
            return tbb::parallel_deterministic_reduce(
                tbb::blocked_range<int>(0, count, 1), identity,
                [&](const tbb::blocked_range<int>& range, Value value) {
                    for (int chunk = range.begin(); chunk < range.end(); ++chunk) add(chunk, value);
                    return value;
                },
                [&](Value into, const Value& from) {
                    join(into, from);
                    return into;
                },
                tbb::simple_partitioner());
        });
    }
    // count(chunk) gives a chunk's Sum; emit(chunk, before) is called once per chunk with the sum of all
    // chunks before it. Sum needs + and a zero from Sum{}; sums must be exact (integers).
    template <typename Sum, typename Count, typename Emit>
    void scanChunks(int count, const Count& countChunk, const Emit& emit) {
        tbb::this_task_arena::isolate([&] {
            tbb::parallel_scan(
                tbb::blocked_range<int>(0, count, 1), Sum{},
                [&](const tbb::blocked_range<int>& range, Sum sum, bool isFinal) {
                    for (int chunk = range.begin(); chunk < range.end(); ++chunk) {
                        if (isFinal) emit(chunk, sum);
                        sum = sum + countChunk(chunk);
                    }
                    return sum;
                },
                [](const Sum& left, const Sum& right) { return left + right; });
        });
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
    // The same merge tree as TBB's deterministic reduction: halves down to single chunks.
    template <typename Value, typename Add, typename Join>
    Value reduceChunks(int count, const Value& identity, const Add& add, const Join& join) {
        return reduceRange(0, count, identity, add, join);
    }
    template <typename Sum, typename Count, typename Emit>
    void scanChunks(int count, const Count& countChunk, const Emit& emit) {
        Sum sum{};
        for (int chunk = 0; chunk < count; ++chunk) {
            emit(chunk, sum);
            sum = sum + countChunk(chunk);
        }
    }
    template <typename Task>
    void runToCompletion(Task&& first) {
        spawn(std::forward<Task>(first));
        for (unsigned i = 0; i < mWorkerCount; ++i) mThreads.emplace_back([this] { work(false); });
        work(true);
    }

private:
    template <typename Value, typename Add, typename Join>
    static Value reduceRange(int begin, int end, const Value& identity, const Add& add, const Join& join) {
        if (end - begin <= 1) {
            Value value = identity;
            for (int chunk = begin; chunk < end; ++chunk) add(chunk, value);
            return value;
        }
        const int middle = begin + (end - begin) / 2;
        Value value = reduceRange(begin, middle, identity, add, join);
        join(value, reduceRange(middle, end, identity, add, join));
        return value;
    }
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
