// Binding the kernels' scene view to a launch's device data.
#include "render/SceneBinding.h"

#include <algorithm>
#include <string>

#include "kernels/lights/EmitterLight.h"
#include "scene/DerivedHierarchy.h"
#include "shading/Material.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

// A bound data texture as a plain array of T; null when unbound or not laid out without gaps.
template <typename T>
const T* textureArray(const CpuKernelLaunch& launch, std::string_view name, size_t& count) {
    // Cleared before any return, so a null result comes with a count of zero and callers can use
    // the count without testing the pointer.
    count = 0;
    const CpuTextureView& view = launch.texture(name);
    if (!view.bound() || view.texelSize == 0) return nullptr;
    // A single row has no next row to reach, so its pitch does not matter. With more rows, padding
    // between them would shift every element after the first row when the data is read as one
    // array.
    if (view.height > 1 && view.pitch != view.width * view.texelSize) {
        launch.reportFault("a data texture's rows are not contiguous");
        return nullptr;
    }
    // The count is in elements of T, not texels: 10 texels of 16 bytes read as float give 160 / 4
    // = 40. Bytes that do not fill a last T are left out.
    count = size_t(view.width * view.height) * view.texelSize / sizeof(T);
    return reinterpret_cast<const T*>(view.data);
}

// For tables whose length the caller does not keep; the count is dropped, so nothing downstream
// can check an index against it.
template <typename T>
const T* textureArray(const CpuKernelLaunch& launch, std::string_view name) {
    size_t count = 0;
    return textureArray<T>(launch, name, count);
}

// A table of texture mode 2: the device memory at address, as far as its allocation reaches.
template <typename T>
const T* addressArray(const CpuKernelLaunch& launch, uint64_t address, size_t& count) {
    count = 0;
    if (address == 0) return nullptr;
    const size_t bytes = launch.deviceExtent(address);
    if (bytes < sizeof(T)) return nullptr;
    // Rounded down to whole elements, so the span requested below stays within the allocation's
    // extent.
    count = bytes / sizeof(T);
    return launch.deviceSpan<const T>(address, count);
}

// Clamps instead of truncating: a plain cast would turn 2^32 + 1 elements into a count of 1.
uint32_t countOf(size_t n) { return uint32_t(std::min<size_t>(n, UINT32_MAX)); }

// Copies the first sizeof(T) bytes of a global; a longer global is accepted. On false the value is
// left untouched, so a caller that ignores the result keeps what it had there.
template <typename T>
bool globalAs(const CpuKernelLaunch& launch, std::string_view name, T& value) {
    const std::span<std::byte> bytes = launch.global(name);
    if (bytes.size() < sizeof(T)) return false;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return true;
}

// The position in this list is the kind: it also indexes kImageReferenceCounts and the tables'
// referenceImages, so the three must keep the same order.
constexpr const char* kImageReferenceNames[4] = {"image_texture_32RGBA_", "image_texture_8Y_",
                                                 "image_texture_64RGBA_", "image_texture_16Y_"};

// The images: references of each kind are handed out from index 0 on, so the first unbound one ends a kind;
// the pointer table's entries are resolved once here, so sampling never looks an address up.
void bindImages(const CpuKernelLaunch& launch, ShadingTables& t, SceneStorage& storage) {
    // One flat array holds all four kinds, each in a section of its full capacity.
    ImageView* next = storage.referenceImages;
    std::string name;
    for (int kind = 0; kind < 4; ++kind) {
        uint32_t n = 0;
        for (; n < kImageReferenceCounts[kind]; ++n) {
            name.assign(kImageReferenceNames[kind]).append(std::to_string(n));
            const CpuTextureView& view = launch.texture(name);
            if (!view.bound()) break;
            next[n] = imageViewOf(view);
        }
        t.referenceImages[kind] = next;
        t.referenceImageCount[kind] = n;
        // Advances by the kind's capacity, not by the n found, so a section's start does not
        // depend on how many images are bound before it.
        next += kImageReferenceCounts[kind];
    }
    size_t count = 0;
    const ImagePointerEntry* entries = textureArray<ImagePointerEntry>(launch, "imageptr_tex", count);
    // Views of an earlier binding go first. With no pointer table the function ends here and
    // leaves the tables' pointer image fields as they were.
    storage.pointerImages.clear();
    if (!entries || count == 0) return;
    // The pixel size is the reading node's: each entry keeps its allocation's extent for the check then.
    storage.pointerImages.assign(count, ImageView{});
    for (size_t i = 0; i < count; ++i) {
        const ImagePointerEntry& e = entries[i];
        // A skipped entry keeps its empty view, so the indices still match those of the pointer
        // table.
        if (e.address == 0 || e.width == 0 || e.height == 0) continue;
        const size_t extent = launch.deviceExtent(e.address);
        if (extent == 0) continue;
        ImageView& v = storage.pointerImages[i];
        v.pixels = launch.deviceSpan<const std::byte>(e.address, extent);
        v.width = e.width, v.height = e.height;
        // The row length depends on the pixel size, which is not known here, so no pitch can be
        // given yet.
        v.pitch = 0;
        v.bytes = v.pixels ? extent : 0;
        v.wrapX = e.wrapX != 0, v.wrapY = e.wrapY != 0;
        v.bilinear = false;
    }
    // Taken only after the vector has its final size; growing it later would leave this pointer
    // dangling.
    t.pointerImages = storage.pointerImages.data();
    t.pointerImageCount = countOf(count);
}

}  // namespace

// The tables end up pointing into storage (reference images, pointer images, spectral responses),
// so storage must outlive every use of t. A data texture that is not bound gives a null pointer
// and a count of zero.
void bindShadingTables(const CpuKernelLaunch& launch, ShadingTables& t, SceneStorage& storage) {
    size_t n = 0;
    // The comma matters: the call on the left writes n before the count on the right reads it,
    // which lets one variable serve all the tables.
    t.nodes = textureArray<ShaderNode>(launch, "nodes_tex", n), t.nodeCount = countOf(n);
    t.materialInfos = textureArray<MaterialInfo>(launch, "matinfo_tex", n), t.materialInfoCount = countOf(n);
    t.colors = textureArray<ShaderColor>(launch, "rgbdata_tex", n), t.colorCount = countOf(n);
    t.floats = textureArray<float>(launch, "floatdata_tex", n), t.floatCount = countOf(n);
    t.matrices = textureArray<ShaderMatrix>(launch, "matrixdata_tex", n), t.matrixCount = countOf(n);
    t.gradients = textureArray<float>(launch, "gradient_tex", n), t.gradientCount = countOf(n);
    t.noisePermutation = textureArray<int32_t>(launch, "noiseperm_tex", n), t.noiseCount = countOf(n);
    bindImages(launch, t, storage);
    const char* transfer[3] = {"TRANSFER_X", "TRANSFER_Y", "TRANSFER_Z"};
    for (int c = 0; c < 3; ++c) {
        const std::span<std::byte> g = launch.global(transfer[c]);
        // The sizes compare bytes, 4 per float. A global that is too short gives null rather than
        // a table that would be read past its end.
        t.spectral.transfer[c] = g.size() >= kTransferEntries * 4 ? reinterpret_cast<const float*>(g.data()) : nullptr;
    }
    const char* basis[7] = {"WHITE", "CYAN", "MAGENTA", "YELLOW", "RED", "GREEN", "BLUE"};
    for (int s = 0; s < 7; ++s) {
        const std::span<std::byte> g = launch.global(basis[s]);
        t.spectral.basis[s] = g.size() >= kBasisSpectrumEntries * 4 ? reinterpret_cast<const float*>(g.data()) : nullptr;
    }
    // Must come before the responses are looked up, since they are requested with the whole
    // spectral table, this matrix included.
    globalAs(launch, "cuXyzToRgbMatrix", t.spectral.xyzToRgb);
    storage.spectralResponses = sharedSpectralResponses(t.spectral);
    t.spectral.response = &storage.spectralResponses->filmResponse;
    t.spectral.wavelengths = &storage.spectralResponses->wavelengths;
}

// Fails only when the parameters or the camera are missing. Other absent inputs leave null tables,
// zero counts or earlier values, and a fault reported while binding a texture does not turn the
// result false. The scene points into storage, which has to live as long as the scene is used.
bool bindScene(const CpuKernelLaunch& launch, KernelScene& scene, SceneStorage& storage) {
    const std::span<std::byte> params = launch.global("cuParams");
    if (params.size() < kKernelParamsBytes || !globalAs(launch, "cu_cam", storage.camera)) {
        launch.reportFault("cuParams or cu_cam missing");
        return false;
    }
    scene.params = decodeKernelParams(params.data());
    scene.camera = &storage.camera;
    const std::span<std::byte> geo = launch.global("cuGeo");
    uint32_t textureMode = 0;
    // With a shorter block the bounds and emitter counts keep their values and the mode stays 0,
    // so the tables come from textures.
    if (geo.size() >= 120) {
        std::memcpy(scene.boundsMin, geo.data(), 12);
        std::memcpy(scene.boundsMax, geo.data() + 12, 12);
        scene.emitters.topCount = loadAs<uint32_t>(geo.data() + 48);
        scene.emitters.blockCount = loadAs<uint32_t>(geo.data() + 52);
        textureMode = loadAs<uint32_t>(geo.data() + 112);
    }
    // An address that does not fit in the block reads as 0, which addressArray turns into a null
    // table: offset 104 needs at least 112 bytes.
    auto address = [&](size_t offset) { return geo.size() >= offset + 8 ? loadAs<uint64_t>(geo.data() + offset) : 0; };
    size_t count = 0;
    traversal::SceneTables& g = scene.geometry;
    UvHierarchyTables& uv = scene.uvHierarchy;
    if (textureMode == 2) {
        // Texture mode 2: the hierarchy, its ids, the primitives and the UV records are plain device memory.
        g.nodes = addressArray<devicedata::BxhNode3>(launch, address(96), count);
        g.ids = addressArray<uint32_t>(launch, address(104), count);
        g.primitives = addressArray<float>(launch, address(72), count);
        uv.records = addressArray<float>(launch, address(88), count), uv.recordFloat2Count = count / 2;
    } else {
        g.nodes = textureArray<devicedata::BxhNode3>(launch, "bvh_tex");
        g.ids = textureArray<uint32_t>(launch, "bvh_id_tex");
        g.primitives = textureArray<float>(launch, "tri_primitive_tex");
        uv.records = textureArray<float>(launch, "uv_primitive_tex", count), uv.recordFloat2Count = count / 2;
    }
    g.instanceMatrices = textureArray<float>(launch, "instance_mats", count);
    if (!g.instanceMatrices && textureMode == 2) g.instanceMatrices = addressArray<float>(launch, address(56), count);
    // A bound texture smaller than one float gives a pointer with no elements; it is treated as no
    // matrices at all.
    if (count == 0) g.instanceMatrices = nullptr;
    scene.instanceFloat4Count = count / 4;
    // Both tables are needed to walk the hierarchy. The reset also drops the primitives, which
    // skips the UV sets below, and it has to precede the displacement tables, which it would
    // otherwise clear.
    if (!g.nodes || !g.ids) {
        // A scene without geometry uploads no hierarchy: every ray misses and sees the environment.
        g = traversal::SceneTables{};
        scene.instanceFloat4Count = 0;
    }
    g.displacement = textureArray<uint16_t>(launch, "tri_displacement_tex", g.displacementCount);
    g.displacementIndex = textureArray<uint32_t>(launch, "tri_displacement_index", g.displacementIndexCount);
    if (g.primitives) {
        // Texture mode 2 reads the UV sets through the address at "cuGeo" byte 80.
        g.uvSets = textureArray<float>(launch, "tri_extra_data_tex", count);
        if (!g.uvSets && textureMode == 2) g.uvSets = addressArray<float>(launch, address(80), count);
        // The count is from whichever source was tried last and is in floats, hence the halving:
        // 12 floats are 6 pairs.
        g.uvSetFloat2Count = g.uvSets ? count / 2 : 0;
    }
    // The eight-way layout is derived from bound data textures only: plain device memory of texture mode 2
    // has no content stamp, so its tables are walked as they are.
    if (textureMode != 2 && g.nodes) {
        const auto boundTable = [&launch](std::string_view name) {
            const CpuTextureView& view = launch.texture(name);
            return BoundTable{view.data, view.width * view.height * view.texelSize, view.contentStamp};
        };
        // Runs after the geometry tables are settled because it receives them whole. The scene
        // keeps the owning handle while g.wide is a bare pointer to the same layout, so the handle
        // must stay with the scene.
        scene.wideLayout =
            derivedHierarchy({boundTable("bvh_tex"), boundTable("bvh_id_tex"), boundTable("tri_primitive_tex"),
                              g.instanceMatrices ? boundTable("instance_mats") : BoundTable{}},
                             g);
        g.wide = scene.wideLayout.get();
    }
    uv.nodes = textureArray<devicedata::BxhNode2>(launch, "uv_bvh_tex", count), uv.nodeCount = countOf(count);
    uv.ids = textureArray<int32_t>(launch, "uv_bvh_id_tex", count), uv.idCount = countOf(count);

    EmitterTables& e = scene.emitters;
    e.cdf = textureArray<float>(launch, "emit_cdf_tex", e.cdfCount);
    e.items = textureArray<uint32_t>(launch, "emit_items_tex", e.itemCount);
    e.materialFactors = textureArray<Vec2f>(launch, "emit_matinfo_tex", e.materialFactorCount);
    // Needs the final instance matrices and their count. The data pointer is taken after the call,
    // since filling the vector may move its memory.
    findEmitterInstanceBlocks(e, g, scene.instanceFloat4Count, storage.instanceBlocks);
    e.instanceBlocks = storage.instanceBlocks.data();
    e.instanceBlockCount = storage.instanceBlocks.size();

    ObjectLayerTables& layers = scene.objectLayers;
    layers.entryOffsets = textureArray<uint32_t>(launch, "obj_index_tex", layers.entryOffsetCount);
    layers.entries = textureArray<uint32_t>(launch, "obj_layers_tex", layers.entryWordCount);

    VolumeTables& v = scene.volumes;
    size_t n = 0;
    v.nodes = textureArray<devicedata::BxhNode3>(launch, "volume_bvh_tex", n), v.nodeCount = n;
    v.ids = textureArray<uint32_t>(launch, "volume_bvh_id_tex", n), v.idCount = n;
    v.instances = textureArray<float>(launch, "volume_instance_mats", n), v.instanceFloat4Count = n / 4;
    v.volumes = textureArray<VolumePrimitiveNode>(launch, "volumes_tex", n), v.volumeCount = n;
    v.leaves = textureArray<float>(launch, "volume_leaves_tex", n), v.leafCount = n;
    v.words = textureArray<uint32_t>(launch, "volume_nodes_tex", n), v.wordCount = n;
    v.media = textureArray<uint16_t>(launch, "volume_media_tex", n), v.mediaCount = n;

    // The opacity test and both environments below read these tables, so they must be bound first.
    bindShadingTables(launch, scene.shading, storage);
    scene.opaqueMaterials = everyMaterialOpaque(scene.shading);
    DaylightModelData sunSky, visibleSunSky;
    // The flags decide whether the model is passed on or null is given instead, so a model that
    // was never filled is not used.
    const bool hasSunSky = globalAs(launch, "cuSunSky", sunSky);
    const bool hasVisibleSunSky = globalAs(launch, "cuVisibleSunSky", visibleSunSky);
    // The blocks have to be loaded before prepareEnvironment works on the views. Only the first
    // environment is given a sampling distribution here.
    globalAs(launch, "cuEnvironment", scene.environment.block);
    globalAs(launch, "cuVisibleEnvironment", scene.visibleEnvironment.block);
    scene.environment.distribution = textureArray<float>(launch, "sky_cdf_tex", scene.environment.distributionCount);
    prepareEnvironment(scene.environment, scene.shading, hasSunSky ? &sunSky : nullptr);
    prepareEnvironment(scene.visibleEnvironment, scene.shading, hasVisibleSunSky ? &visibleSunSky : nullptr);
    return true;
}

// Writes rows.rows * rows.count * 3 floats without gaps, row by row, so rgb must have room for
// them. The environment block comes from the argument, while tables and sun model are bound from
// the launch into storage that lasts for this call only.
bool evaluateEnvironmentRows(const CpuKernelLaunch& launch, const EnvironmentSamplingParams& environment,
                             const EnvironmentRow& rows, float* rgb) {
    SceneStorage storage;
    EnvironmentView view;
    view.block = environment;
    ShadingTables tables;
    bindShadingTables(launch, tables, storage);
    DaylightModelData sunSky;
    const bool hasSunSky = globalAs(launch, "cuSunSky", sunSky);
    prepareEnvironment(view, tables, hasSunSky ? &sunSky : nullptr);
    for (uint32_t r = 0; r < rows.rows; ++r) {
        // Samples at texel centres of the full image, of which the rows are a window: row 1 of
        // height 4 gives 1.5 / 4 = 0.375.
        const float v = (float(rows.y + r) + 0.5f) / float(rows.height);
        for (uint32_t i = 0; i < rows.count; ++i, rgb += 3) {
            const float u = (float(rows.x0 + i) + 0.5f) / float(rows.width);
            const RgbColor c = view.black ? RgbColor{} : environmentSkyRadiance(view, tables, directionFromLatLong({u, v}));
            rgb[0] = c.r, rgb[1] = c.g, rgb[2] = c.b;
        }
    }
    return true;
}

}  // namespace Veltra::kernels
