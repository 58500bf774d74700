// The multi-channel grid assembly: which channel each grid takes, the values and maxima that arrive, level sets
// and active tiles, the grids that are left out, the compaction to the channels in use and the threaded merge.
#include <gtest/gtest.h>

#include <openvdb/tools/Count.h>
#include <openvdb/tools/LevelSetUtil.h>

#include <array>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "VdbTestFiles.h"
#include "testsupport/LogCapture.h"
#include "vdb/LevelSetFog.h"
#include "vdb/MergeOps.h"

namespace {

using namespace Veltra;
using openvdb::Coord;
using testsupport::LogCapture;
using vdbtest::floatGrid;
using vdbtest::ImportFixture;
using vdbtest::vec3Grid;
using vdbtest::VolumeResource;
using Offsets = std::array<int32_t, 6>;

// The held alternative's index equals its channel count, and index 0 is the result without a grid.
// A mismatch records a failure here and returns null rather than letting std::get throw, so
// callers check the pointer with ASSERT_TRUE before they use it.
template <int C>
typename vdb::ChannelGrid<C>::Ptr gridOf(const vdb::AssembledGrid& assembled) {
    EXPECT_EQ(assembled.index(), size_t(C));
    if (assembled.index() != size_t(C)) return nullptr;
    return std::get<C>(assembled);
}

// The number of active voxels, tiles counted voxel by voxel, whose channel k equals value.
template <typename GridT>
uint64_t countAt(const GridT& grid, int k, float value) {
    // An active tile is one step of the iterator but counts with all its voxels, so a full lower
    // tile adds 512. The comparison is exact, which suits values that are stored or clamped to a
    // constant such as 1.0.
    uint64_t count = 0;
    for (auto it = grid.tree().cbeginValueOn(); it; ++it) {
        if (vdb::channel(*it, k) == value) count += it.getVoxelCount();
    }
    return count;
}

openvdb::FloatGrid::Ptr withTransform(openvdb::FloatGrid::Ptr grid, double voxelSize) {
    grid->setTransform(openvdb::math::Transform::createLinearTransform(voxelSize));
    return grid;
}

VolumeResource velocityComponents() {
    return VolumeResource()
        .set(A_VOLUME_VELOCITY_ID_X, std::string("vx"))
        .set(A_VOLUME_VELOCITY_ID_Y, std::string("vy"))
        .set(A_VOLUME_VELOCITY_ID_Z, std::string("vz"));
}

TEST(GridAssembly, SmokeFileFillsFiveChannels) {
    LogCapture log;
    // The three grids share the origin, so five written voxels beyond duplicates collapse to four
    // active ones: (0, 0, 0), (5, 0, 0), (9, 9, 9) and (40, 0, 0). The negative density is active
    // too but must not affect the maximum of 0.9.
    ImportFixture f({floatGrid("density", {{Coord(0, 0, 0), 0.7f}, {Coord(5, 0, 0), 0.9f}, {Coord(9, 9, 9), -2.0f}}),
                     floatGrid("temperature", {{Coord(0, 0, 0), 300.0f}, {Coord(40, 0, 0), 500.0f}}),
                     vec3Grid("v", {{Coord(0, 0, 0), openvdb::Vec3s(1, 2, 3)}})});
    ASSERT_EQ(f.importer.channelCount(), 5);
    const auto grid = gridOf<5>(f.importer.assembleChannelGrids<5>());
    ASSERT_TRUE(grid);
    // The slots are scattering, absorption, emission and velocity x, y, z. Scattering and
    // absorption both name the density grid and so share channel 0, which is why six slots need
    // only five channels.
    EXPECT_EQ(f.importer.channelOffsets(), (Offsets{0, 0, 1, 2, 3, 4}));

    const auto voxel = grid->tree().getValue(Coord(0, 0, 0));
    const float expected[] = {0.7f, 300.0f, 1.0f, 2.0f, 3.0f};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(voxel[k], expected[k]) << "channel " << k;
    // A voxel of only the temperature grid holds zero in every other channel.
    const auto hot = grid->tree().getValue(Coord(40, 0, 0));
    EXPECT_TRUE(grid->tree().isValueOn(Coord(40, 0, 0)));
    EXPECT_EQ(hot[0], 0.0f);
    EXPECT_EQ(hot[1], 500.0f);
    EXPECT_EQ(hot[2], 0.0f);

    EXPECT_EQ(f.resource.number(A_VOLUME_SCATTER_MAX), 0.9f);
    EXPECT_EQ(f.resource.number(A_VOLUME_ABSORPTION_MAX), 0.9f);
    EXPECT_EQ(f.resource.number(A_VOLUME_EMISSION_MAX), 500.0f);
    EXPECT_EQ(grid->activeVoxelCount(), 4u);
    EXPECT_TRUE(grid->transform().isIdentity());
    EXPECT_TRUE(log.lines().empty());
}

TEST(GridAssembly, SharedNamesShareAChannelAndItsMaximum) {
    struct Case {
        const char* label;
        std::string scatter, absorption, emission;
        Offsets offsets;
        std::array<float, 3> maxima;  // scattering, absorption, emission
    };
    // Scattering names "a" in both cases and takes channel 0, absorption names "b" and takes
    // channel 1. Emission brings no channel of its own: it repeats the offset and the maximum of
    // whichever grid it names, so its maximum is 2 with "b" and 1 with "a".
    const Case cases[] = {
        {"emission like absorption", "a", "b", "b", {0, 1, 1, -1, -1, -1}, {1.0f, 2.0f, 2.0f}},
        {"emission like scattering", "a", "b", "a", {0, 1, 0, -1, -1, -1}, {1.0f, 2.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ImportFixture f({floatGrid("a", {{Coord(0, 0, 0), 1.0f}}), floatGrid("b", {{Coord(0, 0, 1), 2.0f}})},
                        VolumeResource()
                            .set(A_VOLUME_SCATTER_ID, c.scatter)
                            .set(A_VOLUME_ABSORPTION_ID, c.absorption)
                            .set(A_VOLUME_EMISSION_ID, c.emission));
        ASSERT_EQ(f.importer.channelCount(), 2);
        const auto grid = gridOf<2>(f.importer.assembleChannelGrids<2>());
        ASSERT_TRUE(grid);
        EXPECT_EQ(f.importer.channelOffsets(), c.offsets);
        EXPECT_EQ(f.resource.number(A_VOLUME_SCATTER_MAX), c.maxima[0]);
        EXPECT_EQ(f.resource.number(A_VOLUME_ABSORPTION_MAX), c.maxima[1]);
        EXPECT_EQ(f.resource.number(A_VOLUME_EMISSION_MAX), c.maxima[2]);
        // The two grids have no voxel in common, so each voxel shows its own grid's value in one
        // channel and the zero background in the other.
        EXPECT_EQ(grid->tree().getValue(Coord(0, 0, 0)), openvdb::Vec2s(1, 0));
        EXPECT_EQ(grid->tree().getValue(Coord(0, 0, 1)), openvdb::Vec2s(0, 2));
    }
}

TEST(GridAssembly, MaximumIsTheLargestActiveValueOfTheSourceAlone) {
    // All density values are negative, so the expected maximum is -0.25. A search that started
    // from 0, or one that read the merged channel where the temperature voxel at (100, 0, 0) holds
    // 0, would give 0 instead.
    ImportFixture f({floatGrid("density", {{Coord(1, 0, 0), -0.5f}, {Coord(2, 0, 0), -0.25f}}),
                     floatGrid("temperature", {{Coord(100, 0, 0), 10.0f}})},
                    VolumeResource().set(A_VOLUME_EMISSION_ID, std::string("temperature")));
    // The temperature grid's voxels become active in the density grid too, with its inactive value 0.
    ImportFixture g({floatGrid("temperature", {{Coord(100, 0, 0), 10.0f}}),
                     floatGrid("density", {{Coord(1, 0, 0), -0.5f}, {Coord(2, 0, 0), -0.25f}})},
                    VolumeResource()
                        .set(A_VOLUME_SCATTER_ID, std::string("temperature"))
                        .set(A_VOLUME_ABSORPTION_ID, std::string("density"))
                        .set(A_VOLUME_EMISSION_ID, std::string("density")));
    // The maxima are written to the resource during the assembly, so both assemblies have to run
    // before the numbers are read.
    ASSERT_TRUE(gridOf<2>(f.importer.assembleChannelGrids<2>()));
    ASSERT_TRUE(gridOf<2>(g.importer.assembleChannelGrids<2>()));
    EXPECT_EQ(f.resource.number(A_VOLUME_SCATTER_MAX), -0.25f);
    EXPECT_EQ(f.resource.number(A_VOLUME_ABSORPTION_MAX), -0.25f);
    EXPECT_EQ(g.resource.number(A_VOLUME_ABSORPTION_MAX), -0.25f);
    EXPECT_EQ(g.resource.number(A_VOLUME_EMISSION_MAX), -0.25f);
    // A grid without active values takes its channel; its maximum is 0.
    ImportFixture empty({floatGrid("density"), floatGrid("temperature", {{Coord(3, 3, 3), 7.0f}})});
    const auto grid = gridOf<2>(empty.importer.assembleChannelGrids<2>());
    ASSERT_TRUE(grid);
    // A grid with no active voxels still counts as loaded: density keeps channel 0 and temperature
    // stays at channel 1, with no compaction.
    EXPECT_EQ(empty.importer.channelOffsets(), (Offsets{0, 0, 1, -1, -1, -1}));
    EXPECT_EQ(empty.resource.number(A_VOLUME_SCATTER_MAX), 0.0f);
    EXPECT_EQ(empty.resource.number(A_VOLUME_EMISSION_MAX), 7.0f);
}

TEST(GridAssembly, ALevelSetArrivesAsAFullFogVolume) {
    const float radius = 20.0f;
    // The assembly converts the file's grid in place, so the reference is a second sphere of its
    // own, converted directly with the same function the result is compared to.
    auto alone = vdbtest::sphereLevelSet("density", radius);
    vdb::levelSetToFogVolume(*alone, 0.04f);
    // The interior of the sphere is 1.0 after the conversion, the band's innermost voxels included.
    const uint64_t fullAlone = countAt(*alone, 0, 1.0f);
    // This keeps the comparison below meaningful. At 4096 full voxels the one percent tolerance
    // allows a difference of about 41, whereas a nearly empty reference would pass or fail by
    // chance.
    ASSERT_GE(fullAlone, 4096u);

    // The temperature grid makes this a two-channel assembly, so the sphere's values have to pass
    // through the merge into a vector grid and are not simply handed over.
    ImportFixture f({vdbtest::sphereLevelSet("density", radius), floatGrid("temperature", {{Coord(0, 0, 30), 5.0f}})});
    ASSERT_EQ(f.importer.channelCount(), 2);
    const auto grid = gridOf<2>(f.importer.assembleChannelGrids<2>());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->tree().getValue(Coord(0, 0, 0))[0], 1.0f);
    const uint64_t full = countAt(*grid, 0, 1.0f);
    EXPECT_NEAR(double(full), double(fullAlone), 0.01 * double(fullAlone));
    EXPECT_EQ(f.resource.number(A_VOLUME_SCATTER_MAX), 1.0f);
    EXPECT_EQ(openvdb::tools::minMax(alone->tree()).max(), 1.0f);
    // The file's grid itself became a fog volume.
    EXPECT_EQ(f.importer.findGrid("density")->getGridClass(), openvdb::GRID_FOG_VOLUME);
}

TEST(GridAssembly, ActiveTilesArriveWithTheirValue) {
    // A lower tile where no other grid has voxels, and one where the temperature grid has a leaf.
    auto density = floatGrid("density");
    // A level 1 tile spans 8 voxels per axis, so these three cover x from 0 to 7, 64 to 71 and 128
    // to 135. The last is inactive, and its 9.0 must reach neither the merged values nor the
    // maximum.
    vdbtest::addTile(*density, 1, Coord(0, 0, 0), 0.5f, true);
    vdbtest::addTile(*density, 1, Coord(64, 0, 0), 0.25f, true);
    vdbtest::addTile(*density, 1, Coord(128, 0, 0), 9.0f, false);
    // This voxel lies inside the density tile at x = 64, so the merged grid needs a leaf where
    // density has only a tile. The tile's 0.25 then has to be spread over all 512 voxels of that
    // leaf, not just the one temperature sets.
    auto temperature = floatGrid("temperature", {{Coord(66, 1, 1), 300.0f}});
    // A level 2 tile spans 128 voxels per axis, here x from 1024 to 1151, which is why (1100, 100,
    // 3) reads 400 below.
    vdbtest::addTile(*temperature, 2, Coord(1024, 0, 0), 400.0f, true);
    ImportFixture f({density, temperature});
    const auto grid = gridOf<2>(f.importer.assembleChannelGrids<2>());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->tree().getValue(Coord(3, 4, 5)), openvdb::Vec2s(0.5f, 0.0f));
    EXPECT_EQ(grid->tree().getValue(Coord(66, 1, 1)), openvdb::Vec2s(0.25f, 300.0f));
    // This voxel is in the leaf that temperature brought but not set by temperature itself, so it
    // shows whether the density tile filled the rest of the leaf.
    EXPECT_EQ(grid->tree().getValue(Coord(70, 7, 7)), openvdb::Vec2s(0.25f, 0.0f));
    EXPECT_EQ(grid->tree().getValue(Coord(1100, 100, 3)), openvdb::Vec2s(0.0f, 400.0f));
    EXPECT_FALSE(grid->tree().isValueOn(Coord(130, 0, 0)));
    EXPECT_EQ(grid->tree().getValue(Coord(130, 0, 0)), openvdb::Vec2s(0.0f, 0.0f));
    // Two lower tiles and one level 2 tile make 512 + 512 + 2097152 = 2098176. The temperature
    // voxel at (66, 1, 1) falls within the second tile and adds nothing, nor does the inactive
    // tile.
    EXPECT_EQ(grid->activeVoxelCount(), 512u + 512u + 128u * 128u * 128u);
    EXPECT_EQ(f.resource.number(A_VOLUME_SCATTER_MAX), 0.5f);
    EXPECT_EQ(f.resource.number(A_VOLUME_EMISSION_MAX), 400.0f);
}

TEST(GridAssembly, VelocityFromComponentGrids) {
    LogCapture log;
    // There is no temperature grid, so emission falls back to density and shares channel 0. The
    // three components take channels 1 to 3 ahead of "v", which is still reported once as a level
    // set although the velocity does not come from it.
    ImportFixture f({floatGrid("density", {{Coord(0, 0, 0), 1.0f}}), floatGrid("vx", {{Coord(0, 0, 0), 4.0f}}),
                     floatGrid("vy", {{Coord(0, 0, 0), 5.0f}}), floatGrid("vz", {{Coord(0, 0, 1), 6.0f}}),
                     vec3Grid("v", {{Coord(0, 0, 0), openvdb::Vec3s(1, 1, 1)}}, openvdb::GRID_LEVEL_SET)},
                    velocityComponents().set(A_VOLUME_VELOCITY_ID, std::string("v")));
    ASSERT_EQ(f.importer.channelCount(), 4);
    const auto grid = gridOf<4>(f.importer.assembleChannelGrids<4>());
    ASSERT_TRUE(grid);
    EXPECT_EQ(log.count("grid 'v' is a float3 level set. don't know what to do with it."), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(f.importer.channelOffsets(), (Offsets{0, 0, 0, 1, 2, 3}));
    const auto voxel = grid->tree().getValue(Coord(0, 0, 0));
    EXPECT_EQ(voxel[0], 1.0f);
    EXPECT_EQ(voxel[1], 4.0f);
    EXPECT_EQ(voxel[2], 5.0f);
    // The "vz" grid is active only at (0, 0, 1), so its channel is zero at the origin while the
    // other components have values there.
    EXPECT_EQ(voxel[3], 0.0f);
    EXPECT_EQ(grid->tree().getValue(Coord(0, 0, 1))[3], 6.0f);
}

TEST(GridAssembly, GridsThatFailAtLoadAreLeftOutAndTheirChannelsDropped) {
    // The expected channel count appears twice because a grid can be rejected after the settings
    // were counted: channels picks the template argument of the assembly, keptChannels is the
    // index of the alternative it returns.
    struct Case {
        const char* label;
        openvdb::GridPtrVec grids;
        VolumeResource settings;
        int channels;            // of the settings
        size_t keptChannels;     // after the compaction, 0 for none
        Offsets offsets;
        std::vector<std::string> lines;
    };
    // Each call builds a new grid. The assembly may change grids in place, as it does with level
    // sets, so the cases must not share them.
    auto density = [] { return floatGrid("density", {{Coord(0, 0, 0), 1.0f}}); };
    auto temperature = [] { return floatGrid("temperature", {{Coord(0, 0, 0), 2.0f}}); };
    auto component = [](const char* name, double voxelSize) {
        return withTransform(floatGrid(name, {{Coord(0, 0, 0), 3.0f}}), voxelSize);
    };
    // Velocity is kept whole or not at all: one "vz" with voxel size 2 among grids of size 1 drops
    // all three components, so 5 channels become 2. A missing "vz" is different, since the
    // settings are repaired before counting: the count is 2 from the start and nothing is logged.
    // With only a rejected velocity, 3 channels become none and all offsets are -1.
    const Case cases[] = {
        {"a component with another transform",
         {density(), temperature(), component("vx", 1.0), component("vy", 1.0), component("vz", 2.0)},
         velocityComponents(),
         5,
         2,
         {0, 0, 1, -1, -1, -1},
         {"grid 'vz' has a different transform than the grids before it",
          "could not load all velocity component grids"}},
        {"a component missing from the file",
         {density(), temperature(), component("vx", 1.0), component("vy", 1.0)},
         velocityComponents(),
         2,
         2,
         {0, 0, 1, -1, -1, -1},
         {}},
        {"a scaled temperature after an identity density",
         {density(), withTransform(temperature(), 0.5)},
         VolumeResource(),
         2,
         1,
         {0, 0, -1, -1, -1, -1},
         {"grid 'temperature' has a different transform than the grids before it"}},
        {"a velocity that is a level set and nothing else",
         {vec3Grid("v", {{Coord(0, 0, 0), openvdb::Vec3s(1, 1, 1)}}, openvdb::GRID_LEVEL_SET)},
         VolumeResource(),
         3,
         0,
         {-1, -1, -1, -1, -1, -1},
         {"grid 'v' is a float3 level set. don't know what to do with it.", "no grid of the file could be loaded"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ImportFixture f(c.grids, c.settings);
        // The capture starts after the fixture, so the lines compared below come from the assembly
        // alone. They are compared as a whole list, which fixes their order as well as their text.
        LogCapture log;
        ASSERT_EQ(f.importer.channelCount(), c.channels);
        vdb::AssembledGrid assembled;
        // The channel count is a template argument, so the runtime count has to be mapped to an
        // instantiation. A new case with another count needs its own branch here, or it ends in
        // the FAIL.
        switch (c.channels) {
            case 2: assembled = f.importer.assembleChannelGrids<2>(); break;
            case 3: assembled = f.importer.assembleChannelGrids<3>(); break;
            case 5: assembled = f.importer.assembleChannelGrids<5>(); break;
            default: FAIL() << c.channels;
        }
        EXPECT_EQ(assembled.index(), c.keptChannels);
        EXPECT_EQ(f.importer.channelOffsets(), c.offsets);
        EXPECT_EQ(log.lines(), c.lines);
        // The settings are not changed by the assembly.
        EXPECT_EQ(f.importer.channelCount(), c.channels);
    }
}

TEST(GridAssembly, CompactionKeepsValuesTransformAndActiveTiles) {
    // The density grid comes first, so its voxel size of 0.5 becomes the reference and the
    // temperature grid with 0.25 is rejected. That leaves one of two channels and forces the
    // compaction. The voxel (10, 0, 0) and the tile from (8, 8, 8) to (15, 15, 15) lie in
    // different leaf regions.
    auto density = withTransform(floatGrid("density", {{Coord(0, 0, 0), 1.0f}, {Coord(10, 0, 0), 1.5f}}), 0.5);
    vdbtest::addTile(*density, 1, Coord(8, 8, 8), 0.75f, true);
    auto temperature = withTransform(floatGrid("temperature", {{Coord(0, 0, 0), 2.0f}}), 0.25);
    ImportFixture f({density, temperature});
    LogCapture log;
    const auto grid = gridOf<1>(f.importer.assembleChannelGrids<2>());
    ASSERT_TRUE(grid);
    EXPECT_EQ(f.importer.channelOffsets(), (Offsets{0, 0, -1, -1, -1, -1}));
    EXPECT_EQ(grid->transform(), density->transform());
    EXPECT_EQ(grid->tree().getValue(Coord(10, 0, 0)), 1.5f);
    EXPECT_EQ(grid->tree().getValue(Coord(12, 13, 14)), 0.75f);
    // Two single voxels and the 512 of the tile. The tile count below tells whether the tile
    // survived as a tile, because splitting it into a leaf would give the same number of voxels.
    EXPECT_EQ(grid->activeVoxelCount(), 2u + 512u);
    EXPECT_EQ(grid->tree().activeTileCount(), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

// The merge runs on TBB with one operation per task; it must give every voxel of a large grid its value.
TEST(GridAssembly, ThreadedMergeOfManyLeavesGivesEveryVoxelItsValue) {
    // The result goes up to about 191 million, beyond 2^24 = 16777216 where a float no longer
    // holds every integer, so large values are rounded. Exact comparison still works because the
    // stored and the expected values come from this same function.
    auto densityValue = [](const Coord& xyz) { return float(xyz.x() + 1000 * xyz.y() + 1000000 * xyz.z()) + 0.5f; };
    auto density = floatGrid("density");
    auto temperature = floatGrid("temperature");
    auto v = vec3Grid("v");
    {
        // The block ends the accessors before the grids are passed on, so none of them keeps
        // cached nodes of a tree that is then worked on elsewhere.
        auto d = density->getAccessor();
        auto t = temperature->getAccessor();
        auto a = v->getAccessor();
        // The steps of 8 put each (x, y, z) into a leaf of its own, giving 24 * 24 * 24 = 13824
        // leaves with two active voxels each.
        for (int x = 0; x < 24; ++x)
            for (int y = 0; y < 24; ++y)
                for (int z = 0; z < 24; ++z) {
                    for (const Coord& voxel : {Coord(8 * x, 8 * y, 8 * z), Coord(8 * x + 3, 8 * y + 5, 8 * z + 7)}) {
                        d.setValueOn(voxel, densityValue(voxel));
                        // Temperature covers about half of the leaves and velocity every third
                        // layer in x, so neighbouring leaves differ in which channels are written
                        // and which must stay zero.
                        if ((x + y + z) % 2 == 0) t.setValueOn(voxel, -densityValue(voxel));
                        if (x % 3 == 0) a.setValueOn(voxel, openvdb::Vec3s(float(x), float(y), float(z)));
                    }
                }
    }
    ASSERT_GT(density->tree().leafCount(), 10000u);
    ImportFixture f({density, temperature, v});
    const auto grid = gridOf<5>(f.importer.assembleChannelGrids<5>());
    ASSERT_TRUE(grid);
    // Temperature and velocity are set only where density is, so the union of the three topologies
    // has exactly the density grid's voxels.
    EXPECT_EQ(grid->activeVoxelCount(), density->activeVoxelCount());
    // Mismatches are counted and checked once at the end, since a check per channel could print
    // many thousands of failures.
    int wrong = 0;
    for (auto it = grid->tree().cbeginValueOn(); it; ++it) {
        const Coord xyz = it.getCoord();
        // Dividing by 8 recovers the loop indices from either voxel of a leaf: 8 * 23 + 3 = 187
        // gives 23 again. This relies on the coordinates not being negative, as integer division
        // rounds towards zero.
        const int x = xyz.x() / 8, y = xyz.y() / 8, z = xyz.z() / 8;
        const float d = densityValue(xyz);
        const float expected[] = {d, (x + y + z) % 2 == 0 ? -d : 0.0f, x % 3 == 0 ? float(x) : 0.0f,
                                  x % 3 == 0 ? float(y) : 0.0f, x % 3 == 0 ? float(z) : 0.0f};
        for (int k = 0; k < 5; ++k) {
            if ((*it)[k] != expected[k]) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Copies of the merge operations run side by side on threads of their own, each over its share of the source
// leaves, as the tasks of the threaded merge do (the race checker sees these threads, which it cannot in TBB).
TEST(GridAssembly, MergeOperationCopiesRunConcurrentlyOnDisjointLeaves) {
    using Grid = vdb::ChannelGrid<5>;
    auto density = floatGrid("density");
    auto velocity = vec3Grid("v");
    auto grid = Grid::create(openvdb::zeroVal<Grid::ValueType>());
    {
        auto d = density->getAccessor();
        auto v = velocity->getAccessor();
        auto g = grid->getAccessor();
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                for (int z = 0; z < 8; ++z) {
                    // One source voxel per leaf, at (1, 2, 3) from its corner, in 16 * 16 * 8 =
                    // 2048 leaves.
                    const Coord xyz(8 * x + 1, 8 * y + 2, 8 * z + 3);
                    d.setValueOn(xyz, float(x + y + z));
                    v.setValueOn(xyz, openvdb::Vec3s(float(x), float(y), float(z)));
                    Grid::ValueType earlier;
                    earlier[0] = -1.0f;
                    // The neighbour at x % 8 == 2 plays the part of a channel merged before. No
                    // source grid has a value there, so its -1 in channel 0 must survive both
                    // operations.
                    g.setValueOn(xyz.offsetBy(1, 0, 0), earlier);
                }
    }
    // The source voxels are made active in the target here, on one thread, before any operation
    // runs. OpenVDB does not allow nodes to be inserted into a tree from several threads at once,
    // so the structure has to be complete first.
    vdb::assembly::uniteTopologies(*grid, density->tree());
    vdb::assembly::uniteTopologies(*grid, velocity->tree());
    ASSERT_EQ(density->tree().leafCount(), 2048u);

    auto runOnThreads = [](const auto& original, const auto& sourceTree) {
        constexpr size_t kThreads = 4;
        std::vector<std::thread> threads;
        for (size_t t = 0; t < kThreads; ++t) {
            // The references stay valid because the threads are joined before this lambda returns.
            // The index t is captured by value, as the loop goes on changing it while the threads
            // run.
            threads.emplace_back([&original, &sourceTree, t] {
                // Each thread copies the operation, so whatever it holds by value is not shared.
                // The target tree remains common to all copies.
                const auto op = original;
                size_t i = 0;
                for (auto leaf = sourceTree.cbeginLeaf(); leaf; ++leaf, ++i) {
                    // Every thread walks the whole leaf list but handles only each fourth leaf,
                    // 512 of the 2048. No leaf goes to two threads, and source leaves match target
                    // leaves by position, so writes do not overlap.
                    if (i % kThreads == t) op(leaf);
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
    };
    // The first argument is the channel to write: density goes to channel 1, velocity to 2, 3 and
    // 4. Channel 0 belongs to neither. The threads of the first operation have been joined before
    // the second begins.
    runOnThreads(vdb::assembly::MergeOp<Grid>(1, grid->tree()), density->tree());
    runOnThreads(vdb::assembly::MergeVelocityOp<Grid>(2, grid->tree()), velocity->tree());

    int wrong = 0;
    for (auto it = grid->tree().cbeginValueOn(); it; ++it) {
        const Coord xyz = it.getCoord();
        const bool source = (xyz.x() % 8) == 1;
        const int x = xyz.x() / 8, y = xyz.y() / 8, z = xyz.z() / 8;
        // At a source voxel channel 0 stays 0, since nothing wrote it, and the other four hold the
        // merged values. At the neighbour only the earlier -1 remains.
        const float expected[] = {source ? 0.0f : -1.0f, source ? float(x + y + z) : 0.0f, source ? float(x) : 0.0f,
                                  source ? float(y) : 0.0f, source ? float(z) : 0.0f};
        for (int k = 0; k < 5; ++k) {
            if ((*it)[k] != expected[k]) ++wrong;
        }
    }
    // Each leaf has one source voxel, common to density and velocity, and one neighbour, which
    // makes 4096.
    EXPECT_EQ(grid->activeVoxelCount(), 2u * 2048u);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
