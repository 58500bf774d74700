// kCamera through the host's own launches: a scene compiled on the host, uploaded into the CPU driver's device
// memory and data textures, rendered by one launch, gives the film the path sampler gives on the host arrays.
#include <gtest/gtest.h>

#include <cstring>

#include "DeviceSceneFixture.h"
#include "kernels/render/FilmRenderer.h"

namespace {

using namespace kernelfixtures;
using Veltra::DeviceMemory;

class CameraKernelTest : public DeviceSceneTest {
protected:
    // Renders spp samples per pixel of the built scene with one kCamera launch and expects the film that the
    // path sampler gives for the same samples on the host arrays; returns the summed red of the film.
    double expectLaunchMatchesHost(TestScene& scene, uint32_t spp) {
        const uint32_t pixels = scene.width * scene.height;
        const std::array<uint8_t, 888> params = sceneParams(scene, spp);
        uploadScene(scene);
        EXPECT_TRUE(setGlobal("cuParams", params.data(), params.size()));

        const uint32_t pitch = (scene.width + 3) & ~3u;
        const DeviceMemory film = allocate(uint64_t(pitch) * scene.height * 5 * 4);
        EXPECT_TRUE(setFilmBlock(scene.width, scene.height, film.address));

        Veltra::KernelFunction camera;
        camera.name = camera.label = "kCamera";
        EXPECT_TRUE(device->findKernel(camera));
        uint8_t mode = 0;
        int32_t mutation = 0;
        void* arguments[] = {&mode, &mutation};
        const uint32_t blocks = (spp * pixels + 2047) / 2048;
        EXPECT_TRUE(device->launchKernel2D(camera, 8, blocks, 256, 1, 64, arguments, true));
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
                EXPECT_EQ(planes[at], float(spp)) << x << ", " << y;
                for (int c = 0; c < 4; ++c) {
                    const float mean = planes[(c + 1) * plane + at] / planes[at];
                    EXPECT_NEAR(mean, expected[(y * scene.width + x) * 4 + c], 1e-5f * (1 + std::fabs(mean)));
                }
                lit += planes[plane + at];
            }
        return lit;
    }
};

TEST_F(CameraKernelTest, OneLaunchRendersTheFilmThePathSamplerGives) {
    TestScene scene;
    scene.width = 6, scene.height = 5;
    scene.quad({-5, -1, -5}, {-5, -1, 5}, {5, -1, 5}, {5, -1, -5}, scene.material(diffuse(0.7f)));
    scene.sphere({0, 0.5f, 0}, 0.5f, scene.material(emitter(5.0f), {1, 20.0f, false, 1.0f}));
    scene.lookAt({0, 1, 4}, {0, -1, 0}, 40.0f);
    ASSERT_TRUE(scene.build());
    EXPECT_GT(expectLaunchMatchesHost(scene, 4), 0.0);
}

// The voxel-grid volume tables and the volume media as bound: a scattering cube with an absorption ramp over
// a lit floor renders through the launch as on the host arrays.
TEST_F(CameraKernelTest, AVoxelVolumeRendersAsOnTheHostArrays) {
    TestScene scene;
    scene.width = 6, scene.height = 5;
    scene.quad({-5, -1, -5}, {-5, -1, 5}, {5, -1, 5}, {5, -1, -5}, scene.material(diffuse(0.7f)));
    scene.sphere({0, 0.5f, 0}, 0.5f, scene.material(emitter(5.0f), {1, 20.0f, false, 1.0f}));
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
    scene.lookAt({0, 1, 4}, {0, -1, 0}, 40.0f);
    ASSERT_TRUE(scene.build());
    EXPECT_GT(expectLaunchMatchesHost(scene, 4), 0.0);
}

}  // namespace
