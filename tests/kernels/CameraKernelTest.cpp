// kCamera through the host's own launches: a scene compiled on the host, uploaded into the CPU driver's device
// memory and data textures, rendered by one launch, gives the film the path sampler gives on the host arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "HostLaunchFixture.h"
#include "DisplacementFixtures.h"
#include "SceneFixture.h"
#include "devices/DataTextureTypes.h"
#include "kernels/camera/CameraRays.h"
#include "kernels/render/FilmRenderer.h"
#include "render/devicedata/ImagerLayout.h"
#include "render/devicedata/KernelParamsLayout.h"

namespace {

using namespace kernelfixtures;
using Veltra::DeviceMemory;
using Veltra::KernelTexture;

template <typename T>
void put(std::vector<uint8_t>& block, uint32_t offset, T value) {
    std::memcpy(block.data() + offset, &value, sizeof value);
}

// The films below: alpha on, so channel 0 is the weight, 1 the alpha sum and 2-4 the colour sums.
constexpr uint32_t kChannels = 5, kAlphaChannel = 1, kColourChannel = 2;

class CameraKernelTest : public HostLaunchTest {
protected:
    template <typename T>
    void bindTable(const char* name, const T* data, size_t count) {
        KernelTexture texture = textureNamed(name);
        std::vector<uint8_t> bytes(count * sizeof(T));  // zeros for a table the scene leaves empty
        if (data) std::memcpy(bytes.data(), data, bytes.size());
        const DeviceMemory memory = upload(bytes);
        ASSERT_TRUE(device->bindTexture(texture, memory, cudaTexture::addressClamp)) << name;
        textures.push_back(texture);
        tableMemory[name] = memory;
    }
    // Copies count values over the memory bound to the table (which must hold them).
    template <typename T>
    void overwriteTable(const char* name, const T* data, size_t count) {
        const DeviceMemory& memory = tableMemory.at(name);
        ASSERT_EQ(memory.size, count * sizeof(T)) << name;
        ASSERT_TRUE(device->copyMemory(const_cast<T*>(data), memory, true, 0, memory.size)) << name;
    }
    // A table the host lays out as 2D pitched memory.
    template <typename T>
    void bindRowTable(const char* name, const T* data, size_t count) {
        KernelTexture texture = textureNamed(name);
        pitched.emplace_back();
        ASSERT_TRUE(device->uploadLinearAs2D(pitched.back(), data, sizeof(T), count * sizeof(T))) << name;
        ASSERT_TRUE(device->bindTexture2D(texture, pitched.back(), cudaTexture::addressClamp,
                                          cudaTexture::addressClamp, false, cudaTexture::filterPoint))
            << name;
        textures.push_back(texture);
    }
    KernelTexture textureNamed(const char* name) {
        KernelTexture texture;
        for (const Veltra::DataTextureInfo& info : Veltra::dataTextureTypes())
            if (std::strcmp(info.name, name) == 0) texture.type = info;
        EXPECT_TRUE(device->findTexture(texture)) << name;
        return texture;
    }
    void TearDown() override {
        for (KernelTexture& t : textures) device->unbindTexture(t, false);
        for (Veltra::PitchedMemory& p : pitched) device->freePitchedMemory(p);
        HostLaunchTest::TearDown();
    }

    // cuParams of a slice of width x height pixels at the offset in the film, spp samples per pixel with sample
    // indices first .. first + spp - 1.
    std::vector<uint8_t> cameraParams(uint32_t width, uint32_t height, uint32_t first, uint32_t spp, float filterRadius,
                                      uint32_t offsetX = 0, uint32_t offsetY = 0) const {
        namespace L = Veltra::KernelParamsLayout;
        std::vector<uint8_t> params(888, 0xCE);
        put<uint32_t>(params, L::integrationMode, 1);
        put<float>(params, L::rayEpsilon, 1e-4f);
        put<float>(params, L::pathTermPower, 0.3f);
        put<float>(params, L::halfFilterSize, filterRadius);
        put<float>(params, L::causticBlur, 0.0f);
        put<float>(params, L::giClamp, 1e30f);
        put<int32_t>(params, L::maxDiffuseDepth, 3);
        put<int32_t>(params, L::maxGlossyDepth, 3);
        put<uint8_t>(params, L::alphaChannel, 1);
        put<uint8_t>(params, L::alphaShadows, 0);
        put<uint8_t>(params, L::keepEnvironment, 1);
        put<uint8_t>(params, L::staticNoise, 1);
        put<uint32_t>(params, L::imageWidth, width);
        put<uint32_t>(params, L::imageHeight, height);
        put<uint64_t>(params, L::sliceValue160, uint64_t(offsetX) | uint64_t(offsetY) << 32);
        put<uint32_t>(params, L::sliceSamples, spp * width * height);
        put<uint32_t>(params, L::subsampling, 1);
        for (uint32_t i = 0; i < spp; ++i) put<uint32_t>(params, L::sampleRatios + 4 * i, first + i);
        return params;
    }

    // Points "cuFilm" at the memory: the scene's film size, the weight, alpha and beauty channels.
    void setFilm(const TestScene& scene, const DeviceMemory& memory) {
        namespace F = Veltra::FilmBlockLayout;
        std::vector<uint8_t> filmBlock(88, 0);
        put<uint32_t>(filmBlock, F::width, scene.width);
        put<uint32_t>(filmBlock, F::height, scene.height);
        put<uint8_t>(filmBlock, F::alphaChannel, 1);
        put<uint32_t>(filmBlock, F::kernelChannelFlags, 1);  // the beauty pass only
        put<uint8_t>(filmBlock, F::channelOffsets, kColourChannel);
        put<uint8_t>(filmBlock, F::channelCount, kChannels);
        put<uint64_t>(filmBlock, F::filmBuffer, memory.address);
        ASSERT_TRUE(setGlobal("cuFilm", filmBlock.data(), filmBlock.size()));
    }

    // Uploads and binds the scene's tables and the module globals kCamera reads, with a cleared film.
    void uploadScene(const TestScene& scene) {
        ASSERT_TRUE(setGlobal("cu_cam", scene.camera.device));
        const kernels::KernelScene& v = scene.view;
        std::vector<uint8_t> geo(120, 0);
        put<uint32_t>(geo, 48, v.emitters.topCount);
        put<uint32_t>(geo, 52, v.emitters.blockCount);
        ASSERT_TRUE(setGlobal("cuGeo", geo.data(), geo.size()));
        bindTable("bvh_tex", v.geometry.nodes, scene.geometry.hierarchyNodes.table->size());
        bindTable("bvh_id_tex", v.geometry.ids, scene.geometry.hierarchyIds.table->size());
        bindTable("tri_primitive_tex", v.geometry.primitives, scene.geometry.primitives.table->size() * 4);
        if (v.geometry.displacement) {
            bindRowTable("tri_displacement_tex", v.geometry.displacement, v.geometry.displacementCount);
            bindTable("tri_displacement_index", v.geometry.displacementIndex, v.geometry.displacementIndexCount);
        }
        if (v.emitters.cdfCount) {
            bindTable("emit_cdf_tex", v.emitters.cdf, v.emitters.cdfCount);
            bindTable("emit_items_tex", v.emitters.items, v.emitters.itemCount);
            bindTable("emit_matinfo_tex", v.emitters.materialFactors, v.emitters.materialFactorCount);
        }
        const Veltra::kernels::ShadingTables& s = v.shading;
        bindTable("nodes_tex", s.nodes, s.nodeCount);
        bindTable("matinfo_tex", s.materialInfos, s.materialInfoCount);
        bindTable("rgbdata_tex", s.colors, s.colorCount);
        bindTable("floatdata_tex", s.floats, std::max<uint32_t>(s.floatCount, 1));
        const char* transfer[3] = {"TRANSFER_X", "TRANSFER_Y", "TRANSFER_Z"};
        for (int c = 0; c < 3; ++c) ASSERT_TRUE(setGlobal(transfer[c], s.spectral.transfer[c], 680));
        const char* basis[7] = {"WHITE", "CYAN", "MAGENTA", "YELLOW", "RED", "GREEN", "BLUE"};
        for (int b = 0; b < 7; ++b) ASSERT_TRUE(setGlobal(basis[b], s.spectral.basis[b], 128));
        ASSERT_TRUE(setGlobal("cuXyzToRgbMatrix", s.spectral.xyzToRgb, 36));

        pitch = (scene.width + 3) & ~3u;
        film = allocate(uint64_t(pitch) * scene.height * kChannels * 4);
        setFilm(scene, film);
    }

    // One kCamera launch over the samples of params (spp per pixel of a width x height slice), added into the film.
    void renderSlice(const std::vector<uint8_t>& params, uint32_t spp, uint32_t width, uint32_t height) {
        ASSERT_TRUE(setGlobal("cuParams", params.data(), params.size()));
        Veltra::KernelFunction camera;
        camera.name = camera.label = "kCamera";
        ASSERT_TRUE(device->findKernel(camera));
        uint8_t mode = 0;
        int32_t mutation = 0;
        void* arguments[] = {&mode, &mutation};
        const uint32_t blocks = (spp * width * height + 2047) / 2048;
        ASSERT_TRUE(device->launchKernel2D(camera, 8, blocks, 256, 1, 64, arguments, true));
    }

    // The film's kChannels planes, pitch x height floats each.
    std::vector<float> filmPlanes(const TestScene& scene) {
        return download<float>(film, uint64_t(pitch) * scene.height * kChannels);
    }

    // Mean alpha of each pixel after slices of 64 samples per pixel up to spp, with a tent filter of radius 1
    // (whose shifted copies sum to one, so a column's alphas sum to the covered length in pixels).
    std::vector<float> renderAlpha(const TestScene& scene, uint32_t spp) {
        for (uint32_t first = 0; first < spp; first += 64) {
            renderSlice(cameraParams(scene.width, scene.height, first, 64, 1.0f), 64, scene.width, scene.height);
            if (HasFatalFailure()) return {};
        }
        const std::vector<float> planes = filmPlanes(scene);
        const size_t plane = size_t(pitch) * scene.height;
        std::vector<float> alpha(size_t(scene.width) * scene.height);
        for (uint32_t y = 0; y < scene.height; ++y)
            for (uint32_t x = 0; x < scene.width; ++x) {
                const size_t at = size_t(y) * pitch + x;
                EXPECT_EQ(planes[at], float(spp));
                alpha[size_t(y) * scene.width + x] = planes[kAlphaChannel * plane + at] / planes[at];
            }
        return alpha;
    }

    std::vector<KernelTexture> textures;
    std::map<std::string, DeviceMemory> tableMemory;
    std::vector<Veltra::PitchedMemory> pitched;
    DeviceMemory film;
    uint32_t pitch = 0;
};

class CameraLaunchTest : public CameraKernelTest {
protected:
    void SetUp() override {
        CameraKernelTest::SetUp();
        scene.width = 6, scene.height = 5;
        scene.quad({-5, -1, -5}, {-5, -1, 5}, {5, -1, 5}, {5, -1, -5}, scene.material(diffuse(0.7f)));
        scene.sphere({0, 0.5f, 0}, 0.5f, scene.material(emitter(5.0f), {1, 20.0f, false, 1.0f}));
        scene.lookAt({0, 1, 4}, {0, -1, 0}, 40.0f);
        ASSERT_TRUE(scene.build());
        uploadScene(scene);
    }

    // One kCamera launch over a slice; answers its kChannels planes of pitch x height floats.
    std::vector<float> launchSlice(uint32_t width, uint32_t height, uint32_t offsetX = 0, uint32_t offsetY = 0) {
        const uint32_t pitch = (width + 3) & ~3u;
        const uint64_t floats = uint64_t(pitch) * height * kChannels;
        const DeviceMemory slice = upload(std::vector<uint8_t>(floats * 4, 0));
        setFilm(scene, slice);
        renderSlice(cameraParams(width, height, 0, spp, 0.75f, offsetX, offsetY), spp, width, height);
        return download<float>(slice, floats);
    }

    TestScene scene;
    const uint32_t spp = 4;
};

TEST_F(CameraLaunchTest, OneLaunchRendersTheFilmThePathSamplerGivesInTheFilmsChannels) {
    const std::vector<float> planes = launchSlice(scene.width, scene.height);

    // The same samples on the host arrays.
    scene.view.params = kernels::decodeKernelParams(
        reinterpret_cast<const std::byte*>(cameraParams(scene.width, scene.height, 0, spp, 0.75f).data()));
    const uint32_t pixels = scene.width * scene.height;
    std::vector<float> expected(pixels * 4);
    kernels::FilmRequest request;
    request.width = scene.width, request.height = scene.height, request.samplesPerPixel = spp, request.seed = 0;
    kernels::renderFilm(scene.view, request, expected.data());

    const uint32_t pitch = (scene.width + 3) & ~3u;
    const size_t plane = size_t(pitch) * scene.height;
    const uint32_t channelOf[4] = {kColourChannel, kColourChannel + 1, kColourChannel + 2, kAlphaChannel};
    double lit = 0;
    for (uint32_t y = 0; y < scene.height; ++y)
        for (uint32_t x = 0; x < scene.width; ++x) {
            const size_t at = size_t(y) * pitch + x;
            ASSERT_EQ(planes[at], float(spp)) << x << ", " << y;
            for (int c = 0; c < 4; ++c) {
                const float mean = planes[channelOf[c] * plane + at] / planes[at];
                EXPECT_NEAR(mean, expected[(y * scene.width + x) * 4 + c], 1e-5f * (1 + std::fabs(mean)));
            }
            lit += planes[kColourChannel * plane + at];
        }
    EXPECT_GT(lit, 0.0);
}

TEST_F(CameraLaunchTest, ATileRendersItsOwnPixelsOfTheFilm) {
    const std::vector<float> whole = launchSlice(scene.width, scene.height);
    const uint32_t tileWidth = 2, tileHeight = 3, offsetX = 3, offsetY = 1;
    const std::vector<float> tile = launchSlice(tileWidth, tileHeight, offsetX, offsetY);
    const size_t wholePitch = (scene.width + 3) & ~3u, tilePitch = (tileWidth + 3) & ~3u;
    for (uint32_t c = 0; c < kChannels; ++c)
        for (uint32_t y = 0; y < tileHeight; ++y)
            for (uint32_t x = 0; x < tileWidth; ++x) {
                const float inTile = tile[(c * tileHeight + y) * tilePitch + x];
                const float inWhole = whole[(c * scene.height + y + offsetY) * wholePitch + x + offsetX];
                ASSERT_EQ(inTile, inWhole) << "channel " << c << " at " << x << ", " << y;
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
