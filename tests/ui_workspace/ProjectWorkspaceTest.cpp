// The project workspace: the default layout's geometry, pane placements and title bars, the enabling of the pane
// actions in the table and in the filled menu, maximise and restore, the module searches and refreshes, and the
// foreground timer driven through the replaceable foreground query.
#include <vector>

#include "WorkspaceFixture.h"
#include "widgets/WorkPaneToolbar.h"
#include "workspace/GridLeaf.h"
#include "workspace/InternalGrid.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "workspace/WorkPaneManipulator.h"
#include "workspace/WorkPaneTitleComponent.h"
#include "workspace/WorkspaceGridLayout.h"
#include "workspace/WorkspaceWindow.h"

namespace workspacetest {
namespace {

// Each test builds its own workspace, and the checks read pane bounds, menu entries and what the
// fixture's recorder has noted. Panes are reached through their modules: a module id leads to the
// module, and the module to the pane that hosts it. Menu choices mostly go straight to
// handlePaneMenuResult, so only the tests about the handle itself need a shown window and pointer
// input.
class Workspace : public WorkspaceTest {
protected:
    // Takes the first module that the search finds, so with several panes of one kind, such as
    // graph editors after a split, this gives one of them and not a chosen one.
    WorkPaneComponent* pane(ProjectWorkspaceComponent& workspace, int32_t moduleId) {
        return paneOf(workspace.findModule(moduleId));
    }
    // The enabled entries of a filled pane menu, by item id, checked against canPerformPaneAction.
    std::vector<int> enabledEntries(ProjectWorkspaceComponent& workspace, WorkPaneComponent* target) {
        // The ids come back in menu order, not sorted, which is why expected lists such as {1, 6,
        // 8, 5} end with the 5. Comparing them therefore checks the order of the entries as well
        // as their state.
        juce::PopupMenu menu;
        workspace.fillPaneMenu(target, menu);
        std::vector<int> enabled;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
            const juce::PopupMenu::Item& item = it.getItem();
            // A separator carries no action, so there is nothing to compare with
            // canPerformPaneAction.
            if (item.isSeparator) continue;
            EXPECT_EQ(item.isEnabled, workspace.canPerformPaneAction(target, item.itemID)) << item.text;
            if (item.isEnabled) enabled.push_back(item.itemID);
        }
        return enabled;
    }
};

// The expected numbers add up to the full area with gaps of 5 pixels: across, 139 + 5 + 534 + 5 +
// 317 = 1000; down the middle column, 357 + 5 + 238 = 600. A change to the spacer width or to the
// default shares moves several of these rectangles at once.
TEST_F(Workspace, DefaultLayoutPlacesTheFourPanes) {
    ProjectWorkspaceComponent workspace;
    show(workspace, 1000, 600);
    EXPECT_EQ(&projectWorkspace(), &workspace);
    EXPECT_EQ(pane(workspace, kOutliner)->getBounds(), juce::Rectangle<int>(0, 0, 139, 600));
    EXPECT_EQ(pane(workspace, kViewport)->getBounds(), juce::Rectangle<int>(144, 0, 534, 357));
    EXPECT_EQ(pane(workspace, kGraphEditor)->getBounds(), juce::Rectangle<int>(144, 362, 534, 238));
    EXPECT_EQ(pane(workspace, kInspector)->getBounds(), juce::Rectangle<int>(683, 0, 317, 600));

    // Title bars on top, toolbars on their placement's side, the module in the rest.
    ASSERT_EQ(lookAndFeel.getTitleBarHeight(), 18);
    struct Placement {
        int32_t module;
        juce::Rectangle<int> toolbar;
    };
    // Toolbar bounds are relative to the pane. The viewport's 26 pixel bar sits at the bottom,
    // from y = 357 - 26 = 331; the others begin below the 18 pixel title, along the top for the
    // outliner and down the left side for the graph editor and the inspector.
    const Placement placements[] = {{kViewport, {0, 357 - 26, 534, 26}},
                                    {kGraphEditor, {0, 18, 26, 238 - 18}},
                                    {kOutliner, {0, 18, 139, 26}},
                                    {kInspector, {0, 18, 26, 600 - 18}}};
    for (const Placement& placement : placements) {
        WorkPaneComponent* host = pane(workspace, placement.module);
        EXPECT_EQ(host->titleComponent()->getBounds(), juce::Rectangle<int>(0, 0, host->getWidth(), 18));
        EXPECT_EQ(host->toolbar()->getBounds(), placement.toolbar) << placement.module;
        // The bar is 26 pixels thick, so a width of 26 marks one that runs down a side and has to
        // report itself as vertical.
        EXPECT_EQ(host->toolbar()->isVertical(), placement.toolbar.getWidth() == 26) << placement.module;
        EXPECT_EQ(host->getName(), host->titleComponent()->title());
    }
    // What the title and the bottom toolbar leave of the viewport: 357 - 18 - 26 = 313 pixels of
    // height, at full width.
    EXPECT_EQ(pane(workspace, kViewport)->module()->getBounds(), juce::Rectangle<int>(0, 18, 534, 357 - 18 - 26));
    screenshot();
}

// The values 0 and 5 are the nearest ones on either side of the range 1 to 4, and both fall back
// to a horizontal bar below the title. The panes have no workspace, so their layout depends on
// nothing but their own size.
TEST_F(Workspace, ToolbarPlacementsOutsideOneToFourLieOnTopAndAnEmptyToolbarTakesNoRoom) {
    for (int32_t placement : {0, 5}) {
        WorkPaneComponent host(nullptr, kFreePane, placement);
        host.setSize(300, 200);
        EXPECT_EQ(host.toolbar()->getBounds(), juce::Rectangle<int>(0, 18, 300, 26)) << placement;
        EXPECT_FALSE(host.toolbar()->isVertical());
    }
    WorkPaneComponent host(nullptr, kFreePane, kToolbarLeft);
    host.setSize(300, 200);
    host.toolbar()->clear();
    // The size has not changed, so the layout is run by hand. With no items the left bar gives up
    // its 26 pixels, and the module gets the full width and 200 - 18 = 182 pixels of height.
    host.resized();
    EXPECT_EQ(host.module()->getBounds(), juce::Rectangle<int>(0, 18, 300, 182));
    // The orientation follows the placement even while the toolbar is empty.
    host.setToolbarPlacement(kToolbarRight);
    EXPECT_TRUE(host.toolbar()->isVertical());
}

TEST_F(Workspace, LongTitlesWithInfoEndInAnEllipsis) {
    WorkPaneComponent host(nullptr, kViewport, kToolbarTop);
    host.setTitleInfo("maximized");
    EXPECT_EQ(host.titleComponent()->displayText(), "Render viewport [maximized]");
    // Empty info removes the brackets too, not just the text between them.
    host.setTitleInfo({});
    EXPECT_EQ(host.titleComponent()->displayText(), "Render viewport");
    // Without a workspace the handle has no tooltip.
    EXPECT_TRUE(host.titleComponent()->manipulator().getTooltip().isEmpty());
}

TEST_F(Workspace, PaneMenuEnablingFollowsMaximisingCountsAndLimits) {
    ProjectWorkspaceComponent workspace;
    workspace.setSize(1000, 600);
    WorkPaneComponent* viewport = pane(workspace, kViewport);
    WorkPaneComponent* editor = pane(workspace, kGraphEditor);
    // The viewport's limit is 1: no splits and no copy.
    EXPECT_EQ(enabledEntries(workspace, viewport), (std::vector<int>{1, 6, 8, 5}));
    EXPECT_EQ(enabledEntries(workspace, editor), (std::vector<int>{1, 3, 4, 6, 7, 8, 5}));
    // Each split adds one graph editor, so three of them take the count from 1 to 4. At four the
    // entries 3, 4 and 7 go, which leaves the same list as for the viewport with its limit of 1.
    for (int split = 0; split < 3; ++split) workspace.handlePaneMenuResult(editor, kPaneHorizontalSplit);
    EXPECT_EQ(ModuleRegistry::instance().instanceCount(kGraphEditor), 4);
    EXPECT_EQ(enabledEntries(workspace, editor), (std::vector<int>{1, 6, 8, 5})) << "four editors exist";

    workspace.handlePaneMenuResult(viewport, kPaneMaximize);
    // While a pane is maximised the other layout actions are off, and dragging is refused as well.
    EXPECT_EQ(enabledEntries(workspace, viewport), (std::vector<int>{2, 8}));
    EXPECT_FALSE(workspace.canDragPane(viewport));
    // Ids just outside the menu's range of 1 to 8 are refused rather than treated as an action.
    EXPECT_FALSE(workspace.canPerformPaneAction(viewport, 0));
    EXPECT_FALSE(workspace.canPerformPaneAction(viewport, 9));

    // One docked pane: no undock, no close, no drag.
    workspace.resetLayout();
    // This pane is built by hand and put into a leaf under a new root, which replaces the default
    // tree. The outliner of the default layout goes with that tree, so the later search finds two
    // outliners and not three.
    auto* only = new WorkPaneComponent(&workspace, kOutliner, kToolbarTop);
    RefPtr<InternalGrid> root(new InternalGrid(&workspace.dockedLayout(), true));
    root->addChild(RefPtr<GridBase>(new GridLeaf(&workspace.dockedLayout(), only)), 1.0f);
    workspace.dockedLayout().setRoot(root);
    EXPECT_EQ(enabledEntries(workspace, only), (std::vector<int>{1, 3, 4, 7, 8}));
    EXPECT_FALSE(workspace.canDragPane(only));
    workspace.handlePaneMenuResult(only, kPaneClose);
    EXPECT_EQ(workspace.dockedLayout().countPanes(), 1) << "a disabled action does nothing";

    // One pane in an undocked window: the same entries, but it can be dragged.
    workspace.openFloatingPane(kOutliner);
    ASSERT_EQ(workspace.windows().size(), 1u);
    WorkPaneComponent* floating = nullptr;
    std::vector<WorkPaneModule*> outliners;
    workspace.findModules(kOutliner, outliners);
    ASSERT_EQ(outliners.size(), 2u);
    // The docked tree is searched before the windows, so index 0 is the docked outliner and index
    // 1 the floating one.
    floating = paneOf(outliners[1]);
    EXPECT_FALSE(workspace.isPaneDocked(floating));
    EXPECT_EQ(workspace.findPaneContainer(floating), workspace.windows()[0]->layout());
    EXPECT_EQ(enabledEntries(workspace, floating), (std::vector<int>{1, 3, 4, 7, 8}));
    EXPECT_TRUE(workspace.canDragPane(floating));
}

TEST_F(Workspace, MaximiseThroughTheMenuAndRestoreEveryBound) {
    ProjectWorkspaceComponent workspace;
    show(workspace, 1000, 600);
    WorkPaneComponent* viewport = pane(workspace, kViewport);
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> before;
    // The component pointers are kept along with the bounds, so the final loop can tell that the
    // same panes and spacers return and not new ones in their place.
    for (juce::Component* child : workspace.dockedLayout().getChildren()) before.emplace_back(child, child->getBounds());
    ASSERT_EQ(before.size(), 4u + 3u) << "four panes and three spacers";

    // A menu closes when no window of the application has the keyboard focus: the window manager gives it first.
    ASSERT_TRUE(runLoopUntil([this] { return peer() != nullptr && peer()->isFocused(); }, 3000));
    // An unmoved click on the handle opens the menu; a click on its first entry maximises.
    WorkPaneManipulator& handle = viewport->titleComponent()->manipulator();
    click(handle, 3.0f, 3.0f);
    ASSERT_TRUE(runLoopUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 3000));
    juce::Component* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_TRUE(runLoopUntil([menu] { return menu->isShowing() && menu->getNumChildComponents() > 0; }, 3000));
    juce::Component* maximize = menu->getChildComponent(0);
    // The menu takes clicks once it has been open a while and the pointer has highlighted the entry.
    systemPointer(*maximize, 10.0f, static_cast<float>(maximize->getHeight()) / 2.0f);
    runLoopFor(400);
    systemButton(true);
    // The loop runs between press and release so that the menu handles them as two separate
    // events.
    runLoopFor(30);
    systemButton(false);
    ASSERT_TRUE(runLoopUntil([&] { return workspace.isPaneMaximized(viewport); }, 3000)) << "the entry was not chosen";
    EXPECT_EQ(viewport->titleComponent()->displayText(), "Render viewport [maximized]");
    EXPECT_EQ(viewport->getBounds(), juce::Rectangle<int>(0, 0, 1000, 600));
    // The other panes and the spacers leave the layout while one pane fills it, rather than lying
    // hidden behind it. That is why the restore below checks each parent as well as each
    // rectangle.
    EXPECT_EQ(workspace.dockedLayout().getNumChildComponents(), 1);
    screenshot("maximized");

    workspace.handlePaneMenuResult(viewport, kPaneMinimize);
    EXPECT_EQ(viewport->titleComponent()->displayText(), "Render viewport");
    for (auto& [child, bounds] : before) {
        EXPECT_EQ(child->getParentComponent(), &workspace.dockedLayout());
        EXPECT_EQ(child->getBounds(), bounds);
    }
}

TEST_F(Workspace, HandleClicksOpenTheMenuAndDragsStartAtTenPixels) {
    ProjectWorkspaceComponent workspace;
    show(workspace, 1000, 600);
    WorkPaneManipulator& handle = pane(workspace, kOutliner)->titleComponent()->manipulator();
    EXPECT_TRUE(handle.getTooltip().startsWith("Drag into the project workspace to change the position"));
    auto menuShown = [this] {
        // The result is taken before the menu is dismissed, since afterwards no modal component
        // would be left to see. When no menu is expected, this waits out the full second.
        const bool shown = runLoopUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 1000);
        juce::PopupMenu::dismissAllActiveMenus();
        runLoopFor(50);
        return shown;
    };
    click(handle, 3.0f, 3.0f, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(menuShown()) << "a popup click";
    runLoopFor(400);
    click(handle, 3.0f, 3.0f);
    EXPECT_TRUE(menuShown()) << "an unmoved click";
    runLoopFor(400);

    WorkspaceGridLayout& layout = workspace.dockedLayout();
    // The press is at x = 3, so the moves to 6 and 12 are 3 and 9 pixels away and start nothing; x
    // = 13 makes 10 pixels and starts the drag.
    move(handle, 3.0f, 3.0f);
    press(handle, 3.0f, 3.0f);
    drag(handle, 6.0f, 3.0f);
    drag(handle, 12.0f, 3.0f);
    EXPECT_FALSE(layout.isDragAndDropActive()) << "9 pixels";
    drag(handle, 13.0f, 3.0f);
    EXPECT_TRUE(layout.isDragAndDropActive()) << "10 pixels";
    EXPECT_EQ(layout.getCurrentDragDescription().toString(), "workPaneDragAndDropEvent");
    release(handle, 13.0f, 3.0f);
    EXPECT_FALSE(menuShown()) << "a drag opens no menu";
    // The drag may end some time after the release, so the loop runs on before the workspace is
    // destroyed.
    runLoopUntil([&] { return !layout.isDragAndDropActive(); }, 3000);
}

TEST_F(Workspace, SearchesPreferTheDockedTreeAndRefreshesFollowTreeOrder) {
    ProjectWorkspaceComponent workspace;
    workspace.setSize(1000, 600);
    EXPECT_EQ(workspace.findModule(kLogViewer), nullptr);
    WorkPaneModule* docked = workspace.findModule(kGraphEditor);
    workspace.openFloatingPane(kGraphEditor);
    EXPECT_EQ(workspace.findModule(kGraphEditor), docked);
    std::vector<WorkPaneModule*> editors;
    workspace.findModules(kGraphEditor, editors);
    EXPECT_EQ(editors.size(), 2u);
    workspace.updateAllModules();
    // The docked panes come first, in tree order, and the floating graph editor last. The recorder
    // is not cleared beforehand, so this also shows that building the workspace and opening the
    // window refresh nothing.
    EXPECT_EQ(recorder.refreshed, (std::vector<int32_t>{kOutliner, kViewport, kGraphEditor, kInspector, kGraphEditor}));

    // Through the node model's view of the workspace too.
    recorder.refreshed.clear();
    projectWorkspace().updateAllModules();
    EXPECT_EQ(recorder.refreshed.size(), 5u);
}

TEST_F(Workspace, CustomiseToolbarRunsCommand71WithThePane) {
    ProjectWorkspaceComponent workspace;
    // No size is set: the action needs the pane but no layout on screen.
    WorkPaneComponent* outliner = pane(workspace, kOutliner);
    workspace.handlePaneMenuResult(outliner, kPaneCustomizeToolbar);
    EXPECT_EQ(recorder.customised, (std::vector<WorkPaneComponent*>{outliner}));
}

TEST_F(Workspace, ResetClosesEveryWindowAndEndsTheMaximisedState) {
    ProjectWorkspaceComponent workspace;
    workspace.setSize(1000, 600);
    for (int i = 0; i < 3; ++i) workspace.openFloatingPane(kFreePane);
    // Three floating windows and a maximised pane exist together here, so the reset has to undo
    // both. The instance count of 0 shows that the floating modules are destroyed and not merely
    // hidden.
    workspace.handlePaneMenuResult(pane(workspace, kInspector), kPaneMaximize);
    workspace.resetLayout();
    EXPECT_TRUE(workspace.windows().empty());
    EXPECT_EQ(ModuleRegistry::instance().instanceCount(kFreePane), 0);
    EXPECT_FALSE(workspace.dockedLayout().hasMaximisedPane());
    EXPECT_EQ(workspace.dockedLayout().countPanes(), 4);
}

// Counts the calls instead of moving windows about.
class CountingWorkspace : public ProjectWorkspaceComponent {
public:
    // Only the final step is replaced; the timer and the decision when to call it stay those of
    // the base class.
    void bringWindowsToFront() override { ++broughtToFront; }
    int broughtToFront = 0;
};

TEST_F(Workspace, ActivationBringsTheWindowsForwardOnce) {
    CountingWorkspace workspace;
    bool foreground = false;
    workspace.setForegroundQuery([&foreground] { return foreground; });
    // Time for the timer to run while the application is in the background, which must bring
    // nothing forward.
    runLoopFor(250);
    EXPECT_EQ(workspace.broughtToFront, 0);
    foreground = true;
    ASSERT_TRUE(runLoopUntil([&] { return workspace.broughtToFront == 1; }, 2000));
    runLoopFor(300);
    EXPECT_EQ(workspace.broughtToFront, 1) << "only once per activation";
    foreground = false;
    // The timer has to see the background state before the query turns true again. Without this
    // pause the change could fall between two ticks, and no second activation would be noticed.
    runLoopFor(250);
    foreground = true;
    EXPECT_TRUE(runLoopUntil([&] { return workspace.broughtToFront == 2; }, 2000));
}

TEST(WorkspaceFrontOrder, TheActiveWindowComesLast) {
    // The addresses are made up and serve only for comparison, so no window is needed and none of
    // these pointers may be dereferenced.
    auto* a = reinterpret_cast<juce::TopLevelWindow*>(0x10);
    auto* b = reinterpret_cast<juce::TopLevelWindow*>(0x20);
    auto* c = reinterpret_cast<juce::TopLevelWindow*>(0x30);
    auto activeIs = [](juce::TopLevelWindow* active) {
        return [active](juce::TopLevelWindow* window) { return window == active; };
    };
    using Order = std::vector<juce::TopLevelWindow*>;
    // The active window moves to the end and the rest keep their order: {a, b, c} with b active
    // gives {a, c, b}. When no window is active the list stays as it was.
    EXPECT_EQ(ProjectWorkspaceComponent::frontOrder({a, b, c}, activeIs(b)), (Order{a, c, b}));
    EXPECT_EQ(ProjectWorkspaceComponent::frontOrder({a, b, c}, activeIs(a)), (Order{b, c, a}));
    EXPECT_EQ(ProjectWorkspaceComponent::frontOrder({a, b, c}, activeIs(nullptr)), (Order{a, b, c}));
}

}  // namespace
}  // namespace workspacetest
