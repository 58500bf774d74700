// The slot that holds the process's render device manager.
#include <atomic>

#include "render/device/RenderDeviceManager.h"

namespace Veltra {

namespace {
std::atomic<RenderDeviceManager*> managerSlot{nullptr};
}

RenderDeviceManager* renderDeviceManager() { return managerSlot.load(); }
RenderDeviceManager* setRenderDeviceManager(RenderDeviceManager* manager) { return managerSlot.exchange(manager); }

}  // namespace Veltra
