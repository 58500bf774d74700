// Runs kernels over a TestScene through the host's own launches: the scene's tables bound as the device's
// data textures, its camera, geometry, film and spectral globals uploaded, and a "cuParams" block filled the
// way the render path fills it.
#pragma once

#include <cstring>
#include <vector>

#include "HostLaunchFixture.h"
#include "SceneFixture.h"
#include "devices/DataTextureTypes.h"
#include "render/devicedata/KernelParamsLayout.h"

namespace kernelfixtures {

// A "cuParams" block: the fill byte, then the fields of a path-tracing slice of spp samples per pixel.
struct ParamsBlock {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(888, 0xCE);

    template <typename T>
    ParamsBlock& set(uint32_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return *this;
    }
    static ParamsBlock pathTracing(uint32_t width, uint32_t height, uint32_t spp) {
        namespace L = Veltra::KernelParamsLayout;
        ParamsBlock p;
        p.set<uint32_t>(L::integrationMode, 1).set<float>(L::rayEpsilon, 1e-4f).set<float>(L::pathTermPower, 0.3f);
        p.set<float>(L::halfFilterSize, 0.5f).set<float>(L::causticBlur, 0.0f).set<float>(L::giClamp, 1e30f);
        p.set<int32_t>(L::maxDiffuseDepth, 3).set<int32_t>(L::maxGlossyDepth, 3);
        p.set<uint8_t>(L::alphaChannel, 0).set<uint8_t>(L::alphaShadows, 0).set<uint8_t>(L::keepEnvironment, 1);
        p.set<uint8_t>(L::staticNoise, 1);
        p.set<uint32_t>(L::imageWidth, width).set<uint32_t>(L::imageHeight, height);
        p.set<uint32_t>(L::sliceSamples, spp * width * height).set<uint32_t>(L::subsampling, 1);
        for (uint32_t i = 0; i < spp; ++i) p.set<uint32_t>(L::sampleRatios + 4 * i, i);
        p.set<uint16_t>(L::layerId, 0).set<uint8_t>(L::layerInvert, 0);
        return p;
    }
};

class SceneLaunchTest : public HostLaunchTest {
protected:
    template <typename T>
    void bindTable(const char* name, const T* data, size_t count) {
        Veltra::KernelTexture texture;
        for (const Veltra::DataTextureInfo& info : Veltra::dataTextureTypes())
            if (std::strcmp(info.name, name) == 0) texture.type = info;
        ASSERT_TRUE(device->findTexture(texture)) << name;
        std::vector<uint8_t> bytes(std::max<size_t>(count, 1) * sizeof(T), 0);
        if (count) std::memcpy(bytes.data(), data, count * sizeof(T));
        const Veltra::DeviceMemory memory = upload(bytes);
        ASSERT_TRUE(device->bindTexture(texture, memory, cudaTexture::addressClamp)) << name;
        textures_.push_back(texture);
    }
    void TearDown() override {
        for (Veltra::KernelTexture& t : textures_) device->unbindTexture(t, false);
        textures_.clear();
        HostLaunchTest::TearDown();
    }

    // The shader tables and the spectral globals.
    void uploadShading(const kernels::ShadingTables& s) {
        bindTable("nodes_tex", s.nodes, s.nodeCount);
        bindTable("matinfo_tex", s.materialInfos, s.materialInfoCount);
        bindTable("rgbdata_tex", s.colors, s.colorCount);
        bindTable("floatdata_tex", s.floats, s.floatCount);
        const char* transfer[3] = {"TRANSFER_X", "TRANSFER_Y", "TRANSFER_Z"};
        for (int c = 0; c < 3; ++c) ASSERT_TRUE(setGlobal(transfer[c], s.spectral.transfer[c], 680));
        const char* basis[7] = {"WHITE", "CYAN", "MAGENTA", "YELLOW", "RED", "GREEN", "BLUE"};
        for (int b = 0; b < 7; ++b) ASSERT_TRUE(setGlobal(basis[b], s.spectral.basis[b], 128));
        ASSERT_TRUE(setGlobal("cuXyzToRgbMatrix", s.spectral.xyzToRgb, 36));
    }

    // Everything of the scene a render launch reads, and a film slice of `channels` planes.
    Veltra::DeviceMemory uploadScene(TestScene& scene, const ParamsBlock& params, uint32_t channels) {
        EXPECT_TRUE(setGlobal("cuParams", params.bytes.data(), params.bytes.size()));
        EXPECT_TRUE(setGlobal("cu_cam", scene.camera.device));
        const kernels::KernelScene& v = scene.view;
        std::vector<uint8_t> geo(120, 0);
        std::memcpy(geo.data() + 48, &v.emitters.topCount, 4);
        std::memcpy(geo.data() + 52, &v.emitters.blockCount, 4);
        EXPECT_TRUE(setGlobal("cuGeo", geo.data(), geo.size()));
        bindTable("bvh_tex", v.geometry.nodes, scene.geometry.hierarchyNodes.table->size());
        bindTable("bvh_id_tex", v.geometry.ids, scene.geometry.hierarchyIds.table->size());
        bindTable("tri_primitive_tex", v.geometry.primitives, scene.geometry.primitives.table->size() * 4);
        bindTable("emit_cdf_tex", v.emitters.cdf, v.emitters.cdfCount);
        bindTable("emit_items_tex", v.emitters.items, v.emitters.itemCount);
        bindTable("emit_matinfo_tex", v.emitters.materialFactors, v.emitters.materialFactorCount);
        uploadShading(v.shading);
        pitch = (scene.width + 3) & ~3u;
        planeSize = size_t(pitch) * scene.height;
        const Veltra::DeviceMemory film = allocate(planeSize * channels * 4);
        std::vector<uint8_t> filmBlock(88, 0);
        std::memcpy(filmBlock.data(), &scene.width, 4);
        std::memcpy(filmBlock.data() + 4, &scene.height, 4);
        std::memcpy(filmBlock.data() + 80, &film.address, 8);
        EXPECT_TRUE(setGlobal("cuFilm", filmBlock.data(), filmBlock.size()));
        return film;
    }

    // Launches a kernel the way the render loops launch queue kernels (grid (8, blocks) of 256 threads).
    bool launchQueueKernel(const char* name, uint32_t samples, void** arguments) {
        Veltra::KernelFunction kernel;
        kernel.name = kernel.label = name;
        if (!device->findKernel(kernel)) return false;
        return device->launchKernel2D(kernel, 8, (samples + 2047) / 2048, 256, 1, 64, arguments, true);
    }

    uint32_t pitch = 0;
    size_t planeSize = 0;

private:
    std::vector<Veltra::KernelTexture> textures_;
};

}  // namespace kernelfixtures
