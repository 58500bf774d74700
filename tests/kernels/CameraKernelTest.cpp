// kCamera through the host's own launches: a scene compiled on the host, uploaded into the CPU driver's device
// memory and data textures, rendered by one launch, gives the film the path sampler gives on the host arrays.
#include <gtest/gtest.h>

#include <cstring>

#include "HostLaunchFixture.h"
#include "SceneFixture.h"
#include "devices/DataTextureTypes.h"
#include "kernels/render/FilmRenderer.h"
#include "render/devicedata/KernelParamsLayout.h"

namespace {

using namespace kernelfixtures;
using Veltra::DeviceMemory;
using Veltra::KernelTexture;

class CameraKernelTest : public HostLaunchTest {
protected:
    template <typename T>
    void bindTable(const char* name, const T* data, size_t count) {
        KernelTexture texture;
        for (const Veltra::DataTextureInfo& info : Veltra::dataTextureTypes())
            if (std::strcmp(info.name, name) == 0) texture.type = info;
        ASSERT_TRUE(device->findTexture(texture)) << name;
        std::vector<uint8_t> bytes(count * sizeof(T));
        std::memcpy(bytes.data(), data, bytes.size());
        const DeviceMemory memory = upload(bytes);
        ASSERT_TRUE(device->bindTexture(texture, memory, cudaTexture::addressClamp)) << name;
        textures.push_back(texture);
    }
    void TearDown() override {
        for (KernelTexture& t : textures) device->unbindTexture(t, false);
        HostLaunchTest::TearDown();
    }
    std::vector<KernelTexture> textures;
};

template <typename T>
void put(std::vector<uint8_t>& block, uint32_t offset, T value) {
    std::memcpy(block.data() + offset, &value, sizeof value);
}

// The film of the scene below: alpha on, so channel 0 is the weight, 1 the alpha sum and 2-4 the colour sums.
constexpr uint32_t kChannels = 5, kAlphaChannel = 1, kColourChannel = 2;

class CameraLaunchTest : public CameraKernelTest {
protected:
    void SetUp() override {
        CameraKernelTest::SetUp();
        scene.width = 6, scene.height = 5;
        scene.quad({-5, -1, -5}, {-5, -1, 5}, {5, -1, 5}, {5, -1, -5}, scene.material(diffuse(0.7f)));
        scene.sphere({0, 0.5f, 0}, 0.5f, scene.material(emitter(5.0f), {1, 20.0f, false, 1.0f}));
        scene.lookAt({0, 1, 4}, {0, -1, 0}, 40.0f);
        ASSERT_TRUE(scene.build());
        ASSERT_TRUE(setGlobal("cu_cam", scene.camera.device));

        const kernels::KernelScene& v = scene.view;
        std::vector<uint8_t> geo(120, 0);
        put<uint32_t>(geo, 48, v.emitters.topCount);
        put<uint32_t>(geo, 52, v.emitters.blockCount);
        ASSERT_TRUE(setGlobal("cuGeo", geo.data(), geo.size()));
        bindTable("bvh_tex", v.geometry.nodes, scene.geometry.hierarchyNodes.table->size());
        bindTable("bvh_id_tex", v.geometry.ids, scene.geometry.hierarchyIds.table->size());
        bindTable("tri_primitive_tex", v.geometry.primitives, scene.geometry.primitives.table->size() * 4);
        bindTable("emit_cdf_tex", v.emitters.cdf, v.emitters.cdfCount);
        bindTable("emit_items_tex", v.emitters.items, v.emitters.itemCount);
        bindTable("emit_matinfo_tex", v.emitters.materialFactors, v.emitters.materialFactorCount);
        const Veltra::kernels::ShadingTables& s = v.shading;
        bindTable("nodes_tex", s.nodes, s.nodeCount);
        bindTable("matinfo_tex", s.materialInfos, s.materialInfoCount);
        bindTable("rgbdata_tex", s.colors, s.colorCount);
        bindTable("floatdata_tex", s.floats, std::max<uint32_t>(s.floatCount, 1));
        const char* transfer[3] = {"TRANSFER_X", "TRANSFER_Y", "TRANSFER_Z"};
        for (int c = 0; c < 3; ++c) ASSERT_TRUE(setGlobal(transfer[c], s.spectral.transfer[c], 680));
        const char* basis[7] = {"WHITE", "CYAN", "MAGENTA", "YELLOW", "RED", "GREEN", "BLUE"};
        for (int b = 0; b < 7; ++b) ASSERT_TRUE(setGlobal(basis[b], s.spectral.basis[b], 128));
        ASSERT_TRUE(setGlobal("cuXyzToRgbMatrix", s.spectral.xyzToRgb, 36));
    }

    // The "cuParams" block of a slice of width x height pixels at the offset in the film, spp samples each.
    std::vector<uint8_t> sliceParams(uint32_t width, uint32_t height, uint32_t offsetX, uint32_t offsetY) const {
        namespace L = Veltra::KernelParamsLayout;
        std::vector<uint8_t> params(888, 0xCE);
        put<uint32_t>(params, L::integrationMode, 1);
        put<float>(params, L::rayEpsilon, 1e-4f);
        put<float>(params, L::pathTermPower, 0.3f);
        put<float>(params, L::halfFilterSize, 0.75f);
        put<float>(params, L::causticBlur, 0.0f);
        put<float>(params, L::giClamp, 1e30f);
        put<int32_t>(params, L::maxDiffuseDepth, 3);
        put<int32_t>(params, L::maxGlossyDepth, 3);
        put<uint8_t>(params, L::alphaChannel, 1);
        put<uint8_t>(params, L::alphaShadows, 0);
        put<uint8_t>(params, L::keepEnvironment, 1);
        put<uint8_t>(params, L::staticNoise, 1);
        put<uint32_t>(params, L::imageWidth, width);
        put<uint32_t>(params, L::imageHeight, height);
        put<uint64_t>(params, L::sliceValue160, uint64_t(offsetX) | uint64_t(offsetY) << 32);
        put<uint32_t>(params, L::sliceSamples, spp * width * height);
        put<uint32_t>(params, L::subsampling, 1);
        for (uint32_t i = 0; i < spp; ++i) put<uint32_t>(params, L::sampleRatios + 4 * i, i);
        return params;
    }

    // One kCamera launch over a slice; answers its kChannels planes of pitch x height floats.
    std::vector<float> launchSlice(uint32_t width, uint32_t height, uint32_t offsetX = 0, uint32_t offsetY = 0) {
        std::vector<uint8_t> params = sliceParams(width, height, offsetX, offsetY);
        EXPECT_TRUE(setGlobal("cuParams", params.data(), params.size()));
        const uint32_t pitch = (width + 3) & ~3u;
        const uint64_t floats = uint64_t(pitch) * height * kChannels;
        const DeviceMemory film = upload(std::vector<uint8_t>(floats * 4, 0));
        namespace F = Veltra::FilmBlockLayout;
        std::vector<uint8_t> filmBlock(88, 0);
        put<uint32_t>(filmBlock, F::width, scene.width);
        put<uint32_t>(filmBlock, F::height, scene.height);
        put<uint8_t>(filmBlock, F::alphaChannel, 1);
        put<uint32_t>(filmBlock, F::kernelChannelFlags, 1);  // the beauty pass only
        put<uint8_t>(filmBlock, F::channelOffsets, kColourChannel);
        put<uint8_t>(filmBlock, F::channelCount, kChannels);
        put<uint64_t>(filmBlock, F::filmBuffer, film.address);
        EXPECT_TRUE(setGlobal("cuFilm", filmBlock.data(), filmBlock.size()));

        Veltra::KernelFunction camera;
        camera.name = camera.label = "kCamera";
        EXPECT_TRUE(device->findKernel(camera));
        uint8_t mode = 0;
        int32_t mutation = 0;
        void* arguments[] = {&mode, &mutation};
        const uint32_t blocks = (spp * width * height + 2047) / 2048;
        EXPECT_TRUE(device->launchKernel2D(camera, 8, blocks, 256, 1, 64, arguments, true));
        return download<float>(film, floats);
    }

    TestScene scene;
    const uint32_t spp = 4;
};

TEST_F(CameraLaunchTest, OneLaunchRendersTheFilmThePathSamplerGivesInTheFilmsChannels) {
    const std::vector<float> planes = launchSlice(scene.width, scene.height);

    // The same samples on the host arrays.
    scene.view.params = kernels::decodeKernelParams(
        reinterpret_cast<const std::byte*>(sliceParams(scene.width, scene.height, 0, 0).data()));
    const uint32_t pixels = scene.width * scene.height;
    std::vector<float> expected(pixels * 4);
    kernels::FilmRequest request;
    request.width = scene.width, request.height = scene.height, request.samplesPerPixel = spp, request.seed = 0;
    kernels::renderFilm(scene.view, request, expected.data());

    const uint32_t pitch = (scene.width + 3) & ~3u;
    const size_t plane = size_t(pitch) * scene.height;
    const uint32_t channelOf[4] = {kColourChannel, kColourChannel + 1, kColourChannel + 2, kAlphaChannel};
    double lit = 0;
    for (uint32_t y = 0; y < scene.height; ++y)
        for (uint32_t x = 0; x < scene.width; ++x) {
            const size_t at = size_t(y) * pitch + x;
            ASSERT_EQ(planes[at], float(spp)) << x << ", " << y;
            for (int c = 0; c < 4; ++c) {
                const float mean = planes[channelOf[c] * plane + at] / planes[at];
                EXPECT_NEAR(mean, expected[(y * scene.width + x) * 4 + c], 1e-5f * (1 + std::fabs(mean)));
            }
            lit += planes[kColourChannel * plane + at];
        }
    EXPECT_GT(lit, 0.0);
}

TEST_F(CameraLaunchTest, ATileRendersItsOwnPixelsOfTheFilm) {
    const std::vector<float> whole = launchSlice(scene.width, scene.height);
    const uint32_t tileWidth = 2, tileHeight = 3, offsetX = 3, offsetY = 1;
    const std::vector<float> tile = launchSlice(tileWidth, tileHeight, offsetX, offsetY);
    const size_t wholePitch = (scene.width + 3) & ~3u, tilePitch = (tileWidth + 3) & ~3u;
    for (uint32_t c = 0; c < kChannels; ++c)
        for (uint32_t y = 0; y < tileHeight; ++y)
            for (uint32_t x = 0; x < tileWidth; ++x) {
                const float inTile = tile[(c * tileHeight + y) * tilePitch + x];
                const float inWhole = whole[(c * scene.height + y + offsetY) * wholePitch + x + offsetX];
                ASSERT_EQ(inTile, inWhole) << "channel " << c << " at " << x << ", " << y;
            }
}

}  // namespace
