// Cutting film regions into tiles, the spiral order of the tiles and the sample index bookkeeping of a tile.
#include <gtest/gtest.h>

#include <set>

#include "render/film/FilmTile.h"

namespace {

// The tests cover three steps: buildFilmTiles cuts a region into tiles, spiralOrder ranks the grid
// cells, and SampleIndexTracker hands out a tile's sample indices and takes them back. The tracker
// tests call reset() first to choose between reusable indices from 0 and a sequential count from
// 1. Cut cases are a table of region sizes with the grid and nominal tile size expected for them.
struct CutCase {
    uint32_t width, height;
    uint32_t cols, rows;
    uint32_t nominalW, nominalH;
};

class FilmTileCutting : public ::testing::TestWithParam<CutCase> {};

TEST_P(FilmTileCutting, GridAndNominalSizeAndTilesCoverTheRegionOnce) {
    const CutCase c = GetParam();
    const uint32_t size[2] = {c.width, c.height}, offset[2] = {10, 20};
    std::vector<FilmTile> tiles;
    uint32_t nominal[2] = {};
    // Three channels and generation 7 are passed in so that the byte size and the generation can
    // be checked on each tile.
    buildFilmTiles(size, offset, 3, false, 7, tiles, nominal);
    EXPECT_EQ(nominal[0], c.nominalW);
    EXPECT_EQ(nominal[1], c.nominalH);
    ASSERT_EQ(tiles.size(), size_t(c.cols) * c.rows);

    uint64_t covered = 0;
    std::set<std::pair<uint32_t, uint32_t>> cells;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const FilmTile& t = tiles[i];
        EXPECT_EQ(t.index, i);
        EXPECT_LT(t.column, c.cols);
        EXPECT_LT(t.row, c.rows);
        cells.insert({t.column, t.row});
        EXPECT_EQ(t.pitch, (t.size[0] + 3) & ~3u);
        EXPECT_EQ(t.pixelCount, t.pitch * t.size[1]);
        EXPECT_EQ(t.byteSize, uint64_t(t.pixelCount) * 3 * 4);
        EXPECT_EQ(t.generation, 7u);
        EXPECT_LE(t.area(), kMaxTilePixels);
        EXPECT_GE(t.offset[0], 10u);
        EXPECT_LE(t.offset[0] + t.size[0], 10 + c.width);
        EXPECT_LE(t.offset[1] + t.size[1], 20 + c.height);
        // Just the last column and the last row may have a size that is no multiple of four, as
        // they take what is left of the region.
        if (t.column + 1 < c.cols) {
            EXPECT_EQ(t.size[0] % 4, 0u);
        }
        if (t.row + 1 < c.rows) {
            EXPECT_EQ(t.size[1] % 4, 0u);
        }
        covered += t.area();
    }
    EXPECT_EQ(cells.size(), tiles.size());
    // With distinct cells and tiles inside the region, equal areas mean that a gap could hide only
    // behind an overlap of the same size.
    EXPECT_EQ(covered, uint64_t(c.width) * c.height);
}

// Nominal sizes are rounded up to a multiple of four. 4000 / 6 is about 667, which becomes 668, so
// the last column keeps 4000 - 5 * 668 = 660. 724 x 724 still fits one tile, while 725 x 725 needs
// two rows of 364.
INSTANTIATE_TEST_SUITE_P(Table, FilmTileCutting,
                         ::testing::Values(CutCase{1, 1, 1, 1, 4, 4}, CutCase{1920, 1080, 2, 2, 960, 540},
                                           CutCase{4000, 3000, 6, 4, 668, 752}, CutCase{724, 724, 1, 1, 724, 724},
                                           CutCase{725, 725, 1, 2, 728, 364}));

TEST(FilmTileCuttingDetail, OnePixelRegionIsOneTileOfPitchFour) {
    const uint32_t size[2] = {1, 1}, offset[2] = {0, 0};
    std::vector<FilmTile> tiles;
    uint32_t nominal[2];
    buildFilmTiles(size, offset, 1, false, 0, tiles, nominal);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].size[0], 1u);
    EXPECT_EQ(tiles[0].size[1], 1u);
    EXPECT_EQ(tiles[0].pitch, 4u);
    EXPECT_FALSE(tiles[0].indices.sequential());
}

TEST(FilmTileCuttingDetail, PhotonRegionIsOneSequentialTileWhateverItsSize) {
    const uint32_t size[2] = {4000, 3000}, offset[2] = {5, 6};
    std::vector<FilmTile> tiles;
    uint32_t nominal[2];
    buildFilmTiles(size, offset, 2, true, 0, tiles, nominal);
    // The 12 million pixels stay in one tile; the pixel limit checked for the other tiles does not
    // apply here.
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(nominal[0], 4000u);
    EXPECT_EQ(nominal[1], 3000u);
    EXPECT_EQ(tiles[0].offset[0], 5u);
    EXPECT_TRUE(tiles[0].indices.sequential());
}

TEST(FilmTileSpiral, ThreeByThreeStartsInTheCentreAndTurnsClockwise) {
    // The vector is indexed by row * cols + column and holds the cell's rank. Rank 0 is the middle
    // cell, 1 lies to its right, 2 below that, and 8 ends in the upper right corner.
    EXPECT_EQ(spiralOrder(3, 3), (std::vector<uint32_t>{6, 7, 8, 5, 0, 1, 4, 3, 2}));
}

TEST(FilmTileSpiral, WideAndTallGridsNumberEveryCellOnce) {
    for (auto [cols, rows] : {std::pair{6u, 4u}, std::pair{1u, 5u}, std::pair{7u, 1u}, std::pair{2u, 2u}}) {
        const auto order = spiralOrder(cols, rows);
        std::set<uint32_t> unique(order.begin(), order.end());
        EXPECT_EQ(unique.size(), size_t(cols) * rows);
        // As many distinct ranks as cells, with cells - 1 as the highest, leave no number out.
        EXPECT_EQ(*unique.rbegin(), cols * rows - 1);
        // With an even count the start is the cell before the middle: 6 x 4 starts at row 1,
        // column 2, which is entry 8.
        EXPECT_EQ(order[((rows - 1) / 2) * cols + (cols - 1) / 2], 0u);
    }
    EXPECT_EQ(spiralOrder(2, 2), (std::vector<uint32_t>{0, 1, 3, 2}));
}

TEST(SampleIndexTracking, GivenBackIndicesAreHandedOutAgainBeforeNewOnes) {
    SampleIndexTracker tracker;
    tracker.reset(false);
    uint32_t first[3];
    tracker.allocate(3, first);
    EXPECT_EQ(first[0], 0u);
    EXPECT_EQ(first[2], 2u);
    // false gives the index back for reuse, true marks it as finished for good.
    tracker.finishOne(1, false);
    EXPECT_EQ(tracker.returnedCount(), 1u);
    EXPECT_EQ(tracker.allocateOne(), 1u);
    EXPECT_EQ(tracker.returnedCount(), 0u);
    EXPECT_EQ(tracker.allocateOne(), 3u);
    // Index 1 went out twice but counts once: 0 to 3 are four indices.
    EXPECT_EQ(tracker.handedOutCount(), 4u);
}

TEST(SampleIndexTracking, FinishedLeadingIndicesAreCompactedAway) {
    SampleIndexTracker tracker;
    tracker.reset(false);
    uint32_t indices[4];
    tracker.allocate(4, indices);
    const uint32_t later[2] = {1, 2};
    tracker.finish(2, later, true);
    EXPECT_EQ(tracker.base(), 0u);  // index 0 is still out
    tracker.finishOne(0, true);
    // Finishing 0 closes the gap before 1 and 2, so the three leave together and states() keeps
    // one entry, for index 3.
    EXPECT_EQ(tracker.base(), 3u);
    EXPECT_EQ(tracker.states(), (std::vector<uint32_t>{SampleIndexTracker::kHandedOut}));
    EXPECT_EQ(tracker.handedOutCount(), tracker.base() + tracker.states().size());
    tracker.finishOne(0, true);  // a stale index changes nothing
    EXPECT_EQ(tracker.base(), 3u);
}

TEST(SampleIndexTracking, SequentialTrackerOnlyCountsFromOne) {
    SampleIndexTracker tracker;
    tracker.reset(true);
    EXPECT_EQ(tracker.allocateOne(), 1u);
    tracker.finishOne(1, false);
    // A sequential tracker does not store the failed index, so the next one is 2 and 1 is skipped.
    EXPECT_EQ(tracker.returnedCount(), 0u);
    EXPECT_EQ(tracker.allocateOne(), 2u);
    tracker.clear();
    // clear() restarts the count but keeps the mode chosen by reset().
    EXPECT_TRUE(tracker.sequential());
    EXPECT_EQ(tracker.allocateOne(), 1u);
}

}  // namespace
