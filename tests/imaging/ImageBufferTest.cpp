/*
 * Checks the image buffer as a container and as a set of in-place pixel operations. Pixels of all
 * types live in one array of 4-byte float words, which LDR tests address as bytes and HDR tests as
 * floats. The tests pin down how size and type determine the word count, what survives a resize or
 * a hand-over of the pixels, and what compositing, mono reduction, flipping and the bitmap copy
 * compute. They also fix which unsuitable images or sizes are refused, and whether that shows as a
 * log line, a false result or an exception.
 */
#include "imaging/ImageBuffer.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "testsupport/LogCapture.h"

namespace {

RefPtr<ImageBuffer> ldrPixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto image = ImageBuffer::create({1, 1}, Veltra::LDR_RGBA, true);
    uint8_t* p = image->bytes();
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    return image;
}

struct PixelCase {
    const char* name;
    uint8_t in[4];
    bool composite;  // compositOnBlack, else reduceToMono
    uint8_t expected[4];
    // A composited pixel is compared in all 4 bytes, a mono result only in the one byte it has
    // left.
    int expectedBytes;
};

}  // namespace

// The word count is width * height * bytes per pixel, divided by 4 and rounded up: 3 x 3 pixels of
// 2 bytes are 18 bytes and need 5 words. The alpha flag needs both an alpha type and the argument,
// and an empty image can carry it too.
TEST(ImageBuffer, WordCountAndAlphaFlagFollowTheType) {
    struct Case {
        Veltra::uint32_2 size;
        Veltra::ImageType type;
        bool withAlpha;
        uint64_t words;
        bool hasAlpha;
    } cases[] = {
        {{3, 1}, Veltra::LDR_MONO, true, 1, false},   // 3 bytes round up to one word; no alpha in the type
        {{2, 2}, Veltra::HDR_RGBA, false, 16, false},  // alpha type, flag off
        {{2, 2}, Veltra::HDR_RGBA, true, 16, true},
        {{3, 3}, Veltra::LDR_MONO_ALPHA, true, 5, true},  // 18 bytes
        {{5, 1}, Veltra::HDR_MONO_ALPHA, true, 10, true},
        {{0, 0}, Veltra::LDR_RGBA, true, 0, true},
    };
    for (const auto& c : cases) {
        auto image = ImageBuffer::create(c.size, c.type, c.withAlpha);
        EXPECT_EQ(image->pixels.size(), c.words) << c.type;
        EXPECT_EQ(image->hasAlpha, c.hasAlpha) << c.type;
        for (float w : image->pixels) {
            uint32_t bits;
            // The bits are compared because -0.0f would also equal 0.0f.
            std::memcpy(&bits, &w, 4);
            EXPECT_EQ(bits, 0u);
        }
    }
}

TEST(ImageBuffer, ResizeKeepsOldBytesAndZeroFillsOnlyNewWords) {
    auto image = ImageBuffer::create({4, 4}, Veltra::HDR_RGBA, true);
    for (uint64_t i = 0; i < image->pixels.size(); ++i) image->pixels[i] = float(i + 1);
    // Four mono pixels are 4 bytes, so 16 float words per the old 4 x 4 image's first row shrink
    // to a single word, and only that first word survives. The next resize has to clear words 1 to
    // 3 again although they held 2, 3 and 4 before.
    image->resize({2, 2}, Veltra::LDR_MONO, false, true);
    EXPECT_EQ(image->pixels.size(), 1u);
    EXPECT_EQ(image->pixels[0], 1.0f);
    EXPECT_FALSE(image->hasAlpha);
    EXPECT_FALSE(image->canWrapX);
    image->resize({2, 2}, Veltra::LDR_RGBA, true, true);
    ASSERT_EQ(image->pixels.size(), 4u);
    EXPECT_EQ(image->pixels[0], 1.0f);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(image->pixels[i], 0.0f) << i;  // old bytes there are not reused
    EXPECT_TRUE(image->hasAlpha);
}

TEST(ImageBuffer, ResizeRefusesSizesThatOverflow) {
    ImageBuffer image;
    // The byte count would be about 2 to the power of 68, more than 64 bits hold. The exception
    // has to come before the size is stored, or the image would claim pixels it does not have.
    EXPECT_THROW(image.resize({0xFFFFFFFFu, 0xFFFFFFFFu}, Veltra::HDR_RGBA, true, true), std::bad_alloc);
    EXPECT_EQ(image.pixels.size(), 0u);
    EXPECT_EQ(image.size.x, 0u);
}

TEST(ImageBuffer, PixelOperationsTable) {
    // Compositing multiplies by alpha / 255 and then makes the pixel opaque: 200 * 128 / 255 =
    // 100.4 gives 100. Mono is 0.3 R + 0.59 G + 0.11 B: 3 + 11.8 + 3.3 = 18.1 gives 18. White must
    // stay 255 in spite of float rounding, and its alpha of 0 plays no part.
    const PixelCase cases[] = {
        {"composite half alpha", {200, 100, 50, 128}, true, {100, 50, 25, 255}, 4},
        {"composite opaque", {200, 100, 50, 255}, true, {200, 100, 50, 255}, 4},
        {"composite transparent", {200, 100, 50, 0}, true, {0, 0, 0, 255}, 4},
        {"mono truncates", {10, 20, 30, 255}, false, {18}, 1},
        {"mono white", {255, 255, 255, 0}, false, {255}, 1},
    };
    for (const auto& c : cases) {
        auto image = ldrPixel(c.in[0], c.in[1], c.in[2], c.in[3]);
        if (c.composite) {
            image->compositOnBlack();
            EXPECT_EQ(image->type, Veltra::LDR_RGBA) << c.name;
        } else {
            image->reduceToMono();
            EXPECT_EQ(image->type, Veltra::LDR_MONO) << c.name;
            EXPECT_EQ(image->pixels.size(), 1u) << c.name;
        }
        EXPECT_FALSE(image->hasAlpha) << c.name;
        for (int i = 0; i < c.expectedBytes; ++i) EXPECT_EQ(image->bytes()[i], c.expected[i]) << c.name << " " << i;
    }
}

TEST(ImageBuffer, HdrCompositAndMono) {
    auto image = ImageBuffer::create({2, 1}, Veltra::HDR_RGBA, true);
    const float values[8] = {1.0f, 0.5f, 2.0f, 0.5f, 10.0f, 20.0f, 30.0f, 1.0f};
    std::memcpy(image->pixels.data(), values, sizeof values);
    image->compositOnBlack();
    EXPECT_EQ(image->pixels[0], 0.5f);
    EXPECT_EQ(image->pixels[2], 1.0f);
    EXPECT_EQ(image->pixels[3], 1.0f);
    // This works on the composited values, so the first pixel is weighted from 0.5, 0.25 and 1.0,
    // giving 0.4075. The second gives 18.1: HDR results are not clamped to 1.
    image->reduceToMono();
    EXPECT_EQ(image->type, Veltra::HDR_MONO);
    ASSERT_EQ(image->pixels.size(), 2u);
    EXPECT_FLOAT_EQ(image->pixels[0], 0.5f * 0.3f + 0.25f * 0.59f + 1.0f * 0.11f);
    EXPECT_FLOAT_EQ(image->pixels[1], 10.0f * 0.3f + 20.0f * 0.59f + 30.0f * 0.11f);
}

TEST(ImageBuffer, DetectAlpha) {
    auto image = ImageBuffer::create({2, 2}, Veltra::HDR_RGBA, true);
    EXPECT_TRUE(image->detectAlpha());  // zero-filled: transparent
    for (int p = 0; p < 4; ++p) image->pixels[p * 4 + 3] = 1.0f;
    EXPECT_FALSE(image->detectAlpha());
    // This is the alpha of the third pixel. NaN has to count as not opaque, which a plain "less
    // than 1" test would miss.
    image->pixels[2 * 4 + 3] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(image->detectAlpha());

    EXPECT_FALSE(ldrPixel(1, 2, 3, 255)->detectAlpha());
    EXPECT_TRUE(ldrPixel(1, 2, 3, 254)->detectAlpha());
    // The answer comes from the pixels and not from the hasAlpha flag, which is set for this empty
    // image.
    EXPECT_FALSE(ImageBuffer::create({0, 0}, Veltra::LDR_RGBA, true)->detectAlpha());
}

TEST(ImageBuffer, MonochromeImagesAreRefusedWithTheirMessage) {
    testsupport::LogCapture log;
    auto image = ImageBuffer::create({1, 1}, Veltra::LDR_MONO_ALPHA, true);
    image->bytes()[0] = 7;
    image->bytes()[1] = 9;
    image->compositOnBlack();
    image->reduceToMono();
    // The result is false although the alpha byte is 9: a grey image with alpha counts as
    // monochrome here, and its pixels and flag stay as they were.
    EXPECT_FALSE(image->detectAlpha());
    EXPECT_EQ(image->bytes()[0], 7);
    EXPECT_EQ(image->bytes()[1], 9);
    EXPECT_TRUE(image->hasAlpha);
    EXPECT_TRUE(log.contains("called compositOnBlack() for a monochrome image"));
    EXPECT_TRUE(log.contains("called reduceToMono() for a monochrome image"));
    EXPECT_TRUE(log.contains("detecting alpha on a monochrome image"));
}

TEST(ImageBuffer, FlipVerticalKeepsTheMiddleRow) {
    auto image = ImageBuffer::create({1, 3}, Veltra::LDR_MONO_ALPHA, true);
    const uint8_t rows[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(image->bytes(), rows, 6);
    // A row is only 2 bytes, half a word, so the swap has to work on bytes.
    image->flipVertical();
    const uint8_t expected[6] = {5, 6, 3, 4, 1, 2};
    EXPECT_EQ(std::memcmp(image->bytes(), expected, 6), 0);
}

TEST(ImageBuffer, TakePixelsEmptiesTheImage) {
    auto image = ldrPixel(1, 2, 3, 4);
    image->resize({2, 2}, Veltra::LDR_RGBA, false, true);
    image->sourceInfo = "32-bit RGBA";
    auto array = image->takePixels();
    // The pixels come out as bytes, 2 * 2 * 4 = 16. Size and pixels are reset together, while
    // type, wrap flags and source text stay with the image.
    ASSERT_EQ(array->size(), 16u);
    EXPECT_EQ((*array)[0], 1);
    EXPECT_EQ((*array)[3], 4);
    EXPECT_EQ(image->size.x, 0u);
    EXPECT_EQ(image->size.y, 0u);
    EXPECT_EQ(image->pixels.size(), 0u);
    EXPECT_EQ(image->type, Veltra::LDR_RGBA);
    EXPECT_FALSE(image->canWrapX);
    EXPECT_EQ(image->sourceInfo, "32-bit RGBA");
}

TEST(ImageBuffer, InvalidImageTypeGivesTheFirstRow) {
    testsupport::LogCapture log;
    // Values on both sides of the valid range are tried. Each bad lookup logs exactly once and
    // still returns a usable row.
    EXPECT_EQ(imageTypeInfo(static_cast<Veltra::ImageType>(6)).bytesPerPixel, 4);
    EXPECT_EQ(imageTypeInfo(static_cast<Veltra::ImageType>(-1)).channelCount, 4);
    EXPECT_EQ(log.count("Invalid image type: 6"), 1);
    EXPECT_EQ(log.count("Invalid image type: -1"), 1);
}

TEST(ImageBufferCopyToBitmap, ColourImagesTopRowFirstIntoAWideStride) {
    // 2 x 2 images; row 0 in memory is the bottom row of the picture.
    auto ldr = ImageBuffer::create({2, 2}, Veltra::LDR_RGBA, true);
    const uint8_t ldrPixels[16] = {1, 2, 3, 4, 5, 6, 7, 8,  // bottom row
                                   9, 10, 11, 12, 13, 14, 15, 16};  // top row
    std::memcpy(ldr->bytes(), ldrPixels, 16);
    auto hdr = ImageBuffer::create({2, 2}, Veltra::HDR_RGBA, true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // HDR values are clamped to 0..1, multiplied by 255 and truncated: 0.5 gives 127, 0.999 gives
    // 254, 2.0 gives 255, and both -3.0 and NaN give 0.
    const float hdrPixels[16] = {2.0f, 0.5f, -3.0f, 1.0f, 0.0f, 1.0f, nan, 0.25f,  // bottom row
                                 0.1f, 0.2f, 0.3f, 0.4f, 0.999f, 1.5f, 0.0f, 0.0f};  // top row
    std::memcpy(hdr->bytes(), hdrPixels, sizeof hdrPixels);

    struct Case {
        const char* name;
        const ImageBuffer* image;
        // swap exchanges red and blue only; alpha, if requested, stays the fourth byte.
        bool alpha, swap;
        std::vector<uint8_t> topRow, bottomRow;
    };
    const std::vector<Case> cases = {
        {"ldr rgb", ldr.get(), false, false, {9, 10, 11, 13, 14, 15}, {1, 2, 3, 5, 6, 7}},
        {"ldr rgba", ldr.get(), true, false, {9, 10, 11, 12, 13, 14, 15, 16}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"ldr bgr", ldr.get(), false, true, {11, 10, 9, 15, 14, 13}, {3, 2, 1, 7, 6, 5}},
        {"ldr bgra", ldr.get(), true, true, {11, 10, 9, 12, 15, 14, 13, 16}, {3, 2, 1, 4, 7, 6, 5, 8}},
        {"hdr rgb", hdr.get(), false, false, {25, 51, 76, 254, 255, 0}, {255, 127, 0, 0, 255, 0}},
        {"hdr bgra", hdr.get(), true, true, {76, 51, 25, 102, 0, 255, 254, 0}, {0, 127, 255, 255, 0, 255, 0, 63}},
    };
    for (const Case& c : cases) {
        const int64_t stride = 11;  // wider than any row
        // The filler value occurs in none of the expected rows, so a write into the gap behind a
        // row of 6 or 8 bytes shows up.
        std::vector<uint8_t> bitmap(2 * stride, 0xEE);
        c.image->copyToBitmap(bitmap.data(), stride, c.alpha, c.swap);
        const size_t rowBytes = c.topRow.size();
        EXPECT_EQ(std::vector<uint8_t>(bitmap.begin(), bitmap.begin() + rowBytes), c.topRow) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(bitmap.begin() + stride, bitmap.begin() + stride + rowBytes), c.bottomRow)
            << c.name;
        for (int64_t i = rowBytes; i < stride; ++i) EXPECT_EQ(bitmap[i], 0xEE) << c.name << " gap byte " << i;
    }
}

TEST(ImageBufferCopyToBitmap, MonoImagesWriteNothing) {
    for (Veltra::ImageType type : {Veltra::LDR_MONO, Veltra::HDR_MONO, Veltra::LDR_MONO_ALPHA, Veltra::HDR_MONO_ALPHA}) {
        auto image = ImageBuffer::create({1, 1}, type, true);
        std::vector<uint8_t> bitmap(4, 0xEE);
        testsupport::LogCapture log;
        image->copyToBitmap(bitmap.data(), 4, true, false);
        EXPECT_EQ(bitmap, std::vector<uint8_t>(4, 0xEE)) << int(type);
        const bool mono = type == Veltra::LDR_MONO || type == Veltra::HDR_MONO;
        // Only the types without alpha log the message; the two with alpha are left unwritten in
        // silence.
        EXPECT_EQ(log.contains("only implemented for color images"), mono) << int(type);
    }
}

TEST(ImageBuffer, ResizeWithinLimitsRefusesWithTheSizes) {
    ImageBuffer image;
    testsupport::LogCapture log;
    // 100000 * 100000 * 4 channels are 4 * 10^10 values, which still fit in 64 bits, so a size
    // limit and not an overflow refuses them. This variant returns false where resize throws, and
    // the image stays usable for the next call.
    EXPECT_FALSE(image.resizeWithinLimits({100000, 100000}, Veltra::HDR_RGBA, true, true));
    EXPECT_TRUE(log.contains("image too large: 100000 x 100000 x 4 channels"));
    EXPECT_EQ(image.size.x, 0u);
    EXPECT_EQ(image.pixels.size(), 0u);
    EXPECT_TRUE(image.resizeWithinLimits({4, 2}, Veltra::LDR_MONO, true, false));
    EXPECT_EQ(image.pixels.size(), 2u);
}
