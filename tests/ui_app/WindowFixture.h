// The main window's tests' fixture: the application started on the bundled Cornell box (64 x 64, two samples, the
// CPU device) with the desktop services, the command bodies, the desktop's shortcut router and the real main
// window over the current project; keys go to the window's peer as the window system would send them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "guitestsupport/GuiTest.h"
#include "testsupport/TempDir.h"
#include "uiapp/DesktopShortcutRouter.h"
#include "uiapp/VeltraMainWindow.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace windowtest {

using namespace Veltra;

class WindowTest : public testsupport::GuiTest {
protected:
    using Startup = startuptest::StartupHarness;

    void SetUp() override;
    void TearDown() override;
    // The command line of the start-up (without the program name).
    virtual std::vector<std::string> startParameters() const;

    // Makes the real main window (quiet or not) and waits until it shows.
    void openWindow(bool quiet = false);
    void closeWindow();
    // A key press delivered to the window's peer, with its modifiers held.
    void pressKey(const juce::KeyPress& key);
    // Takes a screenshot of the main window.
    void shot(const std::string& name);

    Startup app;
    testsupport::AppLookAndFeelScope lookAndFeel;
    std::unique_ptr<DesktopShortcutRouter> router;
    VeltraMainWindow* window = nullptr;  // owned by the application record while open
    testsupport::TempDir files;

private:
    ShortcutRouter* startupRouter_ = nullptr;
};

// The scene file of the bundled sample.
std::string sampleScene();

}  // namespace windowtest
