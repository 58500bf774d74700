// Devices and a render target for the device manager tests: fake devices that may be unsupported, report
// fixed memory figures and PCI ids, and either hand out a scripted render thread or run a polling thread
// whose loop keeps asking the manager what a render thread asks during its passes.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "devices/CudaRenderDeviceManager.h"
#include "render/target/RenderTarget.h"
#include "rendertestsupport/FakeRenderDevice.h"
#include "rendertestsupport/ScriptedRenderSeams.h"
#include "rendertestsupport/TestRenderThread.h"
#include "testsupport/LogCapture.h"

namespace manager_test {

// A render thread whose loop asks the manager for the priority, the flags and the active count until it is
// told to exit, as a device's kernel sequence and render loop do.
class PollingThread : public juce::Thread, public Veltra::RenderThread {
public:
    PollingThread(Veltra::RenderDevice& device, const std::atomic<const Veltra::RenderDeviceManager*>& manager)
        : juce::Thread("polling render thread"), device_(device), manager_(manager) {}
    ~PollingThread() override { stopThread(20000); }

    Veltra::RenderDevice* device() const override { return &device_; }
    int32_t errorCode() const override { return 0; }
    uint64_t snapshotChangeLevel() const override { return 0; }
    void notify() override { juce::Thread::notify(); }
    void releaseRegisteredMemory() override {}
    uint64_t questions() const { return questions_.load(); }

    void run() override {
        const uint32_t index = device_.deviceIndex();
        while (!threadShouldExit()) {
            const Veltra::RenderDeviceManager* manager = manager_.load();
            if (manager == nullptr) continue;
            (void)manager->deviceUsesPriority(index);
            (void)manager->renderPriority();
            (void)manager->isDeviceUsedForTonemapping(index);
            (void)manager->activeDeviceCount();
            ++questions_;
        }
    }

private:
    Veltra::RenderDevice& device_;
    const std::atomic<const Veltra::RenderDeviceManager*>& manager_;
    std::atomic<uint64_t> questions_{0};
};

class ManagedDevice : public testsupport::FakeRenderDevice {
public:
    explicit ManagedDevice(uint32_t index, bool supported = true) : FakeRenderDevice(index), supported_(supported) {}

    bool isSupported() const override { return supported_; }
    uint64_t runtimeDataMemory() const override { return 10; }
    uint64_t filmBufferMemory() const override { return 20; }
    uint64_t geometryMemory() const override { return 30; }
    uint64_t nodeSystemDataMemory() const override { return 40; }
    uint64_t imageTextureMemory() const override { return 50; }
    uint32_t pciBusId() const override { return 3 + deviceIndex(); }
    uint32_t pciDeviceId() const override { return 7; }

    // From now on createRenderThread starts a PollingThread asking this manager.
    void usePollingThreads(const std::atomic<const Veltra::RenderDeviceManager*>& manager) {
        pollingManager_ = &manager;
    }

    Veltra::RenderThread* createRenderThread(Veltra::RenderTarget& target) override {
        if (pollingManager_ == nullptr) return FakeRenderDevice::createRenderThread(target);
        if (polling_ != nullptr) return nullptr;
        polling_ = std::make_unique<PollingThread>(*this, *pollingManager_);
        polling_->startThread();
        return polling_.get();
    }
    void deleteRenderThread() override {
        if (pollingManager_ == nullptr) return FakeRenderDevice::deleteRenderThread();
        polling_.reset();
    }
    PollingThread* pollingThread() const { return polling_.get(); }

private:
    const bool supported_;
    const std::atomic<const Veltra::RenderDeviceManager*>* pollingManager_ = nullptr;
    std::unique_ptr<PollingThread> polling_;
};

class RenderDeviceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        target = std::make_unique<Veltra::RenderTarget>(std::make_unique<testsupport::ScriptedSceneGraph>(),
                                                        std::make_unique<testsupport::ScriptedRenderDataCompiler>());
    }
    void TearDown() override {
        pollTarget = nullptr;
        manager.reset();
        target.reset();
    }

    // A manager over devices 0..supported.size()-1; devices[i] stays valid while the manager lives.
    // With polling, the devices' render threads are PollingThreads asking the new manager.
    Veltra::CudaRenderDeviceManager& makeManager(const std::vector<bool>& supported, bool withTarget = true,
                                                 bool polling = false) {
        std::vector<std::unique_ptr<Veltra::RenderDevice>> owned;
        devices.clear();
        for (uint32_t i = 0; i < supported.size(); ++i) {
            auto device = std::make_unique<ManagedDevice>(i, supported[i]);
            if (polling) device->usePollingThreads(pollTarget);
            devices.push_back(device.get());
            owned.push_back(std::move(device));
        }
        manager = std::make_unique<Veltra::CudaRenderDeviceManager>(withTarget ? target.get() : nullptr,
                                                                    std::move(owned));
        pollTarget = manager.get();
        return *manager;
    }

    testsupport::LogCapture log;
    std::unique_ptr<Veltra::RenderTarget> target;
    std::vector<ManagedDevice*> devices;
    std::unique_ptr<Veltra::CudaRenderDeviceManager> manager;
    std::atomic<const Veltra::RenderDeviceManager*> pollTarget{nullptr};
};

}  // namespace manager_test
