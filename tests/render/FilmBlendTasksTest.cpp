// The film's blend tasks on the worker pool: exact rectangles, clipped rows and equality with the plain loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/WorkerThreadPool.h"
#include "render/film/FilmBlend.h"
#include "render/film/FilmBlendTasks.h"

namespace {

// The tests run wipe, tile blend, splat and deep merge tasks through WorkerThreadPool::runTask on
// small films, then compare the floats with hand-worked sums or, for one large tile, with
// blendTileResult. GuardedFilm stores its channels as consecutive planes with rows pitch floats
// apart and puts this value at both ends, so that guardsIntact() notices a stray write there.
// DeepFixture uses plain vectors that keep their contents from one merge() to the next.
constexpr float kGuard = -7.0f;

// A film buffer of channels planes of pitch x height floats, with guard floats before and after it.
struct GuardedFilm {
    static constexpr size_t kGuardFloats = 16;
    uint32_t pitch, height, channels;
    std::vector<float> storage;

    GuardedFilm(uint32_t pitch, uint32_t height, uint32_t channels, float fill)
        : pitch(pitch), height(height), channels(channels),
          storage(size_t(pitch) * height * channels + 2 * kGuardFloats, kGuard) {
        std::fill(data(), data() + planeSize() * channels, fill);
    }
    float* data() { return storage.data() + kGuardFloats; }
    uint64_t planeSize() const { return uint64_t(pitch) * height; }
    // In a 12 x 6 film, channel 1 at (2, 3) is float 72 + 36 + 2 = 110. x may run up to the pitch,
    // so row padding can be read too.
    float at(uint32_t c, uint32_t x, uint32_t y) { return data()[c * planeSize() + uint64_t(y) * pitch + x]; }
    bool guardsIntact() const {
        for (size_t i = 0; i < kGuardFloats; ++i)
            if (storage[i] != kGuard || storage[storage.size() - 1 - i] != kGuard) return false;
        return true;
    }
};

// The pitch is the width rounded up to a multiple of four: w 1 gives 4, w 960 stays 960.
// pixelCount therefore includes padding, and result buffers must be sized by it, not by w * h.
FilmTileGeometry tileAt(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t channels) {
    FilmTileGeometry tile;
    tile.offset[0] = x;
    tile.offset[1] = y;
    tile.size[0] = w;
    tile.size[1] = h;
    tile.pitch = (w + 3) & ~3u;
    tile.pixelCount = tile.pitch * h;
    tile.byteSize = uint64_t(tile.pixelCount) * channels * 4;
    return tile;
}

TEST(FilmBlendTasks, WipeClearsExactlyARectangleOfOddWidthInEveryPlane) {
    WorkerThreadPool pool(3);
    GuardedFilm film(12, 6, 3, 1.0f);
    // Both corners belong to the rectangle, so the width is to - from + 1 = 7 - 1 + 1.
    const uint32_t from[2] = {1, 2}, to[2] = {7, 4};  // 7 wide, 3 high
    RegionWipeTask wipe(from, to, 3, film.data(), film.pitch, film.planeSize());
    ASSERT_TRUE(pool.runTask(wipe));
    for (uint32_t c = 0; c < 3; ++c)
        for (uint32_t y = 0; y < 6; ++y)
            for (uint32_t x = 0; x < 12; ++x) {
                const bool inside = x >= 1 && x <= 7 && y >= 2 && y <= 4;
                ASSERT_EQ(film.at(c, x, y), inside ? 0.0f : 1.0f) << c << " " << x << " " << y;
            }
    EXPECT_TRUE(film.guardsIntact());
}

TEST(FilmBlendTasks, TileAtOddOffsetOnTheRightEdgeAddsOnlyItsOwnPixels) {
    // Film 4 wide (pitch 4); a 1-pixel-wide tile at x 3 has a result pitch of 4: adding whole result rows
    // would spill into the next row and, on the last row of the last plane, past the buffer.
    WorkerThreadPool pool(2);
    const uint32_t channels = 2;
    GuardedFilm film(4, 3, channels, 0.0f);
    const FilmTileGeometry tile = tileAt(3, 0, 1, 3, channels);
    // Pitch 4 times 3 rows gives 12 floats per plane, 24 in total. With 100 in the padding as
    // well, a blend that took the pitch for the width would leave 100 in columns 0 to 2 of the
    // next film row.
    std::vector<float> result(tile.pixelCount * channels, 100.0f);  // padding floats too
    SptBlendTask blend(result.data(), tile, channels, 1, film.data(), film.pitch, film.height);
    ASSERT_TRUE(pool.runTask(blend));
    for (uint32_t c = 0; c < channels; ++c)
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 4; ++x) ASSERT_EQ(film.at(c, x, y), x == 3 ? 100.0f : 0.0f) << x << "," << y;
    EXPECT_TRUE(film.guardsIntact());
}

TEST(FilmBlendTasks, SubsampledTileAddsEverySecondOrFourthRowOnly) {
    WorkerThreadPool pool(2);
    for (uint32_t mode : {2u, 4u}) {
        // Blending adds to what is there, so each mode needs a fresh film. Of the nine rows, mode
        // 2 adds 0, 2, 4, 6 and 8, and mode 4 adds 0, 4 and 8.
        GuardedFilm film(8, 9, 1, 0.0f);
        const FilmTileGeometry tile = tileAt(0, 0, 8, 9, 1);
        std::vector<float> result(tile.pixelCount, 1.0f);
        SptBlendTask blend(result.data(), tile, 1, mode, film.data(), film.pitch, film.height);
        ASSERT_TRUE(pool.runTask(blend));
        for (uint32_t y = 0; y < 9; ++y) EXPECT_EQ(film.at(0, 5, y), y % mode == 0 ? 1.0f : 0.0f) << mode << " " << y;
    }
}

TEST(FilmBlendTasks, PooledTileBlendEqualsThePlainLoopBitForBit) {
    WorkerThreadPool pool(8);
    const uint32_t channels = 4, filmWidth = 965, filmHeight = 542, pitch = (filmWidth + 3) & ~3u;
    const FilmTileGeometry tile = tileAt(3, 1, 960, 540, channels);  // odd offset: unaligned film rows
    uint32_t state = 7;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits, moved to -2^23 .. 2^23 - 1, fit a float exactly; the scale by 2^-21
        // gives values from -4 to just under 4.
        return float(int32_t(state >> 8) - (1 << 23)) * 0x1p-21f;
    };
    std::vector<float> result(uint64_t(tile.pixelCount) * channels);
    for (float& v : result) v = next();
    GuardedFilm pooled(pitch, filmHeight, channels, 0.0f);
    for (uint64_t i = 0; i < pooled.planeSize() * channels; ++i) pooled.data()[i] = next();
    // Copied before the task runs, so that both blends start from the same non-zero film.
    std::vector<float> plain(pooled.data(), pooled.data() + pooled.planeSize() * channels);

    SptBlendTask blend(result.data(), tile, channels, 1, pooled.data(), pitch, filmHeight);
    ASSERT_TRUE(pool.runTask(blend));
    blendTileResult(result.data(), tile, channels, 1, FilmBlendTarget{plain.data(), pitch, filmHeight});
    // Comparing bytes also tells 0.0 from -0.0, which == would accept as equal.
    EXPECT_EQ(0, std::memcmp(plain.data(), pooled.data(), plain.size() * sizeof(float)));
    EXPECT_TRUE(pooled.guardsIntact());
}

TEST(FilmBlendTasks, SplatsAddTheirChannelValuesAndSkipPositionsOutsideTheFilm) {
    WorkerThreadPool pool(2);
    const uint32_t block = 4, channels = 2;
    GuardedFilm film(4, 2, channels, 0.0f);
    // One block of packed positions comes first, then one block of values per channel: 4 * (2 + 1)
    // = 12 entries.
    std::vector<float> result(block * (channels + 1), 0.0f);
    const uint32_t positions[3] = {1u | (1u << 16), 1u | (1u << 16), 9u};  // (1,1) twice, then (9,0) outside
    // The positions must keep their bit patterns; assigning them to floats would convert the
    // numbers and lose the packing.
    std::memcpy(result.data(), positions, sizeof(positions));
    for (uint32_t i = 0; i < 3; ++i) {
        result[block + i] = 1.0f + i;
        result[2 * block + i] = 10.0f;
    }
    MltBlendTask blend(result.data(), channels, block, 3, film.data(), film.pitch, 4, 2);
    ASSERT_TRUE(pool.runTask(blend));
    EXPECT_EQ(film.at(0, 1, 1), 3.0f);
    EXPECT_EQ(film.at(1, 1, 1), 20.0f);
    // The sum finds splats that landed elsewhere. Without a bounds test, channel 0 of (9, 0) would
    // go to float 9, which is pixel (1, 0) of plane 1, a place guardsIntact() does not look at.
    float total = 0;
    for (uint64_t i = 0; i < film.planeSize() * channels; ++i) total += film.data()[i];
    EXPECT_EQ(total, 23.0f);
    // A count of 0 still runs successfully and adds nothing, although the result holds splats.
    MltBlendTask none(result.data(), channels, block, 0, film.data(), film.pitch, 4, 2);
    ASSERT_TRUE(pool.runTask(none));
    EXPECT_EQ(film.at(0, 1, 1), 3.0f);
    EXPECT_TRUE(film.guardsIntact());
}

// Deep merge fixture: a 3 x 2 film keeping 2 seeds per pixel and a 2 x 1 slice at (1, 1) with 2 depth samples.
struct DeepFixture {
    static constexpr uint32_t kSeeds = 2, kSamples = 2, kFilmWidth = 3;
    std::vector<float> values = std::vector<float>(6 * kSeeds * 5, 0.0f);
    std::vector<float> depths = std::vector<float>(6 * kSeeds * 2, 0.0f);
    std::vector<Veltra::Vec2<uint8_t>> counts = std::vector<Veltra::Vec2<uint8_t>>(6, {0, 0});
    std::vector<float> sliceValues = std::vector<float>(2 * kSamples * 5);
    std::vector<float> sliceDepths = std::vector<float>(2 * kSamples * 2);
    std::vector<uint32_t> sliceCounts = std::vector<uint32_t>(2, 0);

    DeepFixture() {
        // Numbering the values lets a film value name its source: index (pixel * 2 + sample) * 5 +
        // k holds that index plus 1, so 20 is pixel 1, sample 1, k 4.
        for (size_t i = 0; i < sliceValues.size(); ++i) sliceValues[i] = float(i + 1);
        for (size_t i = 0; i < sliceDepths.size(); ++i) sliceDepths[i] = float(100 + i);
    }
    // The slice's two pixels fall on film pixels 1 * 3 + 1 = 4 and 5. A failed ASSERT leaves just
    // this method, not the calling test.
    void merge(bool binsCreated) {
        WorkerThreadPool pool(2);
        DeepBlendTask task(binsCreated, 1, 1, 2, 1, {sliceValues.data(), sliceDepths.data(), sliceCounts.data(), kSamples},
                           {values.data(), depths.data(), counts.data(), kFilmWidth, kSeeds});
        ASSERT_TRUE(pool.runTask(task));
    }
    float value(uint32_t pixel, uint32_t seed, uint32_t k) const { return values[(pixel * kSeeds + seed) * 5 + k]; }
};

TEST(FilmBlendTasks, DeepSeedingAppendsSeedsBehindThePixelsOwnAndDropsWhatDoesNotFit) {
    DeepFixture deep;
    deep.sliceCounts = {1, 0};  // film pixel 4 gets one seed, pixel 5 none
    deep.merge(false);
    EXPECT_EQ(deep.counts[4].x, 1);
    EXPECT_EQ(deep.counts[5].x, 0);
    EXPECT_EQ(deep.value(4, 0, 0), 1.0f);
    EXPECT_EQ(deep.depths[4 * 2 * 2 + 1], 101.0f);

    deep.sliceCounts = {2, 2};  // pixel 4 has room for one more: the second seed is dropped
    deep.merge(false);
    EXPECT_EQ(deep.counts[4].x, 2);
    // Sample 0 of the slice, with value 1, takes the free place; had sample 1 been kept instead,
    // this would be 6.
    EXPECT_EQ(deep.value(4, 1, 0), 1.0f);  // appended behind the first seed
    EXPECT_EQ(deep.counts[5].x, 2);
    EXPECT_EQ(deep.value(5, 1, 4), 20.0f);  // slice pixel 1, sample 1, value 4
    for (uint32_t pixel : {0u, 1u, 2u, 3u}) EXPECT_EQ(deep.counts[pixel].x, 0) << pixel;
    for (uint32_t k = 0; k < 4 * 2 * 5; ++k) EXPECT_EQ(deep.values[k], 0.0f) << "pixel " << k / 10 << " touched";
}

TEST(FilmBlendTasks, DeepBinsAddTheFirstValuesOfEachBin) {
    DeepFixture deep;
    // sliceCounts stays zero in this test, yet values arrive: once bins exist, the film's own
    // counts decide. {1, 0} gives one bin and {1, 1} gives two.
    deep.counts[4] = {1, 0};
    deep.counts[5] = {1, 1};
    deep.merge(true);
    EXPECT_EQ(deep.value(4, 0, 0), 1.0f);
    EXPECT_EQ(deep.value(4, 1, 0), 0.0f);  // one bin only
    EXPECT_EQ(deep.value(5, 1, 4), 20.0f);
    EXPECT_EQ(deep.counts[5].x, 1);  // counts are not changed once the bins exist
}

}  // namespace
