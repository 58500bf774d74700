// The exported API's log window in a real desktop window: opened through ApiLogManager, one at a time,
// titled "Log" around the log viewer pane at 480 x 640, closed by its close button or at shut-down.
#include <gtest/gtest.h>

#include "ApiLogWindow.h"
#include "api/ApiLogWindowAtShutdown.h"
#include "guitestsupport/GuiTest.h"
#include "veltra/ApiLogManager.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "workspace/WorkPaneComponent.h"

using namespace Veltra;

namespace {

int windowsTitled(const juce::String& title) {
    int count = 0;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::DocumentWindow*>(juce::Desktop::getInstance().getComponent(i)))
            if (window->getName() == title) ++count;
    return count;
}

class ApiLogWindowTest : public testsupport::GuiTest {
protected:
    void TearDown() override {
        closeApiLogWindow();
        GuiTest::TearDown();
    }

    testsupport::AppLookAndFeelScope lookAndFeel_;
};

}  // namespace

TEST_F(ApiLogWindowTest, OpeningTwiceKeepsOneLogWindowAroundTheLogPane) {
    ApiLogManager::openVeltraLogWindow();
    ApiLogWindow* window = ApiLogWindow::current();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), "Log");
    ApiLogManager::openVeltraLogWindow();
    EXPECT_EQ(ApiLogWindow::current(), window);
    EXPECT_EQ(windowsTitled("Log"), 1);
    // The size it opens at, before the window manager's say.
    auto* pane = dynamic_cast<WorkPaneComponent*>(window->getContentComponent());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->moduleId(), 102);
    EXPECT_EQ(pane->getWidth(), 480);
    EXPECT_EQ(pane->getHeight(), 640);
    ASSERT_TRUE(runLoopUntil([&] { return window->isShowing() && window->getPeer() != nullptr; }));
    // The tests' window manager then fills the screen with every main window.
    runLoopFor(100);
    screenshotOf(*window);

    closeApiLogWindow();
    EXPECT_EQ(ApiLogWindow::current(), nullptr);
    EXPECT_EQ(windowsTitled("Log"), 0);
    // Nothing to close is no fault.
    closeApiLogWindow();
}

TEST_F(ApiLogWindowTest, TheCloseButtonDeletesTheWindowAndAnotherCanOpen) {
    ApiLogManager::openVeltraLogWindow();
    ASSERT_NE(ApiLogWindow::current(), nullptr);
    ApiLogWindow::current()->closeButtonPressed();
    ASSERT_TRUE(runLoopUntil([] { return ApiLogWindow::current() == nullptr; }));
    EXPECT_EQ(windowsTitled("Log"), 0);
    ApiLogManager::openVeltraLogWindow();
    EXPECT_NE(ApiLogWindow::current(), nullptr);
}
