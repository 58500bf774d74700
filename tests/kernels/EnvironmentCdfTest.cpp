// The environment distribution built through the host's launch: weights of luminance x sin(theta), marginal
// and conditional CDFs in the data block's layout, the black case, and the default radiance source reading
// the environment entry of the shader tables.
#include "SceneUploadFixture.h"

#include "kernels/EnvironmentRadiance.h"
#include "render/devicedata/EnvironmentLayout.h"

#include <cmath>
#include <numbers>
#include <random>

using namespace Veltra;

namespace {

using kernelfixtures::SceneLaunchTest;

class EnvironmentCdfTest : public SceneLaunchTest {
protected:
    void TearDown() override {
        kernels::setEnvironmentRadianceSource({});
        SceneLaunchTest::TearDown();
    }

    // Builds the distribution of a w x h map of grey radiance values (row 0 the top); answers the data block.
    std::vector<float> build(uint32_t w, uint32_t h, std::vector<float> map, bool& black) {
        kernels::setEnvironmentRadianceSource([map, w](const CpuKernelLaunch&, const EnvironmentSamplingParams&,
                                                       const kernels::EnvironmentRow& row, float* rgb) {
            for (uint32_t r = 0; r < row.rows; ++r)
                for (uint32_t i = 0; i < row.count; ++i, rgb += 3)
                    rgb[0] = rgb[1] = rgb[2] = map[(row.y + r) * w + row.x0 + i];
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

// Without a source of its own the distribution reads the environment as the render kernels see it: here the
// environment entry over a 2 x 1 image, its left texel black and its right one white, read at the centres of
// the distribution's two texels (the image's texel centres).
TEST_F(EnvironmentCdfTest, TheDefaultSourceEvaluatesTheEnvironmentEntry) {
    const uint16_t one = 0x3C00;
    const std::vector<uint16_t> texels = {0, 0, 0, one, one, one, one, one};
    std::vector<std::byte> pixels(16);
    std::memcpy(pixels.data(), texels.data(), 16);
    Veltra::kernels::testing::TableBuilder b;
    const uint16_t code = b.addImage(kernels::IMAGE_HDR_RGBA, 2, 1, pixels);
    const uint16_t uv = b.add({2, Veltra::kNoShaderIndex, Veltra::kNoShaderIndex, Veltra::kNoShaderIndex});
    const uint16_t image = b.add({OP_IMAGE_HDR_RGBA, code, b.value(1.0f), b.addFloat(1.0f), uv, 0, 2, 1});
    EnvironmentSamplingParams environment;
    environment.textureReference = b.add({OP_ENVIRONMENT, kNoShaderIndex, image, b.addFloat(3.0f)});
    environment.distributionWidth = 2;
    environment.distributionHeight = 1;
    const kernels::ShadingTables t = b.view();
    bindTable("nodes_tex", t.nodes, t.nodeCount);
    bindTable("floatdata_tex", t.floats, t.floatCount);
    bindTable("rgbdata_tex", t.colors, t.colorCount);
    kernels::ImageView view = t.referenceImages[kernels::IMAGE_HDR_RGBA][0];
    bindImage(kernels::IMAGE_HDR_RGBA, 0, view);
    ASSERT_TRUE(setGlobal("cuEnvironment", environment));
    DeviceMemory data = allocate((1 + 2048) * 4);
    bool black = true;
    ASSERT_TRUE(table->buildEnvironmentCdf(2, 1, data, black));
    EXPECT_FALSE(black);
    const std::vector<float> cdf = download<float>(data, 3);
    EXPECT_EQ(cdf[0], 1.0f);
    EXPECT_NEAR(cdf[1], 0.0f, 1e-5f);
    EXPECT_EQ(cdf[2], 1.0f);
}

}  // namespace
