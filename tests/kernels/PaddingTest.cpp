// Baked-texture padding through the host's padding loop: islands grow by one texel per iteration with their
// inside unchanged, and edge cleaning removes texels of low coverage before the growth.
#include "TonemapFixture.h"

#include "foundation/HalfFloat.h"

using namespace Veltra;

namespace {

// Builds a small square island in the film channels, runs the host's padding loop over it and
// compares the half-float result with the colours that went in. makeIsland writes the channel
// addresses into the imager bytes and keeps the colours in island, so it must run before pad,
// which hands those bytes to the kernels. paddedChannel then reads padBuffer back.
constexpr uint32_t side = 16;

class PaddingTest : public TonemapTest {
protected:
    // A film with one island, texels [6, 9] x [6, 9], of colour 0.1 + 0.01 x + 0.001 y; alpha of the island's
    // left column lowCoverage, elsewhere 1.
    void makeIsland(ImagerBytes& imager, float lowCoverage) {
        ASSERT_TRUE(setFilmSize(side, side));
        width = height = side;
        std::vector<float> weight(side * side, 0.0f), colour(side * side, 0.0f), alpha(side * side, 0.0f);
        for (uint32_t y = 6; y <= 9; ++y)
            for (uint32_t x = 6; x <= 9; ++x) {
                weight[y * side + x] = 1.0f;
                colour[y * side + x] = 0.1f + 0.01f * x + 0.001f * y;
                alpha[y * side + x] = x == 6 ? lowCoverage : 1.0f;
            }
        island = colour;
        imager.set(L::mainChannel, upload(weight).address);
        // All three colour channels get the same values, so checking channel 0 is enough for the
        // colour.
        for (int k = 0; k < 3; ++k) imager.set(L::rgbA + 8 * k, upload(colour).address);
        imager.set(L::rgbC + 24, upload(alpha).address);
        // Eight bytes per texel: four interleaved 16-bit halves, with alpha as channel 3.
        padBuffer = allocate(8 * side * side);
        imager.set(L::padBuffer, padBuffer.address);
    }
    std::vector<float> paddedChannel(int channel) {
        const std::vector<uint16_t> texels = download<uint16_t>(padBuffer, 4 * side * side);
        std::vector<float> values(side * side);
        for (size_t i = 0; i < values.size(); ++i) values[i] = halfToFloat(texels[4 * i + channel]);
        return values;
    }
    bool pad(const ImagerBytes& imager, int32_t iterations, float edgeStrength) {
        return setGlobal("cuImager", imager.bytes) &&
               table->padBakedTexture(iterations, edgeStrength, imager.bytes, {side, side}, allocate(2 * side * side),
                                      allocate(2 * side * side), allocate(side * side), false);
    }

    std::vector<float> island;
    DeviceMemory padBuffer;
};

TEST_F(PaddingTest, AfterNIterationsTheIslandHasGrownByNTexels) {
    for (int32_t n : {1, 3}) {
        // A fresh imager and island for each n, so growth from the previous count does not carry
        // over.
        ImagerBytes imager = neutralImager();
        makeIsland(imager, 1.0f);
        ASSERT_TRUE(pad(imager, n, 1.0f));
        const std::vector<float> padded = paddedChannel(0);
        for (int y = 0; y < int(side); ++y)
            for (int x = 0; x < int(side); ++x) {
                // Chebyshev distance to the island, so diagonal steps count as one. Texel (11, 4)
                // gives max(2, 2) = 2: still zero for n = 1, filled for n = 3.
                const int distance = std::max({6 - x, x - 9, 6 - y, y - 9, 0});
                const float v = padded[y * side + x];
                if (distance == 0) {
                    // The expected colour takes the same round trip through half precision, which
                    // lets the comparison be exact.
                    ASSERT_EQ(v, halfToFloat(floatToHalf(island[y * side + x]))) << x << ", " << y;
                } else if (distance <= n) {
                    // The darkest island colour is 0.166, at (6, 6), so a fill drawn from island
                    // texels stays above 0.1.
                    ASSERT_GT(v, 0.1f) << "n " << n << " texel " << x << ", " << y;
                } else {
                    ASSERT_EQ(v, 0.0f) << "n " << n << " texel " << x << ", " << y;
                }
            }
        EXPECT_EQ(paddedChannel(3)[7 * side + 7], 1.0f) << "alpha is padded too";
    }
}

TEST_F(PaddingTest, EdgeCleaningRefillsTexelsOfLowCoverage) {
    ImagerBytes imager = neutralImager();
    makeIsland(imager, 0.3f);
    ASSERT_TRUE(pad(imager, 1, 0.0f));  // threshold 0.5
    const std::vector<float> padded = paddedChannel(0);
    for (uint32_t y = 6; y <= 9; ++y) {
        const float original = halfToFloat(floatToHalf(island[y * side + 6]));
        // Column 7 is 0.01 brighter than column 6 while rows differ by only 0.001, so a refill
        // from the right cannot reproduce the original: row 6 held 0.166, its neighbours there
        // start at 0.176.
        EXPECT_NE(padded[y * side + 6], original) << "row " << y;
        EXPECT_GT(padded[y * side + 6], 0.1f) << "filled from the texels on its right";
        EXPECT_EQ(padded[y * side + 7], halfToFloat(floatToHalf(island[y * side + 7])));
    }
}

}  // namespace
