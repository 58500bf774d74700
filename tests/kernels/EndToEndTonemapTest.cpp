// The tonemap formula end to end: a synthetic film in host memory through the device's postProcessAndTonemap
// on a fake device running the CPU program, into the result buffer.
#include <gtest/gtest.h>

#include "cuda_driver/CpuDriverTesting.h"
#include "cuda_driver/CpuModuleImage.h"
#include "devices/CudaRenderOperations.h"
#include "devices/CudaTextureContexts.h"
#include "devices/CudaWorkQueue.h"
#include "devices/DeviceDeepImageData.h"
#include "kernels/CpuProgram.h"
#include "render/TonemapResult.h"
#include "render/integration/RenderFilmData.h"
#include "render/kernel/KernelCamera.h"
#include "render/settings/ImagerSettings.h"
#include "render/settings/KernelSettings.h"
#include "render/settings/RenderPassSettings.h"

#include <cmath>
#include <cstring>
#include <memory>

using namespace Veltra;

namespace {

constexpr uint32_t width = 6, height = 5;
// The film is planar: 30 pixels at 4 bytes make 120 bytes per channel, so channel k starts at byte
// 120 * k.
constexpr uint64_t pixels = width * height, channelBytes = pixels * 4;

// Holds a whole fake device for each test, together with the settings and the request that the
// tests change. SetUp leaves neutral settings, a test alters imager, and tonemapConstant runs one
// film through the device and hands back a single pixel for comparison with gammaByte.
class EndToEndTonemapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program is registered and the driver configured before cuInit, so that the device
        // opened below is the fake one.
        ASSERT_TRUE(registerCpuProgram());
        CpuDriverConfig config;
        CpuDeviceConfig fake;
        fake.totalMemory = uint64_t(256) << 20;
        config.devices = {fake};
        config.workerCount = 3;
        configureCpuDriver(config);
        ASSERT_EQ(cudaDriver().cuInit(0), 0);
        device = std::make_unique<CudaDevice>(0, 0u);
        ASSERT_TRUE(device->bindToCurrentThread());
        const std::string image = encodeCpuModuleImage(cpuProgramKernelSet);
        ASSERT_TRUE(device->loadModule(image.data()));
        table = std::make_unique<CudaKernelTable>(*device);
        // The kernel table, texture references and globals are bound only once the module is
        // loaded, as they are looked up in it.
        ASSERT_TRUE(table->bind());
        textures = std::make_unique<CudaTextureContexts>(*device);
        ASSERT_TRUE(textures->findReferences());
        textures->memoryUsage = &usage;
        queue = std::make_unique<CudaWorkQueue>(*device);
        ASSERT_TRUE(queue->findGlobal());
        deep = std::make_unique<DeviceDeepImageData>(*device);
        ASSERT_TRUE(deep->findGlobal());
        // The operations are built from the four objects above, so they come last here and are the
        // first to go in TearDown.
        ops = std::make_unique<CudaRenderOperations>(*device, *table, *textures, *queue, *deep);
        ASSERT_TRUE(ops->findGlobals());

        RenderFilmData filmData;
        filmData.beautyResolution[0] = width;
        filmData.beautyResolution[1] = height;
        filmData.maxTileBufferSize = 4096;
        ASSERT_TRUE(ops->setupFilm(filmData, 2048, 0));

        imager.exposure = 1.0f;
        imager.gamma = 2.2f;
        imager.saturation = 1.0f;
        imager.highlightCompression = 1.0f;
        imager.hotPixelRemoval = 1.0f;
        whiteBalanceGains(1.0f, 1.0f, 1.0f, imager.whiteBalanceGains);
        request.temporary = true;
        // The request points at the fixture's own settings, so a test that changes imager affects
        // the next tonemapConstant without setting up the request again.
        request.imager = &imager;
        request.infoPasses = &infoPasses;
        request.channelBytes = channelBytes;
        // The weight is plane 0 and the colour planes start at 1, the order in which
        // tonemapConstant fills them.
        request.mainChannel = 0;
        request.rgbA = 1;
        request.output = &output;
    }
    void TearDown() override {
        // Teardown runs against the order of construction: everything that uses the device is
        // released while the module is still loaded and the thread still bound.
        ops->release();
        ops.reset();
        textures->releaseEverything();
        for (int c = 0; c < 2; ++c) textures->releaseAllDataTextures(c);
        textures.reset();
        queue.reset();
        deep.reset();
        table->release();
        table.reset();
        device->unloadModule();
        device->unbindFromCurrentThread();
        device.reset();
        // The driver configuration is process-wide, so the default is put back for the tests that
        // follow.
        configureCpuDriver(CpuDriverConfig{});
    }

    // A film of weight 2 and colour (r, g, b) in every pixel, tonemapped; the first pixel's RGBA bytes.
    std::vector<uint8_t> tonemapConstant(float r, float g, float b) {
        film.assign(4 * channelBytes, 0);
        // Colours are stored as sums over the weight: 0.18 is written as 0.36 with weight 2 and
        // must read as 0.18 again. A tonemapper that skipped the division would show twice the
        // value.
        const float values[4] = {2.0f, 2.0f * r, 2.0f * g, 2.0f * b};
        for (int k = 0; k < 4; ++k)
            for (uint64_t i = 0; i < pixels; ++i) std::memcpy(film.data() + k * channelBytes + 4 * i, &values[k], 4);
        request.film = film.data();
        KernelCamera camera;
        // Failure gives an empty vector, which matches no four-byte expectation, so the calling
        // test fails.
        if (!ops->postProcessAndTonemap(request, kernel, {width, height}, camera, false)) return {};
        const uint8_t* p = output.buffer();
        for (uint64_t i = 1; i < pixels; ++i)
            if (std::memcmp(p, p + 4 * i, 4) != 0) return {};  // a constant film gives a constant image
        return std::vector<uint8_t>(p, p + 4);
    }
    // The expected byte: clamp to 0..1, apply the 1/2.2 power, round to nearest. 0.5 gives 0.7297
    // * 255 = 186.1, so 186; 4.0 clamps to 255. The exponent has to agree with imager.gamma in
    // SetUp.
    static uint8_t gammaByte(double v) {
        return uint8_t(std::lround(255.0 * std::pow(std::clamp(v, 0.0, 1.0), 1.0 / 2.2)));
    }

    std::unique_ptr<CudaDevice> device;
    std::unique_ptr<CudaKernelTable> table;
    std::unique_ptr<CudaTextureContexts> textures;
    std::unique_ptr<CudaWorkQueue> queue;
    std::unique_ptr<DeviceDeepImageData> deep;
    std::unique_ptr<CudaRenderOperations> ops;
    DeviceMemoryUsage usage;
    ImagerSettingsData imager;
    RenderPassTonemapSettings infoPasses;
    KernelSettingsData kernel;
    std::vector<uint8_t> film;
    // Lines are 24 bytes for 6 RGBA pixels, without padding, which lets tonemapConstant step
    // through the image 4 bytes at a time across rows.
    TonemapResultBuffer output{RENDER_PASS_BEAUTY, false, width * 4, height};
    FilmTonemapRequest request;
};

TEST_F(EndToEndTonemapTest, NeutralSettingsGiveTheGammaCurveOfTheFilmValue) {
    // Runs from black through the dark end to 4.0, which must saturate at 255 rather than wrap.
    for (float v : {0.0f, 0.001f, 0.18f, 0.5f, 1.0f, 4.0f}) {
        const std::vector<uint8_t> pixel = tonemapConstant(v, v, v);
        ASSERT_EQ(pixel.size(), 4u) << v;
        EXPECT_EQ(pixel, (std::vector<uint8_t>{gammaByte(v), gammaByte(v), gammaByte(v), 255})) << v;
    }
}

TEST_F(EndToEndTonemapTest, ExposureSaturationAndWhiteBalanceFollowTheFormula) {
    // Exposure scales the linear value before the gamma curve, so 0.1 is expected as
    // gammaByte(0.2), not as a doubled byte.
    imager.exposure = 2.0f;
    std::vector<uint8_t> pixel = tonemapConstant(0.1f, 0.2f, 0.3f);
    EXPECT_EQ(pixel, (std::vector<uint8_t>{gammaByte(0.2), gammaByte(0.4), gammaByte(0.6), 255}));

    // Each setting returns to neutral before the next is tried, since all three steps share one
    // imager.
    imager.exposure = 1.0f;
    imager.saturation = 0.0f;
    // With saturation 0 all channels collapse to the weighted sum 0.03086 + 0.12188 + 0.0246 =
    // 0.17734, which is byte 116.
    const double grey = 0.3086 * 0.1 + 0.6094 * 0.2 + 0.082 * 0.3;
    pixel = tonemapConstant(0.1f, 0.2f, 0.3f);
    EXPECT_EQ(pixel, (std::vector<uint8_t>{gammaByte(grey), gammaByte(grey), gammaByte(grey), 255}));

    imager.saturation = 1.0f;
    whiteBalanceGains(0.5f, 1.0f, 2.0f, imager.whiteBalanceGains);
    pixel = tonemapConstant(0.2f, 0.2f, 0.2f);
    // The expectation takes the gains from the settings, so this step checks how they are applied
    // per channel, not how they are computed.
    const float* gains = imager.whiteBalanceGains;
    EXPECT_EQ(pixel, (std::vector<uint8_t>{gammaByte(0.2 * gains[0]), gammaByte(0.2 * gains[1]),
                                          gammaByte(0.2 * gains[2]), 255}));
}

}  // namespace
