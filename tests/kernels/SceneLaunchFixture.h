// kCamera through the host's own launches: a TestScene's tables uploaded into the CPU driver's device memory
// the way the device layer places them (data textures, or in texture mode 2 the geometry at the addresses of
// "cuGeo"; images as texture references with bilinear filtering or through the image pointer table), then one
// launch into a film slice buffer.
#pragma once

#include <cstring>
#include <deque>
#include <string>

#include "HostLaunchFixture.h"
#include "SceneFixture.h"
#include "devices/DataTextureTypes.h"
#include "render/devicedata/KernelParamsLayout.h"

// Copies the object bytes of value with memcpy, so offset need not be aligned for T. Nothing
// checks the range: offset + sizeof(T) must lie within the block. Callers spell T out because it
// alone decides how many bytes are written, whatever type the source field has.
template <typename T>
void putBytes(std::vector<uint8_t>& block, uint32_t offset, T value) {
    std::memcpy(block.data() + offset, &value, sizeof value);
}

// The 888-byte "cuParams" block of a kernel parameter set, as the host writes it.
inline std::vector<uint8_t> paramsBlock(const Veltra::kernels::KernelParams& p, uint32_t samplesPerPixel) {
    namespace L = Veltra::KernelParamsLayout;
    // Fields not written below stay zero. The size has to match the 888 bytes that uploadScene
    // passes to setGlobal along with this data.
    std::vector<uint8_t> b(888, 0);
    putBytes<uint32_t>(b, L::integrationMode, p.integrationMode);
    putBytes<float>(b, L::rayEpsilon, p.rayEpsilon);
    putBytes<float>(b, L::pathTermPower, p.pathTermPower);
    putBytes<float>(b, L::halfFilterSize, p.filterRadius);
    putBytes<float>(b, L::causticBlur, p.causticBlur);
    putBytes<float>(b, L::giClamp, p.giClamp);
    putBytes<int32_t>(b, L::maxDiffuseDepth, p.maxDiffuseDepth);
    putBytes<int32_t>(b, L::maxGlossyDepth, p.maxGlossyDepth);
    putBytes<uint8_t>(b, L::alphaChannel, p.alphaChannel);
    putBytes<uint8_t>(b, L::alphaShadows, p.alphaShadows);
    putBytes<uint8_t>(b, L::keepEnvironment, p.keepEnvironment);
    // Forced on for every launch; this is the one field that depends on neither p nor
    // samplesPerPixel.
    putBytes<uint8_t>(b, L::staticNoise, 1);
    putBytes<uint32_t>(b, L::imageWidth, p.imageWidth);
    putBytes<uint32_t>(b, L::imageHeight, p.imageHeight);
    // The sample total of the whole film, computed in 32 bits: 4 samples per pixel on 64 x 32
    // pixels give 8192.
    putBytes<uint32_t>(b, L::sliceSamples, samplesPerPixel * p.imageWidth * p.imageHeight);
    putBytes<uint32_t>(b, L::subsampling, p.subsampling);
    putBytes<uint16_t>(b, L::layerId, p.layerId);
    putBytes<uint8_t>(b, L::layerInvert, p.layerInvert);
    putBytes<uint32_t>(b, L::layerMode, p.layerMode);
    // One 4-byte entry per sample, each holding its own index: 3 samples write 0, 1, 2 at byte
    // offsets 0, 4 and 8 of the array. The block must have room for samplesPerPixel entries.
    for (uint32_t i = 0; i < samplesPerPixel; ++i) putBytes<uint32_t>(b, L::sampleRatios + 4 * i, i);
    return b;
}

// A test calls uploadScene first, then launchCamera, then reads pixels with mean. The device keeps
// tables and globals between these calls, while the fixture records each bound texture and array
// so that TearDown can release them.
class SceneLaunchTest : public HostLaunchTest {
protected:
    void TearDown() override {
        // Textures are unbound before the arrays behind them are freed, and both happen before the
        // base TearDown, while the device is still there to take the calls.
        for (Veltra::KernelTexture& t : textures_) device->unbindTexture(t, false);
        for (Veltra::DeviceArray2D& a : arrays_) device->freeArray2D(a);
        textures_.clear(), arrays_.clear();
        HostLaunchTest::TearDown();
    }

    template <typename T>
    Veltra::DeviceMemory bindTable(const char* name, const T* data, size_t count) {
        // The texture description is looked up by name in the device layer's own list. Failures
        // here use EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
        // value, so the test goes on after one.
        Veltra::KernelTexture texture;
        for (const Veltra::DataTextureInfo& info : Veltra::dataTextureTypes())
            if (std::strcmp(info.name, name) == 0) texture.type = info;
        EXPECT_TRUE(device->findTexture(texture)) << name;
        // At least 16 bytes are uploaded, the rest zero, so an empty table still gets memory to
        // bind. A single float fills 4 bytes and leaves 12 zero ones. With count 0 data is not
        // read and may be null.
        std::vector<uint8_t> bytes(std::max<size_t>(count * sizeof(T), 16));
        if (count) std::memcpy(bytes.data(), data, count * sizeof(T));
        const Veltra::DeviceMemory memory = upload(bytes);
        EXPECT_TRUE(device->bindTexture(texture, memory, cudaTexture::addressClamp)) << name;
        textures_.push_back(texture);
        return memory;
    }

    // A reference image: a 2D array bound with linear filtering, wrapping as the view does.
    void bindImage(int kind, uint32_t index, const Veltra::kernels::ImageView& image) {
        static const char* names[4] = {"image_texture_32RGBA_", "image_texture_8Y_", "image_texture_64RGBA_",
                                       "image_texture_16Y_"};
        // These arrays and names are all indexed by kind and must stay in step: kind 2 has 4
        // channels of 2-byte halves, hence 8 bytes per texel.
        static const uint32_t channels[4] = {4, 1, 4, 1}, texel[4] = {4, 1, 8, 2};
        const uint32_t format = kind >= 2 ? cudaFormat::half : cudaFormat::uint8;
        // The string is stored before its c_str() goes into texture.type, because the texture copy
        // kept in textures_ points at these characters until it is unbound.
        names_.push_back(std::string(names[kind]) + std::to_string(index));
        Veltra::KernelTexture texture;
        texture.type = {names_.back().c_str(), names_.back().c_str(), 2, channels[kind], format, texel[kind], kind < 2};
        ASSERT_TRUE(device->findTexture(texture)) << names_.back();
        Veltra::DeviceArray2D array = device->allocateArray2D(image.width, image.height, format, channels[kind]);
        // A zero pitch means tightly packed rows: 100 texels of kind 2 give 800 bytes.
        const uint64_t pitch = image.pitch ? image.pitch : uint64_t(image.width) * texel[kind];
        ASSERT_TRUE(device->uploadArray2D(array, image.pixels, pitch, format, channels[kind], image.width, image.height));
        const int wrapX = image.wrapX ? cudaTexture::addressWrap : cudaTexture::addressClamp;
        const int wrapY = image.wrapY ? cudaTexture::addressWrap : cudaTexture::addressClamp;
        ASSERT_TRUE(device->bindTextureArray2D(texture, array, wrapX, wrapY, true, cudaTexture::filterLinear));
        textures_.push_back(texture);
        arrays_.push_back(array);
    }

    // Uploads every table of the scene and the globals of a launch of samplesPerPixel samples per pixel, the
    // geometry as the device places it in textureMode.
    void uploadScene(kernelfixtures::TestScene& scene, uint32_t samplesPerPixel, uint32_t textureMode = 1) {
        using namespace Veltra::kernels;
        const KernelScene& v = scene.view;
        // An ASSERT failing in this function ends the upload, but one failing inside bindImage
        // only leaves bindImage, and the upload continues.
        ASSERT_TRUE(setGlobal("cuParams", paramsBlock(v.params, samplesPerPixel).data(), 888));
        ASSERT_TRUE(setGlobal("cu_cam", *v.camera));

        // The block is filled step by step and handed over by setGlobal only after the instance
        // matrices are bound, since their address belongs in it too. Addresses that do not apply
        // stay zero.
        std::vector<uint8_t> geo(120, 0);
        putBytes<uint32_t>(geo, 48, v.emitters.topCount);
        putBytes<uint32_t>(geo, 52, v.emitters.blockCount);
        putBytes<uint32_t>(geo, 112, textureMode);
        const GeometryData& g = scene.geometry;
        // bindTable counts elements of the pointer's type, so each four-component table entry
        // counts as 4 floats: 30 entries make 120.
        const size_t primitiveFloats = g.primitives.table->size() * 4;
        // In mode 2 the geometry is reached through addresses in the block and no texture is bound
        // for it. In other modes the same tables are bound as textures and the fields at 72, 88,
        // 96 and 104 stay zero.
        if (textureMode == 2) {
            putBytes<uint64_t>(geo, 96, upload(*g.hierarchyNodes.table).address);
            putBytes<uint64_t>(geo, 104, upload(*g.hierarchyIds.table).address);
            putBytes<uint64_t>(geo, 72, upload(*g.primitives.table).address);
            if (scene.uvSnapshot.uvTriangles.table)
                putBytes<uint64_t>(geo, 88, upload(*scene.uvSnapshot.uvTriangles.table).address);
        } else {
            bindTable("bvh_tex", v.geometry.nodes, g.hierarchyNodes.table->size());
            bindTable("bvh_id_tex", v.geometry.ids, g.hierarchyIds.table->size());
            bindTable("tri_primitive_tex", v.geometry.primitives, primitiveFloats);
            if (v.uvHierarchy.records)
                bindTable("uv_primitive_tex", v.uvHierarchy.records, v.uvHierarchy.recordFloat2Count * 2);
        }
        // Instance matrices are given both ways in either mode: as a bound texture and as the
        // address at offset 56.
        if (v.geometry.instanceMatrices) {
            const Veltra::DeviceMemory m = bindTable("instance_mats", v.geometry.instanceMatrices,
                                                     v.instanceFloat4Count * 4);
            putBytes<uint64_t>(geo, 56, m.address);
        }
        ASSERT_TRUE(setGlobal("cuGeo", geo.data(), geo.size()));
        // The UV hierarchy's nodes and ids are bound as textures in mode 2 as well; only its
        // records follow the mode.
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

        const ShadingTables& s = v.shading;
        bindTable("nodes_tex", s.nodes, s.nodeCount);
        bindTable("matinfo_tex", s.materialInfos, s.materialInfoCount);
        bindTable("rgbdata_tex", s.colors, s.colorCount);
        bindTable("floatdata_tex", s.floats, s.floatCount);
        bindTable("matrixdata_tex", s.matrices, s.matrixCount);
        bindTable("noiseperm_tex", s.noisePermutation, s.noiseCount);
        for (int kind = 0; kind < 4; ++kind)
            for (uint32_t i = 0; i < s.referenceImageCount[kind]; ++i) bindImage(kind, i, s.referenceImages[kind][i]);
        if (s.pointerImageCount) {
            std::vector<ImagePointerEntry> entries;
            // Entries are pushed in image order, so an image's index in the scene is its index in
            // the table. Width and height are narrowed to 16 bits and must not exceed 65535.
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

        ASSERT_TRUE(setGlobal("cuEnvironment", v.environment.block));
        ASSERT_TRUE(setGlobal("cuVisibleEnvironment", v.visibleEnvironment.block));
        if (scene.daylight) {
            ASSERT_TRUE(setGlobal("cuSunSky", scene.sunSky));
            ASSERT_TRUE(setGlobal("cuVisibleSunSky", scene.visibleSunSky));
        }
        if (v.environment.distribution)
            bindTable("sky_cdf_tex", v.environment.distribution, v.environment.distributionCount);
    }

    // One kCamera launch over the scene's film; the five planes (weight, R, G, B, alpha sums) of pitch
    // (width + 3) & ~3.
    std::vector<float> launchCamera(const kernelfixtures::TestScene& scene) {
        const uint32_t width = scene.view.params.imageWidth, height = scene.view.params.imageHeight;
        // Rounds the width up to a multiple of 4: 10 becomes 12, and 12 stays 12. It is kept in
        // the member because mean needs it to find a pixel.
        pitch = (width + 3) & ~3u;
        // Five planes of 4-byte floats: a pitch of 12 and a height of 6 take 12 * 6 * 5 * 4 = 1440
        // bytes.
        const Veltra::DeviceMemory film = allocate(uint64_t(pitch) * height * 5 * 4);
        std::vector<uint8_t> filmBlock(88, 0);
        putBytes<uint32_t>(filmBlock, 0, width);
        putBytes<uint32_t>(filmBlock, 4, height);
        putBytes<uint64_t>(filmBlock, 80, film.address);
        EXPECT_TRUE(setGlobal("cuFilm", filmBlock.data(), filmBlock.size()));
        Veltra::KernelFunction camera;
        camera.name = camera.label = "kCamera";
        EXPECT_TRUE(device->findKernel(camera));
        uint8_t mode = 0;
        int32_t mutation = 0;
        // The launch receives pointers to the argument values, so both locals must outlive the
        // call and keep these exact types.
        void* arguments[] = {&mode, &mutation};
        // Enough blocks of 256 threads for one thread per pixel, rounded up: 100 x 50 = 5000
        // pixels need 20 blocks, or 5120 threads. The padding columns of the pitch are not
        // counted.
        const uint32_t blocks = (width * height + 255) / 256;
        EXPECT_TRUE(device->launchKernel2D(camera, blocks, 1, 256, 1, 64, arguments, true));
        return download<float>(film, uint64_t(pitch) * height * 5);
    }

    // The mean of channel c (0 R .. 3 alpha) at pixel (x, y) of launched planes.
    float mean(const std::vector<float>& planes, uint32_t height, uint32_t x, uint32_t y, int c) const {
        // height must be that of the launched film, as it sets the distance between planes. With
        // pitch 12 and height 6, a plane is 72 floats and pixel (3, 2) is at 27, so its G sum (c =
        // 1) is at 2 * 72 + 27 = 171.
        const size_t plane = size_t(pitch) * height, at = size_t(y) * pitch + x;
        // The c + 1 steps over the weight plane. A pixel without positive weight yields 0 instead
        // of a division by zero.
        return planes[at] > 0 ? planes[(c + 1) * plane + at] / planes[at] : 0.0f;
    }

    // Zero until launchCamera sets it, and it then describes the latest launch, so planes from an
    // earlier launch of another width cannot be read with mean.
    uint32_t pitch = 0;

private:
    std::vector<Veltra::KernelTexture> textures_;
    std::vector<Veltra::DeviceArray2D> arrays_;
    // A deque does not move its elements when it grows at the end. A vector would, and the
    // characters of short strings stored inside the string object would move along with them.
    std::deque<std::string> names_;  // the bound references' names stay in place
};
