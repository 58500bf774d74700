// Light from the environment and from instanced emitters against closed forms: an environment map of one bright
// texel over a diffuse plane (light and BSDF sampling agree, light sampling far less noisy), the daylight sky
// against the Perez formulas of the analytic daylight model, the sun as a cone of its angular size, the sky's
// importance sampling, and emitters reached through their instances.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"
#include "kernels/lights/DaylightSky.h"
#include "kernels/render/FilmRenderer.h"

namespace {

using namespace kernelfixtures;
using kernels::LightStrategy;
using kernels::Vec3f;

std::vector<float> renderWithStrategy(TestScene& scene, uint32_t spp, LightStrategy strategy) {
    std::vector<float> film(size_t(scene.width) * scene.height * 4);
    kernels::FilmRequest request;
    request.width = scene.width, request.height = scene.height, request.samplesPerPixel = spp, request.seed = 5;
    request.threads = 4;
    request.strategy = strategy;
    kernels::renderFilm(scene.view, request, film.data());
    return film;
}

// The red channel's mean over the film's pixels, and the variance of one sample (pixels of spp samples each
// estimate the same value).
struct Estimate {
    double mean = 0, sampleVariance = 0, standardError = 0;
};
Estimate estimate(const std::vector<float>& film, uint32_t spp) {
    const size_t n = film.size() / 4;
    double sum = 0, squares = 0;
    for (size_t i = 0; i < n; ++i) sum += film[4 * i], squares += double(film[4 * i]) * film[4 * i];
    Estimate e;
    e.mean = sum / double(n);
    const double pixelVariance = std::max(0.0, squares / double(n) - e.mean * e.mean);
    e.sampleVariance = pixelVariance * spp;
    e.standardError = std::sqrt(pixelVariance / double(n));
    return e;
}

// A large diffuse floor at y = 0 seen from above: every pixel sees a floor point lit by the same distant light.
void floorSeenFromAbove(TestScene& scene, float albedo, uint32_t size) {
    scene.width = scene.height = size;
    scene.quad({-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}, scene.material(diffuse(albedo)));
    scene.lookAt({0, 2, 0}, {0, 0, 0}, 20.0f, {0, 0, -1});
}

TEST(EnvironmentLight, OneBrightTexelLightsAPlaneAlikeForLightAndBsdfSamplingWithFarLessNoiseFromLightSampling) {
    TestScene scene;
    const float rho = 0.5f, radiance = 500.0f;
    floorSeenFromAbove(scene, rho, 16);
    // 16 x 8 texels, all black but texel (5, 2): latitudes pi/4 to 3 pi/8 from the zenith, above the floor.
    scene.environmentWidth = 16, scene.environmentHeight = 8;
    scene.environment.assign(16 * 8 * 3, 0.0f);
    for (int c = 0; c < 3; ++c) scene.environment[(2 * 16 + 5) * 3 + c] = radiance;
    ASSERT_TRUE(scene.build());
    scene.view.params.maxDiffuseDepth = 1;
    // E = L x (2 pi / 16) x (sin^2 theta1 - sin^2 theta0) / 2 over the texel; the floor reads rho E / pi.
    const double s0 = std::sin(kernels::kPi / 4), s1 = std::sin(3 * kernels::kPi / 8);
    const double expected = rho / kernels::kPi * radiance * (2 * kernels::kPi / 16) * (s1 * s1 - s0 * s0) / 2;

    const Estimate light = estimate(renderWithStrategy(scene, 16, LightStrategy::lightSamplingOnly), 16);
    const Estimate bsdf = estimate(renderWithStrategy(scene, 256, LightStrategy::bsdfSamplingOnly), 256);
    EXPECT_NEAR(light.mean, expected, 0.01 * expected);
    EXPECT_NEAR(bsdf.mean, light.mean, 4 * std::hypot(light.standardError, bsdf.standardError));
    EXPECT_LE(10 * light.sampleVariance, bsdf.sampleVariance);
    const Estimate both = estimate(renderWithStrategy(scene, 16, LightStrategy::multipleImportance), 16);
    EXPECT_NEAR(both.mean, expected, 0.01 * expected);
}

// Preetham, Shirley and Smits' zenith luminance (kcd/m^2) and Perez function of Y for turbidity T.
double zenithLuminance(double T, double sunTheta) {
    const double chi = (4.0 / 9.0 - T / 120.0) * (kernels::kPi - 2.0 * sunTheta);
    return (4.0453 * T - 4.971) * std::tan(chi) - 0.2155 * T + 2.4192;
}
double perezY(double T, double theta, double gamma) {
    const double A = 0.1787 * T - 1.463, B = -0.3554 * T + 0.4275, C = -0.0227 * T + 5.3251,
                 D = 0.1206 * T - 2.5771, E = -0.0670 * T + 0.3703;
    return (1 + A * std::exp(B / std::cos(theta))) * (1 + C * std::exp(D * gamma) + E * std::cos(gamma) * std::cos(gamma));
}

TEST(DaylightSky, LuminanceFollowsTheZenithValueAndThePerezFunction) {
    const double T = 3.0, sunTheta = 0.5;  // the sun 0.5 rad from the zenith, towards +x
    TestScene scene;
    scene.daylightEnvironment({float(std::sin(sunTheta)), float(std::cos(sunTheta)), 0.0f}, float(T), 1.0f);
    const kernels::DaylightView sky = kernels::prepareDaylight(scene.sunSky);
    struct Case {
        const char* name;
        double theta, phi;  // zenith angle; azimuth from +x towards +z
    };
    const Case cases[] = {{"zenith", 0.0, 0.0}, {"towards the sun", 1.0, 0.0}, {"away from the sun", 0.8, kernels::kPi},
                          {"across", 1.2, 0.5 * kernels::kPi}, {"near the horizon", 1.5, 2.0}};
    for (const Case& c : cases) {
        const Vec3f d{float(std::sin(c.theta) * std::cos(c.phi)), float(std::cos(c.theta)),
                      float(std::sin(c.theta) * std::sin(c.phi))};
        const Vec3f sun{float(std::sin(sunTheta)), float(std::cos(sunTheta)), 0.0f};
        const double gamma = std::acos(std::clamp(double(kernels::dot(d, sun)), -1.0, 1.0));
        // The old model's node power 1 reaches the block as 0.8.
        const double expected =
            1000.0 * 0.8 * zenithLuminance(T, sunTheta) * perezY(T, c.theta, gamma) / perezY(T, 0.0, sunTheta);
        EXPECT_NEAR(kernels::daylightSkyxyY(sky, d).z, expected, 2e-3 * expected) << c.name;
    }
}

// The spectral irradiance s(lambda) x scale as the film's red value (the kernels' own conversion, averaged over
// many wavelength samples).
double filmRed(const TestScene& scene, const kernels::DaylightView& d, double scale) {
    double sum = 0;
    const int n = 1 << 14;
    for (int i = 0; i < n; ++i) {
        kernels::SampledWavelengths lambda = kernels::SampledWavelengths::sampleVisible((i + 0.5f) / n);
        const kernels::SampledSpectrum s = kernels::sunSpectrum(d, lambda) * float(scale);
        sum += kernels::xyzToRgb(scene.view.shading.spectral, kernels::spectrumToXyz(scene.view.shading.spectral, s, lambda)).r;
    }
    return sum / n;
}

TEST(DaylightSun, ADiffusePlaneInSunlightReadsTheIrradianceOfTheSunsCone) {
    for (const float sunTheta : {0.0f, 0.7f}) {
        SCOPED_TRACE(sunTheta);
        TestScene scene;
        const float rho = 0.5f;
        floorSeenFromAbove(scene, rho, 1);
        // The node's power 1.25 is 1 in the block (old model).
        scene.daylightEnvironment({std::sin(sunTheta), std::cos(sunTheta), 0.0f}, 2.0f, 1.25f);
        ASSERT_TRUE(scene.build());
        scene.view.params.maxDiffuseDepth = 1;
        kernels::DaylightView& daylight = scene.view.environment.daylight;
        daylight.present = false;  // the sun alone
        const double irradiance = double(daylight.sunSolidAngle) * std::cos(sunTheta);
        const double expected = rho / kernels::kPi * filmRed(scene, daylight, irradiance);
        for (LightStrategy strategy : {LightStrategy::multipleImportance, LightStrategy::lightSamplingOnly}) {
            const std::vector<float> film = renderWithStrategy(scene, 1024, strategy);
            EXPECT_NEAR(film[0], expected, 0.01 * expected) << "strategy " << int(strategy);
        }
        // A white surface in full sun near the zenith stands at about 100,000 lux, film value 1.
        if (sunTheta == 0.0f) {
            const double white = filmRed(scene, daylight, double(daylight.sunSolidAngle)) / kernels::kPi;
            EXPECT_GT(white, 0.6);
            EXPECT_LT(white, 1.3);
        }
    }
}

TEST(DaylightSun, TheSunsIrradianceDoesNotDependOnItsSize) {
    TestScene scene;
    scene.daylightEnvironment({0.3f, 0.9f, 0.0f}, 3.0f, 1.0f);
    const kernels::DaylightView small = kernels::prepareDaylight(scene.sunSky);
    Veltra::DaylightModelData wide = scene.sunSky;
    wide.cosSunRadius = std::cos(0.05f);
    const kernels::DaylightView large = kernels::prepareDaylight(wide);
    ASSERT_GT(large.sunSolidAngle, 50 * small.sunSolidAngle);
    for (int i = 0; i < Veltra::kSunSpectrumSamples; i += 11)
        EXPECT_NEAR(large.sunRadiance[i] * large.sunSolidAngle, small.sunRadiance[i] * small.sunSolidAngle,
                    1e-3f * small.sunRadiance[i] * small.sunSolidAngle);
    // Directions just inside and outside the cone's edge.
    const float edge = std::acos(std::cos(0.05f));
    const Vec3f s = large.sunDirection, t = large.sunTangent1;
    EXPECT_TRUE(kernels::insideSun(large, kernels::normalize(s * std::cos(0.99f * edge) + t * std::sin(0.99f * edge))));
    EXPECT_FALSE(kernels::insideSun(large, kernels::normalize(s * std::cos(1.01f * edge) + t * std::sin(1.01f * edge))));
}

TEST(DaylightSky, ImportanceSamplingOfTheSkyAgreesWithBsdfSampling) {
    TestScene scene;
    floorSeenFromAbove(scene, 0.5f, 8);
    scene.daylightEnvironment({0.5f, 0.6f, 0.6f}, 3.0f, 1.0f);
    ASSERT_TRUE(scene.build());
    scene.view.params.maxDiffuseDepth = 1;
    scene.view.environment.daylight.sun = false;  // the sky alone
    const Estimate light = estimate(renderWithStrategy(scene, 64, LightStrategy::lightSamplingOnly), 64);
    const Estimate bsdf = estimate(renderWithStrategy(scene, 64, LightStrategy::bsdfSamplingOnly), 64);
    const Estimate both = estimate(renderWithStrategy(scene, 64, LightStrategy::multipleImportance), 64);
    ASSERT_GT(light.mean, 0.0);
    EXPECT_NEAR(bsdf.mean, light.mean, 4 * std::hypot(light.standardError, bsdf.standardError) + 1e-3 * light.mean);
    EXPECT_NEAR(both.mean, light.mean, 4 * std::hypot(light.standardError, both.standardError) + 1e-3 * light.mean);
}

// Two instances of one sphere light (object radius 0.5), one at full size 1 above the floor point the pixel
// sees, one at half size off to the side: the point reads rho / pi x the sum of pi L sin^2(alpha) cos(theta)
// of both spheres with every light strategy, which holds only if the instances' choice weights and densities
// follow their scales.
TEST(InstancedEmitters, ScaledInstancesLightTheFloorAsTheirSolidAnglesGive) {
    TestScene scene;
    const float rho = 0.5f, radiance = 10.0f;
    scene.width = scene.height = 1;
    scene.staticQuad({-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}, scene.material(diffuse(rho)));
    scene.sphere({0, 0, 0}, 0.5f, scene.material(emitter(radiance), {1, 100.0f, false, 1.0f}));
    scene.instanceTransforms = {{{{1, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 1, 0}}},
                                {{{0.5f, 0, 0, 1.5f}, {0, 0.5f, 0, 1}, {0, 0, 0.5f, 0}}}};
    scene.lookAt({0, 2, 2}, {0, 0, 0}, 0.5f);
    ASSERT_TRUE(scene.build());
    ASSERT_EQ(scene.instanceBlocks.size(), 2u) << "each instance entry finds its block";
    scene.view.params.maxDiffuseDepth = 1;
    auto irradiance = [&](Vec3f centre, float r) {
        const float d2 = kernels::dot(centre, centre);
        return kernels::kPi * radiance * (r * r / d2) * (centre.y / std::sqrt(d2));
    };
    const double expected = rho / kernels::kPi * (irradiance({0, 1, 0}, 0.5f) + irradiance({1.5f, 1, 0}, 0.25f));
    for (LightStrategy strategy :
         {LightStrategy::multipleImportance, LightStrategy::lightSamplingOnly, LightStrategy::bsdfSamplingOnly}) {
        const uint32_t spp = strategy == LightStrategy::bsdfSamplingOnly ? 16384 : 4096;
        const std::vector<float> film = renderWithStrategy(scene, spp, strategy);
        EXPECT_NEAR(film[0], expected, 0.015 * expected) << "strategy " << int(strategy);
    }
}

}  // namespace
