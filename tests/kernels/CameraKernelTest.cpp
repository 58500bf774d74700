// kCamera through the host's own launches: a scene compiled on the host, uploaded into the CPU driver's device
// memory and data textures, rendered by one launch, gives the film the path sampler gives on the host arrays.
#include <gtest/gtest.h>

#include <cstring>

#include "DeviceSceneFixture.h"
#include "kernels/render/FilmRenderer.h"

namespace {

using namespace kernelfixtures;
using Veltra::DeviceMemory;

using CameraKernelTest = DeviceSceneTest;

TEST_F(CameraKernelTest, OneLaunchRendersTheFilmThePathSamplerGives) {
    TestScene scene;
    scene.width = 6, scene.height = 5;
    scene.quad({-5, -1, -5}, {-5, -1, 5}, {5, -1, 5}, {5, -1, -5}, scene.material(diffuse(0.7f)));
    scene.sphere({0, 0.5f, 0}, 0.5f, scene.material(emitter(5.0f), {1, 20.0f, false, 1.0f}));
    scene.lookAt({0, 1, 4}, {0, -1, 0}, 40.0f);
    ASSERT_TRUE(scene.build());
    const uint32_t spp = 4, pixels = scene.width * scene.height;

    const std::array<uint8_t, 888> params = sceneParams(scene, spp);
    uploadScene(scene);
    ASSERT_TRUE(setGlobal("cuParams", params.data(), params.size()));

    const uint32_t pitch = (scene.width + 3) & ~3u;
    const DeviceMemory film = allocate(uint64_t(pitch) * scene.height * 5 * 4);
    ASSERT_TRUE(setFilmBlock(scene.width, scene.height, film.address));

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
