// Entry point of every test program: the main thread becomes the toolkit's message thread.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if defined(__SANITIZE_THREAD__)
#include <algorithm>
#include <cstdlib>

#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/task_arena.h>
#endif

int main(int argc, char** argv) {
    juce::ScopedJuceInitialiser_GUI juceInit;
    ::testing::InitGoogleTest(&argc, argv);
#if defined(__SANITIZE_THREAD__)
    // The race-checked build links a TBB built for the checker, so TBB's hand-over of work is visible to it.
    // The tests' parallel loops run on at least four threads even on a machine with fewer processors, so
    // that the checker sees their bodies run side by side. VELTRA_RACE_CHECK_THREADS sets another count for a
    // program whose libraries the checker cannot see into (their loops hand work over unseen).
    int threads = std::max(4, tbb::info::default_concurrency());
    if (const char* text = std::getenv("VELTRA_RACE_CHECK_THREADS")) threads = std::max(1, std::atoi(text));
    tbb::global_control parallelism(tbb::global_control::max_allowed_parallelism, size_t(threads));
    tbb::task_arena arena(threads);
    int result = 0;
    arena.execute([&] { result = RUN_ALL_TESTS(); });
    return result;
#else
    return RUN_ALL_TESTS();
#endif
}
