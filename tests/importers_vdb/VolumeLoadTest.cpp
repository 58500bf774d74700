// The load pipeline from a read OpenVDB stream to the volume data of the resource: the smoke, density-only and
// level-set files, the placement of a rotated, non-uniformly scaled file, and what a failed or empty import
// writes (the repaired settings always, the volume data only when the import completes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <openvdb/tools/LevelSetSphere.h>

#include "VolumeFiles.h"
#include "vdb/LevelSetFog.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace Veltra;
using openvdb::Coord;
using testsupport::LogCapture;
using vdbtest::VdbStream;
using vdbtest::VolumeData;

struct Loaded {
    explicit Loaded(const openvdb::GridPtrVec& grids) : file(grids), volume(PackagedFileName(), "") {
        EXPECT_NE(volume.settings(), nullptr);
    }
    bool import() { return volume.importStream(file.stream()); }
    AttributeSet& attributes() { return *volume.settings(); }
    VolumeData data() { return VolumeData::of(attributes()); }

    VdbStream file;
    vdb::VdbFileVolume volume;
};

TEST(VolumeLoad, SmokeFileGivesFiveChannelsAndTheActiveBox) {
    LogCapture log;
    Loaded l(vdbtest::smokeGrids());
    ASSERT_TRUE(l.import());
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
    const VolumeData d = l.data();
    EXPECT_EQ(d.offsets, (std::vector<int>{0, 0, 1, 2, 3, 4}));
    ASSERT_GT(d.nodes.size(), 5u);
    EXPECT_EQ(uint32_t(d.nodes[4]), 0x508D103Fu);
    // x -3 to 4, y 0 to 9, z 2 to 3.
    EXPECT_EQ(d.resolution, (std::vector<int>{8, 10, 2}));
    ASSERT_GE(d.leaves.size(), 5u);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(d.leaves[k], 0.0f);
    EXPECT_EQ(d.maxima, (std::vector<float>{2.0f, 2.0f, 300.0f}));
    EXPECT_TRUE(l.volume.isValid());
}

TEST(VolumeLoad, DensityOnlyServesThreeChannelsFromOneFloat) {
    Loaded l({vdbtest::floatGrid("density", {{Coord(0, 0, 0), 0.25f}, {Coord(3, 1, 0), 1.5f}})});
    ASSERT_TRUE(l.import());
    const VolumeData d = l.data();
    EXPECT_EQ(uint32_t(d.nodes.at(4)), 0x10000007u);
    EXPECT_EQ(d.offsets, (std::vector<int>{0, 0, 0, -1, -1, -1}));
    EXPECT_EQ(d.maxima, (std::vector<float>{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(d.resolution, (std::vector<int>{4, 2, 1}));
    // The leaf array: the zero voxel, then the voxel values somewhere, in voxel order of their brick.
    EXPECT_NE(std::find(d.leaves.begin(), d.leaves.end(), 1.5f), d.leaves.end());
}

TEST(VolumeLoad, LevelSetBecomesAFogVolumeBeforeTheMaxima) {
    // A sphere of radius 5 in voxels of 0.25 with a band of three voxels (0.75) each side, read from a file.
    openvdb::FloatGrid::Ptr sphere =
        openvdb::tools::createLevelSetSphere<openvdb::FloatGrid>(5.0f, openvdb::Vec3f(0, 0, 0), 0.25f, 3.0f);
    sphere->setName("density");
    Loaded l({sphere});
    ASSERT_TRUE(l.import());
    const VolumeData d = l.data();
    // A fog of densities in [0, 1], the interior at 1, whatever the iso value (0.04) is against the band: not
    // the distance over the iso value, 18.75 in the band's inner voxels.
    float largest = 0.0f;
    for (const float v : d.leaves) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        largest = std::max(largest, v);
    }
    EXPECT_EQ(largest, 1.0f);
    EXPECT_EQ(d.maxima, (std::vector<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_GT(d.resolution[0], 0);
}

// Voxel by voxel against the distances: 1 inside the band, 0 outside the surface and between them the depth
// below the surface over the band's width, so the density never rises as the distance grows. Iso values up to
// the band's width all ramp over the band.
TEST(VolumeLoad, LevelSetFogFallsWithTheDistanceAcrossTheBand) {
    const float band = 0.75f;
    const openvdb::FloatGrid::Ptr sdf =
        openvdb::tools::createLevelSetSphere<openvdb::FloatGrid>(5.0f, openvdb::Vec3f(0, 0, 0), 0.25f, 3.0f);
    ASSERT_FLOAT_EQ(sdf->background(), band);
    for (const float isovalue : {0.04f, 0.0f, 0.5f, band}) {
        SCOPED_TRACE(isovalue);
        const openvdb::FloatGrid::Ptr fog = sdf->deepCopy();
        vdb::levelSetToFogVolume(*fog, isovalue);
        const auto distances = sdf->getConstAccessor();
        const auto densities = fog->getConstAccessor();
        int checked = 0, ramp = 0, inside = 0;
        openvdb::CoordBBox voxels = sdf->evalActiveVoxelBoundingBox();
        voxels.expand(2);
        for (auto ijk = voxels.begin(); ijk; ++ijk) {
            const float distance = distances.getValue(*ijk);
            const float density = densities.getValue(*ijk);
            const float expected = std::clamp(-distance / band, 0.0f, 1.0f);
            ASSERT_NEAR(density, expected, 1e-6f) << *ijk << " at distance " << distance;
            ASSERT_EQ(densities.isValueOn(*ijk), density > 0.0f) << *ijk;
            ++checked;
            ramp += expected > 0.0f && expected < 1.0f ? 1 : 0;
            inside += expected == 1.0f ? 1 : 0;
        }
        EXPECT_GT(ramp, 1000) << "of " << checked;
        EXPECT_GT(inside, 1000) << "of " << checked;
    }
}

TEST(VolumeLoad, RotatedScaledFilePutsVoxelZeroAtTheActiveMinimum) {
    openvdb::math::Transform::Ptr transform = openvdb::math::Transform::createLinearTransform(1.0);
    transform->preScale(openvdb::Vec3d(0.5, 2.0, 0.25));
    transform->postRotate(0.7, openvdb::math::Z_AXIS);
    transform->postRotate(-0.3, openvdb::math::X_AXIS);
    transform->postTranslate(openvdb::Vec3d(1, -2, 3));
    openvdb::GridPtrVec grids = {vdbtest::floatGrid("density", {{Coord(-4, 5, 7), 1.0f}, {Coord(9, 6, 8), 2.0f}}),
                                 vdbtest::floatGrid("temperature", {{Coord(0, 5, 9), 3.0f}}),
                                 vdbtest::floatGrid("other", {{Coord(-20, -20, -20), 4.0f}}),
                                 vdbtest::vec3Grid("v", {{Coord(2, 7, 7), openvdb::Vec3s(1, 1, 1)}})};
    for (auto& grid : grids) grid->setTransform(transform->copy());
    Loaded l(grids);
    ASSERT_TRUE(l.import());
    const Matrix<float> m = l.attributes().attribute(A_TRANSFORM).getMatrix();
    const Coord minimum(-4, 5, 7);
    const openvdb::Vec3d origin = transform->indexToWorld(minimum);
    const openvdb::Vec3d stepX = transform->indexToWorld(minimum.offsetBy(1, 0, 0)) - origin;
    const openvdb::Vec3d stepZ = transform->indexToWorld(minimum.offsetBy(0, 0, 1)) - origin;
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(m.m[r][3], origin[r], 1e-5) << "row " << r;
        EXPECT_NEAR(m.m[r][0], stepX[r], 1e-5) << "row " << r;
        EXPECT_NEAR(m.m[r][2], stepZ[r], 1e-5) << "row " << r;
    }
    EXPECT_EQ(l.data().resolution, (std::vector<int>{14, 3, 3}));
}

TEST(VolumeLoad, WhatAFailedOrEmptyImportWrites) {
    struct Case {
        const char* label;
        openvdb::GridPtrVec grids;
        bool imported;
        std::vector<std::string> lines;
        bool dataKept;
    };
    const Case cases[] = {
        {"integer grids only", {vdbtest::intGrid("density"), vdbtest::intGrid("mask")}, false,
         {"Invalid number of channels: 0."}, true},
        {"no active voxels", {vdbtest::floatGrid("density")}, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Loaded l(c.grids);
        // A previous load's data, which a failed import keeps.
        const float leaf[] = {0.0f, 7.0f};
        l.attributes().attribute(A_VOLUME_LEAVES).setFloatArray(makeRef<ConstRefArray<float>>(leaf, 2));
        l.attributes().attribute(A_VOLUME_RESOLUTION).setInt3({3, 3, 3});
        l.attributes().attribute(A_VOLUME_SCATTER_OFFSET).setInt(2);
        const VolumeData before = l.data();
        LogCapture log;
        EXPECT_EQ(l.import(), c.imported);
        // The settings repair may name the integer grids it passes over; the import's own line comes last.
        const std::vector<std::string> lines = log.lines();
        if (c.lines.empty()) {
            EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
        } else {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), c.lines.back());
            EXPECT_EQ(log.count(c.lines.back()), 1);
        }
        const VolumeData after = l.data();
        if (c.dataKept) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_EQ(after.resolution, (std::vector<int>{0, 0, 0}));
            EXPECT_EQ(after.offsets, (std::vector<int>{0, 0, 0, -1, -1, -1}));
            EXPECT_EQ(after.leaves, before.leaves);
            EXPECT_EQ(after.transform, before.transform);
        }
        // The repaired settings are written either way: the integer "density" is no float grid.
        EXPECT_EQ(std::string(l.attributes().attribute(A_VOLUME_ABSORPTION_ID).getString()),
                  c.imported ? "density" : "");
    }
}

}  // namespace
