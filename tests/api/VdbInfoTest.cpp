// VdbInfo on volume files written here by OpenVDB: grid order, extents, bounds, transforms, the grid chosen
// for an attribute, and files that cannot be read.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openvdb/openvdb.h>

#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"
#include "veltra/VdbInfo.h"

namespace Veltra {
namespace {

class VdbInfoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { openvdb::initialize(); }

    std::string write(const std::string& name, const openvdb::GridPtrVec& grids) {
        const std::string path = (dir / name).string();
        openvdb::io::File file(path);
        file.write(grids);
        file.close();
        return path;
    }

    static openvdb::FloatGrid::Ptr floatGrid(const std::string& name) {
        auto grid = openvdb::FloatGrid::create();
        grid->setName(name);
        return grid;
    }

    testsupport::TempDir dir;
};

TEST_F(VdbInfoTest, GridsListInNameOrderWithTheirExtentsAndTransforms) {
    auto b = floatGrid("b");
    b->fill(openvdb::CoordBBox(openvdb::Coord(0), openvdb::Coord(99)), 1.0f, true);
    auto a = floatGrid("a");
    a->setTransform(openvdb::math::Transform::createLinearTransform(0.5));
    a->transform().postTranslate(openvdb::Vec3d(1, 2, 3));
    const std::string path = write("grids.vdb", {b, a});

    const VdbInfo info(path.c_str());
    ASSERT_TRUE(info.valid());
    ASSERT_EQ(info.gridCount(), 2u);
    const VdbGridInfo* first = info.grid(0);
    const VdbGridInfo* second = info.grid(1);
    EXPECT_STREQ(first->name(), "a");
    EXPECT_STREQ(second->name(), "b");
    EXPECT_STREQ(second->type(), "Tree_float_5_4_3");

    EXPECT_EQ(second->resolution(), (Vec3<unsigned>{100, 100, 100}));
    EXPECT_EQ(second->minBound(), (Vec3<int>{0, 0, 0}));
    EXPECT_EQ(second->maxBound(), (Vec3<int>{99, 99, 99}));

    const Matrix<float> expected{{{0.5f, 0, 0, 1}, {0, 0.5f, 0, 2}, {0, 0, 0.5f, 3}}};
    EXPECT_EQ(first->transform(), expected);
    // a has no active voxels.
    EXPECT_EQ(first->resolution(), (Vec3<unsigned>{0, 0, 0}));
    EXPECT_EQ(first->minBound(), (Vec3<int>{INT32_MAX, INT32_MAX, INT32_MAX}));
    EXPECT_EQ(first->maxBound(), (Vec3<int>{INT32_MIN, INT32_MIN, INT32_MIN}));

    testsupport::LogCapture log;
    EXPECT_EQ(info.grid(2), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"invalid grid index"});
}

TEST_F(VdbInfoTest, CheckNameChoosesAGridOfTheAttributesTreeType) {
    auto velocity = openvdb::Vec3SGrid::create();
    velocity->setName("vel");
    const std::string path = write("smoke.vdb", {floatGrid("density"), velocity});
    const VdbInfo info(path.c_str());
    const char* wanted = "density";
    EXPECT_EQ(info.checkName(A_VOLUME_ABSORPTION_ID, wanted), wanted);
    EXPECT_STREQ(info.checkName(A_VOLUME_ABSORPTION_ID, "smoke"), "density");
    EXPECT_EQ(info.checkName(A_VOLUME_ABSORPTION_ID, "smoke"), info.grid(0)->name());
    EXPECT_EQ(info.checkName(A_VOLUME_VELOCITY_ID, wanted), info.grid(1)->name());

    const std::string floatsOnly = write("floats.vdb", {floatGrid("density")});
    testsupport::LogCapture log;
    EXPECT_EQ(VdbInfo(floatsOnly.c_str()).checkName(A_VOLUME_VELOCITY_ID, "vel"), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(VdbInfoTest, UnreadableFilesGiveNoGrids) {
    const std::string missing = (dir / "missing.vdb").string();
    {
        testsupport::LogCapture log;
        const VdbInfo info(missing.c_str());
        EXPECT_FALSE(info.valid());
        EXPECT_EQ(info.gridCount(), 0u);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"Could not open file \"" + missing + "\"."});
        log.clear();
        EXPECT_EQ(info.checkName(A_VOLUME_ABSORPTION_ID, "density"), nullptr);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"could not check name because the vdb has not been loaded."});
    }

    auto grid = floatGrid("density");
    grid->fill(openvdb::CoordBBox(openvdb::Coord(0), openvdb::Coord(40)), 1.0f, true);
    const std::string whole = write("whole.vdb", {grid});
    const uintmax_t size = std::filesystem::file_size(whole);
    // Cut inside the header, the grid's descriptor, its data and before the last byte: OpenVDB alone would
    // take lengths from beyond the end and allocate gigabytes before failing.
    for (const uintmax_t cut : {uintmax_t(20), uintmax_t(100), size / 2, size - 1}) {
        const std::string truncated = (dir / ("truncated" + std::to_string(cut) + ".vdb")).string();
        std::filesystem::copy_file(whole, truncated);
        std::filesystem::resize_file(truncated, cut);
        testsupport::LogCapture log;
        const VdbInfo info(truncated.c_str());
        EXPECT_FALSE(info.valid()) << cut;
        EXPECT_EQ(info.gridCount(), 0u) << cut;
        EXPECT_EQ(log.count("Could not open file \"" + truncated + "\"."), 1) << cut;
    }

    const VdbInfo empty(write("empty.vdb", {}).c_str());
    EXPECT_TRUE(empty.valid());
    EXPECT_EQ(empty.gridCount(), 0u);
}

}  // namespace
}  // namespace Veltra
