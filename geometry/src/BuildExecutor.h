// Runs the tasks of one hierarchy build on a bounded number of threads: spawn() queues a task (tasks may
// spawn more), forChunks() runs a loop body over chunk indices and returns when all are done,
// reduceChunks() folds chunks into one value along a merge tree that depends only on the chunk count,
// scanChunks() hands each chunk the sum of the chunks before it, and runToCompletion() waits until every
// spawned task has finished.
//
// It uses TBB: a task arena of the build's worker count, a task group, parallel loops. The race-checked build
// links a TBB built for the checker, so the same code is checked there.
#pragma once

#include <algorithm>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/parallel_scan.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

namespace geometry::detail {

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

}  // namespace geometry::detail
