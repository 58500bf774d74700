// Image readers on damaged and hostile files: oversized headers are refused before anything large is
// allocated, truncated data gives a clear error, valid files read the same from memory and from disk, and
// luminance-chroma EXR files keep their colour.
#include <cstring>
#include <string>
#include <vector>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "imaging/ExrImage.h"
#include "imaging/FreeImageCodec.h"
#include "imaging/ImageSizeLimits.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// The magic number, a single-part scanline version field and the header, with no offset table or pixels.
std::string exrHeaderOnly(int width, int height, int channels) {
    Imf::Header header(width, height);
    const char* names[] = {"R", "G", "B", "A", "Z"};
    for (int c = 0; c < channels; ++c) header.channels().insert(names[c], Imf::Channel(Imf::HALF));
    ExrMemoryOStream stream;
    const char start[8] = {0x76, 0x2f, 0x31, 0x01, 2, 0, 0, 0};
    stream.write(start, 8);
    header.writeTo(stream);
    const juce::MemoryBlock& block = stream.data();
    return std::string(static_cast<const char*>(block.getData()), size_t(stream.tellp()));
}

// A complete RGBA EXR file of half pixels written by the library.
std::string exrFile(int width, int height, Imf::Compression compression) {
    Imf::Header header(width, height);
    header.compression() = compression;
    std::vector<Imath::half> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = float(i % 97) * 0.0625f - 1.0f;
    Imf::FrameBuffer frame;
    const char* names[] = {"R", "G", "B", "A"};
    for (int c = 0; c < 4; ++c) {
        header.channels().insert(names[c], Imf::Channel(Imf::HALF));
        frame.insert(names[c], Imf::Slice(Imf::HALF, reinterpret_cast<char*>(pixels.data() + c), 8, 8 * size_t(width)));
    }
    ExrMemoryOStream stream;
    {
        Imf::OutputFile file(stream, header);
        file.setFrameBuffer(frame);
        file.writePixels(height);
    }
    return std::string(static_cast<const char*>(stream.data().getData()), stream.data().getSize());
}

// The same bytes with another data window (the offset table stays as it is).
std::string withDataWindowMax(std::string bytes, int32_t maxX, int32_t maxY) {
    const std::string key("dataWindow\0box2i\0", 17);
    const size_t at = bytes.find(key);
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return bytes;
    std::memcpy(&bytes[at + key.size() + 4 + 8], &maxX, 4);
    std::memcpy(&bytes[at + key.size() + 4 + 12], &maxY, 4);
    return bytes;
}

// Opens and reads the whole RGBA layer; false (with the reason logged) when refused.
bool readAll(Imf::InputFile* file, std::vector<float>& pixels) {
    if (file == nullptr) return false;
    const Veltra::uint32_2 size = exrDataWindowSize(file->header());
    pixels.assign(size_t(size.x) * size.y * 4, 0.0f);
    return readExrPixels(*file, "", pixels.data(), ExrChannelSet::RGBA);
}

void putBigEndian(std::string& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(char((value >> shift) & 0xFF));
}

std::string pngChunk(const char* type, const std::string& data) {
    std::string chunk;
    putBigEndian(chunk, uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    chunk += body;
    putBigEndian(chunk, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    return chunk;
}

// A well-formed PNG header declaring width x height 8-bit RGB pixels, followed by a tiny image data chunk.
std::string pngHeaderOnly(uint32_t width, uint32_t height) {
    std::string header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    header += std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", std::string(20, '\0')) +
           pngChunk("IEND", "");
}

}  // namespace

TEST(DamagedExr, HugeDeclaredImagesAreRefusedBeforeAllocating) {
    const std::string huge = exrHeaderOnly(100000, 100000, 4);
    ASSERT_LT(huge.size(), 400u);
    {
        LogCapture log;
        ExrMemoryIStream stream(huge.data(), huge.size());
        EXPECT_EQ(openExrInput(stream), nullptr);
        EXPECT_TRUE(log.contains("image too large: 100000 x 100000 x 4 channels"));
    }
    TempDir dir;
    testsupport::writeFileBytes(dir / "huge.exr", huge);
    {
        LogCapture log;
        EXPECT_EQ(openExrInput((dir / "huge.exr").string()), nullptr);
        EXPECT_TRUE(log.contains("image too large: 100000 x 100000 x 4 channels"));
    }
    // Within the limits, but far more blocks than the bytes could point to.
    const std::string small = exrHeaderOnly(1000, 1000, 3);
    LogCapture log;
    ExrMemoryIStream stream(small.data(), small.size());
    EXPECT_EQ(openExrInput(stream), nullptr);
    EXPECT_TRUE(log.contains("cannot hold 1000 x 1000 pixels")) << small.size();

    // The limit is a setting.
    const ImageSizeLimits saved = setImageSizeLimits({15, 1 << 20});
    const std::string sixteen = exrFile(4, 4, Imf::ZIP_COMPRESSION);
    ExrMemoryIStream fits(sixteen.data(), sixteen.size());
    EXPECT_EQ(openExrInput(fits), nullptr);
    EXPECT_TRUE(log.contains("image too large: 4 x 4 x 4 channels"));
    setImageSizeLimits(saved);
}

TEST(DamagedExr, PixelsThatTheFileCannotHoldAreRefusedBeforeReading) {
    // Compressed pixels may shrink by the most their compression reaches, with room to spare, and no more;
    // uncompressed ones not at all. A window widened (or heightened within one block) claims more.
    struct Case {
        Imf::Compression compression;
        int width, height;  // as written
        int32_t maxX, maxY;  // the window claimed; -1 keeps the written one
        bool opens;
    } cases[] = {
        {Imf::NO_COMPRESSION, 64, 64, -1, -1, true},
        {Imf::NO_COMPRESSION, 64, 64, 127, 63, false},
        {Imf::RLE_COMPRESSION, 64, 64, -1, -1, true},
        {Imf::ZIP_COMPRESSION, 64, 64, -1, -1, true},
        {Imf::ZIP_COMPRESSION, 64, 64, (1 << 20) - 1, 63, false},
        {Imf::PIZ_COMPRESSION, 64, 64, -1, -1, true},
        {Imf::PXR24_COMPRESSION, 64, 64, -1, -1, true},
        {Imf::B44A_COMPRESSION, 64, 64, -1, -1, true},
        {Imf::DWAB_COMPRESSION, 16, 1, -1, -1, true},
        {Imf::DWAB_COMPRESSION, 16, 1, (1 << 21) - 1, 63, false},
    };
    for (const Case& c : cases) {
        const std::string written = exrFile(c.width, c.height, c.compression);
        const std::string bytes = c.maxX < 0 ? written : withDataWindowMax(written, c.maxX, c.maxY);
        LogCapture log;
        ExrMemoryIStream stream(bytes.data(), bytes.size());
        EXPECT_EQ(openExrInput(stream) != nullptr, c.opens) << int(c.compression) << " " << c.maxX;
        if (!c.opens) {
            EXPECT_TRUE(log.contains("OpenEXR: a file of " + std::to_string(bytes.size()) + " bytes cannot hold " +
                                     std::to_string(c.maxX + 1) + " x " + std::to_string(c.maxY + 1) + " pixels"))
                << int(c.compression);
        }
    }
}

TEST(DamagedExr, OffsetsPastTheEndGiveAClearError) {
    const std::string good = exrFile(8, 8, Imf::NO_COMPRESSION);
    // The offset table sits right before the 8 blocks of 8 + 8 x 8 bytes each.
    const size_t table = good.size() - 8 * (8 + 64) - 8 * 8;
    struct Case {
        const char* name;
        uint64_t offset;
    } cases[] = {{"beyond the end", good.size() + 1000}, {"at the last byte", good.size() - 1}, {"huge", ~uint64_t(0) >> 1}};
    for (const Case& c : cases) {
        std::string bytes = good;
        for (int block = 0; block < 8; ++block) std::memcpy(&bytes[table + 8 * size_t(block)], &c.offset, 8);
        LogCapture log;
        ExrMemoryIStream stream(bytes.data(), bytes.size());
        auto file = openExrInput(stream);
        std::vector<float> pixels;
        EXPECT_FALSE(readAll(file.get(), pixels)) << c.name;
        EXPECT_TRUE(log.contains("OpenEXR: ")) << c.name;
    }
    // A file cut inside its pixels.
    const std::string cut = good.substr(0, good.size() - 100);
    LogCapture log;
    ExrMemoryIStream stream(cut.data(), cut.size());
    auto file = openExrInput(stream);
    std::vector<float> pixels;
    EXPECT_FALSE(readAll(file.get(), pixels));
    EXPECT_TRUE(log.contains("OpenEXR: "));
}

TEST(DamagedExr, ValidFilesReadTheSameFromMemoryAndFromDisk) {
    TempDir dir;
    for (Imf::Compression compression : {Imf::NO_COMPRESSION, Imf::RLE_COMPRESSION, Imf::ZIPS_COMPRESSION,
                                         Imf::ZIP_COMPRESSION, Imf::PIZ_COMPRESSION, Imf::PXR24_COMPRESSION,
                                         Imf::B44_COMPRESSION, Imf::DWAA_COMPRESSION}) {
        const std::string bytes = exrFile(37, 41, compression);
        const auto path = dir / "valid.exr";
        testsupport::writeFileBytes(path, bytes);
        std::vector<float> fromDisk, fromMemory;
        ASSERT_TRUE(readAll(openExrInput(path.string()).get(), fromDisk)) << int(compression);
        ExrMemoryIStream stream(bytes.data(), bytes.size());
        ASSERT_TRUE(readAll(openExrInput(stream).get(), fromMemory)) << int(compression);
        ASSERT_EQ(fromDisk.size(), fromMemory.size());
        EXPECT_EQ(std::memcmp(fromDisk.data(), fromMemory.data(), fromDisk.size() * sizeof(float)), 0) << int(compression);
    }
}

TEST(DamagedExr, LuminanceChromaFilesReadInColour) {
    const int width = 6, height = 4;
    std::vector<Imf::Rgba> written(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) written[size_t(y * width + x)] = Imf::Rgba(0.8f, 0.3f, 0.1f, 0.5f);
    }
    for (Imf::RgbaChannels channels : {Imf::WRITE_YCA, Imf::WRITE_YC}) {
        TempDir dir;
        const std::string path = (dir / "yc.exr").string();
        {
            Imf::RgbaOutputFile file(path.c_str(), width, height, channels);
            file.setFrameBuffer(written.data(), 1, width);
            file.writePixels(height);
        }
        auto file = openExrInput(path);
        ASSERT_TRUE(file);
        juce::String info;
        const ExrChannelSet set = detectExrChannels(*file, "", info);
        const bool alpha = channels == Imf::WRITE_YCA;
        EXPECT_EQ(set, alpha ? ExrChannelSet::RGBA : ExrChannelSet::RGB);
        EXPECT_EQ(info, alpha ? "64-bit RGBA HDR" : "48-bit RGB HDR");
        std::vector<float> pixels(size_t(width) * height * 4);
        ASSERT_TRUE(readExrPixels(*file, "", pixels.data(), set));
        for (size_t p = 0; p < size_t(width) * height; ++p) {
            // Half precision and the chroma subsampling of a flat picture leave about 1 % of error.
            EXPECT_NEAR(pixels[4 * p], 0.8f, 0.01f) << p;
            EXPECT_NEAR(pixels[4 * p + 1], 0.3f, 0.01f) << p;
            EXPECT_NEAR(pixels[4 * p + 2], 0.1f, 0.01f) << p;
            EXPECT_EQ(pixels[4 * p + 3], alpha ? 0.5f : 1.0f) << p;
        }
    }
}

TEST(DamagedPng, HugeDeclaredImagesAreRefusedBeforeAllocating) {
    const std::string png = pngHeaderOnly(65535, 65535);
    ASSERT_LE(png.size(), 100u);
    LoadedFreeImage loaded;
    LogCapture log;
    EXPECT_FALSE(loadFreeImage(loaded, png.data(), png.size()));
    EXPECT_TRUE(log.contains("image too large: 65535 x 65535 x 3 channels"));

    // Within the limits, but no 100-byte file holds 10000 x 10000 pixels.
    const std::string wide = pngHeaderOnly(10000, 10000);
    EXPECT_FALSE(loadFreeImage(loaded, wide.data(), wide.size()));
    EXPECT_TRUE(log.contains("PNG image of " + std::to_string(wide.size()) + " bytes cannot hold 10000 x 10000 pixels"));
}

TEST(DamagedPng, UndecodableDataIsReportedAndExrIsLeftToOpenExr) {
    const std::string small = pngHeaderOnly(4, 4);  // the image data chunk holds no valid stream
    LoadedFreeImage loaded;
    {
        LogCapture log;
        EXPECT_FALSE(loadFreeImage(loaded, small.data(), small.size()));
        EXPECT_TRUE(log.contains("FreeImage could not read the PNG image: ")) << log.lines().size();
    }
    const std::string exr = exrHeaderOnly(4, 4, 3);
    LogCapture log;
    EXPECT_FALSE(loadFreeImage(loaded, exr.data(), exr.size()));
    EXPECT_TRUE(log.lines().empty());
}
