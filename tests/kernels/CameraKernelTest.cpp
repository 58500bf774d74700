// kCamera through the host's own launches: scenes compiled on the host, uploaded into the CPU driver's device
// memory the way the device layer places them (texture modes 1 and 2, image references and the image pointer
// table, voxel-grid volumes), rendered by one launch, give the film the path sampler gives on the host arrays
// in the channels the film block lays out; image textures at known UVs read their texels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "DisplacementFixtures.h"
#include "SceneUploadFixture.h"
#include "kernels/camera/CameraRays.h"
#include "kernels/render/FilmRenderer.h"

namespace {

using namespace kernelfixtures;

class CameraKernelTest : public SceneLaunchTest {
protected:
    using SceneLaunchTest::uploadScene;

    // The scene's tables and a cleared beauty film (with alpha) for the slices of renderAlpha.
    void uploadScene(TestScene& scene) {
        scene.view.params.alphaChannel = true;
        film = SceneLaunchTest::uploadScene(scene, ParamsBlock::of(scene.view.params, 1), kBeautyChannels);
    }

    // Mean alpha of each pixel after slices of 64 samples per pixel up to spp, with a tent filter of radius 1
    // (whose shifted copies sum to one, so a column's alphas sum to the covered length in pixels).
    std::vector<float> renderAlpha(const TestScene& scene, uint32_t spp) {
        namespace L = Veltra::KernelParamsLayout;
        for (uint32_t first = 0; first < spp; first += 64) {
            ParamsBlock params = ParamsBlock::of(scene.view.params, 64);
            params.set<float>(L::halfFilterSize, 1.0f);
            for (uint32_t i = 0; i < 64; ++i) params.set<uint32_t>(L::sampleRatios + 4 * i, first + i);
            EXPECT_TRUE(setGlobal("cuParams", params.bytes.data(), params.bytes.size()));
            uint8_t mode = 0;
            int32_t mutation = 0;
            void* arguments[] = {&mode, &mutation};
            EXPECT_TRUE(launchQueueKernel("kCamera", uint32_t(planeSize), arguments));
        }
        const std::vector<float> planes = download<float>(film, planeSize * kBeautyChannels);
        std::vector<float> alpha(size_t(scene.width) * scene.height);
        for (uint32_t y = 0; y < scene.height; ++y)
            for (uint32_t x = 0; x < scene.width; ++x) {
                const size_t at = size_t(y) * pitch + x;
                EXPECT_EQ(planes[at], float(spp));
                alpha[size_t(y) * scene.width + x] = planes[kAlphaChannel * planeSize + at] / planes[at];
            }
        return alpha;
    }

    Veltra::DeviceMemory film;
};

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

// The lit floor on a film of whole 16 x 16 squares with narrower ones at its right and bottom edges: the
// launch's threads take its pixels square by square.
void litFloorInSquares(TestScene& scene) {
    litFloor(scene);
    scene.width = 37, scene.height = 20;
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

// The lit floor with a scattering cube of voxels between the camera and the light, its absorption through a
// ramp: the launch binds the voxel-grid volume tables and the volume media.
void litFloorWithVolume(TestScene& scene) {
    litFloor(scene);
    VolumeSpec v;
    v.source = makeRef<rendertestsupport::FakeVolumeSource>(1, Veltra::Vec3<int>{8, 8, 8}, 1.0f);
    for (int r = 0; r < 3; ++r) v.transform.m[r][r] = 0.125f;
    v.transform.m[0][3] = -0.5f, v.transform.m[1][3] = 0.5f, v.transform.m[2][3] = 1.5f;
    v.medium.absorption[0] = v.medium.absorption[1] = v.medium.absorption[2] = 0.5f;
    v.medium.scattering[0] = v.medium.scattering[1] = v.medium.scattering[2] = 1.0f;
    v.absorptionRamp.present = true;
    v.absorptionRamp.maxValue = 2.0f;
    scene.volumes.push_back(v);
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
        {"a film of whole and narrower squares", litFloorInSquares, 1, [](kernels::KernelParams&) {}},
        {"instances on render layers", layeredInstances, 1, [](kernels::KernelParams& p) { p.layerId = 1; }},
        {"daylight, seen by the camera", daylitBall, 1, [](kernels::KernelParams&) {}},
        {"baking camera, texture mode 2", bakedQuad, 2, [](kernels::KernelParams& p) { p.filterRadius = 0; }},
        {"voxel-grid volume", litFloorWithVolume, 1, [](kernels::KernelParams&) {}},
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
                // Each pixel is rendered once by the launch, whose grid holds more blocks than its pixels
                // fill (one per queue block of samples): a pixel rendered twice would keep its means.
                if (weight > 0) {
                    EXPECT_EQ(weight, float(spp)) << x << ", " << y;
                }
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

// The beauty pass writes its channels where the film block lays them out and leaves the film's other channels
// alone; a layout whose colour channels lie past the channel count fails the launch instead of writing past
// the slice.
TEST_F(CameraKernelTest, TheBeautyPassWritesTheChannelsWhereTheFilmLaysThemOut) {
    struct LayoutCase {
        const char* name;
        FilmChannels channels;
        bool fits;
    };
    const LayoutCase cases[] = {
        {"colour among other channels, no alpha", {8, false, true, 3}, true},
        {"alpha only", {2, true, false, 0}, true},
        {"colour past the channel count", {4, true, true, 2}, false},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        litFloor(scene);
        ASSERT_TRUE(scene.build());
        kernels::KernelParams& p = scene.view.params;
        p.maxDiffuseDepth = p.maxGlossyDepth = 3;
        p.filterRadius = 0.75f;
        p.alphaChannel = c.channels.alpha;
        const uint32_t spp = 4;
        const Veltra::DeviceMemory planes = uploadScene(scene, ParamsBlock::of(p, spp), c.channels.count);
        ASSERT_TRUE(setFilmBlock(scene.width, scene.height, planes.address, 0, c.channels));
        uint8_t mode = 0;
        int32_t mutation = 0;
        void* arguments[] = {&mode, &mutation};
        EXPECT_EQ(launchQueueKernel("kCamera", uint32_t(planeSize), arguments), c.fits);
        if (!c.fits) continue;
        const std::vector<float> film = download<float>(planes, planeSize * c.channels.count);
        const std::vector<float> expected = hostFilm(scene, spp);
        // Which of R, G, B, alpha each channel holds (-1: none).
        std::vector<int> holds(c.channels.count, -1);
        if (c.channels.colour)
            for (int k = 0; k < 3; ++k) holds[c.channels.colourChannel + k] = k;
        if (c.channels.alpha) holds[1] = 3;
        for (uint32_t y = 0; y < scene.height; ++y)
            for (uint32_t x = 0; x < scene.width; ++x) {
                const size_t at = size_t(y) * pitch + x;
                ASSERT_EQ(film[at], float(spp)) << x << ", " << y;
                for (uint32_t k = 1; k < c.channels.count; ++k) {
                    const float value = film[k * planeSize + at];
                    if (holds[k] < 0) {
                        EXPECT_EQ(value, 0.0f) << "channel " << k << " at " << x << ", " << y;
                        continue;
                    }
                    const float m = value / film[at];
                    EXPECT_NEAR(m, expected[(y * scene.width + x) * 4 + holds[k]], 1e-5f * (1 + std::fabs(m)))
                        << "channel " << k << " at " << x << ", " << y;
                }
            }
    }
}

// Columns of pixels across a strand seen from above: each one's alphas sum to the strand's width in pixels,
// also over the joints between its segments.
TEST_F(CameraKernelTest, AHairStrandCoversItsWidthInEveryPixelColumn) {
    TestScene scene;
    scene.width = 24, scene.height = 8;
    const float scale = 1.5f, pixel = scale / float(scene.width), radius = 0.35f * pixel, y = 0.3f * pixel;
    scene.strand({{-2, y, 0}, {-0.5f, y, 0}, {0.1f, y, 0}, {0.7f, y, 0}, {2, y, 0}}, 2 * radius,
                 scene.material(diffuse(0.5f)));
    scene.orthographic({0, 0, 2}, {0, 0, 0}, scale, 10.0f);
    ASSERT_TRUE(scene.build());
    uploadScene(scene);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<float> alpha = renderAlpha(scene, 256);
    ASSERT_FALSE(HasFatalFailure());
    const double width = 2 * radius / pixel;
    for (uint32_t x = 0; x < scene.width; ++x) {
        double sum = 0;
        for (uint32_t row = 0; row < scene.height; ++row) sum += alpha[row * scene.width + x];
        EXPECT_NEAR(sum, width, 0.02 * width) << "column " << x;
    }
}

// A plane displaced by a sine map of one period across the view, seen from above with the far clip between
// its crests and troughs: a pixel's alpha is the part of its (tent-filtered) footprint where the surface
// rises above the clip, which moves by a pixel's 1/50 for a depth error of 1/1000.
TEST_F(CameraKernelTest, ADisplacedPlaneRisesAboveTheFarClipWhereItsMapSays) {
    TestScene scene;
    scene.width = 32, scene.height = 4;
    constexpr double kTwoPi = 6.283185307179586, amount = 0.25, level = 0.7;
    std::vector<float> texels(256 * 4);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 256; ++x) texels[size_t(row * 256 + x)] = float(0.5 + 0.5 * std::sin(kTwoPi * x / 256.0));
    Veltra::DisplacementMaterialData& map = scene.displacementMaps[scene.material(diffuse(0.5f))];
    map = displacementfixtures::monoFloat(texels, 256, 4, 8);
    map.amount = float(amount);
    for (geometry::SourceTriangle t : meshfixtures::triangleGrid(4)) {
        t.displacement = &map;
        scene.triangles.push_back(t);
    }
    scene.orthographic({2.1f, 2, 1}, {2.1f, 2, 0}, 1.0f, float(1.0 - level * amount));
    ASSERT_TRUE(scene.build());
    ASSERT_NE(scene.view.geometry.displacement, nullptr);
    uploadScene(scene);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<float> alpha = renderAlpha(scene, 256);
    ASSERT_FALSE(HasFatalFailure());
    for (uint32_t x = 0; x < scene.width; ++x) {
        // The footprint through the camera's own rays, weighted by the tent.
        double expected = 0, weights = 0;
        for (int k = 0; k < 2000; ++k) {
            const double offset = -1.0 + (k + 0.5) / 1000.0, weight = 1.0 - std::fabs(offset);
            kernels::CameraSample sample{};
            sample.film = {float(x + 0.5 + offset), 2.0f};
            const kernels::CameraRay ray =
                kernels::generateCameraRay(scene.camera.device, scene.width, scene.height, sample);
            expected += weight * (0.5 + 0.5 * std::sin(kTwoPi * ray.origin.x) > level ? 1.0 : 0.0);
            weights += weight;
        }
        expected /= weights;
        double mean = 0;
        for (uint32_t row = 0; row < scene.height; ++row) mean += alpha[row * scene.width + x] / scene.height;
        EXPECT_NEAR(mean, expected, 0.02) << "column " << x;
    }
}

// The layout the walk derives from the tables is derived again when new tables are copied into the same
// device memory: a quad moved across the view is seen where it now is.
TEST_F(CameraKernelTest, TablesCopiedIntoTheSameMemoryAreWalkedAsCopied) {
    // One scene at a time: each installs its own mesh library.
    const auto quadAt = [](TestScene& scene, float x) {
        scene.width = 8, scene.height = 4;
        scene.quad({x, -0.2f, 0}, {x + 0.3f, -0.2f, 0}, {x + 0.3f, 0.2f, 0}, {x, 0.2f, 0}, scene.material(diffuse(0.5f)));
        scene.orthographic({0, 0, 1}, {0, 0, 0}, 2.0f, 10.0f);
        return scene.build();
    };
    const auto covered = [](const std::vector<float>& alpha) {
        std::vector<int> columns;
        for (uint32_t x = 0; x < 8; ++x)
            if (alpha[8 + x] > 0.5f) columns.push_back(int(x));
        return columns;
    };
    auto left = std::make_unique<TestScene>();
    ASSERT_TRUE(quadAt(*left, -0.75f));
    uploadScene(*left);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(covered(renderAlpha(*left, 64)), (std::vector<int>{1}));
    left.reset();

    TestScene right;
    ASSERT_TRUE(quadAt(right, 0.0f));
    const kernels::KernelScene& v = right.view;
    overwriteTable("bvh_tex", v.geometry.nodes, right.geometry.hierarchyNodes.table->size());
    overwriteTable("bvh_id_tex", v.geometry.ids, right.geometry.hierarchyIds.table->size());
    overwriteTable("tri_primitive_tex", v.geometry.primitives, right.geometry.primitives.table->size() * 4);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(device->clearMemory(film));
    EXPECT_EQ(covered(renderAlpha(right, 64)), (std::vector<int>{4}));
}

}  // namespace
