/*
 * Manages an image whose pixels, whatever their type, lie in one array of 32-bit words, and
 * converts, flips or exports them in place or into a caller's bitmap. Size and type decide how the
 * words are read, so resizing sets them together with the wrap and alpha flags. The pixel
 * operations branch on the type, and those meant for colour log an error when given a monochrome
 * image. Taking the pixels away leaves an image of size zero.
 */
#include "imaging/ImageBuffer.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "foundation/Log.h"
#include "imaging/ImageSizeLimits.h"

namespace {

// Rounds up to whole words: 3 x 3 pixels of one byte need 9 bytes and get 3 words. The last
// overflow test leaves room for adding 3.
uint64_t wordCount(Veltra::uint32_2 size, uint8_t bytesPerPixel) {
    uint64_t bytes = 0;
    if (__builtin_mul_overflow(uint64_t(size.x), uint64_t(size.y), &bytes) ||
        __builtin_mul_overflow(bytes, uint64_t(bytesPerPixel), &bytes) || bytes > UINT64_MAX - 3) {
        // The same exception as a failed allocation, so resizeWithinLimits() handles both in one
        // place.
        throw std::bad_alloc();
    }
    return (bytes + 3) / 4;
}

// Frees the storage of an array (SourceArray has no shrinking operation of its own).
void freeStorage(SourceArray<float>& array) {
    // Ends the old array's lifetime and builds an empty one at the same address, so references to
    // the member stay usable.
    std::destroy_at(&array);
    std::construct_at(&array);
}

}  // namespace

RefPtr<ImageBuffer> ImageBuffer::create(Veltra::uint32_2 size, Veltra::ImageType type, bool withAlpha) {
    RefPtr<ImageBuffer> image = makeRef<ImageBuffer>();
    image->resize(size, type, true, true);
    // Must follow resize(), which sets hasAlpha from the type alone. withAlpha can only remove
    // alpha, not add it to a type without it.
    image->hasAlpha = image->typeInfo().hasAlpha && withAlpha;
    return image;
}

void ImageBuffer::resize(Veltra::uint32_2 newSize, Veltra::ImageType newType, bool wrapX, bool wrapY) {
    // The word count and the allocation come before the other members change, so an exception
    // there leaves the old size and type in place. Earlier pixel values are not cleared when the
    // storage is reused.
    const uint64_t words = wordCount(newSize, imageTypeInfo(newType).bytesPerPixel);
    // SourceArray::resize zero-fills only the words above the old count and keeps the storage when shrinking.
    pixels.resize(words);
    size = newSize;
    type = newType;
    canWrapX = wrapX;
    canWrapY = wrapY;
    hasAlpha = typeInfo().hasAlpha != 0;
}

bool ImageBuffer::resizeWithinLimits(Veltra::uint32_2 newSize, Veltra::ImageType newType, bool wrapX,
                                     bool wrapY) noexcept {
    const Veltra::ImageTypeInfo& info = imageTypeInfo(newType);
    // A refused size returns before anything is touched, so the current image remains.
    if (!checkImageSize(newSize.x, newSize.y, info.channelCount, info.bytesPerPixel)) return false;
    // The function is noexcept, so an exception that escaped would terminate the program.
    try {
        resize(newSize, newType, wrapX, wrapY);
        return true;
    } catch (const std::exception&) {
        logImageTooLarge(newSize.x, newSize.y, info.channelCount);
        return false;
    }
}

// The destination needs size.y rows of size.x times 3 or 4 bytes, depending on
// destinationHasAlpha. The stride is signed, so it may also step backwards through memory.
void ImageBuffer::copyToBitmap(uint8_t* destination, int64_t destinationStride, bool destinationHasAlpha,
                               bool swapRedBlue) const {
    if (type == Veltra::LDR_MONO || type == Veltra::HDR_MONO) {
        logError("only implemented for color images");
        return;
    }
    if (type != Veltra::LDR_RGBA && type != Veltra::HDR_RGBA) return;
    if (destination == nullptr) return;
    const unsigned step = destinationHasAlpha ? 4 : 3;
    const unsigned red = swapRedBlue ? 2 : 0, blue = swapRedBlue ? 0 : 2;
    auto toByte = [](float v) -> uint8_t {
        if (!(v > 0.0f)) return 0;  // NaN too
        // Rounds down: 0.5 gives 127, and only values of 1 or more give 255.
        return v < 1.0f ? uint8_t(std::floor(v * 255.0f)) : uint8_t(255);
    };
    const uint64_t row = rowBytes();
    for (uint32_t y = 0; y < size.y; ++y) {
        const uint8_t* source = bytes() + uint64_t(size.y - 1 - y) * row;  // the top row is stored last
        uint8_t* out = destination + int64_t(y) * destinationStride;
        if (type == Veltra::LDR_RGBA) {
            for (uint32_t x = 0; x < size.x; ++x, source += 4, out += step) {
                out[red] = source[0];
                out[1] = source[1];
                out[blue] = source[2];
                // Without an alpha channel in the destination, alpha is dropped and the colours
                // are not multiplied by it.
                if (destinationHasAlpha) out[3] = source[3];
            }
        } else {
            const float* p = reinterpret_cast<const float*>(source);
            for (uint32_t x = 0; x < size.x; ++x, p += 4, out += step) {
                out[red] = toByte(p[0]);
                out[1] = toByte(p[1]);
                out[blue] = toByte(p[2]);
                if (destinationHasAlpha) out[3] = toByte(p[3]);
            }
        }
    }
}

RefPtr<ConstRefArray<unsigned char>> ImageBuffer::takePixels() {
    // Built before the storage is released, because it is constructed from that memory. The length
    // counts whole words, so it can exceed the image's own bytes by up to 3.
    auto array = makeRef<ConstRefArray<unsigned char>>(reinterpret_cast<const unsigned char*>(pixels.data()),
                                                        pixels.size() * 4);
    freeStorage(pixels);
    // With no pixels left, the loops of the other methods run zero times.
    size = {0, 0};
    return array;
}

void ImageBuffer::compositOnBlack() {
    const uint64_t count = uint64_t(size.x) * size.y;
    switch (type) {
        case Veltra::HDR_RGBA: {
            float* p = pixels.data();
            for (uint64_t i = 0; i < count; ++i, p += 4) {
                p[0] *= p[3];
                p[1] *= p[3];
                p[2] *= p[3];
                // Alpha is overwritten last, since the three products need its old value.
                p[3] = 1.0f;
            }
            break;
        }
        case Veltra::LDR_RGBA: {
            uint8_t* p = bytes();
            for (uint64_t i = 0; i < count; ++i, p += 4) {
                const unsigned a = p[3];
                // Integer division rounds down: 200 at alpha 128 gives 100. The result never
                // exceeds the old value, so it fits a byte.
                p[0] = uint8_t(p[0] * a / 255);
                p[1] = uint8_t(p[1] * a / 255);
                p[2] = uint8_t(p[2] * a / 255);
                p[3] = 255;
            }
            break;
        }
        default:
            logError("called compositOnBlack() for a monochrome image");
            return;
    }
    // Reached only for the colour types; the monochrome case has already returned.
    hasAlpha = false;
}

void ImageBuffer::reduceToMono() {
    if (type != Veltra::LDR_RGBA && type != Veltra::HDR_RGBA) {
        logError("called reduceToMono() for a monochrome image");
        return;
    }
    const bool hdr = type == Veltra::HDR_RGBA;
    const uint64_t count = uint64_t(size.x) * size.y;
    // Pixel i of the result lies at or below pixel i of the source, so the conversion runs in place.
    if (hdr) {
        float* p = pixels.data();
        // Must run upwards: pixel 1 reads words 4 to 7 and writes word 1, which has already been
        // read.
        for (uint64_t i = 0; i < count; ++i) {
            const float* src = p + 4 * i;
            p[i] = src[0] * 0.3f + src[1] * 0.59f + src[2] * 0.11f;
        }
    } else {
        uint8_t* p = bytes();
        for (uint64_t i = 0; i < count; ++i) {
            const uint8_t* src = p + 4 * i;
            const float luma = float(src[0]) * 0.3f + float(src[1]) * 0.59f + float(src[2]) * 0.11f;
            // The fraction is cut off: 100, 150, 200 weigh to about 140.5 and store 140.
            p[i] = uint8_t(luma);
        }
    }
    // Shrinks only after the loop, because the colour data fills the larger size until then. The
    // grey values at the front are kept.
    resize(size, hdr ? Veltra::HDR_MONO : Veltra::LDR_MONO, canWrapX, canWrapY);
    hasAlpha = false;
}

// Inspects the pixels themselves and ignores the hasAlpha flag, stopping at the first one that is
// not opaque.
bool ImageBuffer::detectAlpha() const {
    const uint64_t count = uint64_t(size.x) * size.y;
    switch (type) {
        case Veltra::HDR_RGBA: {
            const float* p = pixels.data();
            for (uint64_t i = 0; i < count; ++i, p += 4) {
                // Written as a negation so that NaN counts as alpha too, as does any value above
                // 1.
                if (!(p[3] == 1.0f)) return true;
            }
            return false;
        }
        case Veltra::LDR_RGBA: {
            const uint8_t* p = bytes();
            for (uint64_t i = 0; i < count; ++i, p += 4) {
                if (p[3] != 255) return true;
            }
            return false;
        }
        default:
            logError("detecting alpha on a monochrome image");
            return false;
    }
}

void ImageBuffer::flipVertical() {
    // Also covers the empty image, which has no rows to swap.
    if (size.y < 2) return;
    const uint64_t row = rowBytes();
    std::vector<uint8_t> temp(row);
    uint8_t* base = bytes();
    // Swaps from the outside in. With five rows, 0 trades with 4 and 1 with 3, while the middle
    // row stays.
    for (uint64_t i = 0; i < size.y / 2; ++i) {
        uint8_t* a = base + i * row;
        uint8_t* b = base + (size.y - 1 - i) * row;
        std::memcpy(temp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, temp.data(), row);
    }
}

// Makes one setMetadata() call per entry, in the container's order; empty metadata leaves the
// writer untouched.
void applyImageMetadata(ImageMetadataHolder& writer, const ImageMetadata& metadata) {
    for (const auto& [key, value] : metadata) writer.setMetadata(key, value);
}
