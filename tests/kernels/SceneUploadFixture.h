// Runs kernels over a TestScene through the host's own launches: the scene's tables uploaded into the CPU
// driver's device memory the way the device layer places them (data textures, or in texture mode 2 the
// geometry at the addresses of "cuGeo"; images as texture references with bilinear filtering or through the
// image pointer table), its camera, environment, film and spectral globals set, and a "cuParams" block filled
// the way the render path fills it.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "HostLaunchFixture.h"
#include "SceneFixture.h"
#include "devices/DataTextureTypes.h"
#include "render/devicedata/ImagerLayout.h"
#include "render/devicedata/KernelParamsLayout.h"

namespace kernelfixtures {

// A "cuParams" block: the fill byte, then the fields of a path-tracing slice of spp samples per pixel.
struct ParamsBlock {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(888, 0xCE);

    template <typename T>
    ParamsBlock& set(uint32_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return *this;
    }
    static ParamsBlock pathTracing(uint32_t width, uint32_t height, uint32_t spp) {
        namespace L = Veltra::KernelParamsLayout;
        ParamsBlock p;
        p.set<uint32_t>(L::integrationMode, 1).set<float>(L::rayEpsilon, 1e-4f).set<float>(L::pathTermPower, 0.3f);
        p.set<float>(L::halfFilterSize, 0.5f).set<float>(L::causticBlur, 0.0f).set<float>(L::giClamp, 1e30f);
        p.set<int32_t>(L::maxDiffuseDepth, 3).set<int32_t>(L::maxGlossyDepth, 3);
        p.set<uint8_t>(L::alphaChannel, 0).set<uint8_t>(L::alphaShadows, 0).set<uint8_t>(L::keepEnvironment, 1);
        p.set<uint8_t>(L::staticNoise, 1);
        p.set<uint32_t>(L::imageWidth, width).set<uint32_t>(L::imageHeight, height);
        p.set<uint64_t>(L::sliceValue160, 0);  // the tile offset: the slice is the whole film
        p.set<uint32_t>(L::sliceSamples, spp * width * height).set<uint32_t>(L::subsampling, 1);
        for (uint32_t i = 0; i < spp; ++i) p.set<uint32_t>(L::sampleRatios + 4 * i, i);
        p.set<uint16_t>(L::layerId, 0).set<uint8_t>(L::layerInvert, 0);
        return p;
    }
    // The block of a kernel view's parameters (the fields the kernels read from the view).
    static ParamsBlock of(const Veltra::kernels::KernelParams& v, uint32_t spp) {
        namespace L = Veltra::KernelParamsLayout;
        ParamsBlock p = pathTracing(v.imageWidth, v.imageHeight, spp);
        p.set<uint32_t>(L::integrationMode, v.integrationMode).set<float>(L::rayEpsilon, v.rayEpsilon);
        p.set<float>(L::pathTermPower, v.pathTermPower).set<float>(L::halfFilterSize, v.filterRadius);
        p.set<float>(L::causticBlur, v.causticBlur).set<float>(L::giClamp, v.giClamp);
        p.set<int32_t>(L::maxDiffuseDepth, v.maxDiffuseDepth).set<int32_t>(L::maxGlossyDepth, v.maxGlossyDepth);
        p.set<uint8_t>(L::alphaChannel, v.alphaChannel).set<uint8_t>(L::alphaShadows, v.alphaShadows);
        p.set<uint8_t>(L::keepEnvironment, v.keepEnvironment).set<uint32_t>(L::subsampling, v.subsampling);
        p.set<uint16_t>(L::layerId, v.layerId).set<uint8_t>(L::layerInvert, v.layerInvert);
        p.set<uint32_t>(L::layerMode, v.layerMode);
        return p;
    }
};

// The beauty film the launches write, laid out as "cuFilm" gives it: with alpha, so channel 0 is the sample
// weight, 1 the alpha sum and 2-4 the colour sums.
inline constexpr uint32_t kBeautyChannels = 5, kAlphaChannel = 1, kColourChannel = 2;

// A slice of the film: its offset and its size (a zero size: the whole film).
struct Tile {
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

template <typename T>
void put(std::vector<uint8_t>& block, uint32_t offset, T value) {
    std::memcpy(block.data() + offset, &value, sizeof value);
}
template <typename T, size_t N>
void put(std::array<uint8_t, N>& block, uint32_t offset, T value) {
    std::memcpy(block.data() + offset, &value, sizeof value);
}

// The render settings of a path-tracing slice of every pixel of the scene's film, spp samples per pixel.
inline std::array<uint8_t, 888> sceneParams(const TestScene& scene, uint32_t spp, uint32_t maxDepth = 3) {
    namespace L = Veltra::KernelParamsLayout;
    ParamsBlock block = ParamsBlock::pathTracing(scene.width, scene.height, std::min<uint32_t>(spp, 64));
    block.set<uint32_t>(L::sliceSamples, spp * scene.width * scene.height);
    block.set<float>(L::halfFilterSize, 0.75f);
    block.set<int32_t>(L::maxDiffuseDepth, int32_t(maxDepth)).set<int32_t>(L::maxGlossyDepth, int32_t(maxDepth));
    std::array<uint8_t, 888> params;
    std::memcpy(params.data(), block.bytes.data(), params.size());
    return params;
}

// A beauty film's channels as the film block gives them: the weight in channel 0, the alpha sum in channel 1
// with alpha, the R, G, B sums from colourChannel with the beauty bit. The default is the film the launches
// write (kBeautyChannels).
struct FilmChannels {
    uint8_t count = kBeautyChannels;
    bool alpha = true;
    bool colour = true;
    uint8_t colourChannel = kColourChannel;
};

class SceneLaunchTest : public HostLaunchTest {
protected:
    void TearDown() override {
        unbindTables();
        HostLaunchTest::TearDown();
    }
    // Unbinds the bound tables and frees the arrays and pitched memory behind them (before a test restarts
    // the device).
    void unbindTables() {
        for (Veltra::KernelTexture& t : textures_) device->unbindTexture(t, false);
        for (Veltra::DeviceArray2D& a : arrays_) device->freeArray2D(a);
        for (Veltra::PitchedMemory& p : pitched_) device->freePitchedMemory(p);
        textures_.clear(), arrays_.clear(), pitched_.clear(), tableMemory_.clear();
    }

    template <typename T>
    Veltra::DeviceMemory bindTable(const char* name, const T* data, size_t count) {
        Veltra::KernelTexture texture;
        for (const Veltra::DataTextureInfo& info : Veltra::dataTextureTypes())
            if (std::strcmp(info.name, name) == 0) texture.type = info;
        EXPECT_TRUE(device->findTexture(texture)) << name;
        std::vector<uint8_t> bytes(std::max<size_t>(count * sizeof(T), 16), 0);
        if (count) std::memcpy(bytes.data(), data, count * sizeof(T));
        const Veltra::DeviceMemory memory = upload(bytes);
        EXPECT_TRUE(device->bindTexture(texture, memory, cudaTexture::addressClamp)) << name;
        textures_.push_back(texture);
        tableMemory_[name] = memory;
        return memory;
    }

    // A table the host lays out as 2D pitched memory.
    template <typename T>
    void bindRowTable(const char* name, const T* data, size_t count) {
        Veltra::KernelTexture texture;
        for (const Veltra::DataTextureInfo& info : Veltra::dataTextureTypes())
            if (std::strcmp(info.name, name) == 0) texture.type = info;
        ASSERT_TRUE(device->findTexture(texture)) << name;
        pitched_.emplace_back();
        ASSERT_TRUE(device->uploadLinearAs2D(pitched_.back(), data, sizeof(T), count * sizeof(T))) << name;
        ASSERT_TRUE(device->bindTexture2D(texture, pitched_.back(), cudaTexture::addressClamp,
                                          cudaTexture::addressClamp, false, cudaTexture::filterPoint))
            << name;
        textures_.push_back(texture);
    }

    // Copies count values over the start of the memory bound to the data texture (which must have room).
    template <typename T>
    void overwriteTable(const char* name, const T* data, size_t count) {
        const Veltra::DeviceMemory& memory = tableMemory_.at(name);
        ASSERT_LE(count * sizeof(T), memory.size) << name;
        ASSERT_TRUE(device->copyMemory(const_cast<T*>(data), memory, true, 0, count * sizeof(T))) << name;
    }

    // A reference image: a 2D array bound with linear filtering, wrapping as the view does.
    void bindImage(int kind, uint32_t index, const Veltra::kernels::ImageView& image) {
        static const char* names[4] = {"image_texture_32RGBA_", "image_texture_8Y_", "image_texture_64RGBA_",
                                       "image_texture_16Y_"};
        static const uint32_t channels[4] = {4, 1, 4, 1}, texel[4] = {4, 1, 8, 2};
        const uint32_t format = kind >= 2 ? cudaFormat::half : cudaFormat::uint8;
        names_.push_back(std::string(names[kind]) + std::to_string(index));
        Veltra::KernelTexture texture;
        texture.type = {names_.back().c_str(), names_.back().c_str(), 2, channels[kind], format, texel[kind], kind < 2};
        ASSERT_TRUE(device->findTexture(texture)) << names_.back();
        Veltra::DeviceArray2D array = device->allocateArray2D(image.width, image.height, format, channels[kind]);
        const uint64_t rowBytes = image.pitch ? image.pitch : uint64_t(image.width) * texel[kind];
        ASSERT_TRUE(
            device->uploadArray2D(array, image.pixels, rowBytes, format, channels[kind], image.width, image.height));
        const int wrapX = image.wrapX ? cudaTexture::addressWrap : cudaTexture::addressClamp;
        const int wrapY = image.wrapY ? cudaTexture::addressWrap : cudaTexture::addressClamp;
        ASSERT_TRUE(device->bindTextureArray2D(texture, array, wrapX, wrapY, true, cudaTexture::filterLinear));
        textures_.push_back(texture);
        arrays_.push_back(array);
    }

    // The shader tables, the images and the spectral globals.
    void uploadShading(const kernels::ShadingTables& s) {
        using namespace Veltra::kernels;
        bindTable("nodes_tex", s.nodes, s.nodeCount);
        bindTable("matinfo_tex", s.materialInfos, s.materialInfoCount);
        bindTable("rgbdata_tex", s.colors, s.colorCount);
        bindTable("floatdata_tex", s.floats, s.floatCount);
        bindTable("gradient_tex", s.gradients, s.gradientCount);
        bindTable("matrixdata_tex", s.matrices, s.matrixCount);
        bindTable("noiseperm_tex", s.noisePermutation, s.noiseCount);
        for (int kind = 0; kind < 4; ++kind)
            for (uint32_t i = 0; i < s.referenceImageCount[kind]; ++i) bindImage(kind, i, s.referenceImages[kind][i]);
        if (s.pointerImageCount) {
            std::vector<ImagePointerEntry> entries;
            for (uint32_t i = 0; i < s.pointerImageCount; ++i) {
                const ImageView& image = s.pointerImages[i];
                const std::vector<std::byte> pixels(image.pixels, image.pixels + image.bytes);
                entries.push_back({upload(pixels).address, uint16_t(image.width), uint16_t(image.height),
                                   uint8_t(image.wrapX), uint8_t(image.wrapY), 0});
            }
            bindTable("imageptr_tex", entries.data(), entries.size());
        }
        const char* transfer[3] = {"TRANSFER_X", "TRANSFER_Y", "TRANSFER_Z"};
        for (int c = 0; c < 3; ++c) ASSERT_TRUE(setGlobal(transfer[c], s.spectral.transfer[c], 680));
        const char* basis[7] = {"WHITE", "CYAN", "MAGENTA", "YELLOW", "RED", "GREEN", "BLUE"};
        for (int b = 0; b < 7; ++b) ASSERT_TRUE(setGlobal(basis[b], s.spectral.basis[b], 128));
        ASSERT_TRUE(setGlobal("cuXyzToRgbMatrix", s.spectral.xyzToRgb, 36));
    }

    // Everything of the scene a render launch reads, the geometry placed as the device places it in
    // textureMode, and a film slice of `channels` planes of pitch x height floats.
    Veltra::DeviceMemory uploadScene(TestScene& scene, const ParamsBlock& params, uint32_t channels,
                                     uint32_t textureMode = 1) {
        using namespace Veltra::kernels;
        const KernelScene& v = scene.view;
        EXPECT_TRUE(setGlobal("cuParams", params.bytes.data(), params.bytes.size()));
        EXPECT_TRUE(setGlobal("cu_cam", *v.camera));

        std::vector<uint8_t> geo(120, 0);
        auto put = [&](uint32_t offset, auto value) { std::memcpy(geo.data() + offset, &value, sizeof value); };
        put(48, v.emitters.topCount);
        put(52, v.emitters.blockCount);
        put(112, textureMode);
        const GeometryData& g = scene.geometry;
        if (textureMode == 2) {
            put(96, upload(*g.hierarchyNodes.table).address);
            put(104, upload(*g.hierarchyIds.table).address);
            put(72, upload(*g.primitives.table).address);
            if (scene.uvSnapshot.uvTriangles.table) put(88, upload(*scene.uvSnapshot.uvTriangles.table).address);
        } else {
            bindTable("bvh_tex", v.geometry.nodes, g.hierarchyNodes.table->size());
            bindTable("bvh_id_tex", v.geometry.ids, g.hierarchyIds.table->size());
            bindTable("tri_primitive_tex", v.geometry.primitives, g.primitives.table->size() * 4);
            if (v.uvHierarchy.records)
                bindTable("uv_primitive_tex", v.uvHierarchy.records, v.uvHierarchy.recordFloat2Count * 2);
        }
        if (v.geometry.displacement) {
            bindRowTable("tri_displacement_tex", v.geometry.displacement, v.geometry.displacementCount);
            bindTable("tri_displacement_index", v.geometry.displacementIndex, v.geometry.displacementIndexCount);
        }
        if (v.geometry.instanceMatrices)
            put(56, bindTable("instance_mats", v.geometry.instanceMatrices, v.instanceFloat4Count * 4).address);
        EXPECT_TRUE(setGlobal("cuGeo", geo.data(), geo.size()));
        if (v.uvHierarchy.nodes) {
            bindTable("uv_bvh_tex", v.uvHierarchy.nodes, v.uvHierarchy.nodeCount);
            bindTable("uv_bvh_id_tex", v.uvHierarchy.ids, v.uvHierarchy.idCount);
        }
        bindTable("emit_cdf_tex", v.emitters.cdf, v.emitters.cdfCount);
        bindTable("emit_items_tex", v.emitters.items, v.emitters.itemCount);
        bindTable("emit_matinfo_tex", v.emitters.materialFactors, v.emitters.materialFactorCount);
        if (v.objectLayers.entries) {
            bindTable("obj_index_tex", v.objectLayers.entryOffsets, v.objectLayers.entryOffsetCount);
            bindTable("obj_layers_tex", v.objectLayers.entries, v.objectLayers.entryWordCount);
        }
        uploadShading(v.shading);
        if (!v.volumes.empty()) {
            const kernels::VolumeTables& t = v.volumes;
            bindTable("volume_bvh_tex", t.nodes, t.nodeCount);
            bindTable("volume_bvh_id_tex", t.ids, t.idCount);
            bindTable("volume_instance_mats", t.instances, t.instanceFloat4Count * 4);
            bindTable("volumes_tex", t.volumes, t.volumeCount);
            bindTable("volume_leaves_tex", t.leaves, t.leafCount);
            bindTable("volume_nodes_tex", t.words, t.wordCount);
            bindTable("volume_media_tex", t.media, t.mediaCount);
        }

        EXPECT_TRUE(setGlobal("cuEnvironment", v.environment.block));
        EXPECT_TRUE(setGlobal("cuVisibleEnvironment", v.visibleEnvironment.block));
        if (scene.daylight) {
            EXPECT_TRUE(setGlobal("cuSunSky", scene.sunSky));
            EXPECT_TRUE(setGlobal("cuVisibleSunSky", scene.visibleSunSky));
        }
        if (v.environment.distribution)
            bindTable("sky_cdf_tex", v.environment.distribution, v.environment.distributionCount);

        // The slice as the parameter block gives it; the film it is a tile of is the scene's.
        namespace L = Veltra::KernelParamsLayout;
        uint32_t width = 0, height = 0;
        std::memcpy(&width, params.bytes.data() + L::imageWidth, 4);
        std::memcpy(&height, params.bytes.data() + L::imageHeight, 4);
        pitch = (width + 3) & ~3u;
        planeSize = size_t(pitch) * height;
        const Veltra::DeviceMemory film = allocate(planeSize * channels * 4);
        FilmChannels layout;
        layout.count = uint8_t(channels);
        EXPECT_TRUE(setFilmBlock(scene.width, scene.height, film.address, 0, layout));
        return film;
    }

    // Everything of a built scene that kCamera reads, for a test that sets its own "cuParams" and film block
    // after.
    void uploadSceneTables(TestScene& scene) {
        uploadScene(scene, ParamsBlock::pathTracing(scene.width, scene.height, 1), kBeautyChannels);
    }

    // The film block of a film of width x height pixels: the PMC output capacity (byte 12), the beauty film's
    // channel layout (alpha byte, the beauty bit in the kernel channel flags and its first channel, the
    // channel count) and the film buffer.
    bool setFilmBlock(uint32_t width, uint32_t height, uint64_t buffer, uint32_t capacity = 0,
                      const FilmChannels& channels = {}) {
        namespace F = Veltra::FilmBlockLayout;
        std::vector<uint8_t> film(F::totalBytes, 0);
        put<uint32_t>(film, F::width, width);
        put<uint32_t>(film, F::height, height);
        put<uint32_t>(film, 12, capacity);
        put<uint8_t>(film, F::alphaChannel, channels.alpha ? 1 : 0);
        put<uint32_t>(film, F::kernelChannelFlags, channels.colour ? 1u : 0u);
        put<uint8_t>(film, F::channelOffsets, channels.colourChannel);
        put<uint8_t>(film, F::channelCount, channels.count);
        put<uint64_t>(film, F::filmBuffer, buffer);
        return setGlobal("cuFilm", film.data(), film.size());
    }

    // Launches a kernel the way the render loops launch queue kernels (grid (8, blocks) of 256 threads).
    bool launchQueueKernel(const char* name, uint32_t samples, void** arguments) {
        Veltra::KernelFunction kernel;
        kernel.name = kernel.label = name;
        if (!device->findKernel(kernel)) return false;
        return device->launchKernel2D(kernel, 8, (samples + 2047) / 2048, 256, 1, 64, arguments, true);
    }

    // One kCamera (0, 0) launch of spp samples per pixel over the scene (or a tile of it) as its view's
    // parameters give it; the beauty film's kBeautyChannels planes.
    std::vector<float> renderCamera(TestScene& scene, uint32_t spp, uint32_t textureMode = 1, Tile tile = {}) {
        namespace L = Veltra::KernelParamsLayout;
        ParamsBlock params = ParamsBlock::of(scene.view.params, spp);
        if (tile.width && tile.height) {
            params.set<uint32_t>(L::imageWidth, tile.width).set<uint32_t>(L::imageHeight, tile.height);
            params.set<uint64_t>(L::sliceValue160, uint64_t(tile.x) | uint64_t(tile.y) << 32);
            params.set<uint32_t>(L::sliceSamples, spp * tile.width * tile.height);
        }
        const Veltra::DeviceMemory film = uploadScene(scene, params, kBeautyChannels, textureMode);
        uint8_t mode = 0;
        int32_t mutation = 0;
        void* arguments[] = {&mode, &mutation};
        EXPECT_TRUE(launchQueueKernel("kCamera", uint32_t(planeSize), arguments));
        return download<float>(film, planeSize * kBeautyChannels);
    }

    // The mean of colour c (0 R .. 3 alpha) at pixel (x, y) of rendered beauty planes.
    float mean(const std::vector<float>& planes, uint32_t x, uint32_t y, int c) const {
        static constexpr uint32_t channelOf[4] = {kColourChannel, kColourChannel + 1, kColourChannel + 2, kAlphaChannel};
        const size_t at = size_t(y) * pitch + x;
        return planes[at] > 0 ? planes[channelOf[c] * planeSize + at] / planes[at] : 0.0f;
    }

    uint32_t pitch = 0;
    size_t planeSize = 0;

private:
    std::vector<Veltra::KernelTexture> textures_;
    std::vector<Veltra::DeviceArray2D> arrays_;
    std::vector<Veltra::PitchedMemory> pitched_;
    std::map<std::string, Veltra::DeviceMemory> tableMemory_;
    std::deque<std::string> names_;  // the bound references' names stay in place
};

}  // namespace kernelfixtures
