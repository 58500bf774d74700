// The application's service slots that the node model reads directly. The application fills them at start-up
// (the change manager first) and clears them at shut-down; each slot is empty until then. The slots do not own
// the services.
#pragma once

namespace Veltra {

class ChangeManager;
class IconSet;
class ProjectManager;
class RenderTargetManager;
class UndoHistory;

namespace AppServices {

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

}  // namespace AppServices

}  // namespace Veltra
