// Running the import-settings dialog of a file resource.
#include "ImportSettingsDialog.h"

#include "foundation/FileData.h"
#include "nodes/Attribute.h"
#include "nodetypes/services/SettingsServices.h"

using namespace Veltra;

// Lets the user edit a copy of the resource's import settings and hands it to the target only when
// the dialog returns kOk. Any other result, or missing settings, target or runner, returns false
// and leaves the target untouched.
bool runImportSettingsDialog(const FileData& resource, AttributeSet* target) {
    const AttributeSet* own = resource.settings();
    SettingsDialogRunner* runner = SettingsServices::dialogRunner();
    if (own == nullptr || target == nullptr || runner == nullptr) return false;
    AttributeSet values(*own);
    const std::string title = "Import settings for " + resource.name().file.getFileString();
    if (runner->showSettingsDialog(title, values, true, false) != SettingsDialogRunner::kOk) return false;
    target->assignFrom(values);
    return true;
}
