// A fixture for the CUDA render device tests: the CPU driver with fake GPUs of chosen compute capabilities,
// the seven program images (module descriptors of the device tests' kernel set), a fresh device enumeration,
// a render target for the render threads, and polling helpers.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DeviceFixture.h"
#include "devices/CudaProgramImages.h"
#include "devices/CudaRenderDevice.h"
#include "render/target/RenderTarget.h"
#include "rendertestsupport/ScriptedRenderSeams.h"

class CudaRenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedCudaLog_ = Veltra::cudaDeviceLog;
        Veltra::cudaDeviceLog = 1;  // the progress lines tell when a render thread has bound its device
        configureGpus({{6, 1}});
        useProgramImages(encodeCpuModuleImage(deviceTestKernelSet));
        target = std::make_unique<Veltra::RenderTarget>(std::make_unique<testsupport::ScriptedSceneGraph>(),
                                                        std::make_unique<testsupport::ScriptedRenderDataCompiler>());
    }

    void TearDown() override {
        devices.clear();
        target.reset();
        Veltra::setCudaProgramImages(previousImages);
        Veltra::resetCudaRenderDeviceEnumerationForTesting();
        configureCpuDriver(CpuDriverConfig{});
        Veltra::cudaDeviceLog = savedCudaLog_;
    }

    // Waits until the device's render thread has bound it (the log lock orders the thread's writes before).
    bool waitUntilBound(uint32_t index = 0) {
        const std::string line = "device " + std::to_string(index) + ": ... bound to render thread";
        return waitFor([&] { return log.contains(line); });
    }

    // Fake GPUs with these (major, minor) capabilities; the enumeration starts afresh.
    void configureGpus(const std::vector<std::pair<int, int>>& capabilities, int driverVersion = 10020) {
        CpuDriverConfig config;
        config.devices.clear();
        for (auto [major, minor] : capabilities) {
            CpuDeviceConfig gpu = fakeDevice();
            gpu.computeMajor = major;
            gpu.computeMinor = minor;
            config.devices.push_back(gpu);
        }
        config.driverVersion = driverVersion;
        config.workerCount = 1;
        configureCpuDriver(config);
        Veltra::resetCudaRenderDeviceEnumerationForTesting();
    }

    // Every program gets this image; the programs listed in empty get none.
    void useProgramImages(std::string image, const std::vector<Veltra::CudaProgram>& empty = {}) {
        image_ = std::move(image);
        Veltra::CudaProgramImages images{};
        for (auto& program : images) program = {image_.data(), image_.size()};
        for (Veltra::CudaProgram program : empty) images[program] = {};
        Veltra::CudaProgramImages replaced = Veltra::setCudaProgramImages(images);
        if (!imagesReplaced_) previousImages = replaced;
        imagesReplaced_ = true;
    }

    Veltra::CudaRenderDevice& enumerateOne() {
        devices = Veltra::enumerateCudaRenderDevices();
        EXPECT_FALSE(devices.empty());
        return *devices.front();
    }

    static bool waitFor(const std::function<bool()>& condition, int seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Live device memory, host blocks and registrations of the driver (module globals go with their module).
    static size_t liveAllocations() {
        size_t count = 0;
        for (const CpuAllocationInfo& allocation : cpuDriverAllocations())
            if (allocation.kind != CpuAllocationKind::global) ++count;
        return count;
    }

    testsupport::LogCapture log;
    std::unique_ptr<Veltra::RenderTarget> target;
    std::vector<std::unique_ptr<Veltra::CudaRenderDevice>> devices;
    Veltra::CudaProgramImages previousImages{};

private:
    std::string image_;
    bool imagesReplaced_ = false;
    int savedCudaLog_ = 0;
};
