// The error report of driver results: the two log lines, the first error kept until it is cleared.
#include "DeviceFixture.h"

#include <thread>

using namespace Veltra;

namespace {

TEST_F(DeviceTest, OutOfMemoryIsReportedOnceWithItsContextLine) {
    CudaDevice& device = boundDevice();
    limitCpuDriverAllocations(0);
    // Drops what binding has logged, so the whole log can be compared below.
    log.clear();
    EXPECT_EQ(device.allocateMemory(256).address, 0u);
    const std::string first = "CUDA error 2 on device 0: " + errorText(2);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{first, "  -> failed to allocated device memory"}));
    EXPECT_EQ(device.lastResult, 2);
    // The kept message is the two log lines joined by a line break.
    EXPECT_EQ(device.errorMessage(), first + "\n  -> failed to allocated device memory");

    // A second error is logged but the first one stays.
    EXPECT_FALSE(device.allocateArray2D(4, 4, cudaFormat::float32, 4).handle);
    EXPECT_EQ(log.count(first), 2);
    EXPECT_EQ(device.errorMessage(), first + "\n  -> failed to allocated device memory");

    device.clearErrorMessage();
    EXPECT_EQ(device.errorMessage(), "");
    // After clearing, the next failure is recorded again, now with the array's own context line.
    EXPECT_FALSE(device.allocateArray2D(4, 4, cudaFormat::float32, 4).handle);
    EXPECT_EQ(device.errorMessage(), first + "\n  -> failed to allocate device array");
}

TEST_F(DeviceTest, ReportsWithoutMessageOrDetailAsGiven) {
    CudaDevice& device = boundDevice();
    log.clear();
    // Without a message there is no context line, only the error line.
    EXPECT_FALSE(checkCudaResult(&device, cudaResult::invalidValue));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"CUDA error 1 on device 0: " + errorText(1)}));
    log.clear();
    // A null device is reported as index -1, and the detail follows the message in parentheses.
    EXPECT_FALSE(checkCudaResult(nullptr, cudaResult::invalidHandle, "failed to find kernel", "k1"));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"CUDA error 400 on device -1: " + errorText(400),
                                                     "  -> failed to find kernel(k1)"}));
    EXPECT_TRUE(checkCudaResult(&device, cudaResult::success, "unused"));
}

TEST_F(DeviceTest, ArgumentErrorsLeaveTheLastResult) {
    CudaDevice& device = boundDevice();
    limitCpuDriverAllocations(0);
    // Leaves result 2 behind as a marker for the check at the end.
    device.allocateMemory(16);
    DeviceMemory none;
    char host[4];
    // The empty memory is refused by the argument check, which logs its own line and doesn't touch
    // lastResult. A caller that reads lastResult after such a failure still sees the older driver
    // error.
    EXPECT_FALSE(device.copyMemory(host, none, true));
    EXPECT_EQ(log.count("device 0: invalid memory pointers passed"), 1);
    EXPECT_EQ(device.lastResult, 2);
}

// The render thread launches while another thread releases memory on the same device: a driver call of the
// other thread must not overwrite the result the failed call's own thread reads next.
TEST_F(DeviceTest, EachThreadReadsTheResultOfItsOwnLastDriverCall) {
    CudaDevice& device = boundDevice();
    limitCpuDriverAllocations(0);
    EXPECT_EQ(device.allocateMemory(256).address, 0u);
    ASSERT_EQ(device.lastResult, 2);
    // A value that matches no expected result, so the check below can't pass unless the thread has
    // stored one.
    CUresult otherThreads = -1;
    std::thread other([&] {
        // Makes a driver call that succeeds on this thread, so a result shared between threads
        // would now be overwritten with success.
        device.isContextCurrent();
        otherThreads = device.lastResult;
    });
    // Joining first makes the thread's write to otherThreads visible here and ends its driver
    // calls before lastResult is read again.
    other.join();
    EXPECT_EQ(otherThreads, cudaResult::success);
    EXPECT_EQ(device.lastResult, 2) << "the out-of-memory result of this thread's allocation";
}

}  // namespace

namespace {

TEST_F(DeviceTest, AMissingErrorTextIsNamed) {
    CudaDevice& device = boundDevice();
    // Only the text lookup fails. The original error is still reported with its number, with a
    // fixed text in place of the driver's, and the failed lookup adds no line of its own.
    ASSERT_TRUE(failCpuDriverCall("cuGetErrorString", 1, cudaResult::invalidValue));
    log.clear();
    EXPECT_FALSE(checkCudaResult(&device, cudaResult::unknown));
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"CUDA error 999 on device 0: failed to fetch error string for error code"}));
}

TEST_F(DeviceTest, FailedIdentityQueriesLeaveEmptyFields) {
    ASSERT_EQ(cudaDriver().cuInit(0), 0);
    // The constructor makes the identity queries, so both faults have to be set before the device
    // is created.
    ASSERT_TRUE(failCpuDriverCall("cuDeviceGetName", 1, cudaResult::unknown));
    ASSERT_TRUE(failCpuDriverCall("cuDeviceComputeCapability", 1, cudaResult::unknown));
    CudaDevice device(0, 0);
    EXPECT_EQ(device.name, "");
    EXPECT_EQ(device.computeModel, 0);
    EXPECT_EQ(log.count("failed to obtain device name for CUDA device with ID 0"), 1);
    EXPECT_EQ(log.count("  -> failed to obtaincompute capability"), 1);
    EXPECT_EQ(log.count("failed to obtain compute capability for CUDA device with ID 0"), 1);
    // The failed queries don't stop the remaining ones: the total memory is still read, and this
    // device, which was never bound, shows all of it as available.
    EXPECT_GT(device.totalMemory, 0u);
    EXPECT_EQ(device.availableMemory, device.totalMemory);
}

}  // namespace
