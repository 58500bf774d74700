// The application's file and folder choosers: they start at a sensible place, remember the folder the user
// went to in a local preference, add a missing extension when saving and reopen the chooser until the choice
// is usable. The chooser window itself is behind the VeltraFileChooser seam, which the user interface fills;
// without one every request is cancelled.
#pragma once

#include <string>
#include <vector>

#include "foundation/FileName.h"
#include "services/FileChooser.h"
#include "nodes/ModelTypes.h"

namespace Veltra {

class VeltraApp;

struct VeltraFileChooserRequest {
    enum Mode { OPEN, SAVE, DIRECTORY };
    std::string title;
    // Where the chooser starts; the empty name when the starting point is not absolute.
    FileName start;
    std::string wildcards;
    Mode mode = OPEN;
    // OPEN: several files may be chosen (showFiles gives them all).
    bool multiple = false;
    // SAVE: the chooser asks before it returns a file that exists.
    bool warnAboutOverwriting = false;
};

class VeltraFileChooser {
public:
    virtual ~VeltraFileChooser() = default;
    // Shows the chooser; the chosen name, or the empty name when the user cancelled.
    virtual FileName show(const VeltraFileChooserRequest& request) = 0;
    // Shows the chooser for a request that may choose several files; every chosen name in the chooser's order,
    // none when the user cancelled. Without an override: the one name show chooses.
    virtual std::vector<FileName> showFiles(const VeltraFileChooserRequest& request);
};

// The installed chooser, or null.
VeltraFileChooser* installedVeltraFileChooser();

// Installs the chooser (null: none); returns the previous one.
VeltraFileChooser* setVeltraFileChooser(VeltraFileChooser* chooser);

// Replaces the name by its nearest existing ancestor (the empty name when none exists).
void toExistingAncestor(FileName& name);

FileName browseForFile(VeltraApp& app, const std::string& title, const std::string& wildcards, bool open,
                       AttributeId folderPreference, const FileName& initialFile);
FileName browseForDirectory(VeltraApp& app, const std::string& title, AttributeId folderPreference,
                            const FileName& initialFolder);

// The node model's file-chooser seam, answered by browseForFile of the application.
class ApplicationFileChooser : public FileChooser {
public:
    explicit ApplicationFileChooser(VeltraApp& app) : app_(app) {}
    FileName browseForFile(const FileChooseRequest& request) override;

private:
    VeltraApp& app_;
};

}  // namespace Veltra
