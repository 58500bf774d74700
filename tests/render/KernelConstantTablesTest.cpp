// The constant kernel tables: the colour matching table's order and last entry, the scaled basis spectra, the
// noise permutation and building them once for threads that ask at the same time.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "foundation/CieColorMatching.h"
#include "render/kernel/KernelConstantTables.h"

using namespace Veltra;

namespace {

TEST(KernelConstantTables, BuiltOnceForThreadsAskingAtTheSameTime) {
    std::vector<const KernelConstantTables*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&seen, i] { seen[i] = &kernelConstantTables(); });
    for (std::thread& t : threads) t.join();
    for (const KernelConstantTables* tables : seen) EXPECT_EQ(tables, seen[0]);
    EXPECT_EQ(kernelConstantTableBuilds(), 1);
}

TEST(KernelConstantTables, ColorMatchingRunsFrom830nmDownWithHalfStepsAndAHalvedLastEntry) {
    const auto& cm = kernelConstantTables().colorMatching;
    ASSERT_EQ(cm.size(), 942u * 4);
    EXPECT_EQ(cm[0], cieXBar[0]);  // 830 nm
    const uint32_t at555 = 2 * (830 - 555);
    EXPECT_EQ(cm[at555 * 4 + 1], cieYBar[at555]);
    EXPECT_NEAR(cm[at555 * 4 + 1], 1.0f, 1e-3f);
    for (uint32_t k = 1; k < 940; k += 2)
        for (uint32_t c = 0; c < 3; ++c)
            ASSERT_NEAR(cm[k * 4 + c], 0.5f * (cm[(k - 1) * 4 + c] + cm[(k + 1) * 4 + c]), 1e-6f) << k;
    for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(cm[941 * 4 + c], 0.5f * cm[940 * 4 + c]);
    for (uint32_t k = 0; k < 942; ++k) ASSERT_EQ(cm[k * 4 + 3], 0.0f);
}

TEST(KernelConstantTables, BasisSpectraAreScaledHeldTwicePerBinAndPadded) {
    const KernelConstantTables& t = kernelConstantTables();
    constexpr float kScale = 0.94112873f;
    for (uint32_t e = 0; e < 64; ++e) {
        EXPECT_FLOAT_EQ(t.basisFirst[e * 4], kScale);  // white is flat
        for (int s = 0; s < 4; ++s) {
            ASSERT_GE(t.basisFirst[e * 4 + s], 0.0f);
            ASSERT_LE(t.basisFirst[e * 4 + s], kScale);
            ASSERT_GE(t.basisSecond[e * 4 + s], 0.0f);
            ASSERT_LE(t.basisSecond[e * 4 + s], kScale);
            // The kernels average neighbouring entries into one bin: both hold the bin's value.
            ASSERT_EQ(t.basisFirst[e * 4 + s], t.basisFirst[(e ^ 1) * 4 + s]);
            ASSERT_EQ(t.basisSecond[e * 4 + s], t.basisSecond[(e ^ 1) * 4 + s]);
        }
        EXPECT_EQ(t.basisSecond[e * 4 + 3], 0.0f);
        // The primaries split the flat spectrum; each secondary is the complement of a primary.
        const float red = t.basisSecond[e * 4], green = t.basisSecond[e * 4 + 1], blue = t.basisSecond[e * 4 + 2];
        EXPECT_NEAR(red + green + blue, kScale, 1e-5f) << e;
        EXPECT_NEAR(t.basisFirst[e * 4 + 1] + red, kScale, 1e-5f) << e;    // cyan
        EXPECT_NEAR(t.basisFirst[e * 4 + 2] + green, kScale, 1e-5f) << e;  // magenta
        EXPECT_NEAR(t.basisFirst[e * 4 + 3] + blue, kScale, 1e-5f) << e;   // yellow
    }
}

TEST(KernelConstantTables, NoiseIsAPermutationStoredFourTimes) {
    const auto& noise = kernelConstantTables().noise;
    std::vector<int32_t> first(noise.begin(), noise.begin() + 256);
    std::vector<int32_t> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(sorted[i], i);
    EXPECT_NE(first, sorted);  // shuffled
    for (uint32_t i = 0; i < 1024; ++i) ASSERT_EQ(noise[i], first[i % 256]);
}

}  // namespace
