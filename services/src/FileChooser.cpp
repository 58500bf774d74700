// Forwards file choices to the application's chooser, or cancels them when there is none.
#include "services/FileChooser.h"

#include "services/AppServices.h"

namespace Veltra {

FileName browseForFile(const std::string& title, const std::string& wildcards, bool forOpening,
                       AttributeId folderPreference, const FileName& initialFile) {
    FileChooser* chooser = AppServices::fileChooser();
    if (chooser == nullptr) return FileName();
    return chooser->browseForFile({title, wildcards, forOpening, folderPreference, initialFile});
}

}  // namespace Veltra
