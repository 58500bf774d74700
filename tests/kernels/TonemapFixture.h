// A synthetic film for the tonemap kernels: a weight plane and colour, grey and alpha planes in device memory,
// named by an imager block with neutral settings, tonemapped through the host's banded launch.
#pragma once

#include "HostLaunchFixture.h"

#include "render/TonemapResult.h"

#include <cmath>
#include <limits>

namespace L = Veltra::ImagerParamsLayout;

class TonemapTest : public HostLaunchTest {
protected:
    // Neutral settings: exposure 1, gamma 2.2, no compression, saturation 1, white balance 1, no hot pixels.
    static ImagerBytes neutralImager() {
        ImagerBytes imager;
        imager.set(L::exposure, 1.0f).set(L::inverseGamma, 1.0f / 2.2f).set(L::highlightCompression, 1.0f);
        imager.set(L::saturation, 1.0f).set(L::hotPixelRemoval, std::numeric_limits<float>::infinity());
        imager.set(L::whiteBalance, 1.0f).set(L::whiteBalance + 4, 1.0f).set(L::whiteBalance + 8, 1.0f);
        imager.set(L::valueScale, 1.0f);
        return imager;
    }

    // A w x h film of one colour (and weight, alpha when given), entered into imager.
    void makeFilm(uint32_t w, uint32_t h, const float rgb[3], float weight, ImagerBytes& imager, float alpha = -1.0f,
                  bool grey = false) {
        width = w, height = h;
        ASSERT_TRUE(setFilmSize(w, h));
        const size_t n = size_t(w) * h;
        imager.set(L::mainChannel, upload(std::vector<float>(n, weight)).address);
        if (grey) {
            imager.set(L::hasSingleA, uint8_t(1)).set(L::rgbA + 8, upload(std::vector<float>(n, rgb[0] * weight)).address);
        } else {
            for (int k = 0; k < 3; ++k)
                imager.set(L::rgbA + 8 * k, upload(std::vector<float>(n, rgb[k] * weight)).address);
        }
        if (alpha >= 0.0f) imager.set(L::singleB, upload(std::vector<float>(n, alpha * weight)).address);
    }

    // Uploads the imager and tonemaps the film in bands; the result's pixel bytes (empty on failure).
    std::vector<uint8_t> tonemap(const ImagerBytes& imager, bool info = false, uint32_t band = 3) {
        EXPECT_TRUE(setGlobal("cuImager", imager.bytes));
        const bool floats = imager.bytes[L::outputKindNonZero] != 0, grey = imager.bytes[L::hasSingleA] != 0;
        const uint32_t pitch = width * (grey ? 2 : 4) * (floats ? 4 : 1);
        TonemapResultBuffer output(Veltra::RENDER_PASS_BEAUTY, grey, pitch, height);
        const std::array<Veltra::PinnedMemory, 2> staging = {pinned(uint64_t(pitch) * band), pinned(uint64_t(pitch) * band)};
        if (!table->tonemap(info, {width, height}, band, 0, false, staging, output)) return {};
        return std::vector<uint8_t>(output.buffer(), output.buffer() + uint64_t(pitch) * height);
    }
    static std::vector<float> asFloats(const std::vector<uint8_t>& bytes) {
        std::vector<float> values(bytes.size() / 4);
        if (!values.empty()) std::memcpy(values.data(), bytes.data(), bytes.size());
        return values;
    }

    static uint8_t expectedByte(double v) {
        return uint8_t(std::lround(255.0 * std::pow(std::clamp(v, 0.0, 1.0), 1.0 / 2.2)));
    }

    uint32_t width = 0, height = 0;
};
