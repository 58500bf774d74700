// The application's file chooser window behind the VeltraFileChooser seam: a toolkit file chooser, the
// platform's native dialog exactly when the local preference "useNativeFileDialog" is on, for opening one or
// several files, saving (asking before an existing file is replaced when the request says so) and choosing a
// folder. The desktop start-up installs it. Message thread only; the browse blocks in a modal dialog.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/FileChoosers.h"

namespace Veltra {

class ToolkitFileChooser : public VeltraFileChooser {
public:
    FileName show(const VeltraFileChooserRequest& request) override;
    std::vector<FileName> showFiles(const VeltraFileChooserRequest& request) override;

    // Whether a chooser made now uses the native dialog (the local preference).
    static bool usesNativeDialog();
    // The toolkit chooser of the request, native or not by the preference.
    static std::unique_ptr<juce::FileChooser> createToolkitChooser(const VeltraFileChooserRequest& request);
};

}  // namespace Veltra
