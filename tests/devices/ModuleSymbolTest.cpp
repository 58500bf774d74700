// Globals and kernels of a loaded module: lookup, symbol uploads with their size checks, attributes and launches.
#include "DeviceFixture.h"

#include <cstring>

using namespace Veltra;

namespace {

class ModuleSymbolTest : public DeviceTest {
protected:
    // The base class sets up the driver first, then the device is bound and last the module is
    // loaded into its context. A failed assertion here is fatal, so GoogleTest skips the test body
    // and no test runs without a module.
    void SetUp() override {
        DeviceTest::SetUp();
        device = &boundDevice();
        ASSERT_TRUE(loadTestModule(*device));
    }
    CudaDevice* device = nullptr;
};

// A global must be looked up before use, since the lookup fills in its address and size. The size
// is 36, nine floats of 4 bytes, and data of 32 bytes is refused instead of being copied in part.
TEST_F(ModuleSymbolTest, GlobalsTakeDataOfTheirExactSize) {
    ModuleGlobal global{"cuXyzToRgbMatrix", "xyz", 0, 0};
    ASSERT_TRUE(device->findGlobal(global));
    EXPECT_EQ(global.size, 36u);
    const float matrix[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(device->loadGlobal(global, matrix, 32));
    EXPECT_EQ(log.count("device 0: mismatching symbol data passed"), 1);
    ASSERT_TRUE(device->loadGlobal(global, matrix, sizeof matrix));
    // Reads the symbol from the fake driver by its name, not through the record under test, so a
    // wrong address in the record can't hide itself.
    const auto bytes = cpuDriverGlobalBytes(device->module, "cuXyzToRgbMatrix");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::memcmp(bytes->data(), matrix, sizeof matrix), 0);

    // The global holds the matrix at this point. Copying 36 cleared bytes over it must leave only
    // zeros, which shows that the device-to-device copy took place.
    DeviceMemory memory = device->allocateMemory(36);
    EXPECT_TRUE(device->clearMemory(memory));
    EXPECT_TRUE(device->copyToGlobal(global, memory));
    EXPECT_EQ(cpuDriverGlobalBytes(device->module, "cuXyzToRgbMatrix"), std::vector<uint8_t>(36, 0));
    DeviceMemory small = device->allocateMemory(32);
    EXPECT_FALSE(device->copyToGlobal(global, small));
    EXPECT_EQ(log.count("device 0: mismatching symbol memory passed"), 1);
    device->freeMemory(memory);
    device->freeMemory(small);

    // Starts with address and size 5, so the address 0 after the failed lookup proves a reset. The
    // log message uses the label "missing", not the symbol name.
    ModuleGlobal missing{"noSuchSymbol", "missing", 5, 5};
    EXPECT_FALSE(device->findGlobal(missing));
    EXPECT_EQ(missing.address, 0u);
    EXPECT_EQ(log.count("  -> failed to find CUDA symbol(missing)"), 1);
}

TEST_F(ModuleSymbolTest, KernelsReadTheirAttributesAndLaunch) {
    KernelFunction kernel;
    kernel.name = "kPrefixSumAdd";
    kernel.label = "add";
    ASSERT_TRUE(device->findKernel(kernel));
    EXPECT_EQ(kernel.maxThreadsPerBlock, 256);
    EXPECT_EQ(kernel.registerCount, 32);
    EXPECT_EQ(kernel.localBytes, 0);

    CUdeviceptr buffer = 0;
    uint32_t count = 0, value = 0;
    // The driver takes an array of pointers to the values, not the values themselves, so the three
    // locals must stay alive until the launch returns.
    void* parameters[] = {&buffer, &count, &value};
    EXPECT_TRUE(device->launchKernel(kernel, 1, 32, 0, parameters, true));
    // 2048 threads in a block are more than the 256 this kernel allows, so the launch fails and is
    // logged under the kernel's label.
    EXPECT_FALSE(device->launchKernel2D(kernel, 1, 1, 2048, 1, 0, parameters, false));
    EXPECT_EQ(log.count("  -> failed to launch kernel(add)"), 1);

    KernelFunction unknown;
    unknown.name = "kMissing";
    unknown.label = "missing";
    unknown.cachePreference = 1;
    EXPECT_FALSE(device->findKernel(unknown));
    EXPECT_EQ(unknown.handle, nullptr);
}

// The region is 3 rows of 48 bytes, stored on the device with a pitch of 64 in exactly 3 * 64 =
// 192 bytes.
TEST_F(ModuleSymbolTest, PitchedCopiesCheckPitchesAndTheBuffer) {
    DeviceMemory memory = device->allocateMemory(3 * 64);
    std::vector<uint8_t> host(3 * 48, 3), back(3 * 48, 0);
    // A pitch of 40 is shorter than the row of 48, on the host side first and then on the device
    // side. A device pitch of 80 is long enough, but three such rows need 240 bytes and the buffer
    // has 192.
    EXPECT_FALSE(device->copyPitched(host.data(), 40, memory, 64, true, 48, 3));
    EXPECT_EQ(log.count("device 0: host pitch doesn't match memory region to copy"), 1);
    EXPECT_FALSE(device->copyPitched(host.data(), 48, memory, 40, true, 48, 3));
    EXPECT_EQ(log.count("device 0: device pitch doesn't match memory region to copy"), 1);
    EXPECT_FALSE(device->copyPitched(host.data(), 48, memory, 80, true, 48, 3));
    EXPECT_EQ(log.count("device 0: device buffer is too small"), 1);
    ASSERT_TRUE(device->copyPitched(host.data(), 48, memory, 64, true, 48, 3));
    ASSERT_TRUE(device->copyPitched(back.data(), 48, memory, 64, false, 48, 3));
    EXPECT_EQ(host, back);
    device->freeMemory(memory);
}

}  // namespace
