// What the film shows beyond a plain camera: baking cameras (the film is the surface's texture space),
// subsampling (a reduced film over the full view), render layers (holes, hidden geometry, side effects only)
// and caustic blur (only after a diffuse bounce).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SceneFixture.h"
#include "kernels/render/FilmRenderer.h"
#include "kernels/render/InfoChannels.h"

namespace {

using namespace kernelfixtures;
using kernels::Vec3f;

std::vector<float> renderControlled(TestScene& scene, uint32_t spp, kernels::FilmTotals* totals = nullptr) {
    std::vector<float> film(size_t(scene.view.params.imageWidth) * scene.view.params.imageHeight * 4);
    kernels::FilmRequest request;
    request.width = scene.view.params.imageWidth, request.height = scene.view.params.imageHeight;
    request.samplesPerPixel = spp, request.seed = 3, request.threads = 4;
    const kernels::FilmTotals t = kernels::renderFilm(scene.view, request, film.data());
    if (totals) *totals = t;
    return film;
}

// A quad of UVs (x, y) facing +z whose albedo is a point-filtered 2 x 2 image, under a uniform sky of 1.
const float kTexels[2][2] = {{0.2f, 0.4f}, {0.6f, 0.8f}};  // row 0 the top (v = 1)
void texturedQuad(TestScene& scene) {
    std::vector<std::byte> pixels;
    for (const auto& row : kTexels)
        for (float t : row)
            for (int c = 0; c < 4; ++c) pixels.push_back(std::byte(uint8_t(c < 3 ? t * 255.0f + 0.5f : 255)));
    Veltra::kernels::testing::TableBuilder& b = scene.shaderTables;
    const uint16_t code = b.addPointerImage(kernels::IMAGE_LDR_RGBA, 2, 2, pixels, false);
    const uint16_t uv = b.add({2, Veltra::kNoShaderIndex, Veltra::kNoShaderIndex, Veltra::kNoShaderIndex});
    MaterialSpec albedo = diffuse(1.0f);
    albedo.texture = b.add({Veltra::OP_IMAGE_LDR_RGBA, code, b.value(1.0f), b.addFloat(1.0f), uv, 3, 2, 2});
    scene.quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, scene.material(albedo));
    scene.uniformEnvironment(1.0f);
    scene.uvHierarchy = true;
    scene.width = scene.height = 4;
}

// Baking films of the quad over its UV square: film pixel (x, y) is the UV point ((x + 0.5) / 4, 1 - (y + 0.5)
// / 4), which lies in texel (x / 2, y / 2). A diffuse texel under the uniform sky reads its albedo whichever
// side the camera ray arrives from; looking outwards the texel sees the sky; a face turned away from the
// baking position is black with backface culling, and its texels still count.
TEST(BakingCamera, TexelsOfTheFilmAreTheSurfacePointsOfTheirUvs) {
    enum Expect { albedo, sky, black };
    struct Case {
        const char* name;
        bool outwards, fromPosition, culling;
        Vec3f position;
        Expect expect;
    };
    const Case cases[] = {
        {"along the normal", false, false, false, {0, 0, 0}, albedo},
        {"outwards", true, false, false, {0, 0, 0}, sky},
        {"from a position in front", false, true, true, {0.5f, 0.5f, 3}, albedo},
        {"from behind", false, true, false, {0.5f, 0.5f, -3}, albedo},
        {"from behind, culled", false, true, true, {0.5f, 0.5f, -3}, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        texturedQuad(scene);
        scene.bakingCamera({0, 0}, {1, 1}, c.outwards, c.fromPosition, c.position, c.culling);
        ASSERT_TRUE(scene.build());
        scene.view.params.filterRadius = 0.0f;
        scene.view.params.maxDiffuseDepth = 1;
        kernels::FilmTotals totals;
        const std::vector<float> film = renderControlled(scene, 256, &totals);
        EXPECT_EQ(totals.samples, 16u * 256u);
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x) {
                const float expected = c.expect == albedo ? kTexels[y / 2][x / 2] : c.expect == sky ? 1.0f : 0.0f;
                EXPECT_NEAR(film[(y * 4 + x) * 4], expected, 0.02f * expected + 1e-6f) << x << ", " << y;
            }
    }
}

TEST(BakingCamera, FilmPositionsOutsideTheUvsTakeNoSamples) {
    TestScene scene;
    texturedQuad(scene);
    scene.bakingCamera({-1, 0}, {2, 1});  // the left half of the film lies left of the quad's UVs
    ASSERT_TRUE(scene.build());
    scene.view.params.filterRadius = 0.0f;
    kernels::FilmTotals totals;
    const std::vector<float> film = renderControlled(scene, 8, &totals);
    EXPECT_EQ(totals.samples, 8u * 8u);
    EXPECT_EQ(totals.droppedSamples, 0u);
    for (uint32_t y = 0; y < 4; ++y) {
        EXPECT_EQ(film[(y * 4 + 1) * 4 + 3], 0.0f) << "uncovered texel, row " << y;
        EXPECT_EQ(film[(y * 4 + 2) * 4 + 3], 1.0f) << "covered texel, row " << y;
    }
    // The info pass weighs its samples alike.
    const kernels::InfoFilmLayout layout = kernels::InfoFilmLayout::of(1u << Veltra::InfoChannelLayout::position, true);
    for (const uint32_t x : {1u, 2u}) {
        std::vector<float> sums(layout.channelCount, 0.0f);
        EXPECT_TRUE(kernels::accumulateInfoSample(scene.view, layout, x, 0, 0, 3, sums.data()));
        EXPECT_EQ(sums[0], x == 1 ? 0.0f : 1.0f) << "info weight of texel " << x;
    }
}

// Subsampling f: the kernel's film is the full film reduced f times and still shows the whole view. An
// emitter fills the top-left quadrant of an 8 x 4 view; the 4 x 2 film lights exactly its top-left quadrant.
TEST(Subsampling, AReducedFilmCoversTheFullView) {
    TestScene scene;
    scene.width = 8, scene.height = 4;
    scene.quad({-10, 0, 0}, {0, 0, 0}, {0, 10, 0}, {-10, 10, 0}, scene.material(emitter(1.0f)));
    scene.lookAt({0, 0, 5}, {0, 0, 0}, 40.0f);
    ASSERT_TRUE(scene.build());
    kernels::KernelParams& p = scene.view.params;
    p.subsampling = 2, p.imageWidth = 4, p.imageHeight = 2, p.filterRadius = 0.0f;
    const std::vector<float> film = renderControlled(scene, 4);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(film[(y * 4 + x) * 4 + 3], x < 2 && y < 1 ? 1.0f : 0.0f) << x << ", " << y;
}

// Render layers over a back wall (object 0, layer 1) partly hidden by a front wall (object 1, layer 2) under a
// uniform sky: pixel 0 sees the front wall, pixel 3 only the back wall, which the front wall shadows.
TEST(RenderLayers, CameraHolesHiddenGeometryAndSideEffects) {
    auto make = [](TestScene& scene, bool withFront) {
        scene.width = 4, scene.height = 1;
        const uint32_t wall = scene.material(diffuse(0.5f));
        scene.quad({-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}, wall, 0);
        if (withFront) scene.quad({-10, -10, 1}, {0, -10, 1}, {0, 10, 1}, {-10, 10, 1}, wall, 1);
        scene.objectLayerIds = {1, 2};
        scene.uniformEnvironment(1.0f);
        scene.lookAt({0, 0, 5}, {0, 0, 0}, 60.0f);
        ASSERT_TRUE(scene.build());
        scene.view.params.maxDiffuseDepth = 2;
    };
    const uint32_t spp = 256;
    // One scene at a time: the fixture's mesh library is process-wide.
    auto film = [&](bool withFront) {
        TestScene scene;
        make(scene, withFront);
        return renderControlled(scene, spp);
    };
    const std::vector<float> off = film(true), without = film(false);
    ASSERT_GT(off[0], 0.0f);
    ASSERT_LT(off[12], without[12]) << "the front wall shadows the back wall";

    enum Seen { hole, asOff, asWithoutFront, sky };
    struct Case {
        const char* name;
        uint16_t layer;
        bool invert;
        uint32_t mode;
        Seen pixel0, pixel3;
    };
    const Case cases[] = {
        {"normal, layer 1 active", 1, false, 0, hole, asOff},
        {"normal, layer 2 active", 2, false, 0, asOff, hole},
        {"normal, layer 1 inverted", 1, true, 0, asOff, hole},
        {"hide inactive, layer 1 active", 1, false, 1, asWithoutFront, asWithoutFront},
        {"only side effects, layer 1 active", 1, false, 2, hole, sky},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        make(scene, true);
        scene.view.params.layerId = c.layer, scene.view.params.layerInvert = c.invert, scene.view.params.layerMode = c.mode;
        const std::vector<float> film = renderControlled(scene, spp);
        for (const auto& [pixel, seen] : {std::pair{0, c.pixel0}, std::pair{3, c.pixel3}}) {
            const float* px = &film[pixel * 4];
            switch (seen) {
                case hole:
                    EXPECT_EQ(px[0], 0.0f) << "pixel " << pixel;
                    EXPECT_EQ(px[3], 0.0f) << "pixel " << pixel;
                    break;
                case asOff:
                    EXPECT_EQ(px[0], off[pixel * 4]) << "pixel " << pixel;
                    EXPECT_EQ(px[3], 1.0f) << "pixel " << pixel;
                    break;
                case asWithoutFront:
                    EXPECT_NEAR(px[0], without[pixel * 4], 1e-3f * without[pixel * 4]) << "pixel " << pixel;
                    EXPECT_EQ(px[3], 1.0f) << "pixel " << pixel;
                    break;
                case sky:
                    EXPECT_NEAR(px[0], 1.0f, 0.02f) << "pixel " << pixel;
                    EXPECT_EQ(px[3], 0.0f) << "pixel " << pixel;
                    break;
            }
        }
    }
}

// Caustic blur roughens specular lobes only after a diffuse bounce: the camera's own view of a glass ball is
// the same with and without it, while the floor that sees the ball after its diffuse bounce changes.
TEST(CausticBlur, OnlyPathsPastADiffuseBounceAreBlurred) {
    auto film = [](bool floor, float blur) {
        TestScene scene;
        scene.width = scene.height = 6;
        scene.sphere({0, 0, 0}, 0.8f, scene.material(dielectric(1.5f)));
        if (floor) scene.quad({-5, -0.8f, -5}, {-5, -0.8f, 5}, {5, -0.8f, 5}, {5, -0.8f, -5}, scene.material(diffuse(0.7f)));
        scene.environmentWidth = 8, scene.environmentHeight = 4;
        scene.environment.assign(8 * 4 * 3, 0.1f);
        for (int c = 0; c < 3; ++c) scene.environment[(0 * 8 + 2) * 3 + c] = 50.0f;
        scene.lookAt({0, 1.5f, 3}, {0, -0.3f, 0}, 60.0f);
        EXPECT_TRUE(scene.build());
        scene.view.params.causticBlur = blur;
        return renderControlled(scene, 16);
    };
    const std::vector<float> sharp = film(false, 0.0f), blurred = film(false, 0.3f);
    EXPECT_EQ(std::memcmp(sharp.data(), blurred.data(), sharp.size() * sizeof(float)), 0);
    EXPECT_NE(film(true, 0.0f), film(true, 0.3f));
}

}  // namespace
