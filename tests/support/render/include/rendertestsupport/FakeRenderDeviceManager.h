// A render device manager for tests with 0..n fake devices, all supported, active and used for tonemapping
// at the start. It keeps the active flags and render threads as the real manager does and counts its calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "render/device/RenderDeviceManager.h"
#include "rendertestsupport/FakeRenderDevice.h"

namespace testsupport {

class FakeRenderDeviceManager : public Veltra::RenderDeviceManager {
public:
    explicit FakeRenderDeviceManager(uint32_t deviceCount = 0);

    FakeRenderDevice& fakeDevice(uint32_t index) { return *devices_.at(index); }
    void setActive(uint32_t index, bool active);
    bool isActive(uint32_t index) const;
    void setUsedForTonemapping(uint32_t index, bool used);
    // Whether the device's render thread reports a non-zero error code.
    void setThreadFailed(uint32_t index, bool failed);

    // The global render target startRenderThreads hands to the devices; without one no thread is created.
    void setRenderTarget(Veltra::RenderTarget* target);
    // Stands in for telling the global render target to render nothing, at the start of stopRendering.
    void setStopRenderingHook(std::function<void()> hook);
    int startRenderThreadsCalls() const;
    int stopRenderingCalls() const;

    uint32_t deviceCount() const override { return static_cast<uint32_t>(devices_.size()); }
    Veltra::RenderDevice* device(uint32_t index) const override;
    uint32_t activeDeviceCount(uint32_t* failedCount = nullptr) const override;
    bool isDeviceUsedForTonemapping(uint32_t index) const override;
    void startRenderThreads() override;
    void stopRendering() override;

private:
    struct Entry {
        bool active = true;
        bool usedForTonemapping = true;
        bool threadFailed = false;
        Veltra::RenderThread* thread = nullptr;
    };

    std::vector<std::unique_ptr<FakeRenderDevice>> devices_;
    mutable std::recursive_mutex mutex_;
    std::vector<Entry> entries_;
    Veltra::RenderTarget* target_ = nullptr;
    std::function<void()> stopHook_;
    int startCalls_ = 0;
    int stopCalls_ = 0;
};

}  // namespace testsupport
