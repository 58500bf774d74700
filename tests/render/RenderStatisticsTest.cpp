// The render statistics: the exported record's clearing and progress queries, the render target's progress
// state, the refresh of the live record, device memory aggregation, device information and usage reporting.
#include <gtest/gtest.h>

#include <cstring>

#include "nodes/Statistics.h"
#include "render/RenderStatistics.h"
#include "rendertestsupport/FakeRenderDeviceManager.h"

using namespace Veltra;
using testsupport::FakeRenderDeviceManager;

namespace {

// The 64-bit literal matters: 8 * GB does not fit into 32 bits.
constexpr uint64_t GB = 1ull << 30;

// The texture counts keep their defaults; a test that needs them sets them afterwards.
DeviceMemoryUsage usage(uint64_t used, uint64_t available, uint64_t total) {
    DeviceMemoryUsage u;
    u.used = used;
    u.available = available;
    u.total = total;
    return u;
}

// Builds a film whose other fields keep their defaults. The state cases below rely on that: such a
// film has no region tiles and all of its work merged, so only its sample count decides whether it
// is done.
FilmProgress film(std::vector<RenderPassId> passes, uint32_t finished) {
    FilmProgress f;
    f.renderPasses = std::move(passes);
    f.finishedSamplesPerPixel = finished;
    return f;
}

}  // namespace

TEST(RenderResultStatistics, ClearZeroesEveryByteButTheSubsampleModeAndState) {
    RenderResultStatistics s;
    // The pattern also covers padding and unused list entries, so a byte that clear() misses stays
    // visible.
    std::memset(static_cast<void*>(&s), 0xAB, sizeof(s));
    s.clear();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&s);
    // Bytes are checked instead of fields, so that padding counts as well. The range from
    // subsampleMode up to isHdr is left out here; the subsample mode and the render state are
    // checked by value after the loop.
    for (size_t i = 0; i < sizeof(s); ++i) {
        if (i >= offsetof(RenderResultStatistics, subsampleMode) && i < offsetof(RenderResultStatistics, isHdr))
            continue;
        ASSERT_EQ(bytes[i], 0u) << "byte " << i;
    }
    EXPECT_EQ(s.subsampleMode, 1u);
    EXPECT_EQ(s.renderState, RENDER_STATE_STOPPED);

    // A default-constructed record is a cleared one.
    RenderResultStatistics fresh;
    // memcmp includes the padding, so construction has to leave the same bytes as clear(), not
    // just equal fields.
    EXPECT_EQ(std::memcmp(&fresh, &s, sizeof(s)), 0);
}

TEST(RenderResultStatistics, ProgressStartedAndFinishedPerPassKind) {
    struct Case {
        uint32_t spp, max;
        double progress;
        bool started, finished;
    };
    // With 0 of 0 the samples already reach the maximum, hence finished, while progress must not
    // divide by it. 25 of 100 gives 0.25, and 150 of 100 would give 1.5 without the cap.
    const Case cases[] = {
        {0, 0, 0.0, false, true},     // no maximum: no progress, but finished
        {0, 100, 0.0, false, false},
        {25, 100, 0.25, true, false},
        {100, 100, 1.0, true, true},
        {150, 100, 1.0, true, true},  // capped at 1
    };
    for (const Case& c : cases) {
        RenderResultStatistics s;
        s.beautySamplesPerPixel = c.spp;
        s.beautyMaxSamplesPerPixel = c.max;
        // The info figures are the opposite, so a wrong selection shows.
        s.infoSamplesPerPixel = c.max + 1;
        // For the case 25 of 100 the info side now holds 101 of 0. Picking it by mistake would
        // give progress 0 and finished true, where 0.25 and false are expected.
        s.infoMaxSamplesPerPixel = 0;
        EXPECT_DOUBLE_EQ(s.progress(RENDER_PASS_DIFFUSE), c.progress) << c.spp << "/" << c.max;
        EXPECT_DOUBLE_EQ(s.beautyProgress(), c.progress);
        EXPECT_EQ(s.started(RENDER_PASS_BEAUTY), c.started);
        EXPECT_EQ(s.finished(RENDER_PASS_LIGHT_8), c.finished);

        // After the swap the info figures are the right ones and the beauty figures mislead, so
        // each case checks the selection in both directions.
        std::swap(s.beautySamplesPerPixel, s.infoSamplesPerPixel);
        std::swap(s.beautyMaxSamplesPerPixel, s.infoMaxSamplesPerPixel);
        EXPECT_DOUBLE_EQ(s.progress(RENDER_PASS_Z_DEPTH), c.progress);
        EXPECT_DOUBLE_EQ(s.infoProgress(), c.progress);
        EXPECT_EQ(s.started(RENDER_PASS_GEOMETRIC_NORMAL), c.started);
        EXPECT_EQ(s.finished(RENDER_PASS_OBJECT_LAYER_COLOR), c.finished);
    }
}

TEST(RenderResultStatistics, PassListsHoldAtMost64Entries) {
    RenderResultStatistics s;
    // The same pass is accepted 64 times, so the limit counts entries, not distinct passes, and
    // duplicates are not merged.
    for (uint32_t i = 0; i < RenderResultStatistics::kMaxPasses; ++i) EXPECT_TRUE(s.addRenderPass(RENDER_PASS_EMIT));
    EXPECT_FALSE(s.addRenderPass(RENDER_PASS_SSS));
    // The refused 65th entry changes neither the count nor the last slot, index 63.
    EXPECT_EQ(s.renderPassCount, 64u);
    EXPECT_EQ(s.renderPasses[63], RENDER_PASS_EMIT);
}

TEST(RenderTargetState, FollowsTheImageLevelTheFilmsAndThePauseFlag) {
    struct Case {
        const char* what;
        bool tonemaps;
        // The image is current once its level matches the distributed one: 5 and 4 still wait for
        // the first result, 5 and 5 do not. 0 and 0 also wait, since level 0 means nothing was
        // distributed.
        uint64_t distributed, image;
        FilmProgress beauty, info;
        bool paused;
        RenderTargetState expected;
    };
    // The sample count is already at its maximum, so only the region tiles can keep this film
    // rendering.
    FilmProgress regionTiles = film({RENDER_PASS_BEAUTY}, 100);
    regionTiles.hasRegionTiles = true;
    // Here the samples are complete too; only the work not yet merged is left.
    FilmProgress unmerged = film({RENDER_PASS_BEAUTY}, 100);
    unmerged.allWorkMerged = false;
    FilmProgress infoUnmerged = film({RENDER_PASS_Z_DEPTH}, 50);
    infoUnmerged.allWorkMerged = false;
    const FilmProgress none = film({}, 0);
    // The missing image is decided first, then the beauty film, then the info film. A film without
    // passes counts as done, although its 0 samples are below the maximum. The pause flag only
    // matters while work is left: a finished target stays finished when paused.
    const Case cases[] = {
        {"nothing distributed yet", true, 0, 0, film({RENDER_PASS_BEAUTY}, 100), none, false,
         STATE_RENDERING_FIRST_RESULT},
        {"image of an older level", true, 5, 4, film({RENDER_PASS_BEAUTY}, 100), none, false,
         STATE_RENDERING_FIRST_RESULT},
        {"no pass tonemapped ignores the image", false, 0, 0, film({RENDER_PASS_BEAUTY}, 100), none, false,
         STATE_FINISHED},
        {"beauty below its maximum", true, 5, 5, film({RENDER_PASS_BEAUTY}, 99), none, false, STATE_RENDERING},
        {"beauty below its maximum, paused", true, 5, 5, film({RENDER_PASS_BEAUTY}, 99), none, true, STATE_PAUSED},
        {"beauty with region tiles", true, 5, 5, regionTiles, none, false, STATE_RENDERING},
        {"beauty work not merged", true, 5, 5, unmerged, none, false, STATE_RENDERING},
        {"beauty done, no info passes", true, 5, 5, film({RENDER_PASS_BEAUTY}, 100), none, true, STATE_FINISHED},
        {"beauty done, info below its maximum", true, 5, 5, film({RENDER_PASS_BEAUTY}, 100),
         film({RENDER_PASS_Z_DEPTH}, 49), false, STATE_RENDERING},
        {"beauty done, info unmerged, paused", true, 5, 5, film({RENDER_PASS_BEAUTY}, 100), infoUnmerged, true,
         STATE_PAUSED},
        {"both done", true, 5, 5, film({RENDER_PASS_BEAUTY}, 100), film({RENDER_PASS_Z_DEPTH}, 50), false,
         STATE_FINISHED},
        {"only info passes, done", true, 5, 5, none, film({RENDER_PASS_Z_DEPTH}, 50), false, STATE_FINISHED},
    };
    for (const Case& c : cases) {
        RenderStateInputs in;
        in.tonemapsBeautyOrInfoPass = c.tonemaps;
        in.distributedChangeLevel = c.distributed;
        in.currentImageChangeLevel = c.image;
        // The inputs point into the case instead of copying the films, so the case has to outlive
        // them.
        in.beauty = &c.beauty;
        in.info = &c.info;
        in.maxSamples = 100;
        in.infoMaxSamples = 50;
        in.paused = c.paused;
        EXPECT_EQ(renderTargetState(in), c.expected) << c.what;
    }
}

TEST(UpdateRenderStatistics, FillsTheRecordFromTheFilmsAndSettings) {
    const RenderPassId tonemapped[] = {RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH};
    RenderStatisticsInputs in;
    // Must not be 0: that level stands for no integration data and clears the record, as the end
    // of this test shows.
    in.integrationChangeLevel = 3;
    in.filmResolution = {640, 480};
    in.tonemapType = HDR_TONEMAP_LINEAR;
    in.hasAlpha = true;
    in.premultipliedAlpha = true;
    in.postProcessingPass = true;
    // The record's change level is this 9, not the integration level 3 above.
    in.distributedChangeLevel = 9;
    in.tonemapPassesInUse = tonemapped;
    in.beauty = film({RENDER_PASS_BEAUTY, RENDER_PASS_DIFFUSE}, 10);
    in.beauty.subsampleMode = 2;
    in.beauty.maxDepthSamples = 8;
    in.beauty.seedSamplesPerPixel = 32;
    in.beauty.samplesPerSecond = 1000.0;
    in.beauty.regionFinishedSamplesPerPixel = 12.5;
    // The time estimate counts these 10 x 20 = 200 pixels, not the 640 x 480 of the whole film.
    in.beauty.regionSize = {10, 20};
    in.info = film({RENDER_PASS_Z_DEPTH}, 4);
    in.info.samplesPerSecond = 100.0;
    in.info.regionSize = {10, 20};
    in.maxSamples = 20;
    in.infoMaxSamples = 5;
    in.state = STATE_PAUSED;
    in.renderTime = 2.5;

    RenderResultStatistics s;
    RenderUsageRecord usage;
    updateRenderStatistics(in, s, usage);

    EXPECT_EQ(s.size, (uint32_2{640, 480}));
    EXPECT_EQ(s.subsampleMode, 2u);
    // This flag and the next both follow from the one tonemap type, HDR_TONEMAP_LINEAR.
    EXPECT_TRUE(s.isHdr);
    EXPECT_TRUE(s.isLinear);
    EXPECT_TRUE(s.hasAlpha);
    EXPECT_FALSE(s.keepEnvironment);
    EXPECT_TRUE(s.premultipliedAlpha);
    EXPECT_EQ(s.changeLevel, 9u);
    // Despite its name this is a number and not a flag: it carries the beauty film's
    // maxDepthSamples.
    EXPECT_EQ(s.deepImage, 8u);
    EXPECT_EQ(s.deepSeedSamples, 32u);
    EXPECT_EQ(std::vector<RenderPassId>(s.tonemapPassList().begin(), s.tonemapPassList().end()),
              (std::vector<RenderPassId>{RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH}));
    // Beauty passes, info passes, then the post-processing pass no film renders.
    EXPECT_EQ(std::vector<RenderPassId>(s.renderPassList().begin(), s.renderPassList().end()),
              (std::vector<RenderPassId>{RENDER_PASS_BEAUTY, RENDER_PASS_DIFFUSE, RENDER_PASS_Z_DEPTH,
                                         RENDER_PASS_POST_PROC}));
    EXPECT_EQ(s.renderState, RENDER_STATE_PAUSED);
    EXPECT_EQ(s.beautySamplesPerPixel, 10u);
    EXPECT_EQ(s.beautyMaxSamplesPerPixel, 20u);
    EXPECT_DOUBLE_EQ(s.regionSamplesPerPixel, 12.5);
    EXPECT_EQ(s.infoSamplesPerPixel, 4u);
    EXPECT_EQ(s.infoMaxSamplesPerPixel, 5u);
    EXPECT_DOUBLE_EQ(s.renderTime, 2.5);
    // Beauty: 200 pixels x 10 samples / 1000 = 2 s; info: 200 x 1 / 100 = 2 s; the larger plus the time.
    EXPECT_DOUBLE_EQ(s.estimatedRenderTime, 2.0 + 2.5);
    EXPECT_EQ(usage.beautyMaxSamplesPerPixel, 20u);
    EXPECT_FLOAT_EQ(usage.beautySamplesPerPixel, 10.0f);
    EXPECT_FLOAT_EQ(usage.renderTime, 2.5f);

    // Info alone still needs longer: its remaining time wins.
    in.info.samplesPerSecond = 50.0;
    // Info now needs 200 x (5 - 4) / 50 = 4 s against 2 s for beauty. The same record is passed
    // again, so an update has to overwrite what the last one left.
    updateRenderStatistics(in, s, usage);
    EXPECT_DOUBLE_EQ(s.estimatedRenderTime, 4.0 + 2.5);

    // A stopped rate or a reached maximum adds nothing; states other than finished and paused render.
    in.beauty.samplesPerSecond = 0.0;
    // Info is at 5 of 5 and has nothing left. Beauty still lacks 10 samples, but its rate of 0
    // must not be divided by, so only the 2.5 s already spent remain.
    in.info.finishedSamplesPerPixel = 5;
    in.state = STATE_RENDERING_FIRST_RESULT;
    in.postProcessingPass = false;
    updateRenderStatistics(in, s, usage);
    EXPECT_DOUBLE_EQ(s.estimatedRenderTime, 2.5);
    EXPECT_EQ(s.renderState, RENDER_STATE_RENDERING);
    // Two beauty passes and one info pass: the post-processing entry is gone, so the list is
    // rebuilt on each update and not appended to.
    EXPECT_EQ(s.renderPassCount, 3u);

    // Without integration data the record is cleared.
    in.integrationChangeLevel = 0;
    // The other inputs are still filled in, so level 0 alone causes the clearing.
    updateRenderStatistics(in, s, usage);
    const RenderResultStatistics cleared;
    EXPECT_EQ(std::memcmp(&s, &cleared, sizeof(s)), 0);
}

TEST(UpdateRenderStatistics, RenderTimeCountsTheRunningClock) {
    // The arguments are the milliseconds collected so far, whether the clock runs, its start and
    // the current time. A stopped clock ignores the last two, giving 1.5 s; a running one gives
    // 1500 + (3000 - 1000) = 3500 ms.
    EXPECT_DOUBLE_EQ(renderTimeSeconds(1500, false, 100, 9000), 1.5);
    EXPECT_DOUBLE_EQ(renderTimeSeconds(1500, true, 1000, 3000), 3.5);
    EXPECT_DOUBLE_EQ(renderTimeSeconds(0, true, 3000, 1000), 0.0);  // a clock that went back adds nothing
}

TEST(DeviceMemoryAggregation, CombinesTheDevicesOfTheManager) {
    FakeRenderDeviceManager manager(2);
    DeviceMemoryUsage first = usage(1 * GB, 3 * GB, 4 * GB);
    first.ldrRgbTextureCount = 5;
    first.hdrGreyTextureCount = 1;
    DeviceMemoryUsage second = usage(3 * GB / 2, GB / 2, 2 * GB);
    second.ldrRgbTextureCount = 2;
    second.hdrGreyTextureCount = 7;
    manager.fakeDevice(0).setMemoryUsage(first);
    manager.fakeDevice(1).setMemoryUsage(second);
    RenderDevice* devices[] = {manager.device(0), manager.device(1)};

    // Starts with leftover values, which the aggregation must replace instead of combining them
    // with the devices.
    DeviceMemoryUsage aggregate = usage(9, 9, 9);
    aggregateDeviceMemoryUsage(aggregate, devices);
    // The largest use, 1.5 GB, is set against the smallest total, 2 GB, which leaves 0.5 GB
    // available.
    EXPECT_EQ(aggregate.used, 3 * GB / 2);
    EXPECT_EQ(aggregate.total, 2 * GB);
    EXPECT_EQ(aggregate.available, GB / 2);
    // Each counter takes its own maximum, so the two values come from different devices. Sums
    // would give 7 and 8.
    EXPECT_EQ(aggregate.ldrRgbTextureCount, 5u);
    EXPECT_EQ(aggregate.hdrGreyTextureCount, 7u);
}

TEST(DeviceMemoryAggregation, CapacityBoundsUsedAndAvailable) {
    struct Case {
        std::vector<DeviceMemoryUsage> devices;
        DeviceMemoryUsage expected;
    };
    // A device's capacity is used plus available, but at most its total. In the first filled case
    // 3 + 2 = 5 GB is cut to 4, leaving 1 available. With two devices the capacities are 4 and 2
    // GB, so the largest use of 3 GB is cut to 2 and nothing is left, although both totals are 8
    // GB. In the last case the plain sum would wrap round to 3; capped at the total it leaves 1.
    const Case cases[] = {
        {{}, {}},
        {{usage(3 * GB, 2 * GB, 4 * GB)}, usage(3 * GB, 1 * GB, 4 * GB)},
        // used above the smallest capacity is cut to it
        {{usage(3 * GB, 1 * GB, 8 * GB), usage(1 * GB, 1 * GB, 8 * GB)}, usage(2 * GB, 0, 8 * GB)},
        // a report near the top of the range does not wrap
        {{usage(UINT64_MAX - 1, 5, UINT64_MAX)}, usage(UINT64_MAX - 1, 1, UINT64_MAX)},
    };
    for (const Case& c : cases) EXPECT_EQ(aggregateDeviceMemoryUsage(c.devices), c.expected);
}

TEST(DeviceInfo, CountsDevicesThreadsAndFailuresAndAggregatesMemory) {
    FakeRenderDeviceManager manager(3);
    manager.fakeDevice(0).setMemoryUsage(usage(2 * GB, 2 * GB, 4 * GB));
    manager.fakeDevice(1).setMemoryUsage(usage(1 * GB, 7 * GB, 8 * GB));
    // Only two of the three devices have a thread, so the device count and the thread count must
    // come from different sources.
    const RenderThreadDevice threads[] = {{manager.device(0), RENDER_ERROR_NONE},
                                          {manager.device(1), RENDER_ERROR_KERNEL_FAILED}};
    RenderUsageRecord record;
    DeviceMemoryUsage aggregate;
    updateDeviceInfo(&manager, threads, record, aggregate);
    EXPECT_EQ(record.deviceCount, 3u);
    EXPECT_EQ(record.maxRenderThreads, 2u);
    EXPECT_EQ(record.failedRenderThreads, 1u);
    // Largest use 2 GB, smallest total 4 GB, hence 2 GB available.
    EXPECT_EQ(aggregate, usage(2 * GB, 2 * GB, 4 * GB));
    EXPECT_EQ(record.usedDeviceMemory, 2 * GB);

    // The largest thread count seen stays; with no manager and no threads the rest drops to zero.
    updateDeviceInfo(nullptr, {}, record, aggregate);
    EXPECT_EQ(record.deviceCount, 0u);
    EXPECT_EQ(record.maxRenderThreads, 2u);
    EXPECT_EQ(record.failedRenderThreads, 0u);
    EXPECT_EQ(aggregate, DeviceMemoryUsage{});
    EXPECT_EQ(record.usedDeviceMemory, 0u);
}

TEST(UsageReport, ReportsOnlyARenderThatCountsAndOnlyOnce) {
    struct Case {
        float samples, seconds;
        bool reported;
    };
    // A render counts after 30 seconds with some samples done, or with 1000 samples however short
    // it was. 200 samples at 30 s are reported, 999 at 29.9 s are not, and 100 s without a sample
    // are not either.
    const Case cases[] = {
        {200.0f, 10.0f, false}, {200.0f, 40.0f, true}, {200.0f, 30.0f, true},
        {1000.0f, 1.0f, true},  {999.0f, 29.9f, false}, {0.0f, 100.0f, false},
    };
    Statistics statistics;
    for (const Case& c : cases) {
        RenderUsageRecord record;
        // A nonzero marker, so that zeroing the record can be seen below.
        record.deviceCount = 2;
        record.beautySamplesPerPixel = c.samples;
        record.renderTime = c.seconds;
        EXPECT_EQ(reportRenderUsage(record, statistics), c.reported) << c.samples << " spp, " << c.seconds << " s";
        // A reported record is zeroed, so stop and destruction do not report it twice.
        EXPECT_EQ(record.deviceCount, c.reported ? 0u : 2u);
        // Holds in both kinds of case: a reported record is now empty, and an unreported one still
        // falls short.
        EXPECT_FALSE(reportRenderUsage(record, statistics));
    }
}
