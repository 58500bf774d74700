// The kernel set of the tests: one real body, registered the way the CPU program registers its kernels.
#include "DriverFixture.h"

#include "cuda_driver/CpuKernels.h"

namespace {

// kPrefixSumAdd(buffer, count, value): adds value to count uint32 elements, one element per thread.
void addToElements(const CpuKernelLaunch& launch, const CpuBlockRange& blocks) {
    const auto buffer = launch.parameterAs<CUdeviceptr>(0);
    const auto count = launch.parameterAs<uint32_t>(1);
    const auto value = launch.parameterAs<uint32_t>(2);
    const uint64_t threads = launch.threadsPerBlock();
    const uint64_t first = blocks.begin * threads;
    const uint64_t end = std::min<uint64_t>(blocks.end * threads, count);
    if (first >= end) return;
    uint32_t* elements = launch.deviceSpan<uint32_t>(buffer + first * 4, end - first);
    if (!elements) return;
    for (uint64_t i = 0; i < end - first; ++i) elements[i] += value;
}

const bool registered = registerCpuKernel(testKernelSet, "kPrefixSumAdd", {8, 4, 4}, addToElements);

}  // namespace

TEST(KernelRegistration, RefusesUnknownNamesAndSecondRegistrations) {
    ASSERT_TRUE(registered);
    EXPECT_FALSE(registerCpuKernel(testKernelSet, "kPrefixSumAdd", {8, 4, 4}, addToElements));
    EXPECT_FALSE(registerCpuKernel(testKernelSet, "kNoSuchKernel", {}, addToElements));
    EXPECT_FALSE(registerCpuKernel("", "kPick", {}, addToElements));
    EXPECT_FALSE(registerCpuKernel("two words", "kPick", {}, addToElements));  // a descriptor could not name it
}
