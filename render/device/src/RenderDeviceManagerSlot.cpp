// The slot that holds the process's render device manager, and what it says about one device.
#include <atomic>

#include "render/device/RenderDeviceManager.h"
#include "render/device/RenderDevice.h"

namespace Veltra {

namespace {
std::atomic<RenderDeviceManager*> managerSlot{nullptr};
}

RenderDeviceManager* renderDeviceManager() { return managerSlot.load(); }
RenderDeviceManager* setRenderDeviceManager(RenderDeviceManager* manager) { return managerSlot.exchange(manager); }

bool isUsedForTonemapping(const RenderDevice& device) {
    const RenderDeviceManager* manager = renderDeviceManager();
    return manager != nullptr ? manager->isDeviceUsedForTonemapping(device.deviceIndex()) : device.useForTonemapping;
}

}  // namespace Veltra
