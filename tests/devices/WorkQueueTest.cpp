// The work queue of a bound device: its buffers and the "cuQueues" block, what a repeated or changed set-up
// reallocates, the active blocks of a launch, failures and release.
#include "DeviceFixture.h"

#include <cstring>

#include "devices/CudaWorkQueue.h"

using namespace Veltra;

namespace {

class WorkQueueTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device = &boundDevice();
        ASSERT_TRUE(loadTestModule(*device));
        queue = std::make_unique<CudaWorkQueue>(*device);
        // Set-up fails without the global's address, so it is looked up before a test body runs.
        ASSERT_TRUE(queue->findGlobal());
    }
    void TearDown() override {
        queue.reset();
        DeviceTest::TearDown();
    }

    // Reads the block from the driver's copy of the global, not from the queue's members, so it
    // shows what a kernel would see: 24 addresses of 8 bytes, 192 in all.
    std::vector<uint64_t> publishedAddresses() const {
        const auto bytes = cpuDriverGlobalBytes(device->module, "cuQueues");
        EXPECT_TRUE(bytes && bytes->size() == 192);
        std::vector<uint64_t> addresses(24);
        if (bytes) std::memcpy(addresses.data(), bytes->data(), 192);
        return addresses;
    }

    // Bytes of the tracked range that starts at the address; 0 when none does.
    static uint64_t allocationAt(uint64_t address, CpuAllocationKind kind = CpuAllocationKind::linear) {
        for (const CpuAllocationInfo& a : cpuDriverAllocations())
            if (a.address == address && a.kind == kind) return a.bytes;
        return 0;
    }

    static size_t liveAllocations(CpuAllocationKind kind) {
        size_t n = 0;
        for (const CpuAllocationInfo& a : cpuDriverAllocations()) n += a.kind == kind;
        return n;
    }

    // Counts the calls in the driver log, so a test has to switch the log on and clear it right
    // before the step it measures.
    static int calls(const std::string& function) {
        int n = 0;
        for (const CpuDriverCall& call : cpuDriverCallLog()) n += call.function == function;
        return n;
    }

    CudaDevice* device = nullptr;
    std::unique_ptr<CudaWorkQueue> queue;
};

TEST_F(WorkQueueTest, PublishesEveryBufferInTheBlockOrder) {
    ASSERT_TRUE(queue->setupWorkQueue(3, 2, 4));
    const std::vector<uint64_t> a = publishedAddresses();
    // Path buffers are sized by the larger of the first two arguments, max(3, 2) = 3 blocks of
    // 2048; the chain buffers further down use the second argument, 2.
    const uint64_t m = 3;
    EXPECT_EQ(allocationAt(a[0]), 4u);
    EXPECT_EQ(allocationAt(a[1]), m * 2048 * 664);
    EXPECT_EQ(allocationAt(a[2]), m * 9 * 4);
    for (uint64_t k = 0; k < 9; ++k) {
        // The nine counts share one allocation of 3 * 9 * 4 = 108 bytes, queue k starting 12 * k
        // bytes in, while the entries of each queue are a buffer of their own.
        EXPECT_EQ(a[2 + k], a[2] + k * m * 4) << "counts of queue " << k;
        EXPECT_EQ(allocationAt(a[11 + k]), m * 2048 * 2) << "entries of queue " << k;
    }
    EXPECT_EQ(allocationAt(a[20]), 2u * 2048 * 344);
    // In the block the second sample buffer comes before the first.
    EXPECT_EQ(a[21], queue->chainSamples2.address);
    EXPECT_EQ(a[22], queue->chainSamples1.address);
    EXPECT_NE(a[21], a[22]);
    EXPECT_EQ(allocationAt(a[21]), 2u * 2048 * 4 * 4);
    EXPECT_EQ(allocationAt(a[22]), 2u * 2048 * 4 * 4);
    EXPECT_EQ(allocationAt(a[23]), 4u);
    EXPECT_EQ(allocationAt(queue->reportBuffer.address, CpuAllocationKind::hostBlock), m * 8);
    EXPECT_EQ(allocationAt(queue->reportRequest.address, CpuAllocationKind::hostBlock), 16u);

    EXPECT_EQ(queue->pathBlocks, 3u);
    EXPECT_EQ(queue->chainBlocks, 2u);
    // One slot more than the 4 requested. The film buffer minimum below matches it: 5 slots * 2
    // chain blocks * 24576 = 245760 bytes.
    EXPECT_EQ(queue->chainSlots, 5u);
    EXPECT_EQ(queue->chainCount(), 4096u);
    EXPECT_EQ(queue->chainSampleTotal(), 2u * 6144);
    EXPECT_EQ(queue->minimumFilmBufferBytes(), 5u * 2 * 24576);
}

TEST_F(WorkQueueTest, ARepeatedSetUpAllocatesAndWritesNothing) {
    ASSERT_TRUE(queue->setupWorkQueue(3, 2, 4));
    setCpuDriverCallLogEnabled(true);
    clearCpuDriverCallLog();
    ASSERT_TRUE(queue->setupWorkQueue(3, 2, 4));
    // No upload either: with no address changed, the block is left as it was.
    EXPECT_EQ(calls("cuMemAlloc_v2") + calls("cuMemHostAlloc") + calls("cuMemcpyHtoD_v2"), 0);

    // Another A with the same max(A, B) and the same B keeps every buffer as well.
    ASSERT_TRUE(queue->setupWorkQueue(3, 3, 4));
    // The step to (3, 3) may allocate, so the log is cleared after it.
    clearCpuDriverCallLog();
    ASSERT_TRUE(queue->setupWorkQueue(2, 3, 4));
    EXPECT_EQ(calls("cuMemAlloc_v2") + calls("cuMemHostAlloc") + calls("cuMemcpyHtoD_v2"), 0);
    // The block count follows the new argument although the buffers stay sized for 3.
    EXPECT_EQ(queue->pathBlocks, 2u);
}

TEST_F(WorkQueueTest, ANewRequestedCountReallocatesOnlyTheChainBuffers) {
    ASSERT_TRUE(queue->setupWorkQueue(3, 2, 4));
    const uint64_t pathState = queue->pathState.address;
    setCpuDriverCallLogEnabled(true);
    clearCpuDriverCallLog();
    ASSERT_TRUE(queue->setupWorkQueue(3, 2, 6));
    EXPECT_EQ(calls("cuMemAlloc_v2"), 4);  // chain state, both sample buffers, chain counter
    EXPECT_EQ(calls("cuMemHostAlloc"), 0);
    EXPECT_EQ(queue->pathState.address, pathState);
    EXPECT_EQ(queue->chainSlots, 7u);
    EXPECT_EQ(allocationAt(queue->chainSamples1.address), 2u * 2048 * 6 * 4);
    // The replaced addresses must be published again, or kernels would go on using freed buffers.
    EXPECT_EQ(publishedAddresses()[22], queue->chainSamples1.address);
}

TEST_F(WorkQueueTest, DroppingTheChainsFreesTheirBuffersAndClearsTheirAddresses) {
    ASSERT_TRUE(queue->setupWorkQueue(2, 2, 1));
    queue->bootstrapIterations = 7;
    ASSERT_TRUE(queue->setupWorkQueue(2, 0, 1));
    const std::vector<uint64_t> a = publishedAddresses();
    // The OR is 0 exactly when all four chain addresses are 0.
    EXPECT_EQ(a[20] | a[21] | a[22] | a[23], 0u);
    EXPECT_NE(a[1], 0u);
    EXPECT_EQ(queue->chainBlocks, 0u);
    EXPECT_EQ(queue->chainSlots, 0u);
    EXPECT_EQ(queue->bootstrapIterations, 0u);
    EXPECT_EQ(queue->minimumFilmBufferBytes(), 0u);
}

TEST_F(WorkQueueTest, ActiveBlocksCoverTheSamplesUpToTheChainBlocks) {
    struct Case {
        uint32_t chainBlocks;
        uint64_t samples;
        uint32_t active;
    };
    // Samples divided by 2048, rounded up and capped at the chain blocks: 2049 gives 2, while 1 <<
    // 30 would need 524288 and still gives 2. No samples or no chain blocks give 0.
    for (const Case& c : {Case{2, 1, 1}, Case{2, 2048, 1}, Case{2, 2049, 2}, Case{2, 1u << 30, 2}, Case{2, 0, 0},
                          Case{0, 1, 0}, Case{0, 4096, 0}}) {
        ASSERT_TRUE(queue->setupWorkQueue(1, c.chainBlocks, 1));
        queue->bootstrapIterations = 3;
        queue->luminanceNormalisation = 2.0f;
        EXPECT_EQ(queue->prepareWorkQueue(c.samples).activeBlocks, c.active) << c.chainBlocks << " " << c.samples;
        EXPECT_EQ(queue->bootstrapIterations, 0u);
        EXPECT_EQ(queue->luminanceNormalisation, 0.0f);
    }
}

TEST_F(WorkQueueTest, AFailedAllocationReleasesEverything) {
    ASSERT_TRUE(queue->setupWorkQueue(1, 1, 1));
    // The new path buffers fit, the chain buffers do not.
    limitCpuDriverAllocations(3 * 2048 * 664 + (1 << 20));
    EXPECT_FALSE(queue->setupWorkQueue(3, 3, 2));
    clearCpuDriverFaults();
    EXPECT_EQ(liveAllocations(CpuAllocationKind::linear), 0u);
    EXPECT_EQ(liveAllocations(CpuAllocationKind::hostBlock), 0u);
    EXPECT_EQ(queue->pathBlocks + queue->chainBlocks + queue->activeBlocks + queue->chainSlots, 0u);
    // The next set-up starts from scratch.
    EXPECT_TRUE(queue->setupWorkQueue(1, 1, 1));
    EXPECT_EQ(allocationAt(publishedAddresses()[1]), 2048u * 664);
}

TEST_F(WorkQueueTest, WithoutItsGlobalTheSetUpFailsAndKeepsNothing) {
    // findGlobal is not called on this queue. The failed set-up must leave no block count and no
    // buffer behind.
    CudaWorkQueue unbound(*device);
    EXPECT_FALSE(unbound.setupWorkQueue(1, 1, 1));
    EXPECT_EQ(unbound.pathBlocks, 0u);
    EXPECT_EQ(unbound.pathState.address, 0u);
}

TEST_F(WorkQueueTest, ReleaseFreesEveryBufferAndTheGlobalSlot) {
    ASSERT_TRUE(queue->setupWorkQueue(2, 1, 3));
    queue->releaseWorkQueue();
    EXPECT_EQ(liveAllocations(CpuAllocationKind::linear), 0u);
    EXPECT_EQ(liveAllocations(CpuAllocationKind::hostBlock), 0u);
    // The address that findGlobal had found is dropped along with the buffers.
    EXPECT_EQ(queue->global.address, 0u);
    EXPECT_EQ(queue->maxBlocks(), 0u);
}

}  // namespace
