// Installs every group of command bodies with the desktop services.
#include "uiapp/CommandBodies.h"

#include "CommandBodyGroups.h"
#include "app/CommandBodyTable.h"
#include "grapheditor/GraphEditorCommandBodies.h"
#include "viewport/ViewportCommandBodies.h"
#include "workspace/DesktopServices.h"
#include "workspace/WorkspaceCommandBodies.h"

namespace Veltra {

// Each group puts its bodies into the shared table under command ids, and removeCommandBodies()
// takes them out again by the groups' id lists.
void installCommandBodies() {
    installEditCommandBodies();
    installApplicationCommandBodies();
    installRenderCommandBodies();
    installViewportCommandBodies();
    installGraphEditorCommandBodies();
    installInspectCommandBodies();
    installWorkspaceCommandBodies();
    installLogCommandBodies();
    installProjectCommandBodies();
    installRenderOutputCommandBodies();
}

// Removal knows only the ids in these lists, so an id that a group installs but does not list
// keeps its body in the table. A new group needs an entry here as well as a call in
// installCommandBodies().
void removeCommandBodies() {
    removeViewportLockHandler();
    for (const auto* ids : {&kEditCommandIds, &kApplicationCommandIds, &kRenderCommandIds, &kViewportCommandIds,
                            &kGraphEditorCommandIds, &kInspectCommandIds, &kWorkspaceCommandIds, &kLogCommandIds,
                            &kProjectCommandIds, &kRenderOutputCommandIds})
        for (int32_t id : *ids) CommandBodyTable::instance().remove(id);
}

namespace {

// Exists for its initialiser: the pair of hooks is registered during static initialisation, before
// main() runs, and the value itself is not read.
[[maybe_unused]] const bool commandBodiesRegistered =
    registerDesktopServiceHooks({installCommandBodies, removeCommandBodies});

}  // namespace

}  // namespace Veltra
