// Device memory as tracked host memory: the budget, pitched memory, arrays, host blocks and registrations.
#include "DriverFixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Allocates, registers and frees memory through the driver and compares the results with its
// free-byte count and its list of live allocations. Tests start on the fixture's 64 MiB device,
// and one restarts with 4096 bytes to reach the limit exactly. The later FaultInjection tests arm
// a failure first and then make the calls that should meet it, because calls are counted from the
// moment of arming.
class Memory : public DriverTest {};

TEST_F(Memory, FreeMemoryFallsAndRisesByTheRealSizes) {
    const size_t total = freeMemory();
    ASSERT_EQ(total, size_t(64) << 20);

    CUdeviceptr linear = 0;
    ASSERT_EQ(drv().cuMemAlloc_v2(&linear, 1000), 0);
    EXPECT_EQ(freeMemory(), total - 1000);

    CUdeviceptr pitched = 0;
    size_t pitch = 0;
    // A row of 300 bytes is padded to 512, the next multiple of 256, and the budget is charged for
    // the padding: 7 * 512 = 3584 bytes.
    ASSERT_EQ(drv().cuMemAllocPitch_v2(&pitched, &pitch, 300, 7, 4), 0);
    EXPECT_EQ(pitch, 512u);
    EXPECT_EQ(freeMemory(), total - 1000 - 512 * 7);

    CudaArrayDescriptor d{10, 3, cudaFormat::half, 4};
    CUarray array = nullptr;
    ASSERT_EQ(drv().cuArrayCreate_v2(&array, &d), 0);
    // An element has 4 half channels of 2 bytes, so 8 bytes. Arrays are charged without any row
    // padding.
    const size_t arrayBytes = 10 * 3 * 8;
    EXPECT_EQ(freeMemory(), total - 1000 - 512 * 7 - arrayBytes);

    ASSERT_EQ(drv().cuMemFree_v2(pitched), 0);
    EXPECT_EQ(freeMemory(), total - 1000 - arrayBytes);
    ASSERT_EQ(drv().cuArrayDestroy(array), 0);
    ASSERT_EQ(drv().cuMemFree_v2(linear), 0);
    EXPECT_EQ(freeMemory(), total);
}

TEST_F(Memory, AllocationsBeyondTheBudgetAnswerOutOfMemory) {
    start({testDevice(4096)});
    CUdeviceptr a = 0, b = 0;
    ASSERT_EQ(drv().cuMemAlloc_v2(&a, 4000), 0);
    // 4096 - 4000 leaves 96 bytes, so 97 is one too many. The later request for 96 shows that
    // failed calls use up nothing.
    EXPECT_EQ(drv().cuMemAlloc_v2(&b, 97), 2);
    size_t pitch;
    EXPECT_EQ(drv().cuMemAllocPitch_v2(&b, &pitch, 1, 1, 4), 2);  // one row counts 256 bytes
    EXPECT_EQ(drv().cuMemAlloc_v2(&b, 96), 0);
    EXPECT_EQ(freeMemory(), 0u);
    ASSERT_EQ(drv().cuMemFree_v2(a), 0);
    EXPECT_EQ(drv().cuMemAlloc_v2(&a, 4000), 0);
}

TEST_F(Memory, DeviceMemoryIsZeroedHostMemoryAtItsOwnAddress) {
    // Small blocks come from the heap, large ones are mapped pages; both read as zeros where they start.
    for (const size_t bytes : {size_t(300), size_t(3) << 20}) {
        CUdeviceptr p = 0;
        ASSERT_EQ(drv().cuMemAlloc_v2(&p, bytes), 0) << bytes;
        EXPECT_EQ(p % 256, 0u);
        // A device address is also a valid host pointer here, so the test can read and write the
        // block directly.
        auto* data = reinterpret_cast<unsigned char*>(p);
        EXPECT_EQ(size_t(std::count(data, data + bytes, 0)), bytes);
        data[bytes - 1] = 7;  // the whole block is writable
        const auto list = cpuDriverAllocations();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].address, p);
        EXPECT_EQ(list[0].bytes, bytes);
        EXPECT_EQ(list[0].context, context);
        ASSERT_EQ(drv().cuMemFree_v2(p), 0);
    }
}

TEST_F(Memory, PitchedAllocationChecksItsArguments) {
    struct Case {
        size_t width, height;
        unsigned elementSize;
        CUresult result;
        size_t pitch;
    };
    // Widths round up to a multiple of 256, so 256 stays and 257 becomes 512. The second row holds
    // the refused cases: zero width, zero height and the element sizes 2 and 12, which leave pitch
    // at 0.
    const Case cases[] = {
        {1, 1, 4, 0, 256}, {256, 2, 8, 0, 256}, {257, 2, 16, 0, 512}, {131072, 1, 4, 0, 131072},
        {0, 1, 4, 1, 0},   {4, 0, 4, 1, 0},     {4, 1, 2, 1, 0},      {4, 1, 12, 1, 0},
    };
    for (const Case& c : cases) {
        CUdeviceptr p = 0;
        size_t pitch = 0;
        EXPECT_EQ(drv().cuMemAllocPitch_v2(&p, &pitch, c.width, c.height, c.elementSize), c.result) << c.width;
        EXPECT_EQ(pitch, c.pitch) << c.width;
        if (p) drv().cuMemFree_v2(p);
    }
}

TEST_F(Memory, ArraysTakeTheKnownFormatsAndChannelCounts) {
    for (int format : {1, 2, 3, 8, 9, 10, 16, 32}) {
        for (unsigned channels : {1u, 2u, 4u}) {
            // Height 0 describes a one-dimensional array, which counts as one row of 5 elements.
            CudaArrayDescriptor d{5, 0, format, channels};
            CUarray a = nullptr;
            ASSERT_EQ(drv().cuArrayCreate_v2(&a, &d), 0) << format << " x" << channels;
            EXPECT_EQ(cpuDriverAllocations().back().bytes, 5 * channels * cudaFormatBytes(format));
            EXPECT_EQ(drv().cuArrayDestroy(a), 0);
        }
    }
    // In order: two unknown formats, three channels, no channels, and a width of 0.
    const CudaArrayDescriptor bad[] = {{5, 0, 4, 1}, {5, 0, 17, 1}, {5, 0, 1, 3}, {5, 0, 1, 0}, {0, 4, 1, 1}};
    for (const CudaArrayDescriptor& d : bad) {
        CUarray a = nullptr;
        EXPECT_EQ(drv().cuArrayCreate_v2(&a, &d), 1) << d.format << " x" << d.channels;
    }
    EXPECT_EQ(drv().cuArrayDestroy(nullptr), 400);
}

TEST_F(Memory, FreeingAnAddressThatIsNotAnAllocationStartFails) {
    CUdeviceptr p = 0;
    ASSERT_EQ(drv().cuMemAlloc_v2(&p, 64), 0);
    EXPECT_EQ(drv().cuMemFree_v2(p + 8), 1);
    // Freeing address 0 is accepted and does nothing, unlike a second free of the same block.
    EXPECT_EQ(drv().cuMemFree_v2(0), 0);
    EXPECT_EQ(drv().cuMemFree_v2(p), 0);
    EXPECT_EQ(drv().cuMemFree_v2(p), 1);
    EXPECT_EQ(drv().cuMemAlloc_v2(&p, 0), 1);
}

TEST_F(Memory, HostBlocksAreMappedAtTheirOwnAddress) {
    void* host = nullptr;
    ASSERT_EQ(drv().cuMemHostAlloc(&host, 100, cudaFlags::hostDeviceMap), 0);
    CUdeviceptr device = 0;
    // A pointer into the middle of a block is translated with its offset kept.
    ASSERT_EQ(drv().cuMemHostGetDevicePointer_v2(&device, static_cast<char*>(host) + 10, 0), 0);
    EXPECT_EQ(device, CUdeviceptr(reinterpret_cast<uintptr_t>(host) + 10));
    EXPECT_EQ(freeMemory(), size_t(64) << 20);  // host memory is not device memory

    void* unmapped = nullptr;
    ASSERT_EQ(drv().cuMemHostAlloc(&unmapped, 100, 0), 0);
    EXPECT_EQ(drv().cuMemHostGetDevicePointer_v2(&device, unmapped, 0), 1);
    EXPECT_EQ(drv().cuMemFreeHost(static_cast<char*>(host) + 1), 1);
    EXPECT_EQ(drv().cuMemFreeHost(host), 0);
    EXPECT_EQ(drv().cuMemFreeHost(unmapped), 0);
    EXPECT_TRUE(cpuDriverAllocations().empty());
}

TEST_F(Memory, RegistrationsRefuseOverlapsAndUnknownAddresses) {
    std::vector<char> buffer(4096);
    char* base = buffer.data();
    // This covers bytes 1000 to 1999, and the calls below probe its two ends.
    ASSERT_EQ(drv().cuMemHostRegister_v2(base + 1000, 1000, 3), 0);
    EXPECT_EQ(drv().cuMemHostRegister_v2(base + 1999, 10, 3), 712);
    // 990 + 11 reaches byte 1000, which is already registered. With 10 bytes the range ends at 999
    // and is accepted.
    EXPECT_EQ(drv().cuMemHostRegister_v2(base + 990, 11, 3), 712);
    EXPECT_EQ(drv().cuMemHostRegister_v2(base + 2000, 10, 3), 0);  // touching, not overlapping
    EXPECT_EQ(drv().cuMemHostRegister_v2(base + 990, 10, 0), 0);

    CUdeviceptr device = 0;
    EXPECT_EQ(drv().cuMemHostGetDevicePointer_v2(&device, base + 1500, 0), 0);
    EXPECT_EQ(drv().cuMemHostGetDevicePointer_v2(&device, base + 995, 0), 1);  // registered without mapping

    // Only the exact start of a registration removes it; an address inside one is answered like an
    // unknown one.
    EXPECT_EQ(drv().cuMemHostUnregister(base + 1001), 713);
    EXPECT_EQ(drv().cuMemHostUnregister(base + 3000), 713);
    EXPECT_EQ(drv().cuMemHostUnregister(base + 1000), 0);
    EXPECT_EQ(drv().cuMemHostUnregister(base + 1000), 713);
    // These bytes lay inside the first registration, so this works only after that one was
    // removed.
    EXPECT_EQ(drv().cuMemHostRegister_v2(base + 1500, 10, 3), 0);
    EXPECT_EQ(drv().cuMemHostRegister_v2(base, 1, 4), 1);
    // Registrations are listed as allocations too. Those starting at 990, 1500 and 2000 remain.
    EXPECT_EQ(cpuDriverAllocations().size(), 3u);
}

class FaultInjection : public DriverTest {};

TEST_F(FaultInjection, TheThirdAllocationFailsWithTheGivenResult) {
    // The third call from now on answers 2. The failure is used up by that call, so the fourth
    // succeeds.
    ASSERT_TRUE(failCpuDriverCall("cuMemAlloc_v2", 3, 2));
    setCpuDriverCallLogEnabled(true);
    CUdeviceptr p[4] = {};
    EXPECT_EQ(drv().cuMemAlloc_v2(&p[0], 16), 0);
    EXPECT_EQ(drv().cuMemAlloc_v2(&p[1], 16), 0);
    EXPECT_EQ(drv().cuMemAlloc_v2(&p[2], 16), 2);
    EXPECT_EQ(drv().cuMemAlloc_v2(&p[3], 16), 0);
    EXPECT_EQ(p[2], 0u);
    EXPECT_EQ(cpuDriverAllocations().size(), 3u);

    const auto log = cpuDriverCallLog();
    // The refused call is logged as well, so it takes its place as the third entry.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2].function, "cuMemAlloc_v2");
    EXPECT_EQ(log[2].result, 2);
    EXPECT_FALSE(failCpuDriverCall("cuNoSuchCall", 1, 2));
}

TEST_F(FaultInjection, AnyEntryPointCanFailWithAnyResult) {
    ASSERT_TRUE(failCpuDriverCall("cuCtxSynchronize", 1, 719));
    EXPECT_EQ(drv().cuCtxSynchronize(), 719);
    EXPECT_EQ(drv().cuCtxSynchronize(), 0);
    ASSERT_TRUE(failCpuDriverCall("cuMemGetInfo_v2", 2, 999));
    // The fault was set for the second call. Both queries below succeed only because it is cleared
    // before either is made.
    clearCpuDriverFaults();
    EXPECT_EQ(freeMemory(), size_t(64) << 20);
    EXPECT_EQ(freeMemory(), size_t(64) << 20);
}

TEST_F(FaultInjection, MemoryRunsOutAfterTheGivenBytes) {
    limitCpuDriverAllocations(1000);
    // The limit also lowers the free memory that the driver reports.
    EXPECT_EQ(freeMemory(), 1000u);
    CUdeviceptr a = 0, b = 0;
    ASSERT_EQ(drv().cuMemAlloc_v2(&a, 600), 0);
    EXPECT_EQ(drv().cuMemAlloc_v2(&b, 401), 2);
    void* host = nullptr;
    // Host blocks fall under this limit, although they do not count against the device's memory
    // budget. Only 400 bytes are left here.
    EXPECT_EQ(drv().cuMemHostAlloc(&host, 401, 2), 2);
    EXPECT_EQ(drv().cuMemAlloc_v2(&b, 400), 0);
    EXPECT_EQ(drv().cuMemAlloc_v2(&b, 1), 2);
    clearCpuDriverFaults();
    EXPECT_EQ(drv().cuMemAlloc_v2(&b, 1), 0);
}

}  // namespace
