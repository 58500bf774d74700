// kCamera: binds the kernel's view of the device data, then renders each pixel's samples of the slice in one
// thread and adds them into the film slice buffer at "cuFilm" byte 80: five planes of pitch x height floats
// (pitch = (width + 3) & ~3): the sample weight, then the sums of R, G, B and alpha.
#include <atomic>
#include <mutex>

#include "cuda_driver/CpuKernels.h"
#include "kernels/render/FilmRenderer.h"
#include "kernels/render/RenderKernels.h"
#include "kernels/scene/KernelScene.h"
#include "program/KernelGroups.h"
#include "scene/DerivedHierarchy.h"

namespace Veltra::kernels {
namespace {

std::atomic<uint64_t> gDroppedSamples{0};
constexpr uint64_t kFilmPlanes = 5;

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

// The scene as the launch sees it; false (with a fault) when something it needs is missing.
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
    scene.geometry.displacement = textureArray<uint16_t>(launch, "tri_displacement_tex", scene.geometry.displacementCount);
    scene.geometry.displacementIndex =
        textureArray<uint32_t>(launch, "tri_displacement_index", scene.geometry.displacementIndexCount);
    const auto boundTable = [&launch](std::string_view name) {
        const CpuTextureView& view = launch.texture(name);
        return BoundTable{view.data, view.width * view.height * view.texelSize, view.contentStamp};
    };
    scene.wideLayout = derivedHierarchy({boundTable("bvh_tex"), boundTable("bvh_id_tex"), boundTable("tri_primitive_tex")},
                                        scene.geometry);
    scene.geometry.wide = scene.wideLayout.get();
    EmitterTables& e = scene.emitters;
    e.cdf = textureArray<float>(launch, "emit_cdf_tex", e.cdfCount);
    e.items = textureArray<uint32_t>(launch, "emit_items_tex", e.itemCount);
    e.materialFactors = textureArray<Vec2f>(launch, "emit_matinfo_tex", e.materialFactorCount);
    globalAs(launch, "cuEnvironment", scene.environment.block);
    globalAs(launch, "cuVisibleEnvironment", scene.visibleEnvironment.block);
    scene.environment.distribution = textureArray<float>(launch, "sky_cdf_tex", scene.environment.distributionCount);
    bindShadingTables(launch, scene.shading);
    return true;
}

void cameraKernel(const CpuKernelLaunch& launch, const CpuBlockRange& blocks) {
    KernelScene scene;
    devicedata::KernelCameraBlock camera;
    if (!bindScene(launch, scene, camera)) return;
    const KernelParams& p = scene.params;
    const uint64_t pixels = uint64_t(p.imageWidth) * p.imageHeight;
    if (pixels == 0) return;
    const uint32_t samplesPerPixel = uint32_t(std::min<uint64_t>(p.sliceSamples / pixels, 64));
    if (samplesPerPixel == 0) return;
    const std::span<std::byte> film = launch.global("cuFilm");
    if (film.size() < 88) return;
    const uint64_t pitch = (p.imageWidth + 3u) & ~3u;
    float* planes = launch.deviceSpan<float>(loadAs<uint64_t>(film.data() + 80), pitch * p.imageHeight * kFilmPlanes);
    if (!planes) return;

    FlushDenormals flush;
    const uint32_t threads = launch.threadsPerBlock();
    const uint64_t rowThreads = uint64_t(launch.gridDim(0)) * threads;
    for (uint64_t b = blocks.begin; b < blocks.end; ++b) {
        const CpuBlockIndex block = launch.blockIndex(b);
        for (uint32_t t = 0; t < threads; ++t) {
            const uint64_t pixel = uint64_t(block.y) * rowThreads + uint64_t(block.x) * threads + t;
            if (pixel >= pixels) continue;
            const uint32_t x = uint32_t(pixel % p.imageWidth), y = uint32_t(pixel / p.imageWidth);
            float sum[4] = {0, 0, 0, 0};
            const uint32_t dropped = accumulatePixel(scene, x, y, p.sampleIndices, samplesPerPixel, p.seed,
                                                     LightStrategy::multipleImportance, sum);
            if (dropped) gDroppedSamples += dropped;
            const uint64_t at = uint64_t(y) * pitch + x;
            const uint64_t plane = pitch * p.imageHeight;
            planes[at] += float(samplesPerPixel - dropped);
            for (int c = 0; c < 4; ++c) planes[(c + 1) * plane + at] += sum[c];
        }
    }
}

void doNothing(const CpuKernelLaunch&, const CpuBlockRange&) {}

}  // namespace

uint64_t droppedCameraSamples() { return gDroppedSamples.load(); }

void registerRenderKernels(KernelRegistrar& registrar) {
    registrar.add("kCamera", {1, 4}, cameraKernel);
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
    };
    for (const Quiet& k : quiet) registrar.add(k.name, k.sizes, doNothing);
}

}  // namespace Veltra::kernels
