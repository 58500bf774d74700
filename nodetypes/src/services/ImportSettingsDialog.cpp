// Running the import-settings dialog of a file resource.
#include "nodetypes/services/ImportSettingsDialog.h"

#include "foundation/FileData.h"
#include "nodes/Attribute.h"
#include "nodetypes/services/SettingsServices.h"

using namespace Veltra;

bool runImportSettingsDialog(const FileData& resource, AttributeSet* target) {
    const AttributeSet* own = resource.settings();
    SettingsDialogRunner* runner = SettingsServices::dialogRunner();
    if (own == nullptr || target == nullptr || runner == nullptr) return false;
    AttributeSet values(*own);
    ImportSettingsContext context;
    context.file = resource.name();
    // A mesh that already names its materials offers only the smoothing-groups choice of the OBJ options.
    if (own->infoSet().positionOf(A_MATERIAL_NAMES)) {
        const auto names = own->attribute(A_MATERIAL_NAMES).getStringArray();
        context.smoothGroupsOnly = names && !names->empty();
    }
    const std::string title = "Import settings for " + resource.name().file.getFileString();
    if (runner->showSettingsDialog(title, values, true, false, context) != SettingsDialogRunner::kOk) return false;
    target->assignFrom(values);
    return true;
}
