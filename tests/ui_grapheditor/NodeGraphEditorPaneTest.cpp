// The graph editor pane in a real window on an application project: the root tab and the tabs of nested graphs
// (titles, close buttons, one tab per graph, closing and retitling from the model), resetting, fitting, the
// toolbar's grid toggle, and the paste target of a paste without a graph with two panes open.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "app/ApplicationProject.h"
#include "app/ApplicationUndoHistory.h"
#include "app/Clipboard.h"
#include "app/Module.h"
#include "app/ProjectActions.h"
#include "app/ResourceRecordTable.h"
#include "app/VeltraApp.h"
#include "app/VeltraWindow.h"
#include "apptestsupport/RecordingWindow.h"
#include "grapheditor/GraphEditorAccess.h"
#include "grapheditor/NodeGraphEditor.h"
#include "grapheditor/NodeGraphEditorPanel.h"
#include "grapheditor/NodeItemComponent.h"
#include "files/ResourceData.h"
#include "guitestsupport/GuiTest.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "nodetypes/services/ResourceRecords.h"
#include "widgets/IconRecordTable.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "workspace/TabCloseButton.h"

namespace panetest {
namespace {

using namespace Veltra;

// Hands out whichever project the fixture has put in the pointer without owning it, so the pointer
// must be nulled before that project is deleted.
class ProjectOf : public ProjectManager {
public:
    Project* project = nullptr;
    Project* currentProject() override { return project; }
};

// Each test gets a fresh project, undo history and set of service doubles; the editor itself is
// built only when a test calls showEditor(), so graphs can be prepared before it or added while it
// is showing.
class NodeGraphEditorPaneTest : public testsupport::GuiTest {
protected:
    // The order matters: the current record source is remembered before the binding is installed,
    // and the services are in place before the settings graph, the project and the editor are
    // created.
    void SetUp() override {
        GuiTest::SetUp();
        // The tabs' close buttons show their image from the build's resource data file.
        previousSource = ResourceRecords::source();
        installResourceRecordBinding();
        std::string error;
        // A failed load leaves SetUp at this point. GoogleTest then skips the test body but still
        // runs TearDown, which therefore has to cope with services, project and info being null.
        ASSERT_TRUE(loadResourceDataFile(error, FileName(std::filesystem::path(VELTRA_RESOURCE_FILE).parent_path().string())))
            << error;
        // The doubles receive the addresses of fixture members, so changes, projects and history
        // have to outlive services.
        services = std::make_unique<testdoubles::ScopedServices>(&changes, &projects, nullptr, &history);
        preferencesGraph = std::make_unique<ApplicationSettingsGraph>();
        project = std::make_unique<ApplicationProject>();
        projects.project = project.get();
        history.reset();
        // The factory returns a bare new object, so whoever calls it takes ownership. The fixture
        // doesn't go through it: showEditor() builds the editor directly from this info.
        info = std::make_unique<WorkPaneModuleInfo>(
            NodeGraphEditor::kModuleId, FileName(), [](const VeltraModuleInfo& i) { return new NodeGraphEditor(i); }, 4,
            "Nodegraph editor", "the graph editor", true, true);
    }
    // Takes things down in the reverse order of use: the editor goes before the info it was built
    // from, the project pointer is nulled before the project is deleted, and the services go after
    // everything created under them. The record source saved in SetUp is put back last.
    void TearDown() override {
        GuiTest::TearDown();
        editor.reset();
        info.reset();
        projects.project = nullptr;
        project.reset();
        history.release();
        preferencesGraph.reset();
        services.reset();
        releaseResourceRecords();
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource);
    }
    // The editor stays owned by the fixture, so the returned reference holds until TearDown or
    // another call of this method, which would destroy the earlier editor.
    NodeGraphEditor& showEditor() {
        editor = std::make_unique<NodeGraphEditor>(*info);
        show(*editor, 800, 600);
        return *editor;
    }
    RootNodeGraph& scene() { return *project->rootGraph(); }
    // The new graph belongs to the root scene, so callers never delete the pointer and must not
    // use it after scene().deleteItem(). Graphs left at the default position lie on top of each
    // other, which doesn't matter to tests that open them with openGraphTab() instead of clicking.
    NodeGraph* nested(const char* name, Vec2<float> position = {0, 0}) {
        return scene().createGraph(GT_STANDARD, 0, name, false, position);
    }
    // Null means either that there is no such tab or that the tab has no close button, so tests
    // assert the number of tabs before they expect null here.
    juce::Component* closeButtonOf(int tab) {
        juce::TabBarButton* button = editor->getTabs().getTabbedButtonBar().getTabButton(tab);
        return button != nullptr ? button->getExtraComponent() : nullptr;
    }
    // A double click at an offset from the box's centre (two double clicks at one spot would count four clicks).
    void doubleClickItem(NodeGraphEditorPanel& panel, NodeItem* item, float offset = 0) {
        // The offset is added after the conversion to view coordinates, so it is in pixels
        // whatever the zoom, and it has to be small enough to stay inside the box.
        const juce::Point<float> v = panel.graphToView(panel.componentOf(item)->getCentre()) + juce::Point<float>(offset, 0);
        click(panel, v.x, v.y);
        click(panel, v.x, v.y);
        runLoopFor(20);
    }

    // Members are destroyed from the bottom up, so the look and feel, constructed first, is still
    // there while all the others go away.
    testsupport::AppLookAndFeelScope lookAndFeel;
    ChangeManager changes;
    ProjectOf projects;
    ApplicationUndoHistory history;
    std::unique_ptr<testdoubles::ScopedServices> services;
    std::unique_ptr<ApplicationSettingsGraph> preferencesGraph;
    std::unique_ptr<ApplicationProject> project;
    std::unique_ptr<WorkPaneModuleInfo> info;
    std::unique_ptr<NodeGraphEditor> editor;
    ResourceRecordSource* previousSource = nullptr;
};

// Covers both outcomes of a double click on a graph's box: the first adds a tab and makes it
// current, the second finds the existing tab and only switches to it.
TEST_F(NodeGraphEditorPaneTest, DoubleClickingANestedGraphTwiceGivesOneTabCurrentTheSecondTime) {
    scene().setName("");
    NodeGraph* inner = nested("inner", {0, 50});
    Node* value = inner->createNode(NT_TEX_FLOAT, 0, "value", false, false, {0, -60});
    inner->createNode(NT_TEX_MIX, 0, "mix", false, false, {0, 60})->pinIx(1)->connectTo(value, 0);
    NodeGraphEditor& pane = showEditor();
    juce::TabbedComponent& tabs = pane.getTabs();
    ASSERT_EQ(tabs.getNumTabs(), 1);
    // The root graph's name is empty here, and its tab is titled with a single space rather than
    // an empty string.
    EXPECT_EQ(tabs.getTabNames()[0], " ");
    EXPECT_EQ(closeButtonOf(0), nullptr);
    EXPECT_EQ(tabs.getTabBarDepth(), NodeGraphEditor::kTabBarDepth);
    // This reference is used again after the second tab has opened, so it relies on the root panel
    // surviving a change of tab.
    NodeGraphEditorPanel& rootPanel = *pane.currentPanel();
    EXPECT_EQ(rootPanel.getEditor(), &pane);
    // Puts the graph's origin at view point (400, 200) at zoom 1, so the nested graph at (0, 50)
    // lands near (400, 250), well inside the window where the click can reach it.
    rootPanel.setView({400, 200}, 1.0f);
    doubleClickItem(rootPanel, inner);
    ASSERT_EQ(tabs.getNumTabs(), 2);
    EXPECT_EQ(tabs.getCurrentTabIndex(), 1);
    EXPECT_EQ(pane.currentPanel()->getGraph(), inner);
    EXPECT_EQ(tabs.getTabNames()[1], "inner");
    // The root panel has to be the visible one again before its box can be clicked a second time.
    tabs.setCurrentTabIndex(0);
    runLoopFor(20);
    doubleClickItem(rootPanel, inner, 20);
    EXPECT_EQ(tabs.getNumTabs(), 2);
    EXPECT_EQ(tabs.getCurrentTabIndex(), 1);
    pane.currentPanel()->fitAll();
    runLoopFor(20);
    screenshot("tabs");
}

TEST_F(NodeGraphEditorPaneTest, OnlyTheCurrentOpenedTabShowsItsCloseButton) {
    NodeGraph* first = nested("first");
    NodeGraph* unnamed = nested("");
    NodeGraphEditor& pane = showEditor();
    pane.openGraphTab(first);
    pane.openGraphTab(unnamed);
    runLoopFor(20);
    juce::TabbedComponent& tabs = pane.getTabs();
    ASSERT_EQ(tabs.getNumTabs(), 3);
    // A graph that has no name when its tab is opened gets this fallback title.
    EXPECT_EQ(tabs.getTabNames()[2], "Node graph");
    EXPECT_EQ(closeButtonOf(0), nullptr);
    // The cast gives null for a missing component as well as for one of another type, so these two
    // assertions also guard the dereferences below.
    ASSERT_NE(dynamic_cast<TabCloseButton*>(closeButtonOf(1)), nullptr);
    ASSERT_NE(dynamic_cast<TabCloseButton*>(closeButtonOf(2)), nullptr);
    EXPECT_FALSE(closeButtonOf(1)->isVisible());
    EXPECT_TRUE(closeButtonOf(2)->isVisible());
    tabs.setCurrentTabIndex(1);
    runLoopFor(20);
    EXPECT_TRUE(closeButtonOf(1)->isVisible());
    EXPECT_FALSE(closeButtonOf(2)->isVisible());
    // The close button removes its tab; the graph's later deletion finds no tab.
    juce::Component& close = *closeButtonOf(1);
    // The click may destroy the button, so the reference isn't used after this line.
    click(close, close.getWidth() / 2.0f, close.getHeight() / 2.0f);
    runLoopFor(20);
    ASSERT_EQ(tabs.getNumTabs(), 2);
    // The unnamed graph's tab has moved from index 2 to 1, yet the root tab at 0 becomes current.
    EXPECT_EQ(tabs.getCurrentTabIndex(), 0);
    scene().deleteItem(first, false);
    runLoopFor(20);
    EXPECT_EQ(tabs.getNumTabs(), 2);
}

// Changes go to the graphs alone and never to the pane. The message loop runs after each one,
// before the tabs are read, to give the pane time to follow.
TEST_F(NodeGraphEditorPaneTest, TheModelClosesAndRetitlesTabs) {
    NodeGraph* renamed = nested("before");
    NodeGraph* doomed = nested("doomed");
    NodeGraphEditor& pane = showEditor();
    pane.openGraphTab(renamed);
    pane.openGraphTab(doomed);
    juce::TabbedComponent& tabs = pane.getTabs();
    ASSERT_EQ(tabs.getNumTabs(), 3);
    renamed->setName("after");
    runLoopFor(20);
    EXPECT_EQ(tabs.getTabNames()[1], "after");
    renamed->setName("");
    runLoopFor(20);
    // Renaming to an empty name on an open tab gives an empty title, unlike opening a tab for an
    // unnamed graph, which gives "Node graph".
    EXPECT_EQ(tabs.getTabNames()[1], "");
    scene().deleteItem(doomed, false);
    runLoopFor(20);
    ASSERT_EQ(tabs.getNumTabs(), 2);
    // Checks which tab survived, since the count alone would also be right if the wrong one had
    // been closed.
    EXPECT_EQ(pane.panelAt(1)->getGraph(), renamed);
    // A graph nested in the deleted one goes with it, and so does its tab.
    NodeGraph* inner = renamed->createGraph(GT_STANDARD, 0, "inner", false, {0, 0});
    pane.openGraphTab(inner);
    ASSERT_EQ(tabs.getNumTabs(), 3);
    scene().deleteItem(renamed, false);
    runLoopFor(20);
    // Three tabs become one by a single deletion: those of the renamed graph and of the graph
    // inside it both go, and the root's remains.
    EXPECT_EQ(tabs.getNumTabs(), 1);
}

TEST_F(NodeGraphEditorPaneTest, ResetTabsLeavesOneTabForTheGivenRoot) {
    NodeGraphEditor& pane = showEditor();
    pane.openGraphTab(nested("one"));
    pane.openGraphTab(nested("two"));
    ASSERT_EQ(pane.getTabs().getNumTabs(), 3);
    // Belongs to no project and lives only in this test body, whereas the editor lives on until
    // TearDown.
    RootNodeGraph other{standardGraphInfo(), "", kCurrentSceneVersion};
    pane.resetTabs(&other);
    ASSERT_EQ(pane.getTabs().getNumTabs(), 1);
    EXPECT_EQ(pane.currentPanel()->getGraph(), &other);
    EXPECT_EQ(pane.getTabs().getTabNames()[0], " ");
    EXPECT_EQ(closeButtonOf(0), nullptr);
    // Points the pane back at the project's scene before the local graph is destroyed at the end
    // of the test; otherwise the editor would still be showing a graph that is gone.
    pane.resetTabs(&scene());
}

TEST_F(NodeGraphEditorPaneTest, RecenterOnAnEmptyGraphFitsTheDefaultBox) {
    NodeGraphEditor& pane = showEditor();
    NodeGraphEditorPanel& panel = *pane.currentPanel();
    // An arbitrary view away from the expected one, so the checks below can't pass unless
    // fitView() really changes it.
    panel.setView({-300, 77}, 0.5f);
    pane.fitView();
    const float width = static_cast<float>(panel.getWidth()), height = static_cast<float>(panel.getHeight());
    EXPECT_EQ(panel.getZoom(), 1.0f);
    // The default box is 100 units square and centred at zoom 1: a panel 800 wide would get an x
    // offset of (800 - 100) / 2 = 350. The panel's own size is used because the tabs and toolbar
    // take part of the window.
    EXPECT_EQ(panel.getViewOffset(), juce::Point<float>((width - 100) / 2, (height - 100) / 2));
    // Rearranging lays the graph out and fits it.
    scene().createNode(NT_TEX_FLOAT, 0, "a", false, false, {900, 900});
    pane.rearrangeAndFit(false);
    // Asks only that the view centre falls within the laid-out items, so the test doesn't depend
    // on the exact positions the layout picks.
    EXPECT_TRUE(panel.itemsBoundingBox().contains(panel.viewCentreInGraph()));
}

TEST_F(NodeGraphEditorPaneTest, GridDisplayReachesEveryPanelAndTheToolbarWithoutRebuilding) {
    NodeGraphEditor& pane = showEditor();
    pane.openGraphTab(nested("inner"));
    NodeGraphEditorPanel* first = pane.panelAt(0);
    NodeGraphEditorPanel* second = pane.panelAt(1);
    ASSERT_NE(pane.toolbar(), nullptr);
    ASSERT_NE(pane.findToolbarItem(113), nullptr);
    Node* settings = project->projectSettings();
    // The test flips whatever the current value is, so it holds for either default.
    const bool before = settings->getAttributeValue<bool>(A_GRID_DISPLAY);
    settings->setAttributeValue(A_GRID_DISPLAY, !before);
    settings->evaluate(false, false);
    runLoopFor(20);
    // Brings the toolbar buttons up to date before the toggle state of item 113 is read.
    pane.updateToolbarState();
    EXPECT_EQ(first->isGridDisplayed(), !before);
    EXPECT_EQ(second->isGridDisplayed(), !before);
    // The same pointers as before the change show that the panels were updated in place, not
    // replaced.
    EXPECT_EQ(pane.panelAt(0), first);
    EXPECT_EQ(pane.panelAt(1), second);
    EXPECT_EQ(pane.findToolbarItem(113)->getToggleState(), !before);
    EXPECT_TRUE(pane.findToolbarItem(113)->isEnabled());
    juce::Array<int> ids;
    pane.getCommandIds(ids);
    // Arrays compare element by element, so the order of the commands is checked too.
    EXPECT_EQ(ids, juce::Array<int>({13, 14, 12, 15, 16, 17}));
    juce::Array<int> toolbar;
    pane.getDefaultToolbarItemIds(toolbar);
    // In JUCE, -1 is the id of a separator bar; the others are the pane's own items, with the grid
    // toggle, 113, at the end.
    EXPECT_EQ(toolbar, juce::Array<int>({62, -1, 63, 64, -1, 65, 66, 67, 68, -1, 112, 113}));
}

// A clipboard holding one texture node, copied from another graph.
class OneNodeClipboard : public Clipboard {
public:
    // The graph is declared last in the class but is already constructed when this body runs, so
    // the node can be created in it.
    OneNodeClipboard() { graph.createNode(NT_TEX_FLOAT, 0, "pasted", false, false, {0, 0}); }
    // Ignores the items, so the content stays the one node named "pasted" whatever is copied
    // during a test.
    void copyItems(const std::vector<NodeItem*>&) override {}
    bool ownsPasteboard() override { return true; }
    NodeGraph* graphToPaste() override { return &graph; }
    bool holdsSingleItem() override { return true; }
    NodeGraph* sourceGraph() override { return nullptr; }
    PinConnectionList externalConnections() override { return {}; }
    RootNodeGraph graph{standardGraphInfo(), "clipboard", kCurrentSceneVersion};
};

// Reports the workspace the test assigns, null until then, and doesn't own it.
class WorkspaceWindow : public apptestsupport::RecordingWindow {
public:
    ProjectWorkspace* projectWorkspace() override { return workspace; }
    ProjectWorkspace* workspace = nullptr;
};

// Finds the pasted node by its name among the graph's direct items; null means nothing was pasted
// there. Nested graphs aren't searched, which lets a test tell a paste into the scene from one
// into a graph within it.
NodeItem* pastedIn(NodeGraph& graph) {
    for (const auto& entry : graph.items())
        if (entry.first->name() == "pasted") return entry.first;
    return nullptr;
}

TEST_F(NodeGraphEditorPaneTest, PasteGoesUnderTheMouseElseToTheActivePanesViewCentre) {
    OneNodeClipboard board;
    WorkspaceWindow window;
    ProjectWorkspaceComponent workspace;
    window.workspace = &workspace;
    // Takes over the global pointers for the length of the test, and its destructor puts them back
    // even when an ASSERT returns early. Declared after the board, window and workspace, it is
    // destroyed before them, so the globals never point at dead locals.
    struct Restore {
        Clipboard* board = std::exchange(veltraApp.clipboard, nullptr);
        VeltraWindow* window = std::exchange(veltraApp.window, nullptr);
        ~Restore() {
            veltraApp.clipboard = board;
            veltraApp.window = window;
        }
    } restore;
    veltraApp.clipboard = &board;
    veltraApp.window = &window;
    show(workspace, 1000, 700);
    runLoopFor(50);
    auto* docked = dynamic_cast<NodeGraphEditor*>(workspace.findModule(NodeGraphEditor::kModuleId));
    ASSERT_NE(docked, nullptr);
    NodeGraph* floatingGraph = nested("floating");
    workspace.openFloatingPane(NodeGraphEditor::kModuleId);
    runLoopFor(100);
    std::vector<WorkPaneModule*> panes;
    workspace.findModules(NodeGraphEditor::kModuleId, panes);
    ASSERT_EQ(panes.size(), 2u);
    auto* floating = dynamic_cast<NodeGraphEditor*>(panes[1]);
    ASSERT_NE(floating, nullptr);
    floating->openGraphTab(floatingGraph);
    runLoopFor(50);
    // The docked pane counts as active although the floating one was opened later, so the first
    // paste below shows that the mouse position outranks the active pane.
    EXPECT_EQ(findActiveNodeGraphEditorPanel(), docked->currentPanel());

    NodeGraphEditorPanel& under = *floating->currentPanel();
    // The pointer is 60 and 40 pixels off the panel's centre, so a paste at the view centre by
    // mistake would miss the tolerance of 0.5.
    move(under, 60.0f + under.getWidth() / 2.0f, 40.0f + under.getHeight() / 2.0f);
    const juce::Point<float> mouse = under.mousePositionInGraph();
    pasteFromClipboard();
    NodeItem* first = pastedIn(*floatingGraph);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->position().x, mouse.x, 0.5f);
    EXPECT_NEAR(first->position().y, mouse.y, 0.5f);
    EXPECT_EQ(pastedIn(scene()), nullptr);

    // Over no canvas: into the active pane's current tab, at its view centre.
    move(workspace, 2, 2);
    NodeGraphEditorPanel& active = *docked->currentPanel();
    // Read before the paste, so that the expected position can't be affected by it.
    const juce::Point<float> centre = active.viewCentreInGraph();
    pasteFromClipboard();
    NodeItem* second = pastedIn(scene());
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(second->position().x, centre.x, 0.5f);
    EXPECT_NEAR(second->position().y, centre.y, 0.5f);
}

// The cutter's cursor is a pair of blades on a transparent picture whose tip is the hot spot, and a tab's close
// button a cross: neither is the numbered grey tile of a record without a drawing.
TEST_F(NodeGraphEditorPaneTest, TheCutterAndCloseImagesAreDrawnShapes) {
    // Any failure, be it a missing record, empty data or an unknown format, ends in an invalid
    // image, which the assertions on isValid() catch.
    const auto decoded = [](int32_t record) {
        const unsigned char* data = nullptr;
        int32_t size = 0;
        if (!binaryResource(record, data, size) || data == nullptr || size <= 0) return juce::Image();
        return juce::ImageFileFormat::loadFrom(data, size_t(size));
    };
    // The share of pixels with an alpha below 32 of 255: 600 such pixels in a 32 by 32 image give
    // 600 / 1024, about 0.59. The image must be valid, as an empty one would divide by zero.
    const auto transparentShare = [](const juce::Image& image) {
        int transparent = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x) transparent += image.getPixelAt(x, y).getAlpha() < 32 ? 1 : 0;
        return double(transparent) / double(image.getWidth() * image.getHeight());
    };
    const juce::Image cutter = decoded(kCutterCursorRecord);
    ASSERT_TRUE(cutter.isValid());
    EXPECT_GT(cutter.getPixelAt(kCutterHotSpotX, kCutterHotSpotY).getAlpha(), 128) << "the tip is at the hot spot";
    EXPECT_LT(cutter.getPixelAt(kCutterHotSpotX, 2).getAlpha(), 32);
    EXPECT_GT(transparentShare(cutter), 0.5);
    const juce::Image close = decoded(TabCloseButton::kImageRecord);
    ASSERT_TRUE(close.isValid());
    // Half the width serves as the y coordinate too, which counts on the image being square.
    const int mid = close.getWidth() / 2;
    EXPECT_GT(close.getPixelAt(mid, mid).getAlpha(), 200) << "the cross's centre";
    // The top middle lies between the arms of the cross and has to be clear.
    EXPECT_LT(close.getPixelAt(mid, 1).getAlpha(), 32);
    EXPECT_GT(transparentShare(close), 0.5);
}

TEST_F(NodeGraphEditorPaneTest, ShowInGraphEditorSelectsTheItemOrThePinAlone) {
    WorkspaceWindow window;
    ProjectWorkspaceComponent workspace;
    window.workspace = &workspace;
    struct Restore {
        VeltraWindow* window = std::exchange(veltraApp.window, nullptr);
        ~Restore() { veltraApp.window = window; }
    } restore;
    veltraApp.window = &window;
    show(workspace, 1000, 700);
    runLoopFor(50);
    auto* pane = dynamic_cast<NodeGraphEditor*>(workspace.findModule(NodeGraphEditor::kModuleId));
    ASSERT_NE(pane, nullptr);
    NodeGraph* inner = nested("inner");
    Node* value = inner->createNode(NT_TEX_FLOAT, 0, "value", false, false, {0, -60});
    Node* mix = inner->createNode(NT_TEX_MIX, 0, "mix", false, false, {0, 60});
    Node* linker = inner->createNode(NT_IN_FLOAT, 0, "linker", false, true, {0, 120});
    Node* other = scene().createNode(NT_TEX_FLOAT, 0, "other", false, false, {200, 0});
    NodePin* mixPin = mix->pinIx(1);
    // Created through the pin, so this node belongs to the pin rather than lying on the canvas of
    // the graph.
    NodeItem* owned = mixPin->createNode(NT_TEX_FLOAT, 0, "owned", false, false, {0, 0});
    ASSERT_NE(owned, nullptr);
    std::vector<NodeItem*> items;
    std::vector<NodePin*> pins;
    const auto selection = [&] {
        changes.selectedItems(items);
        changes.selectedPins(pins);
    };

    // Selects an item in another graph first, so the check below can tell a replaced selection
    // from an extended one.
    changes.selectItem(other, false, true);
    showItemInGraphEditor(value, nullptr);
    EXPECT_EQ(pane->currentPanel()->getGraph(), inner);
    selection();
    EXPECT_EQ(items, std::vector<NodeItem*>{value}) << "the earlier selection is cleared";
    EXPECT_TRUE(pins.empty());

    // An item inside a pin: the pin of its node, with the item.
    showItemInGraphEditor(owned, nullptr);
    selection();
    EXPECT_TRUE(changes.isPinSelected(mixPin));
    EXPECT_FALSE(changes.isItemSelected(value));

    // A pin of an input linker is shown in the graph that holds the linker.
    showItemInGraphEditor(nullptr, linker->pinIx(0));
    // The linker was created in the nested graph, yet the panel that comes up is that of the scene
    // around it, where the linker's pin is selected.
    EXPECT_EQ(pane->currentPanel()->getGraph(), &scene());
    EXPECT_TRUE(changes.isPinSelected(linker->pinIx(0)));
    EXPECT_FALSE(changes.isPinSelected(mixPin));
}

}  // namespace
}  // namespace panetest
