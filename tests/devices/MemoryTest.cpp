// Memory records of the driver wrapper: allocation sizes, copies with their checks, pinned memory and the
// shared pinned registration.
#include "DeviceFixture.h"

#include <algorithm>
#include <numeric>

using namespace Veltra;

namespace {

// The driver takes element sizes 4, 8 and 16 only, so an allocation that succeeds was asked with one of them.
uint32_t elementSizeOfPitchedAllocation(CudaDevice& device, uint32_t elementSize) {
    PitchedMemory memory = device.allocatePitchedMemory(elementSize, 100, 3);
    EXPECT_NE(memory.address, 0u);
    // Checks that the pitch is a multiple of 256, whatever element size was asked for.
    EXPECT_EQ(memory.pitch % 256, 0u);
    // Read before the memory is freed, so the result doesn't depend on what freeing does to the
    // record.
    const uint32_t kept = memory.elementSize;
    device.freePitchedMemory(memory);
    return kept;
}

// Sizes 3 and 12 aren't among those the driver takes, so the allocation has to ask for another
// size while the record keeps the caller's. A failed allocation would already show up in the
// helper's address check.
TEST_F(DeviceTest, PitchedMemoryKeepsTheCallersElementSize) {
    CudaDevice& device = boundDevice();
    EXPECT_EQ(elementSizeOfPitchedAllocation(device, 3), 3u);
    EXPECT_EQ(elementSizeOfPitchedAllocation(device, 12), 12u);
    // A width of 0 gives a record with address 0, so nothing has to be freed here.
    EXPECT_EQ(device.allocatePitchedMemory(4, 0, 1).address, 0u);
}

// The values run from 1 to 64 while the output starts as zeros, so a download that did nothing
// couldn't compare equal.
TEST_F(DeviceTest, CopyMemoryChecksTheRange) {
    CudaDevice& device = boundDevice();
    DeviceMemory memory = device.allocateMemory(64);
    std::vector<uint8_t> in(64), out(64, 0);
    std::iota(in.begin(), in.end(), uint8_t{1});
    ASSERT_TRUE(device.copyMemory(in.data(), memory, true));  // length 0: the whole buffer
    ASSERT_TRUE(device.copyMemory(out.data(), memory, false));
    EXPECT_EQ(in, out);
    // The last two arguments are offset and length. 60 + 4 ends exactly at the 64 bytes of the
    // buffer and is allowed; 60 + 5 ends one byte past it and is refused.
    EXPECT_TRUE(device.copyMemory(in.data(), memory, true, 60, 4));
    EXPECT_FALSE(device.copyMemory(in.data(), memory, true, 60, 5));
    EXPECT_EQ(log.count("device 0: data size doesn't match memory size"), 1);
    // Freeing sets the address to 0, and freeing such an empty record again counts as success.
    // Callers can therefore free without asking first.
    EXPECT_TRUE(device.freeMemory(memory));
    EXPECT_EQ(memory.address, 0u);
    EXPECT_TRUE(device.freeMemory(memory));
}

// Compares the free memory known to the device before an allocation of 1 MiB, after it and after
// freeing. The last value must equal the first exactly, so a stale figure would be noticed.
TEST_F(DeviceTest, FreeingRefreshesTheAvailableMemory) {
    CudaDevice& device = boundDevice();
    const uint64_t before = device.availableMemory;
    DeviceMemory memory = device.allocateMemory(1 << 20);
    EXPECT_EQ(device.availableMemory, before - (1 << 20));
    // Reset by hand, so that the true found below can only come from freeing, not from the
    // allocation above.
    device.memoryChanged = false;
    device.freeMemory(memory);
    EXPECT_EQ(device.availableMemory, before);
    EXPECT_TRUE(device.memoryChanged);
}

// Unloading is accepted when no module is loaded, but a second load isn't: the device holds one
// module at a time, and it must be unloaded before another can be loaded.
TEST_F(DeviceTest, ModuleLoadsOnceAndUnloadsWithoutOne) {
    CudaDevice& device = boundDevice();
    EXPECT_TRUE(device.unloadModule());
    ASSERT_TRUE(loadTestModule(device));
    EXPECT_FALSE(loadTestModule(device));
    EXPECT_EQ(log.count("device 0: failed to load module since there's already a module loaded"), 1);
    EXPECT_TRUE(device.unloadModule());
    EXPECT_EQ(device.module, nullptr);
}

// The device arrives already bound, so binding it again is an error. Unbinding is more lenient: it
// destroys the context and sets the pointer to null, and a repeated call still returns true.
TEST_F(DeviceTest, BindsOnceAndUnbindDestroysTheContext) {
    CudaDevice& device = boundDevice();
    EXPECT_TRUE(device.isContextCurrent());
    EXPECT_FALSE(device.bindToCurrentThread());
    EXPECT_EQ(log.count("device 0: failed to bind device to thread, since it's already bound"), 1);
    EXPECT_TRUE(device.unbindFromCurrentThread());
    EXPECT_EQ(device.context, nullptr);
    // Asks the driver itself, since a null pointer in the device wouldn't prove that the context
    // is gone.
    EXPECT_TRUE(cpuDriverContexts().empty());
    EXPECT_TRUE(device.unbindFromCurrentThread());
}

// Makes one block of each kind, allocated, registered and shared, and frees them through the same
// function, which has to choose the matching release by the kind in the record.
TEST_F(DeviceTest, PinnedMemoryOfEveryKindIsReleased) {
    CudaDevice& device = boundDevice();
    PinnedMemory allocated = device.allocatePinnedMemory(4096);
    ASSERT_NE(allocated.address, 0u);
    std::vector<uint8_t> host(8192, 7);
    // The two registrations take separate halves of the 8192 bytes, so their ranges don't overlap.
    PinnedMemory registered = device.pinHostMemory(host.data(), 4096, false);
    PinnedMemory shared = device.pinHostMemory(host.data() + 4096, 4096, true);
    ASSERT_NE(registered.address, 0u);
    ASSERT_NE(shared.address, 0u);
    EXPECT_EQ(registered.kind, PINNED_REGISTRATION);
    EXPECT_EQ(shared.kind, PINNED_SHARED_REGISTRATION);
    EXPECT_TRUE(device.freePinnedMemory(allocated));
    EXPECT_TRUE(device.freePinnedMemory(registered));
    EXPECT_TRUE(device.freePinnedMemory(shared));
    for (const CpuAllocationInfo& range : cpuDriverAllocations()) {
        EXPECT_NE(range.kind, CpuAllocationKind::hostRegistration);
        EXPECT_NE(range.kind, CpuAllocationKind::hostBlock);
    }
    // Kind 7 is none of the known kinds. The call must refuse it and leave the record alone, so
    // address 1, which was never a real mapping, is still there afterwards.
    PinnedMemory odd{7, host.data(), 1, 4};
    EXPECT_FALSE(device.freePinnedMemory(odd));
    EXPECT_EQ(odd.address, 1u);
    EXPECT_EQ(log.count("invalid pinned memory type"), 1);
}

// Counts registered host ranges as the driver sees them. The list is kept in a local so that both
// iterators belong to the same container.
size_t hostRegistrationCount() {
    const auto ranges = cpuDriverAllocations();
    return std::count_if(ranges.begin(), ranges.end(),
                         [](const CpuAllocationInfo& r) { return r.kind == CpuAllocationKind::hostRegistration; });
}

// Two devices register the same host range, which must reach the driver once. The first release
// keeps the registration for the other device, the second removes it, and a third finds nothing to
// release.
TEST_F(DeviceTest, SharedRegistrationIsMadeOnceForTwoDevices) {
    configure({fakeDevice(), fakeDevice()});
    // Both devices are bound after the new configuration is in place, as the fixture's fake driver
    // is set up for two devices only from then on.
    CudaDevice& first = boundDevice(0);
    CudaDevice& second = boundDevice(1);
    std::vector<uint8_t> host(4096);
    ASSERT_TRUE(first.registerSharedPinnedMemory(host.data(), host.size()));
    ASSERT_TRUE(second.registerSharedPinnedMemory(host.data(), host.size()));
    EXPECT_EQ(hostRegistrationCount(), 1u);
    EXPECT_TRUE(first.unregisterSharedPinnedMemory(host.data()));
    EXPECT_EQ(hostRegistrationCount(), 1u);
    EXPECT_TRUE(second.unregisterSharedPinnedMemory(host.data()));
    EXPECT_EQ(hostRegistrationCount(), 0u);
    EXPECT_FALSE(second.unregisterSharedPinnedMemory(host.data()));
    EXPECT_EQ(log.count("could not find memory to unpin"), 1);
    CudaDevice::destroyPinnedMemoryContext();
}

// Covers two failures of a shared registration: asking for more bytes than are registered at that
// address, and a context pop that fails after the range was registered.
TEST_F(DeviceTest, SharedRegistrationRefusesALargerSizeAndUndoesAFailedPop) {
    CudaDevice& device = boundDevice();
    std::vector<uint8_t> host(8192);
    ASSERT_TRUE(device.registerSharedPinnedMemory(host.data(), 4096));
    // The range is known with 4096 bytes, so 8192 can't be served by it and is refused. The
    // existing registration stays valid and can still be released by the next line.
    EXPECT_FALSE(device.registerSharedPinnedMemory(host.data(), 8192));
    EXPECT_TRUE(device.unregisterSharedPinnedMemory(host.data()));

    // Makes the pop of the shared context fail. By then the range has been registered, so the
    // function has to take that registration back before it returns false.
    ASSERT_TRUE(failCpuDriverCall("cuCtxPopCurrent_v2", 1, cudaResult::unknown));
    EXPECT_FALSE(device.registerSharedPinnedMemory(host.data(), 4096));
    // The failed pop left the shared context current; take it off again before checking.
    CUcontext popped = nullptr;
    cudaDriver().cuCtxPopCurrent_v2(&popped);
    EXPECT_EQ(hostRegistrationCount(), 0u);
    // The undone registration may not leave a record behind either, so there is nothing to
    // release.
    EXPECT_FALSE(device.unregisterSharedPinnedMemory(host.data()));
    CudaDevice::destroyPinnedMemoryContext();
}

}  // namespace
