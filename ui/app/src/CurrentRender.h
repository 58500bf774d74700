// The render the output commands work on: the render target's latest tonemapped result, the pass they take
// from it, the result as a toolkit image, and the status-bar note shown when there is none.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "render/TonemapResult.h"

namespace Veltra {

// The latest tonemapped result that holds pixels; null before the first image.
RefPtr<TonemapResult> currentTonemapResult();
// The pass the render target tonemaps for display when the result holds it, else the beauty pass, else the
// result's first pass.
RenderPassId currentRenderPass(const TonemapResult& result);
// The pass as an ARGB image of the film's size; invalid when the result holds no pixels for it.
juce::Image renderImage(const TonemapResult& result);
// "Nothing has been rendered yet." in the status bar for 5 s.
void reportNothingRendered();

}  // namespace Veltra
