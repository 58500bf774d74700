// The kernel table's image launches against scripted kernels: previews and their tonemap, the banded tonemap
// with the stereo split, bloom and glare by stereo region, and baked-texture padding.
#include "DeviceFixture.h"
#include "LaunchRecorder.h"

#include <cmath>
#include <cstring>

#include "devices/CudaKernelTable.h"
#include "devices/KernelParamsLayout.h"
#include "render/TonemapResult.h"
#include "render/settings/PostProcSettings.h"

using namespace Veltra;

namespace {

using Imager = std::array<uint8_t, 216>;
using U2 = Vec2<uint32_t>;

// Checks what CudaKernelTable hands to the driver for image work: which kernels it launches, in
// what order, and with what grid, block, shared bytes and parameters. The base fixture loads the
// test module and binds the table; derived fixtures then script their kernels through the shared
// LaunchRecorder and add staging or scratch memory. A test calls a table method and reads the
// recorded launches back by index, so launch order is part of what is checked. A kernel that is
// not scripted leaves no record, so scripts have to be in place before the call. Derived fixtures
// free their memory before the base teardown releases the table.
class ImageLaunchTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device = &boundDevice();
        // The module has to be loaded before bind(), which looks its kernels and globals up in it.
        ASSERT_TRUE(loadTestModule(*device));
        table = std::make_unique<CudaKernelTable>(*device);
        ASSERT_TRUE(table->bind());
    }
    void TearDown() override {
        // The table was built on the device, so it is released and destroyed before the base
        // teardown runs.
        table->release();
        table.reset();
        DeviceTest::TearDown();
    }

    // Copies the 8 address bytes with memcpy, so the offset needs no alignment. There is no range
    // check: the offset may be at most 208 in the 216-byte block.
    static void putAddress(Imager& imager, uint32_t offset, uint64_t address) {
        std::memcpy(imager.data() + offset, &address, 8);
    }

    CudaDevice* device = nullptr;
    std::unique_ptr<CudaKernelTable> table;
    // Scripted kernels keep a pointer to this recorder, so it must stay at the same address for as
    // long as they can be launched.
    LaunchRecorder recorder;
};

// ----- previews

TEST_F(ImageLaunchTest, APreviewPicksItsKernelByTheObjectTypeAndGivesEachPixel32Threads) {
    // The sizes are the bytes of each kernel parameter in order: address, pitch, thread extent,
    // last argument. RecordedLaunch::parameter<T>() fails the test when sizeof(T) differs from the
    // size given here.
    recorder.script("kMatPreview", {8, 4, 8, 4});
    recorder.script("kTexPreview", {8, 4, 8, 4});
    const PitchedMemory preview{0x7000, 16, 24, 32, 512};
    std::array<uint8_t, 888> block{};
    for (int32_t type : {0, 1, 2, 3}) {
        // The object type is read from the parameter block itself, not passed as an argument.
        // Types 0 and 2 reach kMatPreview, types 1 and 3 kTexPreview.
        std::memcpy(block.data() + KernelParamsLayout::previewObjectType, &type, 4);
        ASSERT_TRUE(table->renderPreview(preview, block, 9));
    }
    EXPECT_EQ(recorder.kernelOrder(),
              (std::vector<std::string>{"kMatPreview", "kTexPreview", "kMatPreview", "kTexPreview"}));
    const RecordedLaunch l = recorder.launches().at(0);
    // For the 24 x 32 preview, a grid of 24 x 8 with blocks of 8 x 16 gives 192 x 128 threads.
    // That is 8 threads per pixel across and 4 down, and the same extent is passed as parameter 2.
    EXPECT_EQ(l.grid[0], 24u);
    EXPECT_EQ(l.grid[1], 8u);
    EXPECT_EQ(l.block[0], 8u);
    EXPECT_EQ(l.block[1], 16u);
    EXPECT_EQ(l.sharedBytes, 512u);
    EXPECT_EQ(l.parameter<uint64_t>(0), 0x7000u);
    EXPECT_EQ(l.parameter<uint32_t>(1), 512u);
    EXPECT_EQ(l.parameter<U2>(2), (U2{192, 128}));
    EXPECT_EQ(l.parameter<int32_t>(3), 9);
    // The loop leaves type 3 in the block, so equal bytes show that the last call uploaded its own
    // parameters and not those of the first.
    const auto uploaded = cpuDriverGlobalBytes(device->module, "cuParams");
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.end()), *uploaded);
}

// Only one of the two preview handles is cleared, and that is enough for renderPreview to return
// false. It must not write to the log either.
TEST_F(ImageLaunchTest, APreviewWithoutItsKernelsFailsQuietly) {
    table->kernels[kTexPreview].handle = nullptr;
    EXPECT_FALSE(table->renderPreview(PitchedMemory{0x7000, 16, 8, 4, 256}, {}, 0));
    EXPECT_TRUE(log.lines().empty());
}

// The result has a single pass, so the first call takes it and the second finds nothing left to
// do.
TEST_F(ImageLaunchTest, ThePreviewTonemapFillsTheNextUntakenPassThroughAPinnedBuffer) {
    recorder.script("kPreviewTonemap", {8, 4, 4, 4, 4, 8, 4});
    Veltra::RenderResultStatistics stats;
    stats.size = {20, 17};
    stats.setTonemapPasses(std::vector<RenderPassId>{RENDER_PASS_BEAUTY});
    auto result = makeRef<TonemapResult>(stats);
    const PitchedMemory preview{0x7000, 16, 20, 20, 512};
    ASSERT_TRUE(table->tonemapPreview(preview, 5, *result));
    EXPECT_TRUE(result->bufferAt(0)->isTaken());
    const RecordedLaunch l = recorder.launches().at(0);
    // Partial blocks are rounded up: 20 pixels in blocks of 8 need 3, and 17 rows in blocks of 16
    // need 2. The true size goes along as parameters 2 and 3, so the kernel can tell which threads
    // lie outside the image.
    EXPECT_EQ(l.grid[0], 3u);
    EXPECT_EQ(l.grid[1], 2u);
    EXPECT_EQ(l.parameter<uint32_t>(2), 20u);
    EXPECT_EQ(l.parameter<uint32_t>(3), 17u);
    EXPECT_EQ(l.parameter<int32_t>(4), 5);
    // The kernel gets the host address of the result buffer itself, so it writes there without a
    // staging copy. The output pitch is 20 pixels of 4 bytes, or 80.
    EXPECT_EQ(l.parameter<uint64_t>(5), uint64_t(uintptr_t(result->bufferAt(0)->buffer())));
    EXPECT_EQ(l.parameter<uint32_t>(6), 80u);
    // Unpinned afterwards.
    for (const CpuAllocationInfo& a : cpuDriverAllocations()) EXPECT_NE(a.kind, CpuAllocationKind::hostRegistration);

    // With its only pass taken, the same result is refused: the call logs a line and launches
    // nothing, so the count stays at 1.
    EXPECT_FALSE(table->tonemapPreview(preview, 5, *result));
    EXPECT_EQ(log.count("passes on a tonemap result with no more work to do"), 1);
    EXPECT_EQ(recorder.launches().size(), 1u);
}

// ----- tonemap

class TonemapLaunchTest : public ImageLaunchTest {
protected:
    void SetUp() override {
        ImageLaunchTest::SetUp();
        // Writes every byte of a band's rows as the source row it stands for.
        auto writeRows = [this](const CpuKernelLaunch& launch, const CpuBlockRange&) {
            // Parameter 0 is the first source row of the band, 1 its row count and 2 the address
            // of the staging buffer.
            const int32_t first = launch.parameterAs<int32_t>(0), rows = launch.parameterAs<int32_t>(1);
            const auto target = launch.parameterAs<uint64_t>(2);
            uint8_t* bytes = launch.deviceSpan<uint8_t>(target, size_t(rows) * pitch);
            if (!bytes) return;
            for (int32_t r = 0; r < rows; ++r) std::memset(bytes + r * pitch, first + r, pitch);
        };
        recorder.script("kCameraTonemap", {4, 4, 8}, writeRows);
        recorder.script("kInfoTonemap", {4, 4, 8}, writeRows);
        // Each staging buffer holds 2 rows of 12 bytes, which limits the tests to bands of at most
        // 2 rows.
        staging = {device->allocatePinnedMemory(2 * pitch), device->allocatePinnedMemory(2 * pitch)};
    }
    void TearDown() override {
        for (PinnedMemory& s : staging) device->freePinnedMemory(s);
        ImageLaunchTest::TearDown();
    }

    // The source row each output row of a 3 x height LDR image received.
    std::vector<int> rowsOf(const TonemapResultBuffer& out, uint32_t height) const {
        std::vector<int> rows;
        // The first byte stands for the whole row, because writeRows fills a row with one value.
        for (uint32_t r = 0; r < height; ++r) rows.push_back(out.buffer()[r * pitch]);
        return rows;
    }

    // Three pixels of 4 bytes, with no padding between rows.
    static constexpr uint32_t pitch = 12;
    std::array<PinnedMemory, 2> staging;
};

// With 5 rows the upper half has 3 and the lower 2, so the output starts with source rows 3 and 4
// and goes on with 0 to 2.
TEST_F(TonemapLaunchTest, OverUnderWithSwappedEyesMovesTheLowerHalfUp) {
    TonemapResultBuffer out(pitch * 5);
    out.setPitch(pitch);
    ASSERT_TRUE(table->tonemap(false, {3, 5}, 2, 5, true, staging, out));
    EXPECT_EQ(rowsOf(out, 5), (std::vector<int>{3, 4, 0, 1, 2}));
    const std::vector<RecordedLaunch> bands = recorder.launches();
    ASSERT_EQ(bands.size(), 3u);
    // Pairs of first source row and row count. Bands do not cross the seam between the halves: the
    // lower half fits in one band of 2, while the upper half of 3 splits into 2 and 1.
    const int32_t expected[3][2] = {{3, 2}, {0, 2}, {2, 1}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bands[i].parameter<int32_t>(0), expected[i][0]);
        EXPECT_EQ(bands[i].parameter<int32_t>(1), expected[i][1]);
        EXPECT_EQ(bands[i].parameter<uint64_t>(2), staging[i % 2].address) << "staging buffers alternate";
        EXPECT_EQ(bands[i].grid[0], 1u);
        EXPECT_EQ(bands[i].grid[1], 1u);
        EXPECT_EQ(bands[i].block[0], 32u);
        EXPECT_EQ(bands[i].block[1], 4u);
    }
}

TEST_F(TonemapLaunchTest, OtherModesKeepTheRowOrderAndInfoPassesUseTheInfoKernel) {
    for (int32_t mode : {0, 3, 5}) {
        recorder.clear();
        TonemapResultBuffer out(pitch * 5);
        out.setPitch(pitch);
        // The swap flag is set for mode 3 only, which shows that swapped eyes move no rows unless
        // the mode is 5. Five rows in bands of 2 still take 3 launches.
        ASSERT_TRUE(table->tonemap(true, {3, 5}, 2, mode, mode == 3, staging, out));
        EXPECT_EQ(rowsOf(out, 5), (std::vector<int>{0, 1, 2, 3, 4})) << mode;
        EXPECT_EQ(recorder.launchesOf("kInfoTonemap").size(), 3u);
    }
}

TEST_F(TonemapLaunchTest, ABandIsCopiedOnlyAfterItsKernelFinished) {
    TonemapResultBuffer out(pitch * 2);
    out.setPitch(pitch);
    // Makes the first synchronize fail after the kernel has already written its band into staging.
    // Row 1 would arrive as bytes of value 1, so an output of zeros proves that the band was not
    // copied.
    failCpuDriverCall("cuCtxSynchronize", 1, 719);
    EXPECT_FALSE(table->tonemap(false, {3, 2}, 2, 0, false, staging, out));
    for (uint32_t i = 0; i < pitch * 2; ++i) ASSERT_EQ(out.buffer()[i], 0u);
}

TEST_F(TonemapLaunchTest, BuffersTooSmallForTheImageOrTheBandsAreRefused) {
    // Room for 4 rows, 48 bytes, where the 5-row image needs 60.
    TonemapResultBuffer shortOutput(pitch * 4);
    shortOutput.setPitch(pitch);
    EXPECT_FALSE(table->tonemap(false, {3, 5}, 2, 0, false, staging, shortOutput));
    TonemapResultBuffer out(pitch * 5);
    out.setPitch(pitch);
    EXPECT_FALSE(table->tonemap(false, {3, 5}, 3, 0, false, staging, out));  // a band of 3 rows is 36 bytes
    // A band of zero rows could never get through the image, so it is refused like a band that is
    // too large.
    EXPECT_FALSE(table->tonemap(false, {3, 5}, 0, 0, false, staging, out));
    // The size checks come before the first launch; a refused call leaves no work on the device.
    EXPECT_TRUE(recorder.launches().empty());
}

// ----- post-processing

class PostProcessLaunchTest : public ImageLaunchTest {
protected:
    void SetUp() override {
        ImageLaunchTest::SetUp();
        // The five 8-byte parameters of kPostProcToHalf are the source address, the half-float
        // plane, the region start, the region end and the scratch buffer it writes.
        const std::vector<uint32_t> region5{8, 8, 8, 8, 8};
        recorder.script("kPostProcToHalf", region5);
        recorder.script("kPostProcHotPixel", {8, 8, 8, 8});
        recorder.script("kPostProcBloomX", {8, 8, 8, 4, 8});
        recorder.script("kPostProcBloomY", {8, 8, 8, 4, 8});
        recorder.script("kPostProcGlareX", {8, 8, 8, 4, 4, 8});
        recorder.script("kPostProcGlareY", {8, 8, 8, 4, 4, 8});
        recorder.script("kPostProcAccumulate", {8, 8, 8, 4, 4});
        settings.enabled = true;
        // glareRayAmount is left alone here, and the launch counts of the bloom tests contain no
        // glare although glarePower is set. A test that wants rays has to set the amount itself.
        settings.bloomPower = 2.0f;
        settings.glarePower = 3.0f;
        settings.spectralIntensity = 0.5f;
        settings.spectralShift = 1.0f;
        a = device->allocateMemory(64);
        b = device->allocateMemory(64);
        accumulation = device->allocateMemory(64);
        // The three film channels get the addresses 0x1000, 0x2000 and 0x3000, so a recorded
        // source address tells which channel was read. Kernels scripted without a body record the
        // address and do not read from it.
        for (int c = 0; c < 3; ++c) putAddress(imager, ImagerParamsLayout::rgbA + 8 * c, 0x1000 * (c + 1));
        putAddress(imager, ImagerParamsLayout::postProcBuffer, 0x80000);
    }
    void TearDown() override {
        device->freeMemory(a);
        device->freeMemory(b);
        device->freeMemory(accumulation);
        ImageLaunchTest::TearDown();
    }

    // Start and end of every kPostProcToHalf launch.
    std::vector<std::pair<U2, U2>> regions() const {
        std::vector<std::pair<U2, U2>> found;
        for (const RecordedLaunch& l : recorder.launchesOf("kPostProcToHalf"))
            found.emplace_back(l.parameter<U2>(2), l.parameter<U2>(3));
        return found;
    }

    PostProcSettingsPod settings{};
    Imager imager{};
    DeviceMemory a, b, accumulation;
};

// Having nothing to do counts as success: disabled settings, null settings and an empty scratch
// buffer each return true, add one log line and launch nothing.
TEST_F(PostProcessLaunchTest, OffOrWithoutScratchBuffersDoesNothingButSaySo) {
    PostProcSettingsPod off = settings;
    off.enabled = false;
    EXPECT_TRUE(table->postProcess(&off, imager, {8, 8}, 0, a, b, accumulation));
    EXPECT_TRUE(table->postProcess(nullptr, imager, {8, 8}, 0, a, b, accumulation));
    EXPECT_TRUE(table->postProcess(&settings, imager, {8, 8}, 0, a, DeviceMemory{}, accumulation));
    EXPECT_EQ(log.count("post-processing is disabled or not initialized"), 3);
    EXPECT_TRUE(recorder.launches().empty());
}

// Region ends are inclusive, so the whole 5 x 7 image runs from {0, 0} to {4, 6}. Mode 3 splits
// the columns at 5 / 2 = 2 and mode 5 the rows at 7 / 2 = 3, which gives the odd column or row to
// the second half.
TEST_F(PostProcessLaunchTest, StereoModesSplitTheImageIntoRegions) {
    struct Case {
        int32_t mode;
        std::vector<std::pair<U2, U2>> expected;  // one region per channel pass, three channels
    };
    const Case cases[] = {
        {0, {{{0, 0}, {4, 6}}}},
        {3, {{{0, 0}, {1, 6}}, {{2, 0}, {4, 6}}}},  // the right half is one column wider
        {5, {{{0, 0}, {4, 2}}, {{0, 3}, {4, 6}}}},
    };
    for (const Case& c : cases) {
        recorder.clear();
        ASSERT_TRUE(table->postProcess(&settings, imager, {5, 7}, c.mode, a, b, accumulation));
        std::vector<std::pair<U2, U2>> expected;
        // The three channels of one region are finished before the next region starts, so the
        // region is the outer loop. Each channel converts to half once per region, as no glare
        // rays run.
        for (const auto& region : c.expected)
            for (int channel = 0; channel < 3; ++channel) expected.push_back(region);
        EXPECT_EQ(regions(), expected) << "mode " << c.mode;
    }
}

TEST_F(PostProcessLaunchTest, BloomRunsTenDoublingStepsPerChannelWithSpectralWeights) {
    // The buffer starts with non-zero bytes so that clearing it is visible. The host copy below
    // starts at 1 for the same reason: zeros can only have come from the device.
    std::vector<uint8_t> dirty(64, 0xAB);
    ASSERT_TRUE(device->copyMemory(dirty.data(), accumulation, true));
    ASSERT_TRUE(table->postProcess(&settings, imager, {20, 40}, 0, a, b, accumulation));
    std::vector<uint8_t> after(64, 1);
    ASSERT_TRUE(device->copyMemory(after.data(), accumulation, false));
    EXPECT_EQ(after, std::vector<uint8_t>(64, 0)) << "the accumulation buffer is cleared first";

    const std::vector<RecordedLaunch> all = recorder.launches();
    // Each channel takes 2 launches to prepare and then 10 steps of 5, or 52, and three channels
    // make 156.
    ASSERT_EQ(all.size(), 3u * (2 + 10 * 5));
    EXPECT_EQ(all[0].grid[0], 3u);
    EXPECT_EQ(all[0].grid[1], 3u);
    // Channel 1 reads its film channel and writes its half-float plane.
    const RecordedLaunch toHalf = recorder.launchesOf("kPostProcToHalf").at(1);
    EXPECT_EQ(toHalf.parameter<uint64_t>(0), 0x2000u);
    // The half-float planes lie one after another at 2 bytes per pixel, so channel 1 starts 2 * 20
    // * 40 = 1600 bytes after channel 0.
    EXPECT_EQ(toHalf.parameter<uint64_t>(1), 0x80000u + 2 * 20 * 40);
    EXPECT_EQ(toHalf.parameter<uint64_t>(4), b.address);
    std::vector<int32_t> steps;
    // kPostProcBloomX runs twice per step with the same distance, and the distance doubles from
    // step to step. Entry 19 is therefore the second launch of step 9, at 2^9 = 512.
    for (const RecordedLaunch& l : recorder.launchesOf("kPostProcBloomX")) steps.push_back(l.parameter<int32_t>(3));
    EXPECT_EQ(std::vector<int32_t>(steps.begin(), steps.begin() + 4), (std::vector<int32_t>{1, 1, 2, 2}));
    EXPECT_EQ(steps[19], 512);
    const std::vector<RecordedLaunch> accumulate = recorder.launchesOf("kPostProcAccumulate");
    ASSERT_EQ(accumulate.size(), 30u);
    for (int i : {0, 3}) {
        for (int c : {0, 2}) {
            // Step and channel both shift the phase of the cosine, and the last factor is
            // bloomPower. Step 3 of channel 0 gives cos(6.28), about 1, and a weight near 3; step
            // 3 of channel 2 gives cos(9.42), about -1, and a weight near 1.
            const float weight = (std::cos((float(i + c) + 1.0f) * 1.57f) * 0.5f + 1.0f) * 2.0f;
            // Accumulate launches are grouped by channel, ten to each, hence the index 10 * c + i.
            EXPECT_FLOAT_EQ(accumulate[10 * c + i].parameter<float>(3), weight);
            EXPECT_EQ(accumulate[10 * c + i].parameter<int32_t>(4), c);
        }
    }
}

TEST_F(PostProcessLaunchTest, GlareRaysPickTheirKernelBySlope) {
    settings.glareRayAmount = 2;
    settings.glareBlur = 0.1f;
    ASSERT_TRUE(table->postProcess(&settings, imager, {8, 8}, 0, a, b, accumulation));
    const std::vector<RecordedLaunch> x = recorder.launchesOf("kPostProcGlareX");
    const std::vector<RecordedLaunch> y = recorder.launchesOf("kPostProcGlareY");
    // Ray 0 lies along the x axis (both directions through kPostProcGlareY), ray 1 along y.
    ASSERT_EQ(x.size(), 3u * 20);
    ASSERT_EQ(y.size(), 3u * 20);
    // The blur turns a ray by 0.1 to either side, and the pair of launches gets the two slopes.
    EXPECT_FLOAT_EQ(y[0].parameter<float>(3), std::tan(-0.1f));
    EXPECT_FLOAT_EQ(y[1].parameter<float>(3), std::tan(0.1f));
    const float theta = float(M_PI) / 2;
    // The steep ray at pi / 2 passes cosine over sine, about 0.1, where a tangent would be close
    // to infinite.
    EXPECT_NEAR(x[0].parameter<float>(3), std::cos(theta - 0.1f) / std::sin(theta - 0.1f), 1e-6);
    // Each channel converts to half three times: once for bloom and once for each of the two rays.
    EXPECT_EQ(recorder.launchesOf("kPostProcToHalf").size(), 3u * 3);
    const std::vector<RecordedLaunch> accumulate = recorder.launchesOf("kPostProcAccumulate");
    // Entry 10 follows the ten bloom steps of channel 0 and already carries glarePower, a weight
    // near 3. Glare thus runs within its channel, before the bloom of channel 1.
    EXPECT_FLOAT_EQ(accumulate[10].parameter<float>(3), (std::cos(1.0f * 1.57f) * 0.5f + 1.0f) * 3.0f);
}

TEST_F(PostProcessLaunchTest, AFailedLaunchEndsItsRegionButNotTheOther) {
    // The third launch of the left region fails, so 2 launches are recorded there. The right
    // region still runs its full 3 * 52, and the call as a whole reports the failure.
    failCpuDriverCall("cuLaunchKernel", 3, 1);
    EXPECT_FALSE(table->postProcess(&settings, imager, {5, 7}, 3, a, b, accumulation));
    EXPECT_EQ(recorder.launches().size(), 2u + 3 * 52);
}

// ----- baked-texture padding

class PaddingLaunchTest : public ImageLaunchTest {
protected:
    void SetUp() override {
        ImageLaunchTest::SetUp();
        recorder.script("kPostProcToHalf", {8, 8, 8, 8, 8});
        recorder.script("kBakedTextureCleanEdges", {8, 8, 8, 8, 4});
        recorder.script("kBakedTexturePadding", {8, 8, 8, 8, 4, 4, 1});
        recorder.script("kPaddingAccumulate", {8, 8, 4, 1});
        a = device->allocateMemory(64);
        b = device->allocateMemory(64);
        c = device->allocateMemory(64);
        // Every plane gets its own address, so the sources recorded for kPostProcToHalf show both
        // the image and the channel they came from.
        for (int k = 0; k < 3; ++k) {
            putAddress(imager, ImagerParamsLayout::rgbA + 8 * k, 0x100 + k);
            putAddress(imager, ImagerParamsLayout::rgbC + 8 * k, 0x200 + k);
        }
        // The fourth plane of rgbC, 24 bytes in. The first image reads it as its channel 3.
        putAddress(imager, ImagerParamsLayout::rgbC + 24, 0x203);
    }
    void TearDown() override {
        device->freeMemory(a);
        device->freeMemory(b);
        device->freeMemory(c);
        ImageLaunchTest::TearDown();
    }

    std::vector<int32_t> accumulatedChannels() const {
        std::vector<int32_t> channels;
        for (const RecordedLaunch& l : recorder.launchesOf("kPaddingAccumulate")) channels.push_back(l.parameter<int32_t>(2));
        return channels;
    }

    Imager imager{};
    DeviceMemory a, b, c;
};

TEST_F(PaddingLaunchTest, ChannelsAndSourcesFollowThePassAndTheImageKind) {
    ASSERT_TRUE(table->padBakedTexture(2, 1.0f, imager, {6, 4}, a, b, c, false));
    EXPECT_EQ(accumulatedChannels(), (std::vector<int32_t>{0, 1, 2, 3}));
    std::vector<uint64_t> sources;
    for (const RecordedLaunch& l : recorder.launchesOf("kPostProcToHalf")) sources.push_back(l.parameter<uint64_t>(0));
    EXPECT_EQ(sources, (std::vector<uint64_t>{0x100, 0x101, 0x102, 0x203}));

    recorder.clear();
    // The last argument selects the second image: it reads from rgbC, leaves out channel 3 and
    // passes 1 as the flag to kPaddingAccumulate.
    ASSERT_TRUE(table->padBakedTexture(2, 1.0f, imager, {6, 4}, a, b, c, true));
    EXPECT_EQ(accumulatedChannels(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(recorder.launchesOf("kPostProcToHalf").at(0).parameter<uint64_t>(0), 0x200u);
    EXPECT_EQ(recorder.launchesOf("kPaddingAccumulate").at(0).parameter<uint8_t>(3), 1u);

    // With hasSingleA set, only channels 1 and 3 are padded, whichever image is chosen.
    imager[ImagerParamsLayout::hasSingleA] = 1;
    for (bool second : {false, true}) {
        recorder.clear();
        ASSERT_TRUE(table->padBakedTexture(2, 1.0f, imager, {6, 4}, a, b, c, second));
        EXPECT_EQ(accumulatedChannels(), (std::vector<int32_t>{1, 3}));
    }
}

// Padding has no half-float plane to fill, so parameter 1 is null, but the kernel still expects
// all five parameters. The region is the whole 6 x 4 image with an inclusive end of {5, 3}.
TEST_F(PaddingLaunchTest, ToHalfTakesTheFiveParametersOfTheBloomForm) {
    ASSERT_TRUE(table->padBakedTexture(1, 1.0f, imager, {6, 4}, a, b, c, false));
    const RecordedLaunch l = recorder.launchesOf("kPostProcToHalf").at(0);
    EXPECT_EQ(l.parameter<uint64_t>(1), 0u);
    EXPECT_EQ(l.parameter<U2>(2), (U2{0, 0}));
    EXPECT_EQ(l.parameter<U2>(3), (U2{5, 3}));
    EXPECT_EQ(l.parameter<uint64_t>(4), a.address);
}

TEST_F(PaddingLaunchTest, CleanEdgesRunsUnlessTheStrengthIsExactlyOneAndThePingPongAlternates) {
    // Iterations are capped at half the larger side: min(9, 6 / 2) = 3.
    ASSERT_TRUE(table->padBakedTexture(9, 0.5f, imager, {6, 4}, a, b, c, false));
    const std::vector<RecordedLaunch> clean = recorder.launchesOf("kBakedTextureCleanEdges");
    // One clean pass per channel, ahead of the padding. It reads a and leaves its result in b,
    // which is why the first padding pass below starts from b.
    ASSERT_EQ(clean.size(), 4u);
    EXPECT_EQ(clean[0].sharedBytes, 720u);
    EXPECT_FLOAT_EQ(clean[0].parameter<float>(4), 0.75f);
    EXPECT_EQ(clean[0].parameter<uint64_t>(0), a.address);
    EXPECT_EQ(clean[0].parameter<uint64_t>(2), c.address);
    EXPECT_EQ(clean[0].parameter<uint64_t>(3), b.address);

    const std::vector<RecordedLaunch> padding = recorder.launchesOf("kBakedTexturePadding");
    ASSERT_EQ(padding.size(), 4u * 3);
    // Each pass reads what the one before it wrote: b to a, a to b, b to a. After three passes the
    // result is in a, and kPaddingAccumulate has to read from there.
    const uint64_t inputs[3] = {b.address, a.address, b.address};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(padding[i].parameter<uint64_t>(0), inputs[i]);
        EXPECT_EQ(padding[i].parameter<uint64_t>(3), inputs[i] == a.address ? b.address : a.address);
        EXPECT_EQ(padding[i].parameter<int32_t>(4), i);
        EXPECT_EQ(padding[i].sharedBytes, 720u);
    }
    EXPECT_EQ(recorder.launchesOf("kPaddingAccumulate").at(0).parameter<uint64_t>(0), a.address);

    recorder.clear();
    ASSERT_TRUE(table->padBakedTexture(2, 1.0f, imager, {6, 4}, a, b, c, false));
    EXPECT_TRUE(recorder.launchesOf("kBakedTextureCleanEdges").empty());
    // Without the clean pass the converted channel is still in a, so the ping-pong starts from a
    // instead of b.
    EXPECT_EQ(recorder.launchesOf("kBakedTexturePadding").at(0).parameter<uint64_t>(0), a.address);
}

}  // namespace
