// The service slots of the settings dialog runner and the render device access.
#include "nodetypes/services/SettingsServices.h"

#include <atomic>

namespace Veltra::SettingsServices {
namespace {
std::atomic<SettingsDialogRunner*> dialogRunnerSlot{nullptr};
std::atomic<RenderDeviceAccess*> deviceAccessSlot{nullptr};
}  // namespace

SettingsDialogRunner* dialogRunner() { return dialogRunnerSlot.load(); }
SettingsDialogRunner* setDialogRunner(SettingsDialogRunner* runner) { return dialogRunnerSlot.exchange(runner); }
RenderDeviceAccess* deviceAccess() { return deviceAccessSlot.load(); }
RenderDeviceAccess* setDeviceAccess(RenderDeviceAccess* access) { return deviceAccessSlot.exchange(access); }

}  // namespace Veltra::SettingsServices
