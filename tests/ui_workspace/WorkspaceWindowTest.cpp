// The undocked pane windows: a floating pane's window (content size, title, style flags, resize limits), the
// commands of its panes, undocking, closing from the window's own callback, and the workspace's enablement.
#include <algorithm>
#include <vector>

#include "WorkspaceFixture.h"
#include "app/ShortcutRouter.h"
#include "app/VeltraApp.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "workspace/WorkspaceGridLayout.h"
#include "workspace/WorkspaceWindow.h"

namespace workspacetest {
namespace {

// Installs a router for the length of each test, so the handlers that windows and panes register
// can be inspected. A test's workspace is a local of its body and is destroyed before TearDown
// runs, so the router is still installed while the workspace goes.
class UndockedWindows : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        veltraApp.shortcutRouter = &router;
    }
    void TearDown() override {
        // Cleared before the router member is destroyed with the fixture, so the application is
        // not left with a dangling pointer.
        veltraApp.shortcutRouter = nullptr;
        WorkspaceTest::TearDown();
    }

    ShortcutRouter router;
};

TEST_F(UndockedWindows, AFloatingPaneGetsItsOwnWindow) {
    ProjectWorkspaceComponent workspace;
    workspace.openFloatingPane(kOutliner);
    ASSERT_EQ(workspace.windows().size(), 1u);
    WorkspaceWindow& window = *workspace.windows()[0];
    ASSERT_NE(window.getContentComponent(), nullptr);
    EXPECT_EQ(window.getContentComponent(), window.layout());
    EXPECT_EQ(window.getContentComponent()->getWidth(), 640);
    EXPECT_EQ(window.getContentComponent()->getHeight(), 480);
    EXPECT_EQ(window.getName(), "VeltraRender 3.04");
    EXPECT_TRUE(window.isVisible());
    // The flags the window asks for are checked here, and those its native peer was really created
    // with below.
    EXPECT_EQ(window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowAppearsOnTaskbar, 0);
    ASSERT_NE(window.getPeer(), nullptr);
    EXPECT_EQ(window.getPeer()->getStyleFlags() & juce::ComponentPeer::windowAppearsOnTaskbar, 0);
    // The window and every pane (docked or in the window) are offered to the router, the window once.
    const std::vector<ShortcutHandler*>& handlers = router.handlers();
    // Counting rather than finding also catches a handler registered twice.
    EXPECT_EQ(std::count(handlers.begin(), handlers.end(), &window), 1);
    std::vector<WorkPaneModule*> floating;
    window.layout()->collectModules(floating);
    ASSERT_EQ(floating.size(), 1u);
    EXPECT_EQ(std::count(handlers.begin(), handlers.end(), static_cast<ShortcutHandler*>(floating[0])), 1);
    screenshotOf(window);

    juce::ComponentBoundsConstrainer* limits = window.getConstrainer();
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->getMinimumWidth(), 128);
    EXPECT_EQ(limits->getMinimumHeight(), 128);
    EXPECT_EQ(limits->getMaximumWidth(), 20000);
    // Acts like a drag of the bottom right corner: the flags are top, left, bottom, right. The 40
    // by 30 asked for is below both minimums, so each side has to come out at 128 or more.
    limits->setBoundsForComponent(&window, window.getBounds().withSize(40, 30), false, false, true, true);
    EXPECT_GE(window.getWidth(), 128);
    EXPECT_GE(window.getHeight(), 128);
}

TEST_F(UndockedWindows, ACommandOfTwoPanesRunsInTheFirstOnly) {
    ProjectWorkspaceComponent workspace;
    workspace.openFloatingPane(kOutliner);
    WorkspaceWindow& window = *workspace.windows()[0];
    std::vector<WorkPaneModule*> modules;
    window.layout()->collectModules(modules);
    workspace.handlePaneMenuResult(paneOf(modules[0]), kPaneVerticalSplit);
    // The list is gathered afresh, so its size is the pane count after the split and its order
    // tells which pane is first.
    modules.clear();
    window.layout()->collectModules(modules);
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_TRUE(window.canHandleCommand(kPaneCommand));
    // The test panes name this command only as a toolbar item, not in getCommandIds, so the window
    // does not accept it.
    EXPECT_FALSE(window.canHandleCommand(kToolbarCommand));
    window.handleCommand(kPaneCommand);
    // All test modules write to the same recorder, so a single entry shows that the second pane
    // was not called as well.
    ASSERT_EQ(recorder.handled.size(), 1u);
    EXPECT_EQ(recorder.handled[0].first, modules[0]);
    EXPECT_EQ(recorder.handled[0].second, kPaneCommand);
}

TEST_F(UndockedWindows, ClosingAWindowDeletesItsPanesAfterItsCallback) {
    ProjectWorkspaceComponent workspace;
    // Taken once the workspace exists, so the later counts measure only what this test opens.
    const int32_t before = ModuleRegistry::instance().instanceCount(kFreePane);
    workspace.openFloatingPane(kFreePane);
    workspace.openFloatingPane(kOutliner);
    WorkspaceWindow* window = workspace.windows()[0].get();
    std::vector<WorkPaneModule*> modules;
    window->layout()->collectModules(modules);
    // The free pane has no instance limit, so the split can create a second one beside the first:
    // two above the starting count.
    workspace.handlePaneMenuResult(paneOf(modules[0]), kPaneHorizontalSplit);
    EXPECT_EQ(ModuleRegistry::instance().instanceCount(kFreePane), before + 2);

    // Gathered while the objects are alive. The module list predates the split, so the second pane
    // is covered only by the handler total below.
    const std::vector<ShortcutHandler*> closing{window, modules[0]};
    const size_t handlersBefore = router.handlers().size();
    window->closeButtonPressed();
    ASSERT_EQ(workspace.windows().size(), 1u) << "out of the list at once";
    EXPECT_NE(workspace.windows()[0].get(), window);
    // The window leaves the list at once, but its panes are deleted later, from the message loop,
    // so the loop has to run before the count can fall back.
    ASSERT_TRUE(runLoopUntil([&] { return ModuleRegistry::instance().instanceCount(kFreePane) == before; }, 2000));
    // The window and its two panes have left the router.
    EXPECT_EQ(router.handlers().size(), handlersBefore - 3);
    // These pointers are compared as addresses only; what they pointed to has been deleted by now
    // and must not be dereferenced.
    for (ShortcutHandler* gone : closing)
        EXPECT_EQ(std::count(router.handlers().begin(), router.handlers().end(), gone), 0);
}

TEST_F(UndockedWindows, UndockMovesThePaneAndUndockCopyLeavesIt) {
    ProjectWorkspaceComponent workspace;
    // Gives the docked panes real bounds, without which comparing sizes would prove little.
    workspace.setSize(1000, 600);
    WorkPaneComponent* outliner = paneOf(workspace.findModule(kOutliner));
    // Copied before anything moves. Local bounds start at 0, 0, so the comparisons below concern
    // size and not position.
    const juce::Rectangle<int> size = outliner->getLocalBounds();
    workspace.handlePaneMenuResult(outliner, kPaneUndockCopy);
    ASSERT_EQ(workspace.windows().size(), 1u);
    EXPECT_EQ(workspace.windows()[0]->layout()->getLocalBounds(), size);
    EXPECT_EQ(workspace.dockedLayout().countPanes(), 4);

    workspace.handlePaneMenuResult(outliner, kPaneUndock);
    ASSERT_EQ(workspace.windows().size(), 2u);
    EXPECT_EQ(workspace.dockedLayout().countPanes(), 3);
    // The same component is moved to the newer window, at index 1 behind the copy's window, rather
    // than being created again.
    EXPECT_EQ(outliner->getParentComponent(), workspace.windows()[1]->layout());
    EXPECT_EQ(outliner->getLocalBounds(), size);
    EXPECT_TRUE(outliner->titleComponent() != nullptr);
    EXPECT_EQ(paneOf(workspace.findModule(kGraphEditor))->getX(), 0) << "the docked panes closed the gap";
}

TEST_F(UndockedWindows, DisablingTheWorkspaceDisablesEveryWindow) {
    ProjectWorkspaceComponent workspace;
    workspace.openFloatingPane(kOutliner);
    workspace.openFloatingPane(kFreePane);
    workspace.setWorkspaceEnabled(false);
    EXPECT_FALSE(projectWorkspace().isWorkspaceEnabled());
    for (const auto& window : workspace.windows()) {
        EXPECT_FALSE(window->isEnabled());
        EXPECT_FALSE(window->layout()->isEnabled());
    }
    // Opened while the workspace is disabled, so it has to take on that state as it is created.
    workspace.openFloatingPane(kGraphEditor);
    EXPECT_FALSE(workspace.windows().back()->isEnabled()) << "a window opened meanwhile follows";
    workspace.setWorkspaceEnabled(true);
    // Covers the late window too. A JUCE component counts as enabled only if its parents are, so
    // an enabled layout implies an enabled window.
    for (const auto& window : workspace.windows()) EXPECT_TRUE(window->layout()->isEnabled());
}

}  // namespace
}  // namespace workspacetest
