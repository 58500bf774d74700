// The CPU program binds every kernel name of the module, and a kernel without a body fails its launch.
#include "ProgramFixture.h"

namespace {

using ProgramFrameTest = ProgramTest;

TEST_F(ProgramFrameTest, EveryModuleKernelHasABody) {
    const char* names[] = {"kInitSpectrum1", "kCameraTonemap", "kReportQueueSize", "kCamera", "kPick",
                           "kDeepCreateBins", "kTraceGeometry_mem", "kTraceLight_simple"};
    for (const char* name : names) {
        CUfunction function = nullptr;
        EXPECT_EQ(drv().cuModuleGetFunction(&function, module, name), 0) << name;
    }
    EXPECT_TRUE(Veltra::registerCpuProgram()) << "a second call finds the program complete";
}

// Picking is among the last kernels to be written; once every kernel has a body this test has no subject.
TEST_F(ProgramFrameTest, AnUnwrittenKernelFailsItsLaunchAndPoisonsTheContext) {
    CUfunction function = nullptr;
    ASSERT_EQ(drv().cuModuleGetFunction(&function, module, "kPick"), 0);
    ASSERT_EQ(drv().cuLaunchKernel(function, 1, 1, 1, 1, 1, 1, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(drv().cuCtxSynchronize(), 719);
    EXPECT_NE(cpuDriverFaultText(context).find("kPick"), std::string::npos);
}

}  // namespace
