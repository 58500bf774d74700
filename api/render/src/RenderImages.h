// The render images handed to plug-ins: one image filled from a tonemap result's buffer, and the image array
// of a whole result.
#pragma once

#include "foundation/RefCounter.h"
#include "render/TonemapResult.h"
#include "veltra/ApiRenderEngine.h"

namespace Veltra::renderimages {

// The image of the buffer of the result; the sampling figures come from sampling. resultReference is null.
ApiRenderImage fillImage(const TonemapResult& result, const TonemapResultBuffer& buffer,
                         const RenderResultStatistics& sampling);

// An array (array new) of one image per buffer of the result, in buffer order. The live statistics supply the
// sampling figures when they are of the result's change level, the result's own otherwise.
ApiArray<ApiRenderImage> buildImages(const TonemapResult& result, const RenderResultStatistics& live);

}  // namespace Veltra::renderimages
