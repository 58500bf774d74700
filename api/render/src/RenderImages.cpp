// Filling the render images of plug-ins from tonemap results.
#include "RenderImages.h"

#include "render/passes/RenderPassTable.h"

namespace Veltra::renderimages {

ApiRenderImage fillImage(const TonemapResult& result, const TonemapResultBuffer& buffer,
                         const RenderResultStatistics& sampling) {
    const RenderResultStatistics& own = result.statistics();
    const RenderPassId pass = buffer.renderPassId();
    const bool info = pass >= RENDER_PASS_INFO_OFFSET;
    const bool grey = isGreyscaleRenderPass(pass);
    ApiRenderImage image{};
    image.type = grey ? (own.isHdr ? HDR_MONO_ALPHA : LDR_MONO_ALPHA) : (own.isHdr ? HDR_RGBA : LDR_RGBA);
    image.isLinear = own.isLinear;
    image.size = {own.size.x, own.size.y};
    image.buffer = buffer.buffer();
    image.renderPassId = pass;
    image.imageSamplesPerPixel = float(info ? own.infoSamplesPerPixel : own.beautySamplesPerPixel);
    image.currentSamplesPerPixel = float(info ? sampling.infoSamplesPerPixel : sampling.beautySamplesPerPixel);
    image.maxSamplesPerPixel = float(info ? sampling.infoMaxSamplesPerPixel : sampling.beautyMaxSamplesPerPixel);
    image.samplesPerSecond = float(info ? sampling.infoSamplesPerSecond : sampling.beautySamplesPerSecond);
    image.regionSamplesPerPixel = float(own.regionSamplesPerPixel);
    image.renderTime = float(own.renderTime);
    image.changeLevel = own.changeLevel;
    image.subsampleMode = own.subsampleMode;
    image.hasAlpha = own.hasAlpha;
    image.premultipliedAlpha = own.premultipliedAlpha;
    image.keepEnvironment = !info && own.keepEnvironment;
    image.resultReference = nullptr;
    return image;
}

ApiArray<ApiRenderImage> buildImages(const TonemapResult& result, const RenderResultStatistics& live) {
    const RenderResultStatistics& sampling =
        live.changeLevel == result.statistics().changeLevel ? live : result.statistics();
    ApiArray<ApiRenderImage> images;
    images.size = result.bufferCount();
    images.data = new ApiRenderImage[images.size];
    for (uint64_t i = 0; i < images.size; ++i) images.data[i] = fillImage(result, *result.bufferAt(i), sampling);
    return images;
}

}  // namespace Veltra::renderimages
