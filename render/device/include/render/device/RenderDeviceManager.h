// The registry of render devices as the render core calls it, and the slot through which the render core finds
// the process's one manager. The device layer implements the manager and fills the slot at start-up.
#pragma once

#include <cstdint>

namespace Veltra {

class RenderDevice;

class RenderDeviceManager {
public:
    virtual ~RenderDeviceManager() = default;

    // Number of devices (no lock); the size of the device list of the memory statistics.
    virtual uint32_t deviceCount() const = 0;
    // The device of an index, or null.
    virtual RenderDevice* device(uint32_t index) const = 0;
    // Active devices; failedCount, when given, receives how many of them have a render thread whose error
    // code is not zero.
    virtual uint32_t activeDeviceCount(uint32_t* failedCount = nullptr) const = 0;
    // Whether the device may run tonemapping requests; false for an invalid index.
    virtual bool isDeviceUsedForTonemapping(uint32_t index) const = 0;
    // The global render priority (0 low, 1 medium, 2 high) and whether a device honours it: a device that does
    // holds back while the priority is below high. Both are read by render threads during their passes, so an
    // implementation answers them without a lock that is held while render threads are deleted.
    virtual uint32_t renderPriority() const { return 2; }
    virtual bool deviceUsesPriority(uint32_t) const { return false; }

    // Gives every active device without a render thread one, with the global render target; a device whose
    // thread cannot be created is deactivated.
    virtual void startRenderThreads() = 0;
    // Tells the global render target to render nothing, then stops and deletes every render thread.
    virtual void stopRendering() = 0;

protected:
    RenderDeviceManager() = default;
    RenderDeviceManager(const RenderDeviceManager&) = delete;
    RenderDeviceManager& operator=(const RenderDeviceManager&) = delete;
};

// The process's manager; null until the application installs it and after it is gone.
RenderDeviceManager* renderDeviceManager();
// Returns the manager the slot held before.
RenderDeviceManager* setRenderDeviceManager(RenderDeviceManager* manager);

// Whether the device may run tonemapping requests: the process's manager decides; without one, the device's own
// flag.
bool isUsedForTonemapping(const RenderDevice& device);

}  // namespace Veltra
