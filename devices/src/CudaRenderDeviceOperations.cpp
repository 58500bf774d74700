// The render-thread operations of the CUDA render device that its lifecycle relies on (registered host memory,
// the preview buffer, the work queue and the texture context switch), and the answers of the operations whose
// GPU side is not built yet: each logs that it is unavailable and fails, so a render thread reports an error
// instead of rendering nothing silently.
#include "devices/CudaRenderDevice.h"

#include "foundation/Log.h"

namespace Veltra {
namespace {

bool unavailable(const CudaRenderDevice& device, const char* operation) {
    logError("device %u: %s is not available", device.deviceIndex(), operation);
    return false;
}

}  // namespace

void CudaRenderDevice::releaseRegisteredMemory() {
    if (registeredHostMemory.empty()) return;
    const bool pushed = !isContextCurrent();
    if (pushed && !pushContext()) return;
    for (auto& [host, pinned] : registeredHostMemory) freePinnedMemory(pinned);
    registeredHostMemory.clear();
    if (pushed) popContext();
}

void CudaRenderDevice::freePreviewBuffer() {
    freePitchedMemory(previewBuffer);
    previewSize = {0, 0};
}

void CudaRenderDevice::clearPreviewBuffer() {
    if (previewBuffer.address) clearPitchedMemory(previewBuffer);
}

bool CudaRenderDevice::prepareWorkQueue(uint32_t count) {
    if (!workQueue) return false;
    workQueue->prepareWorkQueue(count);
    return true;
}

RenderError CudaRenderDevice::beginPreview() {
    return textures.switchTextureContext(1) ? RENDER_ERROR_NONE : RENDER_ERROR_UNSPECIFIED;
}

RenderError CudaRenderDevice::endPreview() {
    return textures.switchTextureContext(0) ? RENDER_ERROR_NONE : RENDER_ERROR_UNSPECIFIED;
}

uint32_t CudaRenderDevice::selectTextureMode(bool, uint64_t) { return textures.textureMode; }

bool CudaRenderDevice::uploadColorMatchingTables(const float (*)[4]) {
    return unavailable(*this, "uploadColorMatchingTables");
}
bool CudaRenderDevice::uploadRgbBasisSpectra(const float (*)[4], const float (*)[4]) {
    return unavailable(*this, "uploadRgbBasisSpectra");
}
bool CudaRenderDevice::uploadXyzToRgbMatrix(const float (*)[3]) { return unavailable(*this, "uploadXyzToRgbMatrix"); }
bool CudaRenderDevice::uploadCamera(const KernelCamera&, Vec2<uint32_t>, bool) {
    return unavailable(*this, "uploadCamera");
}
bool CudaRenderDevice::uploadDataTexture(uint32_t, uint32_t, const void*, uint64_t) {
    return unavailable(*this, "uploadDataTexture");
}
bool CudaRenderDevice::uploadImages(uint32_t, const std::vector<ShaderImage>&, uint64_t) {
    return unavailable(*this, "uploadImages");
}
void CudaRenderDevice::buildImageTable(uint32_t, const std::vector<ShaderImage>&, const std::vector<ImageLink>&,
                                       std::vector<ShaderNode>&) {
    unavailable(*this, "buildImageTable");
}
bool CudaRenderDevice::uploadGeometryParams(const GeometryParams&, uint32_t, uint32_t) {
    return unavailable(*this, "uploadGeometryParams");
}
bool CudaRenderDevice::uploadEnvironment(const EnvironmentSamplingParams&, const DaylightModelData&, bool, bool) {
    return unavailable(*this, "uploadEnvironment");
}
bool CudaRenderDevice::setupFilm(const RenderFilmData&, uint32_t, uint32_t) { return unavailable(*this, "setupFilm"); }
bool CudaRenderDevice::allocatePreviewBuffer(Vec2<uint32_t>) { return unavailable(*this, "allocatePreviewBuffer"); }
RenderError CudaRenderDevice::uploadPreviewData(const PreviewShaderData*) {
    unavailable(*this, "uploadPreviewData");
    return RENDER_ERROR_UNSPECIFIED;
}
bool CudaRenderDevice::renderPreview(const PreviewShaderData&, uint32_t, uint32_t&) {
    return unavailable(*this, "renderPreview");
}
bool CudaRenderDevice::tonemapPreview(uint32_t, TonemapResult&) { return unavailable(*this, "tonemapPreview"); }
bool CudaRenderDevice::pick(Vec2<uint32_t>, std::vector<PickIntersection>&, float) {
    return unavailable(*this, "pick");
}
bool CudaRenderDevice::pickWhitePoint(Vec2<uint32_t>, TonemapJob&, const KernelSettingsData&, bool, int32_t,
                                      Vec3<float>&) {
    return unavailable(*this, "pickWhitePoint");
}
bool CudaRenderDevice::createDeepBinDistribution(DeepBinRequest&) {
    return unavailable(*this, "createDeepBinDistribution");
}
bool CudaRenderDevice::render(const RenderFilmWork&, const KernelSettingsData&, const RenderLayerSettingsData&,
                              const RenderPassBeautyData&, const RenderPassInfoData&, float, float, float, uint32_t,
                              int32_t, bool, bool, bool, RenderFilmResult&) {
    return unavailable(*this, "render");
}
bool CudaRenderDevice::postProcessAndTonemap(TonemapJob&, const KernelSettingsData&, Vec2<uint32_t>,
                                             const KernelCamera&, bool) {
    return unavailable(*this, "postProcessAndTonemap");
}

}  // namespace Veltra
