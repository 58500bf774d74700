// The camera tonemap's vectorised run form against the same formula evaluated one pixel at a time and
// quantised by the documented rounding, on a film of awkward values (NaN, infinities, negatives, huge values,
// zero and negative weights) with each imager option, so that the kernel's bytes stay exactly the formula's.
#include "TonemapFixture.h"

#include "utility/TonemapFormula.h"

using namespace Veltra;
using Veltra::kernels::TonemapSettings;

namespace {

// One imager configuration. Its defaults repeat neutralImager, so a case names only what it
// changes, in the order the members are declared, as designated initialisers require. Each option
// is entered twice below, in the imager block the kernel reads and in the TonemapSettings of the
// reference; a new option has to go into both or the two sides compute different pictures.
struct RunCase {
    const char* name;
    float exposure = 1, inverseGamma = 1.0f / 2.2f, compression = 1, vignetting = 0, saturation = 1, toWhite = 0;
    float whiteBalance[3] = {1, 1, 1};
    bool alpha = false, premultiplied = false, partialOff = false, keepEnvironment = false, dithering = false;
    bool grey = false, swap = false;
    uint32_t subsampling = 1;
};

// floor(255 v + 0.5 + d) of v clamped to [0, 1] (NaN as 0), clamped to [0, 255].
uint8_t documentedByte(float v, float d) {
    // The comparisons are written so that NaN fails v > 0 and becomes 0, while +infinity becomes
    // 1. For v = 0.5 and d = 0 the sum is 127.5 + 0.5 = 128, giving byte 128. The outer clamp
    // matters when d pushes the sum below 0 or to 256, which a uint8_t cannot hold.
    const float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return uint8_t(std::clamp(std::floor(c * 255.0f + 0.5f + d), 0.0f, 255.0f));
}

float awkwardValue(uint32_t i, uint32_t k) {
    // 3e-39 is a subnormal float.
    static const float values[] = {0.0f, 0.001f, 0.18f, 0.5f, 0.999f, 1.0f, 4.0f, -0.3f, 1e30f, 3e-39f,
                                   std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(), 0.73f, 2.5f, 0.0449f, 7e-4f};
    constexpr uint32_t n = sizeof values / sizeof values[0];
    // The table has 17 entries. The four planes of a pixel are 5 entries apart, so they read
    // different ones: pixel 0 takes 0.0, 1.0, NaN and, for alpha, 0.0449. The i / 3 term shifts
    // the sequence so that it does not simply repeat every 17 pixels.
    return values[(i * 7 + k * 5 + i / 3) % n];
}

TEST_F(TonemapTest, TheRunFormMatchesTheFormulaPixelByPixel) {
    const RunCase cases[] = {
        {"neutral"},
        {.name = "every colour step, dithered", .exposure = 1.7f, .compression = 2.0f, .vignetting = 0.3f,
         .saturation = 0.6f, .toWhite = 0.4f, .whiteBalance = {1.2f, 0.9f, 0.7f}, .dithering = true},
        {.name = "gamma 1, alpha divided", .inverseGamma = 1.0f, .alpha = true},
        {.name = "alpha kept, partial alpha off", .alpha = true, .premultiplied = true, .partialOff = true},
        {.name = "alpha multiplied", .alpha = true, .premultiplied = true, .keepEnvironment = true},
        {.name = "grey with alpha, dithered", .saturation = 0.5f, .alpha = true, .dithering = true, .grey = true},
        {.name = "subsampled, eyes swapped", .vignetting = -0.5f, .swap = true, .subsampling = 2},
    };
    // 70 columns: two whole blocks of 32 and a partial one per row, read as one run.
    constexpr uint32_t w = 70, h = 6;
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Channel size rounded up: with subsampling 2 the 70 x 6 output reads planes of 35 x 3.
        const uint32_t cw = (w + c.subsampling - 1) / c.subsampling, ch = (h + c.subsampling - 1) / c.subsampling;
        const size_t n = size_t(cw) * ch;
        std::vector<float> weight(n), planes[3], alpha(n);
        for (auto& p : planes) p.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            // Zero at i = 3, 14, ..., negative at i = 5, 18, ..., otherwise 0.5 to 3.5. The planes
            // are uploaded as they are, not multiplied by the weight as makeFilm does.
            weight[i] = i % 11 == 3 ? 0.0f : (i % 13 == 5 ? -1.0f : 0.5f + float(i % 4));
            for (uint32_t k = 0; k < 3; ++k) planes[k][i] = awkwardValue(i, k);
            alpha[i] = awkwardValue(i, 3);
        }
        ImagerBytes imager = neutralImager();
        // tonemap() computes its pitch and result size from these members, which makeFilm would
        // otherwise have set.
        width = w, height = h;
        ASSERT_TRUE(setFilmSize(w, h));
        imager.set(L::exposure, c.exposure).set(L::inverseGamma, c.inverseGamma).set(L::highlightCompression, c.compression);
        imager.set(L::vignetting, c.vignetting).set(L::saturation, c.saturation).set(L::saturateToWhite, c.toWhite);
        for (int k = 0; k < 3; ++k) imager.set(L::whiteBalance + 4 * k, c.whiteBalance[k]);
        imager.set(L::premultipliedAlpha, uint8_t(c.premultiplied)).set(L::disablePartialAlpha, uint8_t(c.partialOff));
        imager.set(L::keepEnvironment, uint8_t(c.keepEnvironment)).set(L::dithering, uint8_t(c.dithering));
        // The same 4242 goes to ditherOffset below; the two must agree for dithered bytes to
        // match.
        imager.set(L::randomValue, 4242u).set(L::subsampling, c.subsampling);
        if (c.swap) imager.set(L::stereoOutput, 3u).set(L::swapEyes, uint8_t(1));
        imager.set(L::mainChannel, upload(weight).address);
        if (c.grey) {
            // Grey output reads a single plane, placed in the second colour slot; film.grey points
            // at the same data.
            imager.set(L::hasSingleA, uint8_t(1)).set(L::rgbA + 8, upload(planes[1]).address);
        } else {
            for (int k = 0; k < 3; ++k) imager.set(L::rgbA + 8 * k, upload(planes[k]).address);
        }
        if (c.alpha) imager.set(L::singleB, upload(alpha).address);
        const std::vector<uint8_t> bytes = tonemap(imager);
        const uint32_t channels = c.grey ? 2 : 4;
        ASSERT_EQ(bytes.size(), size_t(w) * h * channels);

        TonemapSettings s;
        s.exposure = c.exposure, s.inverseGamma = c.inverseGamma, s.vignetting = c.vignetting;
        // Compression 2 gives a slope of 0.5, and 1 gives 0, which leaves highlights alone.
        s.highlightSlope = c.compression > 1.0f ? 1.0f - 1.0f / c.compression : 0.0f;
        s.saturation = c.saturation, s.saturateToWhite = c.toWhite;
        s.premultipliedAlpha = c.premultiplied, s.disablePartialAlpha = c.partialOff;
        s.keepEnvironment = c.keepEnvironment, s.greyOutput = c.grey, s.swapSideBySide = c.swap;
        for (int k = 0; k < 3; ++k) s.whiteBalance[k] = c.whiteBalance[k];
        s.width = w, s.height = h, s.subsampling = c.subsampling, s.channelWidth = cw;
        kernels::FilmChannels film;
        // The film only borrows these pointers, so the vectors must outlive the pixel loop.
        film.weight = weight.data();
        if (c.grey) {
            film.grey = planes[1].data();
        } else {
            for (int k = 0; k < 3; ++k) film.colour[k] = planes[k].data();
        }
        if (c.alpha) film.alpha = alpha.data();
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                kernels::TonemapRun one;
                // A run of length one leaves its result in element 0 of each array.
                kernels::cameraTonemapRun(s, film, x, y, 1, one);
                // Grey output has two channels, value then alpha, so alpha moves to index 1 and
                // the last two entries go unread.
                const float values[4] = {one.r[0], c.grey ? one.a[0] : one.g[0], one.b[0], one.a[0]};
                for (uint32_t k = 0; k < channels; ++k) {
                    const float d = c.dithering ? kernels::ditherOffset(x, y, k, 4242u) : 0.0f;
                    // The bytes must be equal, with no tolerance. The int casts make a failure
                    // print numbers instead of characters, and the first mismatch ends the whole
                    // test, later cases included.
                    ASSERT_EQ(int(bytes[(size_t(y) * w + x) * channels + k]), int(documentedByte(values[k], d)))
                        << "pixel (" << x << ", " << y << ") channel " << k;
                }
            }
        }
    }
}

}  // namespace
