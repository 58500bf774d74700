// Entry point of every test program: the main thread becomes the toolkit's message thread.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if defined(__SANITIZE_THREAD__)
#include <tbb/global_control.h>
#endif

int main(int argc, char** argv) {
#if defined(__SANITIZE_THREAD__)
    // Debian's TBB is not built for the race checker, which then cannot see how TBB hands work between its
    // threads and reports TBB's own bookkeeping as races. Race-checked test runs keep TBB's loops on the calling
    // thread; the threads the program starts itself (render threads, the CPU driver's workers, the hierarchy
    // builders' pools) stay concurrent and checked.
    tbb::global_control serialLoops(tbb::global_control::max_allowed_parallelism, 1);
#endif
    juce::ScopedJuceInitialiser_GUI juceInit;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
