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
#include "render/SceneBinding.h"

namespace Veltra::kernels {
namespace {

std::atomic<uint64_t> gDroppedSamples{0};
constexpr uint64_t kFilmPlanes = 5;

void cameraKernel(const CpuKernelLaunch& launch, const CpuBlockRange& blocks) {
    KernelScene scene;
    SceneStorage storage;
    if (!bindScene(launch, scene, storage)) return;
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
            const PixelSamples n = accumulatePixel(scene, x, y, p.sampleIndices, samplesPerPixel, p.seed,
                                                   LightStrategy::multipleImportance, sum);
            if (n.dropped) gDroppedSamples += n.dropped;
            const uint64_t at = uint64_t(y) * pitch + x;
            const uint64_t plane = pitch * p.imageHeight;
            planes[at] += float(n.kept);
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
