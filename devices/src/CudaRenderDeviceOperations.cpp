// The render-thread operations of the CUDA render device: each is carried out by the render operations the
// device made when it bound, converting the render core's records (the camera, the film record, the render
// call's flags, the preview job) where the two signatures differ. Called on a device that is not bound, an
// operation logs which one it was and fails.
#include "devices/CudaRenderDevice.h"

#include <array>
#include <span>

#include "foundation/Log.h"
#include "render/devicedata/GeometryParamsLayout.h"
#include "render/integration/RenderFilmData.h"
#include "render/kernel/KernelCamera.h"
#include "render/thread/PreviewShaderData.h"

namespace Veltra {

// Hands out the bound operations, or null after logging the device index and the given name. It
// takes no lock, and the pointer is meant for the one call that asked: a later binding may release
// what it points to.
CudaRenderOperations* CudaRenderDevice::boundOperations(const char* operation) {
    if (operations) return operations.get();
    logError("device %u: %s called while the device is not bound", index, operation);
    return nullptr;
}

// ---- uploads ----

bool CudaRenderDevice::uploadColorMatchingTables(const float (*rows)[4]) {
    CudaRenderOperations* ops = boundOperations("uploadColorMatchingTables");
    // The && stops before the null pointer is used, so an unbound device yields false just as a
    // failed upload does. The log line from boundOperations is what tells the two apart. The other
    // bool operations here follow the same pattern.
    return ops && ops->uploadColorMatchingTables(rows);
}

bool CudaRenderDevice::uploadRgbBasisSpectra(const float (*first)[4], const float (*second)[4]) {
    CudaRenderOperations* ops = boundOperations("uploadRgbBasisSpectra");
    return ops && ops->uploadRgbBasisSpectra(first, second);
}

bool CudaRenderDevice::uploadXyzToRgbMatrix(const float (*rows)[3]) {
    CudaRenderOperations* ops = boundOperations("uploadXyzToRgbMatrix");
    return ops && ops->uploadXyzToRgbMatrix(rows);
}

bool CudaRenderDevice::uploadCamera(const KernelCamera& camera, Vec2<uint32_t> resolution, bool autofocus) {
    CudaRenderOperations* ops = boundOperations("uploadCamera");
    // Only the camera's device bytes go down; the resolution and the autofocus flag travel beside
    // them.
    return ops && ops->uploadCamera(camera.deviceBytes(), resolution, autofocus);
}

bool CudaRenderDevice::uploadDataTexture(uint32_t textureSet, uint32_t slot, const void* data, uint64_t byteSize) {
    CudaRenderOperations* ops = boundOperations("uploadDataTexture");
    return ops && ops->uploadDataTexture(textureSet, slot, data, byteSize);
}

bool CudaRenderDevice::uploadSharedDataTexture(uint32_t textureSet, uint32_t slot, const RefPtr<const RefCounter>& table,
                                               const void* data, uint64_t byteSize) {
    CudaRenderOperations* ops = boundOperations("uploadDataTexture");
    // Shares the operation behind uploadDataTexture. The reference-counted table is the one extra
    // argument, and the private upload above leaves it at its default.
    return ops && ops->uploadDataTexture(textureSet, slot, data, byteSize, table);
}

bool CudaRenderDevice::uploadImages(uint32_t textureSet, const std::vector<ShaderImage>& images,
                                    uint64_t bytesToKeepFree) {
    CudaRenderOperations* ops = boundOperations("uploadImages");
    // The images are passed by address, never null from here, so the caller's vector has to stay
    // alive and unchanged for the length of the call.
    return ops && ops->uploadImages(textureSet, &images, bytesToKeepFree);
}

// Nothing is returned: on an unbound device the nodes stay as they were and only the log shows it.
// The nodes go down as a span, so the operations can rewrite elements in place but cannot grow or
// shrink the caller's vector.
void CudaRenderDevice::buildImageTable(uint32_t textureSet, const std::vector<ShaderImage>& images,
                                       const std::vector<ImageLink>& links, std::vector<ShaderNode>& nodes) {
    if (CudaRenderOperations* ops = boundOperations("buildImageTable"))
        ops->buildImageTable(textureSet, images, links, std::span<ShaderNode>(nodes));
}

uint32_t CudaRenderDevice::selectTextureMode(bool noInstanceMatrices, uint64_t elementCount) {
    CudaRenderOperations* ops = boundOperations("selectTextureMode");
    // Unbound, the mode already held in textures is returned, so the caller gets a mode in either
    // case.
    return ops ? ops->selectTextureMode(noInstanceMatrices, elementCount) : textures.textureMode;
}

bool CudaRenderDevice::uploadGeometryParams(const GeometryParams& params, uint32_t firstCount,
                                            uint32_t secondCount) {
    CudaRenderOperations* ops = boundOperations("uploadGeometryParams");
    if (!ops) return false;
    // The operations take the bounds as one flat array, minimum corner first. A box from (-1, -2,
    // -3) to (4, 5, 6) becomes {-1, -2, -3, 4, 5, 6}; swapping the halves would turn the box
    // inside out. Nothing else in params is read here.
    const std::array<float, 6> bounds = {params.boundsMin[0], params.boundsMin[1], params.boundsMin[2],
                                         params.boundsMax[0], params.boundsMax[1], params.boundsMax[2]};
    return ops->uploadGeometryParams(bounds, firstCount, secondCount);
}

bool CudaRenderDevice::uploadEnvironment(const EnvironmentSamplingParams& sampling, const DaylightModelData& daylight,
                                         bool visible, bool rebuild) {
    CudaRenderOperations* ops = boundOperations("uploadEnvironment");
    return ops && ops->uploadEnvironment(sampling, daylight, visible, rebuild);
}

bool CudaRenderDevice::setupFilm(const RenderFilmData& film, uint32_t secondValue, uint32_t workCount) {
    CudaRenderOperations* ops = boundOperations("setupFilm");
    return ops && ops->setupFilm(film, secondValue, workCount);
}

void CudaRenderDevice::releaseRegisteredMemory() {
    // The render target calls this from its own threads: the device mutex keeps the operations from being made
    // or released by a binding meanwhile.
    std::lock_guard<PriorityInheritanceMutex> lock(mutex_);
    // Tested directly rather than through boundOperations, so a call that arrives before binding
    // or after unbinding passes without a log line.
    if (operations) operations->releaseRegisteredMemory();
}

// ---- previews ----

RenderError CudaRenderDevice::beginPreview() {
    CudaRenderOperations* ops = boundOperations("beginPreview");
    // An error from the operations is passed through unchanged; RENDER_ERROR_UNSPECIFIED stands in
    // when there are no operations to ask.
    return ops ? ops->beginPreview() : RENDER_ERROR_UNSPECIFIED;
}

RenderError CudaRenderDevice::endPreview() {
    CudaRenderOperations* ops = boundOperations("endPreview");
    return ops ? ops->endPreview() : RENDER_ERROR_UNSPECIFIED;
}

bool CudaRenderDevice::allocatePreviewBuffer(Vec2<uint32_t> size) {
    CudaRenderOperations* ops = boundOperations("allocatePreviewBuffer");
    return ops && ops->allocatePreviewBuffer(size);
}

void CudaRenderDevice::freePreviewBuffer() {
    // Silent when unbound: the operations free the preview buffer in their own release(), so none
    // is left once they are gone.
    if (operations) operations->freePreviewBuffer();
}

void CudaRenderDevice::clearPreviewBuffer() {
    if (operations) operations->clearPreviewBuffer();
}

// Null data asks for a release. On an unbound device that succeeds quietly, while real data is
// logged and refused. On a bound device null is still handed down, so the operations have to
// accept it.
RenderError CudaRenderDevice::uploadPreviewData(const PreviewShaderData* data) {
    if (!data && !operations) return RENDER_ERROR_NONE;  // nothing to release
    CudaRenderOperations* ops = boundOperations("uploadPreviewData");
    return ops ? ops->uploadPreviewData(data) : RENDER_ERROR_UNSPECIFIED;
}

bool CudaRenderDevice::renderPreview(const PreviewShaderData& data, uint32_t passNumber, uint32_t& samplesDone) {
    // Zeroed before the binding is checked, so a failed call on an unbound device reports no
    // samples instead of the caller's old value.
    samplesDone = 0;
    CudaRenderOperations* ops = boundOperations("renderPreview");
    // Only the kernel settings inside the preview record are passed on. The pass number becomes
    // signed, so it has to stay at or below 2147483647 to keep its value.
    return ops && ops->renderPreview(data.kernelData.kernel, static_cast<int32_t>(passNumber), samplesDone);
}

bool CudaRenderDevice::tonemapPreview(uint32_t samples, TonemapResult& result) {
    CudaRenderOperations* ops = boundOperations("tonemapPreview");
    return ops && ops->tonemapPreview(static_cast<int32_t>(samples), result);
}

// ---- picks, deep data, work queue, rendering and tonemapping ----

void CudaRenderDevice::prepareScene() {
    if (CudaRenderOperations* ops = boundOperations("prepareScene")) ops->prepareScene();
}

bool CudaRenderDevice::pick(Vec2<uint32_t> pixel, std::vector<PickIntersection>& results, float rayEpsilon) {
    // Cleared before anything can fail, so a pick on an unbound device cannot leave the hits of an
    // earlier one in the list.
    results.clear();
    CudaRenderOperations* ops = boundOperations("pick");
    return ops && ops->pick(pixel, results, rayEpsilon);
}

bool CudaRenderDevice::pickWhitePoint(Vec2<uint32_t> pixel, TonemapJob& job, const KernelSettingsData& kernel,
                                      bool thinLensOnly, int32_t stereoOutput, Vec3<float>& colour) {
    CudaRenderOperations* ops = boundOperations("pickWhitePoint");
    // On an unbound device colour is not written, so the caller has to test the return value
    // before reading it.
    return ops && ops->pickWhitePoint(pixel, job, kernel, thinLensOnly, stereoOutput, colour);
}

bool CudaRenderDevice::createDeepBinDistribution(DeepBinRequest& request) {
    CudaRenderOperations* ops = boundOperations("createDeepBinDistribution");
    return ops && ops->createDeepBinDistribution(request);
}

bool CudaRenderDevice::prepareWorkQueue(uint32_t count) {
    CudaRenderOperations* ops = boundOperations("prepareWorkQueue");
    return ops && ops->prepareWorkQueue(count);
}

bool CudaRenderDevice::render(const RenderFilmWork& work, const KernelSettingsData& kernel,
                              const RenderLayerSettingsData& renderLayer, const RenderPassBeautyData& beautyPasses,
                              const RenderPassInfoData& infoPasses, float shutterTime, float subframeStart,
                              float subframeEnd, uint32_t clayMode, int32_t shutterAlignment, bool, bool usesDirt,
                              bool noVolumes, RenderFilmResult& result) {
    // The trace kernels for scenes without instance matrices were chosen by selectTextureMode.
    CudaRenderOperations* ops = boundOperations("render");
    // The unnamed bool ahead of usesDirt is not forwarded. Since the choice of trace kernels was
    // made earlier, selectTextureMode has to run before this call whenever the scene or its
    // instancing changes.
    return ops && ops->render(work, kernel, renderLayer, beautyPasses, infoPasses, shutterTime, subframeStart,
                              subframeEnd, static_cast<int32_t>(clayMode), shutterAlignment, usesDirt, noVolumes,
                              result);
}

bool CudaRenderDevice::postProcessAndTonemap(TonemapJob& job, const KernelSettingsData& kernel,
                                             Vec2<uint32_t> resolution, const KernelCamera& camera,
                                             bool applyPostProcessing) {
    CudaRenderOperations* ops = boundOperations("postProcessAndTonemap");
    // The job is passed as a modifiable reference and the camera as the whole object, not as the
    // device bytes that uploadCamera sends.
    return ops && ops->postProcessAndTonemap(job, kernel, resolution, camera, applyPostProcessing);
}

}  // namespace Veltra
