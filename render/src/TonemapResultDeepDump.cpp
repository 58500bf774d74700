// The diagnostic dump of one pixel of a deep tonemap result, with the arrays a plotting script reads.
#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

#include "foundation/Log.h"
#include "render/TonemapResult.h"

// Logs the deep samples of one pixel from the result's first buffer, once as a table and once as
// bracketed lists for a script. The buffer is read as one 32-bit count per pixel for the whole
// image, followed by a fixed number of six-float slots for each pixel. Coordinates outside the
// image are logged as an error, while a missing or too small buffer ends in the same message as a
// pixel without samples.
void TonemapResult::dumpDeepPixel(uint32_t x, uint32_t y) const {
    const uint32_t width = mStatistics.size.x, height = mStatistics.size.y;
    if (x >= width || y >= height) {
        logErrorFmt("pixel (%u,%u) not in film bounds (%u,%u)", x, y, width, height);
        return;
    }
    const uint64_t pixels = uint64_t(width) * height, samplesPerPixel = mStatistics.deepImage;
    const uint64_t pixel = uint64_t(y) * width + x;
    const RefPtr<TonemapResultBuffer> buffer = bufferAt(0);
    // Counts, then six floats per sample slot: never read past the buffer whatever it holds.
    const uint64_t needed = pixels * sizeof(uint32_t) + pixels * samplesPerPixel * 6 * sizeof(float);
    // Stays 0 when the buffer is missing or too small, so the return on n == 0 also keeps the
    // pointer arithmetic further down off a null buffer.
    uint32_t count = 0;
    if (buffer && buffer->buffer() && buffer->byteSize() >= needed)
        std::memcpy(&count, buffer->buffer() + pixel * sizeof(uint32_t), sizeof(count));
    // A stored count above the slot number would otherwise run the loop into the next pixel's
    // slots.
    const uint64_t n = std::min<uint64_t>(count, samplesPerPixel);
    if (n == 0) {
        logFmt("no deep samples for pixel");
        return;
    }
    // For a 100x10 image with 4 slots, pixel (3,2) is index 203: 4000 bytes of counts plus 203 *
    // 96 gives byte 23488.
    const uint8_t* samples = buffer->buffer() + pixels * sizeof(uint32_t) + pixel * samplesPerPixel * 6 * sizeof(float);
    logFmt("%10s %10s %10s %10s %10s %10s %10s", " ", "R", "G", "B", "A", "ZFront", "ZBack");
    std::ostringstream zFront, zBack, alpha;
    zFront << "z_front = [ ";
    zBack << "z_back = [ ";
    alpha << "alpha = [ ";
    for (uint64_t s = 0; s < n; ++s) {
        float v[6];
        std::memcpy(v, samples + s * 6 * sizeof(float), sizeof(v));
        logFmt("%10u %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f ", unsigned(s + 1), v[0], v[1], v[2], v[3], v[4], v[5]);
        zFront << v[3] << ", ";
        zBack << v[4] << ", ";
        alpha << v[5] << ", ";
    }
    logLine(std::string());
    logLine(std::string("--- use these arrays in deep_pixel_plot.py ---"));
    logLine(zFront.str() + "]");
    logLine(zBack.str() + "]");
    logLine(alpha.str() + "]");
    logLine(std::string(46, '-'));
}
