// Fuzz target: image decoding from memory as file image resources and scripts use it, the decoders tried in
// order, in every channel mode (the first byte picks the mode).
#include <cstddef>
#include <cstdint>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageSizeLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool limited = (setImageSizeLimits({1u << 20, 1u << 26}), true);
    (void)limited;
    if (size < 1) return 0;
    const auto mode = static_cast<ImageChannelMode>(data[0] % 4);
    RefPtr<ImageBuffer> image = ImageBuffer::loadFromMemory(data + 1, size - 1, mode);
    if (image && image->typeInfo().isColor) (void)image->detectAlpha();
    return 0;
}
