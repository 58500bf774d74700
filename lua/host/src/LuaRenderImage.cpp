// Copies a render image into an image buffer of its own, bottom row first.
#include "lua/host/LuaRenderImage.h"

#include <cstring>

#include "imaging/ImageBuffer.h"

namespace Veltra {

// Gives pixels that do not depend on the engine's buffer, or an empty pointer for a null buffer, a
// type out of range or a failed creation.
RefPtr<ImageBuffer> imageFromRenderImage(const ApiRenderImage& image) {
    if (image.buffer == nullptr || image.type < LDR_RGBA || image.type > HDR_MONO_ALPHA) return RefPtr<ImageBuffer>();
    RefPtr<ImageBuffer> copy = ImageBuffer::create(uint32_2{image.size.x, image.size.y}, image.type, image.hasAlpha);
    if (!copy) return copy;
    // Widened before the multiplication so that it cannot wrap at 32 bits; rows are taken as
    // packed without padding.
    const uint64_t rowBytes = uint64_t(image.size.x) * imageTypeInfo(image.type).bytesPerPixel;
    const auto* source = static_cast<const uint8_t*>(image.buffer);
    uint8_t* target = copy->bytes();
    for (uint32_t row = 0; row < image.size.y; ++row)
        std::memcpy(target + row * rowBytes, source + uint64_t(image.size.y - 1 - row) * rowBytes, rowBytes);
    return copy;
}

}  // namespace Veltra
