// The application object: its single instance, the display name and the accessors of its services.
#include "app/VeltraApp.h"

#include "app/VeltraWindow.h"
#include "foundation/Log.h"
#include "foundation/Version.h"
#include "services/AppServices.h"
#include "nodes/Project.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "nodetypes/graphs/PreviewSettingsGraph.h"

namespace Veltra {

namespace {

// Constant-initialised, so it is 0 before any static object of the process is built.
std::atomic<int32_t> instances{0};

Node* applicationSettingsNode(const ApplicationSettingsGraph* settings, NodeType type) {
    // The settings do not exist before they are created in start-up or after shut-down, so the
    // import preferences read as null then.
    return settings != nullptr ? settings->findFirstNode(type) : nullptr;
}

}  // namespace

VeltraApp veltraApp;

VeltraApp::VeltraApp() {
    // The counter's earlier value tells whether another instance exists. A second one is only
    // logged here, but it raises the count to 2, and startup() refuses to run unless the count is
    // exactly 1.
    if (instances.fetch_add(1) != 0) logError("Tried to instantiate Veltra application more than once.");
}

VeltraApp::~VeltraApp() { instances.fetch_sub(1); }

int32_t VeltraApp::instanceCount() { return instances.load(); }

bool VeltraApp::canQuit() {
    // Without a project manager nothing needs confirming and quitting is allowed; otherwise
    // confirmCloseProject() decides.
    return projectManager == nullptr || projectManager->confirmCloseProject("Exit VeltraRender");
}

Node* VeltraApp::localPreferences() const {
    // Shut-down clears this field before destroying the settings, so callers must expect null at
    // both ends of the application's life.
    return applicationSettings != nullptr ? applicationSettings->localPreferencesNode() : nullptr;
}

Node* VeltraApp::objImportPreferences() const { return applicationSettingsNode(applicationSettings, NT_IMPORT_OBJ_PREFS); }

Node* VeltraApp::alembicImportPreferences() const {
    return applicationSettingsNode(applicationSettings, NT_IMPORT_ALEMBIC_PREFS);
}

Node* VeltraApp::vdbImportPreferences() const { return applicationSettingsNode(applicationSettings, NT_IMPORT_VDB_PREFS); }

Node* VeltraApp::materialBallMesh() const {
    return previewSettings != nullptr ? previewSettings->materialBallMesh() : nullptr;
}

Node* VeltraApp::previewCamera() const { return previewSettings != nullptr ? previewSettings->previewCamera() : nullptr; }

// A benchmark or a script without user interface creates no window, so there is no workspace even
// though the application is running.
ProjectWorkspace* VeltraApp::projectWorkspace() const { return window != nullptr ? window->projectWorkspace() : nullptr; }

StatusBarComponent* VeltraApp::statusBar() const { return AppServices::statusBar(); }

std::string applicationDisplayName() { return std::string(kProductName) + " " + kVersionText; }

}  // namespace Veltra
