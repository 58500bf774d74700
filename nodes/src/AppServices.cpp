// The application service slots the node model reads; each holds a pointer the application installs.
#include "nodes/AppServices.h"

#include <atomic>

#include "foundation/Log.h"

namespace Veltra {

namespace AppServices {
namespace {

// Each slot is constant-initialised to null, so it can be read or filled during static
// initialisation, before main runs. The loads and exchanges use the default sequentially
// consistent order, so a thread that reads a pointer here also sees what the installing thread
// wrote to the object before installing it.
std::atomic<ChangeManager*> changeManagerSlot{nullptr};
std::atomic<ProjectManager*> projectManagerSlot{nullptr};
std::atomic<RenderTargetManager*> renderTargetManagerSlot{nullptr};
std::atomic<UndoHistory*> undoHistorySlot{nullptr};
std::atomic<IconSet*> iconSetSlot{nullptr};
std::atomic<FileChooser*> fileChooserSlot{nullptr};
std::atomic<StatusBarComponent*> statusBarSlot{nullptr};
std::atomic<Statistics*> statisticsSlot{nullptr};
std::atomic<Node*> localPreferencesSlot{nullptr};
std::atomic<Node*> objImportPreferencesSlot{nullptr};
std::atomic<Node*> alembicImportPreferencesSlot{nullptr};
std::atomic<Node*> vdbImportPreferencesSlot{nullptr};
std::atomic<Node*> materialBallMeshSlot{nullptr};
std::atomic<Node*> previewCameraSlot{nullptr};

// Logs on each call while the slot is empty, not just on the first, and still returns null, so
// callers have to test the result. The slot is loaded once, so the pointer tested is the pointer
// returned even if another thread exchanges it in between.
Node* filledOrReported(const std::atomic<Node*>& slot, const char* message) {
    Node* node = slot.load();
    if (node == nullptr) logErrorFmt("%s", message);
    return node;
}

}  // namespace

// These getters answer null without a message when nothing is installed; an absent service is an
// ordinary state for them. The pointer is a snapshot: the slot does not know who still uses it
// after a later exchange.
ChangeManager* changeManager() { return changeManagerSlot.load(); }
ProjectManager* projectManager() { return projectManagerSlot.load(); }
RenderTargetManager* renderTargetManager() { return renderTargetManagerSlot.load(); }
UndoHistory* undoHistory() { return undoHistorySlot.load(); }
IconSet* iconSet() { return iconSetSlot.load(); }
FileChooser* fileChooser() { return fileChooserSlot.load(); }
StatusBarComponent* statusBar() { return statusBarSlot.load(); }
Statistics* statistics() { return statisticsSlot.load(); }
Node* localPreferences() { return localPreferencesSlot.load(); }
Node* objImportPreferences() { return objImportPreferencesSlot.load(); }
Node* alembicImportPreferences() { return alembicImportPreferencesSlot.load(); }
Node* vdbImportPreferences() { return vdbImportPreferencesSlot.load(); }
// Unlike the getters above, this one and previewCamera report an empty slot as an error.
Node* materialBallMesh() { return filledOrReported(materialBallMeshSlot, "Could not find material ball mesh!!!"); }
Node* previewCamera() { return filledOrReported(previewCameraSlot, "Could not find material preview camera!!!"); }

// Each setter swaps the pointer in one atomic step and returns the previous one, so a caller can
// install a replacement for a while and put the old one back. Passing null empties the slot.
// Nothing is deleted here.
ChangeManager* setChangeManager(ChangeManager* manager) { return changeManagerSlot.exchange(manager); }
ProjectManager* setProjectManager(ProjectManager* manager) { return projectManagerSlot.exchange(manager); }
RenderTargetManager* setRenderTargetManager(RenderTargetManager* manager) {
    return renderTargetManagerSlot.exchange(manager);
}
UndoHistory* setUndoHistory(UndoHistory* history) { return undoHistorySlot.exchange(history); }
IconSet* setIconSet(IconSet* icons) { return iconSetSlot.exchange(icons); }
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
