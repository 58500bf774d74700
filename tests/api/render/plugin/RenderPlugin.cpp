// The test plug-in's use of the render engine facade: it sets the new-image callback and the render target
// node the host passes in, and reports whether an image with coloured pixels has reached it.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "veltra/ApiRenderEngine.h"

#define VELTRA_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

using namespace Veltra;

namespace {

std::atomic<int> colouredImages{0};

void onNewImage(const ApiArray<ApiRenderImage>& images, void* userData) {
    if (userData != &colouredImages) return;
    for (size_t i = 0; i < images.size; ++i) {
        const ApiRenderImage& image = images.data[i];
        if (image.type != LDR_RGBA || image.buffer == nullptr) continue;
        const auto* bytes = static_cast<const uint8_t*>(image.buffer);
        for (size_t p = 0; p < size_t(image.size.x) * image.size.y * 4; p += 4) {
            if (bytes[p] != 0 || bytes[p + 1] != 0 || bytes[p + 2] != 0) {
                ++colouredImages;
                return;
            }
        }
    }
}

}  // namespace

// True when the render target node was taken.
VELTRA_PLUGIN_EXPORT bool veltraTestStartRender(ApiNode* renderTargetNode) {
    ApiRenderEngine::setOnNewImageCallback(&onNewImage, &colouredImages);
    return ApiRenderEngine::setRenderTargetNode(renderTargetNode);
}

// The number of images with coloured pixels the callback saw.
VELTRA_PLUGIN_EXPORT int veltraTestColouredImages() { return colouredImages.load(); }
