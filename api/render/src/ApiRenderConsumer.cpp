// The slots of the exported API's render consumer.
#include "ApiRenderConsumer.h"

#include <utility>

#include "api/ApiPluginCalls.h"
#include "ApiLogFlags.h"
#include "RenderImages.h"
#include "RenderServices.h"
#include "foundation/Log.h"
#include "render/target/RenderTarget.h"

namespace Veltra {

// Passes render events on to the callbacks a plug-in has set, and records in two flags whether an
// image is ready and whether rendering failed. Each event slot updates flags and copies the
// callback with its user data in one locked step, so the two belong together, then calls the
// plug-in after that step has ended.
ApiRenderConsumer& ApiRenderConsumer::instance() {
    static ApiRenderConsumer consumer;
    return consumer;
}

void ApiRenderConsumer::onRenderStart() {
    locked([](ApiRenderConsumer& c) {
        c.imageReady = false;
        c.renderFailure = false;
    });
}

void ApiRenderConsumer::onTileBlended() {
    const auto [callback, data] =
        locked([](ApiRenderConsumer& c) { return std::pair(c.tileBlended, c.tileBlendedData); });
    callPluginCode(callback, [&] { callback(data); });
}

void ApiRenderConsumer::onNewStatistics() {
    const auto [callback, data] =
        locked([](ApiRenderConsumer& c) { return std::pair(c.newStatistics, c.newStatisticsData); });
    callPluginCode(callback, [&] { callback(data); });
}

// imageReady stays as it was: a failure after a finished image leaves both flags true until the
// next start or image.
void ApiRenderConsumer::onRenderFailure() {
    const auto [callback, data] = locked([](ApiRenderConsumer& c) {
        c.renderFailure = true;
        return std::pair(c.failure, c.failureData);
    });
    callPluginCode(callback, [&] { callback(data); });
}

void ApiRenderConsumer::onNewImage() {
    const auto [callback, data] = locked([](ApiRenderConsumer& c) {
        // Set before the early returns below, so the image counts as ready even when no callback
        // is set or the result has been cleared.
        c.imageReady = true;
        c.renderFailure = false;
        return std::pair(c.newImage, c.newImageData);
    });
    if (callback == nullptr) return;
    RenderTarget* target = renderservices::renderTarget();
    RefPtr<TonemapResult> result = target != nullptr ? target->getTonemapResult() : RefPtr<TonemapResult>();
    if (!result || result->bufferCount() == 0) {
        if (apiRender != 0)
            logPrefixFmt("apiRender",
                         "ignoring new image callback since the last async tonemap result of the render target has "
                         "been cleared");
        return;
    }
    // A null target has already left through the empty result above. The array lasts only for the
    // callback and is deleted right after it, so a plug-in must copy the entries it wants to keep.
    const ApiArray<ApiRenderImage> images = renderimages::buildImages(*result, target->getRenderResultStatistics());
    callPluginCode(callback, [&] { callback(images, data); });
    delete[] images.data;
}

}  // namespace Veltra
