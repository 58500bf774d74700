// The info channels: the slice layout agrees with the host's film layout, Z-depth is the distance along the
// view axis, geometric normals are the sphere's, material values and object layer values come through, an
// info pass sees the surface the beauty pass sees for the same sample, and kCamera (1, 0) with
// kWireframeCamera fill the info film as the dispatch's flags say.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneUploadFixture.h"
#include "kernels/integrator/PathSampler.h"
#include "kernels/render/InfoChannels.h"
#include "render/film/FilmChannelLayout.h"

namespace {

using namespace kernelfixtures;
namespace IL = Veltra::InfoChannelLayout;
using kernels::InfoFilmLayout;

// The sums one sample leaves in the channels of the layout.
std::vector<float> infoSample(const TestScene& scene, const InfoFilmLayout& layout, uint32_t x, uint32_t y,
                              uint32_t sample) {
    std::vector<float> sums(InfoFilmLayout::kMaxChannels, 0.0f);
    EXPECT_TRUE(kernels::accumulateInfoSample(scene.view, layout, x, y, sample, 0, sums.data()));
    return sums;
}

TEST(InfoFilmLayout, MatchesTheHostsFilmLayout) {
    const std::vector<std::vector<uint32_t>> passSets = {
        {1003}, {1000, 1002, 1007}, {1020, 1024, 1016, 1012}, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008,
                                                                1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017,
                                                                1018, 1019, 1020, 1021, 1022, 1023, 1024}};
    for (const std::vector<uint32_t>& ids : passSets)
        for (bool alpha : {false, true}) {
            RenderPassIdSet passes;
            for (uint32_t id : ids) passes.add(Veltra::RenderPassId(id));
            const FilmChannelLayout host = computeFilmChannelLayout(passes, alpha);
            const InfoFilmLayout kernel = InfoFilmLayout::of(host.kernelChannelFlags, alpha);
            EXPECT_EQ(kernel.channelCount, host.channelCount) << ids.size() << " passes, alpha " << alpha;
            for (uint32_t bit = 0; bit < IL::kBitCount; ++bit) {
                if (!kernel.has(bit)) continue;
                EXPECT_EQ(kernel.offset[bit], host.channelOffsets[bit]) << "bit " << bit;
            }
        }
}

// A plane 2 m in front of a wide camera: every pixel reads 2, also where the ray to it is longer.
TEST(InfoChannels, ZDepthOfAPlaneIsItsDistanceAlongTheView) {
    TestScene scene;
    scene.width = scene.height = 5;
    scene.quad({-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}, scene.material(diffuse(0.5f)));
    scene.lookAt({0, 0, 2}, {0, 0, 0}, 70.0f);
    ASSERT_TRUE(scene.build());
    const InfoFilmLayout layout = InfoFilmLayout::of(1u << IL::zDepth, true);
    for (uint32_t y = 0; y < scene.height; ++y)
        for (uint32_t x = 0; x < scene.width; ++x)
            for (uint32_t s = 0; s < 4; ++s) {
                const std::vector<float> v = infoSample(scene, layout, x, y, s);
                EXPECT_EQ(v[0], 1.0f);
                EXPECT_EQ(v[1], 1.0f);  // covered
                EXPECT_NEAR(v[layout.offset[IL::zDepth]], 2.0f, 1e-4f) << x << ", " << y;
            }
}

// The geometric normal of every sample that hits a sphere is the unit vector from the centre to the position
// channel of the same sample.
TEST(InfoChannels, GeometricNormalsOfASphereAreTheAnalyticOnes) {
    TestScene scene;
    scene.width = scene.height = 6;
    const Vec3f centre{0.3f, -0.2f, 0};
    scene.sphere(centre, 1.0f, scene.material(diffuse(0.5f)));
    scene.lookAt({0, 0, 4}, {0, 0, 0}, 40.0f);
    ASSERT_TRUE(scene.build());
    const InfoFilmLayout layout = InfoFilmLayout::of((1u << IL::geometricNormal) | (1u << IL::position), false);
    int hits = 0;
    for (uint32_t y = 0; y < scene.height; ++y)
        for (uint32_t x = 0; x < scene.width; ++x) {
            const std::vector<float> v = infoSample(scene, layout, x, y, 0);
            const float* n = &v[layout.offset[IL::geometricNormal]];
            const float* p = &v[layout.offset[IL::position]];
            const float d[3] = {p[0] - centre.x, p[1] - centre.y, p[2] - centre.z};
            const float r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (!(r > 0.5f)) continue;  // a miss leaves the position at 0
            ++hits;
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(n[c], d[c] / r, 1e-3f) << x << ", " << y;
        }
    EXPECT_GE(hits, 8);
}

struct MaterialCase {
    const char* name;
    MaterialSpec material;
    float roughness, ior;
    float diffuseFilter, reflectionFilter, refractionFilter;
};

class InfoMaterialChannels : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(InfoMaterialChannels, ShowTheMaterialsValues) {
    const MaterialCase& c = GetParam();
    TestScene scene;
    scene.width = scene.height = 1;
    scene.quad({-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}, scene.material(c.material));
    scene.lookAt({0, 0, 2}, {0, 0, 0}, 10.0f);
    ASSERT_TRUE(scene.build());
    const uint32_t bits = (1u << IL::roughness) | (1u << IL::indexOfRefraction) | (1u << IL::opacity) |
                          (1u << IL::diffuseFilter) | (1u << IL::reflectionFilter) | (1u << IL::refractionFilter);
    const InfoFilmLayout layout = InfoFilmLayout::of(bits, false);
    const std::vector<float> v = infoSample(scene, layout, 0, 0, 0);
    EXPECT_NEAR(v[layout.offset[IL::roughness]], c.roughness, 1e-5f);
    EXPECT_NEAR(v[layout.offset[IL::indexOfRefraction]], c.ior, 1e-5f);
    EXPECT_EQ(v[layout.offset[IL::opacity]], 1.0f);
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_NEAR(v[layout.offset[IL::diffuseFilter] + ch], c.diffuseFilter, 1e-5f);
        EXPECT_NEAR(v[layout.offset[IL::reflectionFilter] + ch], c.reflectionFilter, 1e-5f);
        EXPECT_NEAR(v[layout.offset[IL::refractionFilter] + ch], c.refractionFilter, 1e-5f);
    }
    EXPECT_EQ(v[layout.offset[IL::diffuseFilter] + 3], 1.0f);  // the weighted channel's own weight
}

INSTANTIATE_TEST_SUITE_P(Materials, InfoMaterialChannels,
                         ::testing::Values(MaterialCase{"Diffuse", diffuse(0.25f), 0.0f, 1.0f, 0.25f, 0.0f, 0.0f},
                                           MaterialCase{"Glossy", glossy(0.3f, 1.6f), 0.3f, 1.6f, 0.0f, 1.0f, 0.0f},
                                           MaterialCase{"Dielectric", dielectric(1.33f), 0.0f, 1.33f, 0.0f, 1.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The object layer entry of the hit object: its colour, baking group and render layer, and the mask of the
// active render layer (inverted on request).
TEST(InfoChannels, ObjectLayerValuesComeFromTheObjectsEntry) {
    TestScene scene;
    scene.width = scene.height = 1;
    scene.quad({-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}, scene.material(diffuse(0.5f)));
    scene.lookAt({0, 0, 2}, {0, 0, 0}, 10.0f);
    ASSERT_TRUE(scene.build());
    const std::vector<uint32_t> offsets(4, 3);  // every object index names the second entry
    const std::vector<uint32_t> entries = {0, 0, 0, 0x0101u, 3u | 10u << 8 | 20u << 16 | 30u << 24, 7u << 16};
    scene.view.objectLayers = {offsets.data(), offsets.size(), entries.data(), entries.size()};
    const uint32_t bits = (1u << IL::objectLayerColor) | (1u << IL::bakingGroupId) | (1u << IL::renderLayerMask) |
                          (1u << IL::renderLayerId);
    const InfoFilmLayout layout = InfoFilmLayout::of(bits, false);
    struct Mask {
        uint16_t active;
        bool invert;
        float expected;
    };
    for (const Mask m : {Mask{3, false, 1.0f}, Mask{2, false, 0.0f}, Mask{2, true, 1.0f}, Mask{0, false, 1.0f}}) {
        scene.view.params.layerId = m.active;
        scene.view.params.layerInvert = m.invert;
        const std::vector<float> v = infoSample(scene, layout, 0, 0, 0);
        EXPECT_EQ(v[layout.offset[IL::renderLayerMask]], m.expected) << m.active << " " << m.invert;
        const float* colour = &v[layout.offset[IL::objectLayerColor]];
        EXPECT_NEAR(colour[0], 10 / 255.0f, 1e-6f);
        EXPECT_NEAR(colour[1], 20 / 255.0f, 1e-6f);
        EXPECT_NEAR(colour[2], 30 / 255.0f, 1e-6f);
        const Veltra::kernels::RgbColor group = kernels::idColour(7), layer = kernels::idColour(3);
        EXPECT_EQ(v[layout.offset[IL::bakingGroupId]], group.r);
        EXPECT_EQ(v[layout.offset[IL::renderLayerId] + 2], layer.b);
    }
}

// A placed mesh whose objects start at object layer index 2: the channels read the entry of the scene-wide
// index (the instance's first index plus the object index), not the entry of the object index within the mesh.
TEST(InfoChannels, ObjectLayerValuesOfAnInstanceComeFromItsSceneWideEntry) {
    TestScene scene;
    scene.width = scene.height = 1;
    scene.quad({-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}, scene.material(diffuse(0.5f)));
    scene.instanceTransforms = {{{{1, 0, 0, 0.5f}, {0, 1, 0, 0}, {0, 0, 1, 0}}}};
    scene.meshObjectLayerIndex = 2;
    scene.lookAt({0, 0, 2}, {0, 0, 0}, 10.0f);
    ASSERT_TRUE(scene.build());
    // Index 0 names the entry of layer 4, index 2 the entry of layer 3 with its colour.
    const std::vector<uint32_t> offsets = {0, 0, 3, 0};
    const std::vector<uint32_t> entries = {0x0101u, 4u, 0, 0x0101u, 3u | 10u << 8 | 20u << 16 | 30u << 24, 7u << 16};
    scene.view.objectLayers = {offsets.data(), offsets.size(), entries.data(), entries.size()};
    const InfoFilmLayout layout = InfoFilmLayout::of(
        (1u << IL::objectLayerColor) | (1u << IL::renderLayerId) | (1u << IL::objectId), false);
    const std::vector<float> v = infoSample(scene, layout, 0, 0, 0);
    EXPECT_NEAR(v[layout.offset[IL::objectLayerColor]], 10 / 255.0f, 1e-6f);
    EXPECT_NEAR(v[layout.offset[IL::objectLayerColor] + 2], 30 / 255.0f, 1e-6f);
    const auto expectColour = [&](uint32_t channel, Veltra::kernels::RgbColor expected) {
        const float* c = &v[layout.offset[channel]];
        EXPECT_EQ(c[0], expected.r) << channel;
        EXPECT_EQ(c[1], expected.g) << channel;
        EXPECT_EQ(c[2], expected.b) << channel;
    };
    expectColour(IL::renderLayerId, kernels::idColour(3));
    expectColour(IL::objectId, kernels::idColour(3));  // object layer index 2, plus one
}

// Ambient occlusion of a floor under a lid at height 0.5: reached, the lid hides the whole sky; a shorter
// reach sees none of it.
TEST(InfoChannels, AmbientOcclusionCountsOccludersWithinTheReach) {
    TestScene scene;
    scene.width = scene.height = 1;
    scene.quad({-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}, scene.material(diffuse(0.5f)));
    scene.quad({-50, 0.5f, -50}, {50, 0.5f, -50}, {50, 0.5f, 50}, {-50, 0.5f, 50}, scene.material(diffuse(0.5f)));
    scene.lookAt({0, 0.25f, 1}, {0, 0, 0}, 5.0f);
    ASSERT_TRUE(scene.build());
    const InfoFilmLayout layout = InfoFilmLayout::of(1u << IL::ambientOcclusion, false);
    for (const float reach : {0.2f, 5.0f}) {
        scene.view.params.infoAoDistance = reach;
        double sum = 0;
        for (uint32_t s = 0; s < 64; ++s) sum += infoSample(scene, layout, 0, 0, s)[layout.offset[IL::ambientOcclusion]];
        if (reach < 0.5f) {
            EXPECT_EQ(sum, 64.0);
        } else {
            EXPECT_LT(sum, 2.0);
        }
    }
}

// For every sample index, the info pass's coverage of a silhouette pixel is the beauty pass's alpha.
TEST(InfoChannels, SeeTheSurfaceTheBeautyPassSees) {
    TestScene scene;
    scene.width = scene.height = 3;
    scene.sphere({0, 0, 0}, 0.5f, scene.material(diffuse(0.5f)));
    scene.lookAt({0, 0, 3}, {0, 0, 0}, 20.0f);
    ASSERT_TRUE(scene.build());
    scene.view.params.filterRadius = 1.5f;
    const InfoFilmLayout layout = InfoFilmLayout::of(1u << IL::zDepth, true);
    int hits = 0, misses = 0;
    for (uint32_t s = 0; s < 64; ++s) {
        const float coverage = infoSample(scene, layout, 1, 0, s)[1];
        EXPECT_EQ(coverage, kernels::samplePixel(scene.view, 1, 0, s, 0).alpha) << "sample " << s;
        (coverage > 0 ? hits : misses)++;
    }
    EXPECT_GT(hits, 0);
    EXPECT_GT(misses, 0);
}

class InfoKernelTest : public SceneLaunchTest {};

// kCamera (1, 0) for the info bits and kWireframeCamera for the wire: the info pass counts the samples and
// fills its channels, the wireframe adds only its own channels unless it is alone, and the wire lies along the
// triangles' edges.
TEST_F(InfoKernelTest, InfoAndWireframePassesFillTheInfoFilm) {
    TestScene scene;
    scene.width = scene.height = 8;
    // One quad (two triangles split along a diagonal) filling the view exactly.
    scene.quad({-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, scene.material(diffuse(0.5f)));
    scene.lookAt({0, 0, 2}, {0, 0, 0}, 2.0f * std::atan(0.5f) * 180.0f / kernels::kPi);
    ASSERT_TRUE(scene.build());
    const uint32_t spp = 4;
    namespace L = Veltra::KernelParamsLayout;
    for (const uint32_t flag : {0x8000u | (1u << IL::zDepth), 0x8000u}) {
        ParamsBlock params = ParamsBlock::pathTracing(scene.width, scene.height, spp);
        params.set<uint32_t>(L::infoChannelFlag, flag).set<uint8_t>(L::alphaChannel, 1);
        params.set<float>(L::infoOpacity, 0.0f).set<uint8_t>(L::infoBump, 1);
        const InfoFilmLayout layout = InfoFilmLayout::of(flag, true);
        const Veltra::DeviceMemory film = uploadScene(scene, params, layout.channelCount);
        uint8_t mode = 1;
        int32_t mutation = 0;
        void* infoArguments[] = {&mode, &mutation};
        if (flag != 0x8000u) {
            ASSERT_TRUE(launchQueueKernel("kCamera", spp * 64, infoArguments));
        }
        ASSERT_TRUE(launchQueueKernel("kWireframeCamera", spp * 64, nullptr));
        const std::vector<float> planes = download<float>(film, planeSize * layout.channelCount);
        auto channel = [&](uint32_t c, uint32_t x, uint32_t y) { return planes[c * planeSize + y * pitch + x]; };
        const uint32_t wire = layout.offset[IL::wireframe];
        for (uint32_t y = 0; y < scene.height; ++y) {
            for (uint32_t x = 0; x < scene.width; ++x) {
                EXPECT_EQ(channel(0, x, y), float(spp)) << "flag " << flag;  // counted once
                EXPECT_EQ(channel(1, x, y), float(spp));                     // covered
                EXPECT_EQ(channel(wire + 3, x, y), float(spp));
                if (flag != 0x8000u) {
                    EXPECT_NEAR(channel(layout.offset[IL::zDepth], x, y), 2.0f * spp, 1e-3f);
                }
            }
        }
        // The border and the diagonal from the bottom left to the top right are edges; the other diagonal is
        // not.
        EXPECT_GT(channel(wire, 0, 3), 0.0f);
        EXPECT_GT(channel(wire, 3, 4) + channel(wire, 4, 3), 0.0f);
        EXPECT_EQ(channel(wire, 2, 2) + channel(wire, 5, 5), 0.0f);
        stop();
        start(4);
    }
}

}  // namespace
