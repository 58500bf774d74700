// Render results and callbacks of the render engine facade: the callback setters and flags of the consumer,
// the held result with its grab and release, synchronous tonemaps, freeing images, the statistics and the
// names of the image save types.
#include <cstring>

#include "ApiLogFlags.h"
#include "ApiRenderConsumer.h"
#include "RenderImages.h"
#include "RenderServices.h"
#include "foundation/Log.h"
#include "render/settings/RenderPassIdSet.h"
#include "render/target/RenderTarget.h"
#include "veltra/ApiRenderEngine.h"

namespace Veltra {

namespace {

// The result a plug-in grabbed. Released at exit by dropping the count only: a result's destructor touches
// nothing but its buffers.
RefPtr<TonemapResult> heldResult;

RenderResultStatistics liveStatistics(const RenderTarget* target) {
    return target != nullptr ? target->getRenderResultStatistics() : RenderResultStatistics{};
}

template <typename Setter>
void setCallback(const char* trace, const void* address, Setter&& store) {
    ApiRenderConsumer::instance().locked([&](ApiRenderConsumer& c) {
        if (apiRender != 0) logPrefixFmt("apiRender", trace, address);
        store(c);
    });
}

// The address of a function for the trace lines.
template <typename Function>
const void* addressOf(Function function) {
    const void* address = nullptr;
    static_assert(sizeof(function) == sizeof(address));
    std::memcpy(&address, &function, sizeof(address));
    return address;
}

}  // namespace

void ApiRenderEngine::setOnTileBlendedCallback(Callback callback, void* userData) {
    setCallback("setting tile blended callback to %p", addressOf(callback), [&](ApiRenderConsumer& c) {
        c.tileBlended = callback;
        c.tileBlendedData = userData;
    });
}

void ApiRenderEngine::setOnNewStatisticsCallback(Callback callback, void* userData) {
    setCallback("setting new statistics callback to %p", addressOf(callback), [&](ApiRenderConsumer& c) {
        c.newStatistics = callback;
        c.newStatisticsData = userData;
    });
}

void ApiRenderEngine::setOnNewImageCallback(NewImageCallback callback, void* userData) {
    setCallback("setting new image callback to %p", addressOf(callback), [&](ApiRenderConsumer& c) {
        c.newImage = callback;
        c.newImageData = userData;
    });
}

void ApiRenderEngine::setOnRenderFailureCallback(Callback callback, void* userData) {
    setCallback("setting render failure callback to %p", addressOf(callback), [&](ApiRenderConsumer& c) {
        c.failure = callback;
        c.failureData = userData;
    });
}

void ApiRenderEngine::setAsyncUpdateCallback(AsyncUpdateCallback callback, void* userData) {
    ApiRenderConsumer::instance().locked([&](ApiRenderConsumer& c) {
        c.asyncUpdate = callback;
        c.asyncUpdateData = userData;
        // The render target takes the hint and does nothing with it; nothing calls the callback.
        if (RenderTarget* target = renderservices::renderTarget()) target->setAsyncUpdateHint(0);
    });
}

bool ApiRenderEngine::updatesAreAsync() {
    return ApiRenderConsumer::instance().locked([](ApiRenderConsumer& c) { return c.asyncUpdate != nullptr; });
}

bool ApiRenderEngine::isImageReady() {
    return ApiRenderConsumer::instance().locked([](ApiRenderConsumer& c) { return c.imageReady; });
}

void ApiRenderEngine::resetImageReady() { ApiRenderConsumer::instance().setImageReady(false); }

bool ApiRenderEngine::isRenderFailure() {
    return ApiRenderConsumer::instance().locked([](ApiRenderConsumer& c) { return c.renderFailure; });
}

void ApiRenderEngine::resetRenderFailure() {
    ApiRenderConsumer::instance().locked([](ApiRenderConsumer& c) { c.renderFailure = false; });
}

bool ApiRenderEngine::grabRenderResult(ApiArray<ApiRenderImage>& images) {
    ApiRenderConsumer::instance().setImageReady(false);
    if (heldResult) {
        logError("plugin already locked the result before!");
        return false;
    }
    RenderTarget* target = renderservices::renderTarget();
    heldResult = target != nullptr ? target->getTonemapResult() : RefPtr<TonemapResult>();
    if (heldResult && heldResult->bufferCount() != 0) {
        images = renderimages::buildImages(*heldResult, liveStatistics(target));
        return true;
    }
    if (apiRender != 0) logPrefixFmt("apiRender", "we don't have any render results");
    heldResult = nullptr;
    return false;
}

void ApiRenderEngine::releaseRenderResult() { heldResult = nullptr; }

bool ApiRenderEngine::synchronousTonemap(const RenderPassId* passes, uint64_t count, TonemapType type,
                                         ApiArray<ApiRenderImage>& images) {
    RenderPassIdSet set;
    for (uint64_t i = 0; passes != nullptr && i < count; ++i) set.add(passes[i]);
    RenderTarget* target = renderservices::renderTarget();
    RefPtr<TonemapResult> result;
    if (target == nullptr || !target->synchronousTonemap(set, type, result) || !result) return false;
    const RenderResultStatistics live = liveStatistics(target);
    ApiArray<ApiRenderImage> made;
    made.size = result->bufferCount();
    made.data = new ApiRenderImage[made.size];
    for (uint64_t i = 0; i < made.size; ++i) {
        made.data[i] = renderimages::fillImage(*result, *result->bufferAt(i), live);
        made.data[i].resultReference = new RefPtr<TonemapResult>(result);
    }
    images = made;
    return true;
}

bool ApiRenderEngine::synchronousTonemapAllRenderPasses(TonemapType type, ApiArray<ApiRenderImage>& images) {
    const RenderResultStatistics live = liveStatistics(renderservices::renderTarget());
    return synchronousTonemap(live.renderPasses, live.renderPassCount, type, images);
}

void ApiRenderEngine::freeRenderImage(ApiRenderImage& image) {
    delete static_cast<RefPtr<TonemapResult>*>(image.resultReference);
    image = ApiRenderImage{};
}

void ApiRenderEngine::freeRenderImages(ApiArray<ApiRenderImage>& images) {
    for (size_t i = 0; images.data != nullptr && i < images.size; ++i) freeRenderImage(images.data[i]);
    delete[] images.data;
    images.data = nullptr;
    images.size = 0;
}

void ApiRenderEngine::getRenderStatistics(RenderResultStatistics& statistics) {
    statistics = liveStatistics(renderservices::renderTarget());
}

void ApiRenderEngine::getRenderResultStatistics(RenderResultStatistics& statistics) {
    RenderTarget* target = renderservices::renderTarget();
    RefPtr<TonemapResult> result = target != nullptr ? target->getTonemapResult() : RefPtr<TonemapResult>();
    statistics = result ? result->statistics() : RenderResultStatistics{};
}

const char* ApiRenderEngine::toString(ImageSaveType type) {
    static const char* const names[] = {"IMAGE_SAVE_TYPE_PNG8",          "IMAGE_SAVE_TYPE_PNG16",
                                        "IMAGE_SAVE_TYPE_EXR",           "IMAGE_SAVE_TYPE_EXRTONEMAPPED",
                                        "IMAGE_SAVE_TYPE_EXR16",         "IMAGE_SAVE_TYPE_EXR16TONEMAPPED"};
    if (static_cast<uint32_t>(type) < std::size(names)) return names[type];
    logError("Invalid image type: %d", static_cast<int>(type));
    return "???";
}

}  // namespace Veltra
