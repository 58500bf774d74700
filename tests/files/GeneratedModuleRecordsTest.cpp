// The GPU module records of the generated resource file are descriptors the driver loads.
#include <gtest/gtest.h>

#include "cuda_driver/CpuDriverConfig.h"
#include "cuda_driver/CpuKernels.h"
#include "cuda_driver/DriverApi.h"
#include "files/ResourceData.h"
#include "foundation/FileName.h"

using namespace Veltra;

namespace {

// The program the records name is registered by the render kernels; a stand-in body makes the set exist here.
const bool renderSetRegistered =
    registerCpuKernel("render", "kPick", {}, [](const CpuKernelLaunch&, const CpuBlockRange&) {});

TEST(GeneratedModuleRecordsTest, EveryModuleRecordLoadsInTheDriver) {
    (void)renderSetRegistered;
    configureCpuDriver(CpuDriverConfig{});
    const CudaDriverTable& driver = cudaDriver();
    ASSERT_EQ(driver.cuInit(0), 0);
    CUdevice device = 0;
    ASSERT_EQ(driver.cuDeviceGet(&device, 0), 0);
    CUcontext context = nullptr;
    ASSERT_EQ(driver.cuCtxCreate_v2(&context, 0, device), 0);

    std::string error;
    ASSERT_TRUE(loadResourceDataFile(error, FileName(VELTRA_RESOURCE_FILE_FOLDER))) << error;
    for (int32_t i = kFirstGpuModuleRecord; i < kFirstGpuModuleRecord + kGpuModuleRecordCount; ++i) {
        const ResourceSlot slot = resourceSlot(i);
        ASSERT_NE(slot.data, nullptr) << i;
        CUmodule module = nullptr;
        EXPECT_EQ(driver.cuModuleLoadData(&module, slot.data), 0) << i;
        if (module) {
            EXPECT_EQ(driver.cuModuleUnload(module), 0);
        }
    }
    releaseResourceData();
    EXPECT_EQ(driver.cuCtxDestroy_v2(context), 0);
    configureCpuDriver(CpuDriverConfig{});
}

}  // namespace
