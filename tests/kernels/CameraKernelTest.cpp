// kCamera through the host's own launches: a scene compiled on the host, uploaded into the CPU driver's device
// memory and data textures, rendered by one launch, gives the film the path sampler gives on the host arrays,
// in the channels the film block lays out; a tile of the film renders its own pixels of the film.
#include <gtest/gtest.h>

#include <cstring>

#include "DeviceSceneFixture.h"
#include "kernels/render/FilmRenderer.h"

namespace {

using namespace kernelfixtures;
using Veltra::DeviceMemory;

class CameraKernelTest : public DeviceSceneTest {
protected:
    // The "cuParams" block of a width x height slice at the offset in the scene's film, spp samples per pixel.
    static std::array<uint8_t, 888> sliceParams(const TestScene& scene, uint32_t spp, const FilmChannels& channels,
                                                uint32_t width, uint32_t height, uint32_t offsetX, uint32_t offsetY) {
        namespace L = Veltra::KernelParamsLayout;
        std::array<uint8_t, 888> params = sceneParams(scene, spp);
        put<uint8_t>(params, L::alphaChannel, channels.alpha ? 1 : 0);
        put<uint32_t>(params, L::imageWidth, width);
        put<uint32_t>(params, L::imageHeight, height);
        put<uint64_t>(params, L::sliceValue160, uint64_t(offsetX) | uint64_t(offsetY) << 32);
        put<uint32_t>(params, L::sliceSamples, spp * width * height);
        return params;
    }

    // One kCamera launch over the slice into a film of the given channels (the scene uploaded before); answers
    // its channels.count planes of pitch x height floats, or nothing when the launch failed.
    std::vector<float> launchSlice(const TestScene& scene, uint32_t spp, const FilmChannels& channels,
                                   uint32_t width, uint32_t height, uint32_t offsetX = 0, uint32_t offsetY = 0) {
        const std::array<uint8_t, 888> params = sliceParams(scene, spp, channels, width, height, offsetX, offsetY);
        EXPECT_TRUE(setGlobal("cuParams", params.data(), params.size()));
        const uint32_t pitch = (width + 3) & ~3u;
        const uint64_t floats = uint64_t(pitch) * height * channels.count;
        const DeviceMemory film = upload(std::vector<uint8_t>(floats * 4, 0));
        EXPECT_TRUE(setFilmBlock(scene.width, scene.height, film.address, 0, channels));

        Veltra::KernelFunction camera;
        camera.name = camera.label = "kCamera";
        EXPECT_TRUE(device->findKernel(camera));
        uint8_t mode = 0;
        int32_t mutation = 0;
        void* arguments[] = {&mode, &mutation};
        const uint32_t blocks = (spp * width * height + 2047) / 2048;
        if (!device->launchKernel2D(camera, 8, blocks, 256, 1, 64, arguments, true)) return {};
        return download<float>(film, floats);
    }

    // Renders spp samples per pixel of the built scene with one kCamera launch and expects the film that the
    // path sampler gives for the same samples on the host arrays, in the film's channels, and nothing in the
    // channels the beauty pass does not own; returns the summed red of the film.
    double expectLaunchMatchesHost(TestScene& scene, uint32_t spp, const FilmChannels& channels = {}) {
        uploadScene(scene);
        const std::vector<float> planes = launchSlice(scene, spp, channels, scene.width, scene.height);
        const uint32_t pitch = (scene.width + 3) & ~3u;
        const size_t plane = size_t(pitch) * scene.height;
        EXPECT_EQ(planes.size(), plane * channels.count);
        if (planes.size() != plane * channels.count) return 0;

        // The same samples on the host arrays.
        const std::array<uint8_t, 888> params = sliceParams(scene, spp, channels, scene.width, scene.height, 0, 0);
        scene.view.params = kernels::decodeKernelParams(reinterpret_cast<const std::byte*>(params.data()));
        const uint32_t pixels = scene.width * scene.height;
        std::vector<float> expected(pixels * 4);
        kernels::FilmRequest request;
        request.width = scene.width, request.height = scene.height, request.samplesPerPixel = spp, request.seed = 0;
        kernels::renderFilm(scene.view, request, expected.data());

        // Which of R, G, B, alpha each channel holds (-1: none).
        std::vector<int> holds(channels.count, -1);
        if (channels.colour)
            for (int c = 0; c < 3; ++c) holds[channels.colourChannel + c] = c;
        if (channels.alpha) holds[1] = 3;
        double lit = 0;
        for (uint32_t y = 0; y < scene.height; ++y)
            for (uint32_t x = 0; x < scene.width; ++x) {
                const size_t at = size_t(y) * pitch + x;
                EXPECT_EQ(planes[at], float(spp)) << x << ", " << y;
                for (uint32_t k = 1; k < channels.count; ++k) {
                    const float value = planes[k * plane + at];
                    if (holds[k] < 0) {
                        EXPECT_EQ(value, 0.0f) << "channel " << k << " at " << x << ", " << y;
                        continue;
                    }
                    const float mean = value / planes[at];
                    EXPECT_NEAR(mean, expected[(y * scene.width + x) * 4 + holds[k]], 1e-5f * (1 + std::fabs(mean)))
                        << "channel " << k << " at " << x << ", " << y;
                }
                if (channels.colour) lit += planes[channels.colourChannel * plane + at];
            }
        return lit;
    }
};

// A floor lit by an emitting sphere.
void litFloor(TestScene& scene) {
    scene.width = 6, scene.height = 5;
    scene.quad({-5, -1, -5}, {-5, -1, 5}, {5, -1, 5}, {5, -1, -5}, scene.material(diffuse(0.7f)));
    scene.sphere({0, 0.5f, 0}, 0.5f, scene.material(emitter(5.0f), {1, 20.0f, false, 1.0f}));
    scene.lookAt({0, 1, 4}, {0, -1, 0}, 40.0f);
}

struct LayoutCase {
    const char* name;
    FilmChannels channels;
};

class CameraFilmLayout : public CameraKernelTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(CameraFilmLayout, OneLaunchRendersTheFilmThePathSamplerGivesInTheFilmsChannels) {
    TestScene scene;
    litFloor(scene);
    ASSERT_TRUE(scene.build());
    EXPECT_GT(expectLaunchMatchesHost(scene, 4, GetParam().channels), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Films, CameraFilmLayout,
    ::testing::Values(LayoutCase{"AlphaThenColour", {5, true, true, 2}},
                      // Channels of other passes around the colour, which the beauty pass leaves alone.
                      LayoutCase{"ColourAmongOtherChannels", {8, false, true, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// A film block whose colour channels lie past its channel count fails the launch instead of writing past the
// slice.
TEST_F(CameraKernelTest, AFilmLayoutWithoutRoomForTheColourFailsTheLaunch) {
    TestScene scene;
    litFloor(scene);
    ASSERT_TRUE(scene.build());
    uploadScene(scene);
    EXPECT_TRUE(launchSlice(scene, 1, {4, true, true, 2}, scene.width, scene.height).empty());
}

TEST_F(CameraKernelTest, ATileRendersItsOwnPixelsOfTheFilm) {
    TestScene scene;
    litFloor(scene);
    ASSERT_TRUE(scene.build());
    uploadScene(scene);
    const FilmChannels channels;
    const std::vector<float> whole = launchSlice(scene, 4, channels, scene.width, scene.height);
    const uint32_t tileWidth = 2, tileHeight = 3, offsetX = 3, offsetY = 1;
    const std::vector<float> tile = launchSlice(scene, 4, channels, tileWidth, tileHeight, offsetX, offsetY);
    const size_t wholePitch = (scene.width + 3) & ~3u, tilePitch = (tileWidth + 3) & ~3u;
    ASSERT_EQ(whole.size(), wholePitch * scene.height * channels.count);
    ASSERT_EQ(tile.size(), tilePitch * tileHeight * channels.count);
    for (uint32_t c = 0; c < channels.count; ++c)
        for (uint32_t y = 0; y < tileHeight; ++y)
            for (uint32_t x = 0; x < tileWidth; ++x) {
                const float inTile = tile[(c * tileHeight + y) * tilePitch + x];
                const float inWhole = whole[(c * scene.height + y + offsetY) * wholePitch + x + offsetX];
                ASSERT_EQ(inTile, inWhole) << "channel " << c << " at " << x << ", " << y;
            }
}

// The voxel-grid volume tables and the volume media as bound: a scattering cube with an absorption ramp over
// a lit floor renders through the launch as on the host arrays.
TEST_F(CameraKernelTest, AVoxelVolumeRendersAsOnTheHostArrays) {
    TestScene scene;
    litFloor(scene);
    // A cube of side 1 between the camera and the light.
    VolumeSpec v;
    v.source = makeRef<rendertestsupport::FakeVolumeSource>(1, Veltra::Vec3<int>{8, 8, 8}, 1.0f);
    v.transform = Veltra::Matrix<float>::identity();
    for (int r = 0; r < 3; ++r) v.transform.m[r][r] = 0.125f;
    v.transform.m[0][3] = -0.5f, v.transform.m[1][3] = 0.5f, v.transform.m[2][3] = 1.5f;
    v.medium.absorption[0] = v.medium.absorption[1] = v.medium.absorption[2] = 0.5f;
    v.medium.scattering[0] = v.medium.scattering[1] = v.medium.scattering[2] = 1.0f;
    v.absorptionRamp.present = true;
    v.absorptionRamp.maxValue = 2.0f;
    scene.volumes.push_back(v);
    ASSERT_TRUE(scene.build());
    EXPECT_GT(expectLaunchMatchesHost(scene, 4), 0.0);
}

}  // namespace
