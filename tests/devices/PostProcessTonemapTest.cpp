// Post-processing and tonemapping on a fake device: the "cuImager" block, the film pins and their registration
// across requests, the post-processing buffers and the refusal of a request without film data.
#include "RenderOperationsFixture.h"

#include <cmath>
#include <limits>

#include "render/TonemapResult.h"
#include "render/integration/RenderFilmData.h"
#include "render/kernel/KernelCamera.h"
#include "render/settings/ImagerSettings.h"
#include "render/settings/KernelSettings.h"
#include "render/settings/PostProcSettings.h"
#include "render/settings/RenderPassSettings.h"

using namespace Veltra;

namespace {

constexpr uint32_t filmWidth = 8, filmHeight = 4;
// 8 * 4 * 4 + 2 = 130 bytes. Rounded down to a multiple of 4 this is 128, so offsets made from the
// full size and from the rounded size differ and a test can tell which one was used.
constexpr uint64_t channelBytes = filmWidth * filmHeight * 4 + 2;  // not a multiple of 4

class PostProcessTonemapTest : public RenderOperationsTest {
protected:
    // The film has room for 8 channels, 1040 bytes in all. The request points at the fixture's own
    // members, so a test can change the imager or info pass settings between two fills without
    // touching the request.
    void SetUp() override {
        RenderOperationsTest::SetUp();
        film.assign(channelBytes * 8, 0);
        imager.gamma = 2.2f;
        request.imager = &imager;
        request.infoPasses = &infoPasses;
        request.film = film.data();
        request.channelBytes = channelBytes;
        request.mainChannel = 0;
        request.rgbA = 1;
        request.output = &output;
    }
    // The block as the host last built it. Tests read single values from it at fixed byte offsets.
    std::vector<uint8_t> imagerBytes() const {
        return std::vector<uint8_t>(ops->imagerBlock.begin(), ops->imagerBlock.end());
    }
    // Fills the block, checks that the module's "cuImager" global holds the same bytes, and lets
    // go of the film pins. A test that needs the pinned addresses while they are valid has to call
    // fillImagerParams itself.
    bool fill(int32_t stereo = 0, bool thinLens = true) {
        const bool ok = ops->fillImagerParams(request, kernel, stereo, thinLens, false, false);
        EXPECT_EQ(global("cuImager"), imagerBytes());
        ops->releaseFilmPins();
        return ok;
    }
    static size_t registrations() {
        size_t n = 0;
        for (const CpuAllocationInfo& a : cpuDriverAllocations()) n += a.kind == CpuAllocationKind::hostRegistration;
        return n;
    }
    // Tells the recorder the parameter sizes in bytes of each kernel a tonemap with
    // post-processing may launch: 8 for a device address, 4 for a 32-bit value.
    void scriptPostProcessing() {
        recorder.script("kPostProcToHalf", {8, 8, 8, 8, 8});
        recorder.script("kPostProcHotPixel", {8, 8, 8, 8});
        recorder.script("kPostProcBloomX", {8, 8, 8, 4, 8});
        recorder.script("kPostProcBloomY", {8, 8, 8, 4, 8});
        recorder.script("kPostProcGlareX", {8, 8, 8, 4, 4, 8});
        recorder.script("kPostProcGlareY", {8, 8, 8, 4, 4, 8});
        recorder.script("kPostProcAccumulate", {8, 8, 8, 4, 4});
        recorder.script("kCameraTonemap", {4, 4, 8});
        recorder.script("kInfoTonemap", {4, 4, 8});
    }

    std::vector<uint8_t> film;
    ImagerSettingsData imager;
    RenderPassTonemapSettings infoPasses;
    KernelSettingsData kernel;
    TonemapResultBuffer output{RENDER_PASS_BEAUTY, false, filmWidth * 4, filmHeight};
    FilmTonemapRequest request;
};

// The scale is the reciprocal of the matching maximum: 1 / 10 = 0.1, 1 / 4 = 0.25 and 1 / 0.5 = 2.
// These three passes also get an inverse gamma of 1, so that their data isn't bent by the display
// curve. The other two keep scale 1 and 1 / 2.2.
TEST_F(PostProcessTonemapTest, InfoPassesScaleTheirValuesAndKeepGammaOne) {
    struct Case {
        int32_t passId;
        uint32_t channelType;
        float scale;
        float inverseGamma;
    };
    infoPasses.zDepthMax = 10;
    infoPasses.uvMax = 4;
    infoPasses.maxSpeed = 0.5f;
    for (const Case& c : {Case{1003, 4, 0.1f, 1.0f}, Case{1005, 2, 0.25f, 1.0f}, Case{1011, 5, 2.0f, 1.0f},
                          Case{1007, 3, 1.0f, 1.0f / 2.2f}, Case{0, 0, 1.0f, 1.0f / 2.2f}}) {
        request.passId = c.passId;
        ASSERT_TRUE(fill()) << c.passId;
        const std::vector<uint8_t> b = imagerBytes();
        EXPECT_EQ(at<uint32_t>(b, 64), uint32_t(c.passId));
        EXPECT_EQ(at<uint32_t>(b, 68), c.channelType) << c.passId;
        EXPECT_FLOAT_EQ(at<float>(b, 80), c.scale) << c.passId;
        EXPECT_FLOAT_EQ(at<float>(b, 4), c.inverseGamma) << c.passId;
    }
}

TEST_F(PostProcessTonemapTest, ImagerValuesFollowTheirRules) {
    imager.vignetting = 0.7f;
    imager.response = 400;
    imager.premultipliedAlpha = true;
    kernel.payload.alphaChannel = false;
    struct HotPixel {
        float removal, stored;
    };
    // The stored threshold follows r / (1 - r): 0.5 gives 1, 0.2 gives 0.2 / 0.8 = 0.25, and a
    // removal of 1 gives infinity.
    for (const HotPixel& h : {HotPixel{1.0f, std::numeric_limits<float>::infinity()}, HotPixel{0.5f, 1.0f},
                              HotPixel{0.2f, 0.25f}}) {
        imager.hotPixelRemoval = h.removal;
        ASSERT_TRUE(fill());
        EXPECT_EQ(at<float>(imagerBytes(), 24), h.stored) << h.removal;
    }
    // Read after a fill with thinLens true, which passes the vignetting on unchanged. The same
    // setting is stored as 0 when thinLens is false.
    EXPECT_EQ(at<float>(imagerBytes(), 16), 0.7f);
    EXPECT_EQ(imagerBytes()[32], 0);  // no camera response
    EXPECT_EQ(imagerBytes()[33], 0);  // premultiplied alpha needs the alpha channel
    ASSERT_TRUE(fill(0, false));      // panoramic or baking
    EXPECT_EQ(at<float>(imagerBytes(), 16), 0.0f);

    // Swapping the eyes depends on the stereo mode: with mode 3 the flag at byte 56 is set, with
    // mode 5 it stays 0 although the request still asks for it.
    request.swapEyes = true;
    ASSERT_TRUE(fill(3));
    EXPECT_EQ(imagerBytes()[56], 1);
    EXPECT_EQ(at<uint32_t>(imagerBytes(), 52), 3u);
    ASSERT_TRUE(fill(5));
    EXPECT_EQ(imagerBytes()[56], 0);

    // The gains start as reciprocals: 0.5 gives 2 and 1 gives 1. For 0.005 the result is 100
    // instead of 200, so the component is raised to 0.01 before dividing.
    whiteBalanceGains(0.5f, 1.0f, 0.005f, imager.whiteBalanceGains);
    ASSERT_TRUE(fill());
    // k scales the gains so that their sum, weighted with 0.3086, 0.6094 and 0.082, is 1. Here the
    // sum is 0.6172 + 0.6094 + 8.2 = 9.4266, which makes k about 0.106.
    const float v = 2.0f, w = 1.0f, u = 100.0f, k = 1.0f / (0.3086f * v + 0.6094f * w + 0.082f * u);
    EXPECT_FLOAT_EQ(at<float>(imagerBytes(), 40), k * v);
    EXPECT_FLOAT_EQ(at<float>(imagerBytes(), 44), k * w);
    EXPECT_FLOAT_EQ(at<float>(imagerBytes(), 48), k * u);
}

// Calls fillImagerParams directly, because the addresses must be compared before the pins are
// released. Single channels start at multiples of the full 130 bytes: channel 2 at base + 260 and
// channel 3 at base + 390.
TEST_F(PostProcessTonemapTest, ChannelAddressesComeFromThePinnedFilm) {
    request.rgbA = 0;
    request.singleA = 2;
    request.singleB = 3;
    request.rgbC = 4;
    ASSERT_TRUE(ops->fillImagerParams(request, kernel, 0, true, false, false));
    const std::vector<uint8_t> b = imagerBytes();
    const uint64_t base = at<uint64_t>(b, 88);
    ASSERT_NE(base, 0u);
    EXPECT_EQ(at<uint64_t>(b, 96), 0u);
    EXPECT_EQ(at<uint64_t>(b, 112), 0u);
    EXPECT_EQ(b[74], 1);
    EXPECT_EQ(at<uint64_t>(b, 104), base + 2 * channelBytes);
    EXPECT_EQ(at<uint64_t>(b, 120), base + 3 * channelBytes);
    // Three channels of rgbC from one pin, at multiples of the channel bytes rounded down to 4.
    const uint64_t c = at<uint64_t>(b, 128);
    EXPECT_EQ(c, base + 4 * channelBytes);
    // Inside one pin the stride is 128, not 130, so the second and third channel lie 128 and 256
    // bytes after c. This keeps each of them aligned for 4-byte floats relative to the first.
    EXPECT_EQ(at<uint64_t>(b, 136), c + (channelBytes & ~3ull));
    EXPECT_EQ(at<uint64_t>(b, 144), c + 2 * (channelBytes & ~3ull));
    // rgbC takes channels 4 to 6, so the next address belongs to channel 7 and is again counted in
    // full channel sizes from the base.
    EXPECT_EQ(at<uint64_t>(b, 152), base + 7 * channelBytes);
    EXPECT_EQ(at<uint64_t>(b, 160), 0u);
    ops->releaseFilmPins();
}

// A temporary request registers its film ranges and drops them with the pins. A lasting one keeps
// them in registeredMemory after the pins are released, so the next request can use them again.
TEST_F(PostProcessTonemapTest, LastingRequestsRegisterTheirRangesOnceAndTemporaryOnesLeaveNone) {
    ASSERT_EQ(registrations(), 0u);
    request.temporary = true;
    ASSERT_TRUE(fill());
    EXPECT_EQ(registrations(), 0u);
    EXPECT_TRUE(ops->registeredMemory.empty());

    request.temporary = false;
    ASSERT_TRUE(fill());
    // Two ranges, one for the main channel 0 and one for rgbA at channel 1.
    EXPECT_EQ(registrations(), 2u);
    EXPECT_EQ(ops->registeredMemory.size(), 2u);
    setCpuDriverCallLogEnabled(true);
    // The same request again must find both ranges by their start address, so the log may show
    // neither a new registration nor the removal of an old one.
    ASSERT_TRUE(fill());
    for (const CpuDriverCall& call : cpuDriverCallLog()) {
        EXPECT_NE(call.function, "cuMemHostRegister_v2");
        EXPECT_NE(call.function, "cuMemHostUnregister");
    }
    setCpuDriverCallLogEnabled(false);
    EXPECT_EQ(registrations(), 2u);

    // A longer range at a registered start is registered anew.
    PinnedMemory shorter, longer;
    // Both ranges start at channel 5, first with one channel and then with three. The longer one
    // can't be served by 130 registered bytes, so the entry is replaced by one of 390. That makes
    // three registrations in total, not four.
    ASSERT_TRUE(ops->pinFilmChannels(request, 5, 1, true, shorter));
    ASSERT_TRUE(ops->pinFilmChannels(request, 5, 3, true, longer));
    EXPECT_EQ(ops->registeredMemory.at(film.data() + 5 * channelBytes).size, 3 * channelBytes);
    EXPECT_EQ(registrations(), 3u);
    // Lasting registrations don't end with the pins; they stay until this call removes them.
    ops->releaseRegisteredMemory();
    EXPECT_EQ(registrations(), 0u);
}

// Tonemaps twice with the same request. The first run allocates the post-processing buffers and
// the second, with post-processing disabled, has to free them and clear their address in the
// block.
TEST_F(PostProcessTonemapTest, DisablingPostProcessingFreesItsBuffersOnTheNextTonemap) {
    scriptPostProcessing();
    RenderFilmData filmData;
    filmData.beautyResolution[0] = filmWidth;
    filmData.beautyResolution[1] = filmHeight;
    filmData.maxTileBufferSize = 1024;
    // The film is set up before the tonemap, with the same 8 by 4 resolution that is passed to it.
    ASSERT_TRUE(ops->setupFilm(filmData, 2048, 0));
    PostProcSettingsData postProcessing;
    postProcessing.enabled = true;
    request.postProcessing = &postProcessing;
    KernelCamera camera;
    ASSERT_TRUE(ops->postProcessAndTonemap(request, kernel, {filmWidth, filmHeight}, camera, true));
    // For 32 pixels this is 192 for the main buffer and 64 for postProcA.
    EXPECT_EQ(ops->postProcBuffer.size, 6u * filmWidth * filmHeight);
    EXPECT_EQ(ops->postProcA.size, 2u * filmWidth * filmHeight);
    EXPECT_EQ(at<uint64_t>(imagerBytes(), 192), ops->postProcBuffer.address);
    EXPECT_FALSE(recorder.launchesOf("kCameraTonemap").empty());

    // The request holds a pointer to these settings, so the change reaches the next call without
    // further steps.
    postProcessing.enabled = false;
    ASSERT_TRUE(ops->postProcessAndTonemap(request, kernel, {filmWidth, filmHeight}, camera, true));
    EXPECT_FALSE(ops->postProcBuffer.address);
    EXPECT_FALSE(ops->postProcA.address);
    EXPECT_FALSE(ops->postProcB.address);
    EXPECT_EQ(at<uint64_t>(imagerBytes(), 192), 0u);
}

TEST_F(PostProcessTonemapTest, ARequestWithoutFilmDataIsRefused) {
    request.film = nullptr;
    KernelCamera camera;
    setCpuDriverCallLogEnabled(true);
    // The request must be refused before any pinning starts; the log confirms that no registration
    // was tried.
    EXPECT_FALSE(ops->postProcessAndTonemap(request, kernel, {filmWidth, filmHeight}, camera, true));
    EXPECT_EQ(log.count("device 0: tonemap request without film data"), 1);
    for (const CpuDriverCall& call : cpuDriverCallLog()) EXPECT_NE(call.function, "cuMemHostRegister_v2");
}

TEST_F(PostProcessTonemapTest, WhitePointReadsTheColourAndReleasesThePins) {
    // The scripted kernel plays the part of the device: it takes its second parameter as the
    // address of three floats and writes the colour there. The result is checked for null first,
    // so an unusable address shows up as a wrong colour and not as a crash.
    recorder.script("kPickWhitePoint", {8, 8}, [](const CpuKernelLaunch& launch, const CpuBlockRange&) {
        const float rgb[3] = {0.25f, 0.5f, 0.75f};
        auto* out = launch.deviceSpan<float>(launch.parameterAs<CUdeviceptr>(1), 3);
        if (out) std::memcpy(out, rgb, sizeof(rgb));
    });
    // A temporary request leaves no registration behind, so after the call both the driver's count
    // and the pins themselves must be empty.
    request.temporary = true;
    Vec3<float> colour{};
    ASSERT_TRUE(ops->pickWhitePoint({1, 2}, request, kernel, true, 0, colour));
    EXPECT_EQ(colour.x, 0.25f);
    EXPECT_EQ(colour.z, 0.75f);
    EXPECT_EQ(registrations(), 0u);
    for (const PinnedMemory& pinned : ops->filmPins) EXPECT_FALSE(pinned.address);
}

}  // namespace
