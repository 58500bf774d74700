// Participating media in the path sampler: an absorbing slab transmits exp(-sigma_a d) with path tracing and
// with direct lighting, media that cannot attenuate or would create energy are made harmless, a chromatic
// scattering medium of albedo 1 conserves energy in every channel (the spectral MIS of free-flight sampling),
// the environment medium fills its radius, shadow rays pass fake-shadow boundaries and the media inside them,
// and the Schlick phase function is a density that its sampling follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "SceneFixture.h"
#include "kernels/media/Medium.h"
#include "kernels/render/FilmRenderer.h"

namespace {

using namespace kernelfixtures;

// Two faces of a slab of thickness d across the view (front facing +z), wide enough to fill it.
void slab(TestScene& scene, float d, uint32_t material) {
    const float s = 4.0f, h = 0.5f * d;
    scene.quad({-s, -s, h}, {s, -s, h}, {s, s, h}, {-s, s, h}, material);
    scene.quad({-s, -s, -h}, {-s, s, -h}, {s, s, -h}, {s, -s, -h}, material);
}

void useDirectLighting(kernels::KernelParams& p) {
    p.integrationMode = kernels::INTEGRATION_DIRECT_DIFFUSE;
    p.specularDepth = p.glossyDepth = 8;
    p.diffuseDepth = 4;
}

// Every pixel of the film reads `expected` in every channel within the relative tolerance.
void expectEveryPixel(const TestScene& scene, const std::vector<float>& film, float expected, float tolerance) {
    for (uint32_t p = 0; p < scene.width * scene.height; ++p)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(film[p * 4 + c], expected, tolerance * std::max(expected, 0.01f)) << "pixel " << p << " channel " << c;
}

struct SlabCase {
    const char* name;
    float sigmaA;
    float thickness;
    bool directLighting;
};

class MediumSlab : public ::testing::TestWithParam<SlabCase> {};

TEST_P(MediumSlab, TransmitsTheBeerLambertFraction) {
    const SlabCase& c = GetParam();
    TestScene scene;
    scene.width = scene.height = 4;
    slab(scene, c.thickness, scene.material(mediumBoundary(absorbingMedium(c.sigmaA))));
    scene.uniformEnvironment(1.0f);
    scene.lookAt({0, 0, 5}, {0, 0, 0}, 10.0f);
    ASSERT_TRUE(scene.build());
    if (c.directLighting) useDirectLighting(scene.view.params);
    scene.view.params.pathTermPower = 0.0f;  // no Russian roulette noise on the dim paths
    expectEveryPixel(scene, renderWithSeed(scene, 1024, 3), std::exp(-c.sigmaA * c.thickness), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Absorbers, MediumSlab,
                         ::testing::Values(SlabCase{"PathHalfUnit", 0.5f, 1.0f, false},
                                           SlabCase{"PathDenseThin", 2.0f, 0.5f, false},
                                           SlabCase{"PathThick", 1.0f, 2.0f, false},
                                           SlabCase{"DirectHalfUnit", 0.5f, 1.0f, true},
                                           SlabCase{"DirectThick", 1.0f, 2.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HarmlessCase {
    const char* name;
    float density;
    float absorption;
};

class MediumSlabWithoutExtinction : public ::testing::TestWithParam<HarmlessCase> {};

// A zero or non-finite extinction transmits the light unchanged instead of dividing by zero.
TEST_P(MediumSlabWithoutExtinction, TransmitsEverything) {
    TestScene scene;
    scene.width = scene.height = 2;
    MaterialSpec::Medium m = absorbingMedium(GetParam().absorption);
    m.density = GetParam().density;
    slab(scene, 1.0f, scene.material(mediumBoundary(m)));
    scene.uniformEnvironment(1.0f);
    scene.lookAt({0, 0, 5}, {0, 0, 0}, 10.0f);
    ASSERT_TRUE(scene.build());
    expectEveryPixel(scene, renderWithSeed(scene, 256, 3), 1.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Extinctions, MediumSlabWithoutExtinction,
                         ::testing::Values(HarmlessCase{"ZeroDensity", 0.0f, 1.0f},
                                           HarmlessCase{"InfiniteDensity", std::numeric_limits<float>::infinity(), 1.0f},
                                           HarmlessCase{"NaNAbsorption", 1.0f, std::numeric_limits<float>::quiet_NaN()}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScatteringCase {
    const char* name;
    MaterialSpec::Medium medium;
};

class WhiteFurnaceMedium : public ::testing::TestWithParam<ScatteringCase> {};

// A sphere of a non-absorbing medium behind an index-matched boundary in a uniform environment of radiance 1
// reads 1 in every covered pixel: scattering moves light around without losing or making any, also when the
// wavelengths see different coefficients, and an inverted absorption above 1 does not add light.
TEST_P(WhiteFurnaceMedium, ScatteringConservesEnergy) {
    TestScene scene;
    scene.width = scene.height = 4;
    scene.sphere({0, 0, 0}, 1.0f, scene.material(mediumBoundary(GetParam().medium)));
    scene.uniformEnvironment(1.0f);
    scene.lookAt({0, 0, 3}, {0, 0, 0}, 25.0f);
    ASSERT_TRUE(scene.build());
    scene.view.params.maxDiffuseDepth = 1000;
    scene.view.params.maxGlossyDepth = 1000;
    const std::vector<float> film = renderWithSeed(scene, 256, 3);
    double sum[3] = {0, 0, 0};
    int covered = 0;
    for (uint32_t p = 0; p < scene.width * scene.height; ++p) {
        if (film[p * 4 + 3] < 1.0f) continue;
        ++covered;
        for (int c = 0; c < 3; ++c) sum[c] += film[p * 4 + c];
    }
    ASSERT_GE(covered, 4);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(sum[c] / covered, 1.0, 0.02) << "channel " << c;
}

MaterialSpec::Medium invertedAbsorptionAboveOne() {
    MaterialSpec::Medium m = scatteringMedium(1.0f, 1.0f, 1.0f, 0.3f);
    m.absorption[0] = m.absorption[1] = m.absorption[2] = 1.5f;
    m.invertAbsorption = true;
    return m;
}

INSTANTIATE_TEST_SUITE_P(Media, WhiteFurnaceMedium,
                         ::testing::Values(ScatteringCase{"Grey", scatteringMedium(1.5f, 1.5f, 1.5f)},
                                           ScatteringCase{"Chromatic", scatteringMedium(0.5f, 1.0f, 2.0f)},
                                           ScatteringCase{"ForwardScattering", scatteringMedium(2.0f, 2.0f, 2.0f, 0.8f)},
                                           ScatteringCase{"InvertedAbsorptionAboveOne", invertedAbsorptionAboveOne()}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EnvironmentMediumCase {
    const char* name;
    float radius;
    float expected;
};

class EnvironmentMedium : public ::testing::TestWithParam<EnvironmentMediumCase> {};

// An absorbing environment medium about the camera: the environment is seen through its radius.
TEST_P(EnvironmentMedium, FillsTheSphereOfItsRadius) {
    TestScene scene;
    scene.width = scene.height = 2;
    scene.sphere({0, 0, 50}, 0.1f, scene.material(diffuse(0.5f)));  // behind the camera
    scene.uniformEnvironment(1.0f);
    scene.lookAt({0, 0, 0}, {0, 0, -1}, 20.0f);
    ASSERT_TRUE(scene.build());
    scene.environmentMedium(absorbingMedium(0.5f), GetParam().radius);
    expectEveryPixel(scene, renderWithSeed(scene, 256, 3), GetParam().expected, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Radii, EnvironmentMedium,
                         ::testing::Values(EnvironmentMediumCase{"Two", 2.0f, std::exp(-1.0f)},
                                           EnvironmentMediumCase{"Infinite", std::numeric_limits<float>::infinity(), 0.0f},
                                           EnvironmentMediumCase{"Zero", 0.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Shadow rays through an index-matched boundary: a floor point (albedo rho) under a sphere light of radius r and
// radiance L at height d, with a boundary sphere (centre at height c, radius R, an absorbing medium sigma inside)
// between them or around the light. With fake shadows the point is lit as if the boundary were absent, less
// what the medium absorbs along each direction to the light; without them, or without alpha shadows, light
// sampling finds it shadowed.
struct FakeShadowCase {
    const char* name;
    bool fakeShadows;
    bool alphaShadows;
    kernels::LightStrategy strategy;
    float centre, radius, sigma;
    bool lit;
};

class FakeShadowBoundary : public ::testing::TestWithParam<FakeShadowCase> {};

// The length of the ray from the floor point at angle theta from the vertical that lies inside the boundary
// sphere and before the light's surface.
double chordInside(double theta, double lightHeight, double lightRadius, double centre, double radius) {
    const double s = std::sin(theta), c = std::cos(theta);
    const double disc = radius * radius - centre * centre * s * s;
    if (!(disc > 0.0)) return 0.0;
    const double t0 = centre * c - std::sqrt(disc), t1 = centre * c + std::sqrt(disc);
    const double light = lightHeight * c - std::sqrt(std::max(0.0, lightRadius * lightRadius - lightHeight * lightHeight * s * s));
    return std::max(0.0, std::min(t1, light) - std::max(t0, 0.0));
}

TEST_P(FakeShadowBoundary, LightsThePointThroughTheBoundaryAndItsMedium) {
    const FakeShadowCase& c = GetParam();
    constexpr float rho = 0.5f, radiance = 4.0f, r = 0.5f, d = 2.0f;
    TestScene scene;
    scene.width = scene.height = 1;
    scene.quad({-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}, scene.material(diffuse(rho)));
    scene.sphere({0, d, 0}, r, scene.material(emitter(radiance), {1, 100.0f, false, 1.0f}));
    MaterialSpec boundary = mediumBoundary(absorbingMedium(c.sigma));
    boundary.fakeShadows = c.fakeShadows;
    scene.sphere({0, c.centre, 0}, c.radius, scene.material(boundary));
    scene.lookAt({0, 2, 2}, {0, 0, 0}, 0.5f);
    ASSERT_TRUE(scene.build());
    scene.view.params.maxDiffuseDepth = 1;
    scene.view.params.alphaShadows = c.alphaShadows;
    // Light sampling alone: no path goes on past the boundary (each crossing is a glossy bounce), so what
    // lights the point comes through the shadow rays. With MIS the paths through it count as well, weighed
    // against the shadow rays they would double.
    if (c.strategy == kernels::LightStrategy::lightSamplingOnly) scene.view.params.maxGlossyDepth = 0;
    // rho / pi times the light's radiance through the medium, integrated over the cone the light fills.
    double expected = 0.0;
    if (c.lit) {
        const double alpha = std::asin(double(r) / d);
        constexpr int kSteps = 4000;
        for (int i = 0; i < kSteps; ++i) {
            const double theta = alpha * (i + 0.5) / kSteps;
            const double tr = std::exp(-double(c.sigma) * chordInside(theta, d, r, c.centre, c.radius));
            expected += 2.0 * radiance * tr * std::cos(theta) * std::sin(theta) * (alpha / kSteps);
        }
        expected *= rho;
    }
    std::vector<float> film(4);
    kernels::FilmRequest request;
    request.width = request.height = 1;
    request.samplesPerPixel = 2048;
    request.seed = 5;
    request.threads = 4;
    request.strategy = c.strategy;
    kernels::renderFilm(scene.view, request, film.data());
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(film[ch], expected, 0.02 * rho * radiance * (r / d) * (r / d)) << "channel " << ch;
}

constexpr auto kMis = kernels::LightStrategy::multipleImportance;
constexpr auto kLightOnly = kernels::LightStrategy::lightSamplingOnly;

INSTANTIATE_TEST_SUITE_P(
    Boundaries, FakeShadowBoundary,
    ::testing::Values(FakeShadowCase{"Clear", true, true, kMis, 0.8f, 0.5f, 0.0f, true},
                      FakeShadowCase{"ClearLightSamplingOnly", true, true, kLightOnly, 0.8f, 0.5f, 0.0f, true},
                      FakeShadowCase{"AbsorbingBetween", true, true, kMis, 0.8f, 0.5f, 1.0f, true},
                      FakeShadowCase{"AbsorbingAroundTheLight", true, true, kMis, 2.0f, 0.8f, 1.0f, true},
                      FakeShadowCase{"AbsorbingAroundTheLightSampled", true, true, kLightOnly, 2.0f, 0.8f, 1.0f, true},
                      FakeShadowCase{"WithoutFakeShadows", false, true, kLightOnly, 0.8f, 0.5f, 0.0f, false},
                      FakeShadowCase{"WithoutAlphaShadows", true, false, kLightOnly, 0.8f, 0.5f, 0.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Free-flight sampling draws only from the pixel sample's own sequence: a scattering medium renders the same
// film bit for bit on one and on eight threads.
TEST(MediumDeterminism, FilmIsBitIdenticalForOneAndEightThreads) {
    TestScene scene;
    scene.width = scene.height = 6;
    scene.sphere({0, 0, 0}, 1.0f, scene.material(mediumBoundary(scatteringMedium(0.5f, 1.0f, 2.0f, 0.4f))));
    scene.quad({-5, -1, -5}, {-5, -1, 5}, {5, -1, 5}, {5, -1, -5}, scene.material(diffuse(0.6f)));
    scene.uniformEnvironment(1.0f);
    scene.lookAt({0, 0.5f, 3}, {0, 0, 0}, 40.0f);
    ASSERT_TRUE(scene.build());
    scene.environmentMedium(absorbingMedium(0.05f), 10.0f);
    std::vector<float> films[2];
    for (int i = 0; i < 2; ++i) {
        films[i].resize(size_t(scene.width) * scene.height * 4);
        kernels::FilmRequest request;
        request.width = scene.width;
        request.height = scene.height;
        request.samplesPerPixel = 8;
        request.threads = i == 0 ? 1 : 8;
        kernels::renderFilm(scene.view, request, films[i].data());
    }
    EXPECT_EQ(std::memcmp(films[0].data(), films[1].data(), films[0].size() * sizeof(float)), 0);
}

// The phase function integrates to 1 over the sphere, and its samples follow it: a histogram of the sampled
// cosines matches the density's integral over each bin.
TEST(SchlickPhase, IsADensityThatItsSamplingFollows) {
    for (float g : {-0.7f, 0.0f, 0.5f, 0.9f}) {
        constexpr int kSteps = 20000;
        double integral = 0;
        for (int i = 0; i < kSteps; ++i) {
            const float mu = -1.0f + 2.0f * (i + 0.5f) / kSteps;
            integral += kernels::schlickPhase(g, mu) * 2.0 * kernels::kPi * (2.0 / kSteps);
        }
        EXPECT_NEAR(integral, 1.0, 1e-3) << "g " << g;

        constexpr int kBins = 10, kSamples = 20000;
        int observed[kBins] = {};
        const kernels::Vec3f d{0, 0, 1};
        for (int i = 0; i < kSamples; ++i) {
            kernels::Vec3f wi;
            const kernels::Vec2f u{(i + 0.5f) / kSamples, std::fmod(i * 0.618034f, 1.0f)};
            const float pdf = kernels::sampleSchlickPhase(g, d, u, wi);
            EXPECT_NEAR(pdf, kernels::schlickPhase(g, wi.z), 1e-3f * pdf);
            observed[std::min(kBins - 1, int((wi.z + 1.0f) * 0.5f * kBins))]++;
        }
        for (int b = 0; b < kBins; ++b) {
            double expected = 0;
            for (int k = 0; k < 200; ++k) {
                const float mu = -1.0f + (b + (k + 0.5f) / 200.0f) * (2.0f / kBins);
                expected += kernels::schlickPhase(g, mu) * 2.0 * kernels::kPi * (2.0 / kBins / 200.0) * kSamples;
            }
            EXPECT_NEAR(observed[b], expected, 5.0 * std::sqrt(expected) + 2.0) << "g " << g << " bin " << b;
        }
    }
}

}  // namespace
