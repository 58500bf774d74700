// The render film: layout and buffer of a configuration, slices and their return, merging known values,
// the render region, holds and the seeded random values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "FilmTestFixture.h"
#include "foundation/WorkerThreadPool.h"
#include "render/film/RenderFilm.h"
#include "testsupport/LogCapture.h"

using namespace filmtest;
using Veltra::RenderPassId;

namespace {

// A function-local static is built on first use and destroyed at program exit, so the pool
// outlives the films that the tests create on their stacks and hand it to.
WorkerThreadPool& testPool() {
    static WorkerThreadPool pool(3);
    return pool;
}

// ---- configuration ----

TEST(RenderFilmConfigure, AlphaAndRenderLayerPassGiveWeightAlphaAndLayerWeightChannels) {
    // shadowWeight is the channel index expected for the shadow layer's weight, which is the last
    // base channel. With alpha the base channels are 0, 1 and 2, so the count is 3 + 3 + 1 + 3 =
    // 10; without alpha they are 0 and 1, which gives 9.
    struct Case {
        bool alpha;
        uint32_t shadowWeight;
        uint32_t channelCount;  // base channels + beauty 3 + black shadows 1 + coloured shadows 3
    };
    for (const Case& c : {Case{true, 2, 10}, Case{false, 1, 9}}) {
        RenderFilm film("beauty", nullptr, &testPool());
        Configuration config;
        config.alphaChannel = c.alpha;
        ASSERT_TRUE(configureFilm(film, filmSettings(8, 4), passesOf({0, 17}), config));
        EXPECT_EQ(film.getChannelCount(), c.channelCount);
        const RenderPassChannels shadows = film.getRenderPassChannels(Veltra::RENDER_PASS_LAYER_SHADOWS, false, false);
        EXPECT_EQ(shadows.weightChannel, c.shadowWeight) << c.alpha;
        uint8_t offsets[29] = {};
        film.copyChannelOffsets(offsets, 29);
        EXPECT_EQ(shadows.alphaChannel, offsets[16]);
        EXPECT_EQ(offsets[0], c.shadowWeight + 1);  // beauty follows the base channels
    }
}

// Reuse depends on who holds the buffer: the film keeps it when nobody else has a reference, and
// swaps it for another when somebody does. The owner's release counter tells the two cases apart.
TEST(RenderFilmConfigure, SameLayoutKeepsTheBufferAndZeroesIt) {
    CountingOwner owner;
    RenderFilm film("beauty", &owner, &testPool());
    ASSERT_TRUE(configureFilm(film, filmSettings(8, 4), passesOf({0})));
    // Kept as a plain address for the later comparison. A counted reference here would make the
    // film replace the buffer instead of reusing it.
    const float* first = nullptr;
    {
        RefPtr<RenderFilmBuffer> buffer = film.holdFilmBuffer();
        first = buffer->data();
        // A non-zero mark shows that the second configuration really zeroes the kept memory.
        buffer->data()[5] = 3.0f;
    }
    // The hold and the reference are separate things. Dropping the reference at the end of the
    // block does not end the hold, so it is released explicitly.
    film.releaseHold();
    EXPECT_EQ(owner.releases.load(), 1);
    ASSERT_TRUE(configureFilm(film, filmSettings(8, 4), passesOf({0})));
    // This reference stays alive to the end of the test, and it is what forces the third
    // configuration to replace the buffer.
    RefPtr<RenderFilmBuffer> again = film.holdFilmBuffer();
    film.releaseHold();
    EXPECT_EQ(again->data(), first);
    EXPECT_EQ(again->data()[5], 0.0f);
    EXPECT_EQ(owner.releases.load(), 1);  // the devices had nothing to let go of

    // A buffer somebody else still holds is replaced, after the devices released theirs.
    ASSERT_TRUE(configureFilm(film, filmSettings(8, 4), passesOf({0})));
    EXPECT_EQ(owner.releases.load(), 2);
    // The size is in bytes: pitch 8 x 4 rows x 4 channels x 4 bytes per float = 512.
    EXPECT_EQ(again->size(), 8u * 4 * 4 * 4);  // the holder's buffer stays alive
}

TEST(RenderFilmConfigure, FailedAllocationLogsTheMessageAndLeavesTheFilmEmpty) {
    RenderFilm film("beauty", nullptr, &testPool());
    testsupport::LogCapture log;
    // Armed just before the configuration, so that the film's buffer is the allocation that fails.
    RenderFilmBuffer::failNextAllocationForTesting();
    EXPECT_FALSE(configureFilm(film, filmSettings(10, 3), passesOf({0})));
    // pitch 12 x 3 rows x 4 channels x 4 bytes
    EXPECT_TRUE(log.contains("could not allocated the film buffer on the host (of 576 bytes)"));
    EXPECT_EQ(film.getChannelCount(), 0u);
    EXPECT_EQ(film.getRenderPassCount(), 0u);
    EXPECT_FALSE(film.takeWork(4, 1, false));
    // Even an empty film hands out a buffer object, of size 0, so callers can read its size
    // without a null check. The hold still counts and has to be released.
    EXPECT_EQ(film.holdFilmBuffer()->size(), 0u);
    film.releaseHold();
}

// Having nothing to render is not an error: the configuration returns true, unlike after a failed
// allocation, yet the film ends up without channels or work.
TEST(RenderFilmConfigure, EmptyResolutionOrPassListResetsAndSucceeds) {
    RenderFilm film("beauty", nullptr, &testPool());
    ASSERT_TRUE(configureFilm(film, filmSettings(8, 4), passesOf({0})));
    EXPECT_TRUE(configureFilm(film, filmSettings(0, 4), passesOf({0})));
    EXPECT_EQ(film.getChannelCount(), 0u);
    // Configured properly again, so that the empty pass list has a filled film to reset.
    ASSERT_TRUE(configureFilm(film, filmSettings(8, 4), passesOf({0})));
    EXPECT_TRUE(configureFilm(film, filmSettings(8, 4), RenderPassIdSet()));
    EXPECT_FALSE(film.takeWork(4, 1, false));
}

// The offset is clamped first, to the last pixel at most, and the size is then cut to what
// remains. Offset (2, 1) in an 8 x 6 film leaves 6 x 5 pixels, so a requested 100 x 100 becomes 6
// x 5.
TEST(RenderFilmConfigure, FilmRegionIsClampedIntoTheFilm) {
    struct Case {
        int offsetX, offsetY, width, height;
        uint32_t wantX, wantY, wantW, wantH;
    };
    const Case cases[] = {
        {0, 0, 8, 6, 0, 0, 8, 6},       // the whole film
        {2, 1, 100, 100, 2, 1, 6, 5},   // too large: cut at the edges
        {8, 6, 4, 4, 7, 5, 1, 1},       // offset at the edge moves to the last pixel
        {-1, 3, 0, 2, 7, 3, 1, 2},      // negative offset is huge unsigned; a size of 0 keeps one pixel
    };
    for (const Case& c : cases) {
        RenderFilm film("beauty", nullptr, &testPool());
        // The region must be read back from the film, since the configuration accepts values out
        // of range and reports success for them.
        ASSERT_TRUE(configureFilm(film, filmSettings(8, 6, c.offsetX, c.offsetY, c.width, c.height), passesOf({0})));
        EXPECT_EQ(film.getRegionOffset(), (Veltra::Vec2<uint32_t>{c.wantX, c.wantY})) << c.offsetX << "," << c.offsetY;
        EXPECT_EQ(film.getRegionSize(), (Veltra::Vec2<uint32_t>{c.wantW, c.wantH})) << c.width << "," << c.height;
    }
}

// ---- slices ----

TEST(RenderFilmSlices, FailedSliceHandsTheSameSampleIndicesOutNext) {
    RenderFilm film("beauty", nullptr, &testPool());
    ASSERT_TRUE(configureFilm(film, filmSettings(8, 4), passesOf({0})));
    // The arguments are the goal of 16 samples per pixel and the 3 wanted in this slice. The slice
    // counts samples over its whole tile: 3 x 8 x 4 = 96.
    RefPtr<RenderFilmWork> first = film.takeWork(16, 3, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->sampleCount, 3u * 32);
    EXPECT_EQ(film.getMinAssignedSamplesPerPixel(), 3u);
    // A null result means that the slice failed. Its 3 samples per pixel are taken off the books,
    // so the assigned minimum falls back to 0.
    film.returnWork(first, nullptr);
    EXPECT_EQ(film.getMinAssignedSamplesPerPixel(), 0u);
    RefPtr<RenderFilmWork> again = film.takeWork(16, 3, false);
    ASSERT_TRUE(again);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(again->sampleIndices[i], first->sampleIndices[i]);
    // The repeated slice used indices 0 to 2, so this one starts at 3: the failure left neither a
    // gap nor a duplicate.
    RefPtr<RenderFilmWork> next = film.takeWork(16, 2, false);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->sampleIndices[0], 3u);
}

TEST(RenderFilmSlices, SliceNeverCarriesMoreThanSixtyFourSamplesPerPixel) {
    RenderFilm film("info", nullptr, &testPool());
    ASSERT_TRUE(configureFilm(film, filmSettings(4, 4), passesOf({1003})));
    // The goal of 1000 and the request of 500 both lie above the limit, so only the cap of 64 can
    // decide the size: 64 x 16 pixels = 1024 samples.
    RefPtr<RenderFilmWork> work = film.takeWork(1000, 500, false);
    ASSERT_TRUE(work);
    EXPECT_EQ(work->sampleCount, 64u * 16);
    EXPECT_TRUE(work->infoWork);
}

TEST(RenderFilmSlices, StaleResultsAreReleasedUnmerged) {
    CountingOwner owner;
    RenderFilm film("beauty", &owner, &testPool());
    ASSERT_TRUE(configureFilm(film, filmSettings(8, 4), passesOf({0})));
    // Queued before a clear: dropped by the clear.
    RefPtr<RenderFilmWork> queued = film.takeWork(4, 1, false);
    RefPtr<RenderFilmResult> queuedResult = makeResult(*queued, 4, [](uint32_t, uint32_t, uint32_t) { return 1.0f; });
    // The hold keeps the film's thread from merging, so the result is certain to be still queued
    // when the clear comes. The returned buffer is not needed here.
    film.holdFilmBuffer();
    film.returnWork(queued, queuedResult);
    EXPECT_TRUE(queuedResult->isBusy());
    EXPECT_EQ(film.pendingResultCount(), 1u);
    // The clear releases the queued result and also ends the hold, which is why no releaseHold
    // follows.
    film.clear(1);
    EXPECT_FALSE(queuedResult->isBusy());
    EXPECT_EQ(film.pendingResultCount(), 0u);
    EXPECT_FALSE(film.isHeld());

    // Returned after a clear: ignored, never queued, never booked.
    RefPtr<RenderFilmWork> late = film.takeWork(4, 1, false);
    RefPtr<RenderFilmResult> lateResult = makeResult(*late, 4, [](uint32_t, uint32_t, uint32_t) { return 1.0f; });
    film.clear(1);
    // The slice was taken before the clear, so its result is released during the return and its
    // samples never count toward the new render.
    film.returnWork(late, lateResult);
    EXPECT_FALSE(lateResult->isBusy());
    EXPECT_EQ(film.pendingResultCount(), 0u);
    EXPECT_EQ(film.getMinAssignedSamplesPerPixel(), 0u);
    EXPECT_FALSE(film.mergeNextResult());
    EXPECT_EQ(owner.merges.load(), 0);
    RefPtr<RenderFilmBuffer> buffer = film.holdFilmBuffer();
    film.releaseHold();
    // size() is in bytes, hence the division by 4 to get the number of floats. A single merged
    // result would have left ones in the buffer.
    for (uint64_t i = 0; i < buffer->size() / 4; ++i) ASSERT_EQ(buffer->data()[i], 0.0f);
}

TEST(RenderFilmMerge, ResultWithKnownValuesLandsInTheTilesPixels) {
    // The mode doubles as the row step in the check below: mode 1 fills tile rows 0, 1 and 2, mode
    // 2 only rows 0 and 2, which are film rows 1 and 3.
    for (int32_t mode : {1, 2}) {
        CountingOwner owner;
        RenderFilm film("beauty", &owner, &testPool());
        Configuration config;
        config.subsampleMode = mode;
        // Film 11 x 5 (pitch 12); one tile at (3, 1), 7 x 3 (pitch 8): its padding must not reach the film.
        ASSERT_TRUE(configureFilm(film, filmSettings(11, 5, 3, 1, 7, 3), passesOf({0}), config));
        RefPtr<RenderFilmWork> work = film.takeWork(4, 2, false);
        ASSERT_TRUE(work);
        EXPECT_EQ(work->subsampleMode, uint32_t(mode));
        // Each channel, column and row gets a different value, so a shifted or swapped copy is
        // noticed: channel 2 at tile pixel (3, 1) gives 1 + 200 + 10 + 3 = 214. No value is 0,
        // which marks untouched film pixels.
        auto value = [](uint32_t c, uint32_t x, uint32_t y) { return float(1 + 100 * c + 10 * y + x); };
        // The extra 1.0e6f is far above the largest pixel value, 1 + 300 + 20 + 6 = 327, so it
        // would stand out if it reached the film.
        film.returnWork(work, makeResult(*work, 4, value, 1.0e6f));
        // Merging runs on another thread, so the counters and the buffer may be checked only after
        // the owner has been told of the merge.
        ASSERT_TRUE(waitUntil([&] { return owner.merges.load() == 1; }));
        EXPECT_EQ(film.getFinishedSamplesPerPixel(), 2u);
        EXPECT_EQ(owner.changes.load(), 1);
        EXPECT_TRUE(film.allWorkMerged());
        RefPtr<RenderFilmBuffer> buffer = film.holdFilmBuffer();
        // The columns run over the pitch of 12, not the width of 11, so the film's own padding
        // column is checked as well.
        for (uint32_t c = 0; c < 4; ++c)
            for (uint32_t y = 0; y < 5; ++y)
                for (uint32_t x = 0; x < 12; ++x) {
                    // The test for y >= 1 has to come before the modulo, because y - 1 wraps
                    // around for the unsigned row 0.
                    const bool inTile = x >= 3 && x < 10 && y >= 1 && y < 4 && (y - 1) % mode == 0;
                    ASSERT_EQ(filmValue(*buffer, 12, 5, c, x, y), inTile ? value(c, x - 3, y - 1) : 0.0f)
                        << "mode " << mode << " channel " << c << " pixel " << x << "," << y;
                }
        film.releaseHold();
    }
}

// The film's samples per pixel is the minimum over its tiles, so it moves only when the last of
// the four tiles has its sample.
TEST(RenderFilmMerge, MergeThatLeavesSamplesPerPixelUnchangedTellsTheOwnerSo) {
    CountingOwner owner;
    RenderFilm film("beauty", &owner, &testPool());
    ASSERT_TRUE(configureFilm(film, filmSettings(1920, 1080), passesOf({0})));  // 2 x 2 tiles
    std::vector<RefPtr<RenderFilmWork>> slices;
    for (int i = 0; i < 4; ++i) slices.push_back(film.takeWork(1, 1, false));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(slices[i]) << i;
    // With a goal of 1 and every tile assigned once, a fifth request gets nothing, although no
    // result has come back yet.
    EXPECT_FALSE(film.takeWork(1, 1, false));
    EXPECT_EQ(slices[0]->tile.offset[0], 0u);  // spiral order: the centre tile of a 2 x 2 grid is (0, 0)
    // Results go back one at a time with a wait between them, so that each merge can be matched to
    // its own notification.
    for (int i = 0; i < 4; ++i) {
        RefPtr<RenderFilmResult> result = makeRef<RenderFilmResult>();
        // The pixel values are left unset, because this test looks only at the sample counts.
        result->resize(slices[i]->tile.byteSize);
        result->setSampleCount(slices[i]->sampleCount);
        film.returnWork(slices[i], result);
        ASSERT_TRUE(waitUntil([&] { return owner.merges.load() == i + 1; }));
        EXPECT_EQ(owner.changes.load(), i == 3 ? 1 : 0) << i;
    }
    EXPECT_EQ(film.getFinishedSamplesPerPixel(), 1u);
}

// Round 0 holds the film by an explicit call, round 1 through an unlocker object whose destruction
// releases the hold. Both must block merging in the same way.
TEST(RenderFilmMerge, HeldFilmMergesNothingUntilTheHoldIsReleased) {
    CountingOwner owner;
    RenderFilm film("beauty", &owner, &testPool());
    ASSERT_TRUE(configureFilm(film, filmSettings(8, 4), passesOf({0})));
    for (int round = 0; round < 2; ++round) {
        RefPtr<RenderFilmUnlocker> unlocker;
        if (round == 0) film.holdFilmBuffer();
        else unlocker = makeRef<RenderFilmUnlocker>(film);
        RefPtr<RenderFilmWork> work = film.takeWork(4, 1, false);
        film.returnWork(work, makeResult(*work, 4, [](uint32_t, uint32_t, uint32_t) { return 1.0f; }));
        EXPECT_FALSE(film.mergeNextResult());
        // Gives the film's thread time to merge wrongly. Without the pause the next check could
        // pass merely because the thread had not run yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // The expected count equals the round number, since each earlier round ended with exactly
        // one merge.
        EXPECT_EQ(owner.merges.load(), round);
        EXPECT_EQ(film.pendingResultCount(), 1u);
        if (round == 0) film.releaseHold();
        else unlocker = nullptr;
        ASSERT_TRUE(waitUntil([&] { return owner.merges.load() == round + 1; })) << round;
    }
}

TEST(RenderFilmMerge, DestroyingTheFilmReleasesQueuedResults) {
    // Declared outside the film's scope, so that its busy state can still be read once the film is
    // gone.
    RefPtr<RenderFilmResult> result;
    {
        RenderFilm film("beauty", nullptr, &testPool());
        ASSERT_TRUE(configureFilm(film, filmSettings(8, 4), passesOf({0})));
        RefPtr<RenderFilmWork> work = film.takeWork(4, 1, false);
        result = makeResult(*work, 4, [](uint32_t, uint32_t, uint32_t) { return 1.0f; });
        // This hold is never released, so the result is still in the queue when the destructor
        // runs, and the destructor itself has to release it.
        film.holdFilmBuffer();
        film.returnWork(work, result);
        EXPECT_TRUE(result->isBusy());
    }
    EXPECT_FALSE(result->isBusy());
}

// There is no hold and no wait here, so the film may be destroyed with results merged, in progress
// or still queued. The outcome has to be the same in each case.
TEST(RenderFilmMerge, DestroyingTheFilmWhileItMergesJoinsItsThreadAndReleasesEveryResult) {
    std::vector<RefPtr<RenderFilmResult>> results;
    {
        RenderFilm film("beauty", nullptr, &testPool());
        ASSERT_TRUE(configureFilm(film, filmSettings(16, 16), passesOf({0})));
        for (int i = 0; i < 40; ++i) {
            // The goal of 1000 is far above the 40 samples taken, so each request yields a slice
            // and needs no null check.
            RefPtr<RenderFilmWork> work = film.takeWork(1000, 1, false);
            results.push_back(makeResult(*work, 4, [](uint32_t, uint32_t, uint32_t) { return 1.0f; }));
            film.returnWork(work, results.back());
        }
    }
    for (const auto& result : results) EXPECT_FALSE(result->isBusy());
}

TEST(RenderFilmPmc, PhotonSlicesCountSequentialIndicesAndTheirSplatsLandOnTheirPixels) {
    CountingOwner owner;
    RenderFilm film("beauty", &owner, &testPool());
    Configuration config;
    config.pmc = true;
    ASSERT_TRUE(configureFilm(film, filmSettings(8, 4), passesOf({0}), config));
    EXPECT_EQ(film.getMaxTileBufferSize(), 0u);
    // In this mode sampleIndices[0] numbers the slice, starting at 1, instead of naming a sample
    // of each pixel.
    RefPtr<RenderFilmWork> failed = film.takeWork(3, 2, false);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->sampleCount, 2u * 32);
    EXPECT_EQ(failed->sampleIndices[0], 1u);
    film.returnWork(failed, nullptr);  // only the samples go back; the index is not reused
    // The failed slice gave its 2 samples per pixel back, so the full goal of 3 is open again and
    // the request for 5 is cut to 3.
    RefPtr<RenderFilmWork> work = film.takeWork(3, 5, false);
    ASSERT_TRUE(work);
    EXPECT_EQ(work->sampleIndices[0], 2u);
    EXPECT_EQ(work->sampleCount, 3u * 32);  // capped by the goal
    EXPECT_FALSE(film.takeWork(3, 1, false));

    // Two splats at (5, 2): block 0 positions, then one block per channel.
    const uint32_t block = 4;
    RefPtr<RenderFilmResult> result = makeRef<RenderFilmResult>();
    // Five blocks of 4 floats: one for positions and one for each of the 4 channels, 80 bytes in
    // all.
    result->resize(uint64_t(block) * 5 * sizeof(float));
    std::fill(result->hostFloats(), result->hostFloats() + block * 5, 0.0f);
    // x sits in the low 16 bits and y in the high 16: 5 + 2 x 65536 = 131077.
    const uint32_t position = 5u | (2u << 16);
    // The position is an integer stored in a float slot. Its bits are copied, because an
    // assignment would convert the number and change them.
    std::memcpy(result->hostFloats(), &position, 4);
    std::memcpy(result->hostFloats() + 1, &position, 4);
    // Both splats hit the same pixel and must add up: channel c gets (1 + c) + 1 = 2 + c, so 2, 3,
    // 4 and 5.
    for (uint32_t c = 0; c < 4; ++c) {
        result->hostFloats()[(c + 1) * block] = 1.0f + c;
        result->hostFloats()[(c + 1) * block + 1] = 1.0f;
    }
    result->setPitch(block);
    // Only 2 of the 4 slots in each block are filled; the pitch gives the distance between blocks,
    // not the number of splats.
    result->setFillOffset(2);
    result->setSampleCount(work->sampleCount);
    film.returnWork(work, result);
    ASSERT_TRUE(waitUntil([&] { return owner.merges.load() == 1; }));
    RefPtr<RenderFilmBuffer> buffer = film.holdFilmBuffer();
    film.releaseHold();
    for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(filmValue(*buffer, 8, 4, c, 5, 2), 2.0f + c) << c;
    EXPECT_EQ(filmValue(*buffer, 8, 4, 0, 4, 2), 0.0f);
    EXPECT_EQ(film.getFinishedSamplesPerPixel(), 3u);
}

// ---- render region ----

// Renders one sample per pixel over the whole film (weight 1 everywhere) and waits for the merges.
void renderOneSamplePerPixel(RenderFilm& film, CountingOwner& owner) {
    // Counting from the current value lets the helper run on a film whose owner has already seen
    // merges.
    const int before = owner.merges.load();
    int returned = 0;
    // The loop ends when takeWork returns null, once each tile has reached the goal of 1. A film
    // that is already there would render nothing.
    while (RefPtr<RenderFilmWork> work = film.takeWork(1, 1, false)) {
        film.returnWork(work, makeResult(*work, film.getChannelCount(),
                                         [](uint32_t c, uint32_t, uint32_t) { return c == 0 ? 1.0f : 0.0f; }));
        ++returned;
    }
    ASSERT_TRUE(waitUntil([&] { return owner.merges.load() == before + returned; }));
}

// Reads channel 0, the weight. The reference keeps the buffer readable after the hold ends, but
// callers must wait for their merges first, or they may see an older value.
float weightAt(RenderFilm& film, uint32_t x, uint32_t y) {
    RefPtr<RenderFilmBuffer> buffer = film.holdFilmBuffer();
    film.releaseHold();
    return filmValue(*buffer, film.getPitch(), film.getResolution().y, 0, x, y);
}

// Both corners belong to the region: 4 to 7 covers 4 pixels, not 3.
RenderRegion regionOf(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint32_t feather) {
    RenderRegion region;
    region.enabled = true;
    region.min[0] = x0;
    region.min[1] = y0;
    region.max[0] = x1;
    region.max[1] = y1;
    region.feather = feather;
    return region;
}

// The corners are sorted to 4..7 and then widened by the feather of 2 to 2..9, which gives one
// tile at offset 2 with size 8.
TEST(RenderFilmRegion, RegionOverAValidImageKeepsItsSamplesAndRendersInsideAFeatheredMargin) {
    CountingOwner owner;
    RenderFilm film("beauty", &owner, &testPool());
    ASSERT_TRUE(configureFilm(film, filmSettings(16, 16), passesOf({0})));
    renderOneSamplePerPixel(film, owner);

    film.setRenderRegion(regionOf(7, 7, 4, 4, 2));  // corners in any order
    ASSERT_TRUE(film.hasRegionTiles());
    EXPECT_TRUE(film.isFullImageValid());
    EXPECT_EQ(weightAt(film, 5, 5), 1.0f);  // nothing wiped
    const std::vector<FilmTile> tiles = film.copyActiveTiles();
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].offset[0], 2u);
    EXPECT_EQ(tiles[0].size[0], 8u);
    RefPtr<RenderFilmWork> work = film.takeWork(1, 1, false);
    ASSERT_TRUE(work);
    // The slice carries the unwidened region 4..7 along with the feather, while its tile already
    // includes the margin.
    EXPECT_EQ(work->feather, 2u);
    EXPECT_EQ(work->regionMin[0], 4u);
    EXPECT_EQ(work->regionMax[1], 7u);
    EXPECT_NE(work->tile.generation, 0u);
    film.returnWork(work, makeResult(*work, 4, [](uint32_t c, uint32_t, uint32_t) { return c == 0 ? 1.0f : 0.0f; }));
    ASSERT_TRUE(waitUntil([&] { return film.getRegionFinishedSamplesPerPixel() == 1; }));
    // The region's sample is added to the one from the full render, 1 + 1 = 2. Pixel (12, 12) lies
    // outside 2..9 and keeps its single sample.
    EXPECT_EQ(weightAt(film, 5, 5), 2.0f);
    EXPECT_EQ(weightAt(film, 12, 12), 1.0f);

    // Leaving the region continues the full render: nothing cleared, the full tiles keep their counts.
    RefPtr<RenderFilmWork> stale = film.takeWork(1, 1, false);
    // Done while a region slice is still out, so that its late return can be checked below.
    film.setRenderRegion(RenderRegion{});
    EXPECT_FALSE(film.hasRegionTiles());
    EXPECT_EQ(film.getFinishedSamplesPerPixel(), 1u);
    EXPECT_EQ(weightAt(film, 5, 5), 2.0f);
    // A slice of the dropped region tiles changes no tile.
    film.returnWork(stale, nullptr);
    // Had the return been booked on a full tile, this minimum would have dropped to 0.
    EXPECT_EQ(film.getMinAssignedSamplesPerPixel(), 1u);
}

TEST(RenderFilmRegion, RegionWithoutAValidImageIsWipedAndLeavingItClearsTheFilm) {
    CountingOwner owner;
    RenderFilm film("beauty", &owner, &testPool());
    // Set before the film has any layout, so it has to be remembered until the configuration.
    film.setRenderRegion(regionOf(4, 4, 7, 7, 3));
    ASSERT_TRUE(configureFilm(film, filmSettings(16, 16), passesOf({0})));  // the region applies at once
    ASSERT_TRUE(film.hasRegionTiles());
    EXPECT_FALSE(film.isFullImageValid());
    const std::vector<FilmTile> tiles = film.copyActiveTiles();
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].offset[0], 4u);  // no feather without a valid full image
    EXPECT_EQ(tiles[0].size[0], 4u);
    // Region tiles are rendered toward the region limit whatever the film's goal: take one slice.
    RefPtr<RenderFilmWork> work = film.takeWork(1, 1, false);
    ASSERT_TRUE(work);
    film.returnWork(work, makeResult(*work, 4, [](uint32_t c, uint32_t, uint32_t) { return c == 0 ? 1.0f : 0.0f; }));
    ASSERT_TRUE(waitUntil([&] { return owner.merges.load() == 1; }));
    EXPECT_EQ(weightAt(film, 4, 4), 1.0f);
    // A feather of 3 would have covered this pixel, so its 0 confirms that no margin was rendered.
    EXPECT_EQ(weightAt(film, 3, 4), 0.0f);

    film.clear(1);  // with region tiles only the region rectangle is wiped
    EXPECT_EQ(weightAt(film, 4, 4), 0.0f);

    // The image outside the region was never rendered, so there is nothing to continue from: the
    // film is cleared and counts as valid again with 0 samples.
    film.setRenderRegion(RenderRegion{});
    EXPECT_TRUE(film.isFullImageValid());
    EXPECT_EQ(film.getFinishedSamplesPerPixel(), 0u);
    // The same disabled region again changes nothing.
    const uint32_t generation = film.getResetGeneration();
    RenderRegion disabled;
    // The corners differ from those of the current region, but both are disabled, so the change
    // must not cause a reset.
    disabled.min[0] = 3;
    film.setRenderRegion(disabled);
    EXPECT_EQ(film.getResetGeneration(), generation);
}

// ---- random values ----

TEST(RenderFilmRandom, RandomValuesFollowTheSeedAndStaticNoiseSendsNone) {
    // Each call builds a new film, so only the seed and the noise setting can make the values
    // differ.
    auto firstValues = [](uint32_t seed, bool staticNoise) {
        RenderFilm film("beauty", nullptr, &testPool(), seed);
        Configuration config;
        config.staticNoise = staticNoise;
        EXPECT_TRUE(configureFilm(film, filmSettings(4, 4), passesOf({0}), config));
        RefPtr<RenderFilmWork> work = film.takeWork(1, 1, false);
        // The values are copied into a vector because the slice is dropped when the lambda
        // returns.
        return std::make_pair(work->noRandomValues,
                              std::vector<uint32_t>(work->randomValues, work->randomValues + 100));
    };
    const auto a = firstValues(5, false), b = firstValues(5, false), c = firstValues(6, false);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.second, c.second);
    EXPECT_FALSE(a.first);
    const auto quiet = firstValues(5, true);
    EXPECT_TRUE(quiet.first);
    // The flag alone is not enough: the array must hold zeros too, even though the seed is the one
    // that gave random values above.
    EXPECT_EQ(quiet.second, std::vector<uint32_t>(100, 0u));
}

TEST(RenderFilmRate, MeasurementReportsZeroAfterItsFirstPoint) {
    CountingOwner owner;
    RenderFilm film("beauty", &owner, &testPool());
    ASSERT_TRUE(configureFilm(film, filmSettings(8, 4), passesOf({0})));
    RefPtr<RenderFilmWork> work = film.takeWork(2, 1, false);
    EXPECT_EQ(film.getSamplesPerSecond(), 0.0);
    // Makes sure that measurable time passes before the merge, as a rate needs both samples and a
    // time span.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    film.returnWork(work, makeResult(*work, 4, [](uint32_t, uint32_t, uint32_t) { return 1.0f; }));
    ASSERT_TRUE(waitUntil([&] { return owner.merges.load() == 1; }));
    EXPECT_GT(film.getSamplesPerSecond(), 0.0);
    // A clear starts the measurement over, so the rate of the old render does not carry into the
    // new one.
    film.clear(1);
    EXPECT_EQ(film.getSamplesPerSecond(), 0.0);
}

}  // namespace
