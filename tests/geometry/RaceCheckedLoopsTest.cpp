// The race-checked build (scripts/test.sh tsan) runs the tests' parallel loops on at least four threads, so
// that the loops of the emitter tables, displacement pyramid, subdivider, voxel grid and merged tables have
// their bodies checked side by side; other builds leave TBB as it is.
#include <gtest/gtest.h>

#include <tbb/task_arena.h>

TEST(RaceCheckedLoops, ParallelLoopsHaveAtLeastFourThreads) {
#if defined(__SANITIZE_THREAD__)
    EXPECT_GE(tbb::this_task_arena::max_concurrency(), 4);
#else
    GTEST_SKIP() << "only the race-checked build widens the loops";
#endif
}
