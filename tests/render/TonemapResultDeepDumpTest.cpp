// The dump of one pixel of a deep tonemap result.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render/TonemapResult.h"
#include "testsupport/LogCapture.h"

namespace {

// A 2 x 1 deep result with 2 sample slots per pixel: pixel 0 has none, pixel 1 two samples of six floats
// (10 s + 1 .. 10 s + 6 for sample s).
RefPtr<TonemapResult> deepResult() {
    RefPtr<TonemapResult> result = makeRef<TonemapResult>();
    result->statistics().size = {2, 1};
    // This is the number of sample slots per pixel, from which a pixel's place in the buffer
    // follows.
    result->statistics().deepImage = 2;
    // Two 4-byte counts, then 2 pixels x 2 slots x 6 floats x 4 bytes: 8 + 96 = 104 bytes.
    RefPtr<TonemapResultBuffer> buffer = makeRef<TonemapResultBuffer>(2 * 4 + 2 * 2 * 6 * 4);
    uint8_t* bytes = buffer->allocateBuffer();
    const uint32_t counts[2] = {0, 2};
    std::memcpy(bytes, counts, sizeof(counts));
    // Slots are reserved even for a pixel without samples, so pixel 1 starts after the 12 unused
    // floats of pixel 0, at byte 8 + 48 = 56.
    float samples[2][2][6] = {};
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 6; ++k) samples[1][s][k] = float(10 * s + k + 1);
    std::memcpy(bytes + sizeof(counts), samples, sizeof(samples));
    result->addBuffer(buffer);
    return result;
}

TEST(TonemapResultDeepDump, PixelSamplesAndThePlotArrays) {
    RefPtr<TonemapResult> result = deepResult();
    // Capturing starts after the result is built, so the comparison below sees only what the dump
    // logs.
    testsupport::LogCapture log;
    result->dumpDeepPixel(1, 0);
    const std::vector<std::string> expected = {
        "                    R          G          B          A     ZFront      ZBack",
        "         1     1.0000     2.0000     3.0000     4.0000     5.0000     6.0000 ",
        "         2    11.0000    12.0000    13.0000    14.0000    15.0000    16.0000 ",
        "",
        "--- use these arrays in deep_pixel_plot.py ---",
        "z_front = [ 4, 14, ]",
        "z_back = [ 5, 15, ]",
        "alpha = [ 6, 16, ]",
        std::string(46, '-'),
    };
    EXPECT_EQ(log.lines(), expected);
}

TEST(TonemapResultDeepDump, EmptyOrOutsidePixelsOnlyLog) {
    RefPtr<TonemapResult> result = deepResult();
    testsupport::LogCapture log;
    // Pixel 0 lies inside the image but has a count of 0.
    result->dumpDeepPixel(0, 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"no deep samples for pixel"});
    log.clear();
    // The size is an exclusive bound: with width 2, x = 2 is the first column outside.
    result->dumpDeepPixel(2, 0);
    EXPECT_TRUE(log.contains("pixel (2,0) not in film bounds (2,1)"));
    // A result whose buffer is too small for its statistics reads nothing.
    RefPtr<TonemapResult> truncated = makeRef<TonemapResult>();
    truncated->statistics().size = {2, 1};
    truncated->statistics().deepImage = 2;
    // Eight bytes hold just the two counts. The count of pixel 1 promises two samples, but their
    // floats would start at byte 56, so the dump has to check the buffer's size before it trusts
    // the count, and then reports the pixel as empty.
    RefPtr<TonemapResultBuffer> small = makeRef<TonemapResultBuffer>(8);
    const uint32_t counts[2] = {0, 2};
    std::memcpy(small->allocateBuffer(), counts, sizeof(counts));
    truncated->addBuffer(small);
    log.clear();
    truncated->dumpDeepPixel(1, 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"no deep samples for pixel"});
}

}  // namespace
