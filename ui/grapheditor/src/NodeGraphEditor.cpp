// The graph editor pane: its tabs of canvases, their titles and close buttons, the graph's observation, the
// view operations, the commands and toolbar, the search for the active canvas and the paste target it offers.
#include "grapheditor/NodeGraphEditor.h"

#include <utility>

#include "app/ApplicationProject.h"
#include "app/PasteTarget.h"
#include "app/VeltraApp.h"
#include "grapheditor/NodeGraphEditorPanel.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/Project.h"
#include "widgets/AppLookAndFeel.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "workspace/TabCloseButton.h"

namespace Veltra {

// Named apart, since the library's sources are compiled in batches.
namespace grapheditorpane {

// Keeps a tab for each open graph, holding the canvas panel that edits it. Tabs are found by the
// graph their panel shows, so there is no second list to keep in step. Opening a tab also observes
// its graph, and the resulting events rename or remove the tab. Changes of the current tab arrive
// through the tab bar and decide which close button is visible. View operations act on the current
// canvas, which the paste target search also uses when the mouse is over no canvas.
constexpr uint32_t kGraphMask = ITEM_DELETE | ITEM_NAME_CHANGED;

Node* projectSettings() {
    ProjectManager* projects = AppServices::projectManager();
    Project* project = projects != nullptr ? projects->currentProject() : nullptr;
    return project != nullptr ? project->projectSettings() : nullptr;
}

NodeGraph* currentRootGraph() {
    ProjectManager* projects = AppServices::projectManager();
    Project* project = projects != nullptr ? projects->currentProject() : nullptr;
    // Casting a null project gives null, so no open project and a project of another kind end the
    // same way.
    auto* application = dynamic_cast<ApplicationProject*>(project);
    return application != nullptr ? application->rootGraph() : nullptr;
}

juce::String titleOf(const NodeGraph& graph, const char* whenEmpty) {
    const juce::String name = juce::String::fromUTF8(graph.name().c_str());
    return name.isEmpty() ? juce::String(whenEmpty) : name;
}

// The paste target: the canvas under the mouse at the mouse point, else the active one at its view centre.
PasteTarget findGraphEditorPasteTarget() {
    PasteTarget target;
    // This may be a child inside a canvas, so the parents are searched when it is not a canvas
    // itself.
    juce::Component* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    auto* panel = dynamic_cast<NodeGraphEditorPanel*>(under);
    if (panel == nullptr && under != nullptr) panel = under->findParentComponentOfClass<NodeGraphEditorPanel>();
    if (panel != nullptr) {
        const juce::Point<float> point = panel->mousePositionInGraph();
        target.position = Vec2<float>{point.x, point.y};
    } else if ((panel = findActiveNodeGraphEditorPanel()) != nullptr) {
        const juce::Point<float> point = panel->viewCentreInGraph();
        target.position = Vec2<float>{point.x, point.y};
    }
    // With neither a canvas under the mouse nor an active one, graph and position keep their
    // initial values.
    if (panel != nullptr) target.graph = panel->getGraph();
    return target;
}

// The editor library offers its paste target from the start.
const bool pasteTargetInstalled = (setPasteTargetFinder(findGraphEditorPasteTarget), true);

}  // namespace grapheditorpane

namespace gep = grapheditorpane;

NodeGraphEditor::NodeGraphEditor(const VeltraModuleInfo& info) : WorkPaneModule(info) {
    (void)gep::pasteTargetInstalled;
    tabs.setTabBarDepth(kTabBarDepth);
    tabs.setOutline(0);
    addAndMakeVisible(tabs);
    // The bar posts its change messages, so changeListenerCallback() runs some time after a tab
    // switch unless it is called directly.
    tabs.getTabbedButtonBar().addChangeListener(this);
    if (NodeGraph* root = gep::currentRootGraph()) resetTabs(root);
}

NodeGraphEditor::~NodeGraphEditor() {
    // Removed first, so that clearing the tabs below no longer reaches this half-destroyed object.
    tabs.getTabbedButtonBar().removeChangeListener(this);
    if (ChangeManager* changes = AppServices::changeManager()) changes->stopObserving(this);
    // The panels were given a pointer to this editor, so they are destroyed while it still exists.
    tabs.clearTabs();
}

void NodeGraphEditor::observe(NodeGraph* graph) {
    if (ChangeManager* changes = AppServices::changeManager()) changes->observeItem(graph, this, gep::kGraphMask, nullptr);
}

// Null for an index outside the tabs or for content that is not a canvas, which is why callers
// check the result.
NodeGraphEditorPanel* NodeGraphEditor::panelAt(int index) const {
    return dynamic_cast<NodeGraphEditorPanel*>(tabs.getTabContentComponent(index));
}

NodeGraphEditorPanel* NodeGraphEditor::currentPanel() const {
    return dynamic_cast<NodeGraphEditorPanel*>(tabs.getCurrentContentComponent());
}

// Compares graph pointers, so two graphs of the same name keep separate tabs. Gives -1 when the
// graph is not open.
int NodeGraphEditor::findTab(const NodeGraph* graph) const {
    for (int i = 0; i < tabs.getNumTabs(); ++i)
        if (NodeGraphEditorPanel* panel = panelAt(i); panel != nullptr && panel->getGraph() == graph) return i;
    return -1;
}

void NodeGraphEditor::addGraphTab(NodeGraph* graph, const juce::String& title) {
    // The final true hands the panel to the tab component, which deletes it when the tab is
    // removed.
    tabs.addTab(title, getAppLookAndFeel().getDialogBackgroundColour(), new NodeGraphEditorPanel(this, graph), true);
    observe(graph);
}

void NodeGraphEditor::resetTabs(NodeGraph* root) {
    if (ChangeManager* changes = AppServices::changeManager()) {
        // The graphs are read from the panels, so observation has to end before clearTabs()
        // deletes them.
        for (int i = 0; i < tabs.getNumTabs(); ++i)
            if (NodeGraphEditorPanel* panel = panelAt(i)) changes->stopObservingItem(panel->getGraph(), this);
    }
    tabs.clearTabs();
    // A null root leaves the editor without tabs, and currentPanel() is then null.
    if (root == nullptr) return;
    // This tab is given no close button, unlike those made by openGraphTab().
    addGraphTab(root, gep::titleOf(*root, " "));
    tabs.setCurrentTabIndex(0);
}

void NodeGraphEditor::openGraphTab(NodeGraph* graph) {
    if (graph == nullptr) return;
    // A graph that is already open is brought to the front and does not get a second tab or
    // observation.
    if (const int index = findTab(graph); index >= 0) {
        tabs.setCurrentTabIndex(index);
        return;
    }
    addGraphTab(graph, gep::titleOf(*graph, "Node graph"));
    // addTab() appends, so the new tab is the last one.
    const int index = tabs.getNumTabs() - 1;
    tabs.setCurrentTabIndex(index);
    if (juce::TabBarButton* button = tabs.getTabbedButtonBar().getTabButton(index))
        button->setExtraComponent(new TabCloseButton(), juce::TabBarButton::beforeText);
    // Called directly because the close button was added after the tab became current. The new
    // button shows and the previous tab's is hidden without waiting for the posted message.
    changeListenerCallback(&tabs.getTabbedButtonBar());
}

void NodeGraphEditor::openGraphTabAndSelect(NodeGraph* graph, NodeItem* item) {
    openGraphTab(graph);
    // Relies on openGraphTab() having made the graph's canvas the current one.
    if (NodeGraphEditorPanel* panel = currentPanel()) panel->revealItem(item);
}

void NodeGraphEditor::fitView() {
    if (NodeGraphEditorPanel* panel = currentPanel()) panel->fitAll();
}

void NodeGraphEditor::rearrangeAndFit(bool recursive) {
    NodeGraphEditorPanel* panel = currentPanel();
    if (panel == nullptr) return;
    if (recursive)
        panel->getGraph()->unfoldRecursive();
    else
        panel->getGraph()->unfold();
    // Fitted after the rearrangement, so that the view is worked out from the new node positions.
    panel->fitAll();
}

void NodeGraphEditor::onNodeItemChange(const ChangeEvent& event, void*) {
    // Only graphs have tabs, and asGraph() below needs an item that is not a node.
    if (event.item == nullptr || event.item->isNode()) return;
    const int index = findTab(&event.item->asGraph());
    if (index < 0) return;
    if (event.type == ITEM_DELETE) {
        // Done while the graph can still be named as the observed item; removing the tab then
        // deletes its panel.
        if (ChangeManager* changes = AppServices::changeManager()) changes->stopObservingItem(event.item, this);
        tabs.removeTab(index);
    } else if (event.type == ITEM_NAME_CHANGED) {
        tabs.setTabName(index, juce::String::fromUTF8(event.item->name().c_str()));
    }
}

void NodeGraphEditor::changeListenerCallback(juce::ChangeBroadcaster*) {
    juce::TabbedButtonBar& bar = tabs.getTabbedButtonBar();
    const int current = bar.getCurrentTabIndex();
    // Tabs without an extra component, such as the root graph's, are passed over.
    for (int i = 0; i < bar.getNumTabs(); ++i)
        if (juce::TabBarButton* button = bar.getTabButton(i))
            if (juce::Component* extra = button->getExtraComponent()) extra->setVisible(i == current);
}

void NodeGraphEditor::getCommandIds(juce::Array<int>& ids) {
    // Copy, paste, cut and delete nodes, undo and redo.
    ids.addArray({13, 14, 12, 15, 16, 17});
}

void NodeGraphEditor::getDefaultToolbarItemIds(juce::Array<int>& ids) {
    // Recenter; rearrange, rearrange recursively; the four render toggles; snap grid, show grid.
    ids.addArray({62, -1, 63, 64, -1, 65, 66, 67, 68, -1, 112, 113});
}

void NodeGraphEditor::updateToolbarState() {
    Node* settings = gep::projectSettings();
    // Without an open project the buttons keep the state they had.
    if (settings == nullptr) return;
    // The pairs match those in installGraphEditorCommandBodies(), so each button shows the
    // attribute its command flips. A new switch needs an entry in both places.
    static constexpr std::pair<int, AttributeId> kToggles[] = {
        {65, A_RENDER_RENDERTARGET_NODES}, {66, A_RENDER_MESH_NODES}, {67, A_RENDER_MATERIAL_NODES},
        {68, A_RENDER_TEXTURE_NODES},      {112, A_GRID_SNAP},        {113, A_GRID_DISPLAY}};
    for (const auto& [command, attribute] : kToggles)
        setToolbarItemState(command, settings->getAttributeValue<bool>(attribute), true);
}

void NodeGraphEditor::resized() { tabs.setBounds(getLocalBounds()); }

void NodeGraphEditor::paint(juce::Graphics& g) {
    // Fills only what lies under the tabs. Once resized() has given them the whole pane, nothing
    // is left to paint.
    const juce::Rectangle<int> below = getLocalBounds().withTrimmedTop(tabs.getBottom());
    if (!below.isEmpty()) {
        g.setColour(getAppLookAndFeel().getDialogBackgroundColour());
        g.fillRect(below);
    }
}

// Null when there is no workspace component, no open graph editor pane, or no current tab in it.
NodeGraphEditorPanel* findActiveNodeGraphEditorPanel() {
    auto* workspace = dynamic_cast<ProjectWorkspaceComponent*>(veltraApp.projectWorkspace());
    if (workspace == nullptr) return nullptr;
    auto* editor = dynamic_cast<NodeGraphEditor*>(workspace->findModule(NodeGraphEditor::kModuleId));
    return editor != nullptr ? editor->currentPanel() : nullptr;
}

}  // namespace Veltra
