// Saturated colours through whole paths: a box with a white floor, ceiling and back wall, a pure red and a pure
// green side wall and a pure white emitter, rendered with the renderer's own colour space. The channels a wall's
// colour does not have stay near zero in the converged image (light bounced between the walls included), and
// no channel of any pixel goes negative, in that box or in one of the bundled sample's colours, whatever the
// sample count: the film's responses are never negative. Both builds of the kernels render it alike, bit for
// bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "SceneFixture.h"
#include "foundation/Color.h"
#include "kernels/KernelBuild.h"
#include "render/kernel/KernelConstantTables.h"

namespace {

using namespace kernelfixtures;

constexpr uint32_t kSize = 32;

// The colours of the box's walls.
struct BoxColours {
    const char* name;
    float white[3], red[3], green[3];
};
constexpr BoxColours kSaturated{"Saturated", {1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
constexpr BoxColours kBundled{"Bundled", {0.725f, 0.71f, 0.68f}, {0.63f, 0.065f, 0.05f}, {0.14f, 0.45f, 0.091f}};

void saturatedBox(TestScene& scene, const BoxColours& colours = kSaturated) {
    Veltra::kernels::testing::TableBuilder& b = scene.shaderTables;
    MaterialSpec white = diffuse(1.0f), red = diffuse(1.0f), green = diffuse(1.0f);
    white.texture = b.rgb(colours.white[0], colours.white[1], colours.white[2]);
    red.texture = b.rgb(colours.red[0], colours.red[1], colours.red[2]);
    green.texture = b.rgb(colours.green[0], colours.green[1], colours.green[2]);
    const uint32_t w = scene.material(white), r = scene.material(red), g = scene.material(green);
    scene.quad({-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, w);  // floor
    scene.quad({-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}, w);      // ceiling
    scene.quad({-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, w);      // back wall
    scene.quad({-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, r);  // left wall
    scene.quad({1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}, g);      // right wall
    const float s = 0.3f, h = 0.999f;
    const uint32_t light = scene.material(emitter(8.0f), {1, 10.0f, false, 1.0f});
    scene.quad({-s, h, -s}, {s, h, -s}, {s, h, s}, {-s, h, s}, light);
    scene.width = scene.height = kSize;
    scene.lookAt({0, 0, -3.9f}, {0, 0, 0}, 40.0f);
}

struct Region {
    uint32_t x0, x1, y0, y1;
};
// The side walls fill columns 1 to 6 and 25 to 30 of the middle rows; seen from the camera, +x is on the left.
constexpr Region kGreenWall{2, 6, 10, 22}, kRedWall{26, 30, 10, 22};

double regionMean(const std::vector<double>& image, const Region& r, int channel) {
    double sum = 0.0;
    for (uint32_t y = r.y0; y < r.y1; ++y)
        for (uint32_t x = r.x0; x < r.x1; ++x) sum += image[(size_t(y) * kSize + x) * 4 + channel];
    return sum / double((r.x1 - r.x0) * (r.y1 - r.y0));
}

void prepareSaturatedBox(TestScene& scene, const BoxColours& colours = kSaturated) {
    saturatedBox(scene, colours);
    ASSERT_TRUE(scene.build());
    scene.view.params.maxDiffuseDepth = 4;
    const RgbColorSpace space(6);
    Veltra::whiteBalancedXyzToRgb(space.matrix, scene.spectral.tables.xyzToRgb);
    scene.refreshShading();  // also the wavelengths' density of these tables
}

std::vector<float> renderBy(TestScene& scene, Veltra::kernels::KernelBuild build, uint32_t spp, uint32_t seed) {
    std::vector<float> film(size_t(scene.width) * scene.height * 4);
    kernels::FilmRequest request;
    request.width = scene.width;
    request.height = scene.height;
    request.samplesPerPixel = spp;
    request.seed = seed;
    request.threads = 4;
    request.build = build;
    kernels::renderFilm(scene.view, request, film.data());
    return film;
}

TEST(SaturatedColours, BothBuildsOfTheKernelsRenderTheSameImage) {
    using Veltra::kernels::KernelBuild;
    if (!Veltra::kernels::kernelBuildRuns(KernelBuild::avx2)) GTEST_SKIP() << "the processor has no AVX2 and FMA";
    TestScene scene;
    prepareSaturatedBox(scene);
    const std::vector<float> baseline = renderBy(scene, KernelBuild::sse2, 4, 5);
    const std::vector<float> avx2 = renderBy(scene, KernelBuild::avx2, 4, 5);
    ASSERT_EQ(baseline.size(), avx2.size());
    size_t differing = 0;
    for (size_t i = 0; i < baseline.size(); ++i) differing += std::memcmp(&baseline[i], &avx2[i], sizeof(float)) != 0;
    EXPECT_EQ(differing, 0u) << "of " << baseline.size() << " values";
}

TEST(SaturatedColours, PrimaryWallsKeepTheirZeroChannels) {
    TestScene scene;
    prepareSaturatedBox(scene);

    // One render by each build (the same but for the seed wherever the processor runs both).
    constexpr uint32_t kSpp = 256;
    using Veltra::kernels::KernelBuild;
    const std::vector<float> a = renderBy(scene, KernelBuild::sse2, kSpp, 21),
                             b = renderBy(scene, KernelBuild::avx2, kSpp, 99);
    std::vector<double> mean(a.size());
    for (size_t i = 0; i < a.size(); ++i) mean[i] = 0.5 * (double(a[i]) + double(b[i]));

    double luminance = 0.0;
    for (size_t p = 0; p < size_t(kSize) * kSize; ++p)
        luminance += 0.2126 * mean[p * 4] + 0.7152 * mean[p * 4 + 1] + 0.0722 * mean[p * 4 + 2];
    luminance /= double(kSize) * kSize;
    ASSERT_GT(luminance, 0.05);

    // The walls are lit: their own channel is well above the tolerance of the others.
    EXPECT_GT(regionMean(mean, kRedWall, 0), 0.2 * luminance);
    EXPECT_GT(regionMean(mean, kGreenWall, 1), 0.2 * luminance);
    // Light passed on between walls of different primaries and back and forth on one keeps a little of the
    // other channels where the spectra share bins; the aim is 0.2 % of the mean luminance for every one.
    std::printf("of the mean luminance: green on the red wall %+.3f %%, blue %+.3f %%; red on the green wall %+.3f %%, "
                "blue %+.3f %%\n",
                100 * regionMean(mean, kRedWall, 1) / luminance, 100 * regionMean(mean, kRedWall, 2) / luminance,
                100 * regionMean(mean, kGreenWall, 0) / luminance, 100 * regionMean(mean, kGreenWall, 2) / luminance);
    struct Leak {
        const char* name;
        Region wall;
        int channel;
        double tolerance;  // of the mean luminance
    };
    for (const Leak& leak : {Leak{"green on the red wall", kRedWall, 1, 0.002}, Leak{"red on the green wall", kGreenWall, 0, 0.002},
                             Leak{"blue on the red wall", kRedWall, 2, 0.002}, Leak{"blue on the green wall", kGreenWall, 2, 0.002}})
        EXPECT_NEAR(regionMean(mean, leak.wall, leak.channel), 0.0, leak.tolerance * luminance) << leak.name;
}

class BoxImage : public ::testing::TestWithParam<BoxColours> {};

// No sample adds a negative value: the smallest channel value of an image of few samples is 0.
TEST_P(BoxImage, HoldsNoNegativeChannelValue) {
    TestScene scene;
    prepareSaturatedBox(scene, GetParam());
    const std::vector<float> film = renderBy(scene, Veltra::kernels::KernelBuild::sse2, 16, 3);
    int negative = 0;
    float least = 0.0f;
    for (size_t p = 0; p < size_t(kSize) * kSize; ++p)
        for (int c = 0; c < 3; ++c) {
            negative += film[p * 4 + c] < 0.0f;
            least = std::min(least, film[p * 4 + c]);
        }
    EXPECT_EQ(negative, 0) << "the least value " << least;
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxImage, ::testing::Values(kSaturated, kBundled),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
