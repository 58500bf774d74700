// The image size limits and the check that every decoder makes before it allocates.
#include "imaging/ImageSizeLimits.h"

#include <atomic>

#include "foundation/Log.h"

namespace {

// Keeps process-wide limits on pixel count and buffer bytes, and tests requested dimensions
// against them. The limits are atomics, so they can be changed while other threads check sizes
// without a lock.
std::atomic<uint64_t> maxPixels{ImageSizeLimits{}.maxPixels};
std::atomic<uint64_t> maxBufferBytes{ImageSizeLimits{}.maxBufferBytes};

}  // namespace

ImageSizeLimits imageSizeLimits() { return {maxPixels.load(), maxBufferBytes.load()}; }

// Returns the old limits so that a caller can restore them. The two stores are separate, so a
// check running at the same moment may see one new and one old value.
ImageSizeLimits setImageSizeLimits(const ImageSizeLimits& limits) {
    const ImageSizeLimits previous = imageSizeLimits();
    maxPixels.store(limits.maxPixels);
    maxBufferBytes.store(limits.maxBufferBytes);
    return previous;
}

void logImageTooLarge(uint64_t width, uint64_t height, uint64_t channels) {
    logError("image too large: %llu x %llu x %llu channels", (unsigned long long)width, (unsigned long long)height,
             (unsigned long long)channels);
}

// The products are tested for overflow before they are compared: 2^32 x 2^32 would wrap to 0
// pixels and pass a plain comparison. The channel count serves only the log message.
bool checkImageSize(uint64_t width, uint64_t height, uint64_t channels, uint64_t bytesPerPixel) {
    const ImageSizeLimits limits = imageSizeLimits();
    uint64_t pixels = 0, bytes = 0;
    const bool fits = !__builtin_mul_overflow(width, height, &pixels) && pixels <= limits.maxPixels &&
                      !__builtin_mul_overflow(pixels, bytesPerPixel, &bytes) && bytes <= limits.maxBufferBytes;
    if (!fits) logImageTooLarge(width, height, channels);
    return fits;
}
