// The path sampler against closed-form answers: white furnaces (every covered pixel reads the albedo, or 1
// for energy-conserving materials), a diffuse plane under a uniform sky and under a sphere light with each
// light strategy, determinism over thread counts, and non-finite samples dropped and counted.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "MicrofacetReference.h"
#include "SceneFixture.h"
#include "kernels/integrator/PathSampler.h"
#include "kernels/render/FilmRenderer.h"

namespace {

using namespace kernelfixtures;
using kernels::FilmRequest;
using kernels::LightStrategy;

std::vector<float> render(TestScene& scene, uint32_t spp, LightStrategy strategy = LightStrategy::multipleImportance,
                          unsigned threads = 4, kernels::FilmTotals* totals = nullptr) {
    std::vector<float> film(size_t(scene.width) * scene.height * 4);
    FilmRequest request;
    request.width = scene.width;
    request.height = scene.height;
    request.samplesPerPixel = spp;
    request.seed = 7;
    request.threads = threads;
    request.strategy = strategy;
    const kernels::FilmTotals t = kernels::renderFilm(scene.view, request, film.data());
    if (totals) *totals = t;
    return film;
}

struct FurnaceCase {
    const char* name;
    MaterialSpec material;
    float expected;
};

class WhiteFurnace : public ::testing::TestWithParam<FurnaceCase> {};

// A sphere filling the middle of a 6 x 6 film in a uniform environment of radiance 1.
TEST_P(WhiteFurnace, EveryCoveredPixelReadsTheAlbedo) {
    TestScene scene;
    scene.width = scene.height = 6;
    scene.sphere({0, 0, 0}, 1.0f, scene.material(GetParam().material));
    scene.uniformEnvironment(1.0f);
    scene.lookAt({0, 0, 3}, {0, 0, 0}, 30.0f);
    ASSERT_TRUE(scene.build());
    const std::vector<float> film = render(scene, 512);
    int covered = 0;
    for (uint32_t p = 0; p < scene.width * scene.height; ++p) {
        const float* px = &film[p * 4];
        if (px[3] < 1.0f) continue;
        ++covered;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(px[c], GetParam().expected, 0.01f * GetParam().expected) << "pixel " << p;
    }
    EXPECT_GE(covered, 4);
}

INSTANTIATE_TEST_SUITE_P(Spheres, WhiteFurnace,
                         ::testing::Values(FurnaceCase{"Diffuse08", diffuse(0.8f), 0.8f},
                                           FurnaceCase{"Diffuse1", diffuse(1.0f), 1.0f},
                                           FurnaceCase{"SmoothDielectric15", dielectric(1.5f), 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A glossy sphere (white specular of roughness 0.3 over a black base) seen head-on through one narrow pixel: a
// convex surface in a uniform environment scatters once, so the pixel reads the lobe's single-scattering
// albedo, integrated numerically from the same microfacet model.
TEST(WhiteFurnaceGlossy, SphereLosesOnlyTheSingleScatteringLoss) {
    TestScene scene;
    scene.width = scene.height = 1;
    scene.sphere({0, 0, 0}, 1.0f, scene.material(glossy(0.3f, 1.5f)));
    scene.uniformEnvironment(1.0f);
    scene.lookAt({0, 0, 3}, {0, 0, 0}, 1.0f);
    ASSERT_TRUE(scene.build());
    const std::vector<float> film = render(scene, 4096);
    const double albedo = Veltra::kernels::reference::glossyReflectionAlbedo(1.0, 0.3, 1.5, 256);
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(film[c], 0.99 * albedo) << "channel " << c;
        EXPECT_LE(film[c], 1.01 * albedo) << "channel " << c;
    }
}

// A glass sphere on a diffuse floor, lit by a small emitting sphere and a dim sky, on a size x size film.
void litGlassScene(TestScene& scene, uint32_t size) {
    scene.width = scene.height = size;
    scene.quad({-5, -1, -5}, {-5, -1, 5}, {5, -1, 5}, {5, -1, -5}, scene.material(diffuse(0.7f)));
    scene.sphere({0, 0, 0}, 0.8f, scene.material(dielectric(1.5f)));
    scene.sphere({1.5f, 2, 0}, 0.4f, scene.material(emitter(5.0f), {1, 20.0f, false, 1.0f}));
    scene.uniformEnvironment(0.3f);
    scene.lookAt({0, 1, 4}, {0, 0, 0}, 50.0f);
}

// A diffuse floor (y = 0) of albedo rho seen from above at an angle through a one-pixel film.
void floorScene(TestScene& scene, uint32_t floorMaterial) {
    scene.width = scene.height = 1;
    scene.quad({-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}, floorMaterial);
    scene.lookAt({0, 2, 2}, {0, 0, 0}, 0.5f);
}

TEST(AnalyticLight, DiffusePlaneUnderUniformSkyReadsAlbedoTimesSky) {
    TestScene scene;
    floorScene(scene, scene.material(diffuse(0.6f)));
    scene.uniformEnvironment(2.0f);
    ASSERT_TRUE(scene.build());
    scene.view.params.maxDiffuseDepth = 1;
    const std::vector<float> film = render(scene, 2048);
    EXPECT_NEAR(film[0], 0.6f * 2.0f, 0.012f);
    EXPECT_EQ(film[3], 1.0f);
}

// A sphere light of radius r and radiance L at height d above the floor point the pixel sees: the point reads
// rho L (r / d)^2 with light sampling alone, BSDF sampling alone and both under MIS.
TEST(AnalyticLight, SphereLightAgreesForEveryStrategy) {
    TestScene scene;
    const float rho = 0.5f, radiance = 10.0f, r = 0.5f, d = 1.0f;
    floorScene(scene, scene.material(diffuse(rho)));
    scene.sphere({0, d, 0}, r, scene.material(emitter(radiance), {1, 100.0f, false, 1.0f}));
    ASSERT_TRUE(scene.build());
    scene.view.params.maxDiffuseDepth = 1;
    const float expected = rho * radiance * (r / d) * (r / d);
    struct Case {
        LightStrategy strategy;
        uint32_t spp;
    };
    for (const Case c : {Case{LightStrategy::multipleImportance, 4096}, Case{LightStrategy::lightSamplingOnly, 4096},
                         Case{LightStrategy::bsdfSamplingOnly, 16384}}) {
        const std::vector<float> film = render(scene, c.spp, c.strategy);
        EXPECT_NEAR(film[0], expected, 0.01f * expected) << "strategy " << int(c.strategy);
    }
}

// A square light of known radiance facing down: with MIS the floor point reads what the solid angle of the
// square gives, which a wrong triangle density or weight would miss. The small near square has an area
// density close to its solid-angle one; the large far one (area 4 at distance 3) does not, so a BSDF-sampled
// hit weighed with the area density would count far too much.
TEST(AnalyticLight, TriangleLightMatchesItsSolidAngleIntegral) {
    struct Square {
        float halfSize, height;
    };
    for (const Square square : {Square{0.1f, 1.0f}, Square{1.0f, 3.0f}}) {
        TestScene scene;
        const float rho = 0.5f, radiance = 4.0f, h = square.height, s = square.halfSize;
        floorScene(scene, scene.material(diffuse(rho)));
        const uint32_t light = scene.material(emitter(radiance), {1, 10.0f, false, 1.0f});
        scene.quad({-s, h, -s}, {s, h, -s}, {s, h, s}, {-s, h, s}, light);
        ASSERT_TRUE(scene.build());
        scene.view.params.maxDiffuseDepth = 1;
        // Irradiance under the centre of a square of side 2s at height h: four corner rectangles of the
        // differential-area form factor, E = 4 L X / sqrt(1 + X^2) atan(X / sqrt(1 + X^2)) with X = s / h.
        const double x = double(s) / h, root = std::sqrt(1.0 + x * x);
        const double exact = 4.0 * radiance * (x / root) * std::atan(x / root);
        const float expected = float(rho / kernels::kPi * exact);
        for (LightStrategy strategy : {LightStrategy::multipleImportance, LightStrategy::lightSamplingOnly}) {
            const std::vector<float> film = render(scene, 4096, strategy);
            EXPECT_NEAR(film[0], expected, 0.01f * expected)
                << "square of half-size " << s << " at " << h << ", strategy " << int(strategy);
        }
    }
}

TEST(Determinism, FilmIsBitIdenticalForOneThreeAndEightThreads) {
    TestScene scene;
    litGlassScene(scene, 12);
    ASSERT_TRUE(scene.build());
    const std::vector<float> one = render(scene, 4, LightStrategy::multipleImportance, 1);
    for (unsigned threads : {3u, 8u}) {
        const std::vector<float> other = render(scene, 4, LightStrategy::multipleImportance, threads);
        EXPECT_EQ(std::memcmp(one.data(), other.data(), one.size() * sizeof(float)), 0) << threads << " threads";
    }
}

// With alpha shadows, a scene whose materials are all opaque may let shadow rays stop at their first hit: the
// film is the one that testing every surface's opacity gives, bit for bit.
TEST(AlphaShadows, OpaqueMaterialsGiveTheSameFilmFromTheFirstHit) {
    TestScene scene;
    scene.width = scene.height = 12;
    scene.quad({-5, -1, -5}, {-5, -1, 5}, {5, -1, 5}, {5, -1, -5}, scene.material(diffuse(0.7f)));
    scene.sphere({0, 0, 0}, 0.8f, scene.material(diffuse(0.5f)));
    scene.sphere({1.5f, 2, 0}, 0.4f, scene.material(emitter(5.0f), {1, 20.0f, false, 1.0f}));
    scene.lookAt({0, 1, 4}, {0, 0, 0}, 50.0f);
    ASSERT_TRUE(scene.build());
    scene.view.params.alphaShadows = true;
    scene.view.opaqueMaterials = false;
    const std::vector<float> each = render(scene, 4, LightStrategy::multipleImportance);
    scene.view.opaqueMaterials = true;
    const std::vector<float> first = render(scene, 4, LightStrategy::multipleImportance);
    EXPECT_EQ(std::memcmp(each.data(), first.data(), each.size() * sizeof(float)), 0);
}

// A pixel sample drawn without its details (the direct light and depth only a sample sink reads) has the
// radiance and alpha it has with them, bit for bit, over a scene with a light, a dielectric and the sky.
TEST(Determinism, SamplesWithoutDetailsKeepTheirRadianceAndAlpha) {
    TestScene scene;
    litGlassScene(scene, 8);
    ASSERT_TRUE(scene.build());
    int withDirect = 0;
    for (uint32_t p = 0; p < scene.width * scene.height; ++p)
        for (uint32_t s = 0; s < 4; ++s) {
            const uint32_t x = p % scene.width, y = p / scene.width;
            const kernels::PathResult full = kernels::samplePixel(scene.view, x, y, s, 7);
            const kernels::PathResult lean =
                kernels::samplePixel(scene.view, x, y, s, 7, LightStrategy::multipleImportance, nullptr, false);
            EXPECT_EQ(std::memcmp(&full.radiance, &lean.radiance, sizeof full.radiance), 0) << p << " " << s;
            EXPECT_EQ(full.alpha, lean.alpha);
            EXPECT_EQ(lean.depth, kernels::kNoDepth);
            EXPECT_EQ(lean.direct.r + lean.direct.g + lean.direct.b, 0.0f);
            withDirect += full.direct.r + full.direct.g + full.direct.b > 0.0f;
        }
    EXPECT_GT(withDirect, 0);  // the details are there when asked for
}

TEST(Determinism, TwoDevicesSplittingTheSamplesMatchOneDeviceWithinNoise) {
    TestScene scene;
    scene.width = scene.height = 4;
    scene.quad({-5, -1, -5}, {-5, -1, 5}, {5, -1, 5}, {5, -1, -5}, scene.material(diffuse(0.7f)));
    scene.sphere({0, 0.5f, 0}, 0.5f, scene.material(emitter(5.0f), {1, 20.0f, false, 1.0f}));
    scene.lookAt({0, 1, 4}, {0, -1, 0}, 40.0f);
    ASSERT_TRUE(scene.build());
    const std::vector<float> whole = render(scene, 256);
    // Two devices each render half of the sample indices of the same film.
    std::vector<float> first(whole.size()), second(whole.size());
    FilmRequest request;
    request.width = request.height = 4;
    request.samplesPerPixel = 128;
    request.seed = 7;
    kernels::renderFilm(scene.view, request, first.data());
    request.firstSample = 128;
    kernels::renderFilm(scene.view, request, second.data());
    double a = 0, b = 0;
    for (size_t i = 0; i < whole.size(); i += 4) a += whole[i], b += 0.5 * (first[i] + second[i]);
    EXPECT_NEAR(b, a, 0.01 * a);
}

TEST(NonFiniteSamples, AreDroppedAndCounted) {
    TestScene scene;
    scene.width = scene.height = 2;
    const MaterialSpec broken = emitter(std::numeric_limits<float>::infinity());
    scene.quad({-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}, scene.material(broken));
    scene.lookAt({0, 0, 3}, {0, 0, 0}, 20.0f);
    ASSERT_TRUE(scene.build());
    kernels::FilmTotals totals;
    const std::vector<float> film = render(scene, 8, LightStrategy::multipleImportance, 2, &totals);
    EXPECT_EQ(totals.droppedSamples, 4u * 8u);
    for (float v : film) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
