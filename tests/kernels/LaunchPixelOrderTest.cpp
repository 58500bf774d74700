// The camera launch's pixel order: every pixel of a slice of any size to exactly one launch thread, and the
// threads of a whole 16 x 16 square on the pixels of that square.
#include <gtest/gtest.h>

#include <vector>

#include "render/LaunchPixelOrder.h"

namespace {

using Veltra::kernels::kLaunchSquareSide;
using Veltra::kernels::launchPixelAt;
using Veltra::kernels::LaunchPixel;

struct SliceSize {
    uint32_t width, height;
};

TEST(LaunchPixelOrder, EveryPixelOfTheSliceBelongsToExactlyOneThread) {
    // Whole squares, ragged last squares and bands, slices thinner than a square, and the benchmark's film.
    const SliceSize sizes[] = {{1, 1},  {16, 16}, {32, 16}, {16, 32}, {17, 16}, {16, 17}, {37, 20},
                               {5, 40}, {40, 5},  {1, 33},  {33, 1},  {512, 512}, {515, 301}};
    for (const SliceSize& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
        std::vector<uint32_t> hits(size_t(s.width) * s.height, 0);
        for (uint64_t i = 0; i < hits.size(); ++i) {
            const LaunchPixel p = launchPixelAt(i, s.width, s.height);
            ASSERT_LT(p.x, s.width) << "thread " << i;
            ASSERT_LT(p.y, s.height) << "thread " << i;
            ++hits[size_t(p.y) * s.width + p.x];
        }
        for (size_t at = 0; at < hits.size(); ++at)
            ASSERT_EQ(hits[at], 1u) << "pixel " << at % s.width << ", " << at / s.width;
    }
}

TEST(LaunchPixelOrder, TheThreadsOfAWholeSquareCoverThatSquare) {
    const uint32_t width = 48, height = 40;  // three whole squares in each of two bands, a band of 8 rows
    const uint32_t side = kLaunchSquareSide, area = side * side;
    for (uint32_t band = 0; band < 2; ++band)
        for (uint32_t square = 0; square < 3; ++square) {
            const uint64_t first = uint64_t(band) * side * width + uint64_t(square) * area;
            for (uint32_t i = 0; i < area; ++i) {
                const LaunchPixel p = launchPixelAt(first + i, width, height);
                EXPECT_EQ(p.x / side, square) << "thread " << first + i;
                EXPECT_EQ(p.y / side, band) << "thread " << first + i;
            }
            // Four threads in a row are a 2 x 2 block.
            for (uint32_t i = 0; i < area; i += 4) {
                const LaunchPixel a = launchPixelAt(first + i, width, height);
                const LaunchPixel d = launchPixelAt(first + i + 3, width, height);
                EXPECT_EQ(d.x, a.x + 1);
                EXPECT_EQ(d.y, a.y + 1);
            }
        }
}

}  // namespace
