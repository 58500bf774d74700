// The largest images the readers accept: a setting that every decoder checks before it allocates pixels,
// so that a small damaged or hostile header cannot make the process allocate gigabytes or die.
#pragma once

#include <cstdint>

struct ImageSizeLimits {
    uint64_t maxPixels = uint64_t(1) << 28;            // width x height of one image
    uint64_t maxBufferBytes = uint64_t(16) << 30;      // bytes of one pixel buffer
};

// The limits in force (process-wide; the defaults above until changed).
ImageSizeLimits imageSizeLimits();
// Replaces the limits and returns the previous ones.
ImageSizeLimits setImageSizeLimits(const ImageSizeLimits& limits);

// True when an image of width x height pixels of the given channel count and bytes per pixel fits the
// limits; otherwise logs "image too large: %d x %d x %d channels" and returns false.
bool checkImageSize(uint64_t width, uint64_t height, uint64_t channels, uint64_t bytesPerPixel);
// Logs the refusal of an image of these sizes ("image too large: ...").
void logImageTooLarge(uint64_t width, uint64_t height, uint64_t channels);
