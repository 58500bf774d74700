// The bodies of the workspace and work pane commands: reset (94, from "default.vll" of the layouts folder when it
// loads), save (95), load (96) and save as default (97) of layout files, the layouts folder rescan (114), the
// toolbar customisation (71), maximise and restore (72) and the new floating panes (90-93, 27).
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "workspace/CommandAccess.h"
#include "workspace/WorkspaceCommandBodies.h"
#include "app/CommandBodyTable.h"
#include "app/FileChoosers.h"
#include "app/ModuleRegistry.h"
#include "app/VeltraApp.h"
#include "app/VeltraWindow.h"
#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "foundation/ReplacingFile.h"
#include "nodes/Node.h"
#include "workspace/BuiltInPanes.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "workspace/WorkPaneComponent.h"

namespace Veltra {

// Binds the workspace command ids to functions that work on the window's workspace or on a
// component handed over in the parameters. installWorkspaceCommandBodies enters them in the
// CommandBodyTable; each body looks up the workspace and the layouts folder when it runs, so it
// can be installed before either exists. The folder lives in the local preferences, where saving
// the default layout or loading a layout may fill it in. A cancelled chooser counts as success.
// This list and the installs hold the same ids and must be changed together.
const std::initializer_list<int32_t> kWorkspaceCommandIds = {94, 95, 96, 97, 114, 71, 72, 90, 91, 92, 93, 27};

namespace {

// Key under which customiseToolbar expects a WorkPaneComponent pointer; maximizePane reads a
// general component under kComponent instead.
constexpr int kWorkPaneParameter = 2;
constexpr const char* kDefaultLayoutFile = "default.vll";

// The layouts folder preference; empty when not set.
FileName layoutsFolder() {
    Node* preferences = veltraApp.localPreferences();
    return preferences != nullptr ? FileName(preferences->getAttributeValue<std::string>(A_WORKSPACE_LAYOUTS_DIR))
                                  : FileName();
}

// Does nothing without preferences; the chosen folder then serves just the current command.
void storeLayoutsFolder(const FileName& folder) {
    if (Node* preferences = veltraApp.localPreferences()) {
        preferences->setAttributeValue(A_WORKSPACE_LAYOUTS_DIR, folder.getFullString());
        preferences->evaluate(false, true);
    }
}

// Writes the layout text through a replacing file: a failed write leaves the old file as it was.
bool writeLayoutFile(const ProjectWorkspaceComponent& workspace, const FileName& file) {
    const std::string text = workspace.writeLayout().toStdString();
    ReplacingFile out(file.getFullString());
    // The order matters: commit is reached after a complete write, and the first step to fail
    // skips the rest and leads to the message.
    if (out.ok() && out.write(text.data(), text.size()) && out.commit()) return true;
    showMessageBox("Save workspace layout", "Could not save the layout to '" + file.getFullString() + "'.",
                   mainWindowComponent(), 1);
    return false;
}

// Tries the user's default layout first. A folder that is not absolute, a missing file or a failed
// load all fall through to the built-in layout, so a broken default file cannot block the reset.
bool resetWorkspace(CommandParameters&) {
    ProjectWorkspaceComponent* workspace = windowWorkspace();
    if (workspace == nullptr) return true;
    const FileName folder = layoutsFolder();
    if (folder.isAbsolute()) {
        const juce::File defaultLayout = FileName(folder, FileName(kDefaultLayoutFile)).toJuceFile();
        if (defaultLayout.existsAsFile() && workspace->loadLayoutFile(defaultLayout.getFullPathName().toStdString()))
            return true;
    }
    workspace->resetLayout();
    return true;
}

bool saveLayout(CommandParameters&) {
    ProjectWorkspaceComponent* workspace = windowWorkspace();
    if (workspace == nullptr) return false;
    FileName start = layoutsFolder();
    const FileName file = browseForFile(veltraApp, "Save workspace layout", "*.vll", false, AttributeId(0), start);
    // An empty name means the user cancelled, which is not reported as a failure.
    if (file.isEmpty()) return true;
    return writeLayoutFile(*workspace, file);
}

bool saveDefaultLayout(CommandParameters&) {
    ProjectWorkspaceComponent* workspace = windowWorkspace();
    if (workspace == nullptr) return false;
    FileName folder = layoutsFolder();
    // Asks for a folder when no absolute one is stored, and remembers the answer, so that the next
    // reset finds the default layout there.
    if (!folder.isAbsolute()) {
        folder = browseForDirectory(veltraApp, "Choose the layouts folder.", AttributeId(0), FileName());
        if (folder.isEmpty()) return true;
        storeLayoutsFolder(folder);
    }
    return writeLayoutFile(*workspace, FileName(folder, FileName(kDefaultLayoutFile)));
}

bool loadLayout(CommandParameters&) {
    ProjectWorkspaceComponent* workspace = windowWorkspace();
    if (workspace == nullptr) return true;
    const FileName folder = layoutsFolder();
    const FileName file = browseForFile(veltraApp, "Choose layout file.", "*.vll", true, AttributeId(0), folder);
    if (file.isEmpty()) return true;
    // The user is told of the failure here, so the command still returns true.
    if (!workspace->loadLayoutFile(file.getFullString())) {
        showMessageBox("Invalid layout file", "Failed to parse layout file.", mainWindowComponent(), 1);
        return true;
    }
    // Adopts the file's folder when none was set yet; loading from elsewhere later leaves an
    // existing preference alone.
    if (folder.isEmpty()) storeLayoutsFolder(file.getParent());
    return true;
}

bool customiseToolbar(CommandParameters& parameters) {
    const auto found = parameters.values.find(kWorkPaneParameter);
    WorkPaneComponent* const* pane =
        found != parameters.values.end() ? std::any_cast<WorkPaneComponent*>(&found->second) : nullptr;
    // The first test covers a missing key and a value of another type, for which any_cast gives
    // null; the second covers a stored null pointer.
    if (pane == nullptr || *pane == nullptr) {
        logErrorFmt("No work pane specified for the command!");
        return false;
    }
    (*pane)->customiseToolbar();
    return true;
}

bool maximizePane(CommandParameters& parameters) {
    const auto found = parameters.values.find(CommandParameters::kComponent);
    juce::Component* const* component =
        found != parameters.values.end() ? std::any_cast<juce::Component*>(&found->second) : nullptr;
    if (component == nullptr || *component == nullptr) return false;
    // The search goes upwards from the component and does not consider the component itself, so
    // the command has to be given something inside the pane, such as its module.
    auto* pane = (*component)->findParentComponentOfClass<WorkPaneComponent>();
    auto* workspace = pane != nullptr ? pane->findParentComponentOfClass<ProjectWorkspaceComponent>() : nullptr;
    if (workspace == nullptr) return false;
    // One command serves both directions: a maximised pane is restored, any other is maximised.
    workspace->handlePaneMenuResult(pane, workspace->isPaneMaximized(pane) ? kPaneMinimize : kPaneMaximize);
    return true;
}

// Returns a body that carries its module id, so one function serves all the floating pane
// commands.
CommandBodyTable::Body createPane(int32_t moduleId) {
    return [moduleId](CommandParameters&) {
        ProjectWorkspaceComponent* workspace = windowWorkspace();
        // The id must also be known to the registry; otherwise no window is opened and the command
        // fails.
        if (workspace == nullptr || !veltraApp.moduleRegistry().findCommandState(moduleId)) {
            logError("cannot create a work pane module for id %d", moduleId);
            return false;
        }
        workspace->openFloatingPane(moduleId);
        return true;
    };
}

}  // namespace

void installWorkspaceCommandBodies() {
    CommandBodyTable& table = CommandBodyTable::instance();
    table.install(94, resetWorkspace);
    table.install(95, saveLayout);
    table.install(96, loadLayout);
    table.install(97, saveDefaultLayout);
    table.install(114, [](CommandParameters&) {
        if (veltraApp.window != nullptr) veltraApp.window->scanLayoutFolder();
        return true;
    });
    table.install(71, customiseToolbar);
    table.install(72, maximizePane);
    table.install(90, createPane(kNodeGraphEditorPaneId));
    table.install(91, createPane(kNodeInspectorPaneId));
    table.install(92, createPane(kSceneOutlinerPaneId));
    table.install(93, createPane(kRenderViewportPaneId));
    table.install(27, createPane(kLogViewerPaneId));
}

}  // namespace Veltra
