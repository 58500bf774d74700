// Blending a tile result into the film buffer: values land in the tile's pixels of every plane, subsampled
// results fill every second row, and the padding of a result row touches nothing.
#include <gtest/gtest.h>

#include <vector>

#include "render/film/FilmBlend.h"

namespace {

// A 3 x 4 tile at (1, 1) of a 6 x 6 film (pitch 8), two channels; value = 100 * channel + 10 * row + x.
struct BlendFixture {
    FilmTileGeometry tile;
    std::vector<float> result;
    std::vector<float> film = std::vector<float>(8 * 6 * 2, 0.0f);
    FilmBlendTarget target{film.data(), 8, 6};

    BlendFixture() {
        tile.offset[0] = tile.offset[1] = 1;
        tile.size[0] = 3;
        tile.size[1] = 4;
        tile.pitch = 4;
        tile.pixelCount = 16;
        result.assign(32, 0.0f);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 4; ++x)
                    result[c * 16 + y * 4 + x] = x < 3 ? float(100 * c + 10 * y + x) : 999.0f;  // 999: padding
    }
    float at(uint32_t c, uint32_t x, uint32_t y) const { return film[c * 48 + y * 8 + x]; }
};

TEST(FilmTileBlend, KnownValuesLandInTheTilePixelsOfEveryPlane) {
    BlendFixture f;
    blendTileResult(f.result.data(), f.tile, 2, 1, f.target);
    blendTileResult(f.result.data(), f.tile, 2, 1, f.target);  // accumulates
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t y = 0; y < 6; ++y)
            for (uint32_t x = 0; x < 8; ++x) {
                const bool inside = x >= 1 && x < 4 && y >= 1 && y < 5;
                const float expected = inside ? 2.0f * float(100 * c + 10 * (y - 1) + (x - 1)) : 0.0f;
                EXPECT_EQ(f.at(c, x, y), expected) << c << " " << x << " " << y;
            }
}

TEST(FilmTileBlend, SubsamplingTwoAddsEverySecondRowOnly) {
    BlendFixture f;
    blendTileResult(f.result.data(), f.tile, 2, 2, f.target);
    EXPECT_EQ(f.at(1, 2, 1), 101.0f);  // tile row 0
    EXPECT_EQ(f.at(1, 2, 2), 0.0f);    // tile row 1 skipped
    EXPECT_EQ(f.at(1, 2, 3), 121.0f);  // tile row 2
    EXPECT_EQ(f.at(0, 3, 4), 0.0f);    // tile row 3 skipped
}

TEST(FilmTileBlend, TileAtTheLastFilmPixelsStaysInsideTheBuffer) {
    BlendFixture f;
    f.tile.offset[0] = 5;  // columns 5..7 of the pitch-8 rows, rows 2..5: the last floats of the last plane
    f.tile.offset[1] = 2;
    blendTileResult(f.result.data(), f.tile, 2, 1, f.target);
    EXPECT_EQ(f.at(1, 7, 5), 132.0f);
    EXPECT_EQ(f.at(0, 0, 3), 0.0f);  // the padding float did not spill into the next row
}

}  // namespace
