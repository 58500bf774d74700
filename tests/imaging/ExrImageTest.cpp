/*
 * Checks EXR writing and reading by sending small images with known values through files and
 * memory streams. Pixels enter a writer as layers, leave through write or writeToStream, and come
 * back through openExrInput, detectExrChannels and readExrPixels, where the detected channel set
 * decides how the float buffer is laid out. OpenEXR's own classes and the exrheader tool act as
 * the independent second opinion on one side of the trip. Refusals are checked twice, by the
 * return value and by the captured log, so a LogCapture has to exist before the call that is
 * expected to complain.
 */
#include "imaging/ExrImage.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfDeepFrameBuffer.h>
#include <OpenEXR/ImfDeepScanLineInputFile.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <gtest/gtest.h>

#include "imaging/ImagingLog.h"
#include "testsupport/LogCapture.h"
#include "testsupport/RunTool.h"
#include "testsupport/TempDir.h"

using testsupport::LogCapture;
using testsupport::TempDir;
using testsupport::runTool;

namespace {

// A 1 x 2 bottom-up HDR_RGBA image: the bottom pixel first in memory.
struct TwoRowImage {
    // Every value here is exact in half precision as well, so tests may compare with equality
    // after a 16-bit round trip.
    float pixels[8] = {0.25f, 0.5f, 0.75f, 1.0f,  // bottom
                       2.0f, 3.0f, 4.0f, 0.5f};   // top
};

// Writes an EXR file through the library itself, one FLOAT or HALF channel per name.
void writeTestExr(const std::string& path, Imath::Box2i window, const std::vector<std::string>& names,
                  Imf::PixelType type, float valueBase) {
    Imf::Header header(window, window);
    // Window corners are inclusive, hence the + 1: from (-8, -8) to (-6, -7) gives 3 x 2 pixels.
    const int w = window.max.x - window.min.x + 1, h = window.max.y - window.min.y + 1;
    // Both precisions are filled and only the one matching the type is bound. The frame buffer
    // keeps bare pointers into these vectors, so they must stay alive and unresized until
    // writePixels returns.
    std::vector<std::vector<float>> floats(names.size(), std::vector<float>(size_t(w * h)));
    std::vector<std::vector<Imath::half>> halves(names.size(), std::vector<Imath::half>(size_t(w * h)));
    Imf::FrameBuffer frame;
    for (size_t c = 0; c < names.size(); ++c) {
        for (int i = 0; i < w * h; ++i) {
            // Channel and pixel can be told from the value: with base 10, channel 1 at pixel 3
            // holds 10 + 1 + 0.375 = 11.375. Steps of one eighth stay exact as halves for images
            // this small.
            floats[c][size_t(i)] = valueBase + float(c) + float(i) * 0.125f;
            halves[c][size_t(i)] = floats[c][size_t(i)];
        }
        header.channels().insert(names[c], Imf::Channel(type));
        char* base = type == Imf::HALF ? reinterpret_cast<char*>(halves[c].data()) : reinterpret_cast<char*>(floats[c].data());
        const size_t element = type == Imf::HALF ? 2 : 4;
        // Slice::Make takes the address of the window's first pixel and works out the origin
        // itself. A plain Slice expects the address of pixel (0, 0), which would be wrong for a
        // window that starts at -8.
        frame.insert(names[c], Imf::Slice::Make(type, base, window, element, element * size_t(w)));
    }
    Imf::OutputFile file(path.c_str(), header);
    file.setFrameBuffer(frame);
    file.writePixels(h);
}

// Sizes the buffer from the data window: one float per pixel for Y, four for every other set, mono
// with alpha included. The -7 fill marks floats that the reader left alone.
std::vector<float> readLayer(Imf::InputFile& file, const std::string& layer, ExrChannelSet set) {
    const Veltra::uint32_2 size = exrDataWindowSize(file.header());
    const size_t floatsPerPixel = set == ExrChannelSet::Y ? 1 : 4;
    std::vector<float> pixels(size.x * size.y * floatsPerPixel, -7.0f);
    EXPECT_TRUE(readExrPixels(file, layer, pixels.data(), set));
    return pixels;
}

}  // namespace

TEST(ExrData, MagicNeedsMoreThanFourBytes) {
    const unsigned char magic[8] = {0x76, 0x2f, 0x31, 0x01, 2, 0, 0, 0};
    // All eight bytes are present in both calls; only the size argument changes, and the four
    // magic bytes by themselves do not count as EXR data.
    EXPECT_FALSE(isExrData(magic, 4));
    EXPECT_TRUE(isExrData(magic, 5));
    const unsigned char png[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    EXPECT_FALSE(isExrData(png, 8));
}

TEST(ExrWriter, BottomUpImageIsStoredUprightWithItsHeader) {
    TempDir dir;
    const std::string path = (dir / "bottom-up.exr").string();
    TwoRowImage image;
    // The writer's compression codes in these tests lie one above the library's enum: 1 is none, 4
    // is ZIP (3 in the library) and 5 is PIZ (4 in the library).
    ExrImageWriter writer({1, 2}, 5 /* PIZ */, true);
    // The 16 is the length of one row in bytes: one pixel of four floats.
    ASSERT_TRUE(writer.addLayer("", Veltra::HDR_RGBA, image.pixels, 16, false, true));
    writer.setMetadata("veltra", "{\"k\":1}");
    ASSERT_TRUE(writer.write(path));

    const std::string header = runTool("exrheader '" + path + "'");
    // Line order only says how rows are arranged in the file. Row y = 0 is still the top of the
    // picture, so readers need no flip.
    EXPECT_NE(header.find("lineOrder (type lineOrder): decreasing y"), std::string::npos) << header;
    EXPECT_NE(header.find("compression (type compression): piz"), std::string::npos) << header;
    EXPECT_NE(header.find("R, 32-bit floating-point"), std::string::npos) << header;
    EXPECT_NE(header.find("A, 32-bit floating-point"), std::string::npos) << header;
    EXPECT_NE(header.find("veltra (type string): \"{\"k\":1}\""), std::string::npos) << header;

    // The library's own RGBA reader sees the top pixel at y = 0.
    Imf::RgbaInputFile rgba(path.c_str());
    Imf::Rgba upright[2];
    // Strides count pixels here, and a row is one pixel wide, so both are 1. Imf::Rgba holds
    // halves; the equality checks below work because the values are exact in that format.
    rgba.setFrameBuffer(upright, 1, 1);
    rgba.readPixels(0, 1);
    EXPECT_EQ(float(upright[0].r), 2.0f);
    EXPECT_EQ(float(upright[0].a), 0.5f);
    EXPECT_EQ(float(upright[1].r), 0.25f);

    auto file = openExrInput(path);
    ASSERT_TRUE(file);
    juce::String info;
    ASSERT_EQ(detectExrChannels(*file, "", info), ExrChannelSet::RGBA);
    const std::vector<float> pixels = readLayer(*file, "", ExrChannelSet::RGBA);
    // Rows come back top first: the top pixel, then the bottom one.
    const std::vector<float> expected = {2.0f, 3.0f, 4.0f, 0.5f, 0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_EQ(pixels, expected);
}

TEST(ExrWriter, HalfTopDownLayerWithoutAlpha) {
    TempDir dir;
    const std::string path = (dir / "half.exr").string();
    TwoRowImage image;  // read here as top-down
    // All three flags are the opposite of those in the bottom-up test, so together they must give
    // half pixels, increasing y and no A channel.
    ExrImageWriter writer({1, 2}, 1, false);
    ASSERT_TRUE(writer.addLayer("", Veltra::HDR_RGBA, image.pixels, 16, true, false));
    ASSERT_TRUE(writer.write(path));
    const std::string header = runTool("exrheader '" + path + "'");
    EXPECT_NE(header.find("G, 16-bit floating-point"), std::string::npos) << header;
    EXPECT_EQ(header.find("A, "), std::string::npos) << header;
    EXPECT_NE(header.find("lineOrder (type lineOrder): increasing y"), std::string::npos) << header;
    EXPECT_NE(header.find("compression (type compression): none"), std::string::npos) << header;

    auto file = openExrInput(path);
    ASSERT_TRUE(file);
    juce::String info;
    EXPECT_EQ(detectExrChannels(*file, "", info), ExrChannelSet::RGB);
    // The number is bits per pixel: three channels of 16 bits make 48.
    EXPECT_EQ(info, "48-bit RGB HDR");
    // Asks for RGBA although only RGB is stored, which is not an error. The second pixel had alpha
    // 0.5 in memory; it comes back as 1 because alpha was never written.
    const std::vector<float> pixels = readLayer(*file, "", ExrChannelSet::RGBA);
    const std::vector<float> expected = {0.25f, 0.5f, 0.75f, 1.0f, 2.0f, 3.0f, 4.0f, 1.0f};  // alpha filled with 1
    EXPECT_EQ(pixels, expected);
}

TEST(ExrWriter, InvalidCompressionCodesFallBackToZip) {
    for (int code : {0, 9, -3}) {
        TempDir dir;
        const std::string path = (dir / "zip.exr").string();
        // The bad code is reported by the constructor, so the capture has to start before the
        // writer is built.
        LogCapture log;
        float value[2] = {0.5f, 1.0f};
        ExrImageWriter writer({1, 1}, code, true);
        EXPECT_TRUE(log.contains("invalid EXR compression type " + std::to_string(code)));
        ASSERT_TRUE(writer.addLayer("", Veltra::HDR_MONO_ALPHA, value, 8, false, true));
        ASSERT_TRUE(writer.write(path));
        EXPECT_NE(runTool("exrheader '" + path + "'").find("compression (type compression): zip, multi"),
                  std::string::npos);
    }
}

TEST(ExrWriter, EightBitInputIsRefusedInsteadOfOverRead) {
    LogCapture log;
    // Two RGBA pixels of one byte per channel. Read as floats, the same row would take 2 x 16 = 32
    // bytes and run far past these 8.
    uint8_t ldr[8] = {};
    ExrImageWriter writer({2, 1}, 4, true);
    EXPECT_FALSE(writer.addLayer("", Veltra::LDR_RGBA, ldr, 8, true, true));
    EXPECT_FALSE(writer.addLayer("", Veltra::LDR_MONO, ldr, 2, false, false));
    // A render pass image of an LDR result holds 8-bit channels: a quarter of the bytes of a float pass.
    auto pass = makeRef<TonemapResultBuffer>(Veltra::RENDER_PASS_BEAUTY, false, 2 * 4, 1);
    EXPECT_FALSE(writer.addPassLayer("Beauty", pass, false, true));
    EXPECT_FALSE(writer.addPassLayer("Beauty", nullptr, false, true));
    // Every refused call, the null pass included, logs exactly one line.
    EXPECT_EQ(log.lines().size(), 4u);
}

TEST(ExrWriter, EmptyPathAndFailedWritesKeepTheOldFile) {
    LogCapture log;
    float value[4] = {1, 1, 1, 1};
    ExrImageWriter writer({1, 1}, 4, true);
    ASSERT_TRUE(writer.addLayer("", Veltra::HDR_RGBA, value, 16, false, true));
    EXPECT_FALSE(writer.write(""));
    EXPECT_TRUE(log.contains("invalid characters in file path: "));

    TempDir dir;
    const auto target = dir / "keep.exr";
    // The old content serves as a witness: a write that fails must leave the target byte for byte
    // as it was.
    testsupport::writeFileBytes(target, "old content");
    ExrImageWriter broken({0, 0}, 4, true);  // the library refuses an empty data window
    EXPECT_FALSE(broken.addLayer("", Veltra::HDR_RGBA, value, 16, false, true));
    // The writer has no usable size and no layer, so this must fail without replacing the target.
    EXPECT_FALSE(broken.write(target.string()));
    EXPECT_TRUE(log.contains("OpenEXR: invalid image size 0x0"));
    EXPECT_EQ(testsupport::readFileBytes(target), "old content");
    // Counts the directory entries: only keep.exr may be there, and a leftover partial file would
    // make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left

    // A missing parent folder is an error; it is not created. The next line then uses the same
    // writer with success, so a failed write does not use up its layers.
    EXPECT_FALSE(writer.write((dir / "missing-folder" / "x.exr").string()));
    EXPECT_TRUE(writer.write(target.string()));
    EXPECT_TRUE(isExrData(testsupport::readFileBytes(target).data(), testsupport::readFileBytes(target).size()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ExrWriter, MetadataKeysTheHeaderRefusesAreSkipped) {
    LogCapture log;
    ExrImageWriter writer({1, 1}, 4, true);
    writer.setMetadata("", "x");
    // The header already has a compression attribute of another type, and OpenEXR rejects a string
    // in its place, just as it rejects the empty name above. Each is logged and skipped, so the
    // later key still gets in.
    writer.setMetadata("compression", "not a compression");
    writer.setMetadata("note", "kept");
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(writer.header().typedAttribute<Imf::StringAttribute>("note").value(), "kept");
    EXPECT_EQ(writer.header().compression(), Imf::ZIP_COMPRESSION);
}

TEST(ExrWriter, SavingIsLoggedUnderItsFlag) {
    TempDir dir;
    LogCapture log;
    // The flag is a global that outlives this test, so its old value is kept and put back after
    // the write.
    const int saved = imageSaving;
    imageSaving = 1;
    float value[4] = {1, 1, 1, 1};
    ExrImageWriter writer({1, 1}, 4, true);
    ASSERT_TRUE(writer.addLayer("", Veltra::HDR_RGBA, value, 16, false, true));
    const std::string path = (dir / "log.exr").string();
    EXPECT_TRUE(writer.write(path));
    imageSaving = saved;
    // A 1 x 1 image has inclusive windows from 0 to 0. The compression is logged with the
    // library's number, 3 for ZIP, not with the code 4 passed to the writer.
    EXPECT_TRUE(log.contains("saving into EXR file '" + path +
                             "': displayWindow [0,0]x[0,0], dataWindow [0,0]x[0,0], pixel-aspect 1.000000, compression 3"));
    EXPECT_TRUE(log.contains("wrote EXR pixels for '" + path + "'"));
}

TEST(ExrWriter, MultiLayerPassesThroughMemory) {
    Veltra::RenderResultStatistics stats;
    // The third argument is the bytes of one row and the fourth the row count: two pixels of four
    // floats here, two pixels of two floats for the mask.
    auto beauty = makeRef<TonemapResultBuffer>(Veltra::RENDER_PASS_BEAUTY, false, 2 * 16, 1);
    auto mask = makeRef<TonemapResultBuffer>(static_cast<Veltra::RenderPassId>(1000), true, 2 * 8, 1);
    const float colour[8] = {1, 2, 3, 0.5f, 5, 6, 7, 1};
    const float value[4] = {0.25f, 1, 0.75f, 0};
    std::memcpy(beauty->buffer(), colour, sizeof colour);
    std::memcpy(mask->buffer(), value, sizeof value);
    ExrImageWriter writer({2, 1}, 4, true);
    ASSERT_TRUE(writer.addPassLayers({{"Beauty", beauty}, {"Mask", mask}}, false, true));
    ExrMemoryOStream stream;
    ASSERT_TRUE(writer.writeToStream(stream));
    juce::MemoryBlock block;
    stream.takeData(block);
    // takeData hands the bytes over and leaves the stream empty, so it can be called once per
    // written file.
    EXPECT_EQ(stream.data().getSize(), 0u);
    ASSERT_TRUE(isExrData(block.getData(), block.getSize()));

    // The stream must outlive the file opened on it: the library fetches pixels through the stream
    // when they are read, not when the file is opened.
    ExrMemoryIStream input(block.getData(), block.getSize());
    auto file = openExrInput(input);
    ASSERT_TRUE(file);
    EXPECT_EQ(exrLayers(file->header()), (std::set<std::string>{"Beauty", "Mask"}));
    juce::String info;
    ASSERT_EQ(detectExrChannels(*file, "Beauty", info), ExrChannelSet::RGBA);
    EXPECT_EQ(info, "128-bit RGBA HDR");
    EXPECT_EQ(readLayer(*file, "Beauty", ExrChannelSet::RGBA), std::vector<float>(colour, colour + 8));
    ASSERT_EQ(detectExrChannels(*file, "Mask", info), ExrChannelSet::YA);
    EXPECT_EQ(info, "64-bit mono+alpha HDR");
    const std::vector<float> ya = readLayer(*file, "Mask", ExrChannelSet::YA);
    // Mono with alpha still takes four floats per pixel, value in the first and alpha in the last.
    // Pixel 0 uses floats 0 and 3, pixel 1 uses floats 4 and 7.
    EXPECT_EQ(ya[0], 0.25f);
    EXPECT_EQ(ya[3], 1.0f);
    EXPECT_EQ(ya[1], -7.0f);  // floats 1 and 2 are not touched
    EXPECT_EQ(ya[4], 0.75f);
    EXPECT_EQ(ya[7], 0.0f);
    EXPECT_EQ(detectExrChannels(*file, "Other", info), ExrChannelSet::NONE);
    EXPECT_EQ(info, "64-bit mono+alpha HDR");  // left as it was
}

TEST(ExrReader, ChannelDetectionOnGeneratedFiles) {
    TempDir dir;
    struct Case {
        std::vector<std::string> channels;
        Imf::PixelType type;
        ExrChannelSet set;
        const char* info;
    } cases[] = {
        {{"R", "G", "B"}, Imf::HALF, ExrChannelSet::RGB, "48-bit RGB HDR"},
        {{"R", "G", "B", "A"}, Imf::HALF, ExrChannelSet::RGBA, "64-bit RGBA HDR"},
        {{"Y", "A"}, Imf::FLOAT, ExrChannelSet::YA, "64-bit mono+alpha HDR"},
        {{"Y"}, Imf::HALF, ExrChannelSet::Y, "16-bit mono HDR"},
        {{"R", "G", "Y"}, Imf::FLOAT, ExrChannelSet::Y, "32-bit mono HDR"},
        {{"Z"}, Imf::FLOAT, ExrChannelSet::NONE, "unchanged"},
    };
    // R, G and Y without B are not a colour set, so Y alone is taken. A lone Z matches no set. The
    // bits are summed over the channels used: Y and A as 32-bit floats give 64.
    for (const auto& c : cases) {
        const std::string path = (dir / "detect.exr").string();
        writeTestExr(path, Imath::Box2i({0, 0}, {1, 1}), c.channels, c.type, 0.0f);
        auto file = openExrInput(path);
        ASSERT_TRUE(file);
        // Preset so that the last case can show that a layer without usable channels leaves the
        // text alone.
        juce::String info = "unchanged";
        EXPECT_EQ(detectExrChannels(*file, "", info), c.set) << c.info;
        EXPECT_EQ(info, c.info);
    }
}

TEST(ExrReader, DataWindowOffsetReadsItsFirstPixelFirst) {
    TempDir dir;
    const std::string path = (dir / "offset.exr").string();
    // A window that lies wholly at negative coordinates: its corner (-8, -8) must land in the
    // first float of the buffer, not at an offset counted from (0, 0).
    writeTestExr(path, Imath::Box2i({-8, -8}, {-6, -7}), {"Y"}, Imf::FLOAT, 10.0f);
    auto file = openExrInput(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(exrDataWindowSize(file->header()), (Veltra::uint32_2{3, 2}));
    const std::vector<float> pixels = readLayer(*file, "", ExrChannelSet::Y);
    const std::vector<float> expected = {10.0f, 10.125f, 10.25f, 10.375f, 10.5f, 10.625f};
    EXPECT_EQ(pixels, expected);
    // A null target and an empty channel set are both answered with false, even on a file that has
    // just been read without trouble.
    EXPECT_FALSE(readExrPixels(*file, "", nullptr, ExrChannelSet::Y));
    std::vector<float> unused(6);
    EXPECT_FALSE(readExrPixels(*file, "", unused.data(), ExrChannelSet::NONE));
}

TEST(ExrReader, DamagedFilesGiveAnErrorAndNeverCrash) {
    TempDir dir;
    const std::string path = (dir / "good.exr").string();
    writeTestExr(path, Imath::Box2i({0, 0}, {15, 15}), {"R", "G", "B", "A"}, Imf::HALF, 0.0f);
    const std::string good = testsupport::readFileBytes(path);
    ASSERT_GT(good.size(), 100u);

    std::vector<std::string> damaged;
    // The cuts fall just behind the magic number, at byte 40, in the middle, and one byte before
    // the end.
    for (size_t cut : {size_t(5), size_t(40), good.size() / 2, good.size() - 1}) damaged.push_back(good.substr(0, cut));
    // With a fixed seed, mt19937 gives the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 random(1234);
    for (int i = 0; i < 40; ++i) {
        std::string bytes = good;
        for (int flips = 0; flips < 4; ++flips) {
            // Flips a single bit. Most of the file stays plausible, which reaches deeper into the
            // reader than random bytes would.
            bytes[random() % bytes.size()] ^= char(1 << (random() % 8));
        }
        damaged.push_back(bytes);
    }
    int refused = 0;
    for (const std::string& bytes : damaged) {
        LogCapture log;
        ExrMemoryIStream stream(bytes.data(), bytes.size());
        auto file = openExrInput(stream);
        bool ok = false;
        if (file) {
            juce::String info;
            const ExrChannelSet set = detectExrChannels(*file, "", info);
            const Veltra::uint32_2 size = exrDataWindowSize(file->header());
            // A flipped bit in the data window can declare a huge picture, so the test allocates
            // for at most 4096 pixels. The product is taken in 64 bits because two 32-bit sides
            // could wrap to a small number.
            if (set != ExrChannelSet::NONE && uint64_t(size.x) * size.y <= 4096) {
                // Four floats per pixel are enough for any channel set, including Y, which needs
                // only one.
                std::vector<float> pixels(uint64_t(size.x) * size.y * 4);
                ok = readExrPixels(*file, "", pixels.data(), set);
            }
        }
        // Flipped bits may hit bytes that do not matter, so a damaged file is allowed to read
        // well. What is required is a logged reason whenever it does not.
        if (!ok) {
            ++refused;
            EXPECT_TRUE(log.contains("OpenEXR: ") || log.contains("image too large: ")) << log.lines().size();
        }
    }
    EXPECT_GE(refused, 4);  // at least the truncated ones

    testsupport::writeFileBytes(dir / "cut.exr", good.substr(0, good.size() / 3));
    LogCapture log;
    auto file = openExrInput((dir / "cut.exr").string());
    // The cut may be noticed when opening or only when reading pixels. Either is accepted, as long
    // as no read succeeds and a message is logged.
    if (file) {
        std::vector<float> pixels(16 * 16 * 4);
        EXPECT_FALSE(readExrPixels(*file, "", pixels.data(), ExrChannelSet::RGBA));
    }
    EXPECT_TRUE(log.contains("OpenEXR: "));
}

TEST(ExrStreams, MemoryStreamContract) {
    ExrMemoryOStream out;
    const char ten[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    out.write(ten, 10);
    out.seekp(2);
    out.write("abc", 3);
    // Writing after a seek replaces bytes in place: the position moves to 2 + 3 = 5 while the
    // length stays 10.
    EXPECT_EQ(out.tellp(), 5u);
    ASSERT_EQ(out.data().getSize(), 10u);
    EXPECT_EQ(std::memcmp(out.data().getData(), "01abc56789", 10), 0);
    // Seeking behind the end makes the data grow to that position at once, without a write.
    out.seekp(12);
    EXPECT_EQ(out.data().getSize(), 12u);

    ExrMemoryIStream in(ten, 10);
    EXPECT_TRUE(in.isMemoryMapped());
    char buffer[10];
    EXPECT_TRUE(in.read(buffer, 9));
    // As in OpenEXR's own streams, the result says whether bytes remain, not whether the read
    // worked: the byte '9' has arrived. Only the next read, with nothing left, throws.
    EXPECT_FALSE(in.read(buffer, 1));  // the last byte has been read
    EXPECT_EQ(buffer[0], '9');
    try {
        in.read(buffer, 1);
        FAIL();
    } catch (const Iex::InputExc& e) {
        EXPECT_STREQ(e.what(), "Reading past end of file.");
    }
    // The seek itself does not complain. The error comes with the next access, even one that asks
    // for zero bytes.
    in.seekg(11);
    try {
        in.readMemoryMapped(0);
        FAIL();
    } catch (const Iex::InputExc& e) {
        EXPECT_STREQ(e.what(), "Unexpected end of file.");
    }
}

TEST(ExrDeepWriter, SampleCountsAndValuesReadBackWithTheLibrary) {
    TempDir dir;
    const std::string path = (dir / "deep.exr").string();
    Veltra::RenderResultStatistics stats;
    stats.size = {2, 2};
    stats.deepImage = 3;
    stats.deepSeedSamples = 4;
    auto result = makeRef<TonemapResult>(stats);
    // Slots per pixel, equal to the two statistics set above: three colour samples and four depth
    // samples. Every pixel owns all its slots, however few its count uses.
    const uint32_t C = 3, D = 4;
    auto beauty = makeRef<TonemapResultBuffer>(Veltra::RENDER_PASS_BEAUTY, false, 2 * C * 16, 2);
    auto* colour = reinterpret_cast<float*>(beauty->buffer());
    for (uint32_t i = 0; i < 4 * C * 4; ++i) colour[i] = float(i);
    result->addBuffer(beauty);
    // Four pixels with four samples each, and two floats per sample: front depth, then back depth.
    std::vector<float> depthValues(4 * 2 * D);
    for (size_t i = 0; i < depthValues.size(); ++i) depthValues[i] = 100.0f + float(i);
    auto depth = makeRef<ConstRefArray<float>>(depthValues.data(), depthValues.size());
    // Per pixel two bytes adding up (modulo 256) to 0, 1, 2 and 3.
    const unsigned char countBytes[8] = {0, 0, 1, 0, 255, 3, 2, 1};
    // Bytes 2 p and 2 p + 1 belong to pixel p. Pixel 2 has 255 + 3 = 258, which wraps to 2, so
    // adding without the wrap would be caught here.
    auto counts = makeRef<ConstRefArray<unsigned char>>(countBytes, 8);
    ExrDeepImageWriter writer(result, depth, counts);
    ASSERT_TRUE(writer.write(path));
    EXPECT_NE(runTool("exrheader '" + path + "'").find("\"deepscanline\""), std::string::npos);

    Imf::DeepScanLineInputFile file(path.c_str());
    const Imath::Box2i window = file.header().dataWindow();
    ASSERT_EQ(window.max.x, 1);
    ASSERT_EQ(window.max.y, 1);
    std::vector<uint32_t> sampleCounts(4);
    Imf::DeepFrameBuffer frame;
    frame.insertSampleCountSlice(Imf::Slice(Imf::UINT, reinterpret_cast<char*>(sampleCounts.data()), 4, 8));
    // One vector per channel and pixel, because the number of samples differs from pixel to pixel.
    // The library is given a table of pointers to them.
    std::vector<std::vector<float>> storage[6];
    std::vector<float*> pointers[6];
    const char* names[6] = {"R", "G", "B", "A", "Z", "ZBack"};
    for (int c = 0; c < 6; ++c) {
        storage[c].resize(4);
        pointers[c].resize(4);
        frame.insert(names[c], Imf::DeepSlice(Imf::FLOAT, reinterpret_cast<char*>(pointers[c].data()),
                                              sizeof(float*), sizeof(float*) * 2, sizeof(float)));
    }
    file.setFrameBuffer(frame);
    // Counts must be read before the samples: the loop below sizes the storage and fills in the
    // pointers from them, and readPixels writes through those pointers.
    file.readPixelSampleCounts(0, 1);
    EXPECT_EQ(sampleCounts, (std::vector<uint32_t>{0, 1, 2, 3}));
    for (int c = 0; c < 6; ++c) {
        for (int p = 0; p < 4; ++p) {
            storage[c][size_t(p)].resize(sampleCounts[size_t(p)]);
            pointers[c][size_t(p)] = storage[c][size_t(p)].data();
        }
    }
    file.readPixels(0, 1);
    for (uint32_t p = 0; p < 4; ++p) {
        for (uint32_t s = 0; s < sampleCounts[p]; ++s) {
            // Expects the index the float had in the source: pixel 3, sample 2, channel 1 gives 36
            // + 8 + 1 = 45. The stride is the full budget of three samples, not the pixel's own
            // count.
            for (int c = 0; c < 4; ++c) EXPECT_EQ(storage[c][p][s], float(4 * C * p + 4 * s + c)) << p << " " << s;
            // For pixel 3 and sample 2 this is 100 + 24 + 4 = 128, and the back depth follows at
            // 129.
            EXPECT_EQ(storage[4][p][s], 100.0f + float(2 * D * p + 2 * s));
            EXPECT_EQ(storage[5][p][s], 101.0f + float(2 * D * p + 2 * s));
        }
    }
}

TEST(ExrDeepWriter, RefusesResultsItCannotWriteSafely) {
    TempDir dir;
    LogCapture log;
    Veltra::RenderResultStatistics stats;
    stats.size = {1, 1};
    auto flat = makeRef<TonemapResult>(stats);
    const float depthValues[2] = {1, 2};
    auto depth = makeRef<ConstRefArray<float>>(depthValues, 2);
    // The two bytes add up to two samples for the only pixel.
    const unsigned char two[2] = {1, 1};
    auto counts = makeRef<ConstRefArray<unsigned char>>(two, 2);
    EXPECT_FALSE(ExrDeepImageWriter(flat, depth, counts).write((dir / "a.exr").string()));
    EXPECT_TRUE(log.contains("not a deep image"));

    stats.deepImage = 1;
    stats.deepSeedSamples = 1;
    auto deep = makeRef<TonemapResult>(stats);
    // Sixteen bytes: one pixel with room for a single sample of four floats.
    deep->addBuffer(makeRef<TonemapResultBuffer>(Veltra::RENDER_PASS_BEAUTY, false, 16, 1));
    // Two samples in a pixel with a budget of one would read past the arrays.
    EXPECT_FALSE(ExrDeepImageWriter(deep, depth, counts).write((dir / "b.exr").string()));
    auto noBeauty = makeRef<TonemapResult>(stats);
    EXPECT_FALSE(ExrDeepImageWriter(noBeauty, depth, counts).write((dir / "c.exr").string()));
    EXPECT_EQ(log.lines().size(), 3u);
    // Nothing may be left behind by the three refusals, neither a target nor a partial file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
