// The project manager: project replacement, the scene-file check and the listeners.
#include "app/ApplicationProjectManager.h"

#include <algorithm>
#include <limits>

#include "app/BatchRenderConsumer.h"
#include "app/CommandLineAssetFailures.h"
#include "app/ScriptManager.h"
#include "app/VeltraApp.h"
#include "app/VeltraWindow.h"
#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "foundation/RegularFile.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "render/device/RenderDeviceManager.h"

namespace Veltra {

namespace {

// "Save project": over the project's file, or "Save as" when it has none.
constexpr int32_t kSaveProjectCommandId = 3;

}  // namespace

ApplicationProjectManager::ApplicationProjectManager() : project_(std::make_unique<ApplicationProject>()) {}

ApplicationProjectManager::~ApplicationProjectManager() {
    releaseCurrentProject();
    batchConsumer_.reset();
    project_.reset();
    assetFailures_.reset();
}

void ApplicationProjectManager::removeListener(ProjectManagerListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
}

void ApplicationProjectManager::releaseCurrentProject() {
    if (ChangeManager* changes = AppServices::changeManager()) changes->clearSelection();
    if (veltraApp.scriptManager != nullptr) veltraApp.scriptManager->onRenderEngineReset();
    if (veltraApp.renderDeviceManager != nullptr) veltraApp.renderDeviceManager->stopRendering();
}

void ApplicationProjectManager::replaceProject(std::unique_ptr<ApplicationProject> project) {
    std::unique_ptr<ApplicationProject> previous = std::exchange(project_, std::move(project));
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->projectChanged();
    previous.reset();
}

bool ApplicationProjectManager::confirmCloseProject(const std::string& dialogTitle) {
    if (!project_->isModified() || veltraApp.window == nullptr) return true;
    const FileName file = project_->fileName();
    const std::string name = file.tokens().empty() ? std::string("Untitled") : file.tokens().back();
    switch (showYesNoCancelBox(dialogTitle, "Save changes to " + name + "?", ANSWER_CANCEL, nullptr, "Save",
                               "Discard", "Cancel")) {
        case ANSWER_YES:
            // A save that failed or was cancelled in its chooser leaves the project modified.
            return veltraApp.executeCommand(kSaveProjectCommandId) && !project_->isModified();
        case ANSWER_NO: return true;
        default: return false;
    }
}

void ApplicationProjectManager::newProject() {
    releaseCurrentProject();
    auto project = std::make_unique<ApplicationProject>();
    project->reset();
    replaceProject(std::move(project));
}

bool ApplicationProjectManager::newProjectFromTemplate(const FileName& templateFile) {
    releaseCurrentProject();
    auto project = std::make_unique<ApplicationProject>();
    if (!project->load(templateFile, nullptr, nullptr, nullptr)) return false;
    project->setSavedFile(FileName(), false);
    replaceProject(std::move(project));
    return true;
}

bool ApplicationProjectManager::checkSceneFile(const FileName& file) {
    const std::string suffix = file.getSuffix(true);
    const bool sceneKind = suffix == ".vls" || suffix == ".vlm" || suffix == ".tarq";
    // A relative name logs that only absolute names can be tested and counts as missing.
    const std::string name = file.getFileString();
    if (sceneKind && file.isAbsolute() && isFileNameText(file.getFullString())) {
        // Only a regular file is read: a FIFO would block the read and /dev/zero never end it. What exists
        // but is none is refused with its kind; the size limit applies when the file is read.
        const RegularFile probe(file.getFullString(), std::numeric_limits<uint64_t>::max());
        if (probe.isOpen()) return true;
        if (!probe.isMissing()) {
            showMessageBox("File error", probe.error(), nullptr, 0);
            return false;
        }
    } else if (sceneKind) {
        (void)file.existsAsFile();  // logs why the name cannot be tested
    }
    showMessageBox("File error", (sceneKind ? "File not found (" : "Wrong file type (") + name + ")", nullptr, 0);
    return false;
}

bool ApplicationProjectManager::openFile(const FileName& file, AssetResolveCallback callback, void* userData) {
    if (!checkSceneFile(file)) return false;
    return loadProject(file, nullptr, callback, userData);
}

bool ApplicationProjectManager::loadProject(const FileName& file, const RelinkMap* relinkMap,
                                            AssetResolveCallback callback, void* userData) {
    releaseCurrentProject();
    auto project = std::make_unique<ApplicationProject>();
    if (!project->load(file, relinkMap, callback, userData)) return false;
    if (veltraApp.applicationSettings != nullptr) {
        if (Node* preferences = veltraApp.localPreferences())
            addRecentFile(*preferences, A_RECENT_PROJECT_FILES, file);
    }
    replaceProject(std::move(project));
    return true;
}

void ApplicationProjectManager::setBatchConsumer(std::unique_ptr<BatchRenderConsumer> consumer) {
    batchConsumer_ = std::move(consumer);
}

void ApplicationProjectManager::watchAssetFailures() {
    if (!assetFailures_) assetFailures_ = std::make_unique<CommandLineAssetFailures>();
}

}  // namespace Veltra
