// The file or folder chooser a script shows, through the application's chooser (VeltraFileChooser): a folder
// when "browseDirectory" is set, else a file to save (asking before an existing file is replaced) when "save" is
// set, else several files to open when "multiFile" is set, else one file to open. The chosen path goes into
// "result" ("multiResult" for several files); a cancel leaves both as they were.
#pragma once

#include <string>

#include "app/FileChoosers.h"
#include "lua/gui/LuaDialogProperties.h"

namespace Veltra {

class LuaFileDialogProperties : public LuaDialogProperties {
public:
    // "path" (the user's home folder), "wildcards", "result", "save", "browseDirectory", "multiFile" and
    // "multiResult" besides the title.
    LuaFileDialogProperties();

    void show() override;

    // The chooser request the record asks for.
    VeltraFileChooserRequest request() const;
};

}  // namespace Veltra
