// The render data snapshot: its 8-byte form, the sharing of records between copies and the release on reset.
#include <gtest/gtest.h>

#include <array>

#include "render/integration/IntegrationData.h"

namespace {

std::array<uint8_t, 8> integrationBytes(const IntegrationData& data) {
    std::array<uint8_t, 8> bytes{};
    uint8_t* cursor = bytes.data();
    data.serialize(cursor);
    EXPECT_EQ(cursor, bytes.data() + 8);
    return bytes;
}

// A camera record that reports its destruction.
struct TrackedCamera : CameraSettingsData {
    explicit TrackedCamera(bool* destroyed) : destroyed_(destroyed) {}
    ~TrackedCamera() override { *destroyed_ = true; }
    bool* destroyed_;
};

TEST(IntegrationDataBytes, EmptySnapshotIsEightZeroBytes) {
    IntegrationData data;
    EXPECT_EQ(data.serializedSize(), 8u);
    EXPECT_EQ(integrationBytes(data), (std::array<uint8_t, 8>{}));
}

TEST(IntegrationDataBytes, ClayModeThenParallelSamplesLittleEndianAndBack) {
    IntegrationData data;
    data.clayMode = 2;
    data.parallelSamples = 16;
    data.changeLevel = 9;
    const auto bytes = integrationBytes(data);
    EXPECT_EQ(bytes, (std::array<uint8_t, 8>{2, 0, 0, 0, 16, 0, 0, 0}));

    IntegrationData read;
    const uint8_t* cursor = bytes.data();
    read.deserialize(cursor);
    EXPECT_EQ(cursor, bytes.data() + 8);
    EXPECT_EQ(read.clayMode, 2);
    EXPECT_EQ(read.parallelSamples, 16);
    EXPECT_EQ(read.changeLevel, 0u);  // not part of the byte form
}

TEST(IntegrationDataSharing, CopyKeepsRecordsAliveAfterSourceIsDestroyed) {
    bool destroyed = false;
    RefPtr<TrackedCamera> camera(new TrackedCamera(&destroyed));
    auto primitives = makeRef<RefVector<Veltra::Vec4<float>>>(3);
    auto shaderFloats = makeRef<RefVector<float>>(2);
    IntegrationData copy;
    {
        IntegrationData source;
        source.changeLevel = 5;
        source.camera = {RefPtr<const CameraSettingsData>(camera.get()), 7};
        source.geometry.primitives = {primitives, 4};
        source.shaderData.floats = {shaderFloats, 3};
        EXPECT_EQ(camera->refCount(), 2);
        copy = source;
        EXPECT_EQ(camera->refCount(), 3);
        EXPECT_EQ(primitives->refCount(), 3);
    }
    EXPECT_EQ(camera->refCount(), 2);
    EXPECT_EQ(primitives->refCount(), 2);
    EXPECT_EQ(shaderFloats->refCount(), 2);
    EXPECT_EQ(copy.changeLevel, 5u);
    EXPECT_EQ(copy.camera.stamp, 7);
    EXPECT_EQ(copy.geometry.primitives.stamp, 4u);
    EXPECT_EQ(copy.geometry.primitives.table->size(), 3u);
    EXPECT_FALSE(destroyed);
}

TEST(IntegrationDataSharing, ResetOfSoleHolderFreesRecordsAndEmptiesEverything) {
    bool destroyed = false;
    IntegrationData data;
    data.changeLevel = 3;
    data.clayMode = 1;
    data.camera = {RefPtr<const CameraSettingsData>(new TrackedCamera(&destroyed)), 2};
    data.emitters.topCount = 4;
    data.geometry.triangleCount = 8;
    data.geometry.bounds[0] = 0;
    data.reset();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(data.changeLevel, 0u);
    EXPECT_EQ(data.clayMode, 0);
    EXPECT_EQ(data.camera.record, nullptr);
    EXPECT_EQ(data.camera.stamp, 0);
    EXPECT_EQ(data.emitters.topCount, 0u);
    EXPECT_EQ(data.geometry.triangleCount, 0u);
    EXPECT_EQ(data.geometry.bounds[0], FLT_MAX);
}

TEST(GeometryDataRecord, EmptyBoundsAreInvertedAndByteFormHoldsCountsAndBounds) {
    GeometryData geometry;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(geometry.bounds[axis], FLT_MAX);
        EXPECT_EQ(geometry.bounds[axis + 3], -FLT_MAX);
    }
    geometry.instanceCount = 1;
    geometry.materialCount = 0x0102;
    geometry.bounds[5] = 1.0f;
    std::array<uint8_t, GeometryData::kByteSize> bytes{};
    uint8_t* cursor = bytes.data();
    geometry.serialize(cursor);
    EXPECT_EQ(cursor - bytes.data(), 52);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[24], 0x02);
    EXPECT_EQ(bytes[25], 0x01);

    GeometryData read;
    const uint8_t* in = bytes.data();
    read.deserialize(in);
    EXPECT_EQ(read.materialCount, 0x0102u);
    EXPECT_EQ(read.bounds[5], 1.0f);
    EXPECT_EQ(read.bounds[0], FLT_MAX);
}

}  // namespace
