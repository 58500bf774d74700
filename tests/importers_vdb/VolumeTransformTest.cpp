// The placement of an imported grid: the voxel-to-world matrix for the volume's index space (length unit,
// index shift, rotated and mirrored transforms, non-linear ones), and the resampling that moves the active
// voxels to index (0, 0, 0) with their values, states, tiles and background, and the count of the leaves such a
// move makes, which the import checks before it moves.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "VdbTestFiles.h"
#include "testsupport/LogCapture.h"
#include "vdb/WholeVoxelShift.h"

namespace {

using namespace Veltra;
using openvdb::Coord;
using testsupport::LogCapture;
using vdbtest::ImportFixture;
using vdbtest::VolumeResource;

using Rows = float[3][4];

// The translation is applied after the scale, so it stays in world units: index i lands at
// voxelSize * i + translation. With 0.5 and (1, 2, 3), index (10, 20, 30) lands at (6, 12, 18).
openvdb::FloatGrid::Ptr scaledGrid(double voxelSize, const openvdb::Vec3d& translation) {
    openvdb::FloatGrid::Ptr grid = vdbtest::floatGrid("density", {{Coord(0, 0, 0), 1.0f}});
    openvdb::math::Transform::Ptr transform = openvdb::math::Transform::createLinearTransform(voxelSize);
    transform->postTranslate(translation);
    grid->setTransform(transform);
    return grid;
}

// The minimum comes from the caller and need not be an active voxel of the grid, whose callers
// here activate just index (0, 0, 0). The index shift is thus tested apart from finding the active
// box.
Matrix<float> placedWithUnit(int32_t unit, const openvdb::FloatGrid::Ptr& grid, const Coord& minimum) {
    ImportFixture f({grid}, VolumeResource().set(A_GEOIMP_SCALE_UNIT, unit));
    return f.importer.computeVolumeTransform<1>(grid, minimum);
}

TEST(VolumeTransform, ScaleTranslateGridByUnitAndMinimum) {
    const Rows base = {{0.5f, 0, 0, 6}, {0, 0.5f, 0, 12}, {0, 0, 0.5f, 18}};
    struct Case {
        int32_t unit;
        Coord minimum;
        float factor;
        float translation[3];
    };
    // Each translation is where the file puts the minimum, before the unit factor. For (-5, 0, 3)
    // that is 0.5 * -5 + 1 = -1.5, 0.5 * 0 + 2 = 2 and 0.5 * 3 + 3 = 4.5.
    const Case cases[] = {
        {4, Coord(10, 20, 30), 1.0f, {6, 12, 18}},
        {8, Coord(10, 20, 30), 0.0254f, {6, 12, 18}},
        {0, Coord(10, 20, 30), 1.0f, {6, 12, 18}},  // outside the units: metres
        {15, Coord(10, 20, 30), 1.0f, {6, 12, 18}},
        {4, Coord(-5, 0, 3), 1.0f, {-1.5f, 2, 4.5f}},
        {4, Coord(0, 0, 0), 1.0f, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << ", minimum " << c.minimum);
        const Matrix<float> m = placedWithUnit(c.unit, scaledGrid(0.5, {1, 2, 3}), c.minimum);
        for (int r = 0; r < 3; ++r) {
            // The unit factor must reach the axes and the translation alike, or the volume would
            // change size without moving to match. For unit 8 the diagonal becomes 0.5 * 0.0254 =
            // 0.0127 and the x translation 6 * 0.0254 = 0.1524.
            for (int col = 0; col < 3; ++col)
                EXPECT_FLOAT_EQ(m.m[r][col], float(double(base[r][col]) * double(c.factor))) << r << "," << col;
            EXPECT_FLOAT_EQ(m.m[r][3], float(double(c.translation[r]) * double(c.factor))) << r;
        }
    }
}

// A grid rotated 90 degrees about z with voxel sizes (0.5, 1, 2), and one also mirrored on x: the matrix puts
// index (i, j, k) where the file puts voxel minimum + (i, j, k).
TEST(VolumeTransform, RotatedAndMirroredGridsPlaceEveryVoxelWhereTheFileDoes) {
    // The mirrored pass gives the linear part a negative determinant, which a placement rebuilt
    // from a rotation and positive scales could not reproduce.
    for (const double mirror : {1.0, -1.0}) {
        SCOPED_TRACE(mirror < 0 ? "mirrored" : "rotated");
        openvdb::Mat4d linear = openvdb::Mat4d::identity();
        // The order matters: scale along the index axes first, then rotate, then translate in
        // world space. Rotating before the non-uniform scale would apply the sizes 0.5, 1 and 2 to
        // the wrong axes.
        linear.preScale(openvdb::Vec3d(0.5 * mirror, 1.0, 2.0));
        linear.postRotate(openvdb::math::Z_AXIS, M_PI / 2);
        linear.postTranslate(openvdb::Vec3d(3, -4, 5));
        openvdb::FloatGrid::Ptr grid = vdbtest::floatGrid("density", {{Coord(0, 0, 0), 1.0f}});
        grid->setTransform(openvdb::math::Transform::createLinearTransform(linear));
        const Coord minimum(-7, 3, 12);
        const Matrix<float> m = placedWithUnit(4, grid, minimum);

        // The fixed seed repeats the same engine sequence on each run, so a failing index can be
        // reproduced.
        std::mt19937 random(133);
        std::uniform_int_distribution<int> index(-50, 50);
        for (int n = 0; n < 20; ++n) {
            const int ijk[3] = {index(random), index(random), index(random)};
            const openvdb::Vec3d expected = grid->transform().indexToWorld(
                openvdb::Vec3d(minimum.x() + ijk[0], minimum.y() + ijk[1], minimum.z() + ijk[2]));
            // The result is read as a matrix for column vectors, with the translation in column 3.
            // OpenVDB's own matrices act on row vectors and keep it in the last row, so a missing
            // transpose shows up here. Summing in double leaves the float matrix entries as the
            // main rounding.
            for (int r = 0; r < 3; ++r) {
                const double placed = double(m.m[r][0]) * ijk[0] + double(m.m[r][1]) * ijk[1] +
                                      double(m.m[r][2]) * ijk[2] + double(m.m[r][3]);
                EXPECT_NEAR(placed, expected[r], 1e-5) << "index " << ijk[0] << " " << ijk[1] << " " << ijk[2];
            }
        }
    }
}

// The capture must exist before the transform is computed, since the message is logged during that
// call.
TEST(VolumeTransform, NonLinearTransformIsPlacedWithTheIdentityAndLogged) {
    LogCapture log;
    openvdb::FloatGrid::Ptr grid = vdbtest::floatGrid("density", {{Coord(0, 0, 0), 1.0f}});
    grid->setTransform(openvdb::math::Transform::createFrustumTransform(
        openvdb::BBoxd(openvdb::Vec3d(0, 0, 0), openvdb::Vec3d(10, 10, 10)), 0.5, 2.0));
    ImportFixture f({grid}, VolumeResource().set(A_GEOIMP_SCALE_UNIT, 8), "frustum.vdb");
    // The comparison is exact, so neither the unit factor nor the minimum may touch the fallback:
    // unit 8 would otherwise put 0.0254 on the diagonal, and (4, 5, 6) would show in the
    // translation.
    EXPECT_EQ(f.importer.computeVolumeTransform<1>(grid, Coord(4, 5, 6)), Matrix<float>::identity());
    EXPECT_EQ(log.count("the transform of volume 'frustum.vdb' is not linear; it is placed with the identity"), 1);
}

template <typename T>
class ResampleAllChannelCounts : public ::testing::Test {};
using ChannelCounts = ::testing::Types<std::integral_constant<int, 1>, std::integral_constant<int, 2>,
                                       std::integral_constant<int, 3>, std::integral_constant<int, 4>,
                                       std::integral_constant<int, 5>, std::integral_constant<int, 6>>;
TYPED_TEST_SUITE(ResampleAllChannelCounts, ChannelCounts);

// Channel k gets first + k, so the channels of one value all differ and a swapped or dropped
// channel fails the comparison. For three channels, valueOf(7) is (7, 8, 9).
template <int C>
vdb::ChannelValue<C> valueOf(float first) {
    vdb::ChannelValue<C> value = openvdb::zeroVal<vdb::ChannelValue<C>>();
    for (int k = 0; k < C; ++k) vdb::channel(value, k) = first + float(k);
    return value;
}

// The active minimum is (-5, 0, 3), so each voxel moves by (5, 0, -3): (2, 9, 40) goes to (7, 9,
// 37) and the inactive (-4, 0, 3) to (1, 0, 0).
TYPED_TEST(ResampleAllChannelCounts, VoxelsMoveByMinusTheMinimumWithTheirStates) {
    constexpr int C = TypeParam::value;
    using GridT = vdb::ChannelGrid<C>;
    ImportFixture f({});
    const typename GridT::Ptr grid = GridT::create(openvdb::zeroVal<vdb::ChannelValue<C>>());
    grid->setName("smoke");
    grid->setGridClass(openvdb::GRID_FOG_VOLUME);
    grid->insertMeta("note", openvdb::StringMetadata("kept"));
    grid->setTransform(openvdb::math::Transform::createLinearTransform(0.25));
    auto accessor = grid->getAccessor();
    accessor.setValueOn(Coord(-5, 0, 3), valueOf<C>(1.0f));
    accessor.setValueOn(Coord(2, 9, 40), valueOf<C>(7.0f));
    // An inactive voxel with a value other than the background: a move that copied just the active
    // voxels would lose the 9.
    accessor.setValueOff(Coord(-4, 0, 3), valueOf<C>(9.0f));

    f.importer.resampleToOrigin<C>(grid);

    EXPECT_EQ(grid->evalActiveVoxelBoundingBox(), openvdb::CoordBBox(Coord(0, 0, 0), Coord(7, 9, 37)));
    EXPECT_EQ(grid->activeVoxelCount(), 2u);
    // A new accessor is taken because the one above belongs to the tree from before the move and
    // may cache its nodes.
    const auto resampled = grid->getConstAccessor();
    EXPECT_TRUE(resampled.isValueOn(Coord(0, 0, 0)));
    EXPECT_EQ(resampled.getValue(Coord(0, 0, 0)), valueOf<C>(1.0f));
    EXPECT_TRUE(resampled.isValueOn(Coord(7, 9, 37)));
    EXPECT_EQ(resampled.getValue(Coord(7, 9, 37)), valueOf<C>(7.0f));
    EXPECT_FALSE(resampled.isValueOn(Coord(1, 0, 0)));
    EXPECT_EQ(resampled.getValue(Coord(1, 0, 0)), valueOf<C>(9.0f));
    // The grid keeps everything but its tree.
    EXPECT_EQ(grid->getName(), "smoke");
    EXPECT_EQ(grid->getGridClass(), openvdb::GRID_FOG_VOLUME);
    EXPECT_EQ(grid->template metaValue<std::string>("note"), "kept");
    // The grid's transform still describes the indices from before the move. The shift enters the
    // placement through the minimum given to computeVolumeTransform, so that minimum has to be the
    // one from before the resampling.
    EXPECT_EQ(grid->transform(), *openvdb::math::Transform::createLinearTransform(0.25));
}

// The tile fills 8 to 15 on each axis and moves by (5, 0, -3) to x 13 to 20, y 8 to 15, z 5 to 12.
// Its 512 voxels and the single one make 513.
TEST(Resample, ActiveTileArrivesAsActiveValuesShiftedByMinusTheMinimum) {
    ImportFixture f({});
    openvdb::FloatGrid::Ptr grid = vdbtest::floatGrid("density", {{Coord(-5, 0, 3), 1.0f}});
    vdbtest::addTile(*grid, 1, Coord(8, 8, 8), 3.0f, true);
    f.importer.resampleToOrigin<1>(grid);

    EXPECT_EQ(grid->activeVoxelCount(), 513u);
    const auto accessor = grid->getConstAccessor();
    for (int x = 13; x < 21; ++x)
        for (int y = 8; y < 16; ++y)
            for (int z = 5; z < 13; ++z) {
                ASSERT_TRUE(accessor.isValueOn(Coord(x, y, z))) << Coord(x, y, z);
                ASSERT_EQ(accessor.getValue(Coord(x, y, z)), 3.0f) << Coord(x, y, z);
            }
    // The two probes sit one voxel before and one voxel past the moved tile on x, to catch a block
    // that grew while moving.
    EXPECT_FALSE(accessor.isValueOn(Coord(12, 8, 5)));
    EXPECT_FALSE(accessor.isValueOn(Coord(21, 15, 12)));
}

// Every voxel of a grid with scattered leaves, inactive values and tiles of both states arrives at its place
// moved by minus the minimum, value and state, whether the move keeps leaves on the leaf lattice or not.
TEST(Resample, EveryVoxelMovesWithItsValueAndStateOnAndOffTheLeafLattice) {
    struct Case {
        const char* name;
        Coord minimum;
    };
    // A leaf spans 8 voxels per axis. A minimum of multiples of 8 moves each leaf exactly onto
    // another leaf's place; (-13, 5, 27) spreads a leaf over eight places, and (8, 8, 3) over two
    // along z.
    const Case cases[] = {{"on the lattice", Coord(-16, 8, 24)}, {"off the lattice", Coord(-13, 5, 27)},
                          {"off on one axis", Coord(8, 8, 3)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The background 0.25 lies outside the range of the values written below, so a voxel lost
        // in the move cannot pass for a kept one.
        openvdb::FloatGrid::Ptr grid = openvdb::FloatGrid::create(0.25f);
        auto accessor = grid->getAccessor();
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> offset(0, 30);
        std::uniform_real_distribution<float> value(1.0f, 2.0f);
        // The check below shifts by c.minimum, so the active box has to start there. The random
        // offsets are never negative and the tiles begin at 64, so nothing lies below it.
        accessor.setValueOn(c.minimum, 5.0f);
        for (int i = 0; i < 600; ++i) {
            const Coord p = c.minimum.offsetBy(offset(rng), offset(rng), offset(rng));
            if (i % 5 == 0) accessor.setValueOff(p, value(rng));
            else accessor.setValueOn(p, value(rng));
        }
        vdbtest::addTile(*grid, 0, Coord(64, 64, 64), 3.0f, true);   // leaf-sized tiles, active and inactive
        vdbtest::addTile(*grid, 0, Coord(72, 64, 64), 7.0f, false);
        // The resampling changes the grid in place, so the comparison needs its own copy of the
        // tree.
        const openvdb::FloatGrid::Ptr source = grid->deepCopy();
        const openvdb::Index64 active = source->activeVoxelCount();

        ImportFixture f({});
        f.importer.resampleToOrigin<1>(grid);

        EXPECT_EQ(grid->activeVoxelCount(), active);
        EXPECT_EQ(grid->background(), 0.25f);
        const auto from = source->getConstAccessor();
        const auto to = grid->getConstAccessor();
        const Coord shift = -c.minimum;
        // The region starts eight voxels below the minimum, so background around the data is
        // compared too. The active count above covers stray active voxels outside the region.
        const openvdb::CoordBBox region(c.minimum.offsetBy(-8), Coord(88, 80, 80));
        size_t mismatches = 0;
        // Stopping after five mismatches keeps a broken move from printing one failure for each of
        // several hundred thousand voxels.
        for (auto p = region.begin(); p && mismatches < 5; ++p) {
            const Coord q = *p + shift;
            if (from.isValueOn(*p) != to.isValueOn(q) || from.getValue(*p) != to.getValue(q)) {
                ADD_FAILURE() << *p << " -> " << q << ": " << from.getValue(*p) << " " << from.isValueOn(*p)
                              << " became " << to.getValue(q) << " " << to.isValueOn(q);
                ++mismatches;
            }
        }
    }
}

// Returning early on a zero shift would fail here: the full leaf of equal active values has to
// collapse into one active tile, which still counts as 512 active voxels.
TEST(Resample, MinimumAtTheOriginStillResamplesAndPrunes) {
    ImportFixture f({});
    openvdb::FloatGrid::Ptr grid = vdbtest::floatGrid("density");
    auto accessor = grid->getAccessor();
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            for (int z = 0; z < 8; ++z) accessor.setValueOn(Coord(x, y, z), 2.5f);
    ASSERT_EQ(grid->tree().leafCount(), 1u);

    f.importer.resampleToOrigin<1>(grid);

    EXPECT_EQ(grid->tree().leafCount(), 0u);
    EXPECT_EQ(grid->tree().activeTileCount(), 1u);
    EXPECT_EQ(grid->activeVoxelCount(), 512u);
    EXPECT_EQ(grid->tree().getValue(Coord(7, 7, 7)), 2.5f);
}

TEST(Resample, SingleChannelGridKeepsItsBackground) {
    ImportFixture f({});
    openvdb::FloatGrid::Ptr grid = openvdb::FloatGrid::create(0.5f);
    grid->tree().setValueOn(Coord(40, 41, 42), 1.0f);
    f.importer.resampleToOrigin<1>(grid);

    EXPECT_EQ(grid->background(), 0.5f);
    EXPECT_EQ(grid->tree().getValue(Coord(0, 0, 0)), 1.0f);
    // Two sources of background are read: an unset voxel inside the moved leaf, then a coordinate
    // far from any leaf, where the tree itself has to supply the value.
    EXPECT_EQ(grid->tree().getValue(Coord(1, 0, 0)), 0.5f);
    EXPECT_EQ(grid->tree().getValue(Coord(5000, -3, 9)), 0.5f);
}

// The leaves a move makes, counted before it: exactly those the moved tree holds, whether tiles and leaves
// share leaf cells (adjacent tiles, a tile beside leaves) or not, on the lattice and off it on some axes.
TEST(Resample, TheCountBeforeAMoveIsTheLeavesTheMoveMakes) {
    struct Case {
        const char* name;
        Coord shift;
        std::vector<std::tuple<openvdb::Index, Coord, bool>> tiles;  // level, origin, active
        std::vector<Coord> voxels;
    };
    // In the first case the tile lands on x 3 to 10, y 5 to 12, z 7 to 14, two leaf cells per
    // axis, so eight leaves. In the third, the first two tiles land on x -3 to 4 and 5 to 12 and
    // share the cell 0 to 7, which must count once.
    const Case cases[] = {
        {"an 8^3 tile off the lattice", Coord(3, 5, 7), {{1, Coord(0, 0, 0), true}}, {}},
        {"a 128^3 tile off on one axis", Coord(0, 8, 1), {{2, Coord(128, 0, 0), true}}, {}},
        {"adjacent tiles sharing cells", Coord(-3, 2, 1),
         {{1, Coord(0, 0, 0), true},
          {1, Coord(8, 0, 0), true},
          {1, Coord(8, 8, 0), false},
          {2, Coord(0, 128, 0), true}},
         {Coord(17, 3, 3), Coord(30, 1, 2)}},
        {"leaves beside a tile", Coord(5, 5, 5), {{2, Coord(0, 0, 0), true}}, {Coord(128, 0, 0), Coord(-1, 60, 60)}},
        {"on the lattice", Coord(16, -8, 128), {{2, Coord(0, 0, 0), true}, {1, Coord(256, 0, 0), true}},
         {Coord(3, 200, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openvdb::FloatGrid::Ptr grid = vdbtest::floatGrid("density");
        for (const auto& [level, origin, active] : c.tiles) vdbtest::addTile(*grid, level, origin, 2.0f, active);
        for (const Coord& voxel : c.voxels) grid->tree().setValueOn(voxel, 1.0f);
        // One tile list serves the move and both counts. The counts read the source tree after the
        // move, so they rely on shiftedTree leaving it unchanged.
        const auto tiles = vdb::tilesToMove(grid->tree());
        const openvdb::FloatTree::Ptr moved = vdb::shiftedTree(grid->tree(), tiles, c.shift);
        // With 0 as the last argument the count must be exact; with the largest value it may be
        // higher but never lower, so a limit checked against it cannot be passed unnoticed.
        EXPECT_EQ(vdb::shiftedLeafCount(grid->tree(), tiles, c.shift, 0), moved->leafCount());
        EXPECT_GE(vdb::shiftedLeafCount(grid->tree(), tiles, c.shift, UINT64_MAX), moved->leafCount());
    }
}

}  // namespace
