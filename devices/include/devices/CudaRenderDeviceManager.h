// The process's one registry of render devices: every device found at start-up (in driver order; the list
// index is the device index everywhere), which of them are active with the render thread of each, the global
// render priority, and per device whether it honours the priority and whether it may tonemap. The
// application creates it right after the render target and destroys it before the render target; it installs
// it in the render core's manager slot and its deviceAccess() in the node types' settings services.
//
// Locking: one recursive mutex guards the device entries and the per-device flags. Render threads never take
// it: what they read are atomic copies, the tonemap flags and, per device, a DevicePriority (the render
// priority and whether the device honours it) that the manager rewrites whenever either changes and that a
// CUDA device's render loops read. Render threads are
// created under the mutex but deleted (which waits for them to end) after it was released, serialised by a
// second mutex that only the deleting operations take, so a thread that is waiting for the render target
// while the render target waits for this manager can always finish.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devices/DevicePriority.h"
#include "devices/PriorityInheritanceMutex.h"
#include "nodetypes/services/SettingsServices.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderDeviceManager.h"
#include "render/device/RenderDeviceState.h"

namespace Veltra {

class RenderTarget;
class RenderThread;

// The memory figures of one device in the order the preferences and the scripting interface show them.
struct DeviceMemUsageStatistics {
    uint64_t total = 0;
    uint64_t runtimeData = 0;
    uint64_t filmBuffer = 0;
    uint64_t geometry = 0;
    uint64_t nodeSystemData = 0;
    uint64_t imageTextures = 0;
    // total - available - used, 0 when available and used exceed the total.
    uint64_t unavailable = 0;
};

struct DevicePciIds {
    uint32_t busId = 0;
    uint32_t deviceId = 0;
};

class CudaRenderDeviceManager : public RenderDeviceManager {
public:
    enum RenderPriority : uint32_t { PRIORITY_LOW = 0, PRIORITY_MEDIUM = 1, PRIORITY_HIGH = 2 };

    // The CUDA devices of the driver (none without a driver); renderTarget is the global render target, which
    // may be null (then no render thread is ever created).
    explicit CudaRenderDeviceManager(RenderTarget* renderTarget);
    // The given devices, in index order.
    CudaRenderDeviceManager(RenderTarget* renderTarget, std::vector<std::unique_ptr<RenderDevice>> devices);
    // Stops every render thread, then deletes the devices.
    ~CudaRenderDeviceManager() override;

    // ---- queries; an index that names no device gives the fallback ----
    uint32_t deviceCount() const override { return static_cast<uint32_t>(devices_.size()); }
    RenderDevice* device(uint32_t index) const override;
    bool isSupportedDevice(uint32_t index) const;
    bool deviceActivity(uint32_t index) const;
    uint32_t activeDeviceCount(uint32_t* failedCount = nullptr) const override;
    std::vector<uint32_t> activeDeviceIndices() const;
    std::vector<RenderDevice*> activeDevices() const;
    std::vector<uint32_t> inactiveDeviceIndices() const;
    std::vector<RenderDevice*> inactiveDevices() const;
    bool deviceUsesPriority(uint32_t index) const override;
    std::vector<uint32_t> priorityDeviceIndices() const;
    bool isDeviceUsedForTonemapping(uint32_t index) const override;
    std::vector<uint32_t> tonemapDeviceIndices() const;
    uint32_t renderPriority() const override { return renderPriority_.load(); }
    // The priority record of the device the render loops read; a record that never pauses for an invalid index.
    const DevicePriority& devicePriority(uint32_t index) const;
    // Invalid index: "invalid device index %u" and RENDER_DEVICE_STATE_UNKNOWN.
    RenderDeviceState renderDeviceState(uint32_t index) const;
    // The render error code of the device's thread, 0 without one; invalid index: logged, 0.
    int32_t renderDeviceErrorCode(uint32_t index) const;
    // The device's error text while it has a render thread, else empty; invalid index: logged, empty.
    std::string renderDeviceErrorMessage(uint32_t index) const;
    DeviceMemUsageStatistics getDeviceMemUsageStatistics(uint32_t index) const;
    DevicePciIds getDevicePciIds(uint32_t index) const;

    // ---- changes ----
    // Makes exactly the listed devices active: departing threads are all told to stop first, then deleted;
    // indices of no device or of an unsupported one are ignored.
    void setActiveDevices(const std::vector<uint32_t>& indices);
    // One device: an index of no device or of an unsupported one is ignored, as is the state it already has.
    // Activated while the render target renders, the device becomes active only once its render thread was
    // made; deactivated, its thread is stopped and deleted.
    void setDeviceActivity(uint32_t index, bool active);
    void setDeviceUsesPriority(uint32_t index, bool uses);
    void setPriorityDevices(const std::vector<uint32_t>& indices);
    void setUseDeviceForTonemapping(uint32_t index, bool use);
    void setTonemapDevices(const std::vector<uint32_t>& indices);
    void useAllDevicesForTonemapping();
    // Values above 2 log "Invalid render priority specified!" and change nothing.
    void setRenderPriority(uint32_t priority);
    void startRenderThreads() override;
    // Stops and deletes every render thread; the active flags stay.
    void stopRenderThreads();
    void stopRendering() override;

    // The narrow view the preferences and the material previews use.
    RenderDeviceAccess& deviceAccess() { return access_; }

private:
    struct Entry {
        bool active = false;
        RenderThread* renderThread = nullptr;
        // The device's thread is being deleted outside the mutex; no new thread is made meanwhile.
        bool stopping = false;
    };

    class Access : public RenderDeviceAccess {
    public:
        explicit Access(CudaRenderDeviceManager& manager) : manager_(manager) {}
        std::vector<int> activeDeviceIndices() const override;
        std::vector<int> priorityDeviceIndices() const override;
        std::vector<int> tonemapDeviceIndices() const override;
        int activeDeviceCount() const override { return static_cast<int>(manager_.activeDeviceCount()); }
        void startRenderThreads() override { manager_.startRenderThreads(); }
        bool isRenderThread() const override;

    private:
        CudaRenderDeviceManager& manager_;
    };

    bool isValid(uint32_t index) const { return index < devices_.size(); }
    bool logInvalid(uint32_t index) const;
    // The render target's rendering flag, asked before mutex_ is taken: the render target takes its own lock
    // for it and calls startRenderThreads while it holds that lock.
    bool targetIsRendering() const;
    void activateAllDevices();
    // Under mutex_; rendering: the render target renders, so the device gets its thread at once.
    void activateDevice(uint32_t index, bool rendering);
    // Under mutex_: the device becomes inactive; its thread, if any, is handed to the caller to delete after
    // the mutex was released.
    void deactivateDevice(uint32_t index, std::vector<uint32_t>& threadsToDelete);
    // Under mutex_: tells the thread of the entry to stop and moves the entry to stopping.
    void beginStopping(uint32_t index, std::vector<uint32_t>& threadsToDelete);
    // Without mutex_, under stopMutex_: deletes the threads, then clears the stopping marks.
    void deleteThreads(const std::vector<uint32_t>& indices);
    void setFlag(uint32_t index, bool value, bool RenderDevice::*field, std::atomic<bool>* copies);
    // Under mutex_: the device's usesPriority flag and its priority record.
    void setUsesPriority(uint32_t index, bool uses);

    RenderTarget* const renderTarget_;
    std::vector<std::unique_ptr<RenderDevice>> devices_;
    std::vector<Entry> entries_;
    uint32_t activeCount_ = 0;
    std::atomic<uint32_t> renderPriority_{PRIORITY_HIGH};
    // Per device: the render priority and its usesPriority flag as the render loops read them.
    std::unique_ptr<DevicePriority[]> priorities_;
    // Atomic copies of each device's useForTonemapping, for the render threads.
    std::unique_ptr<std::atomic<bool>[]> useForTonemapping_;
    mutable PriorityInheritanceMutex mutex_;
    std::mutex stopMutex_;
    Access access_{*this};
};

}  // namespace Veltra
