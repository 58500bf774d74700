// The camera and info tonemaps through the host's banded launch, against the formula the device data
// contract documents; the white point pick.
#include "TonemapFixture.h"

using namespace Veltra;

namespace {

// The planes hold v * 2 with weight 2, so the expected curve appears only if the kernel divides by
// the weight. For v = 0.18 the byte is 255 * 0.4587, rounded to 117; v = 4 clamps to 255. Seven
// rows in bands of three leave a last band of a single row.
TEST_F(TonemapTest, NeutralSettingsGiveTheGammaCurveOfTheFilmValue) {
    for (float v : {0.0f, 0.001f, 0.18f, 0.5f, 1.0f, 4.0f}) {
        ImagerBytes imager = neutralImager();
        const float rgb[3] = {v, v, v};
        makeFilm(5, 7, rgb, 2.0f, imager);
        const std::vector<uint8_t> pixels = tonemap(imager);
        ASSERT_EQ(pixels.size(), 5u * 7 * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            ASSERT_EQ(pixels[i], expectedByte(v)) << "v " << v << " pixel " << i / 4;
            ASSERT_EQ(pixels[i + 1], pixels[i]);
            ASSERT_EQ(pixels[i + 3], 255) << "no alpha channel: opaque";
        }
    }
}

// Each case changes the neutral imager through configure and lists the linear result of pixel (0,
// 0). A negative alpha means that no alpha plane is uploaded, and the expected alpha is then 1.
TEST_F(TonemapTest, EachImagerStepGivesTheDocumentedValue) {
    struct Case {
        const char* name;
        float rgb[3];
        float alpha;
        void (*configure)(ImagerBytes&);
        double expected[4];  // linear values before gamma; alpha
    };
    // The three factors add up to 1, so a grey input would keep its value; here the sum is about
    // 0.432.
    const double grey = 0.3086 * 0.2 + 0.6094 * 0.5 + 0.082 * 0.8;
    // Pixel (0, 0) of the 3 x 2 film is 1/3 and 1/4 of the film from its centre.
    const double corner = 1.0 - 2.0 * (1.0 / 9.0 + 1.0 / 16.0);
    // Compression 10 has the slope 1 - 1/10 = 0.9, so 2 becomes 2 / (1 + 0.9 * 2) = 2 / 2.8. In
    // the saturate to white row every component gains 0.25, half of the 0.5 by which red exceeds
    // 1. Straight alpha divides 0.25 by 0.5, while the premultiplied rows keep 0.25.
    const Case cases[] = {
        {"exposure 2", {0.18f, 0.3f, 0.05f}, -1, [](ImagerBytes& i) { i.set(L::exposure, 2.0f); }, {0.36, 0.6, 0.1, 1}},
        {"saturation 0", {0.2f, 0.5f, 0.8f}, -1, [](ImagerBytes& i) { i.set(L::saturation, 0.0f); },
         {grey, grey, grey, 1}},
        {"white balance",
         {0.3f, 0.3f, 0.3f},
         -1,
         [](ImagerBytes& i) { i.set(L::whiteBalance, 0.8f).set(L::whiteBalance + 4, 1.0f).set(L::whiteBalance + 8, 1.3f); },
         {0.24, 0.3, 0.39, 1}},
        {"highlight compression 1", {2.0f, 0.5f, 0.0f}, -1,
         [](ImagerBytes& i) { i.set(L::highlightCompression, 10.0f); }, {2.0 / 2.8, 0.5 / 1.45, 0, 1}},
        {"saturate to white", {1.5f, 0.5f, 0.25f}, -1, [](ImagerBytes& i) { i.set(L::saturateToWhite, 0.5f); },
         {1.75, 0.75, 0.5, 1}},
        {"vignetting at the corner", {0.5f, 0.5f, 0.5f}, -1, [](ImagerBytes& i) { i.set(L::vignetting, 1.0f); },
         {0.5 * corner, 0.5 * corner, 0.5 * corner, 1}},
        {"straight alpha", {0.25f, 0.25f, 0.25f}, 0.5f, [](ImagerBytes&) {}, {0.5, 0.5, 0.5, 0.5}},
        {"premultiplied alpha", {0.25f, 0.25f, 0.25f}, 0.5f,
         [](ImagerBytes& i) { i.set(L::premultipliedAlpha, uint8_t(1)); }, {0.25, 0.25, 0.25, 0.5}},
        {"no partial alpha", {0.25f, 0.25f, 0.25f}, 0.5f,
         [](ImagerBytes& i) { i.set(L::premultipliedAlpha, uint8_t(1)).set(L::disablePartialAlpha, uint8_t(1)); },
         {0.25, 0.25, 0.25, 1}},
    };
    for (const Case& c : cases) {
        ImagerBytes imager = neutralImager();
        c.configure(imager);
        makeFilm(3, 2, c.rgb, 1.0f, imager, c.alpha);
        const std::vector<uint8_t> pixels = tonemap(imager);
        ASSERT_EQ(pixels.size(), 3u * 2 * 4) << c.name;
        // Only the first pixel is read, because the vignetting value holds for that corner
        // position.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(pixels[k], expectedByte(c.expected[k])) << c.name << " channel " << k;
        // Alpha takes no gamma: 0.5 becomes 127.5, which rounds to 128.
        EXPECT_EQ(pixels[3], uint8_t(std::lround(255.0 * c.expected[3]))) << c.name;
    }
}

TEST_F(TonemapTest, ResponseCurvesApplyBeforeOrAfterGamma) {
    std::vector<KernelTexture> curves;
    // A ramp from 0 to 0.5: halves its input.
    const std::vector<float> half = {0.0f, 0.125f, 0.25f, 0.375f, 0.5f};
    // One curve per colour channel; all three are the same ramp, so checking red alone is enough
    // to tell the two orders apart.
    for (const char* name : {"cam_response_R_tex", "cam_response_G_tex", "cam_response_B_tex"})
        bindCurve(*device, name, half, curves);
    const float v = 0.3f;
    for (bool gammaFirst : {false, true}) {
        ImagerBytes imager = neutralImager();
        imager.set(L::hasResponse, uint8_t(1)).set(L::gammaBeforeResponse, uint8_t(gammaFirst));
        const float rgb[3] = {v, v, v};
        makeFilm(2, 2, rgb, 1.0f, imager);
        const std::vector<uint8_t> pixels = tonemap(imager);
        ASSERT_FALSE(pixels.empty());
        // The orders are far apart for v = 0.3: gamma first gives 0.5 * 0.5785, byte 74, and the
        // curve first gives 0.15 to the power 1 / 2.2, byte 108.
        const double expected = gammaFirst ? 0.5 * std::pow(v, 1 / 2.2) : std::pow(0.5 * v, 1 / 2.2);
        EXPECT_EQ(pixels[0], uint8_t(std::lround(255.0 * expected))) << "gamma first " << gammaFirst;
    }
    // The curves are bound to the device by name, so they are released here once both orders have
    // run.
    for (KernelTexture& curve : curves) device->unbindTexture(curve, true);
}

// All three runs read the same uploaded planes, since the imager copies carry the same addresses;
// only the dithering fields differ. Red 0.3 encodes to about 147.53 and rounds to 148 without
// dithering, so a small negative offset is enough to turn it into 147.
TEST_F(TonemapTest, DitheringStaysWithinOneStepAndFollowsTheRandomValue) {
    const float rgb[3] = {0.3f, 0.5f, 0.7f};
    ImagerBytes plain = neutralImager();
    makeFilm(16, 8, rgb, 1.0f, plain);
    const std::vector<uint8_t> undithered = tonemap(plain);
    std::vector<uint8_t> dithered[2];
    for (uint32_t r = 0; r < 2; ++r) {
        ImagerBytes imager = plain;
        imager.set(L::dithering, uint8_t(1)).set(L::randomValue, 1234u + r);
        dithered[r] = tonemap(imager);
        ASSERT_EQ(dithered[r].size(), undithered.size());
        int changed = 0;
        for (size_t i = 0; i < undithered.size(); ++i) {
            EXPECT_LE(std::abs(int(dithered[r][i]) - int(undithered[i])), 1) << i;
            changed += dithered[r][i] != undithered[i];
        }
        EXPECT_GT(changed, 0);
    }
    // A different random value must give a different pattern, not just some change from the plain
    // picture.
    EXPECT_NE(dithered[0], dithered[1]);
}

TEST_F(TonemapTest, InfoChannelTypesMapToTheirEncodings) {
    struct Case {
        uint32_t type;
        float rgb[3];
        float scale;
        bool floats, grey;
        float expected[3];
    };
    // Types 1 and 3 keep the neutral gamma, so their expected values already contain it: 0.25
    // becomes about 0.5325, byte 136.
    const float g = float(std::pow(0.25, 1 / 2.2));
    // Type 2 multiplies by the scale (0.6 * 0.5 = 0.3), type 5 maps v to 0.5 * v + 0.5, and type 6
    // passes values through, negatives included. The grey row uses only its first component, 2.5 *
    // 0.1 = 0.25, followed by an opaque alpha.
    const Case cases[] = {
        {1, {0.25f, 0.25f, 1.0f}, 1.0f, false, false, {g, g, 1.0f}},  // ids keep gamma
        {2, {0.3f, 0.6f, 0.0f}, 0.5f, true, false, {0.15f, 0.3f, 0.0f}},
        {3, {0.25f, 0.25f, 0.25f}, 1.0f, false, false, {g, g, g}},
        {4, {2.5f, 0, 0}, 0.1f, true, true, {0.25f, 1.0f, 0}},  // grey output: value, alpha
        {5, {0.0f, 0.0f, 1.0f}, 1.0f, true, false, {0.5f, 0.5f, 1.0f}},
        {6, {1.0f, -2.0f, 3.0f}, 1.0f, true, false, {1.0f, -2.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        ImagerBytes imager = neutralImager();
        // The floats flag also tells tonemap() to reserve four bytes per channel instead of one.
        imager.set(L::channelType, c.type).set(L::valueScale, c.scale).set(L::outputKindNonZero, uint8_t(c.floats));
        if (c.type != 1 && c.type != 3) imager.set(L::inverseGamma, 1.0f);
        makeFilm(2, 3, c.rgb, 4.0f, imager, -1, c.grey);
        // Three rows in bands of two, so the last band is a partial one here too.
        const std::vector<uint8_t> bytes = tonemap(imager, true, 2);
        ASSERT_FALSE(bytes.empty()) << "type " << c.type;
        const int channels = c.grey ? 2 : 3;
        for (int k = 0; k < channels; ++k) {
            if (c.floats) {
                EXPECT_NEAR(asFloats(bytes)[k], c.expected[k], 1e-6f) << "type " << c.type << " channel " << k;
            } else {
                // Scaled directly by 255; expectedByte would apply the gamma a second time.
                EXPECT_EQ(bytes[k], uint8_t(std::lround(255.0 * c.expected[k]))) << "type " << c.type << " channel " << k;
            }
        }
    }
}

TEST_F(TonemapTest, AnInfoTonemapOfAnUnknownChannelTypeFails) {
    ImagerBytes imager = neutralImager();
    // The cases above cover types 1 to 6. An empty vector is how tonemap() reports that the launch
    // returned false; success would give 16 bytes.
    imager.set(L::channelType, 7u);
    const float rgb[3] = {1, 1, 1};
    makeFilm(2, 2, rgb, 1.0f, imager);
    EXPECT_TRUE(tonemap(imager, true).empty());
}

TEST_F(TonemapTest, AFilmChannelSmallerThanTheFilmFailsTheTonemap) {
    ImagerBytes imager = neutralImager();
    const float rgb[3] = {1, 1, 1};
    makeFilm(4, 4, rgb, 1.0f, imager);
    // Replaces the second colour plane with one of 15 floats where 4 x 4 pixels need 16, so a
    // shortfall of a single value must already be refused. The weight and the other two planes
    // keep their full size.
    imager.set(L::rgbA + 8, upload(std::vector<float>(15, 1.0f)).address);
    EXPECT_TRUE(tonemap(imager).empty());
}

TEST_F(TonemapTest, ThePreviewTonemapAveragesItsSumsWithGamma) {
    // 3 x 2 preview pixels of four float sums over 4 samples, rows of 64 bytes; the result in rows of 16 bytes.
    std::vector<float> sums(2 * 16, 0.0f);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // A row of 64 bytes is 16 floats: three pixels of four floats and four floats of
            // padding.
            float* p = sums.data() + y * 16 + 4 * x;
            p[0] = 2.0f, p[1] = 4.0f, p[2] = 0.0f, p[3] = 2.0f;
        }
    const DeviceMemory preview = upload(sums), pixels = allocate(2 * 16);
    KernelFunction kernel{"kPreviewTonemap", "ptonemap"};
    ASSERT_TRUE(device->findKernel(kernel));
    CUdeviceptr previewAddress = preview.address, pixelAddress = pixels.address;
    uint32_t previewPitch = 64, width = 3, height = 2, pixelPitch = 16;
    int32_t samples = 4;
    // The array holds the addresses of the locals in the kernel's parameter order, so their types
    // and sizes have to match the kernel's and they must stay alive through the launch.
    void* parameters[] = {&previewAddress, &previewPitch, &width, &height, &samples, &pixelAddress, &pixelPitch};
    ASSERT_TRUE(device->launchKernel2D(kernel, 1, 1, 8, 16, 0, parameters, true));
    const std::vector<uint8_t> out = download<uint8_t>(pixels, 2 * 16);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint8_t* p = out.data() + y * 16 + 4 * x;
            // Over 4 samples the sums average to 0.5, 1, 0 and 0.5. The colours get gamma, while
            // alpha stays linear and becomes 128.
            EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{expectedByte(0.5), 255, 0, 128}));
        }
    // Three pixels fill 12 of the 16 bytes in a row, so byte 12 is the first one of the padding.
    EXPECT_EQ(out[12], 0) << "the bytes after a row are not written";
}

TEST_F(TonemapTest, TheWhitePointIsTheWeightNormalisedFilmColour) {
    ImagerBytes imager = neutralImager();
    const float rgb[3] = {0.5f, 1.0f, 1.5f};
    makeFilm(4, 3, rgb, 2.0f, imager);
    // This test does not go through tonemap(), which would otherwise set the global, so it does so
    // itself before the pick.
    ASSERT_TRUE(setGlobal("cuImager", imager.bytes));
    const DeviceMemory whitePoint = allocate(12);
    ASSERT_TRUE(table->pickWhitePoint({3, 2}, whitePoint));
    // The planes hold 1, 2 and 3 with weight 2. Dividing by two is exact in floats, which allows
    // comparing for equality; the film is uniform, so the picked position does not affect the
    // colour.
    EXPECT_EQ(download<float>(whitePoint, 3), (std::vector<float>{0.5f, 1.0f, 1.5f}));
}

}  // namespace
