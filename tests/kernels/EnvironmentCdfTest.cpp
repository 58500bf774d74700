// The environment distribution built through the host's launch: weights of luminance x sin(theta), marginal
// and conditional CDFs in the data block's layout, and the black case.
#include "HostLaunchFixture.h"

#include "kernels/EnvironmentRadiance.h"
#include "render/devicedata/EnvironmentLayout.h"

#include <cmath>
#include <numbers>
#include <random>

using namespace Veltra;

namespace {

class EnvironmentCdfTest : public HostLaunchTest {
protected:
    void TearDown() override {
        kernels::setEnvironmentRadianceSource({});
        HostLaunchTest::TearDown();
    }

    // Builds the distribution of a w x h map of grey radiance values (row 0 the top); answers the data block.
    std::vector<float> build(uint32_t w, uint32_t h, std::vector<float> map, bool& black) {
        kernels::setEnvironmentRadianceSource([map, w](const CpuKernelLaunch&, const EnvironmentSamplingParams&,
                                                       const kernels::EnvironmentRow& row, float* rgb) {
            for (uint32_t i = 0; i < row.count; ++i)
                rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = map[row.y * w + row.x0 + i];
            return true;
        });
        EnvironmentSamplingParams environment;
        environment.textureReference = 0;
        environment.distributionWidth = w;
        environment.distributionHeight = h;
        EXPECT_TRUE(setGlobal("cuEnvironment", environment));
        const uint64_t floats = h + (uint64_t(w) * h + 2047) / 2048 * 2048;
        // Stale values in the block must not leak into the distribution.
        DeviceMemory data = upload(std::vector<float>(floats, 7.0f));
        EXPECT_TRUE(table->buildEnvironmentCdf(w, h, data, black));
        return download<float>(data, floats);
    }
};

TEST_F(EnvironmentCdfTest, OneBrightPixelMakesTheCdfsStepAtIt) {
    std::vector<float> map(8, 0.0f);
    map[1 * 4 + 2] = 5.0f;
    map[0 * 4 + 1] = -3.0f;  // negative radiance is never sampled
    bool black = true;
    const std::vector<float> data = build(4, 2, map, black);
    EXPECT_FALSE(black);
    EXPECT_EQ(data[0], 0.0f) << "the top row has no weight";
    EXPECT_EQ(data[1], 1.0f);
    const float* row1 = data.data() + 2 + 4;
    EXPECT_EQ(std::vector<float>(row1, row1 + 4), (std::vector<float>{0, 0, 1, 1}));
    const float* row0 = data.data() + 2;
    EXPECT_EQ(std::vector<float>(row0, row0 + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}))
        << "a row without weight is uniform";
}

TEST_F(EnvironmentCdfTest, AUniformMapHasMarginalsProportionalToSinTheta) {
    const uint32_t w = 8, h = 16;
    bool black = true;
    const std::vector<float> data = build(w, h, std::vector<float>(w * h, 2.0f), black);
    double total = 0.0;
    for (uint32_t y = 0; y < h; ++y) total += std::sin(std::numbers::pi * (y + 0.5) / h);
    double cumulative = 0.0;
    for (uint32_t y = 0; y < h; ++y) {
        cumulative += std::sin(std::numbers::pi * (y + 0.5) / h);
        EXPECT_NEAR(data[y], cumulative / total, 1e-6) << "row " << y;
        // The rows are differences of the scanned floats, so they carry the rounding of the whole map's sum.
        for (uint32_t x = 0; x < w; ++x) EXPECT_NEAR(data[h + y * w + x], (x + 1.0) / w, 1e-5);
    }
}

TEST_F(EnvironmentCdfTest, ABlackMapIsReportedBlack) {
    bool black = false;
    build(4, 4, std::vector<float>(16, 0.0f), black);
    EXPECT_TRUE(black);
}

TEST_F(EnvironmentCdfTest, TheDistributionIsTheSameOnOneWorkerAsOnFour) {
    const uint32_t w = 64, h = 48;
    std::vector<float> map(w * h);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> uniform(0.0f, 4.0f);
    for (float& v : map) v = uniform(random);
    bool black = false;
    const std::vector<float> four = build(w, h, map, black);
    restart(1);
    const std::vector<float> one = build(w, h, map, black);
    EXPECT_EQ(std::memcmp(four.data(), one.data(), four.size() * 4), 0);
}

TEST_F(EnvironmentCdfTest, TheEnvironmentImageIsReadWhenNoSourceIsInstalled) {
    // A 2 x 1 half-float RGBA image, left black and right white, as environment texture reference 3.
    const uint16_t one = 0x3C00;
    const std::vector<uint16_t> texels = {0, 0, 0, one, one, one, one, one};
    Veltra::KernelTexture texture;
    texture.type = {"image_texture_64RGBA_3", "i64_3", 2, 4, uint32_t(cudaFormat::half), 8, false};
    ASSERT_TRUE(device->findTexture(texture));
    DeviceArray2D array = device->allocateArray2D(2, 1, cudaFormat::half, 4);
    ASSERT_TRUE(device->uploadArray2D(array, texels.data(), 16, cudaFormat::half, 4, 2, 1));
    ASSERT_TRUE(device->bindTextureArray2D(texture, array, cudaTexture::addressWrap, cudaTexture::addressClamp, true,
                                           cudaTexture::filterPoint));
    EnvironmentSamplingParams environment;
    environment.textureReference = 3;
    environment.distributionWidth = 2;
    environment.distributionHeight = 1;
    ASSERT_TRUE(setGlobal("cuEnvironment", environment));
    DeviceMemory data = allocate((1 + 2048) * 4);
    bool black = true;
    ASSERT_TRUE(table->buildEnvironmentCdf(2, 1, data, black));
    EXPECT_FALSE(black);
    EXPECT_EQ(download<float>(data, 3), (std::vector<float>{1, 0, 1}));
    device->unbindTexture(texture, false);
    device->freeArray2D(array);
}

}  // namespace
