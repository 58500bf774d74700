// The copy of a render result's image that scripts receive: a new image buffer of the render image's size,
// type and alpha flag with its rows in reverse order.
#pragma once

#include "foundation/RefCounter.h"
#include "veltra/ApiRenderEngine.h"

class ImageBuffer;

namespace Veltra {

// Null when the render image has no pixels (or an unknown image type).
RefPtr<ImageBuffer> imageFromRenderImage(const ApiRenderImage& image);

}  // namespace Veltra
