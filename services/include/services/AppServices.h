// The application's service slots that the node model reads directly. The application fills them at start-up
// (the change manager first) and clears them at shut-down; each slot is empty until then. The slots do not own
// the services.
#pragma once

namespace Veltra {

class ChangeManager;
class FileChooser;
class IconSet;
class Node;
class ProjectManager;
class RenderTargetManager;
class Statistics;
class StatusBarComponent;
class UndoHistory;

namespace AppServices {

ChangeManager* changeManager();
ProjectManager* projectManager();
RenderTargetManager* renderTargetManager();
UndoHistory* undoHistory();
IconSet* iconSet();
FileChooser* fileChooser();
// The main window's status bar; null when there is no window (command-line rendering).
StatusBarComponent* statusBar();
// The statistics collector that render targets hand their usage records to; null until the application made it.
Statistics* statistics();

// The fixed nodes of the application settings graph: the local preferences and the OBJ, Alembic and VDB
// import preferences; null while the graph has not filled its slot.
Node* localPreferences();
Node* objImportPreferences();
Node* alembicImportPreferences();
Node* vdbImportPreferences();
// The mesh node and the camera node of the preview settings graph; an empty slot logs "Could not find
// material ball mesh!!!" or "Could not find material preview camera!!!" and gives null.
Node* materialBallMesh();
Node* previewCamera();

// Each setter returns the service the slot held before.
ChangeManager* setChangeManager(ChangeManager* manager);
ProjectManager* setProjectManager(ProjectManager* manager);
RenderTargetManager* setRenderTargetManager(RenderTargetManager* manager);
UndoHistory* setUndoHistory(UndoHistory* history);
IconSet* setIconSet(IconSet* icons);
FileChooser* setFileChooser(FileChooser* chooser);
StatusBarComponent* setStatusBar(StatusBarComponent* statusBar);
Statistics* setStatistics(Statistics* statistics);
Node* setLocalPreferences(Node* node);
Node* setObjImportPreferences(Node* node);
Node* setAlembicImportPreferences(Node* node);
Node* setVdbImportPreferences(Node* node);
Node* setMaterialBallMesh(Node* node);
Node* setPreviewCamera(Node* node);

}  // namespace AppServices

}  // namespace Veltra
