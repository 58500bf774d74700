// A scene of the kernel tests uploaded into a bound CUDA device the way the render device binds one (the
// scene launch fixture's upload), with the "cuParams" block as the kernel table uploads it and the film block
// of a slice whose planes the test allocates.
#pragma once

#include <array>
#include <cstring>
#include <vector>

#include "SceneUploadFixture.h"
#include "render/devicedata/ImagerLayout.h"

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
    ParamsBlock block = ParamsBlock::pathTracing(scene.width, scene.height, std::min<uint32_t>(spp, 64));
    block.set<uint32_t>(L::sliceSamples, spp * scene.width * scene.height);
    block.set<float>(L::halfFilterSize, 0.75f);
    block.set<int32_t>(L::maxDiffuseDepth, int32_t(maxDepth)).set<int32_t>(L::maxGlossyDepth, int32_t(maxDepth));
    block.set<uint64_t>(L::sliceValue160, 0);
    std::array<uint8_t, 888> params;
    std::memcpy(params.data(), block.bytes.data(), params.size());
    return params;
}

// A beauty film's channels as the film block gives them: the weight in channel 0, the alpha sum in channel 1
// with alpha, the R, G, B sums from colourChannel with the beauty bit. The default is the film of a beauty
// pass with alpha.
struct FilmChannels {
    uint8_t count = 5;
    bool alpha = true;
    bool colour = true;
    uint8_t colourChannel = 2;
};

class DeviceSceneTest : public SceneLaunchTest {
protected:
    // Everything of a built scene that kCamera reads, with a "cuParams" block of one sample per pixel; the test
    // sets its own "cuParams" and film block after.
    void uploadScene(TestScene& scene) {
        ParamsBlock block;
        std::memcpy(block.bytes.data(), sceneParams(scene, 1).data(), block.bytes.size());
        SceneLaunchTest::uploadScene(scene, block, 5);
    }

    // The 88-byte film block: size, PMC output capacity (byte 12), the beauty film's channel layout (alpha
    // byte 16, the beauty bit in the flags at 20 and its first channel at 24, the channel count at 53) and the
    // film buffer (80).
    bool setFilmBlock(uint32_t width, uint32_t height, uint64_t buffer, uint32_t capacity = 0,
                      const FilmChannels& channels = {}) {
        namespace F = Veltra::FilmBlockLayout;
        std::vector<uint8_t> film(F::totalBytes, 0);
        put<uint32_t>(film, F::width, width);
        put<uint32_t>(film, F::height, height);
        put<uint32_t>(film, 12, capacity);
        put<uint8_t>(film, F::alphaChannel, channels.alpha ? 1 : 0);
        put<uint32_t>(film, F::kernelChannelFlags, channels.colour ? 1u : 0u);
        put<uint8_t>(film, F::channelOffsets, channels.colourChannel);
        put<uint8_t>(film, F::channelCount, channels.count);
        put<uint64_t>(film, F::filmBuffer, buffer);
        return setGlobal("cuFilm", film.data(), film.size());
    }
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
