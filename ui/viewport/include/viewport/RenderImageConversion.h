// Turning one pass of a tonemapped render result into the toolkit image the render view draws.
#pragma once

#include <optional>

#include <juce_graphics/juce_graphics.h>

#include "render/TonemapResult.h"

namespace Veltra {

// Whether the pass is drawn over the checkerboard or the background: the result has alpha, except for a beauty
// pass (id 999 or below) rendered with the environment kept.
bool showsAlpha(const RenderResultStatistics& statistics, RenderPassId pass);

// Whether the result holds an image: a size and at least one pass (the first result of a render has neither).
bool holdsPixels(const TonemapResult& result);

// Writes the pass into the ARGB image (of the result's size), top row first, in the image's premultiplied
// byte order: opaque without alpha, straight alpha multiplied in, premultiplied input as it is. An HDR result
// is read through its 8-bit copy. Returns whether alpha shows; nothing when the result lacks the pass or the
// image has another size.
std::optional<bool> convertRenderPass(const TonemapResult& result, RenderPassId pass, juce::Image& image);

}  // namespace Veltra
