// The compiled geometry record: its 52-byte form (sphere count before voxel count) and copies that share
// the tables.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "render/integration/GeometryData.h"

namespace {

TEST(GeometryDataForm, NewRecordIsZeroCountsAndInvertedBounds) {
    GeometryData geometry;
    std::array<uint8_t, 52> bytes;
    bytes.fill(0xAA);
    uint8_t* cursor = bytes.data();
    geometry.serialize(cursor);
    ASSERT_EQ(cursor - bytes.data(), 52);
    std::array<uint8_t, 52> expected{};
    for (int i = 0; i < 3; ++i) std::memcpy(&expected[28 + 4 * i], "\xff\xff\x7f\x7f", 4);
    for (int i = 0; i < 3; ++i) std::memcpy(&expected[40 + 4 * i], "\xff\xff\x7f\xff", 4);
    EXPECT_EQ(bytes, expected);
}

TEST(GeometryDataForm, SphereCountPrecedesVoxelCountAndRoundTrips) {
    GeometryData geometry;
    geometry.sphereCount = 3;
    geometry.voxelCount = 1000;
    std::array<uint8_t, 52> bytes{};
    uint8_t* cursor = bytes.data();
    geometry.serialize(cursor);
    EXPECT_EQ(bytes[16], 3);
    EXPECT_EQ(bytes[20], 1000 & 0xFF);
    EXPECT_EQ(bytes[21], 1000 >> 8);

    GeometryData read;
    read.changeLevel = 9;
    const uint8_t* in = bytes.data();
    read.deserialize(in);
    EXPECT_EQ(in - bytes.data(), 52);
    EXPECT_EQ(read.sphereCount, 3u);
    EXPECT_EQ(read.voxelCount, 1000u);
    EXPECT_EQ(read.changeLevel, 9u);
}

TEST(GeometryDataCopies, ShareTablesAndSelfAssignmentKeepsCounts) {
    GeometryData geometry;
    geometry.primitives = {makeRef<RefVector<Veltra::Vec4<float>>>(3), 7};
    RefVector<Veltra::Vec4<float>>* table = geometry.primitives.table.get();
    EXPECT_EQ(table->refCount(), 1);
    GeometryData& alias = geometry;
    geometry = alias;
    EXPECT_EQ(table->refCount(), 1);
    EXPECT_EQ(geometry.primitives.stamp, 7u);

    {
        GeometryData copy(geometry);
        EXPECT_EQ(copy.primitives.table.get(), table);
        EXPECT_EQ(table->refCount(), 2);
    }
    EXPECT_EQ(table->refCount(), 1);
    RefPtr<RefVector<Veltra::Vec4<float>>> keep = geometry.primitives.table;
    geometry.reset();
    EXPECT_EQ(keep->refCount(), 1);
    EXPECT_EQ(geometry.primitives.stamp, 0u);
}

}  // namespace
