// The service slots the node model itself reads: the change manager, the project manager, the render target
// manager, the undo history and the icon set. The application's service table (AppServices) fills them at
// start-up and clears them at shut-down; each slot is empty until then. The slots do not own the services.
#pragma once

namespace Veltra {

class ChangeManager;
class IconSet;
class ProjectManager;
class RenderTargetManager;
class UndoHistory;

namespace ModelServiceSlots {

ChangeManager* changeManager();
ProjectManager* projectManager();
RenderTargetManager* renderTargetManager();
UndoHistory* undoHistory();
IconSet* iconSet();

// Each setter returns the service the slot held before.
ChangeManager* setChangeManager(ChangeManager* manager);
ProjectManager* setProjectManager(ProjectManager* manager);
RenderTargetManager* setRenderTargetManager(RenderTargetManager* manager);
UndoHistory* setUndoHistory(UndoHistory* history);
IconSet* setIconSet(IconSet* icons);

}  // namespace ModelServiceSlots

}  // namespace Veltra
