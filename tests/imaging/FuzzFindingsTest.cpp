// Inputs that the fuzz targets found to break a reader, kept under tests/data/fuzz/: each must now be
// refused or read cleanly.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtimes' allocation hooks (GCC ships no header that declares them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#define VELTRA_IMAGING_MALLOC_HOOKS 1
#endif

#include <gtest/gtest.h>

#include "imaging/CompositingProject.h"
#include "imaging/ExrImage.h"
#include "imaging/FreeImageCodec.h"
#include "imaging/IesProfile.h"
#include "imaging/ImageBuffer.h"
#include "imaging/RenderPassesExportConfiguration.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestData.h"

namespace {

std::string finding(const char* name) {
    return testsupport::readFileBytes(testsupport::testDataPath(std::string("fuzz/") + name));
}

#ifdef VELTRA_IMAGING_MALLOC_HOOKS
size_t largestExrAllocation = 0;
void recordExrAllocation(const volatile void*, size_t size) {
    largestExrAllocation = std::max(largestExrAllocation, size);
}
void ignoreExrFree(const volatile void*) {}
#endif

}  // namespace

TEST(FuzzFindings, ExrPixelsThatTheFileCannotHoldAreRefusedBeforeReading) {
    // 341 bytes of one uncompressed line claiming 100663297 RGB float pixels: the library read the line past
    // the end of the data, from memory and from a file.
    const std::string finding = ::finding("exr_uncompressed_line_past_end.exr");
    ASSERT_EQ(finding.size(), 341u);
    testsupport::TempDir folder;
    const std::string path = (folder / "finding.exr").string();
    testsupport::writeFileBytes(path, finding);
    {
        testsupport::LogCapture log;
        ImageBuffer image;
        EXPECT_FALSE(image.decodeExr(finding.data(), finding.size(), ImageChannelMode::COLOUR));
        EXPECT_EQ(openExrInput(path), nullptr);
        EXPECT_EQ(log.count("OpenEXR: a file of 341 bytes cannot hold 100663297 x 1 pixels"), 2);
    }
}

TEST(FuzzFindings, TgaWhoseCountsExceedTheFileIsRefused) {
    // 23 bytes that FreeImage takes for a run-length TGA with an 80-byte id field; its reader crashed.
    const std::string bytes = finding("freeimage_tga_cut_short.tga");
    ASSERT_EQ(bytes.size(), 23u);
    LoadedFreeImage loaded;
    testsupport::LogCapture log;
    EXPECT_FALSE(loadFreeImage(loaded, bytes.data(), bytes.size()));
    EXPECT_TRUE(log.contains("TARGA image of 23 bytes is cut short"));
}

TEST(FuzzFindings, IesNumbersTooLongForTheirTypeDoNotOverflow) {
    // A tilt block whose values have twenty digits overflowed the toolkit's number reader.
    const std::string bytes = finding("ies_long_number.ies");
    IesProfile profile;
    EXPECT_FALSE(profile.parseFromMemory(bytes.data(), bytes.size()));

    struct Case {
        const char* token;
        int asInt;
        float asFloat;
    } cases[] = {
        {"12", 12, 12.0f},          {"-7.5", -7, -7.5f},          {"+3e2", 3, 300.0f},
        {"99999999999999999999", INT32_MAX, 1e20f}, {"-99999999999999999999", INT32_MIN, -1e20f},
        {"1e999", 1, HUGE_VALF},    {"1e-999", 1, 0.0f},          {"abc", 0, 0.0f},
        {"4x", 4, 4.0f},            {".5", 0, 0.5f},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(c.token) + " " + c.token;
        juce::MemoryInputStream stream(text.data(), text.size(), false);
        IesTokenizer tokenizer(stream);
        EXPECT_EQ(tokenizer.nextInt(), c.asInt) << c.token;
        EXPECT_FLOAT_EQ(tokenizer.nextFloat(), c.asFloat) << c.token;
    }
}

TEST(FuzzFindings, ExrAttributeClaimingMoreThanTheFileIsRefusedBeforeAllocating) {
    // 146 bytes whose attribute sizes made the library allocate up to 2 GiB before reading them: the strict
    // header parser refuses them first.
    const std::string bytes = finding("exr_attribute_claims_gigabytes.exr");
    {
        testsupport::LogCapture log;
        ExrMemoryIStream stream(bytes.data(), bytes.size());
        EXPECT_EQ(openExrInput(stream), nullptr);
        EXPECT_TRUE(log.contains("OpenEXR: "));
    }
    // Once more in a child process that watches every allocation (exit codes: 0 refused, 1 opened, 2 a block
    // of kLargestBlock or more was allocated, 3 the allocation hooks saw nothing).
    constexpr size_t kLargestBlock = 16u << 20;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
#ifdef VELTRA_IMAGING_MALLOC_HOOKS
        // The sanitizers reserve their shadow memory up front, so the address space cannot be limited.
        __sanitizer_install_malloc_and_free_hooks(recordExrAllocation, ignoreExrFree);
#else
        const rlimit limit{kLargestBlock * 16, kLargestBlock * 16};
        setrlimit(RLIMIT_AS, &limit);
#endif
        ExrMemoryIStream stream(bytes.data(), bytes.size());
        const bool refused = openExrInput(stream) == nullptr;
#ifdef VELTRA_IMAGING_MALLOC_HOOKS
        if (largestExrAllocation >= kLargestBlock) _exit(2);
        if (largestExrAllocation == 0) _exit(3);
#endif
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    const char* const failures[] = {"", "the file was opened", "a block of 16 MiB or more was allocated",
                                    "the allocation hooks saw nothing"};
    EXPECT_EQ(WEXITSTATUS(status), 0) << failures[std::min(WEXITSTATUS(status), 3)];
}

TEST(FuzzFindings, PnmHeadersWithOverlongNumbersOrMissingPixelsAreRefused) {
    // A PBM whose width has 80 digits crashed FreeImage's reader.
    const std::string bytes = finding("freeimage_pbm_long_width.pbm");
    LoadedFreeImage loaded;
    testsupport::LogCapture log;
    EXPECT_FALSE(loadFreeImage(loaded, bytes.data(), bytes.size()));
    EXPECT_TRUE(log.contains("image of 91 bytes has an invalid or cut short header"));

    struct Case {
        std::string bytes;
        bool loads;
    } cases[] = {
        {"P5\n2 2\n255\n" + std::string(4, '\x40'), true},
        {"P5\n2 2\n255\n" + std::string(3, '\x40'), false},  // one pixel short
        {"P6 # comment\n1 1 65535\n" + std::string(6, '\x10'), true},
        {"P4\n9 1\n" + std::string(2, '\xff'), true},
        {"P4\n9 2\n" + std::string(2, '\xff'), false},
        {"P5\n0 2\n255\n" + std::string(4, '\x40'), false},
    };
    for (const Case& c : cases) {
        LoadedFreeImage image;
        EXPECT_EQ(loadFreeImage(image, c.bytes.data(), c.bytes.size()), c.loads) << c.bytes;
    }
}

TEST(FuzzFindings, TgaRunLengthDataMustCoverEveryPixel) {
    // 21 bytes declaring 3 x 24 run-length pixels with one packet: FreeImage read past the data.
    const std::string shortRuns = finding("freeimage_tga_rle_short.tga");
    LoadedFreeImage loaded;
    testsupport::LogCapture log;
    EXPECT_FALSE(loadFreeImage(loaded, shortRuns.data(), shortRuns.size()));
    EXPECT_TRUE(log.contains("TARGA image of 21 bytes is cut short"));

    // Whole files written by FreeImage itself, plain and run-length, still load.
    fipImage image(FIT_BITMAP, 7, 5, 24);
    for (unsigned y = 0; y < 5; ++y)
        for (unsigned x = 0; x < 21; ++x) image.getScanLine(y)[x] = uint8_t(x < 12 ? 200 : x * 9 + y);
    for (int flags : {0, TARGA_SAVE_RLE}) {
        fipMemoryIO memory;
        ASSERT_TRUE(image.saveToMemory(FIF_TARGA, memory, flags));
        BYTE* data = nullptr;
        DWORD size = 0;
        memory.acquire(&data, &size);
        LoadedFreeImage whole;
        EXPECT_TRUE(loadFreeImage(whole, data, size)) << flags;
        // Cut inside the pixels (the file ends with a footer, so the cut is well before the end).
        EXPECT_FALSE(loadFreeImage(whole, data, 30)) << flags;
    }
}

TEST(FuzzFindings, JsonNumbersTheToolkitCannotReadAreRefused) {
    // A 24-digit integer and a 37-digit exponent overflowed the toolkit's JSON number reader.
    const std::string project = finding("compositing_long_number.vlprj");
    testsupport::TempDir folder;
    const std::string path = (folder / "long.vlprj").string();
    testsupport::writeFileBytes(path, project);
    std::vector<CompositingLayer> layers;
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(readCompositingProject(path, layers));
        EXPECT_TRUE(log.contains(path + ": the number at byte 17 is too long to read"));
    }
    // Found by fuzzing: the text ends (at a zero byte) after a minus sign, and the toolkit's parser read on past
    // the end of the text.
    testsupport::writeFileBytes(path, finding("compositing_minus_then_end.vlprj"));
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(readCompositingProject(path, layers));
        EXPECT_TRUE(log.contains(path + ": the number at byte 48 ends the text"));
    }
    const std::string text = finding("export_configuration_long_exponent.json");
    RenderPassesExportConfiguration configuration("kept");
    testsupport::LogCapture log;
    configuration.fromJson(juce::String::fromUTF8(text.data(), int(text.size())));
    EXPECT_TRUE(log.contains("render pass export configuration: the number at byte 50 is too long to read"));
    EXPECT_EQ(configuration.getName(), "kept");
}

// One 0xFF byte: the toolkit's UTF-8 walker stepped over the end of the text while the numbers were scanned.
// 200,000 opening brackets: the toolkit's parser recursed once per bracket until the stack ran out.
TEST(FuzzFindings, JsonThatIsNotUtf8OrNestsTooDeepIsRefusedBeforeParsing) {
    const std::string single = finding("export_configuration_single_ff.json");
    ASSERT_EQ(single, "\xff");
    {
        RenderPassesExportConfiguration configuration("kept");
        testsupport::LogCapture log;
        configuration.fromJson(juce::String::fromUTF8(single.data(), int(single.size())));
        EXPECT_TRUE(log.contains("render pass export configuration: the text is not valid UTF-8"));
        EXPECT_EQ(configuration.getName(), "kept");
    }
    testsupport::TempDir folder;
    const std::string path = (folder / "deep.vlprj").string();
    testsupport::writeFileBytes(path, finding("compositing_deep_brackets.vlprj"));
    std::vector<CompositingLayer> layers;
    testsupport::LogCapture log;
    EXPECT_FALSE(readCompositingProject(path, layers));
    EXPECT_TRUE(log.contains(path + ": the bracket at byte 256 nests too deep"));
}

