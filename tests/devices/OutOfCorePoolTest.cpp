// The out-of-core pool with two devices: one registration per image, counting, the RAM limit and the pool's
// own context; and the preference conversion to byte counts.
#include "DeviceFixture.h"

#include <cmath>
#include <limits>

#include "devices/OutOfCorePool.h"
#include "devices/OutOfCoreSettings.h"

using namespace Veltra;

namespace {

// Owns the host pixels that the pool registers. The vector is sized once and never resized, so the
// address stays the same for as long as the image lives.
class HostImage final : public OutOfCoreImageData {
public:
    explicit HostImage(size_t bytes) : pixels_(bytes) {}
    const void* hostAddress() const override { return pixels_.data(); }
    uint64_t byteSize() const override { return pixels_.size(); }

private:
    std::vector<uint8_t> pixels_;
};

// Settings whose RAM limit, in bytes, a test can change between two allocations. The headroom of 0
// asks for no GPU memory to be kept free.
class LimitSettings final : public OutOfCoreSettings {
public:
    bool outOfCoreEnabled() const override { return true; }
    float outOfCoreRamLimit() const override { return limit; }
    float outOfCoreGpuHeadroom() const override { return 0.0f; }
    float limit = 0.0f;
};

// Tells the pool's context from those of the devices by its flags: it is counted if they equal
// contextMapHost exactly. The comparison adds 1 or 0.
size_t poolContextCount() {
    size_t count = 0;
    for (const CpuContextInfo& context : cpuDriverContexts()) count += context.flags == cudaFlags::contextMapHost;
    return count;
}

size_t registrationCount() {
    size_t count = 0;
    for (const CpuAllocationInfo& range : cpuDriverAllocations())
        count += range.kind == CpuAllocationKind::hostRegistration;
    return count;
}

class OutOfCorePoolTest : public DeviceTest {
protected:
    // The two devices must be configured before they are bound. The limit of 1 MiB leaves ample
    // room for images of a few KiB, so only a test that lowers it meets a refusal.
    void SetUp() override {
        configure({fakeDevice(), fakeDevice()});
        first = &boundDevice(0);
        second = &boundDevice(1);
        settings.limit = 1 << 20;
        setOutOfCoreSettings(&settings);
    }
    // Takes the pointer to the settings back first, so that nothing refers to this fixture's
    // member once the fixture is destroyed.
    void TearDown() override {
        setOutOfCoreSettings(nullptr);
        DeviceTest::TearDown();
    }

    LimitSettings settings;
    CudaDevice* first = nullptr;
    CudaDevice* second = nullptr;
};

TEST_F(OutOfCorePoolTest, AnImageOfTwoDevicesIsRegisteredAndCountedOnce) {
    RefPtr<OutOfCoreImageData> image(new HostImage(4096));
    OutOfCoreRef a = first->allocateOutOfCoreMemory(image);
    OutOfCoreRef b = second->allocateOutOfCoreMemory(image);
    ASSERT_TRUE(a.isSet());
    ASSERT_TRUE(b.isSet());
    EXPECT_EQ(registrationCount(), 1u);
    // Two devices use the image, but its 4096 bytes count once, not as 8192, because they occupy
    // host memory once.
    EXPECT_EQ(getOutOfCoreMemoryUsed(), 4096u);
    // With the fake driver the device address of a registered range is the host address itself.
    EXPECT_EQ(outOfCoreDevicePointer(a), reinterpret_cast<CUdeviceptr>(image->hostAddress()));

    // Freeing empties the caller's reference and removes the first device's use. The range stays
    // registered and counted until the second device lets go of it as well.
    EXPECT_TRUE(first->freeOutOfCoreMemory(a));
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(registrationCount(), 1u);
    EXPECT_EQ(getOutOfCoreMemoryUsed(), 4096u);
    EXPECT_TRUE(second->freeOutOfCoreMemory(b));
    EXPECT_EQ(registrationCount(), 0u);
    EXPECT_EQ(getOutOfCoreMemoryUsed(), 0u);

    // This reference is built straight from the image and never went through an allocation, so the
    // pool has no entry for it and must refuse to free it.
    OutOfCoreRef dangling(image);
    EXPECT_FALSE(freeOutOfCore(dangling, 0));
    EXPECT_EQ(log.count("Deallocating a dangling reference"), 1);
    EXPECT_TRUE(releaseDeviceOutOfCore(0));
}

// The limit is 12,288 bytes with 4096 in use. An image of 8193 would make 12,289 and is refused;
// one of 8192 reaches the limit exactly and is admitted.
TEST_F(OutOfCorePoolTest, TheLimitAdmitsExactlyUsedPlusSize) {
    RefPtr<OutOfCoreImageData> placed(new HostImage(4096));
    RefPtr<OutOfCoreImageData> exact(new HostImage(8192));
    RefPtr<OutOfCoreImageData> tooBig(new HostImage(8193));
    settings.limit = 4096 + 8192;
    OutOfCoreRef a = first->allocateOutOfCoreMemory(placed);
    // Tried before the exact fit, while 4096 bytes are in use. Afterwards the pool would be full
    // and any size would be refused.
    OutOfCoreRef refused = first->allocateOutOfCoreMemory(tooBig);
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_EQ(log.count("Out-of-core memory limit exceeded"), 1);
    OutOfCoreRef b = first->allocateOutOfCoreMemory(exact);
    EXPECT_TRUE(b.isSet());
    EXPECT_EQ(getOutOfCoreMemoryUsed(), 4096u + 8192u);
    EXPECT_TRUE(first->unbindFromCurrentThread());  // releases the device's out-of-core memory
    EXPECT_EQ(getOutOfCoreMemoryUsed(), 0u);
}

// Releases by device instead of by reference. Device 0 gives up its use while device 1 still holds
// the entry, so the context stays; the release for device 1 removes the last entry and the context
// with it.
TEST_F(OutOfCorePoolTest, ReleaseDestroysThePoolContextOnceNoEntryIsLeft) {
    RefPtr<OutOfCoreImageData> image(new HostImage(4096));
    OutOfCoreRef a = first->allocateOutOfCoreMemory(image);
    OutOfCoreRef b = second->allocateOutOfCoreMemory(image);
    EXPECT_EQ(poolContextCount(), 1u);
    EXPECT_TRUE(releaseDeviceOutOfCore(0));
    EXPECT_EQ(poolContextCount(), 1u);  // the second device still uses the image
    EXPECT_TRUE(releaseDeviceOutOfCore(1));
    EXPECT_EQ(poolContextCount(), 0u);
    EXPECT_EQ(registrationCount(), 0u);
}

// The pop comes after the image was registered in the pool's context. If it fails, the allocation
// must undo the registration, count no bytes and return an empty reference.
TEST_F(OutOfCorePoolTest, AFailedPopUndoesTheRegistration) {
    RefPtr<OutOfCoreImageData> image(new HostImage(4096));
    ASSERT_TRUE(failCpuDriverCall("cuCtxPopCurrent_v2", 1, cudaResult::unknown));
    OutOfCoreRef a = first->allocateOutOfCoreMemory(image);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(log.count("Failed to pop CUDA context"), 1);
    CUcontext popped = nullptr;
    cudaDriver().cuCtxPopCurrent_v2(&popped);  // the pool context the failed pop left current
    EXPECT_EQ(registrationCount(), 0u);
    EXPECT_EQ(getOutOfCoreMemoryUsed(), 0u);
    // The pool context outlives the failed allocation. With no entry left, releasing the device
    // destroys it.
    EXPECT_TRUE(releaseDeviceOutOfCore(0));
    EXPECT_EQ(poolContextCount(), 0u);
}

// Here the registration itself fails, one step earlier than a failed pop, so the bytes may only be
// counted once the driver has accepted the range.
TEST_F(OutOfCorePoolTest, AFailedRegistrationCountsNothing) {
    RefPtr<OutOfCoreImageData> image(new HostImage(4096));
    ASSERT_TRUE(failCpuDriverCall("cuMemHostRegister_v2", 1, cudaResult::outOfMemory));
    EXPECT_TRUE(first->allocateOutOfCoreMemory(image).isEmpty());
    EXPECT_EQ(log.count("Failed to allocate page-locked memory"), 1);
    EXPECT_EQ(getOutOfCoreMemoryUsed(), 0u);
    releaseDeviceOutOfCore(0);
}

// Runs without the device fixture, so no settings were installed and the built-in defaults answer.
TEST(OutOfCoreSettings, HeadlessDefaultIsOffWithoutLimits) {
    EXPECT_FALSE(outOfCoreSettings().outOfCoreEnabled());
    EXPECT_EQ(preferenceBytes(outOfCoreSettings().outOfCoreRamLimit()), 0u);
    EXPECT_EQ(preferenceBytes(outOfCoreSettings().outOfCoreGpuHeadroom()), 0u);
}

// NaN, negative values and zero give 0, and fractions are cut off, so 1024.5 becomes 1024. Values
// from 2^63 upwards, infinity included, stop at 2^63. The conversion has to check first, since
// casting a float outside the range of uint64_t is undefined in C++.
TEST(OutOfCoreSettings, PreferenceFloatsBecomeClampedByteCounts) {
    const std::pair<float, uint64_t> cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-5.0f, 0},
        {0.0f, 0},
        {1024.5f, 1024},
        {std::ldexp(1.0f, 63), uint64_t{1} << 63},
        {std::ldexp(1.0f, 70), uint64_t{1} << 63},
        {std::numeric_limits<float>::infinity(), uint64_t{1} << 63},
    };
    for (const auto& [value, bytes] : cases) EXPECT_EQ(preferenceBytes(value), bytes) << value;
}

}  // namespace
