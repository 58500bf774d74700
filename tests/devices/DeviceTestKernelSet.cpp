// The kernel set the device tests' modules name: one body, so that a module can be loaded.
#include "DeviceFixture.h"

#include "cuda_driver/CpuKernels.h"

namespace {

void doNothing(const CpuKernelLaunch&, const CpuBlockRange&) {}

const bool registered = registerCpuKernel(deviceTestKernelSet, "kPrefixSumAdd", {8, 4, 4}, doNothing);

}  // namespace

TEST(DeviceTestKernelSet, IsRegistered) { EXPECT_TRUE(registered); }
