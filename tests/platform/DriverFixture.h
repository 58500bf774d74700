// A fixture that gives each test a freshly configured CPU driver with a current context on the main thread,
// and a small kernel set that modules of the tests load.
#pragma once

#include "cuda_driver/CpuDriverTesting.h"
#include "cuda_driver/CpuModuleImage.h"
#include "cuda_driver/DriverApi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The kernel set that the tests' module descriptors name.
inline constexpr const char* testKernelSet = "platform-tests";

inline const CudaDriverTable& drv() { return cudaDriver(); }

inline CpuDeviceConfig testDevice(uint64_t totalMemory = 64 << 20) {
    CpuDeviceConfig device;
    device.totalMemory = totalMemory;
    return device;
}

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override { start({testDevice()}); }
    void TearDown() override { configureCpuDriver(CpuDriverConfig{}); }

    // Reconfigures with these devices, initialises and makes a context on device 0 (when there is one).
    void start(std::vector<CpuDeviceConfig> devices, unsigned workers = 2) {
        CpuDriverConfig config;
        config.devices = std::move(devices);
        config.workerCount = workers;
        configureCpuDriver(config);
        ASSERT_EQ(drv().cuInit(0), 0);
        context = nullptr;
        if (!config.devices.empty()) {
            ASSERT_EQ(drv().cuCtxCreate_v2(&context, 12, 0), 0);
        }
    }

    CUmodule loadModule(const std::vector<std::string>& omitted = {}) {
        const std::string image = encodeCpuModuleImage(testKernelSet, omitted);
        CUmodule module = nullptr;
        EXPECT_EQ(drv().cuModuleLoadData(&module, image.data()), 0);
        return module;
    }

    size_t freeMemory() {
        size_t freeBytes = 0, total = 0;
        EXPECT_EQ(drv().cuMemGetInfo_v2(&freeBytes, &total), 0);
        return freeBytes;
    }

    CUcontext context = nullptr;
};
