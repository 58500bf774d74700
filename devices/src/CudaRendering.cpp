// Rendering on a CUDA render device: one film slice with the kernel the kernel node chooses, the material and
// texture previews in their own buffer and texture context, picking at a pixel and the deep-image bins.
#include <algorithm>
#include <cstring>

#include "devices/CudaRenderOperations.h"
#include "devices/KernelParamsLayout.h"
#include "devices/OutOfCoreSettings.h"
#include "foundation/Log.h"
#include "render/TonemapResult.h"
#include "render/film/DeepImageBins.h"
#include "render/film/FilmChannelLayout.h"
#include "render/film/RenderFilmResult.h"
#include "render/film/RenderFilmWork.h"
#include "render/integration/ShaderSystemData.h"
#include "render/settings/KernelSettings.h"
#include "render/settings/RenderLayerSettings.h"
#include "render/settings/RenderPassSettings.h"
#include "render/thread/PreviewShaderData.h"

namespace Veltra {
namespace {

// Stride between two records when pick walks the bytes fetched from the device; the record is
// copied raw, so its host layout has to match what the kernel wrote.
constexpr uint32_t pickRecordBytes = sizeof(PickIntersection);
// Upper bound for the record count read back from the device, so pick reads at most 4 bytes plus
// 64 records whatever number stands there.
constexpr uint32_t pickRecordLimit = 64;
// Sample count that renderPreview reports for a pass that succeeded; it is not handed to the
// kernel there.
constexpr uint32_t previewSamplesPerPass = 32;
// With the minimum below, the scratch memory of a slice is never under 400 * 32 = 12800 bytes.
constexpr uint32_t scratchBytesPerSample = 400;
constexpr uint32_t scratchMinimumSamples = 32;
// Slots that uploadPreviewData fills and, when it is given no data, releases. A slot added to the
// uploads there has to be listed here too, or it would keep its old table.
constexpr uint32_t previewSlots[] = {22, 24, 25, 26, 27};

// Zero for a missing table as well as an empty one, which uploadDataTexture takes as a request to
// release the slot.
template <typename T>
uint64_t tableBytes(const SharedTableRef<T>& table) {
    return table.table ? table.table->size() * sizeof(T) : 0;
}
// Null in the same cases in which tableBytes is zero, so pointer and size stay in step.
template <typename T>
const void* tableData(const SharedTableRef<T>& table) {
    return table.table && !table.table->empty() ? table.table->data() : nullptr;
}

}  // namespace

// ---- previews ----

bool CudaRenderOperations::allocatePreviewBuffer(Vec2<uint32_t> size) {
    // An unchanged size keeps the buffer. The result then says whether a buffer exists, or that
    // none is needed because a side is zero.
    if (size.x == previewSize.x && size.y == previewSize.y) return previewBuffer.address || !size.x || !size.y;
    freePreviewBuffer();
    previewSize = size;
    if (size.x >= 1 && size.y >= 1) {
        const Vec2<uint32_t> granularity = CudaKernelTable::previewGranularity();
        // Both sides are rounded up to a multiple of the granularity: with a granularity of 16, a
        // width of 100 becomes 112. previewSize keeps the requested 100, and that is what
        // renderPreview passes as the image size.
        const uint32_t width = (size.x + granularity.x - 1) / granularity.x * granularity.x;
        const uint32_t height = (size.y + granularity.y - 1) / granularity.y * granularity.y;
        previewBuffer = device.allocatePitchedMemory(16, width, height);
        if (!previewBuffer.address) {
            logError("device %u: failed to allocate preview buffer", device.index);
            // This also resets previewSize to zero; otherwise the next call with the same size
            // would take the early return above and never try the allocation again.
            freePreviewBuffer();
            return false;
        }
    }
    return true;
}

// May be called with no buffer held. Clearing the size along with the handle makes the next
// request for a nonzero size allocate.
void CudaRenderOperations::freePreviewBuffer() {
    if (previewBuffer.address) device.freePitchedMemory(previewBuffer);
    previewBuffer = {};
    previewSize = {0, 0};
}

void CudaRenderOperations::clearPreviewBuffer() {
    if (previewBuffer.address) device.clearPitchedMemory(previewBuffer);
}

// Fills texture context 1. The nodes go up twice: first as given, then again once uploadImages has
// assigned the image codes and buildImageTable has written them into a copy. Null data empties the
// context and counts as success.
RenderError CudaRenderOperations::uploadPreviewData(const ShaderSystemData* data) {
    constexpr uint32_t preview = 1;
    if (!data) {
        for (uint32_t slot : previewSlots) textures.releaseDataTexture(preview, slot);
        textures.releaseAllImages(preview);
        return RENDER_ERROR_NONE;
    }
    const uint64_t nodeBytes = tableBytes(data->nodes);
    bool uploaded = uploadDataTexture(preview, 22, tableData(data->nodes), nodeBytes) &&
                    uploadDataTexture(preview, 24, tableData(data->colors), tableBytes(data->colors)) &&
                    uploadDataTexture(preview, 25, tableData(data->floats), tableBytes(data->floats)) &&
                    uploadDataTexture(preview, 26, tableData(data->matrices), tableBytes(data->matrices)) &&
                    uploadDataTexture(preview, 27, tableData(data->gradients), tableBytes(data->gradients));
    // A private copy, because buildImageTable overwrites a word in the nodes and the shared table
    // must stay as it is.
    std::vector<ShaderNode> nodes;
    if (data->nodes.table) nodes = *data->nodes.table;
    const uint64_t headroom = preferenceBytes(outOfCoreSettings().outOfCoreGpuHeadroom());
    // Named empty vectors let the references below bind straight to the table when there is one,
    // without copying it, and to something that outlives the call when there is none.
    static const std::vector<ShaderImage> noImages;
    static const std::vector<ImageLink> noLinks;
    const std::vector<ShaderImage>& images = data->images.table ? *data->images.table : noImages;
    const std::vector<ImageLink>& links = data->imageLinks.table ? *data->imageLinks.table : noLinks;
    // The node bytes are added to the configured headroom, so that with out-of-core enabled an
    // image goes to the device only if room for the node table remains as well.
    const bool imagesPlaced = uploaded && uploadImages(preview, &images, headroom + nodeBytes);
    buildImageTable(preview, images, links, nodes);
    uploadDataTexture(preview, 22, nodes.empty() ? nullptr : nodes.data(), nodes.size() * sizeof(ShaderNode));
    return imagesPlaced ? RENDER_ERROR_NONE : RENDER_ERROR_UNSPECIFIED;
}

RenderError CudaRenderOperations::uploadPreviewData(const PreviewShaderData* data) {
    // Missing data, missing shader data and shader data of another class all give null here, and
    // the other overload then releases the preview context.
    const auto* shared = data ? dynamic_cast<const SharedShaderSystemData*>(data->shaderData.get()) : nullptr;
    return uploadPreviewData(shared ? &shared->data : static_cast<const ShaderSystemData*>(nullptr));
}

// Runs one pass into previewBuffer with default layer and pass settings, so nothing but the kernel
// settings shapes the preview. On return samples is 32 after success and 0 after failure.
bool CudaRenderOperations::renderPreview(const KernelSettingsData& kernel, int32_t pass, uint32_t& samples) {
    const RenderLayerSettingsData layer;
    const RenderPassBeautyData beauty;
    const RenderPassInfoData info;
    KernelParamsInput input;
    input.imageSize = previewSize;
    input.renderLayer = &layer;
    input.beautyPasses = &beauty;
    input.infoPasses = &info;
    std::array<uint8_t, 888> block{};
    fillKernelParams(kernel, input, block);
    if (kernels.renderPreview(previewBuffer, block, pass)) {
        samples = previewSamplesPerPass;
        return true;
    }
    logError("device %u: preview failed", device.index);
    samples = 0;
    return false;
}

bool CudaRenderOperations::tonemapPreview(int32_t mode, TonemapResult& image) {
    if (kernels.tonemapPreview(previewBuffer, mode, image)) return true;
    logError("device %u: preview tone mapping failed", device.index);
    return false;
}

// ---- picking ----

bool CudaRenderOperations::pick(Vec2<uint32_t> position, std::vector<PickIntersection>& hits, float value) {
    // Cleared before anything can fail, so a false result comes with an empty list. True with an
    // empty list means that the pick ran and hit nothing.
    hits.clear();
    // Allocated by the first pick and kept for later ones.
    if (!pickBuffer.address) {
        pickBuffer = device.allocateMemory(CudaKernelTable::pickBufferBytes);
        if (!pickBuffer.address) {
            logError("device %u: failed to allocate pick data", device.index);
            return false;
        }
    }
    if (!kernels.pick(pickBuffer, position, value)) {
        logError("device %u: picking failed", device.index);
        return false;
    }
    std::vector<uint8_t> bytes(CudaKernelTable::pickBufferBytes);
    if (!device.copyMemory(bytes.data(), pickBuffer, false)) {
        logError("device %u: failed to fetch pick data", device.index);
        return false;
    }
    uint32_t count = 0;
    // The buffer starts with a 32-bit record count, and the records follow directly after it.
    std::memcpy(&count, bytes.data(), sizeof(count));
    count = std::min(count, pickRecordLimit);
    hits.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        PickIntersection hit;
        // Record i starts at byte 4 + i * pickRecordBytes. Copying it out avoids relying on the
        // alignment of the byte vector.
        std::memcpy(&hit, bytes.data() + 4 + uint64_t(i) * pickRecordBytes, pickRecordBytes);
        // Turns any nonzero value into 1, so callers can compare the flag with 1.
        hit.isVolume = hit.isVolume ? 1 : 0;
        hits.push_back(hit);
    }
    return true;
}

void CudaRenderOperations::prepareScene() {
    // On an integrated device whose texture mode is not 2, one pick at pixel (0, 0) runs ahead of
    // rendering. Its hits and its result are dropped, so a failure here is logged but does not
    // stop the caller.
    if (!device.integrated || textures.textureMode == 2) return;
    std::vector<PickIntersection> hits;
    pick({0, 0}, hits, 0.01f);
}

float CudaRenderOperations::pickFocusDistance(Vec2<uint32_t> filmSize) {
    std::vector<PickIntersection> hits;
    // Picks the middle pixel, (960, 540) for a 1920 x 1080 film. A failed pick gives -1 and an
    // empty one 0; uploadCamera leaves the focus alone for both.
    if (!pick({filmSize.x / 2, filmSize.y / 2}, hits, 0.01f)) return -1.0f;
    return hits.empty() ? 0.0f : hits.front().firstHitValue;
}

bool CudaRenderOperations::prepareWorkQueue(uint32_t count) {
    workQueue.prepareWorkQueue(count);
    return true;
}

// ---- deep bins ----

bool CudaRenderOperations::createDeepBinDistribution(DeepBinRequest& slice) {
    const DeepSliceArrays arrays{slice.values, slice.valueBytes, slice.depths, slice.depthBytes, slice.counts,
                                 slice.countBytes};
    // The same arrays serve both directions: true takes the slice to the device before the kernel,
    // false brings the result back after it.
    if (!deep.transferDeepSlice(arrays, true)) return false;
    if (kernels.createDeepBins(uint32_t(slice.pixelCount), deep.pixels(), deep.bins(), deep.counts()))
        return deep.transferDeepSlice(arrays, false);
    logError("device %u: failed to create the deep bin distribution", device.index);
    return false;
}

// ---- rendering ----

bool CudaRenderOperations::render(const RenderFilmWork& slice, const KernelSettingsData& kernel,
                                  const RenderLayerSettingsData& layer, const RenderPassBeautyData& beautyPasses,
                                  const RenderPassInfoData& infoPasses, float shutterTime, float subframeStart,
                                  float subframeEnd, int32_t clayMode, int32_t shutterAlignment, bool evaluateDirt,
                                  bool noRayMarching, RenderFilmResult& result) {
    int32_t type = kernel.payload.kernelType;
    uint32_t infoFlag = 0;
    // Info work replaces the kernel node's own type and may carry several channel flags at once,
    // while an info kernel node supplies the flag of its single channel. For other kernels the
    // flag stays zero.
    if (slice.infoWork) {
        type = kernelTypeInfo;
        infoFlag = slice.kernelChannelFlags;
    } else if (type == kernelTypeInfo) {
        infoFlag = getInfoPassChannelFlag(kernel.payload.infoChannelType);
    }

    const uint32_t samplesPerPixel = slice.splitSamples().first;
    if (type != kernelTypePmc) {
        // 16 samples are raised to 32 and need 12800 bytes; 64 samples need 25600. The buffer only
        // grows, and the old one is freed before the new allocation so that both are never held
        // together.
        const uint64_t needed = uint64_t(scratchBytesPerSample) * std::max(samplesPerPixel, scratchMinimumSamples);
        if (renderScratch.size < needed) {
            device.freeMemory(renderScratch);
            renderScratch = device.allocateMemory(needed);
            if (!renderScratch.address) return false;
        }
    }

    const RefPtr<RefVector<float>> depths = slice.deepDepths();
    const RefPtr<DeepCountArray> counts = slice.deepCounts();
    // Bins are uploaded only when the slice carries both depths and counts; a slice with one or
    // neither leaves the device bins as they are.
    if (depths && counts &&
        !deep.uploadDeepBins(depths->data(), depths->size() * sizeof(float), counts->data(),
                             counts->size() * sizeof(Vec2<uint8_t>))) {
        logError("device %u: failed to upload the deep image bins", device.index);
        return false;
    }

    // PMC takes its sample count and sliceValue156 from the chain blocks of the work queue, not
    // from the slice.
    const uint32_t pmcSamples = workQueue.chainBlocks * CudaWorkQueue::blockSize;
    KernelParamsInput input;
    input.infoFlag = infoFlag;
    input.infoAsRenderPasses = slice.infoWork;
    input.imageSize = {slice.tile.size[0], slice.tile.size[1]};
    // Mode 0 becomes 1, so the value is at least 1 and the test at the end can compare with 1
    // alone.
    input.subsampling = std::max<uint32_t>(slice.subsampleMode, 1);
    input.sampleCount = type == kernelTypePmc ? pmcSamples : slice.sampleCount;
    input.sliceValue136 = slice.tile.byteSize;
    input.sliceValue152 = slice.tile.pitch;
    input.sliceValue156 = type == kernelTypePmc ? pmcSamples : slice.tile.pixelCount;
    // Two 32-bit values share one 64-bit field, the first in the low half: an offset of (640, 360)
    // gives 640 + 360 * 2^32. The region minimum below is packed the same way.
    input.sliceValue160 = uint64_t(slice.tile.offset[0]) | uint64_t(slice.tile.offset[1]) << 32;
    input.sliceValue168 = uint64_t(slice.regionMin[0]) | uint64_t(slice.regionMin[1]) << 32;
    // Converted before multiplying, because an integer square would wrap in 32 bits from 65536
    // samples on.
    input.sliceCountSquared = float(samplesPerPixel) * float(samplesPerPixel);
    input.sampleTable = std::span<const uint32_t>(
        slice.sampleIndices, std::min<uint32_t>(samplesPerPixel, RenderFilmWorkBase::kMaxSampleIndices));
    input.renderTable = slice.noRandomValues ? nullptr : reinterpret_cast<const uint8_t*>(slice.randomValues);
    input.shutterTime = shutterTime;
    input.subframeStart = subframeStart;
    input.subframeEnd = subframeEnd;
    input.clayMode = clayMode;
    input.shutterAlignment = shutterAlignment;
    input.renderLayer = &layer;
    input.beautyPasses = &beautyPasses;
    input.infoPasses = &infoPasses;
    std::array<uint8_t, 888> block{};
    fillKernelParams(kernel, input, block);
    // The scratch address is not part of the input, so it is patched in after fillKernelParams has
    // written the block. For PMC nothing was allocated above, and this is just the address held so
    // far.
    const uint64_t scratchAddress = renderScratch.address;
    std::memcpy(block.data() + KernelParamsLayout::scratchAddress, &scratchAddress, sizeof(scratchAddress));

    if (type < kernelTypePmc || type > kernelTypeInfo) {
        logError("invalid kernel node type (%d)", type);
        return false;
    }
    if (!sequences) {
        logError("device %u: no render loops to launch", device.index);
        return false;
    }
    // The launch borrows pointers to the local parameter block and to members, so it must not be
    // kept beyond this call.
    RenderLaunch launch;
    launch.kernels = &kernels;
    launch.workQueue = &workQueue;
    launch.params = &block;
    launch.textureMode = textures.textureMode;
    launch.evaluateDirt = evaluateDirt;
    launch.noRayMarching = noRayMarching;
    launch.filmBuffer = filmBuffer;
    launch.downloadBytes = slice.tile.byteSize;
    launch.result = &result;
    launch.interrupt = interrupt;
    switch (type) {
    case kernelTypePmc:
        if (!sequences->renderPmc(launch)) {
            logError("device %u: PMC kernel failed", device.index);
            return false;
        }
        break;
    case kernelTypeDirectLighting:
    case kernelTypePathTracing:
        launch.deepPixels = deep.pixels();
        launch.deepBins = deep.bins();
        launch.deepCounts = deep.counts();
        if (!sequences->renderPaths(launch)) {
            logError(type == kernelTypeDirectLighting ? "device %u: direct light kernel failed"
                                                      : "device %u: path tracing kernel failed",
                     device.index);
            return false;
        }
        break;
    default:
        // Wireframe gets a launch of its own after the other channels. The last argument is true
        // for whichever launch comes first: with wireframe and another channel the calls pass
        // true, then false; with wireframe alone the single call passes true.
        if ((infoFlag & ~wireframeFlag) != 0 && !sequences->renderInfoChannels(launch, false, true)) {
            logError("device %u: info channel kernel failed", device.index);
            return false;
        }
        if ((infoFlag & wireframeFlag) != 0 &&
            !sequences->renderInfoChannels(launch, true, infoFlag == wireframeFlag)) {
            logError("device %u: wireframe kernel failed", device.index);
            return false;
        }
        break;
    }
    // With subsampling, a nonzero count in the result is replaced by the slice's own sample count;
    // a count of zero is kept.
    if (input.subsampling != 1 && result.sampleCount() != 0) result.setSampleCount(slice.sampleCount);
    return true;
}

}  // namespace Veltra
