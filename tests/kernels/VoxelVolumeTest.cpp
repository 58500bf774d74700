// Voxel-grid volumes in the path sampler: cubes of absorbing voxels (uniform, bricks of rising density,
// through a ramp, placed by rotated transforms) transmit exp(-tau) along their axis, emitting voxels glow by
// their emission ramp, scattering voxels of
// albedo 1 keep the white furnace, films do not depend on the thread count, the grid lookup finds each voxel
// of a brick through the instance's transform, and a volume inside a homogeneous medium adds its extinction
// to the medium's.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "SceneFixture.h"
#include "VoxelFixture.h"
#include "kernels/media/VoxelVolumes.h"
#include "kernels/render/FilmRenderer.h"

namespace {

using namespace kernelfixtures;

MaterialSpec::Medium voxelMedium(float absorption, float scattering, float density = 1.0f) {
    MaterialSpec::Medium m;
    for (int c = 0; c < 3; ++c) m.absorption[c] = absorption, m.scattering[c] = scattering;
    m.density = density;
    return m;
}

// ---- transmission along the axis ----

struct AxisCase {
    const char* name;
    std::function<RefPtr<FakeVolumeSource>()> source;
    float d;
    float angle;
    bool ramp;
    float tau;           // the optical depth along the axis
    float tolerance;     // of the image mean; pixels get five times as much
};

// Voxel value 0.25 + 0.1 z, so the column sums to 2 + 2.8 = 4.8 voxels' worth over 8 voxels of d / 8.
float risingDensity(int, int, int z) { return 0.25f + 0.1f * float(z); }

const AxisCase kAxisCases[] = {
    {"UniformHalf", [] { return makeRef<FakeVolumeSource>(1, Veltra::Vec3<int>{8, 8, 8}, 0.25f); }, 2.0f, 0.0f, false,
     0.5f, 0.01f},
    {"UniformOne", [] { return makeRef<FakeVolumeSource>(1, Veltra::Vec3<int>{8, 8, 8}, 1.0f); }, 1.0f, 0.0f, false,
     1.0f, 0.01f},
    {"UniformTwoTurnedAQuarter", [] { return makeRef<FakeVolumeSource>(1, Veltra::Vec3<int>{8, 8, 8}, 1.0f); }, 2.0f,
     1.5707964f, false, 2.0f, 0.01f},
    // Through the ramp: value 2 of a ramp from black to white at grid value 4 is grey 0.5.
    {"UniformThroughARamp", [] { return makeRef<FakeVolumeSource>(1, Veltra::Vec3<int>{8, 8, 8}, 2.0f); }, 1.0f, 0.0f,
     true, 1.0f, 0.01f},
    {"BrickOfRisingDensity", [] { return brickSource(1, risingDensity); }, 2.0f, 0.0f, false, 4.8f * 2.0f / 8.0f,
     0.01f},
};

// The film of a 4 x 4 narrow view along the axis of the volume's cube, against a uniform environment of the
// radiance: the rays stay within 1 % of the axis' length. No path is ended by roulette.
std::vector<float> renderAlongTheAxis(const VolumeSpec& volume, float environment) {
    TestScene scene;
    scene.width = scene.height = 4;
    scene.volumes.push_back(volume);
    if (environment > 0.0f) scene.uniformEnvironment(environment);
    scene.lookAt({0, 0, 20}, {0, 0, 0}, 0.8f);
    if (!scene.build()) return {};
    scene.view.params.pathTermPower = 0.0f;
    return renderWithSeed(scene, 64, 5);
}

constexpr uint32_t kAxisPixels = 16;

class VoxelVolumeAxis : public ::testing::TestWithParam<AxisCase> {};

// A cube of absorbing voxels (albedo 0) in front of a uniform white background: every pixel looks through
// it along its axis and reads exp(-tau).
TEST_P(VoxelVolumeAxis, TransmitsExpMinusTau) {
    const AxisCase& c = GetParam();
    VolumeSpec v;
    v.source = c.source();
    v.transform = cubeTransform(c.d, c.angle);
    v.medium = voxelMedium(1.0f, 0.0f);
    if (c.ramp) {
        v.absorptionRamp.present = true;
        v.absorptionRamp.maxValue = 4.0f;
    }
    const std::vector<float> film = renderAlongTheAxis(v, 1.0f);
    ASSERT_EQ(film.size(), kAxisPixels * 4);
    const float expected = std::exp(-c.tau);
    double mean[3] = {0, 0, 0};
    const uint32_t pixels = kAxisPixels;
    for (uint32_t p = 0; p < pixels; ++p)
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_NEAR(film[p * 4 + ch], expected, 5 * c.tolerance * expected) << "pixel " << p << " channel " << ch;
            mean[ch] += film[p * 4 + ch] / pixels;
        }
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(mean[ch], expected, c.tolerance * expected) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P(Cubes, VoxelVolumeAxis, ::testing::ValuesIn(kAxisCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- emission ----

struct EmissionCase {
    const char* name;
    float value;  // every voxel's value: absorption, and emission through the ramp
    bool ramp;
};

class VoxelVolumeEmission : public ::testing::TestWithParam<EmissionCase> {};

// A cube of absorbing, emitting voxels against black, seen along its axis: a column of optical depth
// tau = value x d reads L (1 - exp(-tau)) with L = ramp(value) x power x value, the ramp running from black at
// 0 to white at its maximum value 1 (a value of 0.5 takes the middle row).
TEST_P(VoxelVolumeEmission, GlowsByItsRamp) {
    const EmissionCase& c = GetParam();
    VolumeSpec v;
    v.source = makeRef<FakeVolumeSource>(1, Veltra::Vec3<int>{kRes, kRes, kRes}, c.value);
    v.source->attributeSet.attribute(Veltra::A_VOLUME_EMISSION_OFFSET).setInt(0);
    v.transform = cubeTransform(2.0f);
    v.medium = voxelMedium(1.0f, 0.0f);
    v.medium.emission = 4.0f;
    if (c.ramp) {
        v.emissionRamp.present = true;
        for (float& start : v.emissionRamp.start) start = 0.0f;
    }
    const std::vector<float> film = renderAlongTheAxis(v, 0.0f);
    ASSERT_EQ(film.size(), kAxisPixels * 4);
    const float tau = c.value * 2.0f;
    const float expected = (c.ramp ? c.value : 1.0f) * 4.0f * c.value * (1.0f - std::exp(-tau));
    double mean[3] = {0, 0, 0};
    const uint32_t pixels = kAxisPixels;
    for (uint32_t p = 0; p < pixels; ++p)
        for (int ch = 0; ch < 3; ++ch) mean[ch] += film[p * 4 + ch] / pixels;
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(mean[ch], expected, 0.02f * expected) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P(Cubes, VoxelVolumeEmission,
                         ::testing::Values(EmissionCase{"HalfWithoutRamp", 0.5f, false},
                                           EmissionCase{"HalfThroughRamp", 0.5f, true},
                                           EmissionCase{"FullThroughRamp", 1.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the white furnace ----

struct VolumeFurnaceCase {
    const char* name;
    std::function<RefPtr<FakeVolumeSource>()> source;
};

class VoxelVolumeFurnace : public ::testing::TestWithParam<VolumeFurnaceCase> {};

// A cube of scattering voxels (albedo 1) without any boundary surface in a uniform environment of radiance 1
// reads 1: delta tracking over the nodes' majorants neither loses nor makes light, with the shadow rays of
// next-event estimation ratio-tracked through the same grid.
TEST_P(VoxelVolumeFurnace, AlbedoOneReadsOne) {
    TestScene scene;
    scene.width = scene.height = 4;
    VolumeSpec v;
    v.source = GetParam().source();
    v.transform = cubeTransform(2.0f);
    v.medium = voxelMedium(0.0f, 1.0f);
    scene.volumes.push_back(v);
    scene.uniformEnvironment(1.0f);
    scene.lookAt({0, 0, 20}, {0, 0, 0}, 3.0f);
    ASSERT_TRUE(scene.build());
    scene.view.params.maxDiffuseDepth = 1000;
    scene.view.params.pathTermPower = 0.0f;
    const std::vector<float> film = renderWithSeed(scene, 256, 5);
    double mean[3] = {0, 0, 0};
    const uint32_t pixels = scene.width * scene.height;
    for (uint32_t p = 0; p < pixels; ++p)
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_NEAR(film[p * 4 + ch], 1.0f, 0.05f) << "pixel " << p << " channel " << ch;
            mean[ch] += film[p * 4 + ch] / pixels;
        }
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(mean[ch], 1.0, 0.01) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P(
    Grids, VoxelVolumeFurnace,
    ::testing::Values(VolumeFurnaceCase{"Uniform", [] { return makeRef<FakeVolumeSource>(1, Veltra::Vec3<int>{8, 8, 8}, 1.5f); }},
                      VolumeFurnaceCase{"Brick", [] {
                                      return brickSource(1, [](int x, int y, int z) {
                                          return 0.2f + 0.3f * float((x * 7 + y * 3 + z * 5) % 8);
                                      });
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The same seed renders the same film on one and eight threads through a scattering brick.
TEST(VoxelVolumeDeterminism, FilmIsBitIdenticalForOneAndEightThreads) {
    TestScene scene;
    scene.width = scene.height = 4;
    VolumeSpec v;
    v.source = brickSource(1, risingDensity);
    v.transform = cubeTransform(2.0f, 0.4f);
    v.medium = voxelMedium(0.3f, 1.0f);
    scene.volumes.push_back(v);
    scene.uniformEnvironment(1.0f);
    scene.lookAt({0, 0, 20}, {0, 0, 0}, 3.0f);
    ASSERT_TRUE(scene.build());
    std::vector<float> films[2];
    const uint32_t threads[2] = {1, 8};
    for (int i = 0; i < 2; ++i) {
        films[i].resize(size_t(scene.width) * scene.height * 4);
        kernels::FilmRequest request;
        request.width = scene.width, request.height = scene.height, request.samplesPerPixel = 8;
        request.seed = 9, request.threads = threads[i];
        kernels::renderFilm(scene.view, request, films[i].data());
    }
    EXPECT_EQ(films[0], films[1]);
}

// ---- the grid lookup ----

// Every voxel of a brick with its own value is found at its centre through a scaled, turned and moved
// instance: the coefficient there is the voxel's value times the medium's per unit, and the voxels' order
// is x fastest, then y, then z. Outside the grid's brick (in a region the grid leaves empty) it is zero.
TEST(VoxelVolumeLookup, FindsEachVoxelOfABrickThroughTheInstanceTransform) {
    TestScene scene;
    VolumeSpec v;
    auto valueOf = [](int x, int y, int z) { return 1.0f + float(x + 8 * y + 64 * z); };
    v.source = brickSource(1, valueOf);
    // A resolution past the brick: voxels 8 to 11 along x lie in an empty region of the grid.
    v.source->attributeSet.attribute(Veltra::A_VOLUME_RESOLUTION).setInt3({12, 8, 8});
    Matrix34 m = cubeTransform(4.0f, 0.6f);
    m.m[0][3] += 3.0f, m.m[1][3] -= 1.0f, m.m[2][3] += 2.0f;
    v.transform = m;
    v.medium = voxelMedium(0.5f, 0.25f, 2.0f);
    scene.volumes.push_back(v);
    ASSERT_TRUE(scene.build());

    Veltra::kernels::SampledWavelengths lambda = Veltra::kernels::SampledWavelengths::sampleVisible(0.3f);
    const Veltra::kernels::BoundMedium unit =
        Veltra::kernels::bindMedium(scene.view.shading, scene.volumeMedia[0], {0, 0, 0}, lambda);
    auto world = [&](float x, float y, float z) {
        return Vec3f{m.m[0][0] * x + m.m[0][1] * y + m.m[0][2] * z + m.m[0][3],
                     m.m[1][0] * x + m.m[1][1] * y + m.m[1][2] * z + m.m[1][3],
                     m.m[2][0] * x + m.m[2][1] * y + m.m[2][2] * z + m.m[2][3]};
    };
    int checked = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            // A ray along the voxel column's z axis.
            const Vec3f a = world(x + 0.5f, y + 0.5f, -1.0f), b = world(x + 0.5f, y + 0.5f, 9.0f);
            const Vec3f span = b - a;
            const float length = std::sqrt(span.x * span.x + span.y * span.y + span.z * span.z);
            const Vec3f dir = span * (1.0f / length);
            kernels::VolumeCrossings crossings;
            kernels::findVolumeCrossings(scene.view.volumes, scene.view.shading, a, dir, 0.0f, 1e30f, lambda,
                                         crossings);
            ASSERT_EQ(crossings.count, 1) << x << ", " << y;
            const kernels::BoundVolume& bound = crossings.volumes[0];
            for (int z = 0; z < 8; ++z) {
                const float t = length * (z + 1.5f) / 10.0f;
                const Vec3f q = bound.origin + bound.direction * t;
                const kernels::MediumProperties p = kernels::volumePropertiesAt(bound, q);
                const float expected = x < 8 ? valueOf(x, y, z) : 0.0f;
                EXPECT_NEAR(p.sigmaA[0], expected * unit.properties.sigmaA[0], 1e-3f * expected)
                    << "voxel " << x << ", " << y << ", " << z;
                EXPECT_NEAR(p.sigmaS[1], expected * unit.properties.sigmaS[1], 1e-3f * expected)
                    << "voxel " << x << ", " << y << ", " << z;
                ++checked;
            }
        }
    EXPECT_EQ(checked, 12 * 8 * 8);
}

// ---- with a surrounding medium ----

// A uniform absorbing cube inside a slab of homogeneous absorbing medium: the extinctions add, so the view
// through both reads exp(-(tau_medium + tau_cube)).
TEST(VoxelVolumeInMedium, ExtinctionsOfMediumAndVolumeAdd) {
    TestScene scene;
    scene.width = scene.height = 4;
    MaterialSpec slab = mediumBoundary(absorbingMedium(0.25f));
    const uint32_t material = scene.material(slab);
    const float s = 4.0f, h = 2.0f;
    scene.quad({-s, -s, h}, {s, -s, h}, {s, s, h}, {-s, s, h}, material);
    scene.quad({-s, -s, -h}, {-s, s, -h}, {s, s, -h}, {s, -s, -h}, material);
    VolumeSpec v;
    v.source = makeRef<FakeVolumeSource>(1, Veltra::Vec3<int>{8, 8, 8}, 0.5f);
    v.transform = cubeTransform(2.0f);
    v.medium = voxelMedium(1.0f, 0.0f);
    scene.volumes.push_back(v);
    scene.uniformEnvironment(1.0f);
    scene.lookAt({0, 0, 20}, {0, 0, 0}, 0.8f);
    ASSERT_TRUE(scene.build());
    scene.view.params.pathTermPower = 0.0f;
    const std::vector<float> film = renderWithSeed(scene, 256, 5);
    const float expected = std::exp(-(0.25f * 4.0f + 0.5f * 2.0f));
    for (uint32_t p = 0; p < scene.width * scene.height; ++p)
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(film[p * 4 + ch], expected, 0.01f * expected) << "pixel " << p << " channel " << ch;
}

}  // namespace
