#include "imaging/FreeImageCodec.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "FreeImageBytes.h"
#include "testsupport/LogCapture.h"
#include "testsupport/RunTool.h"
#include "testsupport/TempDir.h"

using testsupport::LogCapture;
using testsupport::TempDir;
using testsupport::runTool;

namespace {

using imagingtest::encode;

bool load(LoadedFreeImage& loaded, const std::string& bytes) { return loadFreeImage(loaded, bytes.data(), bytes.size()); }

}  // namespace

TEST(FreeImageLoad, BitDepthsAreNormalisedWithTheirSourceText) {
    fipImage mono(FIT_BITMAP, 9, 2, 1);
    RGBQUAD* palette = mono.getPalette();
    palette[0] = {0, 0, 0, 0};
    palette[1] = {255, 255, 255, 0};
    // One-bit pixels are packed from the highest bit down, so 0x80 sets the leftmost pixel and
    // leaves its neighbour black. After loading, each pixel has its own byte, hence 255 and then 0
    // below.
    mono.getScanLine(0)[0] = 0x80;  // first pixel white
    LoadedFreeImage loadedMono;
    ASSERT_TRUE(load(loadedMono, encode(mono, FIF_PNG)));
    EXPECT_EQ(loadedMono.sourceInfo, "1-bit mono LDR");
    EXPECT_EQ(loadedMono.image.getBitsPerPixel(), 8u);
    EXPECT_EQ(loadedMono.image.getScanLine(0)[0], 255);
    EXPECT_EQ(loadedMono.image.getScanLine(0)[1], 0);
    EXPECT_FALSE(freeImageIsColour(loadedMono.image));

    fipImage hiColour;
    // The fipImage constructor takes no channel masks, so the 5-6-5 bitmap comes from the C
    // function; the assignment hands it to hiColour, which frees it.
    hiColour = FreeImage_Allocate(2, 2, 16, FI16_565_RED_MASK, FI16_565_GREEN_MASK, FI16_565_BLUE_MASK);
    LoadedFreeImage loadedHi;
    ASSERT_TRUE(load(loadedHi, encode(hiColour, FIF_BMP)));
    EXPECT_EQ(loadedHi.sourceInfo, "16-bit hi-color");
    EXPECT_EQ(loadedHi.image.getBitsPerPixel(), 32u);

    fipImage rgb16(FIT_RGB16, 2, 2, 48);
    LoadedFreeImage loadedRgb16;
    ASSERT_TRUE(load(loadedRgb16, encode(rgb16, FIF_PNG)));
    EXPECT_EQ(loadedRgb16.sourceInfo, "48-bit RGB HDR");
    EXPECT_TRUE(freeImageIsHdr(loadedRgb16.image));
    EXPECT_TRUE(freeImageIsColour(loadedRgb16.image));

    LoadedFreeImage nothing;
    EXPECT_FALSE(loadFreeImage(nothing, "not an image at all", 19));
    EXPECT_FALSE(loadFreeImage(nothing, nullptr, 0));
}

TEST(FreeImageConvert, BitmapToBufferTable) {
    // The whole signed range maps onto 0 to 1, so -32768 becomes 0 and not a negative value. The
    // output starts at -1 so that a pixel left unwritten fails the test.
    fipImage int16(FIT_INT16, 2, 1, 16);
    reinterpret_cast<int16_t*>(int16.getScanLine(0))[0] = -32768;
    reinterpret_cast<int16_t*>(int16.getScanLine(0))[1] = 32767;
    float mono[2] = {-1, -1};
    ImageConvert::bitmapToBuffer(int16, mono, Veltra::HDR_MONO);
    EXPECT_EQ(mono[0], 0.0f);
    EXPECT_EQ(mono[1], 1.0f);

    fipImage rgba16(FIT_RGBA16, 1, 1, 64);
    const uint16_t pixel[4] = {65535, 0, 0, 32768};
    std::memcpy(rgba16.getScanLine(0), pixel, 8);
    float rgba[4] = {};
    ImageConvert::bitmapToBuffer(rgba16, rgba, Veltra::HDR_RGBA);
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);
    EXPECT_EQ(rgba[1], 0.0f);
    // 32768 / 65535 is about 0.500008, which lies within the tolerance of the expected value; the
    // divisor is 65535 and not 65536, so that full scale gives exactly 1.
    EXPECT_NEAR(rgba[3], 0.50001f, 1e-5f);
    EXPECT_TRUE(freeImageHasAlpha(rgba16));

    // 24-bit bitmap bytes are blue, green, red.
    fipImage bgr(FIT_BITMAP, 1, 1, 24);
    uint8_t* p = bgr.getScanLine(0);
    p[FI_RGBA_RED] = 10, p[FI_RGBA_GREEN] = 20, p[FI_RGBA_BLUE] = 30;
    uint8_t colour[4] = {};
    ImageConvert::bitmapToBuffer(bgr, colour, Veltra::LDR_RGBA);
    EXPECT_EQ(colour[0], 10);
    EXPECT_EQ(colour[2], 30);
    // A 24-bit bitmap has no alpha of its own, so the converter fills in opaque.
    EXPECT_EQ(colour[3], 255);
    uint8_t grey = 0;
    // The three channel values differ so that a swap shows: with red and blue exchanged the sum
    // would be 21.9 and the result 21.
    ImageConvert::bitmapToBuffer(bgr, &grey, Veltra::LDR_MONO);
    EXPECT_EQ(grey, 18);  // 30 * 0.11 + (20 * 0.59 + 10 * 0.3) = 18.1, truncated
    EXPECT_FALSE(freeImageHasAlpha(bgr));

    // The capture starts after the conversions that succeed, so the count of two lines at the end
    // belongs to the two refused calls. A refused conversion must leave its destination as it was.
    LogCapture log;
    float untouched[4] = {};
    ImageConvert::bitmapToBuffer(bgr, untouched, Veltra::HDR_RGBA);
    EXPECT_TRUE(log.contains("Tried to convert between HDR and LDR."));
    for (float v : untouched) EXPECT_EQ(v, 0.0f);
    uint8_t two[2] = {};
    ImageConvert::bitmapToBuffer(bgr, two, Veltra::LDR_MONO_ALPHA);  // would overrun a two-byte pixel
    EXPECT_EQ(two[0], 0);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(FreeImageConvert, HdrToSixteenBitClampsAndTruncates) {
    // Half scale is 0.5 * 65535 = 32767.5, which tells truncation (32767) from rounding (32768).
    // NaN needs handling of its own, because converting it to an integer is undefined in C++; it
    // must come out as 0. The output starts at 1 so that both zeros prove a write.
    const float values[4] = {-0.5f, 0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN()};
    uint16_t out[4] = {1, 1, 1, 1};
    ImageConvert::hdrBufferToBitmap(Veltra::HDR_MONO, values, 16, false, out, 8, {4, 1});
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 32767);
    EXPECT_EQ(out[2], 65535);
    EXPECT_EQ(out[3], 0);
}

TEST(FreeImageConvert, LdrToBitmapSwapsRedAndBlue) {
    const uint8_t rgba[4] = {1, 2, 3, 4};
    uint8_t out[4] = {};
    ImageConvert::ldrBufferToBitmap(Veltra::LDR_RGBA, rgba, 4, true, out, 4, {1, 1});
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[3], 4);
    const uint8_t va[2] = {7, 9};
    // The grey value is repeated into the colour bytes and the second byte becomes alpha. The
    // output still holds the previous pixel, so 7 and 9 can come only from this call.
    ImageConvert::ldrBufferToBitmap(Veltra::LDR_MONO_ALPHA, va, 2, true, out, 4, {1, 1});
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(out[3], 9);
}

TEST(PngWriter, EightAndSixteenBitFilesWithMetadata) {
    TempDir dir;
    struct Case {
        const char* name;
        Veltra::ImageType type;
        bool alpha;
        // The comma after "RGB" is part of the match: it rules out the "RGB+alpha" kind, so a file
        // that kept an unwanted alpha channel fails.
        const char* pngcheckKind;
        unsigned bits;
    } cases[] = {
        {"ldr.png", Veltra::LDR_RGBA, true, "32-bit RGB+alpha", 32},
        {"ldr24.png", Veltra::LDR_RGBA, false, "24-bit RGB,", 24},
        {"hdr48.png", Veltra::HDR_RGBA, false, "48-bit RGB,", 48},
        {"hdr64.png", Veltra::HDR_RGBA, true, "64-bit RGB+alpha", 64},
        {"mono16.png", Veltra::HDR_MONO, false, "16-bit grayscale", 16},
        {"mono8.png", Veltra::LDR_MONO, false, "8-bit grayscale", 8},
    };
    for (const auto& c : cases) {
        // A 2 x 2 picture given top-down: the top row red, the bottom row blue.
        auto image = ImageBuffer::create({2, 2}, c.type, true);
        const auto& info = image->typeInfo();
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                uint8_t* p = image->bytes() + (y * 2 + x) * info.bytesPerPixel;
                // Mono types take just the first value, giving a white row above a black one. The
                // alpha of 0.5 becomes 127 in the 8-bit types.
                const float v[4] = {y == 0 ? 1.0f : 0.0f, 0.0f, y == 0 ? 0.0f : 1.0f, 0.5f};
                for (int ch = 0; ch < info.channelCount; ++ch) {
                    if (info.isHdr) reinterpret_cast<float*>(p)[ch] = v[ch];
                    else p[ch] = uint8_t(v[ch] * 255);
                }
            }
        }
        FipImageWriter writer;
        writer.setImage(c.type, image->bytes(), int64_t(image->rowBytes()), image->size, false, c.alpha);
        writer.setMetadata("veltra", "{\"pass\":\"Beauty\"}");
        const auto path = dir / c.name;
        ASSERT_TRUE(writer.write(path.string())) << c.name;

        // pngcheck reads the file independently of FreeImage, so a mistake shared by the library's
        // writer and reader would still be noticed.
        const std::string check = runTool("pngcheck -v '" + path.string() + "'");
        EXPECT_NE(check.find("No errors detected"), std::string::npos) << check;
        EXPECT_NE(check.find(c.pngcheckKind), std::string::npos) << check;
        EXPECT_NE(check.find("iTXt at offset"), std::string::npos) << check;
        EXPECT_NE(check.find("keyword: veltra\n"), std::string::npos) << check;
        // The iTXt chunk: keyword, NUL, no compression, no language or translated keyword, then the text.
        const std::string bytes = testsupport::readFileBytes(path);
        // The length is given because the text holds NUL bytes, at which a plain C string would
        // end: 4 for the chunk type, 6 for the keyword, 5 NULs and 17 of JSON make 32.
        EXPECT_NE(bytes.find(std::string("iTXtveltra\0\0\0\0\0{\"pass\":\"Beauty\"}", 32)), std::string::npos);

        LoadedFreeImage loaded;
        ASSERT_TRUE(load(loaded, testsupport::readFileBytes(path))) << c.name;
        EXPECT_EQ(loaded.image.getBitsPerPixel(), c.bits) << c.name;
        if (info.isColor) {
            // Upright: FreeImage's last scan line is the top (red) row.
            auto buffer = ImageBuffer::create({2, 2}, info.isHdr ? Veltra::HDR_RGBA : Veltra::LDR_RGBA, true);
            ImageConvert::bitmapToBuffer(loaded.image, buffer->bytes(), buffer->type);
            if (info.isHdr) {
                // Index 8 is the red value of the first pixel in the second scan line, 2 pixels of
                // 4 channels further on. An image saved upside down would have red in the first
                // scan line instead.
                EXPECT_EQ(buffer->pixels[2 * 4 * 1 + 0], 1.0f) << c.name;  // top row red
                EXPECT_EQ(buffer->pixels[2], 1.0f) << c.name;              // bottom row blue
            } else {
                EXPECT_EQ(buffer->bytes()[2 * 4 + 0], 255) << c.name;
                EXPECT_EQ(buffer->bytes()[2], 255) << c.name;
            }
        }
    }
}

TEST(PngWriter, FailedSavesKeepTheOldFile) {
    TempDir dir;
    LogCapture log;
    const auto target = dir / "keep.jpg";
    testsupport::writeFileBytes(target, "old");
    // No image is set, so the write must fail before it touches the existing file.
    FipImageWriter empty(FIF_JPEG);
    EXPECT_FALSE(empty.write(target.string()));
    // JPEG cannot hold a 16-bit bitmap: FreeImage refuses it after the temporary file was made.
    float pixel[4] = {1, 1, 1, 1};
    FipImageWriter jpeg(FIF_JPEG);
    jpeg.setImage(Veltra::HDR_RGBA, pixel, 16, {1, 1}, true, true);
    EXPECT_FALSE(jpeg.write(target.string()));
    EXPECT_EQ(testsupport::readFileBytes(target), "old");
    // One entry means that just keep.jpg is left: the failed save has removed its temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // -1 is FIF_UNKNOWN, which leaves the format to the file name's extension. Memory has no name
    // to go by, so saving there fails, and so does an extension that no format claims.
    FipImageWriter guess(-1);
    guess.setImage(Veltra::HDR_RGBA, pixel, 16, {1, 1}, true, true);
    fipMemoryIO memory;
    EXPECT_FALSE(guess.writeToMemory(memory));
    EXPECT_TRUE(log.contains("FIF_UNKNOWN is not a valid output format for saving into memory"));
    EXPECT_TRUE(guess.write((dir / "guessed.png").string()));
    EXPECT_FALSE(guess.write((dir / "unknown.xyz").string()));
    EXPECT_FALSE(guess.write(FileName()));
    EXPECT_TRUE(log.contains("invalid characters in file path: "));

    FipImageWriter png;
    // The same pixel goes into memory with the default format, which shows that the refusal above
    // came from the unknown format and not from the image.
    png.setImage(Veltra::HDR_RGBA, pixel, 16, {1, 1}, true, true);
    fipMemoryIO pngMemory;
    EXPECT_TRUE(png.writeToMemory(pngMemory));
}

TEST(PngReader, DamagedFilesAreRefusedWithoutCrashing) {
    fipImage image(FIT_BITMAP, 16, 16, 32);
    for (unsigned y = 0; y < 16; ++y) {
        for (unsigned x = 0; x < 64; ++x) image.getScanLine(y)[x] = uint8_t(x * 7 + y);
    }
    const std::string good = encode(image, FIF_PNG);
    std::vector<std::string> damaged;
    // The cuts leave the bare 8-byte signature, a header chunk that ends inside its checksum, half
    // the file, and a file without its 12-byte end chunk and the byte before it.
    for (size_t cut : {size_t(8), size_t(30), good.size() / 2, good.size() - 13}) damaged.push_back(good.substr(0, cut));
    // The fixed seed damages the same bits on each run, so a failure can be repeated.
    std::mt19937 random(99);
    for (int i = 0; i < 40; ++i) {
        std::string bytes = good;
        // One bit is flipped somewhere after the signature. The signature stays whole so that the
        // data is still taken for PNG, which the log text below relies on.
        bytes[8 + random() % (bytes.size() - 8)] ^= char(1 << (random() % 8));
        damaged.push_back(bytes);
    }
    int refused = 0;
    for (const std::string& bytes : damaged) {
        LoadedFreeImage loaded;
        LogCapture log;
        if (!load(loaded, bytes)) {
            ++refused;
            EXPECT_TRUE(log.contains("FreeImage could not read the PNG image: ")) << bytes.size();
        } else {
            // Whatever FreeImage still accepts must convert within its own size.
            auto buffer = ImageBuffer::create(freeImageSize(loaded.image), Veltra::LDR_RGBA, true);
            // HDR images are skipped because the converter refuses to mix them with an LDR buffer.
            if (!freeImageIsHdr(loaded.image)) ImageConvert::bitmapToBuffer(loaded.image, buffer->bytes(), buffer->type);
        }
    }
    // Of the 44 damaged files at least 30 must be refused; the rest is room for flips that
    // FreeImage tolerates.
    EXPECT_GE(refused, 30);
}

TEST(FreeImageFormats, HdrExportFollowsTheFileName) {
    EXPECT_TRUE(canExportHdr(FileName("/tmp/a.hdr")));
    EXPECT_FALSE(canExportHdr(FileName("/tmp/a.png")));
    EXPECT_FALSE(canExportHdr(FileName("/tmp/a.unknown")));
}
