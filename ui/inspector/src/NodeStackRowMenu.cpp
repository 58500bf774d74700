// The row's context menu.
#include "NodeStackRowMenu.h"

#include "app/ApplicationProject.h"
#include "inspector/NodeStackData.h"
#include "services/AppServices.h"
#include "nodes/Project.h"
#include "widgets/MenuEntryMenu.h"

namespace Veltra {

// Looks up the root graph of the current project and builds the popup menu for a row, adding the
// type menu of the replaceable data when there is some.
const RootNodeGraph* currentProjectRootGraph() {
    ProjectManager* projects = AppServices::projectManager();
    Project* project = projects != nullptr ? projects->currentProject() : nullptr;
    // A dynamic_cast of null yields null, so a missing manager, a missing project and a project
    // that isn't an ApplicationProject all end in the same null result.
    const auto* application = dynamic_cast<const ApplicationProject*>(project);
    return application != nullptr ? application->rootGraph() : nullptr;
}

juce::PopupMenu rowContextMenu(const std::vector<MenuEntry>& entries, const NodeStackData* replaceable) {
    juce::PopupMenu menu = popupMenuOf(entries);
    if (replaceable != nullptr) {
        menu.addSeparator();
        menu.addSubMenu("Replace node", replaceable->createTypeMenu());
    }
    return menu;
}

}  // namespace Veltra
