// Work slices and their host result buffers: the slice's sample split, the result's aligned buffer reuse and
// the busy hand-over between the film thread and a render thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "render/film/RenderFilmResult.h"
#include "render/film/RenderFilmWork.h"

namespace {

// The tests check the arithmetic and copying of work slices, then the life of a result buffer:
// resize() prepares it, markBusy() claims it and release() lets a thread blocked in
// waitUntilFree() go on. Counts belong after resize(), since that call clears them.
TEST(FilmSlice, SplitsSamplesOverTheTilePixels) {
    RenderFilmWork work;
    work.tile.size[0] = 3;
    work.tile.size[1] = 2;
    work.sampleCount = 20;
    // 20 samples over 3 * 2 = 6 pixels are 3 whole samples each, with 2 left over.
    EXPECT_EQ(work.splitSamples(), (std::pair<uint32_t, uint32_t>{3, 2}));
    const auto [pixels, perPixel] = work.samplesPerPixel();
    EXPECT_EQ(pixels, 6u);
    EXPECT_DOUBLE_EQ(perPixel, 20.0 / 6.0);
    RenderFilmWork empty;
    // A tile without pixels gives zeros instead of dividing by zero.
    EXPECT_EQ(empty.splitSamples(), (std::pair<uint32_t, uint32_t>{0, 0}));
}

TEST(FilmSlice, CopyOfTheKernelRecordCarriesNoTileAndNoDeepArrays) {
    RenderFilmWork original;
    FilmTile tile;
    original.tileRecord = &tile;
    original.sampleIndices[63] = 42;
    original.setDeepArrays(makeRef<RefVector<float>>(4), makeRef<DeepCountArray>(4));
    NetRenderWork net(&tile, original);
    EXPECT_EQ(net.sampleIndices[63], 42u);
    EXPECT_EQ(net.tileRecord, nullptr);
    EXPECT_FALSE(net.deepDepths());
    EXPECT_TRUE(original.deepCounts());
}

TEST(FilmResultBuffer, SameSizeKeepsTheAlignedBufferAndClearsTheCounts) {
    RenderFilmResult result;
    ASSERT_TRUE(result.resize(100, 8, 0, 12));
    void* first = result.hostBuffer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    // The 8 and 12 passed to resize() come back as 2 and 3 elements, a quarter of each number.
    EXPECT_EQ(result.auxiliaryArray1().size(), 2u);
    EXPECT_EQ(result.auxiliaryArray3().size(), 3u);
    result.setSampleCount(5);
    result.setFillOffset(3);
    ASSERT_TRUE(result.resize(100, 8, 0, 12));
    EXPECT_EQ(result.hostBuffer(), first);
    EXPECT_EQ(result.sampleCount(), 0u);
    EXPECT_EQ(result.fillOffset(), 0u);
    ASSERT_TRUE(result.resize(0));
    EXPECT_EQ(result.hostBuffer(), nullptr);
    EXPECT_EQ(result.bufferSize(), 0u);
    EXPECT_TRUE(result.auxiliaryArray1().empty());
}

TEST(FilmResultBuffer, RenderThreadWaitsUntilTheFilmReleasesTheResult) {
    RenderFilmResult result;
    EXPECT_EQ(result.markBusy(), 0u);
    // markBusy() returns the earlier state. Although it was called twice, the single release()
    // below frees the result.
    EXPECT_EQ(result.markBusy(), 1u);
    std::atomic<bool> released{false};
    std::thread film([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The flag must be set before release(); the other way round, the waiting thread could
        // wake and still read false.
        released = true;
        result.release();
    });
    result.waitUntilFree();
    EXPECT_TRUE(released);
    EXPECT_FALSE(result.isBusy());
    film.join();
}

}  // namespace
