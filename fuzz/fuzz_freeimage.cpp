// Fuzz target: FreeImage loading from memory and the conversion of what it accepts into image pixels.
#include <cstddef>
#include <cstdint>

#include "imaging/FreeImageCodec.h"
#include "imaging/ImageSizeLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser sets the limits once, before the first load; the comma expression
    // only supplies a value to store.
    static const bool limited = (setImageSizeLimits({1u << 20, 1u << 26}), true);
    (void)limited;
    LoadedFreeImage loaded;
    if (!loadFreeImage(loaded, data, size)) return 0;
    const Veltra::uint32_2 imageSize = freeImageSize(loaded.image);
    // Widened to 64 bits before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass
    // this check.
    if (uint64_t(imageSize.x) * imageSize.y > (1u << 20)) return 0;
    const bool hdr = freeImageIsHdr(loaded.image);
    RefPtr<ImageBuffer> buffer = ImageBuffer::create(imageSize, hdr ? Veltra::HDR_RGBA : Veltra::LDR_RGBA, true);
    // The pixel type is taken from the buffer, so the conversion matches what was allocated.
    ImageConvert::bitmapToBuffer(loaded.image, buffer->bytes(), buffer->type);
    (void)freeImageHasAlpha(loaded.image);
    return 0;
}
