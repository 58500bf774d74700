// Toolbar customisation: the placement beside the bar (a table of bars at the screen's edges and ends), the
// panel opening with the pane's placement and moving the toolbar at once, restoring the default items, the
// modal filter that lets events through to the toolbar, and the modal run closed by Escape or OK.
#include <functional>
#include <vector>

#include "WorkspaceFixture.h"
#include "widgets/WorkPaneToolbar.h"
#include "workspace/ToolbarCustomisePanel.h"
#include "workspace/WorkPaneToolbarCustomiseDialog.h"

namespace workspacetest {
namespace {

class ToolbarCustomise : public WorkspaceTest {
protected:
    void TearDown() override {
        pane.reset();
        WorkspaceTest::TearDown();
    }
    WorkPaneComponent& showPane(int32_t placement) {
        pane = std::make_unique<WorkPaneComponent>(nullptr, kFreePane, placement);
        show(*pane, 500, 300);
        return *pane;
    }
    std::vector<int> toolbarIds() const {
        std::vector<int> ids;
        for (int i = 0; i < pane->toolbar()->getNumItems(); ++i) ids.push_back(pane->toolbar()->getItemId(i));
        return ids;
    }
    // Runs the pane's customisation modally; the step runs inside the modal loop with the open dialog. A dialog
    // still open after five seconds is closed, so that a failure cannot hang the run.
    void customiseWith(std::function<void(WorkPaneToolbarCustomiseDialog&)> step) {
        bool stepRan = false;
        juce::Timer::callAfterDelay(300, [&] {
            auto* dialog = dynamic_cast<WorkPaneToolbarCustomiseDialog*>(juce::Component::getCurrentlyModalComponent());
            ASSERT_NE(dialog, nullptr);
            stepRan = true;
            step(*dialog);
        });
        struct Watchdog : juce::Timer {
            Watchdog() { startTimer(5000); }
            ~Watchdog() override { stopTimer(); }
            void timerCallback() override {
                stopTimer();
                if (auto* dialog =
                        dynamic_cast<WorkPaneToolbarCustomiseDialog*>(juce::Component::getCurrentlyModalComponent())) {
                    ADD_FAILURE() << "the dialog did not close";
                    dialog->exitModalState(0);
                }
            }
        } watchdog;
        pane->customiseToolbar();
        EXPECT_TRUE(stepRan);
    }

    std::unique_ptr<WorkPaneComponent> pane;
};

TEST_F(ToolbarCustomise, TheDialogSitsBesideTheBarInsideTheMonitor) {
    struct Case {
        const char* name;
        juce::Rectangle<int> bar;
        bool vertical;
        juce::Point<int> expected;
    };
    const juce::Rectangle<int> monitor(0, 0, 1920, 1080);
    const Case table[] = {
        {"vertical at the right edge", {1894, 100, 26, 400}, true, {1284, 175}},
        {"vertical at the left edge", {0, 100, 26, 400}, true, {36, 175}},
        {"horizontal at the bottom", {100, 1054, 800, 26}, false, {200, 794}},
        {"horizontal at the top", {100, 0, 800, 26}, false, {200, 36}},
        {"horizontal running off the right", {1700, 0, 200, 26}, false, {1320, 36}},
        {"horizontal running off the left", {0, 0, 100, 26}, false, {0, 36}},
        {"vertical running off the bottom", {0, 900, 26, 180}, true, {36, 830}},
        {"vertical running off the top", {0, 0, 26, 100}, true, {36, 0}},
    };
    for (const Case& c : table)
        EXPECT_EQ(WorkPaneToolbarCustomiseDialog::nearBarPosition(monitor, c.bar, 600, 250, c.vertical), c.expected)
            << c.name;
}

TEST_F(ToolbarCustomise, ThePanelMovesTheToolbarAtOnceAndRestoresTheDefaults) {
    WorkPaneComponent& host = showPane(kToolbarTop);
    WorkPaneToolbarCustomiseDialog dialog(host, *host.module(), *host.toolbar());
    dialog.setVisible(true);
    ToolbarCustomisePanel& panel = dialog.panel();
    EXPECT_EQ(dialog.getName(), "Add/remove items from toolbar");
    EXPECT_EQ(dialog.getWidth(), 600);
    EXPECT_EQ(dialog.getHeight(), 250);
    EXPECT_FALSE(dialog.isResizable());
    EXPECT_EQ(panel.placementBox().getSelectedId(), kToolbarTop);
    EXPECT_EQ(panel.placementBox().getItemText(2), "Toolbar at left");
    runLoopFor(30);  // the pending notification applies the same placement again
    EXPECT_EQ(host.toolbarPlacement(), kToolbarTop);

    panel.placementBox().setSelectedId(kToolbarLeft);
    runLoopFor(30);
    EXPECT_EQ(host.toolbarPlacement(), kToolbarLeft);
    EXPECT_TRUE(host.toolbar()->isVertical());
    EXPECT_EQ(host.toolbar()->getBounds(), juce::Rectangle<int>(0, 18, 26, 282));

    // The dialog's place beside the real toolbar, 10 pixels right of it (the window manager may place the
    // window itself again, so the target is checked).
    const juce::Rectangle<int> bar = host.toolbar()->getScreenBounds();
    const juce::Rectangle<int> area = juce::Desktop::getInstance().getDisplays().getDisplayForRect(bar)->userArea;
    EXPECT_EQ(dialog.nearBarTarget(), WorkPaneToolbarCustomiseDialog::nearBarPosition(area, bar, dialog.getWidth(),
                                                                                      dialog.getHeight(), true));
    EXPECT_EQ(dialog.nearBarTarget().x, bar.getRight() + 10);

    // Restoring brings back the module's defaults and drops what was added.
    host.toolbar()->removeToolbarItem(0);
    host.toolbar()->addItem(*host.module(), -1);
    host.toolbar()->addItem(*host.module(), -2);
    ASSERT_EQ(toolbarIds(), (std::vector<int>{-1, -2}));
    click(panel.restoreButton(), 80, 11);
    EXPECT_EQ(toolbarIds(), (std::vector<int>{kToolbarCommand}));

    // Mouse events reach the toolbar and its items while the dialog is modal, nothing else.
    EXPECT_TRUE(dialog.canModalEventBeSentToComponent(host.toolbar()));
    EXPECT_TRUE(dialog.canModalEventBeSentToComponent(host.toolbar()->getItemComponent(0)));
    EXPECT_FALSE(dialog.canModalEventBeSentToComponent(host.module()));
    EXPECT_FALSE(dialog.canModalEventBeSentToComponent(&host));
    screenshotOf(dialog, "dialog");
}

TEST_F(ToolbarCustomise, TheModalRunEndsWithEscapeOrOk) {
    WorkPaneComponent& host = showPane(kToolbarBottom);
    host.toolbar()->clear();
    host.resized();
    ASSERT_EQ(host.toolbar()->getHeight(), 0);
    customiseWith([&](WorkPaneToolbarCustomiseDialog& dialog) {
        EXPECT_TRUE(host.customising);
        EXPECT_EQ(host.toolbar()->getHeight(), 26);  // shown while customising, though empty
        dialog.toFront(true);
        runLoopUntil([&] { return dialog.isActiveWindow(); }, 2000);
        typeSystemKey(juce::KeyPress(juce::KeyPress::escapeKey));
    });
    EXPECT_FALSE(host.customising);
    EXPECT_EQ(host.toolbar()->getHeight(), 0);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);

    // With items: they are in editing mode while the dialog is open.
    host.toolbar()->addDefaultItems(*host.module());
    customiseWith([&](WorkPaneToolbarCustomiseDialog& dialog) {
        EXPECT_EQ(host.toolbar()->getItemComponent(0)->getEditingMode(),
                  juce::ToolbarItemComponent::editableOnToolbar);
        juce::TextButton& ok = dialog.panel().okButton();
        click(ok, 30, 11);
    });
    EXPECT_EQ(host.toolbar()->getItemComponent(0)->getEditingMode(), juce::ToolbarItemComponent::normalMode);
    EXPECT_FALSE(host.customising);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
}

}  // namespace
}  // namespace workspacetest
