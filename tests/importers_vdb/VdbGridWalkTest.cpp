// The walk ahead of OpenVDB's stream reader over what OpenVDB reads besides its current layout: the grids of
// older format versions (written byte by byte, checked against OpenVDB's own reading of them), transforms it
// reads by recursion, and point grids.
#include <gtest/gtest.h>

#include <openvdb/io/Stream.h>
#include <openvdb/points/PointConversion.h>
#include <openvdb/tools/PointIndexGrid.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "OlderVdbFiles.h"
#include "VolumeFiles.h"
#include "testsupport/LogCapture.h"
#include "testsupport/PeakMemory.h"
#include "testsupport/TempDir.h"

namespace {
namespace gridwalk {

using namespace Veltra;
using openvdb::Coord;
using testsupport::LogCapture;
using testsupport::TempDir;
using testsupport::writeFileBytes;

const vdbtest::VolumeImportInstalled installed;

constexpr const char* kEndsInside = "OpenVDB failed to load: the file ends inside its grid data";

PackagedFileName onDisk(const std::filesystem::path& path) {
    return PackagedFileName(FileName(path.string()), FileName());
}

// The lines a load of the bytes logs, and whether the volume is valid afterwards; the peak resident memory the
// load added, in KiB, where the system tells.
struct LoadResult {
    std::vector<std::string> lines;
    bool valid = false;
    long addedKiB = 0;
};

LoadResult load(const std::filesystem::path& file, const std::string& bytes) {
    writeFileBytes(file, bytes);
    vdb::VdbFileVolume volume(onDisk(file), "");
    LogCapture log;
    resetPeakResident();
    const long before = peakResidentKiB();
    volume.load(nullptr, nullptr);
    const long peak = peakResidentKiB();
    return {log.lines(), volume.isValid(), before > 0 && peak > 0 ? peak - before : 0};
}

std::string withInt64At(std::string bytes, size_t at, int64_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return bytes;
}

// Every older version OpenVDB reads, each a layout of its own: OpenVDB reads the file to its end with the voxel
// in place (so the file is what that version wrote), the load takes it, and a leaf chunk whose length reaches
// beyond the file or disagrees with the leaf is refused before OpenVDB allocates it (the old walk stopped at the
// grid's metadata: OpenVDB asked for the terabyte, or copied a mebibyte into a leaf).
TEST(VdbGridWalk, OlderFormatVersionsAreWalkedToTheirEnd) {
    openvdb::initialize();
    TempDir dir;
    struct Version {
        uint32_t number;
        bool zip;
    };
    const Version versions[] = {{221, true}, {221, false}, {220, true}, {219, true}, {218, true}, {217, true},
                                {216, true}, {215, true},  {214, true}, {213, true}, {212, true}, {211, true},
                                {210, true}};
    for (const Version& version : versions) {
        SCOPED_TRACE(testing::Message() << "version " << version.number << (version.zip ? "" : ", no compression"));
        const vdbtest::OlderVdbFile file = vdbtest::olderVdbFile(version.number, version.zip);
        {
            std::istringstream in(file.bytes);
            openvdb::io::Stream stream(in, false);
            const auto grid = openvdb::gridPtrCast<openvdb::FloatGrid>(stream.getGrids()->at(0));
            ASSERT_TRUE(grid);
            EXPECT_EQ(grid->tree().getValue(Coord(1, 2, 3)), 0.75f);
            EXPECT_EQ(grid->activeVoxelCount(), 1u);
            EXPECT_EQ(uint64_t(in.tellg()), file.bytes.size());
        }
        const LoadResult good = load(dir / "older.vdb", file.bytes);
        EXPECT_TRUE(good.lines.empty()) << ::testing::PrintToString(good.lines);
        EXPECT_TRUE(good.valid);
        if (file.leafChunkLength == 0) continue;
        struct Mutation {
            int64_t length;
            std::string line;
        };
        const Mutation mutations[] = {
            {int64_t(1) << 40, kEndsInside},
            {-(int64_t(1) << 20), "OpenVDB failed to load: grid 0 holds a data chunk of impossible size"},
        };
        for (const Mutation& mutation : mutations) {
            SCOPED_TRACE(testing::Message() << "leaf chunk of " << mutation.length << " bytes");
            const LoadResult damaged =
                load(dir / "damaged.vdb", withInt64At(file.bytes, file.leafChunkLength, mutation.length));
            ASSERT_EQ(damaged.lines.size(), 1u) << ::testing::PrintToString(damaged.lines);
            EXPECT_EQ(damaged.lines[0], mutation.line);
            EXPECT_FALSE(damaged.valid);
            EXPECT_LT(damaged.addedKiB, 100L * 1024);
        }
    }
}

// A frustum whose second map is a frustum again: OpenVDB reads the nest by recursion, one call per level, and
// crashes on a deep one. A short nest loads (placed with the identity, as every frustum); beyond 64 levels the
// file is refused before OpenVDB reads it.
TEST(VdbGridWalk, AFrustumNestedTooDeepIsRefused) {
    TempDir dir;
    const vdbtest::OlderVdbFile file = vdbtest::olderVdbFile(221);
    const auto nested = [&file](int levels) {
        vdbtest::ByteWriter transform;
        transform.putString("NonlinearFrustumMap");
        for (int level = 0; level < levels; ++level) {
            if (level > 0) transform.putString("NonlinearFrustumMap");
            for (double corner : {0.0, 0.0, 0.0, 10.0, 10.0, 10.0}) transform.put(corner);
            transform.put(0.5);  // the taper
            transform.put(2.0);  // the depth
        }
        // The innermost map: the file's own affine one.
        transform.putBytes(file.bytes.substr(file.transformType, file.transformEnd - file.transformType));
        return file.bytes.substr(0, file.transformType) + transform.bytes() + file.bytes.substr(file.transformEnd);
    };
    for (int levels : {1, 2, 64}) {
        SCOPED_TRACE(testing::Message() << levels << " levels");
        const LoadResult result = load(dir / "frustum.vdb", nested(levels));
        ASSERT_EQ(result.lines.size(), 1u) << ::testing::PrintToString(result.lines);
        EXPECT_EQ(result.lines[0], "the transform of volume '" + (dir / "frustum.vdb").string() +
                                       "' is not linear; it is placed with the identity");
        EXPECT_TRUE(result.valid);
    }
    for (int levels : {65, 300000}) {
        SCOPED_TRACE(testing::Message() << levels << " levels");
        const LoadResult result = load(dir / "frustum.vdb", nested(levels));
        ASSERT_EQ(result.lines.size(), 1u) << ::testing::PrintToString(result.lines);
        EXPECT_EQ(result.lines[0],
                  "OpenVDB failed to load: grid 0 holds a transform of frustums nested more than 64 deep");
        EXPECT_FALSE(result.valid);
    }
}

// What OpenVDB refuses itself, before it reads anything the type or map would claim, reaches the user as
// OpenVDB's own error; a dense root (before version 213) over a range whose entries lie outside the index space,
// which OpenVDB never wrote, is refused by the walk.
TEST(VdbGridWalk, WhatTheWalkDoesNotFollowIsRefused) {
    TempDir dir;
    const auto withTransformType = [](const vdbtest::OlderVdbFile& file, const std::string& type) {
        vdbtest::ByteWriter name;
        name.putString(type);
        uint32_t oldLength = 0;
        std::memcpy(&oldLength, file.bytes.data() + file.transformType, sizeof oldLength);
        return file.bytes.substr(0, file.transformType) + name.bytes() +
               file.bytes.substr(file.transformType + sizeof oldLength + oldLength);
    };
    vdbtest::OlderVdbFile denseRoot = vdbtest::olderVdbFile(212);
    // x from 393215 to 524287 in 4096-voxel steps: a span of 2^17 + 1 entries takes a table of 2^18, whose last
    // ones lie beyond the largest index.
    const int32_t range[2] = {393215 << 12, INT32_MAX};
    std::memcpy(denseRoot.bytes.data() + denseRoot.rootRange, &range[0], sizeof(int32_t));
    std::memcpy(denseRoot.bytes.data() + denseRoot.rootRange + 3 * sizeof(int32_t), &range[1], sizeof(int32_t));
    struct Case {
        const char* what;
        std::string bytes;
        std::string line;
    };
    const Case cases[] = {
        {"a map OpenVDB does not know", withTransformType(vdbtest::olderVdbFile(221), "SkewMap"),
         "OpenVDB failed to load: KeyError: Map SkewMap is not registered"},
        {"an old transform of another kind", withTransformType(vdbtest::olderVdbFile(217), "PolarTransform"),
         "OpenVDB failed to load: IoError: Transforms of type PolarTransform are no longer supported"},
        {"a dense root reaching past the index space", denseRoot.bytes,
         "OpenVDB failed to load: grid 0 holds a root table outside the index space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadResult result = load(dir / "refused.vdb", c.bytes);
        ASSERT_EQ(result.lines.size(), 1u) << ::testing::PrintToString(result.lines);
        EXPECT_EQ(result.lines[0], c.line);
        EXPECT_FALSE(result.valid);
    }
}

// Point positions as OpenVDB's point grid builders take them.
struct Positions {
    using PosType = openvdb::Vec3R;
    using value_type = openvdb::Vec3R;
    std::vector<openvdb::Vec3R> points;
    size_t size() const { return points.size(); }
    void getPos(size_t n, openvdb::Vec3R& xyz) const { xyz = points[n]; }
};

// Point grids are read with the volume and not imported. A point index grid's leaves are walked: a raised index
// count is refused (OpenVDB would allocate it). Point data grids are not walked and load as before. (OpenVDB's
// stream reader does not read the reserved field its writer puts after each point index leaf, so it reads a
// point index grid only as a file's last grid.)
TEST(VdbGridWalk, PointGridsLoadAlongsideTheVolume) {
    using namespace openvdb;
    initialize();
    TempDir dir;
    const auto transform = math::Transform::createLinearTransform(1.0);
    const Positions one{{Vec3R(1, 2, 3), Vec3R(2, 2, 3)}};
    const auto oneLeaf = tools::createPointIndexGrid<tools::PointIndexGrid>(one, *transform);
    oneLeaf->setName("index");
    Positions many;
    for (int i = 0; i < 100; ++i) many.points.push_back(Vec3R(i * 3.1, i * 0.5, -i));
    const auto manyLeaves = tools::createPointIndexGrid<tools::PointIndexGrid>(many, *transform);
    auto points = points::createPointDataGrid<points::NullCodec, points::PointDataGrid>(*manyLeaves, many, *transform);
    points->setName("points");
    const auto density = vdbtest::floatGrid("density", {{Coord(1, 1, 1), 1.0f}});
    for (const GridBase::Ptr& pointGrid : {GridBase::Ptr(oneLeaf), GridBase::Ptr(points)}) {
        SCOPED_TRACE(pointGrid->getName());
        const GridPtrVec grids = {density, pointGrid};
        for (const std::string& bytes : {vdbtest::vdbBytes(grids), vdbtest::vdbFileBytes(dir / "written.vdb", grids)}) {
            const LoadResult result = load(dir / "points.vdb", bytes);
            EXPECT_TRUE(result.lines.empty()) << ::testing::PrintToString(result.lines);
            EXPECT_TRUE(result.valid);
        }
    }
    // The index count follows the leaf's values: 512 of 4 bytes, stored uncompressed by this writer.
    std::ostringstream written;
    {
        io::Stream writer(static_cast<std::ostream&>(written));
        writer.setCompression(io::COMPRESS_NONE);
        writer.write(GridPtrVec{density, oneLeaf});
    }
    std::string raised = written.str();
    const std::string indices("\x02\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0", 16);  // the count 2, indices 0 and 1
    const size_t count = raised.find(indices);
    ASSERT_NE(count, std::string::npos);
    raised = withInt64At(raised, count, int64_t(1) << 40);
    const LoadResult refused = load(dir / "raised.vdb", raised);
    ASSERT_EQ(refused.lines.size(), 1u) << ::testing::PrintToString(refused.lines);
    EXPECT_EQ(refused.lines[0], kEndsInside);
    EXPECT_LT(refused.addedKiB, 100L * 1024);
}

}  // namespace gridwalk
}  // namespace
