// kCamera and kWireframeCamera: bind the kernel's view of the device data, then render each pixel's samples of
// the slice in one thread and add them into the film slice buffer at "cuFilm" byte 80, planes of pitch x height
// floats (pitch = (width + 3) & ~3). The slice is a tile of the film: its pixels sit at the tile offset and the
// camera covers the whole film. The beauty passes (kCamera (0, 0)) write the beauty film's channels as "cuFilm"
// lays them out: the sample weight in channel 0, the alpha sum in channel 1 when the film has alpha, the R, G, B
// sums at the channel of the beauty bit; the info channels (kCamera (1, 0)) and the wireframe write the info
// film's channels.
#include <atomic>
#include <mutex>

#include "cuda_driver/CpuKernels.h"
#include "kernels/render/FilmRenderer.h"
#include "kernels/render/InfoChannels.h"
#include "kernels/render/RenderKernels.h"
#include "kernels/scene/KernelScene.h"
#include "program/KernelGroups.h"
#include "render/SceneBinding.h"
#include "render/devicedata/ImagerLayout.h"

namespace Veltra::kernels {
namespace {

std::atomic<uint64_t> gDroppedSamples{0};
// The beauty film's kernel channel bit of the beauty pass.
constexpr uint32_t kBeautyBit = 0;
// Channels of a film slice at most: the beauty film's count is a byte, the info film's is smaller.
constexpr uint32_t kMaxSliceChannels = 256;
static_assert(InfoFilmLayout::kMaxChannels <= kMaxSliceChannels);

// A bound data texture as a plain array of T; null when unbound or not laid out without gaps.
template <typename T>
const T* textureArray(const CpuKernelLaunch& launch, std::string_view name, size_t& count) {
    count = 0;
    const CpuTextureView& view = launch.texture(name);
    if (!view.bound() || view.texelSize == 0) return nullptr;
    if (view.height > 1 && view.pitch != view.width * view.texelSize) {
        launch.reportFault("a data texture's rows are not contiguous");
        return nullptr;
    }
    count = size_t(view.width * view.height) * view.texelSize / sizeof(T);
    return reinterpret_cast<const T*>(view.data);
}

template <typename T>
uint32_t countOf(size_t n) {
    return uint32_t(std::min<size_t>(n, UINT32_MAX));
}

template <typename T>
bool globalAs(const CpuKernelLaunch& launch, std::string_view name, T& value) {
    const std::span<std::byte> bytes = launch.global(name);
    if (bytes.size() < sizeof(T)) return false;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return true;
}

}  // namespace

// The shader tables and the spectral tables as bound; images are not read by this program yet.
void bindShadingTables(const CpuKernelLaunch& launch, ShadingTables& t) {
    size_t n = 0;
    t.nodes = textureArray<ShaderNode>(launch, "nodes_tex", n), t.nodeCount = countOf<ShaderNode>(n);
    t.materialInfos = textureArray<MaterialInfo>(launch, "matinfo_tex", n), t.materialInfoCount = countOf<MaterialInfo>(n);
    t.colors = textureArray<ShaderColor>(launch, "rgbdata_tex", n), t.colorCount = countOf<ShaderColor>(n);
    t.floats = textureArray<float>(launch, "floatdata_tex", n), t.floatCount = countOf<float>(n);
    t.matrices = textureArray<ShaderMatrix>(launch, "matrixdata_tex", n), t.matrixCount = countOf<ShaderMatrix>(n);
    t.gradients = textureArray<float>(launch, "gradient_tex", n), t.gradientCount = countOf<float>(n);
    t.noisePermutation = textureArray<int32_t>(launch, "noiseperm_tex", n), t.noiseCount = countOf<int32_t>(n);
    const char* transfer[3] = {"TRANSFER_X", "TRANSFER_Y", "TRANSFER_Z"};
    for (int c = 0; c < 3; ++c) {
        const std::span<std::byte> g = launch.global(transfer[c]);
        t.spectral.transfer[c] = g.size() >= kTransferEntries * 4 ? reinterpret_cast<const float*>(g.data()) : nullptr;
    }
    const char* basis[7] = {"WHITE", "CYAN", "MAGENTA", "YELLOW", "RED", "GREEN", "BLUE"};
    for (int s = 0; s < 7; ++s) {
        const std::span<std::byte> g = launch.global(basis[s]);
        t.spectral.basis[s] = g.size() >= kBasisSpectrumEntries * 4 ? reinterpret_cast<const float*>(g.data()) : nullptr;
    }
    globalAs(launch, "cuXyzToRgbMatrix", t.spectral.xyzToRgb);
}

bool bindScene(const CpuKernelLaunch& launch, KernelScene& scene, devicedata::KernelCameraBlock& camera) {
    const std::span<std::byte> params = launch.global("cuParams");
    if (params.size() < kKernelParamsBytes || !globalAs(launch, "cu_cam", camera)) {
        launch.reportFault("cuParams or cu_cam missing");
        return false;
    }
    scene.params = decodeKernelParams(params.data());
    scene.camera = &camera;
    const std::span<std::byte> geo = launch.global("cuGeo");
    if (geo.size() >= 120) {
        std::memcpy(scene.boundsMin, geo.data(), 12);
        std::memcpy(scene.boundsMax, geo.data() + 12, 12);
        scene.emitters.topCount = loadAs<uint32_t>(geo.data() + 48);
        scene.emitters.blockCount = loadAs<uint32_t>(geo.data() + 52);
        if (loadAs<uint32_t>(geo.data() + 112) == 2) {
            launch.reportFault("texture mode 2 is not read by this program");
            return false;
        }
    }
    size_t count = 0;
    scene.geometry.nodes = textureArray<devicedata::BxhNode3>(launch, "bvh_tex", count);
    scene.geometry.ids = textureArray<uint32_t>(launch, "bvh_id_tex", count);
    scene.geometry.primitives = textureArray<float>(launch, "tri_primitive_tex", count);
    scene.geometry.instanceMatrices = textureArray<float>(launch, "instance_mats", count);
    if (count == 0) scene.geometry.instanceMatrices = nullptr;
    if (!scene.geometry.nodes || !scene.geometry.ids) {
        launch.reportFault("bvh_tex or bvh_id_tex unbound");
        return false;
    }
    EmitterTables& e = scene.emitters;
    e.cdf = textureArray<float>(launch, "emit_cdf_tex", e.cdfCount);
    e.items = textureArray<uint32_t>(launch, "emit_items_tex", e.itemCount);
    e.materialFactors = textureArray<Vec2f>(launch, "emit_matinfo_tex", e.materialFactorCount);
    ObjectLayerTables& layers = scene.objectLayers;
    layers.entryOffsets = textureArray<uint32_t>(launch, "obj_index_tex", layers.entryOffsetCount);
    layers.entries = textureArray<uint32_t>(launch, "obj_layers_tex", layers.entryWordCount);
    globalAs(launch, "cuEnvironment", scene.environment.block);
    globalAs(launch, "cuVisibleEnvironment", scene.visibleEnvironment.block);
    scene.environment.distribution = textureArray<float>(launch, "sky_cdf_tex", scene.environment.distributionCount);
    bindShadingTables(launch, scene.shading);
    return true;
}

namespace {

// The film slice of the launch: channelCount planes of pitch x height floats at "cuFilm" byte 80.
struct FilmSlice {
    float* planes = nullptr;
    uint64_t pitch = 0;
    uint64_t planeSize = 0;
};

bool filmSlice(const CpuKernelLaunch& launch, const KernelParams& p, uint32_t channelCount, FilmSlice& slice) {
    const std::span<std::byte> film = launch.global("cuFilm");
    if (film.size() < FilmBlockLayout::totalBytes) return false;
    slice.pitch = (p.imageWidth + 3u) & ~3u;
    slice.planeSize = slice.pitch * p.imageHeight;
    slice.planes = launch.deviceSpan<float>(loadAs<uint64_t>(film.data() + FilmBlockLayout::filmBuffer),
                                            slice.planeSize * channelCount);
    return slice.planes != nullptr;
}

// The film the slice is a tile of ("cuFilm" bytes 0 and 4), which the camera rays cover.
void bindFilmSize(const CpuKernelLaunch& launch, KernelParams& p) {
    const std::span<std::byte> film = launch.global("cuFilm");
    if (film.size() < FilmBlockLayout::totalBytes) return;
    p.filmWidth = loadAs<uint32_t>(film.data() + FilmBlockLayout::width);
    p.filmHeight = loadAs<uint32_t>(film.data() + FilmBlockLayout::height);
}

// Runs pixel(x, y, sums) for every pixel of the launch's blocks (pixel i on launch thread i; (x, y) the film
// pixel, the slice pixel plus the tile offset) and adds the channelCount sums it leaves into the film slice.
template <typename PixelSums>
void forEachLaunchPixel(const CpuKernelLaunch& launch, const CpuBlockRange& blocks, const KernelParams& p,
                        const FilmSlice& slice, uint32_t channelCount, PixelSums&& pixel) {
    const uint64_t pixels = uint64_t(p.imageWidth) * p.imageHeight;
    FlushDenormals flush;
    const uint32_t threads = launch.threadsPerBlock();
    const uint64_t rowThreads = uint64_t(launch.gridDim(0)) * threads;
    float sums[kMaxSliceChannels];
    for (uint64_t b = blocks.begin; b < blocks.end; ++b) {
        const CpuBlockIndex block = launch.blockIndex(b);
        for (uint32_t t = 0; t < threads; ++t) {
            const uint64_t index = uint64_t(block.y) * rowThreads + uint64_t(block.x) * threads + t;
            if (index >= pixels) continue;
            const uint32_t x = uint32_t(index % p.imageWidth), y = uint32_t(index / p.imageWidth);
            std::fill(sums, sums + channelCount, 0.0f);
            pixel(p.tileOffset[0] + x, p.tileOffset[1] + y, sums);
            const uint64_t at = uint64_t(y) * slice.pitch + x;
            for (uint32_t c = 0; c < channelCount; ++c) slice.planes[c * slice.planeSize + at] += sums[c];
        }
    }
}

uint32_t samplesPerPixelOf(const KernelParams& p) {
    const uint64_t pixels = uint64_t(p.imageWidth) * p.imageHeight;
    return pixels ? uint32_t(std::min<uint64_t>(p.sliceSamples / pixels, 64)) : 0;
}

// The beauty passes in the beauty film's channels: the weight, the alpha sums (with an alpha channel) and
// the R, G, B sums of the beauty bit (when the film has it).
void renderBeauty(const CpuKernelLaunch& launch, const CpuBlockRange& blocks, const KernelScene& scene) {
    const KernelParams& p = scene.params;
    const uint32_t samplesPerPixel = samplesPerPixelOf(p);
    const std::span<std::byte> film = launch.global("cuFilm");
    if (samplesPerPixel == 0 || film.size() < FilmBlockLayout::totalBytes) return;
    namespace F = FilmBlockLayout;
    const uint32_t channels = loadAs<uint8_t>(film.data() + F::channelCount);
    const bool alphaPlane = loadAs<uint8_t>(film.data() + F::alphaChannel) != 0;
    const bool beautyPlanes = (loadAs<uint32_t>(film.data() + F::kernelChannelFlags) & (1u << kBeautyBit)) != 0;
    const uint32_t colourChannel = loadAs<uint8_t>(film.data() + F::channelOffsets + kBeautyBit);
    if (channels == 0 || (alphaPlane && channels < 2) || (beautyPlanes && colourChannel + 3 > channels)) {
        launch.reportFault("cuFilm names no channel layout the beauty film can have");
        return;
    }
    FilmSlice slice;
    if (!filmSlice(launch, p, channels, slice)) return;
    forEachLaunchPixel(launch, blocks, p, slice, channels, [&](uint32_t x, uint32_t y, float* sums) {
        float rgba[4] = {0, 0, 0, 0};
        const uint32_t dropped = accumulatePixel(scene, x, y, p.sampleIndices, samplesPerPixel, p.seed,
                                                 LightStrategy::multipleImportance, rgba);
        if (dropped) gDroppedSamples += dropped;
        sums[0] = float(samplesPerPixel - dropped);
        if (alphaPlane) sums[1] = rgba[3];
        if (beautyPlanes)
            for (uint32_t c = 0; c < 3; ++c) sums[colourChannel + c] = rgba[c];
    });
}

// The info channels of the flag at "cuParams" 84 (the wireframe, bit 0x8000, is its own kernel).
void renderInfoChannels(const CpuKernelLaunch& launch, const CpuBlockRange& blocks, const KernelScene& scene,
                        bool wireframe) {
    const KernelParams& p = scene.params;
    const uint32_t samplesPerPixel = samplesPerPixelOf(p);
    const InfoFilmLayout layout = InfoFilmLayout::of(p.infoChannels, p.alphaChannel);
    FilmSlice slice;
    if (samplesPerPixel == 0 || !filmSlice(launch, p, layout.channelCount, slice)) return;
    // Alone, the wireframe pass also counts the samples of the slice.
    const bool wireframeAlone = (p.infoChannels & ~InfoChannelLayout::kWireframeFlag) == 0;
    if (!wireframe && wireframeAlone) return;
    forEachLaunchPixel(launch, blocks, p, slice, layout.channelCount, [&](uint32_t x, uint32_t y, float* sums) {
        for (uint32_t i = 0; i < samplesPerPixel; ++i) {
            const bool kept = wireframe ? accumulateWireframeSample(scene, layout, x, y, p.sampleIndices[i], p.seed,
                                                                    wireframeAlone, sums)
                                        : accumulateInfoSample(scene, layout, x, y, p.sampleIndices[i], p.seed, sums);
            if (!kept) ++gDroppedSamples;
        }
    });
}

void cameraKernel(const CpuKernelLaunch& launch, const CpuBlockRange& blocks) {
    KernelScene scene;
    devicedata::KernelCameraBlock camera;
    if (!bindScene(launch, scene, camera)) return;
    bindFilmSize(launch, scene.params);
    if (launch.parameterAs<uint8_t>(0) == 1) renderInfoChannels(launch, blocks, scene, false);
    else renderBeauty(launch, blocks, scene);
}

void wireframeCameraKernel(const CpuKernelLaunch& launch, const CpuBlockRange& blocks) {
    KernelScene scene;
    devicedata::KernelCameraBlock camera;
    if (!bindScene(launch, scene, camera)) return;
    bindFilmSize(launch, scene.params);
    renderInfoChannels(launch, blocks, scene, true);
}

void doNothing(const CpuKernelLaunch&, const CpuBlockRange&) {}

}  // namespace

uint64_t droppedCameraSamples() { return gDroppedSamples.load(); }

void registerRenderKernels(KernelRegistrar& registrar) {
    registrar.add("kCamera", {1, 4}, cameraKernel);
    registrar.add("kWireframeCamera", {}, wireframeCameraKernel);
    // kCamera finishes every sample, so the stages of the wavefront loop find their queues empty.
    struct Quiet {
        const char* name;
        std::vector<uint32_t> sizes;
    };
    const Quiet quiet[] = {
        {"kRayMarch", {}}, {"kLoadBrdf", {}}, {"kEvalDirt", {}}, {"kSampleLight", {}}, {"kLightExtend", {}},
        {"kSampleBrdf", {}}, {"kSortBlocks", {4}}, {"kCompactSamples", {}},
        {"kTraceGeometry_mem", {1, 1, 1, 1}}, {"kTraceGeometry_tex", {1, 1, 1, 1}},
        {"kTraceGeometry_simple", {1, 1, 1, 1}}, {"kTraceLight_mem", {1, 1, 1, 1}},
        {"kTraceLight_tex", {1, 1, 1, 1}}, {"kTraceLight_simple", {1, 1, 1, 1}},
        {"kExtendInfo", {}}, {"kExtendWireframe", {}},
    };
    for (const Quiet& k : quiet) registrar.add(k.name, k.sizes, doNothing);
}

}  // namespace Veltra::kernels
