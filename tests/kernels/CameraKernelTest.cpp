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

TEST_F(CameraKernelTest, OneLaunchRendersTheFilmThePathSamplerGives) {
    TestScene scene;
    scene.width = 6, scene.height = 5;
    scene.quad({-5, -1, -5}, {-5, -1, 5}, {5, -1, 5}, {5, -1, -5}, scene.material(diffuse(0.7f)));
    scene.sphere({0, 0.5f, 0}, 0.5f, scene.material(emitter(5.0f), {1, 20.0f, false, 1.0f}));
    scene.lookAt({0, 1, 4}, {0, -1, 0}, 40.0f);
    ASSERT_TRUE(scene.build());
    const uint32_t spp = 4, pixels = scene.width * scene.height;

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
    for (uint32_t o : {L::alphaChannel, L::alphaShadows}) put<uint8_t>(params, o, 0);
    put<uint8_t>(params, L::keepEnvironment, 1);
    put<uint8_t>(params, L::staticNoise, 1);
    put<uint32_t>(params, L::imageWidth, scene.width);
    put<uint32_t>(params, L::imageHeight, scene.height);
    put<uint32_t>(params, L::sliceSamples, spp * pixels);
    put<uint32_t>(params, L::subsampling, 1);
    for (uint32_t i = 0; i < spp; ++i) put<uint32_t>(params, L::sampleRatios + 4 * i, i);
    ASSERT_TRUE(setGlobal("cuParams", params.data(), params.size()));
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

    const uint32_t pitch = (scene.width + 3) & ~3u;
    const DeviceMemory film = allocate(uint64_t(pitch) * scene.height * 5 * 4);
    std::vector<uint8_t> filmBlock(88, 0);
    put<uint32_t>(filmBlock, 0, scene.width);
    put<uint32_t>(filmBlock, 4, scene.height);
    put<uint64_t>(filmBlock, 80, film.address);
    ASSERT_TRUE(setGlobal("cuFilm", filmBlock.data(), filmBlock.size()));

    Veltra::KernelFunction camera;
    camera.name = camera.label = "kCamera";
    ASSERT_TRUE(device->findKernel(camera));
    uint8_t mode = 0;
    int32_t mutation = 0;
    void* arguments[] = {&mode, &mutation};
    const uint32_t blocks = (spp * pixels + 2047) / 2048;
    ASSERT_TRUE(device->launchKernel2D(camera, 8, blocks, 256, 1, 64, arguments, true));
    const std::vector<float> planes = download<float>(film, uint64_t(pitch) * scene.height * 5);

    // The same samples on the host arrays.
    scene.view.params = kernels::decodeKernelParams(reinterpret_cast<const std::byte*>(params.data()));
    std::vector<float> expected(pixels * 4);
    kernels::FilmRequest request;
    request.width = scene.width, request.height = scene.height, request.samplesPerPixel = spp, request.seed = 0;
    kernels::renderFilm(scene.view, request, expected.data());

    const size_t plane = size_t(pitch) * scene.height;
    double lit = 0;
    for (uint32_t y = 0; y < scene.height; ++y)
        for (uint32_t x = 0; x < scene.width; ++x) {
            const size_t at = size_t(y) * pitch + x;
            ASSERT_EQ(planes[at], float(spp)) << x << ", " << y;
            for (int c = 0; c < 4; ++c) {
                const float mean = planes[(c + 1) * plane + at] / planes[at];
                EXPECT_NEAR(mean, expected[(y * scene.width + x) * 4 + c], 1e-5f * (1 + std::fabs(mean)));
            }
            lit += planes[plane + at];
        }
    EXPECT_GT(lit, 0.0);
}

}  // namespace
