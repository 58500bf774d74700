// The render loops against scripted kernels: the launch chain of a path pass and its shapes, when a slice
// downloads, interrupts and missing kernels, and the PMC bootstrap rounds, output count and flushes.
#include "DeviceFixture.h"
#include "LaunchRecorder.h"

#include <cstring>
#include <functional>

#include "devices/CudaKernelTable.h"
#include "devices/CudaRenderSequences.h"
#include "devices/CudaWorkQueue.h"
#include "devices/KernelParamsLayout.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderPassInterrupt.h"
#include "render/film/RenderFilmResult.h"

using namespace Veltra;

namespace {

// Answers the interrupt from a script (true unless told otherwise) and counts the questions.
class ScriptedInterrupt : public RenderPassInterrupt {
public:
    // The argument is the number of questions asked before this one, so a script can agree on
    // question 0 and refuse on question 1. Replacing the function does not reset asked; a test
    // that installs a new script sets it back itself.
    std::function<bool(int)> answer = [](int) { return true; };
    int asked = 0;
    bool continuePass() override { return answer(asked++); }
};

// Counts of one report: per block, the counts of the asked queues in the asked order.
using Report = std::vector<std::vector<uint16_t>>;

// Drives the real render sequences with a kernel table and a work queue bound to the test device,
// while scripts take the place of kernel code. A test sets reports and parameter fields, runs a
// loop and reads the launches from recorder. The scripts capture this, so values a test assigns
// after SetUp still reach them.
class RenderSequencesTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device = &boundDevice();
        ASSERT_TRUE(loadTestModule(*device));
        table = std::make_unique<CudaKernelTable>(*device);
        ASSERT_TRUE(table->bind());
        queue = std::make_unique<CudaWorkQueue>(*device);
        ASSERT_TRUE(queue->findGlobal());
        // Four queue blocks of 2048 samples: 64 samples occupy one block and 5000 occupy three.
        ASSERT_TRUE(queue->setupWorkQueue(4, 2, 2));
        film = device->allocateMemory(4096);
        ASSERT_NE(film.address, 0u);
        // The list after a kernel's name gives the byte sizes of its parameters in order; an empty
        // list is a kernel without parameters. The {1, 4} of kCamera, for example, is read back as
        // a uint8_t at index 0 and an int32_t at index 1. A test may script a name again to
        // replace the behaviour set here.
        for (const char* name : {"kPrepareIntegration", "kCompactSamples", "kRayMarch", "kEvalDirt", "kLoadBrdf",
                                 "kSampleLight", "kLightExtend", "kSampleBrdf", "kWireframeCamera", "kExtendInfo",
                                 "kExtendWireframe"})
            recorder.script(name, {});
        for (const char* name : {"kResetQueueCounter", "kSortBlocks", "kMltPrefixSum"}) recorder.script(name, {4});
        recorder.script("kCamera", {1, 4});
        recorder.script("kCalcQmc", {8});
        recorder.script("kPrefixSumScan", {8, 8});
        recorder.script("kMltSelectSeedingSamples", {8, 4});
        // The PMC loop takes the seed luminance from the first four bytes of the report buffer
        // after this kernel has run, so the script leaves the float there.
        recorder.script("kMltCopySeedingSamples", {4, 4}, [this](const CpuKernelLaunch&, const CpuBlockRange&) {
            std::memcpy(queue->reportBuffer.host, &seedLuminance, sizeof(float));
        });
        // Three suffixes times two traces make six kernels. launch.textureMode picks the suffix: 0
        // is _simple, 1 is _tex and 2 is _mem.
        for (const char* suffix : {"_mem", "_tex", "_simple"})
            for (const char* trace : {"kTraceGeometry", "kTraceLight"})
                recorder.script(std::string(trace) + suffix, {1, 1, 1, 1});
        // Each report answers the next scripted one; reports beyond the script find every queue empty.
        recorder.script("kReportQueueSize", {8, 8}, [this](const CpuKernelLaunch& launch, const CpuBlockRange&) {
            // The counts form a table of uint16_t with a row per block and a column per asked
            // queue. With three queues asked, the second count of block 1 is entry 1 * 3 + 1 = 4.
            // The launch shape carries both dimensions: the grid is the queues, the threads are
            // the blocks.
            auto* out = static_cast<uint16_t*>(queue->reportBuffer.host);
            const uint32_t asked = launch.gridDim(0), blocks = launch.blockDim(0);
            // Zeroing first lets a scripted report be short: blocks and queues it leaves out read
            // as empty.
            std::memset(out, 0, blocks * asked * 2);
            if (reportIndex < reports.size())
                for (uint32_t b = 0; b < blocks && b < reports[reportIndex].size(); ++b)
                    for (uint32_t k = 0; k < asked && k < reports[reportIndex][b].size(); ++k)
                        out[b * asked + k] = reports[reportIndex][b][k];
            // Camera reports and shadow loop reports draw from this one sequence, so a script has
            // to list them in the order the loops ask.
            ++reportIndex;
        });
        params.fill(0);
        setParam<uint32_t>(KernelParamsLayout::imageWidth, 8);
        setParam<uint32_t>(KernelParamsLayout::imageHeight, 4);
        setParam<uint32_t>(KernelParamsLayout::sliceSamples, 64);
        ASSERT_TRUE(result.resize(4096));
        // launch keeps plain pointers into the fixture, so a test changes params, result or
        // interrupt in place and the next run sees the change.
        launch.kernels = table.get();
        launch.workQueue = queue.get();
        launch.params = &params;
        launch.textureMode = 2;
        launch.filmBuffer = film;
        // 8 x 4 pixels of one float are 128 bytes, a small part of the 4096 allocated on both
        // sides.
        launch.downloadBytes = 128;
        launch.result = &result;
        launch.interrupt = &interrupt;
    }
    void TearDown() override {
        // The film, the queue and the table are given back while the device is still there; the
        // base class runs last because the device comes from it.
        device->freeMemory(film);
        queue.reset();
        table->release();
        table.reset();
        DeviceTest::TearDown();
    }

    template <typename T>
    void setParam(uint32_t offset, T value) {
        std::memcpy(params.data() + offset, &value, sizeof(T));
    }
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        // Resets differ in the queue they clear, so they are shortened to R and that queue's
        // number, taken from the first parameter: a reset of queue 9 reads R9.
        for (const RecordedLaunch& l : recorder.launches())
            names.push_back(l.kernel == "kResetQueueCounter" ? std::string("R").append(std::to_string(l.parameter<int32_t>(0))) : l.kernel);
        return names;
    }
    std::vector<uint32_t> uploadedSamples() const {
        // Reads the block back from the device, so the value is what was uploaded and not the host
        // copy in params. A global that cannot be read gives 0.
        const auto bytes = cpuDriverGlobalBytes(device->module, "cuParams");
        uint32_t value = 0;
        if (bytes) std::memcpy(&value, bytes->data() + KernelParamsLayout::sliceSamples, 4);
        return {value};
    }

    CudaDevice* device = nullptr;
    std::unique_ptr<CudaKernelTable> table;
    std::unique_ptr<CudaWorkQueue> queue;
    DeviceMemory film;
    LaunchRecorder recorder;
    std::vector<Report> reports;
    // Not reset by recorder.clear(). A test that runs a loop twice either sets it to 0 to replay
    // the script or lets the second run carry on with the next report.
    size_t reportIndex = 0;
    float seedLuminance = 0.0f;
    std::array<uint8_t, 888> params{};
    RenderFilmResult result;
    ScriptedInterrupt interrupt;
    RenderLaunch launch;
    // Has to stay above sequences: members are initialised in declaration order, and sequences is
    // built from this state.
    CudaRenderSequences::RandomState random{12345, 67890, 13579, 24680};
    CudaRenderSequences sequences{nullptr, random};
};

// With no script, the first report finds the queues empty and the loop ends after one camera
// stage.
TEST_F(RenderSequencesTest, AnEmptyFirstPassUsesOneBlockAndDownloadsEveryShape) {
    // The floats are numbered, so reading 31 at the far end shows that the download reached the
    // last of the 128 bytes.
    std::vector<float> host(32, 0);
    for (size_t i = 0; i < host.size(); ++i) host[i] = float(i);
    recorder.script("kCamera", {1, 4}, [&](const CpuKernelLaunch& l, const CpuBlockRange&) {
        std::memcpy(l.deviceSpan<float>(film.address, 32), host.data(), 128);  // the film written by the passes
    });
    ASSERT_TRUE(sequences.renderPaths(launch));
    EXPECT_EQ(order(), (std::vector<std::string>{"kPrepareIntegration", "R9", "kCalcQmc", "kCamera",
                                                 "kReportQueueSize"}));
    EXPECT_EQ(result.sampleCount(), 64u);
    EXPECT_EQ(result.hostFloats()[31], 31.0f);
    EXPECT_EQ(uploadedSamples()[0], 64u);
    const auto l = recorder.launches();
    EXPECT_EQ(l[0].grid[0], 8u);  // kPrepareIntegration (8, blocks) x (256, 1): one block for 64 samples
    EXPECT_EQ(l[0].grid[1], 1u);
    EXPECT_EQ(l[0].block[0], 256u);
    EXPECT_EQ(l[1].block[0], 1u);  // one reset thread per queue block
    EXPECT_EQ(l[2].grid[0], 25u);  // kCalcQmc: 64 samples over 8 x 4 pixels
    EXPECT_EQ(l[2].grid[1], 2u);
    EXPECT_EQ(l[2].block[0], 128u);
    EXPECT_EQ(l[2].parameter<uint64_t>(0), table->sobolDirections.address);
    // The launch covers all 2048 entries of the block and not just the 64 samples: 2048 / 256 is 8
    // groups of 256 threads.
    EXPECT_EQ(l[3].grid[0], 2048u / 256);  // queue kernel: T = 256 from the driver
    EXPECT_EQ(l[3].grid[1], 1u);
    EXPECT_EQ(l[3].block[0], 256u);
    EXPECT_EQ(l[3].sharedBytes, 64u);
    EXPECT_EQ(l[4].grid[0], 3u);  // three queues asked, one thread per block
    EXPECT_EQ(l[4].block[0], 1u);
    const auto* request = static_cast<const int32_t*>(queue->reportRequest.host);
    // The camera stage asks for queues 1, 3 and 4. The free fourth place holds -1, which is why
    // the report's grid is 3 wide.
    EXPECT_EQ(std::vector<int32_t>(request, request + 4), (std::vector<int32_t>{1, 3, 4, -1}));
}

// Work in the first report starts the chain at the geometry trace. The shadow loop then asks for
// queues 6 and 5, in that order: work in queue 6 alone goes straight back to the light trace, work
// in queue 5 puts kSampleLight and its reset in front, and two empty queues lead on to
// kSampleBrdf. The second pass runs kCompactSamples where the first ran kPrepareIntegration and
// kCalcQmc.
TEST_F(RenderSequencesTest, APassRunsTheChainAndTheShadowLoopUntilBothQueuesEmpty) {
    setParam<uint32_t>(KernelParamsLayout::sliceSamples, 5000);  // three blocks of the four
    launch.evaluateDirt = true;
    reports = {{{1, 0, 0}},  // camera: queue 1 holds work
               {{1, 0}},     // shadow loop: queue 6 only
               {{0, 0}, {0, 2}},  // queue 5 in block 1
               {{0, 0}},     // both empty
               {}};          // second pass: nothing left
    ASSERT_TRUE(sequences.renderPaths(launch));
    EXPECT_EQ(order(),
              (std::vector<std::string>{
                  "kPrepareIntegration", "R9", "kCalcQmc", "kCamera", "kReportQueueSize", "R0",
                  "kTraceGeometry_mem", "R1", "kRayMarch", "R2", "kEvalDirt", "R3", "kLoadBrdf", "kSampleLight", "R5",
                  "kTraceLight_mem", "R6", "kLightExtend", "R7", "kReportQueueSize",
                  "kTraceLight_mem", "R6", "kLightExtend", "R7", "kReportQueueSize", "kSampleLight", "R5",
                  "kTraceLight_mem", "R6", "kLightExtend", "R7", "kReportQueueSize", "kSampleBrdf",
                  "R9", "kCompactSamples", "kCamera", "kReportQueueSize"}));
    // Two blocks would hold 4096 samples, fewer than the 5000 asked, so the grid is three blocks
    // high.
    EXPECT_EQ(recorder.launchesOf("kCamera")[0].grid[1], 3u);
    EXPECT_EQ(recorder.launchesOf("kCompactSamples")[0].block[0], 1024u);
    // The second flag marks shadow rays and the fourth is set while ray marching is on, so the two
    // traces of a path pass differ in the second flag alone.
    EXPECT_EQ(recorder.launchesOf("kTraceGeometry_mem")[0].parameters,
              (std::vector<std::vector<uint8_t>>{{0}, {0}, {0}, {1}}));
    EXPECT_EQ(recorder.launchesOf("kTraceLight_mem")[0].parameters,
              (std::vector<std::vector<uint8_t>>{{0}, {1}, {0}, {1}}));
    EXPECT_EQ(result.sampleCount(), 5000u);
    // The question came once, between the two passes; the empty pass ends the slice without
    // another one.
    EXPECT_EQ(interrupt.asked, 1);
}

TEST_F(RenderSequencesTest, ShadowRaysTraceGeometryForAlphaShadowsOrARenderLayer) {
    struct Case {
        uint8_t alphaShadows;
        uint16_t layer;
        bool noRayMarching;
        uint32_t textureMode;
        const char* shadowKernel;
        uint8_t marchFlag;
    };
    // Without alpha shadows or a layer id, shadow rays go to kTraceLight. Either setting moves
    // them to kTraceGeometry, whose flags then have to say that these are shadow rays.
    // noRayMarching clears the march flag and drops the kRayMarch stage.
    for (const Case& c : {Case{0, 0, false, 1, "kTraceLight_tex", 1}, Case{1, 0, false, 0, "kTraceGeometry_simple", 1},
                          Case{0, 3, true, 2, "kTraceGeometry_mem", 0}}) {
        // The cases share one fixture. Without the reset of reportIndex, the second case would
        // start past the end of its two reports and find no work.
        recorder.clear();
        reportIndex = 0;
        reports = {{{1, 0, 0}}, {{0, 0}}};
        setParam<uint8_t>(KernelParamsLayout::alphaShadows, c.alphaShadows);
        setParam<uint16_t>(KernelParamsLayout::layerId, c.layer);
        launch.noRayMarching = c.noRayMarching;
        launch.textureMode = c.textureMode;
        ASSERT_TRUE(sequences.renderPaths(launch));
        const auto shadow = recorder.launchesOf(c.shadowKernel);
        ASSERT_FALSE(shadow.empty()) << c.shadowKernel;
        // kTraceGeometry also traces the camera rays earlier in the pass, so its first launch is
        // not the shadow one. The last launch is, because the second pass is empty and traces
        // nothing.
        const RecordedLaunch& last = shadow.back();
        EXPECT_EQ(last.parameter<uint8_t>(1), 1u) << c.shadowKernel;
        EXPECT_EQ(last.parameter<uint8_t>(3), c.marchFlag) << c.shadowKernel;
        EXPECT_EQ(recorder.launchesOf("kRayMarch").empty(), c.noRayMarching);
    }
}

// Both scripted passes have work. The first question is answered yes and the second no, and the
// interrupted slice counts no samples, although two passes ran.
TEST_F(RenderSequencesTest, AnInterruptOnTheFirstPassLeavesNoSamplesAndAPickMakesTheBlockUploadAgain) {
    reports = {{{1, 0, 0}}, {{0, 0}}, {{1, 0, 0}}, {{0, 0}}};
    interrupt.answer = [this](int n) {
        table->parametersChanged = true;  // a pick between passes uploads its own block
        return n == 0;
    };
    setCpuDriverCallLogEnabled(true);
    // A leftover count, so the 0 expected below has to be written by the slice.
    result.setSampleCount(7);
    ASSERT_TRUE(sequences.renderPaths(launch));
    EXPECT_EQ(result.sampleCount(), 0u);
    int uploads = 0;
    for (const CpuDriverCall& call : cpuDriverCallLog()) uploads += call.function == "cuMemcpyHtoD_v2";
    // One upload opens the slice and one follows the change made at the first question. The change
    // made at the second question is followed by no pass and so by no upload.
    EXPECT_EQ(uploads, 2);
    EXPECT_EQ(interrupt.asked, 2);

    recorder.clear();
    interrupt.answer = [](int) { return false; };
    // Questions and reports start again for the info loop, whose first pass then finds work and
    // meets the refusal.
    interrupt.asked = 0;
    reportIndex = 0;
    ASSERT_TRUE(sequences.renderInfoChannels(launch, false, true));
    EXPECT_EQ(result.sampleCount(), 0u);
}

TEST_F(RenderSequencesTest, AMissingOptionalKernelFailsTheSliceAtItsLaunch) {
    reports = {{{1, 0, 0}}};
    launch.evaluateDirt = true;
    // The table was bound completely in SetUp, so the kernel is taken away by hand. In the chain,
    // kLoadBrdf follows kEvalDirt after one reset, and its absence shows that the loop stopped at
    // the missing kernel.
    table->kernels[kEvalDirt].handle = nullptr;
    table->kernels[kEvalDirt].maxThreadsPerBlock = 0;
    EXPECT_FALSE(sequences.renderPaths(launch));
    EXPECT_TRUE(recorder.launchesOf("kLoadBrdf").empty());
}

// A kernel that faults leaves the device's context faulted, so the report after it cannot launch: the slice
// fails instead of downloading a film without samples and counting them.
TEST_F(RenderSequencesTest, AFaultedDeviceFailsTheSliceAtItsReport) {
    recorder.script("kCamera", {1, 4}, [](const CpuKernelLaunch& l, const CpuBlockRange&) {
        l.reportFault("injected fault");
    });
    // A failed slice leaves the old count as it was, unlike an interrupted one, which sets it to
    // 0.
    result.setSampleCount(7);
    EXPECT_FALSE(sequences.renderPaths(launch));
    EXPECT_EQ(result.sampleCount(), 7u);
    // 719 is CUDA_ERROR_LAUNCH_FAILED, the driver's answer once a kernel has faulted.
    EXPECT_TRUE(log.contains("CUDA error 719"));
    EXPECT_TRUE(recorder.launchesOf("kReportQueueSize").empty());
}

TEST_F(RenderSequencesTest, DeepBuffersAreCopiedIntoTheAuxiliaryArraysInOrder) {
    DeviceMemory pixels = device->allocateMemory(16), bins = device->allocateMemory(16), counts = device->allocateMemory(8);
    // The last three sizes belong to the auxiliary arrays and match the device buffers: four
    // floats, four floats and two uint32_t.
    ASSERT_TRUE(result.resize(4096, 16, 16, 8));
    // No value appears twice, so arrays filled in the wrong order cannot pass.
    const std::vector<float> p{1, 2, 3, 4}, b{5, 6, 7, 8};
    const std::vector<uint32_t> c{9, 10};
    recorder.script("kCamera", {1, 4}, [&](const CpuKernelLaunch& l, const CpuBlockRange&) {
        std::memcpy(l.deviceSpan<float>(pixels.address, 4), p.data(), 16);
        std::memcpy(l.deviceSpan<float>(bins.address, 4), b.data(), 16);
        std::memcpy(l.deviceSpan<uint32_t>(counts.address, 2), c.data(), 8);
    });
    launch.deepPixels = pixels;
    launch.deepBins = bins;
    launch.deepCounts = counts;
    ASSERT_TRUE(sequences.renderPaths(launch));
    EXPECT_EQ(result.auxiliaryArray1(), p);
    EXPECT_EQ(result.auxiliaryArray2(), b);
    EXPECT_EQ(result.auxiliaryArray3(), c);
    device->freeMemory(pixels);
    device->freeMemory(bins);
    device->freeMemory(counts);
}

TEST_F(RenderSequencesTest, AReportAskingForQueueZeroFirstIsRefused) {
    // The flags start as true so that the check below shows the refusal clearing them: a caller
    // then sees four empty queues along with the false result.
    std::array<bool, 4> nonEmpty{true, true, true, true};
    EXPECT_FALSE(CudaRenderSequences::reportQueueSizes(*table, *queue, 1, {0, 1, -1, -1}, nonEmpty));
    EXPECT_EQ(nonEmpty, (std::array<bool, 4>{false, false, false, false}));
    EXPECT_TRUE(log.contains("first queue must be set"));
    EXPECT_TRUE(recorder.launchesOf("kReportQueueSize").empty());
}

TEST_F(RenderSequencesTest, InfoAndWireframePassesTakeTheirKernels) {
    // Four reports serve two runs of two passes. The info run uses the first pair and the
    // wireframe run the second, since reportIndex is not reset between them.
    reports = {{{1, 0}}, {}, {{0, 1}}, {}};
    ASSERT_TRUE(sequences.renderInfoChannels(launch, false, true));
    // This loop runs kCalcQmc before the reset of queue 9, the other way round from the path loop,
    // and has no shadow loop, so a pass makes one report.
    EXPECT_EQ(order(), (std::vector<std::string>{"kPrepareIntegration", "kCalcQmc", "R9", "kCamera",
                                                 "kReportQueueSize", "R0", "kSortBlocks", "kTraceGeometry_mem", "R1",
                                                 "kExtendInfo", "R9", "kCamera", "kReportQueueSize"}));
    EXPECT_EQ(recorder.launchesOf("kCamera")[0].parameter<uint8_t>(0), 1u);
    // Here the first flag is set and the march flag is clear, the reverse of the camera rays of a
    // path pass.
    EXPECT_EQ(recorder.launchesOf("kTraceGeometry_mem")[0].parameters,
              (std::vector<std::vector<uint8_t>>{{1}, {0}, {0}, {0}}));
    EXPECT_EQ(result.sampleCount(), 64u);
    recorder.clear();
    ASSERT_TRUE(sequences.renderInfoChannels(launch, true, false));
    EXPECT_EQ(order(), (std::vector<std::string>{"kPrepareIntegration", "kCalcQmc", "R9", "kWireframeCamera",
                                                 "kReportQueueSize", "R0", "kExtendWireframe", "R9",
                                                 "kWireframeCamera", "kReportQueueSize"}));
}

TEST(DevicePriority, PausesOnlyBelowHighPriorityWhenTheDeviceHonoursIt) {
    struct Case {
        uint32_t priority;
        bool uses;
        double factor;
    };
    // The factor drops by 0.2 per step of priority, from 0.4 at 0 to nothing at 2. The last case
    // has the lowest priority on a device that does not use it, and that alone brings the factor
    // to 0.
    for (const Case& c : {Case{0, true, 0.4}, Case{1, true, 0.2}, Case{2, true, 0.0}, Case{0, false, 0.0}}) {
        DevicePriority priority;
        priority.renderPriority = c.priority;
        priority.usesPriority = c.uses;
        EXPECT_DOUBLE_EQ(priority.pauseFactor(), c.factor) << c.priority << " " << c.uses;
    }
}

}  // namespace

namespace {

// PMC slices write their records in planes into the film buffer, which therefore takes the size
// the queue asks for. The queue is not prepared here: a test first calls prepareWorkQueue with a
// sample count, which fixes activeBlocks (2048 gives 1, 4096 gives 2).
class PmcSequenceTest : public RenderSequencesTest {
protected:
    void SetUp() override {
        RenderSequencesTest::SetUp();
        // The old buffer is freed before film is overwritten; TearDown frees the new one.
        // launch.filmBuffer is set again because it still names the freed memory.
        device->freeMemory(film);
        film = device->allocateMemory(queue->minimumFilmBufferBytes());
        launch.filmBuffer = film;
        // All ones stand out as an answer that was never written: a luminance would be NaN and a
        // count 65535.
        std::memset(queue->reportBuffer.host, 0xFF, queue->reportBuffer.size);
        setParam<float>(KernelParamsLayout::largeMutationProbability, 0.5f);
    }
    template <typename T>
    T uploaded(uint32_t offset) const {
        const auto bytes = cpuDriverGlobalBytes(device->module, "cuParams");
        T value{};
        if (bytes) std::memcpy(&value, bytes->data() + offset, sizeof(T));
        return value;
    }
};

// A round of one block is 2048 samples, so the 100 asked are raised to that. The last report alone
// gives the output count: 7 records are flushed, not 5 + 7.
TEST_F(PmcSequenceTest, ABootstrapRoundSeedsFromOneBlockAndFlushesItsOutput) {
    queue->prepareWorkQueue(2048);
    ASSERT_EQ(queue->activeBlocks, 1u);
    setParam<uint32_t>(KernelParamsLayout::sliceSamples, 100);
    seedLuminance = 2.5f;
    // queues 10, 1, 4, 3: five records and work, then seven records and no work.
    reports = {{{5, 1, 0, 0}}, {}, {{7, 0, 0, 0}}};  // the second is the shadow loop's
    std::vector<uint32_t> planes(queue->chainSampleTotal() * queue->chainSlots);
    // An element holds its own index, so its value in the result tells where on the device it came
    // from: 6 is record 6 of the first plane, chainSampleTotal() + 6 is record 6 of the second.
    for (size_t i = 0; i < planes.size(); ++i) planes[i] = uint32_t(i);
    ASSERT_TRUE(device->copyMemory(planes.data(), film, true));
    ASSERT_TRUE(sequences.renderPmc(launch));

    EXPECT_EQ(result.sampleCount(), 2048u);  // raised to one round of the block
    EXPECT_EQ(result.pitch(), 2048u);
    EXPECT_EQ(result.fillOffset(), 7u);      // block 0 alone makes the output count
    const auto* out = static_cast<const uint32_t*>(result.hostBuffer());
    EXPECT_EQ(out[6], 6u);
    EXPECT_EQ(out[2048 + 6], uint32_t(queue->chainSampleTotal() + 6));  // second plane at the device pitch
    EXPECT_EQ(uploaded<uint32_t>(KernelParamsLayout::sliceSamples), 2048u);
    EXPECT_EQ(uploaded<uint8_t>(KernelParamsLayout::bootstrapping), 1u);
    EXPECT_EQ(uploaded<uint32_t>(KernelParamsLayout::bootstrapIteration), 0u);
    EXPECT_EQ(queue->bootstrapIterations, 1u);
    // The seed luminance is still an undivided sum after the first of 100 rounds.
    EXPECT_FLOAT_EQ(queue->luminanceNormalisation, 2.5f);

    const auto camera = recorder.launchesOf("kCamera");
    ASSERT_EQ(camera.size(), 1u);  // later bootstrap passes have no camera stage
    EXPECT_EQ(camera[0].parameter<int32_t>(1), 0);
    const auto scan = recorder.launchesOf("kPrefixSumScan");
    ASSERT_EQ(scan.size(), 1u);
    EXPECT_EQ(scan[0].block[0], 1u);
    EXPECT_EQ(scan[0].sharedBytes, 12u);
    EXPECT_EQ(scan[0].parameter<uint64_t>(1), queue->queueEntries[1].address);
    const auto select = recorder.launchesOf("kMltSelectSeedingSamples");
    // A hundredth of the block's samples per round, with 20.48 cut to 20.
    EXPECT_EQ(select[0].parameter<int32_t>(1), 20);  // 2048 / 100
    const auto copy = recorder.launchesOf("kMltCopySeedingSamples");
    EXPECT_EQ(copy[0].grid[0], 1u);
    EXPECT_EQ(copy[0].block[0], 1024u);
    int outputResets = 0;
    for (const RecordedLaunch& l : recorder.launchesOf("kResetQueueCounter"))
        outputResets += l.parameter<int32_t>(0) == pmcOutputQueue && l.block[0] == 1;
    EXPECT_EQ(outputResets, 2);  // at the start and after the flush
}

TEST_F(PmcSequenceTest, TheHundredthRoundDividesTheNormalisationOnceAndThenChainsMutate) {
    queue->prepareWorkQueue(4096);
    ASSERT_EQ(queue->activeBlocks, 2u);
    // Starts one round short of the end. This round's 638400 brings the sum to 639400, and
    // completing round 100 divides it by 2 blocks times 204800, about 1.561. The 204800 equals
    // 2048 samples times 100 rounds.
    queue->bootstrapIterations = 99;
    queue->luminanceNormalisation = 1000.0f;
    seedLuminance = 638400.0f;
    setParam<uint32_t>(KernelParamsLayout::sliceSamples, 5096);  // rounded to 8192: one round, then 4096 more
    // The last bootstrap round (a pass with work, its shadow loop, an empty pass), then the mutating slice:
    // two passes with work (the second in block 1 only), each with its shadow loop, and an empty one.
    reports = {{{0, 1, 0, 0}}, {}, {}, {{0, 0, 1, 0}}, {}, {{0, 0, 0, 0}, {0, 0, 0, 1}}, {}, {}};
    // Copied before the run, so that the draws can be replayed from the same state afterwards.
    const auto start = random;
    ASSERT_TRUE(sequences.renderPmc(launch));

    EXPECT_EQ(queue->bootstrapIterations, 100u);
    EXPECT_FLOAT_EQ(queue->luminanceNormalisation, 639400.0f / (2 * 204800));
    EXPECT_EQ(uploaded<uint8_t>(KernelParamsLayout::bootstrapping), 0u);
    EXPECT_FLOAT_EQ(uploaded<float>(KernelParamsLayout::luminanceNormalisation), queue->luminanceNormalisation);
    EXPECT_EQ(result.sampleCount(), 8192u);

    auto expected = start;
    std::vector<int32_t> mutations;
    // Three mutating passes draw three times, the empty last one included, because its camera
    // stage needs a mutation before the report can show that no work is left. A probability of 0.5
    // puts the limit at 2^31: a draw below it gives 2, any other gives 1. The comparison is in
    // double because float cannot hold all 32-bit values exactly.
    for (int i = 0; i < 3; ++i) {
        RenderDevice::stepRandomState(expected);
        const uint32_t draw = expected[0] ^ expected[1] ^ expected[2] ^ expected[3];
        mutations.push_back(double(draw) < 0.5 * 4294967296.0 ? 2 : 1);
    }
    const auto camera = recorder.launchesOf("kCamera");
    ASSERT_EQ(camera.size(), 4u);
    EXPECT_EQ(camera[0].parameter<int32_t>(1), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(camera[1 + i].parameter<int32_t>(1), mutations[i]) << i;
    std::vector<int32_t> sortModes;
    for (const RecordedLaunch& l : recorder.launchesOf("kSortBlocks")) sortModes.push_back(l.parameter<int32_t>(0));
    EXPECT_EQ(sortModes, (std::vector<int32_t>{0, 1, 0, 1}));
}

TEST_F(PmcSequenceTest, AnInterruptFlushesThePendingOutputAndCountsWhatWasFlushedBefore) {
    queue->prepareWorkQueue(2048);
    setParam<uint32_t>(KernelParamsLayout::sliceSamples, 2048);
    // Three output records and work in queue 1: the work makes the loop go on to the question, and
    // the refusal still downloads the three records.
    reports = {{{3, 1, 0, 0}}};
    interrupt.answer = [](int) { return false; };
    ASSERT_TRUE(sequences.renderPmc(launch));
    EXPECT_EQ(result.fillOffset(), 3u);
    EXPECT_EQ(result.sampleCount(), 0u);  // nothing flushed before the pass: done is the old fill offset
}

}  // namespace
