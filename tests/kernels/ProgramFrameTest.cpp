// The CPU program binds every kernel name of the module.
#include "ProgramFixture.h"

namespace {

using ProgramFrameTest = ProgramTest;

// Looks each listed name up in the module through the driver's function table, where 0 means
// success, then registers the program again and expects true, so repeated registration must be
// harmless.
TEST_F(ProgramFrameTest, EveryModuleKernelHasABody) {
    const char* names[] = {"kInitSpectrum1", "kCameraTonemap", "kReportQueueSize", "kCamera", "kPick",
                           "kDeepCreateBins", "kTraceGeometry_mem", "kTraceLight_simple"};
    for (const char* name : names) {
        CUfunction function = nullptr;
        EXPECT_EQ(drv().cuModuleGetFunction(&function, module, name), 0) << name;
    }
    EXPECT_TRUE(Veltra::registerCpuProgram()) << "a second call finds the program complete";
}

}  // namespace
