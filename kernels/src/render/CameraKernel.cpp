// kCamera and kWireframeCamera: bind the kernel's view of the device data, then render each pixel's samples of
// the slice in one thread and add them into the film slice buffer at "cuFilm" byte 80, planes of pitch x height
// floats (pitch = (width + 3) & ~3). The slice is a tile of the film: its pixels sit at the tile offset and the
// camera covers the whole film. The beauty passes (kCamera (0, 0)) write the beauty film's channels as "cuFilm"
// lays them out (render/BeautyChannels.h): the sample weight in channel 0, the alpha sum in channel 1 when the
// film has alpha, the R, G, B sums at the channel of the beauty bit; with deep data ("cuDeep") each beauty
// sample also goes to the slice's deep seeds or bins. The info channels (kCamera (1, 0)) and the wireframe
// write the info film's channels. In integration mode 0 the beauty pass is a PMC pass.
#include <mutex>

#include "cuda_driver/CpuKernels.h"
#include "kernels/render/FilmRenderer.h"
#include "kernels/render/InfoChannels.h"
#include "kernels/render/RenderKernels.h"
#include "kernels/scene/KernelScene.h"
#include "program/KernelGroups.h"
#include "program/KernelRegistrar.h"
#include "render/BeautyChannels.h"
#include "render/DeepSamples.h"
#include "render/LaunchPixelOrder.h"
#include "render/PmcKernels.h"
#include "render/SceneBinding.h"
#include "render/devicedata/ImagerLayout.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

// Channels of a film slice at most: the beauty film's count is a byte, the info film's is smaller.
constexpr uint32_t kMaxSliceChannels = 256;
static_assert(InfoFilmLayout::kMaxChannels <= kMaxSliceChannels);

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

// Runs pixel(x, y, sums) for every pixel of the launch's blocks and adds the channelCount sums it leaves into
// the film slice: launch thread i renders the slice pixel launchPixelAt gives for i ((x, y) the film pixel, the
// slice pixel plus the tile offset). The launch sizes its grid by the slice's samples, one block of threads per
// queue block of samples, while its threads each render a pixel's samples: at n samples per pixel only one
// block in n holds pixels. Those blocks are spread evenly over the launch, in order (block k of the pixels is
// launch block b where b * used / launched first reaches k), rather than being its first blocks: the launch's
// last chunks then hold pixels too, and its workers end the slice together on the small chunks the dealer
// hands out last, where they had waited for each other on full-sized ones while empty chunks were dealt.
template <typename PixelSums>
void forEachLaunchPixel(const CpuKernelLaunch& launch, const CpuBlockRange& blocks, const KernelParams& p,
                        const FilmSlice& slice, uint32_t channelCount, PixelSums&& pixel) {
    const uint64_t pixels = uint64_t(p.imageWidth) * p.imageHeight;
    FlushDenormals flush;
    const uint32_t threads = launch.threadsPerBlock();
    const uint64_t launched = launch.blockCount();
    const uint64_t used = threads ? std::min(launched, (pixels + threads - 1) / threads) : 0;
    float sums[kMaxSliceChannels];
    for (uint64_t b = blocks.begin; b < blocks.end; ++b) {
        const uint64_t block = b * used / launched;
        if ((b + 1) * used / launched == block) continue;  // a block without pixels
        for (uint32_t t = 0; t < threads; ++t) {
            const uint64_t index = block * threads + t;
            if (index >= pixels) continue;
            const auto [x, y] = launchPixelAt(index, p.imageWidth, p.imageHeight);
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
    BeautyChannels layout;
    if (samplesPerPixel == 0 || !beautyChannelsOf(launch, layout)) return;
    FilmSlice slice;
    if (!filmSlice(launch, p, layout.count, slice)) return;
    DeepSlice deep;
    const bool deepOutput = bindDeepSlice(launch, p, deep);
    if (launch.faulted()) return;
    ZSobolPixelCache samplerCache;
    forEachLaunchPixel(launch, blocks, p, slice, layout.count, [&](uint32_t x, uint32_t y, float* sums) {
        float rgba[4] = {0, 0, 0, 0};
        DeepPixelWriter deepPixel(deep, x, y);
        const PixelSamples n = accumulatePixel(scene, x, y, p.sampleIndices, samplesPerPixel, p.seed,
                                               LightStrategy::multipleImportance, rgba, samplerCache,
                                               deepOutput ? &deepPixel : nullptr);
        if (n.dropped) addDroppedCameraSamples(n.dropped);
        layout.put(float(n.kept), rgba, sums);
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
            if (!kept) addDroppedCameraSamples(1);
        }
    });
}

void cameraKernel(const CpuKernelLaunch& launch, const CpuBlockRange& blocks) {
    KernelScene scene;
    SceneStorage storage;
    if (!bindScene(launch, scene, storage)) return;
    bindFilmSize(launch, scene.params);
    if (launch.parameterAs<uint8_t>(0) == 1) renderInfoChannels(launch, blocks, scene, false);
    else if (scene.params.integrationMode == INTEGRATION_PMC)
        addDroppedCameraSamples(renderPmcPass(launch, blocks, scene, launch.parameterAs<int32_t>(1)));
    else renderBeauty(launch, blocks, scene);
}

void wireframeCameraKernel(const CpuKernelLaunch& launch, const CpuBlockRange& blocks) {
    KernelScene scene;
    SceneStorage storage;
    if (!bindScene(launch, scene, storage)) return;
    bindFilmSize(launch, scene.params);
    renderInfoChannels(launch, blocks, scene, true);
}

}  // namespace

void registerRenderKernels(KernelRegistrar& registrar) {
    registrar.add("kCamera", {1, 4}, cameraKernel);
    registrar.add("kWireframeCamera", {}, wireframeCameraKernel);
    registerPmcKernels(registrar);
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
