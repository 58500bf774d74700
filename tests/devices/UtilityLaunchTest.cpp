// The kernel table's utility launches against scripted kernels: colour tables, prefix sums, the environment
// distribution, picking, the white point and the deep kernels.
#include "DeviceFixture.h"
#include "LaunchRecorder.h"

#include <cstring>

#include "devices/CudaKernelTable.h"

using namespace Veltra;

namespace {

// Runs the table's launches on a device whose kernels are scripted: the recorder is told a
// kernel's parameter sizes, the table launches as usual, and the test then reads grids, blocks and
// parameters back from the recorder. The kernels compute nothing, so made-up addresses such as
// 0x1000 serve as arguments.
class UtilityLaunchTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device = &boundDevice();
        ASSERT_TRUE(loadTestModule(*device));
        table = std::make_unique<CudaKernelTable>(*device);
        ASSERT_TRUE(table->bind());
    }
    void TearDown() override {
        table->release();
        table.reset();
        DeviceTest::TearDown();
    }

    CudaDevice* device = nullptr;
    std::unique_ptr<CudaKernelTable> table;
    LaunchRecorder recorder;
};

TEST_F(UtilityLaunchTest, ColourTablesLaunchOneBlockWithTheirBuffers) {
    // The list holds the byte size of each parameter in order, and parameter<T>(i) reads by that
    // index: here an address, a 4-byte integer at index 1, then three more addresses.
    recorder.script("kInitSpectrum1", {8, 4, 8, 8, 8});
    recorder.script("kInitSpectrum2", {8, 8, 8, 8, 8, 8, 8, 8, 8});
    ASSERT_TRUE(table->initColorMatchingTables({0x1000, 64}, {0x2000, 680}, {0x3000, 680}, {0x4000, 680}));
    std::array<DeviceMemory, 7> outputs;
    // Gives the seven outputs the distinct addresses 0x100 to 0x700, so a swapped buffer shows.
    // They follow the two inputs, which puts the last one, 0x700, at parameter 8.
    for (size_t i = 0; i < outputs.size(); ++i) outputs[i] = {0x100 * (i + 1), 128};
    ASSERT_TRUE(table->initRgbBasisSpectra({0x10, 64}, {0x20, 64}, outputs));

    const std::vector<RecordedLaunch> launches = recorder.launches();
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[0].grid[0] * launches[0].grid[1], 1u);
    EXPECT_EQ(launches[0].block[0], 340u);
    EXPECT_EQ(launches[0].parameter<uint64_t>(0), 0x1000u);
    EXPECT_EQ(launches[0].parameter<int32_t>(1), 900);
    EXPECT_EQ(launches[0].parameter<uint64_t>(4), 0x4000u);
    EXPECT_EQ(launches[1].block[0], 32u);
    EXPECT_EQ(launches[1].parameter<uint64_t>(1), 0x20u);
    EXPECT_EQ(launches[1].parameter<uint64_t>(8), 0x700u);
}

TEST_F(UtilityLaunchTest, PrefixSumsScanEachLevelAndAddBack) {
    struct Case {
        uint64_t count;
        std::vector<uint32_t> scanGrids, addGrids;
        uint64_t scratchBytes;
    };
    // A scan block covers 2048 values and yields one sum; levels repeat until one block is left,
    // then the sums are added back from the smallest level up. 4194305 values need 2049 blocks,
    // their sums 2, those 1, and the adds run 2, then 2049. Scratch is the sums of each level
    // rounded up to 2048 values, plus 4 bytes for the last sum: 4 + 4 * (4096 + 2048) = 24580.
    const Case cases[] = {
        {1, {1}, {}, 4},
        {2048, {1}, {}, 4},
        {2049, {2, 1}, {2}, 4 + 4 * 2048},
        {4194305, {2049, 2, 1}, {2, 2049}, 4 + 4 * (4096 + 2048)},
    };
    recorder.script("kPrefixSumScan", {8, 8});
    recorder.script("kPrefixSumAdd", {8, 8});
    for (const Case& c : cases) {
        recorder.clear();
        EXPECT_EQ(CudaKernelTable::prefixSumScratchSize(c.count), c.scratchBytes) << c.count;
        // Addresses only: the scripted kernels touch no memory.
        ASSERT_TRUE(table->prefixSum(0x10000, 16, c.count, 0x90000, 8));
        std::vector<uint32_t> scans, adds;
        for (const RecordedLaunch& l : recorder.launchesOf("kPrefixSumScan")) {
            scans.push_back(l.grid[0]);
            EXPECT_EQ(l.block[0], 1024u);
            EXPECT_EQ(l.sharedBytes, 8196u);
        }
        for (const RecordedLaunch& l : recorder.launchesOf("kPrefixSumAdd")) adds.push_back(l.grid[0]);
        EXPECT_EQ(scans, c.scanGrids) << c.count;
        EXPECT_EQ(adds, c.addGrids) << c.count;
        const std::vector<RecordedLaunch> launches = recorder.launches();
        EXPECT_EQ(launches.front().parameter<uint64_t>(0), 0x10010u);
        EXPECT_EQ(launches.front().parameter<uint64_t>(1), 0x90008u);
        if (c.count > 2048) {
            // The block sums are scanned in place, their sums after them at the next multiple of 2048 values.
            const uint64_t blocks = (c.count + 2047) / 2048;
            EXPECT_EQ(launches[1].parameter<uint64_t>(0), 0x90008u);
            // For 2049 values there are 2 blocks, rounded up to 2048 slots of 4 bytes, which puts
            // the next level at 0x92008; for 2049 blocks it is 4096 slots and 0x94008.
            EXPECT_EQ(launches[1].parameter<uint64_t>(1), 0x90008u + (blocks + 2047) / 2048 * 2048 * 4);
            EXPECT_EQ(launches.back().kernel, "kPrefixSumAdd");
            EXPECT_EQ(launches.back().parameter<uint64_t>(0), 0x10010u);
        }
    }
}

class EnvironmentCdfTest : public UtilityLaunchTest {
protected:
    void SetUp() override {
        UtilityLaunchTest::SetUp();
        for (const char* name : {"kSampleForEnvironmentCdf"}) recorder.script(name, {8});
        for (const char* name : {"kFillMarginalEnvironmentCdf", "kNormalizeEnvironmentCdf"}) recorder.script(name, {8, 4});
        recorder.script("kPrefixSumScan", {8, 8});
        recorder.script("kPrefixSumAdd", {8, 8});
    }

    // A block for a w x h distribution, zero-filled.
    DeviceMemory block(uint32_t w, uint32_t h) {
        // The h marginal values come first, then the w * h conditional ones rounded up to a
        // multiple of 2048: 20 x 10 gives 10 + 2048 = 2058 values, or 8232 bytes. The cast keeps
        // the product in 64 bits. Zeroing matters because the scripted kernels write nothing, so
        // what the table reads back is what the test put there.
        DeviceMemory data = device->allocateMemory((h + (uint64_t(w) * h + 2047) / 2048 * 2048) * 4);
        EXPECT_TRUE(device->clearMemory(data));
        return data;
    }
};

TEST_F(EnvironmentCdfTest, AnAllZeroEnvironmentIsBlackAndNotNormalised) {
    DeviceMemory data = block(20, 10);
    bool black = false;
    ASSERT_TRUE(table->buildEnvironmentCdf(20, 10, data, black));
    EXPECT_TRUE(black);
    // With a total of 0 the build stops after the scan; the marginal and normalising launches do
    // not run.
    EXPECT_EQ(recorder.kernelOrder(), (std::vector<std::string>{"kSampleForEnvironmentCdf", "kPrefixSumScan"}));
    const RecordedLaunch sample = recorder.launches().front();
    EXPECT_EQ(sample.grid[0], 2u);
    EXPECT_EQ(sample.grid[1], 1u);
    EXPECT_EQ(sample.block[0], 16u);
    EXPECT_EQ(sample.block[1], 16u);
    // The conditional values start after the 10 marginal ones.
    EXPECT_EQ(recorder.launchesOf("kPrefixSumScan")[0].parameter<uint64_t>(0), data.address + 40);
    device->freeMemory(data);
}

TEST_F(EnvironmentCdfTest, ATotalOfLastInputPlusItsExclusiveSumNormalises) {
    DeviceMemory data = block(20, 300);
    // The scripted scan leaves the values alone, so the last element reads 2.5 before and after: total 5.
    float last = 2.5f;
    // The last conditional value has index 300 + 6000 - 1 = 6299, so the four bytes go to offset
    // 25196.
    ASSERT_TRUE(device->copyMemory(&last, data, true, (300 + 20 * 300 - 1) * 4, 4));
    bool black = true;
    ASSERT_TRUE(table->buildEnvironmentCdf(20, 300, data, black));
    EXPECT_FALSE(black);
    const RecordedLaunch marginal = recorder.launchesOf("kFillMarginalEnvironmentCdf").at(0);
    EXPECT_EQ(marginal.grid[0], 2u);
    EXPECT_EQ(marginal.block[0], 256u);
    EXPECT_EQ(marginal.parameter<float>(1), 5.0f);
    const RecordedLaunch normalise = recorder.launchesOf("kNormalizeEnvironmentCdf").at(0);
    EXPECT_EQ(normalise.grid[0], 2u);
    EXPECT_EQ(normalise.grid[1], 19u);
    EXPECT_EQ(normalise.parameter<uint64_t>(0), data.address);
    EXPECT_EQ(recorder.kernelOrder().back(), "kNormalizeEnvironmentCdf");
    // The prefix sum's scratch is gone again.
    size_t linear = 0;
    for (const CpuAllocationInfo& a : cpuDriverAllocations()) linear += a.kind == CpuAllocationKind::linear;
    EXPECT_EQ(linear, 2u);  // the block and the Sobol directions
    device->freeMemory(data);
}

TEST_F(EnvironmentCdfTest, ATooSmallBlockIsRefusedBeforeAnyLaunch) {
    // One 4-byte value less than the 2058 that a 20 x 10 distribution needs.
    DeviceMemory data = device->allocateMemory((10 + 2048) * 4 - 4);
    bool black = false;
    EXPECT_FALSE(table->buildEnvironmentCdf(20, 10, data, black));
    EXPECT_EQ(log.count("Data block for environment sampling function too small."), 1);
    EXPECT_TRUE(recorder.launches().empty());
    device->freeMemory(data);
}

TEST_F(UtilityLaunchTest, PickChecksItsBufferAndUploadsItsOwnParameters) {
    recorder.script("kPick", {8, 8});
    // One byte below and one above the accepted 6660: the size must match exactly, so a larger
    // buffer is refused too.
    for (uint64_t bytes : {6659u, 6661u}) {
        DeviceMemory wrong = device->allocateMemory(bytes);
        EXPECT_FALSE(table->pick(wrong, {3, 4}, 0.25f));
        device->freeMemory(wrong);
    }
    EXPECT_EQ(log.count("Allocated CUDA pick data has incorrect size"), 2);
    EXPECT_TRUE(recorder.launches().empty());

    DeviceMemory buffer = device->allocateMemory(6660);
    // Cleared first, so the flag seen afterwards must have been set by pick.
    table->parametersChanged = false;
    ASSERT_TRUE(table->pick(buffer, {3, 4}, 0.25f));
    EXPECT_TRUE(table->parametersChanged);
    const auto params = cpuDriverGlobalBytes(device->module, "cuParams");
    ASSERT_TRUE(params);
    float value = 0;
    std::memcpy(&value, params->data() + 4, 4);
    EXPECT_EQ(value, 0.25f);
    size_t nonZero = 0;
    // Bytes 4 to 7 hold the value passed in; all others must be zero, which shows that pick
    // uploads a block of its own and not parameters set elsewhere.
    for (size_t i = 0; i < params->size(); ++i) nonZero += (i < 4 || i >= 8) && (*params)[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    const RecordedLaunch launch = recorder.launches().at(0);
    EXPECT_EQ(launch.grid[0] * launch.block[0], 1u);
    EXPECT_EQ(launch.parameter<uint64_t>(0), buffer.address);
    EXPECT_EQ(launch.parameter<Vec2<uint32_t>>(1), (Vec2<uint32_t>{3, 4}));
    device->freeMemory(buffer);
}

TEST_F(UtilityLaunchTest, WhitePointAndDeepKernelsTakeTheirShapes) {
    recorder.script("kPickWhitePoint", {8, 8});
    recorder.script("kDeepTonemap", {8, 8, 8, 8});
    recorder.script("kDeepCreateBins", {4, 8, 8, 8});
    ASSERT_TRUE(table->pickWhitePoint({5, 6}, {0x500, 12}));
    ASSERT_TRUE(table->deepTonemap({65, 9}, 1, 2, 3, 4));
    ASSERT_TRUE(table->createDeepBins(257, {0x10, 4}, {0x20, 4}, {}));
    const std::vector<RecordedLaunch> l = recorder.launches();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].parameter<Vec2<uint32_t>>(0), (Vec2<uint32_t>{5, 6}));
    EXPECT_EQ(l[0].parameter<uint64_t>(1), 0x500u);
    // Grids round up: 65 columns in blocks of 32 give 3, 9 rows in blocks of 4 give 3, and the 257
    // of the bin launch in blocks of 128 gives 3 as well.
    EXPECT_EQ(l[1].grid[0], 3u);
    EXPECT_EQ(l[1].grid[1], 3u);
    EXPECT_EQ(l[1].block[0], 32u);
    EXPECT_EQ(l[1].block[1], 4u);
    EXPECT_EQ(l[1].parameter<uint64_t>(3), 4u);
    EXPECT_EQ(l[2].grid[0], 3u);
    EXPECT_EQ(l[2].block[0], 128u);
    EXPECT_EQ(l[2].parameter<int32_t>(0), 257);
    EXPECT_EQ(l[2].parameter<uint64_t>(3), 0u);  // counts emptied once the bins were uploaded

    failCpuDriverCall("cuLaunchKernel", 1, 1);
    EXPECT_FALSE(table->createDeepBins(1, {}, {}, {}));
    EXPECT_EQ(log.count("running the bin calculation kernel failed"), 1);
}

TEST_F(UtilityLaunchTest, ImageGridsRoundUpAndTheQueryTruncates) {
    // The expected values fit blocks of 8 x 16 pixels: 17 / 8 and 33 / 16 both round up to 3 and
    // truncate to 2. At exact multiples such as 16 x 32 the rounding adds no extra block.
    EXPECT_EQ(CudaKernelTable::imageGrid(17, 33), (Vec2<uint32_t>{3, 3}));
    EXPECT_EQ(CudaKernelTable::imageGridSize(17, 33), (Vec2<uint32_t>{2, 2}));
    EXPECT_EQ(CudaKernelTable::imageGrid(16, 32), (Vec2<uint32_t>{2, 2}));
}

}  // namespace
