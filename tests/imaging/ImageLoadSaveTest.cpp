// Image buffers from files and bytes (the decoder order and the channel modes) and image buffers written as
// files and encoded into memory: the decode tables, round trips, the files' formats and failed writes.
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfOutputFile.h>
#include <gtest/gtest.h>

#include "FreeImageBytes.h"
#include "imaging/ExrImage.h"
#include "imaging/FreeImageCodec.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageFiles.h"
#include "testsupport/LogCapture.h"
#include "testsupport/RunTool.h"
#include "testsupport/TempDir.h"

using testsupport::LogCapture;
using testsupport::TempDir;
using testsupport::readFileBytes;
using testsupport::writeFileBytes;

namespace {

constexpr ImageChannelMode COLOUR = ImageChannelMode::COLOUR;
constexpr ImageChannelMode MONO = ImageChannelMode::MONOCHROME;
constexpr ImageChannelMode MUA = ImageChannelMode::MONOCHROME_UNLESS_ALPHA;
// A fourth mode without a named constant here. The tables below show it differing from the others:
// it keeps the alpha of a Y and A picture but turns RGBA into mono, and it refuses IES profiles.
constexpr ImageChannelMode MODE3 = ImageChannelMode(3);

// A 1 x 2 EXR picture in memory: the top row holds R 1, G 2, B 3, Y 4 and A topAlpha; the bottom row R 5, G 6,
// B 7, Y 8 and A 1.
std::string exrBytes(const std::vector<std::string>& channels, float topAlpha = 0.5f) {
    // Both corners of the box are inclusive, so this is 1 pixel wide and 2 high.
    const Imath::Box2i window({0, 0}, {0, 1});
    Imf::Header header(window, window);
    std::vector<std::vector<float>> values;
    Imf::FrameBuffer frame;
    for (const std::string& name : channels) {
        // Any other channel name, such as Z, is filled with 9.
        const float top = name == "R" ? 1 : name == "G" ? 2 : name == "B" ? 3 : name == "Y" ? 4 : name == "A" ? topAlpha : 9;
        const float bottom = name == "R" ? 5 : name == "G" ? 6 : name == "B" ? 7 : name == "Y" ? 8 : name == "A" ? 1 : 9;
        values.push_back({top, bottom});
        header.channels().insert(name, Imf::Channel(Imf::FLOAT));
    }
    // The slices point straight into the value vectors, which therefore have to live until
    // writePixels. With a width of 1, the next row is one float, 4 bytes, further on.
    for (size_t c = 0; c < channels.size(); ++c)
        frame.insert(channels[c], Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(values[c].data()), 4, 4));
    ExrMemoryOStream stream;
    {
        // The inner scope matters: the destructor of the file completes the line offset table, so
        // it has to run before the stream gives up its data.
        Imf::OutputFile file(stream, header);
        file.setFrameBuffer(frame);
        file.writePixels(2);
    }
    juce::MemoryBlock block;
    stream.takeData(block);
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

using imagingtest::encode;

// A 3 x 2 bitmap of distinct colours; with bits 32 the alpha is 255 except where transparentPixel points.
std::string bitmapBytes(FREE_IMAGE_FORMAT format, unsigned bits, int transparentPixel = -1) {
    fipImage image(FIT_BITMAP, 3, 2, bits);
    // FreeImage stores the bottom row first, so transparentPixel counts from the bottom left: 4 is
    // the middle pixel of the top row. The default of -1 matches no pixel.
    for (unsigned y = 0; y < 2; ++y) {
        BYTE* row = image.getScanLine(y);
        for (unsigned x = 0; x < 3; ++x) {
            BYTE* p = row + x * (bits / 8);
            // The FI_RGBA constants hide the byte order of the bitmap, which differs between
            // platforms.
            p[FI_RGBA_RED] = BYTE(40 * x + 10);
            p[FI_RGBA_GREEN] = BYTE(100 * y + 20);
            p[FI_RGBA_BLUE] = BYTE(200 - 50 * x);
            if (bits == 32) p[FI_RGBA_ALPHA] = int(y * 3 + x) == transparentPixel ? 0 : 255;
        }
    }
    return encode(image, format);
}

const std::string kIesProfile =
    "IESNA:LM-63-2002\r\n[TEST] written by the test\r\nTILT=NONE\r\n1 -1 1 3 2 1 1 0.5 0.5 0.1\r\n1.0 1 100\r\n"
    "0 45 90\r\n0 90\r\n100 80 10\r\n90 70 5\r\n";

// The result is null if no decoder takes the bytes, so callers test it before they use it.
RefPtr<ImageBuffer> decodeBytes(const std::string& bytes, ImageChannelMode mode) {
    return ImageBuffer::loadFromMemory(bytes.data(), bytes.size(), mode);
}

const float* floats(const ImageBuffer& image) { return reinterpret_cast<const float*>(image.bytes()); }

}  // namespace

// ---- decoding ----

TEST(ImageDecode, ExrChannelSetsByMode) {
    struct Case {
        std::vector<std::string> channels;
        float topAlpha;
        ImageChannelMode mode;
        Veltra::ImageType type;
        bool hasAlpha;
        // The first value of the bottom and the top pixel, and for colour results the top pixel's G and A.
        float bottom, top, topGreen, topAlpha_;
    };
    // The lumas are 5.81 and 1.81. Mono results expect them even where the top alpha is 0.5, so
    // the alpha is dropped and not multiplied in.
    const float lumaBottom = 5 * 0.3f + 6 * 0.59f + 7 * 0.11f, lumaTop = 1 * 0.3f + 2 * 0.59f + 3 * 0.11f;
    const std::vector<std::string> rgb{"R", "G", "B"}, rgba{"R", "G", "B", "A"}, y{"Y"}, ya{"Y", "A"};
    // Colour mode gives RGBA for all four channel sets, with hasAlpha set only if some alpha is
    // below 1. MUA keeps an RGBA picture in colour only in that same case, but reduces Y with A to
    // mono regardless; mode 3 treats these two sets the other way round.
    const Case cases[] = {
        {rgb, 1, COLOUR, Veltra::HDR_RGBA, false, 5, 1, 2, 1},
        {rgb, 1, MONO, Veltra::HDR_MONO, false, lumaBottom, lumaTop, 0, 0},
        {rgb, 1, MUA, Veltra::HDR_MONO, false, lumaBottom, lumaTop, 0, 0},
        {rgb, 1, MODE3, Veltra::HDR_MONO, false, lumaBottom, lumaTop, 0, 0},
        {rgba, 0.5f, COLOUR, Veltra::HDR_RGBA, true, 5, 1, 2, 0.5f},
        {rgba, 1, COLOUR, Veltra::HDR_RGBA, false, 5, 1, 2, 1},
        {rgba, 0.5f, MONO, Veltra::HDR_MONO, false, lumaBottom, lumaTop, 0, 0},
        {rgba, 0.5f, MUA, Veltra::HDR_RGBA, true, 5, 1, 2, 0.5f},
        {rgba, 1, MUA, Veltra::HDR_MONO, false, lumaBottom, lumaTop, 0, 0},
        {rgba, 0.5f, MODE3, Veltra::HDR_MONO, false, lumaBottom, lumaTop, 0, 0},
        {y, 1, COLOUR, Veltra::HDR_RGBA, false, 8, 4, 4, 1},
        {y, 1, MONO, Veltra::HDR_MONO, false, 8, 4, 0, 0},
        {y, 1, MUA, Veltra::HDR_MONO, false, 8, 4, 0, 0},
        {y, 1, MODE3, Veltra::HDR_MONO, false, 8, 4, 0, 0},
        {ya, 0.5f, COLOUR, Veltra::HDR_RGBA, true, 8, 4, 4, 0.5f},
        {ya, 0.5f, MONO, Veltra::HDR_MONO, false, 8, 4, 0, 0},
        {ya, 0.5f, MUA, Veltra::HDR_MONO, false, 8, 4, 0, 0},
        {ya, 0.5f, MODE3, Veltra::HDR_RGBA, true, 8, 4, 4, 0.5f},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const auto& name : c.channels) label += name;
        label += " mode " + std::to_string(int(c.mode)) + " top alpha " + std::to_string(c.topAlpha);
        RefPtr<ImageBuffer> image = decodeBytes(exrBytes(c.channels, c.topAlpha), c.mode);
        ASSERT_TRUE(image) << label;
        EXPECT_EQ(image->type, c.type) << label;
        EXPECT_EQ(image->hasAlpha, c.hasAlpha) << label;
        EXPECT_EQ(image->size, (Veltra::uint32_2{1, 2})) << label;
        EXPECT_TRUE(image->canWrapX && image->canWrapY) << label;
        const float* p = floats(*image);
        if (c.type == Veltra::HDR_RGBA) {
            EXPECT_FLOAT_EQ(p[0], c.bottom) << label;
            // The buffer starts with the bottom row, whose alpha is 1 in every picture that has an
            // A channel and is filled in as 1 otherwise. The top pixel begins at p[4], or at p[1]
            // in a mono image.
            EXPECT_FLOAT_EQ(p[3], 1.0f) << label;
            EXPECT_FLOAT_EQ(p[4], c.top) << label;
            EXPECT_FLOAT_EQ(p[5], c.topGreen) << label;
            EXPECT_FLOAT_EQ(p[7], c.topAlpha_) << label;
        } else {
            EXPECT_FLOAT_EQ(p[0], c.bottom) << label;
            EXPECT_FLOAT_EQ(p[1], c.top) << label;
        }
    }
}

TEST(ImageDecode, ExrWithoutColourChannelsIsLeftToTheOtherDecoders) {
    LogCapture log;
    EXPECT_FALSE(decodeBytes(exrBytes({"Z"}), COLOUR));
    // No decoder reports an error: OpenEXR finds no colour and FreeImage does not read EXR data.
    EXPECT_TRUE(log.lines().empty());
}

TEST(ImageDecode, DamagedExrHeaderIsReportedAndLoadsNothing) {
    std::string bytes = exrBytes({"R", "G", "B"});
    // The 8 bytes of signature and version are still there, so the data is recognised as EXR and
    // the failure is logged, unlike a sound file that merely has no colour channels.
    bytes.resize(40);  // cut inside the header
    LogCapture log;
    EXPECT_FALSE(decodeBytes(bytes, COLOUR));
    EXPECT_TRUE(log.contains("OpenEXR: "));
}

TEST(ImageDecode, ModeAboveThreeIsRefusedBeforeTheFileIsRead) {
    LogCapture log;
    // A valid PNG, so the mode is the only reason for the refusal from memory.
    const std::string bytes = bitmapBytes(FIF_PNG, 24);
    EXPECT_FALSE(ImageBuffer::loadFromFile(FileName("relative/name.png"), ImageChannelMode(4)));
    EXPECT_FALSE(ImageBuffer::loadFromMemory(bytes.data(), bytes.size(), ImageChannelMode(4)));
    // Only the refusal: the relative name was never turned into a file.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Invalid arguments", "Invalid arguments"}));
}

TEST(ImageDecode, MissingOrRelativeFilesGiveNull) {
    TempDir dir;
    LogCapture log;
    EXPECT_FALSE(ImageBuffer::loadFromFile(FileName((dir / "missing.png").string()), COLOUR));
    EXPECT_FALSE(ImageBuffer::loadFromFile(FileName("relative.png"), COLOUR));
    EXPECT_TRUE(log.contains("absolute"));
}

TEST(ImageDecode, FreeImageResultsFollowTheModeAndTheAlpha) {
    const std::string jpeg = bitmapBytes(FIF_JPEG, 24);
    RefPtr<ImageBuffer> colour = decodeBytes(jpeg, COLOUR);
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->type, Veltra::LDR_RGBA);
    // The flag is set although a JPEG has no alpha and all alpha bytes are 255. The EXR path
    // differs: an opaque EXR picture gets no flag.
    EXPECT_TRUE(colour->hasAlpha);
    EXPECT_EQ(colour->sourceInfo, "24-bit RGB");
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(colour->bytes()[4 * i + 3], 255) << i;

    struct Case {
        const char* name;
        std::string bytes;
        ImageChannelMode mode;
        Veltra::ImageType type;
    };
    const Case cases[] = {
        {"JPEG, monochrome unless alpha", jpeg, MUA, Veltra::LDR_MONO},
        {"JPEG, mode 3", jpeg, MODE3, Veltra::LDR_MONO},
        {"opaque 32-bit PNG, monochrome unless alpha", bitmapBytes(FIF_PNG, 32), MUA, Veltra::LDR_MONO},
        {"32-bit PNG with a transparent pixel", bitmapBytes(FIF_PNG, 32, 4), MUA, Veltra::LDR_RGBA},
        {"32-bit PNG with a transparent pixel, monochrome", bitmapBytes(FIF_PNG, 32, 4), MONO, Veltra::LDR_MONO},
    };
    for (const Case& c : cases) {
        RefPtr<ImageBuffer> image = decodeBytes(c.bytes, c.mode);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->type, c.type) << c.name;
        // In this table the images that stay in colour have the flag, and the ones reduced to mono
        // lose it together with the alpha channel.
        EXPECT_EQ(image->hasAlpha, c.type == Veltra::LDR_RGBA) << c.name;
        EXPECT_TRUE(image->canWrapX && image->canWrapY) << c.name;
    }
}

TEST(ImageDecode, FormatsOutsideTheImageExtensionsAreNotDecoded) {
    fipImage image(FIT_BITMAP, 4, 4, 24);
    fipMemoryIO memory;
    // Whether WebP can be written depends on how FreeImage was built, so the test is skipped where
    // it has no sample to offer.
    if (!image.saveToMemory(FIF_WEBP, memory, 0)) GTEST_SKIP() << "FreeImage writes no WebP here";
    BYTE* data = nullptr;
    DWORD size = 0;
    // acquire lends a pointer into the memory object, which has to outlive the load below.
    memory.acquire(&data, &size);
    EXPECT_FALSE(ImageBuffer::loadFromMemory(data, size, COLOUR));
}

TEST(ImageDecode, IesProfileByMode) {
    RefPtr<ImageBuffer> colour = decodeBytes(kIesProfile, COLOUR);
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->type, Veltra::HDR_RGBA);
    EXPECT_TRUE(colour->canWrapX);
    EXPECT_FALSE(colour->canWrapY);
    const uint64_t count = uint64_t(colour->size.x) * colour->size.y;
    // An empty image would let the loop below pass without checking a pixel.
    ASSERT_GT(count, 0u);
    float brightest = 0.0f;
    for (uint64_t i = 0; i < count; ++i) {
        const float* p = floats(*colour) + 4 * i;
        ASSERT_EQ(p[3], 1.0f) << i;
        // The profile holds one intensity per direction, which colour mode copies to R, G and B
        // with an alpha of 1.
        ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << i;
        brightest = std::max(brightest, p[0]);
    }
    EXPECT_GT(brightest, 0.0f);

    RefPtr<ImageBuffer> mono = decodeBytes(kIesProfile, MUA);
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->type, Veltra::HDR_MONO);
    EXPECT_FALSE(mono->hasAlpha);
    EXPECT_EQ(mono->size, colour->size);
    EXPECT_FALSE(mono->canWrapY);
    // Exact equality: the mono image holds the intensity itself, not a weighted sum of three
    // channels that could round differently.
    for (uint64_t i = 0; i < count; ++i) ASSERT_EQ(floats(*mono)[i], floats(*colour)[4 * i]) << i;

    EXPECT_FALSE(decodeBytes(kIesProfile, MODE3));
}

// ---- saving and encoding ----

TEST(ImageSave, DecodedFilesSaveAndLoadAsTheSamePicture) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* fileName;
    };
    const Case cases[] = {
        {"PNG", bitmapBytes(FIF_PNG, 32, 2), "copy.png"},
        {"EXR", exrBytes({"R", "G", "B", "A"}), "copy.exr"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The source has no suffix, so the loader has to find the format from the content.
        writeFileBytes(dir / "source", c.bytes);
        RefPtr<ImageBuffer> original = ImageBuffer::loadFromFile(FileName((dir / "source").string()), COLOUR);
        ASSERT_TRUE(original) << c.name;
        const FileName copy((dir / c.fileName).string());
        ASSERT_TRUE(original->save(copy, {{"veltra", "{}"}})) << c.name;
        RefPtr<ImageBuffer> loaded = ImageBuffer::loadFromFile(copy, COLOUR);
        ASSERT_TRUE(loaded) << c.name;
        EXPECT_EQ(loaded->type, original->type) << c.name;
        EXPECT_EQ(loaded->size, original->size) << c.name;
        EXPECT_EQ(loaded->hasAlpha, original->hasAlpha) << c.name;
        ASSERT_EQ(loaded->pixels.size(), original->pixels.size()) << c.name;
        // Both formats store these pixels without loss, so the bytes have to match exactly,
        // including the colour under the transparent PNG pixel.
        EXPECT_EQ(std::memcmp(loaded->bytes(), original->bytes(), original->rowBytes() * original->size.y), 0) << c.name;
    }
}

TEST(ImageSave, FileFormatsFollowTheImageType) {
    TempDir dir;
    RefPtr<ImageBuffer> grey = ImageBuffer::create({3, 2}, Veltra::LDR_MONO, false);
    for (int i = 0; i < 6; ++i) grey->bytes()[i] = uint8_t(i * 40);
    const std::string png = (dir / "grey.png").string();
    ASSERT_TRUE(grey->save(FileName(png), {}));
    // Separate command line tools read the files, so an error shared by this library's writer and
    // reader cannot hide itself.
    const std::string pngReport = testsupport::runTool("pngcheck " + png);
    EXPECT_NE(pngReport.find("8-bit grayscale"), std::string::npos) << pngReport;

    RefPtr<ImageBuffer> colour = ImageBuffer::create({2, 2}, Veltra::HDR_RGBA, false);
    ASSERT_FALSE(colour->hasAlpha);
    // The suffix does not decide: an HDR image is always written as EXR.
    const std::string exr = (dir / "colour.png").string();
    ASSERT_TRUE(colour->save(FileName(exr), {}));
    EXPECT_TRUE(isExrData(readFileBytes(exr).data(), readFileBytes(exr).size()));
    const std::string exrReport = testsupport::runTool("exrheader " + exr);
    EXPECT_NE(exrReport.find("R, 32-bit floating-point"), std::string::npos) << exrReport;
    EXPECT_NE(exrReport.find("B, 32-bit floating-point"), std::string::npos) << exrReport;
    // The type has an alpha channel, but the image was created with the flag off, and the flag
    // decides whether A is written.
    EXPECT_EQ(exrReport.find("A, 32-bit floating-point"), std::string::npos) << exrReport;
}

TEST(ImageSave, EmptyRelativeOrUnwritableTargetsFail) {
    TempDir dir;
    RefPtr<ImageBuffer> image = ImageBuffer::create({2, 2}, Veltra::LDR_RGBA, true);
    // Taking the pixels leaves a valid object of size 0 x 0, the simplest image that cannot be
    // saved.
    image->takePixels();
    LogCapture log;
    EXPECT_FALSE(image->save(FileName((dir / "taken.png").string()), {}));
    EXPECT_FALSE(ImageBuffer::create({2, 2}, Veltra::LDR_RGBA, true)->save(FileName("relative.png"), {}));
    // A regular file stands where the target path needs a directory, so this save fails whatever
    // rights the user has.
    writeFileBytes(dir / "file", "x");
    EXPECT_FALSE(ImageBuffer::create({2, 2}, Veltra::LDR_RGBA, true)->save(FileName((dir / "file/below.png").string()), {}));
    // The refused save must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "taken.png"));
}

TEST(ImageEncode, EncodedBytesDecodeToTheSamePixels) {
    RefPtr<ImageBuffer> ldr = ImageBuffer::create({3, 2}, Veltra::LDR_RGBA, true);
    // The bytes run from 5 to 235 and the alpha varies with them, so premultiplying or dropping
    // the alpha would change the result.
    for (int i = 0; i < 24; ++i) ldr->bytes()[i] = uint8_t(i * 10 + 5);
    RefPtr<ImageBuffer> hdr = ImageBuffer::create({3, 2}, Veltra::HDR_RGBA, true);
    // The values run from -1 to 4.75 in steps of 0.25, so clamping to 0..1 would show up. Each of
    // them is exact in binary, which makes the byte comparison below fair.
    for (int i = 0; i < 24; ++i) hdr->pixels[uint64_t(i)] = float(i) * 0.25f - 1.0f;
    for (const RefPtr<ImageBuffer>& image : {ldr, hdr}) {
        juce::MemoryBlock block;
        ASSERT_TRUE(encodeImageToMemory(image->bytes(), image->size, int64_t(image->rowBytes()), image->type, true,
                                        true, block));
        RefPtr<ImageBuffer> decoded = ImageBuffer::loadFromMemory(block.getData(), block.getSize(), COLOUR);
        ASSERT_TRUE(decoded) << int(image->type);
        EXPECT_EQ(decoded->type, image->type);
        EXPECT_EQ(std::memcmp(decoded->bytes(), image->bytes(), image->rowBytes() * image->size.y), 0) << int(image->type);
    }
}

TEST(ImageEncode, FailedPngEncodingLeavesTheBlockAlone) {
    juce::MemoryBlock block("keep", 4);
    LogCapture log;
    // An image without pixels cannot be encoded. The block may be replaced only after success, so
    // the old 4 bytes have to survive.
    EXPECT_FALSE(encodeImageToMemory(nullptr, {0, 0}, 0, Veltra::LDR_RGBA, true, true, block));
    EXPECT_TRUE(log.contains("failed to stream image to memory"));
    EXPECT_EQ(block.toString(), "keep");
}

namespace {

// In a child process with a mount namespace of its own: a small file system holding a good image, then an
// image too large for the space saved over it. PNG only: the child has none of the parent's threads, so the
// EXR library's thread pool, which an earlier test may have started, cannot serve it. Exit codes name what
// went wrong.
int saveOnAFullFilesystem(const std::filesystem::path& mountPoint) {
    // This needs privileges that a test run often lacks. Codes from 90 up mean that the setup was
    // impossible and lead to a skip; 10 to 13 are real failures.
    if (unshare(CLONE_NEWNS) != 0) return 90;
    // Mounts are often shared between namespaces. Making them private keeps the small file system
    // below from appearing in the parent's namespace as well.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 91;
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) return 92;
    const std::string target = (mountPoint / "image.png").string();
    RefPtr<ImageBuffer> small = ImageBuffer::create({4, 4}, Veltra::LDR_RGBA, true);
    if (!small->save(FileName(target), {})) return 10;
    const std::string original = readFileBytes(target);

    // Noise does not compress: far more than the 64 KiB the file system holds.
    RefPtr<ImageBuffer> large = ImageBuffer::create({256, 256}, Veltra::LDR_RGBA, true);
    uint32_t state = 12345;
    for (uint64_t i = 0; i < large->rowBytes() * large->size.y; ++i) {
        // The byte is taken from the top of the state, because the low bits of such a generator
        // repeat after short periods and would compress. 256 * 256 * 4 bytes are 256 KiB, four
        // times the space available.
        state = state * 1664525u + 1013904223u;
        large->bytes()[i] = uint8_t(state >> 24);
    }
    if (large->save(FileName(target), {})) return 11;
    // A save that wrote straight into the target would already have destroyed the good image when
    // the space ran out.
    if (readFileBytes(target) != original) return 12;
    // Exactly one entry may remain, the old image; a leftover partial or temporary file would
    // count as a second one. The empty braces stand for the end iterator.
    if (std::distance(std::filesystem::directory_iterator(mountPoint), {}) != 1) return 13;
    return 0;
}

}  // namespace

TEST(ImageSave, FullFilesystemKeepsTheOldFile) {
    TempDir dir;
    const std::filesystem::path mountPoint = dir / "small";
    std::filesystem::create_directories(mountPoint);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Captures the messages of the save that is meant to fail.
        LogCapture quiet;
        // _exit skips destructors and exit handlers. A normal return would let the child remove
        // the parent's temporary directory and carry on with the remaining tests.
        _exit(saveOnAFullFilesystem(mountPoint));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this has to hold before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) >= 90) GTEST_SKIP() << "no small filesystem can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
