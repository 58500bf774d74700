// The current render of the output commands.
#include "CurrentRender.h"

#include "workspace/CommandAccess.h"
#include "app/VeltraApp.h"
#include "render/target/RenderTarget.h"
#include "viewport/RenderImageConversion.h"

namespace Veltra {

// Folds three cases into one null result, so that callers need a single test: no render target, no
// result yet, and a result without pixels.
RefPtr<TonemapResult> currentTonemapResult() {
    if (veltraApp.renderTarget == nullptr) return {};
    RefPtr<TonemapResult> result = veltraApp.renderTarget->getTonemapResult();
    return result && holdsPixels(*result) ? result : RefPtr<TonemapResult>();
}

RenderPassId currentRenderPass(const TonemapResult& result) {
    if (veltraApp.renderTarget != nullptr) {
        const RenderPassId shown = veltraApp.renderTarget->currentTonemapRenderPass();
        if (result.findBuffer(shown)) return shown;
    }
    // The count is tested here so that bufferAt(0) below is reached only with at least one buffer;
    // an empty result yields the beauty pass although it holds no buffer for it.
    if (result.findBuffer(RENDER_PASS_BEAUTY) || result.bufferCount() == 0) return RENDER_PASS_BEAUTY;
    return result.bufferAt(0)->renderPassId();
}

juce::Image renderImage(const TonemapResult& result) {
    const uint32_2 size = result.statistics().size;
    if (size.x == 0 || size.y == 0) return {};
    // The software image type keeps the pixels in ordinary memory instead of a native image, and
    // the image starts cleared. It is dropped again if the conversion fails.
    juce::Image image(juce::Image::ARGB, int(size.x), int(size.y), true, juce::SoftwareImageType());
    if (!convertRenderPass(result, currentRenderPass(result), image)) return {};
    return image;
}

void reportNothingRendered() { showStatusMessage("Nothing has been rendered yet.", 5000); }

}  // namespace Veltra
