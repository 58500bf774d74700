// The application service slots; each holds a pointer the application installs. The slots the node model reads
// itself are its own (ModelServiceSlots); these getters and setters reach them there.
#include "services/AppServices.h"

#include <atomic>

#include "foundation/Log.h"
#include "nodes/ModelServiceSlots.h"

namespace Veltra {

namespace AppServices {
namespace {

std::atomic<FileChooser*> fileChooserSlot{nullptr};
std::atomic<StatusBarComponent*> statusBarSlot{nullptr};
std::atomic<Statistics*> statisticsSlot{nullptr};
std::atomic<Node*> localPreferencesSlot{nullptr};
std::atomic<Node*> objImportPreferencesSlot{nullptr};
std::atomic<Node*> alembicImportPreferencesSlot{nullptr};
std::atomic<Node*> vdbImportPreferencesSlot{nullptr};
std::atomic<Node*> materialBallMeshSlot{nullptr};
std::atomic<Node*> previewCameraSlot{nullptr};

Node* filledOrReported(const std::atomic<Node*>& slot, const char* message) {
    Node* node = slot.load();
    if (node == nullptr) logErrorFmt("%s", message);
    return node;
}

}  // namespace

ChangeManager* changeManager() { return ModelServiceSlots::changeManager(); }
ProjectManager* projectManager() { return ModelServiceSlots::projectManager(); }
RenderTargetManager* renderTargetManager() { return ModelServiceSlots::renderTargetManager(); }
UndoHistory* undoHistory() { return ModelServiceSlots::undoHistory(); }
IconSet* iconSet() { return ModelServiceSlots::iconSet(); }
FileChooser* fileChooser() { return fileChooserSlot.load(); }
StatusBarComponent* statusBar() { return statusBarSlot.load(); }
Statistics* statistics() { return statisticsSlot.load(); }
Node* localPreferences() { return localPreferencesSlot.load(); }
Node* objImportPreferences() { return objImportPreferencesSlot.load(); }
Node* alembicImportPreferences() { return alembicImportPreferencesSlot.load(); }
Node* vdbImportPreferences() { return vdbImportPreferencesSlot.load(); }
Node* materialBallMesh() { return filledOrReported(materialBallMeshSlot, "Could not find material ball mesh!!!"); }
Node* previewCamera() { return filledOrReported(previewCameraSlot, "Could not find material preview camera!!!"); }

ChangeManager* setChangeManager(ChangeManager* manager) { return ModelServiceSlots::setChangeManager(manager); }
ProjectManager* setProjectManager(ProjectManager* manager) { return ModelServiceSlots::setProjectManager(manager); }
RenderTargetManager* setRenderTargetManager(RenderTargetManager* manager) {
    return ModelServiceSlots::setRenderTargetManager(manager);
}
UndoHistory* setUndoHistory(UndoHistory* history) { return ModelServiceSlots::setUndoHistory(history); }
IconSet* setIconSet(IconSet* icons) { return ModelServiceSlots::setIconSet(icons); }
FileChooser* setFileChooser(FileChooser* chooser) { return fileChooserSlot.exchange(chooser); }
StatusBarComponent* setStatusBar(StatusBarComponent* statusBar) { return statusBarSlot.exchange(statusBar); }
Statistics* setStatistics(Statistics* statistics) { return statisticsSlot.exchange(statistics); }
Node* setLocalPreferences(Node* node) { return localPreferencesSlot.exchange(node); }
Node* setObjImportPreferences(Node* node) { return objImportPreferencesSlot.exchange(node); }
Node* setAlembicImportPreferences(Node* node) { return alembicImportPreferencesSlot.exchange(node); }
Node* setVdbImportPreferences(Node* node) { return vdbImportPreferencesSlot.exchange(node); }
Node* setMaterialBallMesh(Node* node) { return materialBallMeshSlot.exchange(node); }
Node* setPreviewCamera(Node* node) { return previewCameraSlot.exchange(node); }

}  // namespace AppServices

}  // namespace Veltra
