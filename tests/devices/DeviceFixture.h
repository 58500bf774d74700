// A fixture that configures the CPU driver with fake devices, initialises it, and captures the log; and the
// kernel set that the test modules name.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cuda_driver/CpuDriverTesting.h"
#include "cuda_driver/CpuModuleImage.h"
#include "devices/CudaDevice.h"
#include "testsupport/LogCapture.h"

// The registered kernel and the encoded module images must use the same name, so both take it from
// here.
inline constexpr const char* deviceTestKernelSet = "devices-tests";

// The default is 64 << 20 bytes, which is 64 MiB.
inline CpuDeviceConfig fakeDevice(uint64_t totalMemory = 64 << 20) {
    CpuDeviceConfig device;
    device.totalMemory = totalMemory;
    return device;
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { configure({fakeDevice()}); }
    // The module is unloaded while its device is still bound, and the device is unbound before it
    // is destroyed. The driver goes back to its default configuration last, so that no fake
    // devices or limits reach the next test.
    void TearDown() override {
        for (auto& device : devices) {
            device->unloadModule();
            device->unbindFromCurrentThread();
        }
        devices.clear();
        configureCpuDriver(CpuDriverConfig{});
    }

    // Replaces the whole driver configuration. A test that needs other devices or another version
    // calls it again before it initialises the driver.
    void configure(std::vector<CpuDeviceConfig> fakes, int driverVersion = 10020) {
        CpuDriverConfig config;
        config.devices = std::move(fakes);
        config.driverVersion = driverVersion;
        config.workerCount = 1;
        configureCpuDriver(config);
    }

    // Initialises the driver and makes a bound device for each handle.
    Veltra::CudaDevice& boundDevice(int handle = 0) {
        EXPECT_EQ(cudaDriver().cuInit(0), 0);
        devices.push_back(std::make_unique<Veltra::CudaDevice>(handle, static_cast<uint32_t>(handle)));
        EXPECT_TRUE(devices.back()->bindToCurrentThread());
        // The vector holds pointers, so this reference stays valid when further devices are added.
        return *devices.back();
    }

    bool loadTestModule(Veltra::CudaDevice& device) {
        // The image lives only for the duration of this call.
        const std::string image = encodeCpuModuleImage(deviceTestKernelSet);
        return device.loadModule(image.data());
    }

    static std::string errorText(CUresult result) {
        const char* text = nullptr;
        cudaDriver().cuGetErrorString(result, &text);
        // A failed lookup leaves the pointer null, which becomes an empty string here.
        return text ? text : "";
    }

    testsupport::LogCapture log;
    std::vector<std::unique_ptr<Veltra::CudaDevice>> devices;
};
