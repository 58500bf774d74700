// The bitmap's picture: a table of every colour byte times every alpha byte (the single-precision product,
// truncated), then one pass over the rows, bottom row first, several rows at a time on the worker threads.
#include "LuaBitmapPicture.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "foundation/Log.h"
#include "imaging/ImageBuffer.h"

namespace Veltra {

namespace {

// premultiplied[a * 256 + c] = c x (a / 255), computed in single precision and truncated.
using PremultiplyTable = std::array<uint8_t, 256 * 256>;

// Built once, on the first call, and read-only afterwards; the language makes the initialisation
// of a local static thread-safe.
const PremultiplyTable& premultiplyTable() {
    static const PremultiplyTable table = [] {
        PremultiplyTable t{};
        for (int a = 0; a < 256; ++a) {
            // For alpha 128 the factor is about 0.502, so colour 201 gives 100.9 and is stored as
            // 100. Alpha 255 gives exactly 1, which leaves opaque colours unchanged.
            const float factor = static_cast<float>(a) / 255.0f;
            for (int c = 0; c < 256; ++c)
                t[size_t(a) * 256 + size_t(c)] = static_cast<uint8_t>(static_cast<float>(c) * factor);
        }
        return t;
    }();
    return table;
}

// Packs one pixel with alpha in the top byte: argb(255, 1, 2, 3) is 0xff010203. It does not
// multiply, so the colours must be premultiplied by the caller.
inline uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// One picture row from one image row of the type.
void convertRgbaRow(const uint8_t* source, uint32_t* target, int width, const uint8_t* table) {
    for (int x = 0; x < width; ++x, source += 4) {
        // Alpha picks one run of 256 table entries, and the three colour bytes are then looked up
        // within it.
        const uint8_t* row = table + size_t(source[3]) * 256;
        target[x] = argb(source[3], row[source[0]], row[source[1]], row[source[2]]);
    }
}

void convertMonoRow(const uint8_t* source, uint32_t* target, int width) {
    // With alpha 255 the product equals the grey value, so no table is needed.
    for (int x = 0; x < width; ++x) target[x] = argb(255, source[x], source[x], source[x]);
}

void convertMonoAlphaRow(const uint8_t* source, uint32_t* target, int width, const uint8_t* table) {
    for (int x = 0; x < width; ++x, source += 2) {
        const uint32_t v = table[size_t(source[1]) * 256 + source[0]];
        target[x] = argb(source[1], v, v, v);
    }
}

}  // namespace

juce::Image pictureOfImage(const ImageBuffer& image, uint32_t maxSide, juce::Image previous) {
    const Veltra::ImageType type = image.type;
    // The switch in the row loop relies on this check: its default branch handles LDR_MONO_ALPHA
    // and must not see another type.
    if (type != Veltra::LDR_RGBA && type != Veltra::LDR_MONO && type != Veltra::LDR_MONO_ALPHA) return {};
    const uint32_t width = image.size.x, height = image.size.y;
    // An empty image gives null without an error line.
    if (width == 0 || height == 0) return {};
    if (width > maxSide || height > maxSide) {
        logError("Bitmap image %u x %u is not shown: a side is larger than %u pixels.", width, height, maxSide);
        return {};
    }
    const uint64_t rowBytes = image.rowBytes();
    const uint64_t needed = rowBytes * height;
    // The array is counted in floats even for 8-bit pixels. An image that needs 10 bytes takes 3
    // floats, or 12 bytes, so holding more than needed is accepted.
    const uint64_t held = image.pixels.size() * sizeof(float);
    if (held < needed) {
        logError("Bitmap image %u x %u is not shown: its pixel array holds %llu bytes of the %llu it needs.", width,
                 height, static_cast<unsigned long long>(held), static_cast<unsigned long long>(needed));
        return {};
    }

    const int w = static_cast<int>(width), h = static_cast<int>(height);
    // Only this call holds it: nothing else reads it while it is rewritten.
    const bool reusable = previous.isValid() && previous.getFormat() == juce::Image::ARGB && previous.getWidth() == w &&
                          previous.getHeight() == h && previous.getReferenceCount() == 1;
    // The false skips clearing a new picture, because the loop below writes each of its pixels.
    juce::Image picture = reusable ? previous : juce::Image(juce::Image::ARGB, w, h, false);
    // On reuse this leaves the picture with a single holder again; otherwise it lets go of the old
    // picture before the new one is filled.
    previous = juce::Image();
    juce::Image::BitmapData data(picture, juce::Image::BitmapData::writeOnly);
    const uint8_t* bytes = image.bytes();
    // Fetched before the loop starts, so the table is complete and the workers only read it.
    const uint8_t* table = premultiplyTable().data();
    // Each image row writes a different picture row, so the workers share no target and need no
    // lock. The 16 is the grain size, which keeps tasks from being split down to single rows.
    tbb::parallel_for(tbb::blocked_range<int>(0, h, 16), [&](const tbb::blocked_range<int>& rows) {
        for (int r = rows.begin(); r != rows.end(); ++r) {
            const uint8_t* source = bytes + uint64_t(r) * rowBytes;
            auto* target = reinterpret_cast<uint32_t*>(data.getLinePointer(h - 1 - r));
            switch (type) {
                case Veltra::LDR_RGBA: convertRgbaRow(source, target, w, table); break;
                case Veltra::LDR_MONO: convertMonoRow(source, target, w); break;
                default: convertMonoAlphaRow(source, target, w, table); break;
            }
        }
    });
    return picture;
}

}  // namespace Veltra
