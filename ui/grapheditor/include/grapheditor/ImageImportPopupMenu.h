// The "Import images:" menu of a file import in a run with a window: a popup at the mouse offering "color",
// "greyscale" and "alpha channel"; installed with the window's services.
#pragma once

#include "app/FileImport.h"

namespace Veltra {

class ImageImportPopupMenu : public ImageImportMenu {
public:
    // The node type of the chosen entry (34, 36 or 35); 0 when the menu is dismissed.
    int chooseImageType() override;
};

}  // namespace Veltra
