// Deep image bins of a beauty film: seed counts, seeding merges, bin requests and answers, buffer sizes and
// the seed dump.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "FilmTestFixture.h"
#include "foundation/WorkerThreadPool.h"
#include "render/film/DeepImageBins.h"
#include "render/film/RenderFilm.h"
#include "testsupport/LogCapture.h"

using namespace filmtest;

namespace {

// Drives the deep image bins of a film through their states: seeding, requesting bins, bins
// created. Work taken from the film is answered with made-up seeds, which worker threads merge, so
// the tests wait for the owner's merge count before they look at state or data. Once the seeds are
// complete, the film hands out blocks of pixels as bin requests and gives no more work until all
// blocks are answered successfully. The remaining tests cover the seed counts, the text dump and
// the buffer sizes.
TEST(DeepImageBins, SeedsPerPixelFollowTheDepthSampleSetting) {
    // The table has four seeds per depth sample at 2 and 8, a plateau of 32 from 8 to 16, and 64
    // at 32. A setting of 0 means no seeds, and 1 keeps a single one.
    const uint32_t table[][2] = {{0, 0}, {1, 1}, {2, 8}, {8, 32}, {9, 32}, {16, 32}, {32, 64}};
    for (const auto& row : table) EXPECT_EQ(seedSamplesPerPixel(row[0]), row[1]) << row[0];
}

TEST(DeepImageBins, StateNames) {
    EXPECT_STREQ(deepStateName(0), "deep-seeding");
    EXPECT_STREQ(deepStateName(1), "deep-request-bins");
    EXPECT_STREQ(deepStateName(2), "deep-bins-created");
    EXPECT_STREQ(deepStateName(3), "deep-invalid");
    // Values on both sides of the valid range, 3 and -1, must reach the fallback name instead of
    // indexing past the names.
    EXPECT_STREQ(deepStateName(-1), "deep-invalid");
}

Configuration deep(uint32_t maxDepthSamples) {
    Configuration config;
    config.maxDepthSamples = maxDepthSamples;
    return config;
}

// Returns a slice whose deep arrays say that every pixel got seedsPerPixel seeds, seed k of a tile pixel q
// holding the values q * 100 + k * 10 + (1 .. 5) and the depths (k + 0.5, k + 0.75).
void returnWithSeeds(RenderFilm& film, const RefPtr<RenderFilmWork>& work, uint32_t seedsPerPixel) {
    const uint64_t pixels = work->tileArea();
    const uint32_t c = work->maxDepthSamples;
    RefPtr<RenderFilmResult> result = makeRef<RenderFilmResult>();
    // Room for c seeds per tile pixel: 20 bytes are five floats, 8 bytes are the front and back
    // depth, and the last array holds one 4-byte seed count per pixel.
    result->resize(work->tile.byteSize, pixels * c * 20, pixels * c * 8, pixels * 4);
    for (uint64_t q = 0; q < pixels; ++q) {
        result->auxiliaryArray3()[q] = seedsPerPixel;
        // All c slots are filled and pixel q starts at slot q * c, whatever seedsPerPixel says;
        // the count written above tells the film how many of them are valid.
        for (uint32_t k = 0; k < c; ++k) {
            for (uint32_t v = 0; v < 5; ++v)
                result->auxiliaryArray1()[(q * c + k) * 5 + v] = float(q * 100 + k * 10 + v + 1);
            result->auxiliaryArray2()[(q * c + k) * 2] = k + 0.5f;
            result->auxiliaryArray2()[(q * c + k) * 2 + 1] = k + 0.75f;
        }
    }
    result->setSampleCount(work->sampleCount);
    film.returnWork(work, result);
}

TEST(DeepImageBins, SeedingStopsAtTheSeedCountAndThenRequestsBinsInBlocks) {
    CountingOwner owner;
    RenderFilm film("beauty", &owner, &twoWorkerPool());
    // 131073 pixels: two requests, the second of one pixel. One depth sample keeps one seed per pixel.
    ASSERT_TRUE(configureFilm(film, filmSettings(131073, 1), passesOf({0}), deep(1)));
    EXPECT_EQ(film.getDeepState(), kDeepSeeding);
    int slices = 0;
    while (RefPtr<RenderFilmWork> work = film.takeWork(100, 8, false)) {
        EXPECT_EQ(work->splitSamples().first, 1u);  // never beyond the seeds per pixel
        EXPECT_FALSE(work->accumulateDeepBins);
        returnWithSeeds(film, work, 1);
        ++slices;
    }
    // returnWork() leaves the merging to the pool, so the state may still read as seeding until
    // every returned slice has been merged.
    ASSERT_TRUE(waitUntil([&] { return owner.merges.load() == slices; }));
    EXPECT_EQ(film.getDeepState(), kDeepRequestBins);
    EXPECT_FALSE(film.takeWork(100, 8, false));  // stalled until the bins exist

    DeepBinRequest first, second, none;
    ASSERT_TRUE(film.takeDeepBinRequest(first));
    ASSERT_TRUE(film.takeDeepBinRequest(second));
    EXPECT_FALSE(film.takeDeepBinRequest(none));
    EXPECT_TRUE(film.isHeld());
    EXPECT_EQ(first.firstPixel, 0u);
    EXPECT_EQ(first.pixelCount, 131072u);
    // Five floats for the one seed of each pixel, 20 bytes per pixel.
    EXPECT_EQ(first.valueBytes, 131072u * 20);
    EXPECT_EQ(second.firstPixel, 131072u);
    EXPECT_EQ(second.pixelCount, 1u);
    EXPECT_EQ(second.countBytes, 2u);
    // Both blocks point into one continuous array, so the second starts 131072 pixels of five
    // floats after the first.
    EXPECT_EQ(second.values, first.values + 131072 * 5);

    // A failed answer while another request is out: the block is handed out again, the state stays.
    EXPECT_FALSE(film.returnDeepBinRequest(false, first));
    EXPECT_EQ(film.getDeepState(), kDeepRequestBins);
    // The return value says whether this answer completed the bins. It is false here although the
    // block succeeded, because the first block is still open.
    EXPECT_FALSE(film.returnDeepBinRequest(true, second));
    EXPECT_FALSE(film.deepBinsCreated());
    DeepBinRequest again;
    ASSERT_TRUE(film.takeDeepBinRequest(again));
    EXPECT_EQ(again.firstPixel, 0u);
    EXPECT_TRUE(film.returnDeepBinRequest(true, again));
    EXPECT_TRUE(film.deepBinsCreated());
    // Taking the requests left the film held, so the caller has to release it before going on with
    // normal work.
    film.releaseHold();

    RefPtr<RenderFilmWork> accumulating = film.takeWork(100, 8, false);
    ASSERT_TRUE(accumulating);
    EXPECT_TRUE(accumulating->accumulateDeepBins);
    // The limit of one seed per pixel applied to seeding alone; now the slice gets all 8 samples
    // asked for.
    EXPECT_EQ(accumulating->splitSamples().first, 8u);
    EXPECT_TRUE(accumulating->deepDepths());
    EXPECT_TRUE(accumulating->deepCounts());

    // A reconfiguration seeds again from zero counts.
    ASSERT_TRUE(configureFilm(film, filmSettings(131073, 1), passesOf({0}), deep(1)));
    EXPECT_EQ(film.getDeepState(), kDeepSeeding);
    RefPtr<RefVector<float>> values;
    RefPtr<DeepCountArray> counts;
    film.holdDeepData(values, counts);
    film.releaseHold();
    // x and y are summed so that a count left over in either half would show.
    for (const auto& count : *counts) ASSERT_EQ(count.x + count.y, 0);
}

TEST(DeepImageBins, SeedsOfMergedSlicesAreAppendedPerPixelAndDumped) {
    CountingOwner owner;
    RenderFilm film("beauty", &owner, &twoWorkerPool());
    ASSERT_TRUE(configureFilm(film, filmSettings(4, 2), passesOf({0}), deep(2)));  // 8 seeds per pixel
    EXPECT_EQ(film.getSeedSamplesPerPixel(), 8u);
    RefPtr<RenderFilmWork> work = film.takeWork(100, 3, false);
    ASSERT_TRUE(work);
    // Two of the eight seed slots per pixel are used, so the merge has to move from the slice's
    // stride of c seeds to the film's stride of 8.
    returnWithSeeds(film, work, 2);
    ASSERT_TRUE(waitUntil([&] { return owner.merges.load() == 1; }));

    RefPtr<RefVector<float>> values;
    RefPtr<DeepCountArray> counts;
    film.holdDeepData(values, counts);
    RefPtr<RefVector<float>> depths = film.holdDeepDepths();
    // The references taken above keep the arrays usable after the hold is released.
    film.releaseHold();
    EXPECT_EQ((*counts)[5].x, 2);  // pixel (1, 1), tile pixel 5
    // Pixel 5 starts at float 5 * 8 * 5 = 200 and its second seed five floats later, at 205. The
    // helper wrote 5 * 100 + 1 * 10 + 1 = 511 there.
    EXPECT_EQ((*values)[5 * 8 * 5 + 5], 511.0f);  // its second seed, first value

    testsupport::LogCapture log;
    const uint32_t resolution[2] = {4, 2};
    dumpDeepSamples(1, 1, values->data(), depths->data(), counts->data(), resolution, 8);
    const std::vector<std::string> lines = log.lines();
    // A rule, the header, one row for each of the two seeds and a closing empty line; the six
    // unused slots are not printed.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], std::string(82, '='));
    EXPECT_EQ(lines[1], "    " "         W " "         X " "         Y " "         Z " "         A " "    ZFront "
                        "     ZBack");
    EXPECT_EQ(lines[2], "  0   501.0000   502.0000   503.0000   504.0000   505.0000     0.5000     0.7500 ");
    EXPECT_EQ(lines[3], "  1   511.0000   512.0000   513.0000   514.0000   515.0000     1.5000     1.7500 ");
    EXPECT_EQ(lines[4], "");

    log.clear();
    // x = 4 is the first column outside a film 4 pixels wide.
    dumpDeepSamples(4, 0, values->data(), depths->data(), counts->data(), resolution, 8);
    EXPECT_TRUE(log.contains("pixel (4,0) not in film bounds (4,2)"));
    (*counts)[0] = {0, 0};
    // The seed values of this pixel are still in place, so it is the cleared count alone that
    // makes it empty.
    dumpDeepSamples(0, 0, values->data(), depths->data(), counts->data(), resolution, 8);
    EXPECT_TRUE(log.contains("no deep samples for pixel (0, 0)"));
}

TEST(DeepImageBins, BufferSizesForTheDevices) {
    RenderFilm film("beauty", nullptr, &twoWorkerPool());
    ASSERT_TRUE(configureFilm(film, filmSettings(4, 2), passesOf({0}), deep(2)));  // nominal tile 4 x 4
    const DeepBufferSizes sizes = film.getDeepBufferSizes();
    // Slice and scratch sizes follow the 16 pixels of the nominal tile, although the film has just
    // 8. Slices hold 2 depth samples per pixel, the value scratch all 8 seeds: 16 * 5 * 8 * 4 =
    // 2560 bytes.
    EXPECT_EQ(sizes.sliceValueBytes, 2u * 16 * 20);
    EXPECT_EQ(sizes.valueScratchBytes, 16u * 5 * 8 * 4);
    EXPECT_EQ(sizes.sliceDepthBytes, 2u * 16 * 8);
    // Sized by the film instead of the tile: 8 pixels, 8 seeds, two depths of 4 bytes, 512 bytes
    // in all.
    EXPECT_EQ(sizes.filmDepthBytes, 8u * 8 * 2 * 4);
    EXPECT_EQ(sizes.sliceCountBytes, 64u);
    EXPECT_EQ(sizes.countScratchBytes, 64u);
    ASSERT_TRUE(configureFilm(film, filmSettings(4, 2), passesOf({0}), deep(0)));
    // Without depth samples there are no seeds, so no scratch memory is asked for.
    EXPECT_EQ(film.getDeepBufferSizes().valueScratchBytes, 0u);
}

}  // namespace
