// The queue bookkeeping kernels report and reset the per-block counts that "cuQueues" names.
#include "HostLaunchFixture.h"

#include "render/devicedata/QueueLayout.h"

using namespace Veltra;

namespace {

constexpr uint32_t blocks = 3;

// Each test starts from SetUp's known counts: it uploads one array per queue, stores the addresses
// in the record and publishes that as "cuQueues", then launches kernels by name and downloads the
// buffers to compare.
class QueueKernelTest : public HostLaunchTest {
protected:
    void SetUp() override {
        HostLaunchTest::SetUp();
        for (uint32_t q = 0; q < devicedata::kQueueCount; ++q) {
            std::vector<uint32_t> values(blocks);
            // Queue 6 gets 60, 61, 62, so a value shows its queue and block; queue 3 gets 0,
            // 70000, 140000 to exceed 16 bits.
            for (uint32_t b = 0; b < blocks; ++b) values[b] = q == 3 ? 70000 * b : 10 * q + b;
            counts[q] = upload(values);
            queues.queueCounts[q] = counts[q].address;
        }
        // Nonzero, so that reading 0 later proves a reset.
        counter = upload(std::vector<uint32_t>{12345});
        queues.queueCounter = counter.address;
        ASSERT_TRUE(setGlobal("cuQueues", queues));
    }
    // True only when the kernel is found and its launch succeeds; a failed lookup skips the
    // launch.
    bool launch(const char* name, uint32_t grid, uint32_t threads, void** parameters) {
        KernelFunction kernel{name, name};
        return device->findKernel(kernel) && device->launchKernel(kernel, grid, threads, 0, parameters, true);
    }

    devicedata::WorkQueueBlock queues;
    DeviceMemory counts[devicedata::kQueueCount], counter;
};

TEST_F(QueueKernelTest, TheReportHoldsEachBlocksCountPerRequestedQueue) {
    const DeviceMemory request = upload(std::vector<int32_t>{6, 3, 0, 0});
    // Two 16-bit entries for each of the three blocks, 12 bytes.
    const DeviceMemory report = allocate(2 * blocks * 2);
    CUdeviceptr requestAddress = request.address, reportAddress = report.address;
    void* parameters[] = {&requestAddress, &reportAddress};
    ASSERT_TRUE(launch("kReportQueueSize", 2, blocks, parameters));
    // Block b, queue k at b x 2 + k; counts above 65535 saturate.
    EXPECT_EQ(download<uint16_t>(report, 2 * blocks), (std::vector<uint16_t>{60, 0, 61, 65535, 62, 65535}));
}

// The PMC output count is 32 bits: the report of queue 10 splits it over blocks 0 and 1.
TEST_F(QueueKernelTest, TheChainCounterIsReportedAsLowAndHighHalves) {
    const DeviceMemory chainCounter = upload(std::vector<uint32_t>{3 * 65536 + 17});
    queues.chainCounter = chainCounter.address;
    // Set again because chainCounter was filled in after SetUp published the record.
    ASSERT_TRUE(setGlobal("cuQueues", queues));
    const DeviceMemory request = upload(std::vector<int32_t>{10, 1, -1, -1});
    const DeviceMemory report = allocate(2 * blocks * 2);
    CUdeviceptr requestAddress = request.address, reportAddress = report.address;
    void* parameters[] = {&requestAddress, &reportAddress};
    ASSERT_TRUE(launch("kReportQueueSize", 2, blocks, parameters));
    // 196625 is 3 x 65536 + 17, so queue 10 reads 17, 3, then 0 for block 2, interleaved with
    // queue 1's 10, 11, 12.
    EXPECT_EQ(download<uint16_t>(report, 2 * blocks), (std::vector<uint16_t>{17, 10, 3, 11, 0, 12}));
}

TEST_F(QueueKernelTest, ResetsClearTheQueueOrTheCounter) {
    int32_t queue = 4;
    void* parameters[] = {&queue};
    ASSERT_TRUE(launch("kResetQueueCounter", 1, blocks, parameters));
    EXPECT_EQ(download<uint32_t>(counts[4], blocks), (std::vector<uint32_t>(blocks, 0)));
    // The neighbouring queue keeps its counts, so the reset touched only queue 4.
    EXPECT_EQ(download<uint32_t>(counts[5], blocks), (std::vector<uint32_t>{50, 51, 52}));
    // The parameter array points at this variable, so the next launch sees 9, which selects the
    // single counter instead of a per-block array.
    queue = 9;
    ASSERT_TRUE(launch("kResetQueueCounter", 1, blocks, parameters));
    EXPECT_EQ(download<uint32_t>(counter, 1)[0], 0u);
}

TEST_F(QueueKernelTest, AnUnknownQueueNumberFailsTheLaunch) {
    int32_t queue = 11;
    void* parameters[] = {&queue};
    EXPECT_FALSE(launch("kResetQueueCounter", 1, blocks, parameters));
}

}  // namespace
