// The scene outliner pane: its descriptor, tab, commands and toolbar, and the "Show in Outliner" action.
#include "outliner/OutlinerComponent.h"

#include "app/ApplicationProject.h"
#include "app/ProjectActions.h"
#include "grapheditor/EditorPanes.h"
#include "outliner/SceneOutlinerComponent.h"
#include "services/AppServices.h"
#include "nodes/NodeGraph.h"
#include "nodes/Project.h"
#include "services/ProjectWorkspace.h"
#include "widgets/AppLookAndFeel.h"
#include "workspace/BuiltInPanes.h"
#include "workspace/DesktopServices.h"
#include "workspace/ProjectWorkspaceComponent.h"

namespace Veltra {

namespace {

constexpr int kTabBarDepth = 22;
enum : int { kCutCommand = 12, kCopyCommand = 13, kPasteCommand = 14, kDeleteCommand = 15, kUndoCommand = 16,
             kRedoCommand = 17, kCollapseAllCommand = 60, kUncollapseAllCommand = 61 };

// Null when the workspace is not the windowed component or when no outliner pane is found in it,
// so callers have to check.
OutlinerComponent* openOutliner() {
    auto* workspace = dynamic_cast<ProjectWorkspaceComponent*>(&projectWorkspace());
    if (workspace == nullptr) return nullptr;
    return dynamic_cast<OutlinerComponent*>(workspace->findModule(kSceneOutlinerPaneId));
}

// Does nothing when no outliner is open; it does not open one.
void showInOpenOutliner(NodeItem* item, NodePin* pin) {
    if (OutlinerComponent* outliner = openOutliner()) outliner->showItem(item, pin);
}

[[maybe_unused]] const bool showInOutlinerRegistered = registerDesktopServiceHooks(
    {[] { setShowInOutlinerHandler(&showInOpenOutliner); }, [] { setShowInOutlinerHandler(nullptr); }});

// Fills the factory slot of the outliner's pane descriptor (module 79) at static initialisation; the library is
// linked whole.
[[maybe_unused]] const bool paneFactoryInstalled = (setSceneOutlinerPaneFactory(&OutlinerComponent::create), true);

}  // namespace

const WorkPaneModuleInfo& OutlinerComponent::moduleDescriptor() { return sceneOutlinerPaneDescriptor(); }

// Each step may be missing: no project manager, no current project, or one that is not an
// ApplicationProject. All give null, which the pane accepts and shows as an empty tree.
NodeGraph* currentSceneGraph() {
    ProjectManager* projects = AppServices::projectManager();
    auto* project = projects != nullptr ? dynamic_cast<ApplicationProject*>(projects->currentProject()) : nullptr;
    return project != nullptr ? project->rootGraph() : nullptr;
}

// Refuses any descriptor that is not a work pane's by returning null. The new pane is returned as
// a plain pointer, so the caller takes it over.
VeltraModule* OutlinerComponent::create(const VeltraModuleInfo& info) {
    if (dynamic_cast<const WorkPaneModuleInfo*>(&info) == nullptr) return nullptr;
    return new OutlinerComponent(info);
}

OutlinerComponent::OutlinerComponent(const VeltraModuleInfo& info) : OutlinerComponent(info, currentSceneGraph()) {}

OutlinerComponent::OutlinerComponent(const VeltraModuleInfo& info, NodeGraph* rootGraph) : WorkPaneModule(info) {
    tabs.setTabBarDepth(kTabBarDepth);
    tabs.setOutline(0);
    addAndMakeVisible(tabs);
    // Held as a plain pointer here because the tab component owns it: the last argument of addTab
    // makes it delete the content with the tab. Deleting it in the destructor as well would free
    // it twice.
    outliner = new SceneOutlinerComponent(rootGraph);
    const std::string name = rootGraph != nullptr ? rootGraph->name() : std::string();
    // A graph without a name, or no graph at all, gets a single space as its tab title.
    tabs.addTab(name.empty() ? juce::String(" ") : juce::String::fromUTF8(name.c_str()),
                getAppLookAndFeel().getDialogBackgroundColour(), outliner, true);
    tabs.setCurrentTabIndex(0);
}

OutlinerComponent::~OutlinerComponent() = default;

void OutlinerComponent::getCommandIds(juce::Array<int>& ids) {
    for (int id : {kCopyCommand, kPasteCommand, kCutCommand, kDeleteCommand, kUndoCommand, kRedoCommand}) ids.add(id);
}

void OutlinerComponent::getDefaultToolbarItemIds(juce::Array<int>& ids) {
    ids.add(kUncollapseAllCommand);
    ids.add(kCollapseAllCommand);
}

void OutlinerComponent::resized() { tabs.setBounds(getLocalBounds()); }

// Acts only while the scene tab, index 0, is the current one; otherwise the command leaves the
// tree as it is.
void OutlinerComponent::collapseAll() {
    if (tabs.getCurrentTabIndex() == 0) outliner->collapseAll();
}

void OutlinerComponent::expandAll() {
    if (tabs.getCurrentTabIndex() == 0) outliner->expandAll();
}

// Unlike collapsing and expanding, this works from any tab, since it brings the scene tab to the
// front itself.
void OutlinerComponent::showItem(NodeItem* item, NodePin* pin) {
    outliner->showItem(item, pin);
    tabs.setCurrentTabIndex(0);
}

}  // namespace Veltra
