// The import settings dialog of a desktop run, behind the node types' settings dialog seam: a set holding the
// volume import options gets the volume panel over the context's file, any other the geometry panel (a mesh
// resource's inside a scrolling viewport 740 pixels high), in a settings dialog with "Ok" and "Cancel" under
// the caller's title. Ok applies the panel to the working copy. Installed when the window's look-and-feel is.
// Message thread only.
#pragma once

#include "nodetypes/services/SettingsServices.h"

namespace Veltra {

class ImportSettingsDialogRunner : public SettingsDialogRunner {
public:
    static constexpr int kViewportHeight = 740;

    int showSettingsDialog(const std::string& title, AttributeSet& values, bool resizable, bool alwaysOnTop,
                           const ImportSettingsContext& context) override;
};

// The runner a desktop run installs.
ImportSettingsDialogRunner& desktopImportSettingsDialogRunner();

}  // namespace Veltra
