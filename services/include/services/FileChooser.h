// The application's file chooser as the node model and the node types see it. The application installs its
// chooser in a service slot; without one (headless programs, tests) every request is cancelled.
#pragma once

#include <string>

#include "foundation/FileName.h"
#include "nodes/ModelTypes.h"

namespace Veltra {

// What a caller asks the chooser for.
struct FileChooseRequest {
    std::string title;
    // Patterns separated by ";", e.g. "*.vls;*.tarq".
    std::string wildcards;
    // True for an open chooser, false for a save chooser.
    bool forOpening = true;
    // The local preference that remembers the last folder; A_UNKNOWN for none.
    AttributeId folderPreference = A_UNKNOWN;
    FileName initialFile;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen file, checked for the request (it exists when opening, it can be written when saving);
    // the empty name when the user cancelled or the choice was refused.
    virtual FileName browseForFile(const FileChooseRequest& request) = 0;
};

// Asks the installed chooser; the empty name (cancelled) when none is installed.
FileName browseForFile(const std::string& title, const std::string& wildcards, bool forOpening,
                       AttributeId folderPreference, const FileName& initialFile);

}  // namespace Veltra
