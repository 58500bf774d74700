// The shared pieces of the command bodies: the project settings node and its writes, the status bar, the
// main window and its workspace.
#include "workspace/CommandAccess.h"

#include "app/VeltraApp.h"
#include "app/VeltraWindow.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NullObjects.h"
#include "nodes/Project.h"
#include "services/StatusBar.h"
#include "workspace/ProjectWorkspaceComponent.h"

namespace Veltra {

namespace {

Node* currentSettingsNode() {
    ProjectManager* projects = AppServices::projectManager();
    Project* project = projects != nullptr ? projects->currentProject() : nullptr;
    return project != nullptr ? project->projectSettings() : nullptr;
}

template <typename T>
void writeSetting(AttributeId id, const T& value) {
    Node* node = currentSettingsNode();
    if (node == nullptr) {
        // The null node has no attributes: the write is logged and skipped.
        nullNodeFallback().setAttributeValue(id, value);
        return;
    }
    node->setAttributeValue(id, value);
    node->evaluate(false, true);
}

}  // namespace

Node& projectSettingsNode() {
    Node* node = currentSettingsNode();
    return node != nullptr ? *node : nullNodeFallback();
}

void writeProjectSetting(AttributeId id, int32_t value) { writeSetting(id, value); }
void writeProjectSetting(AttributeId id, bool value) { writeSetting(id, value); }
void writeProjectSetting(AttributeId id, const std::string& value) { writeSetting(id, value); }

void showStatusMessage(const std::string& text, int milliseconds) {
    if (veltraApp.window == nullptr) return;
    if (StatusBarComponent* bar = veltraApp.window->statusBar()) bar->showMessage(text, milliseconds);
}

ProjectWorkspaceComponent* windowWorkspace() {
    return veltraApp.window != nullptr ? dynamic_cast<ProjectWorkspaceComponent*>(veltraApp.window->projectWorkspace())
                                       : nullptr;
}

juce::Component* mainWindowComponent() { return dynamic_cast<juce::Component*>(veltraApp.window); }

}  // namespace Veltra
