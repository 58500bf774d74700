// Handing out and taking back work slices over a film's tiles.
#include <gtest/gtest.h>

#include <set>

#include "render/film/FilmTileScheduler.h"

namespace {

// Four tiles in a 2 x 2 grid (1920 x 1080 cuts into 960 x 540 tiles).
FilmTileScheduler fourTiles(bool pmc = false) {
    // The two cuts give tiles of 518400 pixels, the number behind the sample counts expected
    // below.
    const uint32_t size[2] = {1920, 1080}, offset[2] = {0, 0};
    FilmTileScheduler scheduler;
    scheduler.configure(size, offset, 4, pmc);
    return scheduler;
}

TEST(FilmSliceHandout, LeastSampledTileFirstTiesBySpiralOrderUntilTheGoal) {
    FilmTileScheduler scheduler = fourTiles();
    std::vector<uint32_t> order;
    for (int i = 0; i < 8; ++i) {
        // Goal 4 with 2 samples per pixel in a slice means two slices per tile, eight in total.
        // After its first slice tile 0 stands at 2 and the others at 0, so the turn passes on.
        auto work = scheduler.takeWork(4, 2, false);
        ASSERT_TRUE(work);
        EXPECT_EQ(work->sampleCount, 2u * 960 * 540);
        order.push_back(work->tileRecord->index);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 3, 0, 1, 2, 3}));
    // No slice has come back yet, so it is the assigned samples, not the finished ones, that count
    // towards the goal.
    EXPECT_FALSE(scheduler.takeWork(4, 2, false));
}

TEST(FilmSliceHandout, SliceNeverCarriesMoreThanItsSixtyFourIndices) {
    FilmTileScheduler scheduler = fourTiles();
    auto work = scheduler.takeWork(1000, 500, false);
    ASSERT_TRUE(work);
    // The request for 500 samples per pixel is cut to 64, the number of entries the test expects
    // in sampleIndices.
    EXPECT_EQ(work->splitSamples().first, 64u);
    EXPECT_EQ(work->sampleIndices[63], 63u);
}

TEST(FilmSliceHandout, FailedSliceHandsTheSameIndicesOutAgain) {
    FilmTileScheduler scheduler = fourTiles();
    auto failed = scheduler.takeWork(8, 3, true);
    ASSERT_TRUE(failed);
    // Zero rendered samples mean failure: there is nothing to merge, and the assigned samples are
    // taken back. Tile 0 is then level with the others and wins the tie again.
    EXPECT_FALSE(scheduler.returnWork(*failed, 0));
    EXPECT_EQ(scheduler.tiles()[0].assignedSamples, 0u);
    auto again = scheduler.takeWork(8, 3, true);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->tileRecord, failed->tileRecord);
    EXPECT_EQ((std::vector<uint32_t>(again->sampleIndices, again->sampleIndices + 3)),
              (std::vector<uint32_t>(failed->sampleIndices, failed->sampleIndices + 3)));
}

TEST(FilmSliceHandout, MergedSlicesFinishTheirIndicesAndShortResultsCorrectTheTile) {
    FilmTileScheduler scheduler = fourTiles();
    auto work = scheduler.takeWork(8, 2, true);
    ASSERT_TRUE(work);
    const uint32_t rendered = 960 * 540;  // the device delivered one of the two samples per pixel
    // Of 1036800 assigned samples 518400 arrived, and returnWork() lowers the tile to that number
    // before finishMerged() books it as finished.
    EXPECT_TRUE(scheduler.returnWork(*work, rendered));
    EXPECT_EQ(scheduler.tiles()[0].assignedSamples, rendered);
    scheduler.finishMerged(*work, rendered);
    EXPECT_EQ(scheduler.tiles()[0].finishedSamples, rendered);
    // Both indices of the slice count as used even though half of the samples are absent, so
    // neither is handed out again.
    EXPECT_EQ(scheduler.tiles()[0].indices.base(), 2u);
}

TEST(FilmSliceHandout, SliceFromBeforeAResetIsNotMergedAndChangesNothing) {
    FilmTileScheduler scheduler = fourTiles();
    auto stale = scheduler.takeWork(8, 2, false);
    ASSERT_TRUE(stale);
    scheduler.reset();
    // Even a complete result is refused after reset(), since its samples would otherwise count
    // towards the new start.
    EXPECT_FALSE(scheduler.returnWork(*stale, stale->sampleCount));
    scheduler.finishMerged(*stale, stale->sampleCount);
    for (const FilmTile& tile : scheduler.tiles()) {
        EXPECT_EQ(tile.assignedSamples, 0u);
        EXPECT_EQ(tile.finishedSamples, 0u);
    }
    EXPECT_FALSE(scheduler.returnWork(*stale, 0));
    // A stale failure must not give its indices back either, or the fresh tracker would hold
    // indices it had not handed out.
    EXPECT_EQ(scheduler.tiles()[stale->tileRecord->index].indices.returnedCount(), 0u);
}

TEST(FilmSliceHandout, PhotonTileCountsSequentialIndicesAndStopsAtTheGoal) {
    const uint32_t size[2] = {4, 2}, offset[2] = {0, 0};
    FilmTileScheduler scheduler;
    scheduler.configure(size, offset, 4, true);
    auto first = scheduler.takeWork(2, 1, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->sampleCount, 8u);
    EXPECT_EQ(first->sampleIndices[0], 1u);
    EXPECT_FALSE(scheduler.returnWork(*first, 0));  // gives the samples back, no index reused
    auto second = scheduler.takeWork(2, 4, false);
    ASSERT_TRUE(second);
    // The slice asks for 4 samples per pixel but is cut to the goal: 2 * 8 pixels = 16.
    EXPECT_EQ(second->sampleCount, 16u);
    EXPECT_EQ(second->sampleIndices[0], 2u);
    EXPECT_FALSE(scheduler.takeWork(2, 4, false));
}

}  // namespace
