// The direct lighting settings of the path sampler: the white furnace with every GI mode, and an integrating
// sphere (a diffuse sphere lit from inside by a small sphere light) whose wall reads the direct light, one
// more bounce, or the closed-form sum of all bounces, as the mode and its diffuse depth say, with and without
// Russian roulette. The same sphere
// with path tracing and a diffuse depth of 0 keeps the whole direct light (the BSDF share of MIS included).
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "kernels/render/FilmRenderer.h"

namespace {

using namespace kernelfixtures;

struct Mode {
    const char* name;
    uint32_t integrationMode;
    int32_t diffuseDepth;
};

void setMode(kernels::KernelParams& p, const Mode& m) {
    p.integrationMode = m.integrationMode;
    p.specularDepth = p.glossyDepth = 8;
    p.diffuseDepth = m.diffuseDepth;
    p.maxDiffuseDepth = m.diffuseDepth;  // path tracing reads its own depth
    p.aoDistance = 1e30f;
}

class WhiteFurnaceDirectLighting : public ::testing::TestWithParam<Mode> {};

// The diffuse sphere of albedo 0.8 in a uniform environment of radiance 1 reads 0.8 in every covered pixel.
TEST_P(WhiteFurnaceDirectLighting, DiffuseSphereReadsItsAlbedo) {
    TestScene scene;
    scene.width = scene.height = 4;
    scene.sphere({0, 0, 0}, 1.0f, scene.material(diffuse(0.8f)));
    scene.uniformEnvironment(1.0f);
    scene.lookAt({0, 0, 3}, {0, 0, 0}, 25.0f);
    ASSERT_TRUE(scene.build());
    setMode(scene.view.params, GetParam());
    const std::vector<float> film = renderWithSeed(scene, 2048, 11);
    int covered = 0;
    for (uint32_t p = 0; p < scene.width * scene.height; ++p) {
        if (film[p * 4 + 3] < 1.0f) continue;
        ++covered;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(film[p * 4 + c], 0.8f, 0.008f) << "pixel " << p;
    }
    EXPECT_GE(covered, 4);
}

INSTANTIATE_TEST_SUITE_P(GiModes, WhiteFurnaceDirectLighting,
                         ::testing::Values(Mode{"DiffuseGi", kernels::INTEGRATION_DIRECT_DIFFUSE, 4},
                                           Mode{"AmbientOcclusion", kernels::INTEGRATION_DIRECT_AO, 0},
                                           Mode{"NoGi", kernels::INTEGRATION_DIRECT, 0},
                                           Mode{"PathDepthZero", kernels::INTEGRATION_PATH, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SphereCase {
    Mode mode;
    float expected;  // in units of the direct light
    // Russian roulette at the default termination power; off, every path runs to its depth.
    bool roulette = false;
};

class IntegratingSphere : public ::testing::TestWithParam<SphereCase> {};

// Inside a diffuse sphere of radius 1 and albedo rho a sphere light of radius r and radiance L at the centre
// gives every wall point the direct light rho L r^2; each further diffuse bounce adds rho times the previous
// one (the light itself blocks about 1 % of the wall's view of the wall). Paths that Russian roulette ends
// early leave the sum unchanged only when the survivors are weighted by the inverse of their chance.
TEST_P(IntegratingSphere, WallReadsTheBouncesTheModeAllows) {
    TestScene scene;
    const float rho = 0.5f, radiance = 100.0f, r = 0.1f;
    scene.width = scene.height = 3;
    scene.sphere({0, 0, 0}, 1.0f, scene.material(diffuse(rho)));
    scene.sphere({0, 0, 0}, r, scene.material(emitter(radiance), {1, 100.0f, false, 1.0f}));
    scene.lookAt({0.5f, 0, 0}, {0.5f, 0, -1}, 20.0f);
    ASSERT_TRUE(scene.build());
    setMode(scene.view.params, GetParam().mode);
    if (!GetParam().roulette) scene.view.params.pathTermPower = 0.0f;
    const std::vector<float> film = renderWithSeed(scene, 1024, 11);
    const float direct = rho * radiance * r * r;
    double sum = 0;
    for (uint32_t p = 0; p < scene.width * scene.height; ++p) sum += film[p * 4 + 1];
    const double mean = sum / (scene.width * scene.height);
    EXPECT_NEAR(mean / direct, GetParam().expected, 0.02 * GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, IntegratingSphere,
    ::testing::Values(SphereCase{{"DirectNoGi", kernels::INTEGRATION_DIRECT, 0}, 1.0f},
                      SphereCase{{"DirectOneBounce", kernels::INTEGRATION_DIRECT_DIFFUSE, 1}, 1.5f},
                      SphereCase{{"DirectAllBounces", kernels::INTEGRATION_DIRECT_DIFFUSE, 8}, 1.98f},
                      SphereCase{{"PathDepthZero", kernels::INTEGRATION_PATH, 0}, 1.0f},
                      SphereCase{{"PathAllBounces", kernels::INTEGRATION_PATH, 8}, 1.98f},
                      SphereCase{{"DirectAllBouncesWithRoulette", kernels::INTEGRATION_DIRECT_DIFFUSE, 8}, 1.98f, true},
                      SphereCase{{"PathAllBouncesWithRoulette", kernels::INTEGRATION_PATH, 8}, 1.98f, true}),
    [](const auto& info) { return std::string(info.param.mode.name); });

// Ambient occlusion: a diffuse floor under a uniform sky with a wide occluder close above it. Within the reach
// the occluder darkens the floor by the fraction of the sky it hides; with a reach shorter than its height
// the floor reads the open sky.
TEST(DirectLightingAmbientOcclusion, OccludersCountOnlyWithinTheReach) {
    for (const float reach : {0.5f, 2.0f}) {
        TestScene scene;
        scene.width = scene.height = 1;
        scene.quad({-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}, scene.material(diffuse(0.5f)));
        // A disc-like square of half-size 1 at height 1 centred over the seen point, facing down.
        scene.quad({-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}, scene.material(diffuse(0.0f)));
        scene.uniformEnvironment(1.0f);
        scene.lookAt({0.2f, 0.5f, 3}, {0, 0, 0}, 0.5f);
        ASSERT_TRUE(scene.build());
        setMode(scene.view.params, {"AO", kernels::INTEGRATION_DIRECT_AO, 0});
        scene.view.params.aoDistance = reach;
        const std::vector<float> film = renderWithSeed(scene, 4096, 11);
        // The square of half-size 1 at height 1 over the point hides a cosine-weighted fraction of the sky:
        // the form factor of a square, 4 X / sqrt(1 + X^2) atan(X / sqrt(1 + X^2)) / pi with X = 1.
        const double x = 1.0, root = std::sqrt(2.0);
        const double hidden = 4.0 * (x / root) * std::atan(x / root) / kernels::kPi;
        const double expected = reach < 1.0f ? 0.5 : 0.5 * (1.0 - hidden);
        EXPECT_NEAR(film[1], expected, 0.02 * expected) << "reach " << reach;
    }
}

}  // namespace
