// Samples, camera rays and environment sampling: the Sobol sampler's stratification and keys, the tent
// filter's distribution, thin-lens and panoramic rays from the kernel camera record, and the environment
// distribution's density against its own draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "SceneFixture.h"
#include "ZSobolSamplerAvx2.h"
#include "kernels/KernelBuild.h"
#include "kernels/camera/CameraRays.h"
#include "kernels/integrator/PathSampler.h"
#include "kernels/lights/EnvironmentLight.h"
#include "kernels/sampling/FilterSampling.h"
#include "kernels/sampling/ZSobolSampler.h"
#include "sampling/ConcentricDisc.h"

namespace {

using kernels::Vec2f;
using kernels::ZSobolSampler;

TEST(ZSobolSampler, SixteenSamplesOfAPixelFillEveryStratumOfEachDimensionPair) {
    for (uint32_t dimensionPair = 0; dimensionPair < 4; ++dimensionPair) {
        std::set<int> cells, columns, rows;
        for (uint32_t i = 0; i < 16; ++i) {
            ZSobolSampler sampler(5, 9, i, 3);
            sampler.skip(2 * dimensionPair);
            const Vec2f u = sampler.get2D();
            ASSERT_TRUE(u.x >= 0 && u.x < 1 && u.y >= 0 && u.y < 1);
            cells.insert(int(u.x * 4) * 4 + int(u.y * 4));
            columns.insert(int(u.x * 16));
            rows.insert(int(u.y * 16));
        }
        EXPECT_EQ(cells.size(), 16u) << "pair " << dimensionPair;
        EXPECT_EQ(columns.size(), 16u) << "pair " << dimensionPair;
        EXPECT_EQ(rows.size(), 16u) << "pair " << dimensionPair;
    }
}

TEST(ZSobolSampler, ValuesDependOnPixelSampleAndSeedOnly) {
    auto first = [](uint32_t x, uint32_t y, uint32_t i, uint32_t seed) {
        ZSobolSampler s(x, y, i, seed);
        return s.get2D().x;
    };
    EXPECT_EQ(first(3, 4, 5, 6), first(3, 4, 5, 6));
    EXPECT_NE(first(3, 4, 5, 6), first(4, 3, 5, 6));
    EXPECT_NE(first(3, 4, 5, 6), first(3, 4, 6, 6));
    EXPECT_NE(first(3, 4, 5, 6), first(3, 4, 5, 7));
    // Sample indices past the stratified range still give fresh values.
    EXPECT_NE(first(3, 4, 5, 6), first(3, 4, 5 + (1u << ZSobolSampler::kLog2SamplesPerPixel), 6));
}

TEST(ZSobolSampler, MeanOfManySamplesIsOneHalf) {
    double sum = 0;
    const int n = 4096;
    for (int i = 0; i < n; ++i) {
        ZSobolSampler s(1, 2, uint32_t(i), 11);
        s.skip(5);
        sum += s.get1D();
    }
    EXPECT_NEAR(sum / n, 0.5, 1e-3);
}

// A pixel cache only saves work: one cache carried across pixels (neighbours that share the shuffles of their
// higher digits, and pixels far apart), sample groups, seeds and the dimensions it does not hold gives every
// value the sampler gives without it, whatever mix of 1D, 2D and skips is drawn.
TEST(ZSobolSampler, APixelCacheGivesTheSameValuesAsNone) {
    kernels::ZSobolPixelCache cache;
    struct Run {
        uint32_t x, y, firstSample, count, seed;
    };
    const Run runs[] = {
        {5, 9, 0, 70, 3},             // one pixel across the end of its first group
        {5, 9, 62, 4, 3},             // back into that pixel with a group already replaced
        {6, 9, 0, 8, 3},              // the next pixel
        {6, 9, 0, 8, 4},              // another seed
        {7, 9, 0, 4, 4},              // a neighbour that shares the shuffles of all but the lowest pixel digit
        {6, 8, 0, 4, 3},              // the same two-by-two block under the first seed again
        {8, 8, 0, 4, 3},              // a pixel across a sixteen-by-sixteen block's edge
        {6, 9, 0, 4, 3},              // back into a block the thread has left
        {40000, 3, 65534, 4, 1},      // past the stratified range: a fresh scramble of the pixel
        {1023, 65535, 12345, 3, 0},   // a large Morton code
    };
    for (const Run& run : runs)
        for (uint32_t i = run.firstSample; i < run.firstSample + run.count; ++i) {
            ZSobolSampler plain(run.x, run.y, i, run.seed), cached(run.x, run.y, i, run.seed, &cache);
            for (uint32_t step = 0; plain.dimension() < kernels::ZSobolPixelCache::kDimensions + 20; ++step) {
                switch ((step + i) % 4) {
                    case 0: ASSERT_EQ(plain.get1D(), cached.get1D()) << "dimension " << plain.dimension(); break;
                    case 3: plain.skip(1), cached.skip(1); break;
                    default: {
                        const Vec2f a = plain.get2D(), b = cached.get2D();
                        ASSERT_EQ(a.x, b.x) << "dimension " << plain.dimension();
                        ASSERT_EQ(a.y, b.y) << "dimension " << plain.dimension();
                    }
                }
            }
        }
}

// A thread's pixel loop carries one cache along the rows of a tile, slice after slice, and each pixel's paths
// reach a different number of dimensions: the shuffles of the pixel digits that the cache keeps from the
// pixels before (all of them within a two-by-two block, fewer across larger blocks' edges, none for a
// dimension the pixels before did not draw) still give every value the sampler gives without a cache, in the
// baseline build and in the AVX2 build (with the processor's widest hashes), whatever the slices' sizes.
TEST(ZSobolSampler, ACacheCarriedAlongRowsSliceAfterSliceGivesTheSameValuesAsNone) {
    const std::vector<std::vector<uint32_t>> splits = {
        {1, 1, 2, 4, 8, 16, 16, 16},  // the program's schedule at 64 spp
        {1, 1, 2, 4, 4},              // a film count that stops inside the schedule
        {64},                         // one slice of every sample
        {1, 63},                      // one sample, then all the others
        {3, 5, 7, 9, 11},             // slices across the quads and groups of low digits
        {2, 2, 2, 2, 2, 2, 2, 2},
    };
    const uint32_t tileX = 1020, tileY = 254, width = 40, height = 3;  // across x = 1024 and y = 256
    for (const std::vector<uint32_t>& split : splits) {
        std::vector<kernels::testing::SamplerDraw> draws;
        uint32_t first = 0;
        for (const uint32_t count : split) {
            for (uint32_t y = tileY; y < tileY + height; ++y)
                for (uint32_t x = tileX; x < tileX + width; ++x)
                    for (uint32_t i = first; i < first + count; ++i)
                        draws.push_back({x, y, i, 6 + (x * 7 + y * 3 + i) % 37});
            first += count;
        }
        std::vector<float> expected, cached;
        kernels::ZSobolPixelCache cache;
        for (const kernels::testing::SamplerDraw& d : draws) {
            ZSobolSampler plain(d.x, d.y, d.sample, 9), withCache(d.x, d.y, d.sample, 9, &cache);
            while (plain.dimension() < d.dimensions) {
                const Vec2f a = plain.get2D(), b = withCache.get2D();
                expected.insert(expected.end(), {a.x, a.y, plain.get1D()});
                cached.insert(cached.end(), {b.x, b.y, withCache.get1D()});
            }
        }
        // The index of the first value that differs from the uncached one (the count when none does).
        const auto firstDifference = [&](const std::vector<float>& values) {
            return std::mismatch(expected.begin(), expected.end(), values.begin(), values.end()).first -
                   expected.begin();
        };
        ASSERT_EQ(cached.size(), expected.size());
        EXPECT_EQ(firstDifference(cached), ptrdiff_t(expected.size())) << "split of " << split.size() << " slices";
        if (!kernels::kernelBuildRuns(kernels::KernelBuild::avx2)) continue;
        const std::vector<float> avx2 = kernels::testing::cachedSamplerValuesAvx2(draws, 9);
        ASSERT_EQ(avx2.size(), expected.size());
        EXPECT_EQ(firstDifference(avx2), ptrdiff_t(expected.size()))
            << "AVX2 build, split of " << split.size() << " slices";
    }
}

TEST(FilterSampling, TentOffsetsFollowTheTentDensity) {
    const float radius = 1.5f;
    int inner = 0;
    const int n = 10000;
    for (int i = 0; i < n; ++i) {
        const float x = kernels::sampleTent((i + 0.5f) / n, radius);
        ASSERT_LE(std::fabs(x), radius);
        if (std::fabs(x) < 0.5f * radius) ++inner;
    }
    // The tent puts 3/4 of its weight within half its radius.
    EXPECT_NEAR(double(inner) / n, 0.75, 1e-3);
    EXPECT_EQ(kernels::sampleTent(0.3f, 0.0f), 0.0f);
}

// Camera records from the host's kernel camera.
struct CameraFixture {
    Veltra::KernelCamera camera;
    CameraSettingsData settings;
    CameraFixture() {
        settings.cameraType = Veltra::NT_CAM_THINLENS;
        settings.fov = 90.0f;
        settings.pixelAspectRatio = 1.0f;
        settings.focalDepth = 4.0f;
        settings.farClipDepth = 1e10f;
        settings.position = {1, 2, 3};
        settings.target = {1, 2, -7};
        settings.up = {0, 1, 0};
        settings.stereoMode = 1;
    }
    kernels::CameraRay ray(float fx, float fy, Vec2f lens = {0.5f, 0.5f}, uint32_t width = 100, uint32_t height = 100) {
        camera.fill(settings);
        camera.prepare(width, height);
        return kernels::generateCameraRay(camera.device, width, height, {{fx, fy}, lens, 0.0f, 0.0f});
    }
};

// The disc mapping's short cosine and sine polynomials keep the exact mapping, in each of the square's four
// triangles (the upper and lower ones take the angle's complement), on the diagonals between them and at the
// centre; the hemisphere's directions are of unit length.
TEST(ConcentricDisc, PointsFollowTheExactMappingInEveryTriangleOfTheSquare) {
    const auto exact = [](double u0, double u1) {
        const double a = 2.0 * u0 - 1.0, b = 2.0 * u1 - 1.0;
        if (a == 0.0 && b == 0.0) return std::pair<double, double>(0.0, 0.0);
        const double quarter = std::acos(-1.0) / 4.0;
        const bool sideways = std::fabs(a) > std::fabs(b);
        const double r = sideways ? a : b, phi = sideways ? quarter * (b / a) : 2.0 * quarter - quarter * (a / b);
        return std::pair<double, double>(r * std::cos(phi), r * std::sin(phi));
    };
    const int n = 257;  // a grid through the centre and along both diagonals
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float u0 = float(i) / float(n - 1) * 0.99999994f, u1 = float(j) / float(n - 1) * 0.99999994f;
            const Vec2f d = kernels::concentricDisc(u0, u1);
            const auto [x, y] = exact(u0, u1);
            ASSERT_NEAR(d.x, x, 3e-7) << "u " << u0 << ", " << u1;
            ASSERT_NEAR(d.y, y, 3e-7) << "u " << u0 << ", " << u1;
            const kernels::Vec3f w = kernels::sampleCosineHemisphere(u0, u1);
            ASSERT_GE(w.z, 0.0f);
            ASSERT_NEAR(w.x * w.x + w.y * w.y + w.z * w.z, 1.0f, 1e-6f);
        }
}

TEST(CameraRays, ThinLensCentreAndCornersFollowTheFieldOfView) {
    CameraFixture f;
    const kernels::CameraRay centre = f.ray(50, 50);
    ASSERT_TRUE(centre.valid);
    EXPECT_NEAR(centre.direction.z, -1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(centre.origin.x, 1.0f);
    // The top-left corner of a 90 degree film is 45 degrees off in x and in y.
    const kernels::CameraRay corner = f.ray(0, 0);
    EXPECT_NEAR(corner.direction.x / -corner.direction.z, -1.0f, 1e-5f);
    EXPECT_NEAR(corner.direction.y / -corner.direction.z, 1.0f, 1e-5f);
}

TEST(CameraRays, LensRaysMeetAtTheFocalDepth) {
    CameraFixture f;
    f.settings.aperture = 20.0f;  // 0.2 units
    const kernels::CameraRay a = f.ray(30, 60, {0.1f, 0.2f}), b = f.ray(30, 60, {0.9f, 0.7f});
    ASSERT_TRUE(a.valid && b.valid);
    EXPECT_GT(kernels::length(a.origin - b.origin), 0.05f);
    // Both cross the plane z = 3 - 4 at the same point.
    auto atFocus = [](const kernels::CameraRay& r) { return r.origin + r.direction * ((-1.0f - r.origin.z) / r.direction.z); };
    const kernels::Vec3f pa = atFocus(a), pb = atFocus(b);
    EXPECT_NEAR(pa.x, pb.x, 1e-4f);
    EXPECT_NEAR(pa.y, pb.y, 1e-4f);
}

TEST(CameraRays, SphericalPanoramaSpansItsFieldOfView) {
    CameraFixture f;
    f.settings.cameraType = Veltra::NT_CAM_PANORAMIC;
    f.settings.fov = 360.0f;
    f.settings.fovY = 180.0f;
    const kernels::CameraRay centre = f.ray(50, 50), left = f.ray(25, 50), top = f.ray(50, 0.001f);
    ASSERT_TRUE(centre.valid);
    EXPECT_NEAR(centre.direction.z, -1.0f, 1e-5f);
    // A quarter of the width to the left is 90 degrees to the left.
    EXPECT_NEAR(left.direction.x, -1.0f, 1e-4f);
    EXPECT_NEAR(top.direction.y, 1.0f, 1e-4f);
}

void expectDirection(const kernels::CameraRay& ray, kernels::Vec3f expected, const char* what) {
    ASSERT_TRUE(ray.valid) << what;
    const kernels::Vec3f e = kernels::normalize(expected);
    EXPECT_NEAR(ray.direction.x, e.x, 1e-4f) << what;
    EXPECT_NEAR(ray.direction.y, e.y, 1e-4f) << what;
    EXPECT_NEAR(ray.direction.z, e.z, 1e-4f) << what;
}

// The camera looks along -z with y up, so its right, up and backward axes are the world's x, y and z.
TEST(CameraRays, CubeMapFacesLookAlongTheSixAxesAndMeetAtTheirEdges) {
    CameraFixture f;
    f.settings.cameraType = Veltra::NT_CAM_PANORAMIC;
    f.settings.cameraMode = 2;  // a strip of six faces: +X, -X, +Y, -Y, +Z, -Z
    const kernels::Vec3f axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const char* names[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
    for (int face = 0; face < 6; ++face) {
        const kernels::CameraRay centre = f.ray(100.0f * face + 50.0f, 50.0f, {0.5f, 0.5f}, 600, 100);
        expectDirection(centre, axes[face], names[face]);
        EXPECT_FLOAT_EQ(centre.origin.x, 1.0f);
    }
    // Neighbouring faces share their edges: +X's right edge is -Z's left one, +X's top edge +Y's right one.
    expectDirection(f.ray(99.999f, 50, {0.5f, 0.5f}, 600, 100), {1, 0, -1}, "+X right edge");
    expectDirection(f.ray(500.001f, 50, {0.5f, 0.5f}, 600, 100), {1, 0, -1}, "-Z left edge");
    expectDirection(f.ray(50, 0.001f, {0.5f, 0.5f}, 600, 100), {1, 1, 0}, "+X top edge");
    expectDirection(f.ray(299.999f, 50, {0.5f, 0.5f}, 600, 100), {1, 1, 0}, "+Y right edge");
    // The single-face modes 3 to 8 fill the image with one face: 7 is +Z, the camera's back.
    f.settings.cameraMode = 7;
    expectDirection(f.ray(50, 50), {0, 0, 1}, "mode 7");
    expectDirection(f.ray(0.001f, 99.999f), {-1, -1, 1}, "mode 7 bottom-left corner");
}

// A pixel sample's camera draws its lens, shutter and eye numbers only when the camera reads them; the numbers
// it passes over keep their dimensions, so the wavelengths and the path's numbers after them are the same
// with every camera, and a lens with an aperture still spreads its rays over the lens.
TEST(PixelSampleRay, NumbersAfterTheCameraKeepTheirDimensionsWhateverTheCameraReads) {
    struct Case {
        const char* name;
        float aperture;
        int32_t stereoOutput;
    };
    const Case cases[] = {
        {"pinhole", 0.0f, 0}, {"lens", 20.0f, 0}, {"anaglyph", 0.0f, 4}, {"lens, anaglyph", 20.0f, 4}};
    constexpr uint32_t kSamples = 16;
    float lambdas[std::size(cases)][kSamples], after[std::size(cases)][kSamples];
    for (size_t c = 0; c < std::size(cases); ++c) {
        CameraFixture f;
        f.settings.aperture = cases[c].aperture;
        f.settings.stereoOutput = cases[c].stereoOutput;
        f.ray(50, 50);  // fills and prepares the record
        kernels::KernelScene scene;
        scene.camera = &f.camera.device;
        scene.params.imageWidth = scene.params.imageHeight = 100;
        std::set<float> origins;
        for (uint32_t i = 0; i < kSamples; ++i) {
            ZSobolSampler sampler(30, 60, i, 5);
            kernels::SampledWavelengths lambda;
            const kernels::CameraRay ray = kernels::pixelSampleRay(scene, 30, 60, sampler, lambda);
            ASSERT_TRUE(ray.valid) << cases[c].name;
            EXPECT_EQ(sampler.dimension(), 7u) << cases[c].name;
            lambdas[c][i] = lambda.lambda[0];
            after[c][i] = sampler.get1D();
            origins.insert(ray.origin.x);
        }
        EXPECT_EQ(origins.size() > 1, cases[c].aperture > 0.0f) << cases[c].name;
    }
    for (size_t c = 1; c < std::size(cases); ++c)
        for (uint32_t i = 0; i < kSamples; ++i) {
            EXPECT_EQ(lambdas[c][i], lambdas[0][i]) << cases[c].name << ", sample " << i;
            EXPECT_EQ(after[c][i], after[0][i]) << cases[c].name << ", sample " << i;
        }
}

// Side-by-side stereo spherical panorama: the left half of the film is the left eye. Each direction's eye sits
// half the eye distance (0.1) beside the centre, across the direction, scaled by cos(latitude)^falloff; beyond
// the cut-off latitude (70 degrees) the film is black.
TEST(CameraRays, StereoPanoramaEyesSitBesideTheCentreAcrossEachDirection) {
    CameraFixture f;
    f.settings.cameraType = Veltra::NT_CAM_PANORAMIC;
    f.settings.cameraMode = 0;
    f.settings.fov = 360.0f;
    f.settings.fovY = 180.0f;
    f.settings.stereoOutput = 3;
    f.settings.stereoDistance = 0.2f;
    f.settings.stereoDistFalloff = 2.0f;
    f.settings.stereoCutoffLatitude = 70.0f;
    struct Case {
        const char* name;
        float x, y;  // film position of the left eye's image (200 x 100, the eye's image 100 wide)
        kernels::Vec3f across;
        float offset;
    };
    const float cos60 = 0.5f;
    const Case cases[] = {
        {"forward, equator", 50, 50, {1, 0, 0}, 0.1f},
        {"left, equator", 25, 50, {0, 0, -1}, 0.1f},
        {"forward, 60 degrees up", 50, 100.0f * 30 / 180, {1, 0, 0}, 0.1f * cos60 * cos60},
    };
    for (const Case& c : cases) {
        const kernels::CameraRay left = f.ray(c.x, c.y, {0.5f, 0.5f}, 200, 100);
        const kernels::CameraRay right = f.ray(c.x + 100, c.y, {0.5f, 0.5f}, 200, 100);
        ASSERT_TRUE(left.valid && right.valid) << c.name;
        EXPECT_NEAR(kernels::length(left.direction - right.direction), 0.0f, 1e-5f) << c.name;
        const kernels::Vec3f centre{1, 2, 3};
        const kernels::Vec3f l = left.origin - centre, r = right.origin - centre;
        for (int i = 0; i < 3; ++i) {
            const float a = (&c.across.x)[i];
            EXPECT_NEAR((&l.x)[i], -c.offset * a, 1e-5f) << c.name << " left eye axis " << i;
            EXPECT_NEAR((&r.x)[i], c.offset * a, 1e-5f) << c.name << " right eye axis " << i;
        }
    }
    EXPECT_FALSE(f.ray(50, 100.0f * 15 / 180, {0.5f, 0.5f}, 200, 100).valid) << "75 degrees up";
    EXPECT_FALSE(f.ray(150, 100.0f * 165 / 180, {0.5f, 0.5f}, 200, 100).valid) << "75 degrees down";
}

TEST(CameraRays, NearClipStartsRaysAtTheClipPlane) {
    CameraFixture f;
    f.settings.nearClipDepth = 2.0f;
    const kernels::CameraRay corner = f.ray(0, 0);
    EXPECT_NEAR(corner.tMin * -corner.direction.z, 2.0f, 1e-4f);
}

// An environment of one bright texel among dim ones.
void brightTexelEnvironment(kernelfixtures::TestScene& scene) {
    scene.environmentWidth = 16, scene.environmentHeight = 8;
    scene.environment.assign(16 * 8 * 3, 0.01f);
    for (int c = 0; c < 3; ++c) scene.environment[(3 * 16 + 5) * 3 + c] = 500.0f;
}

TEST(EnvironmentSampling, DrawsMatchTheDensityAndTheDensityIntegratesToOne) {
    kernelfixtures::TestScene scene;
    brightTexelEnvironment(scene);
    scene.triangles.push_back(meshfixtures::triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, scene.material(kernelfixtures::diffuse(0.5f))));
    ASSERT_TRUE(scene.build());
    const kernels::EnvironmentView& env = scene.view.environment;
    // Each draw's density is the one the evaluation gives for its direction.
    int inBright = 0;
    for (uint32_t i = 0; i < 1024; ++i) {
        ZSobolSampler s(0, 0, i, 1);
        kernels::Vec3f d;
        float pdf;
        ASSERT_TRUE(kernels::sampleEnvironment(env, s.get2D(), d, pdf));
        EXPECT_NEAR(kernels::environmentPdf(env, d), pdf, 1e-3f * pdf);
        const Vec2f uv = kernels::latLongFromDirection(d);
        if (int(uv.x * 16) == 5 && int(uv.y * 8) == 3) ++inBright;
    }
    EXPECT_GT(inBright, 900);
    // The density integrates to one over the sphere (uniform directions).
    double integral = 0;
    const int n = 1 << 16;
    for (int i = 0; i < n; ++i) {
        ZSobolSampler s(1, 1, uint32_t(i), 2);
        const Vec2f u = s.get2D();
        const float z = 1 - 2 * u.x, r = std::sqrt(std::max(0.0f, 1 - z * z));
        const kernels::Vec3f d{r * std::cos(2 * kernels::kPi * u.y), z, r * std::sin(2 * kernels::kPi * u.y)};
        integral += kernels::environmentPdf(env, d) * 4 * kernels::kPi;
    }
    EXPECT_NEAR(integral / n, 1.0, 1e-2);
}

}  // namespace
