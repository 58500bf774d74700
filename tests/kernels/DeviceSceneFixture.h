// A scene of the kernel tests uploaded into a bound CUDA device the way the render device binds one: the
// camera block, "cuGeo", the geometry, emitter and shader tables as data textures and the spectral globals;
// plus a "cuParams" block for the scene's film and the film block.
#pragma once

#include <cstring>
#include <vector>

#include "HostLaunchFixture.h"
#include "SceneFixture.h"
#include "devices/DataTextureTypes.h"
#include "render/devicedata/KernelParamsLayout.h"

namespace kernelfixtures {

template <typename T>
void put(std::vector<uint8_t>& block, uint32_t offset, T value) {
    std::memcpy(block.data() + offset, &value, sizeof value);
}
template <typename T, size_t N>
void put(std::array<uint8_t, N>& block, uint32_t offset, T value) {
    std::memcpy(block.data() + offset, &value, sizeof value);
}

// The render settings of a path-tracing slice of every pixel of the scene's film, spp samples per pixel.
inline std::array<uint8_t, 888> sceneParams(const TestScene& scene, uint32_t spp, uint32_t maxDepth = 3) {
    namespace L = Veltra::KernelParamsLayout;
    std::array<uint8_t, 888> params;
    params.fill(0xCE);
    put<uint32_t>(params, L::integrationMode, 1);
    put<float>(params, L::rayEpsilon, 1e-4f);
    put<float>(params, L::pathTermPower, 0.3f);
    put<float>(params, L::halfFilterSize, 0.75f);
    put<float>(params, L::causticBlur, 0.0f);
    put<float>(params, L::giClamp, 1e30f);
    put<int32_t>(params, L::maxDiffuseDepth, int32_t(maxDepth));
    put<int32_t>(params, L::maxGlossyDepth, int32_t(maxDepth));
    for (uint32_t o : {L::alphaChannel, L::alphaShadows}) put<uint8_t>(params, o, 0);
    put<uint8_t>(params, L::keepEnvironment, 1);
    put<uint8_t>(params, L::staticNoise, 1);
    put<uint32_t>(params, L::imageWidth, scene.width);
    put<uint32_t>(params, L::imageHeight, scene.height);
    put<uint32_t>(params, L::sliceSamples, spp * scene.width * scene.height);
    put<uint32_t>(params, L::subsampling, 1);
    put<uint64_t>(params, L::sliceValue160, 0);
    for (uint32_t i = 0; i < spp && i < 64; ++i) put<uint32_t>(params, L::sampleRatios + 4 * i, i);
    return params;
}

class DeviceSceneTest : public HostLaunchTest {
protected:
    void TearDown() override {
        for (Veltra::KernelTexture& t : textures) device->unbindTexture(t, false);
        textures.clear();
        HostLaunchTest::TearDown();
    }

    template <typename T>
    void bindTable(const char* name, const T* data, size_t count) {
        Veltra::KernelTexture texture;
        for (const Veltra::DataTextureInfo& info : Veltra::dataTextureTypes())
            if (std::strcmp(info.name, name) == 0) texture.type = info;
        ASSERT_TRUE(device->findTexture(texture)) << name;
        std::vector<uint8_t> bytes(count * sizeof(T));
        std::memcpy(bytes.data(), data, bytes.size());
        const Veltra::DeviceMemory memory = upload(bytes);
        ASSERT_TRUE(device->bindTexture(texture, memory, cudaTexture::addressClamp)) << name;
        textures.push_back(texture);
    }

    // Everything of a built scene that kCamera reads, except "cuParams" and the film block.
    void uploadScene(const TestScene& scene) {
        ASSERT_TRUE(setGlobal("cu_cam", scene.camera.device));
        const kernels::KernelScene& v = scene.view;
        std::vector<uint8_t> geo(120, 0);
        put<uint32_t>(geo, 48, v.emitters.topCount);
        put<uint32_t>(geo, 52, v.emitters.blockCount);
        ASSERT_TRUE(setGlobal("cuGeo", geo.data(), geo.size()));
        bindTable("bvh_tex", v.geometry.nodes, scene.geometry.hierarchyNodes.table->size());
        bindTable("bvh_id_tex", v.geometry.ids, scene.geometry.hierarchyIds.table->size());
        bindTable("tri_primitive_tex", v.geometry.primitives, scene.geometry.primitives.table->size() * 4);
        if (v.emitters.cdfCount) {
            bindTable("emit_cdf_tex", v.emitters.cdf, v.emitters.cdfCount);
            bindTable("emit_items_tex", v.emitters.items, v.emitters.itemCount);
            bindTable("emit_matinfo_tex", v.emitters.materialFactors, v.emitters.materialFactorCount);
        }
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

    // The 88-byte film block: size, PMC output capacity (byte 12), channel count (53) and film buffer (80).
    bool setFilmBlock(uint32_t width, uint32_t height, uint64_t buffer, uint32_t capacity = 0, uint8_t channels = 5) {
        std::vector<uint8_t> film(88, 0);
        put<uint32_t>(film, 0, width);
        put<uint32_t>(film, 4, height);
        put<uint32_t>(film, 12, capacity);
        put<uint8_t>(film, 53, channels);
        put<uint64_t>(film, 80, buffer);
        return setGlobal("cuFilm", film.data(), film.size());
    }

    std::vector<Veltra::KernelTexture> textures;
};

// A closed box of walls that emit radiance 1 on both sides around the origin: from inside, a furnace of
// uniform radiance 1 in every direction.
inline void emittingBox(TestScene& scene, float half) {
    const uint32_t m = scene.material(emitter(1.0f), {1, 1.0f, false, 1.0f});
    const float h = half;
    scene.quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, m);
    scene.quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, m);
    scene.quad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, m);
    scene.quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, m);
    scene.quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, m);
    scene.quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, m);
}

}  // namespace kernelfixtures
