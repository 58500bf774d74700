// The outside services the settings graphs call: the modal settings dialog and the device selection of the
// render device manager. The application installs the real ones; without one, a dialog answers Cancel and the
// device lists are empty.
#pragma once

#include <string>
#include <vector>

#include "foundation/FileName.h"

namespace Veltra {

class AttributeSet;

// What an import settings dialog needs beyond the attributes: the file the settings are for (empty for none),
// whose grids a volume dialog lists, and whether the OBJ options shrink to the smoothing-groups choice.
struct ImportSettingsContext {
    PackagedFileName file;
    bool smoothGroupsOnly = false;
};

// Runs a modal settings dialog over a working copy of an item's attributes and answers 1 for OK, anything
// else for Cancel or a closed window. The dialog edits only the copy; the context says which file the
// attributes are the import settings of.
class SettingsDialogRunner {
public:
    static constexpr int kOk = 1;
    virtual ~SettingsDialogRunner() = default;
    virtual int showSettingsDialog(const std::string& title, AttributeSet& values, bool resizable,
                                   bool alwaysOnTop, const ImportSettingsContext& context) = 0;
};

// The part of the render device manager the preferences and the material previews use: the device
// selection as the preferences store it, and the render threads that serve preview requests.
class RenderDeviceAccess {
public:
    virtual ~RenderDeviceAccess() = default;
    virtual std::vector<int> activeDeviceIndices() const = 0;
    virtual std::vector<int> priorityDeviceIndices() const = 0;
    virtual std::vector<int> tonemapDeviceIndices() const = 0;
    virtual int activeDeviceCount() const = 0;
    // Gives every idle active device a render thread; takes the device manager's own lock.
    virtual void startRenderThreads() = 0;
    // Whether the calling thread is one of the render threads.
    virtual bool isRenderThread() const = 0;
};

namespace SettingsServices {

// The installed services, null while none is installed. Each setter returns what the slot held before.
SettingsDialogRunner* dialogRunner();
SettingsDialogRunner* setDialogRunner(SettingsDialogRunner* runner);
RenderDeviceAccess* deviceAccess();
RenderDeviceAccess* setDeviceAccess(RenderDeviceAccess* access);

}  // namespace SettingsServices

}  // namespace Veltra
