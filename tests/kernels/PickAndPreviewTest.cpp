// kPick and the preview kernels through the host's launches: a pick at a triangle 2 m away gives one hit at
// that distance with the object's ids, a pick through 70 surfaces counts them all but writes only the 64 records
// the buffer holds, a pick at nothing reports no hit, a voxel volume is a hit where the ray first meets an
// occupied voxel, in distance order with the surfaces; the material preview renders its material on the
// preview sphere (a white furnace), the texture preview shows the texture, and a preview writes only the rows
// of its launch.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "SceneUploadFixture.h"
#include "VoxelFixture.h"
#include "render/devicedata/PickLayout.h"

namespace {

using namespace kernelfixtures;
using Veltra::PickIntersection;
namespace KP = Veltra::KernelParamsLayout;

class PickTest : public SceneLaunchTest {
protected:
    // Picks at pixel (x, y) into a 6660-byte buffer followed by guard bytes; the hit count and records.
    uint32_t pick(uint32_t x, uint32_t y, std::vector<PickIntersection>& records, bool& guardIntact) {
        constexpr uint64_t kBytes = 6660, kGuard = 256;
        std::vector<uint8_t> fill(kBytes + kGuard, 0xAB);
        Veltra::DeviceMemory whole = upload(fill);
        Veltra::DeviceMemory buffer = whole;
        buffer.size = kBytes;
        EXPECT_TRUE(table->pick(buffer, {x, y}, 1e-4f));
        const std::vector<uint8_t> bytes = download<uint8_t>(whole, kBytes + kGuard);
        guardIntact = true;
        for (uint64_t i = kBytes; i < kBytes + kGuard; ++i) guardIntact = guardIntact && bytes[i] == 0xAB;
        uint32_t count = 0;
        std::memcpy(&count, bytes.data(), 4);
        records.resize(std::min(count, 64u));
        for (size_t i = 0; i < records.size(); ++i)
            std::memcpy(&records[i], bytes.data() + 4 + i * sizeof(PickIntersection), sizeof(PickIntersection));
        return count;
    }
    void uploadForPick(TestScene& scene) {
        uploadScene(scene, ParamsBlock::pathTracing(scene.width, scene.height, 1), 5);
    }
};

TEST_F(PickTest, TriangleTwoMetresAwayGivesOneHitWithItsIds) {
    TestScene scene;
    scene.width = scene.height = 9;
    scene.material(diffuse(0.5f));
    const uint32_t material = scene.material(diffuse(0.7f));
    scene.triangles.push_back(meshfixtures::triangle({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}, material, 5));
    scene.lookAt({0, 0, 2}, {0, 0, 0}, 40.0f);
    ASSERT_TRUE(scene.build());
    uploadForPick(scene);
    std::vector<PickIntersection> hits;
    bool guard = false;
    ASSERT_EQ(pick(4, 4, hits, guard), 1u);
    EXPECT_EQ(hits[0].isVolume, 0);
    EXPECT_EQ(hits[0].materialIndex, material);
    EXPECT_EQ(hits[0].objectIndex, 5u);
    EXPECT_NEAR(hits[0].firstHitValue, 2.0f, 1e-4f);
    EXPECT_NEAR(hits[0].hitVectors[0].z, 0.0f, 1e-4f);  // the hit position
    // A corner pixel sees nothing.
    EXPECT_EQ(pick(0, 0, hits, guard), 0u);
    EXPECT_TRUE(guard);
}

TEST_F(PickTest, SeventySurfacesAreCountedButOnlySixtyFourWritten) {
    TestScene scene;
    scene.width = scene.height = 3;
    const uint32_t material = scene.material(diffuse(0.5f));
    for (int i = 0; i < 70; ++i) {
        const float z = -0.1f * float(i);
        scene.quad({-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}, material);
    }
    scene.lookAt({0, 0, 2}, {0, 0, 0}, 10.0f);
    ASSERT_TRUE(scene.build());
    uploadForPick(scene);
    std::vector<PickIntersection> hits;
    bool guard = false;
    EXPECT_EQ(pick(1, 1, hits, guard), 70u);
    ASSERT_EQ(hits.size(), 64u);
    EXPECT_TRUE(guard);
    for (size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i].firstHitValue, 2.0f + 0.1f * float(i), 1e-3f) << i;
}

TEST_F(PickTest, VolumeIsAHitWhereTheRayFirstMeetsAnOccupiedVoxel) {
    TestScene scene;
    scene.width = scene.height = 9;
    const uint32_t material = scene.material(diffuse(0.5f));
    for (const float z : {5.0f, -3.0f}) scene.quad({-30, -30, z}, {30, -30, z}, {30, 30, z}, {-30, 30, z}, material);
    // A cube of side 2 about the origin whose voxels hold density only in its far half (z < 0).
    VolumeSpec cube;
    cube.source = brickSource(1, [](int, int, int z) { return z < 4 ? 1.0f : 0.0f; });
    cube.transform = cubeTransform(2.0f);
    cube.medium.absorption[0] = cube.medium.absorption[1] = cube.medium.absorption[2] = 1.0f;
    cube.objectLayer = 3;
    scene.volumes.push_back(cube);
    scene.lookAt({0, 0, 20}, {0, 0, 0}, 40.0f);
    ASSERT_TRUE(scene.build());
    uploadForPick(scene);
    std::vector<PickIntersection> hits;
    bool guard = false;
    ASSERT_EQ(pick(4, 4, hits, guard), 3u);
    EXPECT_TRUE(guard);
    const float distances[3] = {15.0f, 20.0f, 23.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hits[i].isVolume, i == 1 ? 1 : 0) << i;
        EXPECT_NEAR(hits[i].firstHitValue, distances[i], 1e-3f) << i;
        EXPECT_NEAR(hits[i].hitVectors[0].z, 20.0f - distances[i], 1e-3f) << i;
    }
    EXPECT_EQ(hits[1].materialIndex, 0u);  // the volume media list's entry
    EXPECT_EQ(hits[1].objectIndex, 3u);
    // A corner ray passes beside the cube and meets the two quads alone.
    ASSERT_EQ(pick(0, 0, hits, guard), 2u);
    EXPECT_EQ(hits[0].isVolume + hits[1].isVolume, 0);
}

class PreviewTest : public SceneLaunchTest {
protected:
    static constexpr uint32_t kWidth = 8, kHeight = 8;

    // A preview buffer of kWidth x kHeight float4 sums, every float set to `fill`.
    Veltra::PitchedMemory previewBuffer(float fill) {
        const std::vector<float> values(size_t(kWidth) * kHeight * 4, fill);
        const Veltra::DeviceMemory memory = upload(values);
        return {memory.address, 16, kWidth, kHeight, kWidth * 16};
    }
    std::vector<float> read(const Veltra::PitchedMemory& preview) {
        Veltra::DeviceMemory memory;
        memory.address = preview.address;
        memory.size = uint64_t(preview.pitch) * preview.height;
        return download<float>(memory, size_t(kWidth) * kHeight * 4);
    }
    std::array<uint8_t, 888> previewParams(int32_t objectType, uint16_t root) {
        ParamsBlock p = ParamsBlock::pathTracing(kWidth, kHeight, 1);
        p.set<int32_t>(KP::maxDiffuseDepth, 8).set<int32_t>(KP::maxGlossyDepth, 8);
        p.set<int32_t>(KP::previewObjectType, objectType).set<float>(KP::previewSize, 2.0f);
        p.set<uint16_t>(KP::previewValue16, root).set<uint8_t>(KP::previewValue8, 1);
        std::array<uint8_t, 888> block{};
        std::memcpy(block.data(), p.bytes.data(), block.size());
        return block;
    }
};

// The diffuse material of albedo 0.8 on the preview sphere under the preview's white environment reads 0.8
// where the sphere covers the pixel and the white background around it.
TEST_F(PreviewTest, MaterialPreviewRendersItsMaterialOnTheSphere) {
    TestScene scene;
    const uint32_t material = scene.material(diffuse(0.8f));
    scene.sphere({0, 0, 0}, 1.0f, material);
    scene.lookAt({0, 0, 3}, {0, 0, 0}, 30.0f);
    ASSERT_TRUE(scene.build());
    uploadShading(scene.view.shading);
    const Veltra::PitchedMemory preview = previewBuffer(0.0f);
    const uint16_t root = scene.view.shading.materialInfos[material].words[0];
    constexpr int kPasses = 8;
    for (int pass = 1; pass <= kPasses; ++pass) ASSERT_TRUE(table->renderPreview(preview, previewParams(0, root), pass));
    const std::vector<float> sums = read(preview);
    const float samples = 32.0f * kPasses;
    for (uint32_t y = 3; y <= 4; ++y)
        for (uint32_t x = 3; x <= 4; ++x) {
            const float* px = &sums[(y * kWidth + x) * 4];
            EXPECT_EQ(px[3], samples);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(px[c] / samples, 0.8f, 0.024f) << x << ", " << y;
        }
    const float* corner = &sums[0];
    EXPECT_EQ(corner[3], 0.0f);
    EXPECT_NEAR(corner[1] / samples, 1.0f, 0.05f);
}

TEST_F(PreviewTest, TexturePreviewShowsTheTexture) {
    TestScene scene;
    scene.material(diffuse(0.5f));
    scene.buildShaderTables();
    const uint16_t texture = scene.shaderTables.rgb(0.2f, 0.4f, 0.6f);
    scene.refreshShading();
    uploadShading(scene.view.shading);
    const Veltra::PitchedMemory preview = previewBuffer(0.0f);
    ASSERT_TRUE(table->renderPreview(preview, previewParams(1, texture), 1));
    const std::vector<float> sums = read(preview);
    for (uint32_t p = 0; p < kWidth * kHeight; ++p) {
        EXPECT_NEAR(sums[p * 4 + 0], 0.2f * 32, 1e-4f);
        EXPECT_NEAR(sums[p * 4 + 1], 0.4f * 32, 1e-4f);
        EXPECT_NEAR(sums[p * 4 + 2], 0.6f * 32, 1e-4f);
        EXPECT_EQ(sums[p * 4 + 3], 32.0f);
    }
}

// A texture reaches the preview wrapped in a diffuse material: the flat preview of a material root shows the
// material's diffuse colour, not black.
TEST_F(PreviewTest, TexturePreviewOfAMaterialShowsItsDiffuseColour) {
    TestScene scene;
    const uint32_t material = scene.material(diffuse(0.5f));
    scene.buildShaderTables();
    scene.refreshShading();
    uploadShading(scene.view.shading);
    const Veltra::PitchedMemory preview = previewBuffer(0.0f);
    const uint16_t root = scene.view.shading.materialInfos[material].words[0];
    ASSERT_TRUE(table->renderPreview(preview, previewParams(1, root), 1));
    const std::vector<float> sums = read(preview);
    for (uint32_t p = 0; p < kWidth * kHeight; ++p) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(sums[p * 4 + c], 0.5f * 32, 1e-3f) << p;
        EXPECT_EQ(sums[p * 4 + 3], 32.0f);
    }
}

// The flat preview with alpha (object type 3) gives a material's opacity as alpha; the plain flat preview
// (type 1) stays opaque, and so does a texture root, which has no opacity.
TEST_F(PreviewTest, FlatPreviewWithAlphaShowsTheMaterialsOpacity) {
    struct Case {
        int32_t objectType;
        float opacity;
        bool textureRoot;
        float alpha;
    };
    const Case cases[] = {{3, 0.25f, false, 0.25f}, {3, 1.0f, false, 1.0f}, {1, 0.25f, false, 1.0f},
                          {3, 0.25f, true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.objectType << ", opacity " << c.opacity
                                          << (c.textureRoot ? ", texture root" : ""));
        TestScene scene;
        MaterialSpec spec = diffuse(0.5f);
        spec.opacity = c.opacity;
        const uint32_t material = scene.material(spec);
        scene.buildShaderTables();
        const uint16_t texture = scene.shaderTables.rgb(0.5f, 0.5f, 0.5f);
        scene.refreshShading();
        uploadShading(scene.view.shading);
        const Veltra::PitchedMemory preview = previewBuffer(0.0f);
        const uint16_t root = c.textureRoot ? texture : scene.view.shading.materialInfos[material].words[0];
        ASSERT_TRUE(table->renderPreview(preview, previewParams(c.objectType, root), 1));
        const std::vector<float> sums = read(preview);
        for (uint32_t p = 0; p < kWidth * kHeight; ++p) {
            EXPECT_NEAR(sums[p * 4 + 0], 0.5f * 32, 1e-3f) << p;
            EXPECT_NEAR(sums[p * 4 + 3], c.alpha * 32, 1e-3f) << p;
        }
    }
}

// A launch over the first four rows of an eight-row buffer leaves the other rows as they were.
TEST_F(PreviewTest, PreviewWritesOnlyTheRowsOfItsLaunch) {
    TestScene scene;
    scene.material(diffuse(0.5f));
    scene.buildShaderTables();
    const uint16_t texture = scene.shaderTables.rgb(1.0f, 1.0f, 1.0f);
    scene.refreshShading();
    uploadShading(scene.view.shading);
    const std::array<uint8_t, 888> block = previewParams(1, texture);
    ASSERT_TRUE(setGlobal("cuParams", block.data(), block.size()));
    const Veltra::PitchedMemory preview = previewBuffer(-7.0f);
    Veltra::KernelFunction kernel;
    kernel.name = kernel.label = "kTexPreview";
    ASSERT_TRUE(device->findKernel(kernel));
    uint64_t address = preview.address;
    uint32_t pitch = preview.pitch;
    uint32_t scaled[2] = {8 * kWidth, 4 * kHeight};
    int32_t pass = 1;
    void* arguments[] = {&address, &pitch, scaled, &pass};
    ASSERT_TRUE(device->launchKernel2D(kernel, kWidth, 1, 8, 16, 512, arguments, true));
    const std::vector<float> sums = read(preview);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            EXPECT_EQ(sums[(y * kWidth + x) * 4 + 3], y < 4 ? 32.0f - 7.0f : -7.0f) << x << ", " << y;
}

}  // namespace
