// The service slots of the settings dialog runner and the render device selection.
#include "nodetypes/services/SettingsServices.h"

#include <atomic>

namespace Veltra::SettingsServices {
namespace {
std::atomic<SettingsDialogRunner*> dialogRunnerSlot{nullptr};
std::atomic<RenderDeviceSelection*> deviceSelectionSlot{nullptr};
}  // namespace

SettingsDialogRunner* dialogRunner() { return dialogRunnerSlot.load(); }
SettingsDialogRunner* setDialogRunner(SettingsDialogRunner* runner) { return dialogRunnerSlot.exchange(runner); }
RenderDeviceSelection* deviceSelection() { return deviceSelectionSlot.load(); }
RenderDeviceSelection* setDeviceSelection(RenderDeviceSelection* selection) {
    return deviceSelectionSlot.exchange(selection);
}

}  // namespace Veltra::SettingsServices
