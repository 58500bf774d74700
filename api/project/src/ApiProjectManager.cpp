// Veltra::ApiProjectManager over the application's project manager: the getters, the reset and load run on
// the message thread, and the observers.
#include "veltra/ApiProjectManager.h"

#include <string>

#include "ApiHandles.h"
#include "ApiLogFlags.h"
#include "ApiMessageThreadCall.h"
#include "ApiProjectObservers.h"
#include "api/ApiProjectWindowsSeam.h"
#include "app/ApplicationProjectManager.h"
#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "services/AppServices.h"

namespace Veltra {

namespace {

// Answers plug-in calls about the open project. The project manager and its project are looked up
// afresh on each call, so no pointer to either is kept here while projects come and go; a manager
// of another class counts as none, because the cast then yields null. Getters work on the calling
// thread and return API handles, reset and load hand their work to the message thread and return
// its bool, and observer calls go on to the registry in apiproject.
ApplicationProjectManager* applicationManager() {
    return dynamic_cast<ApplicationProjectManager*>(AppServices::projectManager());
}

ApplicationProject* currentApplicationProject() {
    ApplicationProjectManager* manager = applicationManager();
    return manager != nullptr ? manager->applicationProject() : nullptr;
}

// False stands for two cases: no manager, which is logged, and a close that was not confirmed,
// which is not. The question comes first, so a refusal leaves the API's windows open and
// newProject uncalled.
bool resetOnThisThread() {
    ApplicationProjectManager* manager = applicationManager();
    if (manager == nullptr) {
        logError("there is no project manager");
        return false;
    }
    if (!manager->confirmCloseProject("New VeltraRender Scene")) return false;
    // The API's windows show the project that goes: the node graph window closes, the database window is closed
    // as by its close button.
    closeInstalledApiProjectWindows();
    manager->newProject();
    return true;
}

}  // namespace

// Null without a log line when there is no project, unlike projectSettings and
// previewRenderTarget, which report it.
ApiRootNodeGraph* ApiProjectManager::rootNodeGraph() {
    ApplicationProject* project = currentApplicationProject();
    return project != nullptr ? apiHandle(project->rootGraph()) : nullptr;
}

ApiNode* ApiProjectManager::applicationPreferences() {
    Node* node = veltraApp.localPreferences();
    if (node == nullptr) logError("Could not find local preferences settings node!!!");
    return apiHandle(node);
}

ApiNode* ApiProjectManager::materialBall() {
    Node* node = veltraApp.materialBallMesh();
    if (node == nullptr) logError("Could not find material ball mesh!!!");
    return apiHandle(node);
}

ApiNode* ApiProjectManager::projectSettings() {
    ApplicationProject* project = currentApplicationProject();
    if (project == nullptr) {
        logError("Could not find project settings node!!!");
        return nullptr;
    }
    return apiHandle(project->projectSettings());
}

ApiNode* ApiProjectManager::previewRenderTarget() {
    ApplicationProject* project = currentApplicationProject();
    if (project == nullptr) {
        logError("Could not find preview render target node!!!");
        return nullptr;
    }
    return apiHandle(project->previewRenderTarget());
}

const char* ApiProjectManager::getCurrentProject() {
    // One string per thread keeps the returned pointer valid after the return. The next call on
    // the same thread overwrites it, so a caller that needs the name longer must copy it. Without
    // a project the text is empty, never null.
    thread_local std::string name;
    ApplicationProject* project = currentApplicationProject();
    name = project != nullptr ? project->fileName().getFullString() : std::string();
    return name.c_str();
}

bool ApiProjectManager::resetProject() {
    if (apiProject) logPrefixFmt("apiProject", "Resetting project");
    return callOnMessageThread([] { return resetOnThisThread(); });
}

bool ApiProjectManager::loadProject(const char* path, AssetResolveCallback assetResolveCallback, void* userData) {
    const std::string text = path != nullptr ? path : "";
    if (apiProject) logPrefixFmt("apiProject", "Loading project from '%s'", text.c_str());
    FileName file;
    file.set(text.c_str());
    // Capturing by reference relies on the call returning only once the lambda has delivered its
    // bool: file and the two callback arguments live on this stack frame.
    return callOnMessageThread([&] {
        ApplicationProjectManager* manager = applicationManager();
        if (manager == nullptr) {
            logError("there is no project manager");
            return false;
        }
        return manager->openFile(file, assetResolveCallback, userData);
    });
}

bool ApiProjectManager::loadedFromPackage() {
    ApplicationProjectManager* manager = applicationManager();
    return manager != nullptr && manager->loadedFromPackage();
}

// With a null manager the observer is still registered, but nothing calls it until a later
// addition brings a manager and attaches the shared dispatcher.
void ApiProjectManager::addObserver(Observer& observer) {
    apiproject::addObserver(applicationManager(), boundAddress(observer));
}

void ApiProjectManager::removeObserver(Observer& observer) {
    Observer* address = boundAddress(observer);
    // One listener goes per call: an observer added twice needs two removals, and a third one ends
    // up here.
    if (!apiproject::removeObserver(address)) logError("ApiProjectManager::Observer %p not found", static_cast<void*>(address));
}

}  // namespace Veltra
