// kCamera through the host's own launches: scenes compiled on the host, uploaded into the CPU driver's device
// memory the way the device layer places them (texture modes 1 and 2, image references and the image pointer
// table), rendered by one launch, give the film the path sampler gives on the host arrays; image textures at
// known UVs read their texels.
#include <gtest/gtest.h>

#include "SceneUploadFixture.h"
#include "kernels/render/FilmRenderer.h"

namespace {

using namespace kernelfixtures;

class CameraKernelTest : public SceneLaunchTest {};

// The host's film of the same samples (static noise: seed 0).
std::vector<float> hostFilm(TestScene& scene, uint32_t spp) {
    std::vector<float> film(size_t(scene.width) * scene.height * 4);
    kernels::FilmRequest request;
    request.width = scene.width, request.height = scene.height, request.samplesPerPixel = spp, request.seed = 0;
    kernels::renderFilm(scene.view, request, film.data());
    return film;
}

// A floor lit by a sphere light and an environment map with one bright texel (importance sampled).
void litFloor(TestScene& scene) {
    scene.width = 6, scene.height = 5;
    scene.quad({-5, -1, -5}, {-5, -1, 5}, {5, -1, 5}, {5, -1, -5}, scene.material(diffuse(0.7f)));
    scene.sphere({0, 0.5f, 0}, 0.5f, scene.material(emitter(5.0f), {1, 20.0f, false, 1.0f}));
    scene.environmentWidth = 8, scene.environmentHeight = 4;
    scene.environment.assign(8 * 4 * 3, 0.05f);
    for (int c = 0; c < 3; ++c) scene.environment[(1 * 8 + 3) * 3 + c] = 40.0f;
    scene.lookAt({0, 1, 4}, {0, -1, 0}, 40.0f);
}

// A glass ball on a floor under the new model's sun and sky; the camera sees a sky of its own above the horizon.
void daylitBall(TestScene& scene) {
    scene.width = 6, scene.height = 4;
    scene.quad({-5, -1, -5}, {-5, -1, 5}, {5, -1, 5}, {5, -1, -5}, scene.material(diffuse(0.7f)));
    scene.sphere({0, 0, 0}, 0.6f, scene.material(dielectric(1.5f)));
    scene.daylightEnvironment({0.4f, 0.5f, -0.7f}, 3.0f, 1.0f, 1);
    scene.visibleEnvironment = true;
    scene.visibleSunSky.zenith[0] *= 3.0f;  // a brighter sky for the camera than for the lighting
    scene.lookAt({0, 0.5f, 4}, {0, 0.3f, 0}, 60.0f);
}

// Two instances of a mesh with a sphere light, its second object on render layer 2, the active layer 1.
void layeredInstances(TestScene& scene) {
    scene.width = 6, scene.height = 4;
    scene.quad({-2, -1, -2}, {-2, -1, 2}, {2, -1, 2}, {2, -1, -2}, scene.material(diffuse(0.6f)));
    scene.sphere({0, 0.5f, 0}, 0.4f, scene.material(emitter(6.0f), {1, 20.0f, false, 1.0f}));
    scene.triangles.push_back(meshfixtures::triangle({-0.5f, -1, 1}, {0.5f, -1, 1}, {0, 0.2f, 1}, 0, 1));
    scene.instanceTransforms = {{{{1, 0, 0, -2.2f}, {0, 1, 0, 0}, {0, 0, 1, 0}}},
                                {{{0.5f, 0, 0, 2.2f}, {0, 0.5f, 0, -0.5f}, {0, 0, 0.5f, 0}}}};
    scene.objectLayerIds = {1, 2};
    scene.lookAt({0, 1.5f, 7}, {0, -0.5f, 0}, 50.0f);
}

// A quad of UVs (x, y) baked under a sphere light over a UV box wider than the quad.
void bakedQuad(TestScene& scene) {
    scene.width = scene.height = 6;
    scene.quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, scene.material(diffuse(0.8f)));
    scene.sphere({0.5f, 0.5f, 1.0f}, 0.3f, scene.material(emitter(4.0f), {1, 20.0f, false, 1.0f}));
    scene.uvHierarchy = true;
    scene.bakingCamera({-0.25f, -0.25f}, {1.5f, 1.5f});
}

struct LaunchCase {
    const char* name;
    void (*make)(TestScene&);
    uint32_t textureMode;
    void (*configure)(kernels::KernelParams&);
};

TEST_F(CameraKernelTest, OneLaunchRendersTheFilmThePathSamplerGives) {
    const LaunchCase cases[] = {
        {"environment map, texture mode 1", litFloor, 1, [](kernels::KernelParams&) {}},
        {"environment map, texture mode 2", litFloor, 2, [](kernels::KernelParams&) {}},
        {"instances on render layers", layeredInstances, 1, [](kernels::KernelParams& p) { p.layerId = 1; }},
        {"daylight, seen by the camera", daylitBall, 1, [](kernels::KernelParams&) {}},
        {"baking camera, texture mode 2", bakedQuad, 2, [](kernels::KernelParams& p) { p.filterRadius = 0; }},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        c.make(scene);
        ASSERT_TRUE(scene.build());
        kernels::KernelParams& p = scene.view.params;
        p.maxDiffuseDepth = p.maxGlossyDepth = 3;
        p.filterRadius = 0.75f;
        c.configure(p);
        const uint32_t spp = 4;
        const std::vector<float> planes = renderCamera(scene, spp, c.textureMode);
        const std::vector<float> expected = hostFilm(scene, spp);

        double lit = 0;
        uint32_t covered = 0;
        for (uint32_t y = 0; y < scene.height; ++y)
            for (uint32_t x = 0; x < scene.width; ++x) {
                const float weight = planes[size_t(y) * pitch + x];
                covered += weight > 0;
                for (int ch = 0; ch < 4; ++ch) {
                    const float m = mean(planes, x, y, ch);
                    EXPECT_NEAR(m, expected[(y * scene.width + x) * 4 + ch], 1e-5f * (1 + std::fabs(m)))
                        << x << ", " << y << " channel " << ch;
                }
                lit += mean(planes, x, y, 0);
            }
        EXPECT_GT(lit, 0.0);
        // The baking film's outer ring lies outside the quad's UVs: those texels take no samples.
        EXPECT_EQ(covered, c.make == bakedQuad ? 16u : scene.width * scene.height);
    }
}

// An image of four grey texels on a light-emitting quad that fills the 4 x 4 film: with the filter reduced to
// the pixel centre, each pixel reads the image at known UVs, u = (x + 0.5) / 4, v = 1 - (y + 0.5) / 4.
TEST_F(CameraKernelTest, ImageTexturesAtKnownUvsReturnTheirTexels) {
    const float texels[2][2] = {{0.2f, 0.4f}, {0.6f, 0.8f}};  // row 0 the top of the image
    std::vector<std::byte> pixels;
    for (const auto& row : texels)
        for (float t : row)
            for (int c = 0; c < 4; ++c) pixels.push_back(std::byte(uint8_t(c < 3 ? t * 255.0f + 0.5f : 255)));
    // Bilinear reading of a clamped image at texel coordinate x (centres at 0.5, 1.5).
    auto bilinear = [&](float u, float v) {
        auto axis = [](float s, int& i0, int& i1, float& t) {
            const float x = s * 2.0f - 0.5f, f = std::floor(x);
            t = x - f;
            i0 = std::clamp(int(f), 0, 1), i1 = std::clamp(int(f) + 1, 0, 1);
        };
        int x0, x1, y0, y1;
        float tx, ty;
        axis(u, x0, x1, tx);
        axis(1.0f - v, y0, y1, ty);
        return (texels[y0][x0] * (1 - tx) + texels[y0][x1] * tx) * (1 - ty) +
               (texels[y1][x0] * (1 - tx) + texels[y1][x1] * tx) * ty;
    };
    for (const bool pointerTable : {false, true}) {
        SCOPED_TRACE(pointerTable ? "point filtering through the pointer table" : "bilinear through a reference");
        TestScene scene;
        scene.width = scene.height = 4;
        Veltra::kernels::testing::TableBuilder& b = scene.shaderTables;
        const uint16_t code = pointerTable ? b.addPointerImage(kernels::IMAGE_LDR_RGBA, 2, 2, pixels, false)
                                           : b.addImage(kernels::IMAGE_LDR_RGBA, 2, 2, pixels, false);
        const uint16_t uv = b.add({2, Veltra::kNoShaderIndex, Veltra::kNoShaderIndex, Veltra::kNoShaderIndex});
        MaterialSpec light = emitter(1.0f);
        light.texture = b.add({Veltra::OP_IMAGE_LDR_RGBA, code, b.value(1.0f), b.addFloat(1.0f), uv, 3, 2, 2});
        scene.quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, scene.material(light));
        scene.lookAt({0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.0f}, 2.0f * std::atan(0.5f) * 180.0f / kernels::kPi);
        ASSERT_TRUE(scene.build());
        scene.view.params.filterRadius = 0.0f;
        scene.view.params.maxDiffuseDepth = 0;
        const uint32_t spp = 64;
        const std::vector<float> planes = renderCamera(scene, spp);
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x) {
                const float u = (x + 0.5f) / 4.0f, v = 1.0f - (y + 0.5f) / 4.0f;
                const float expected = pointerTable ? texels[y / 2][x / 2] : bilinear(u, v);
                EXPECT_NEAR(mean(planes, x, y, 1), expected, 0.03f * expected) << x << ", " << y;
            }
    }
}

// A slice that is a tile of the film renders the film's own pixels there: the camera rays and the sample
// scrambles cover the whole film, the tile's pixels land at the slice's origin.
TEST_F(CameraKernelTest, ATileRendersItsOwnPixelsOfTheFilm) {
    TestScene scene;
    litFloor(scene);
    ASSERT_TRUE(scene.build());
    scene.view.params.filterRadius = 0.75f;
    const uint32_t spp = 4;
    const std::vector<float> whole = renderCamera(scene, spp);
    const size_t wholePitch = pitch, wholePlane = planeSize;
    const Tile tile{3, 1, 2, 3};
    const std::vector<float> inTile = renderCamera(scene, spp, 1, tile);
    for (uint32_t c = 0; c < kBeautyChannels; ++c)
        for (uint32_t y = 0; y < tile.height; ++y)
            for (uint32_t x = 0; x < tile.width; ++x)
                ASSERT_EQ(inTile[c * planeSize + y * pitch + x],
                          whole[c * wholePlane + (y + tile.y) * wholePitch + x + tile.x])
                    << "channel " << c << " at " << x << ", " << y;
}

}  // namespace
