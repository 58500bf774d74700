// The main window's tests' fixture: start-up, the desktop's router and the real window.
#include "WindowFixture.h"

#include <filesystem>

#include "app/CommandTable.h"
#include "app/VeltraApp.h"
#include "render/target/RenderTarget.h"
#include "uiapp/CommandBodies.h"
#include "workspace/DesktopServices.h"

namespace windowtest {

std::string sampleScene() {
    return (std::filesystem::path(VELTRA_SAMPLES_FOLDER) / "cornell_box" / "cornell_box.vls").string();
}

std::vector<std::string> WindowTest::startParameters() const {
    // The small film and two samples bound the work of any render a test starts; a test class can
    // override this to start with another command line.
    return {sampleScene(), "--target-node", "cornell", "--samples", "2", "--film-width", "64", "--film-height", "64"};
}

void WindowTest::SetUp() {
    GuiTest::SetUp();
    app.factory.realDevices = true;
    ASSERT_TRUE(app.start(startParameters())) << app.error;
    installDesktopServices();
    installCommandBodies();
    router = std::make_unique<DesktopShortcutRouter>();
    router->buildMappings(defaultCommandShortcuts());
    // Kept so that TearDown can put the start-up's router back before this fixture's own router is
    // destroyed.
    startupRouter_ = veltraApp.shortcutRouter;
    veltraApp.shortcutRouter = router.get();
}

// The window goes first, while the router, command bodies and desktop services it may use are
// still in place. The application's router pointer is switched back before the reset, so it never
// points at a freed router.
void WindowTest::TearDown() {
    closeWindow();
    GuiTest::TearDown();
    veltraApp.shortcutRouter = startupRouter_;
    router.reset();
    removeCommandBodies();
    removeDesktopServices();
    veltraApp.shutdown();
}

void WindowTest::openWindow(bool quiet) {
    closeWindow();
    window = new VeltraMainWindow(quiet);
    veltraApp.window = window;
    if (!quiet) {
        ASSERT_TRUE(runLoopUntil([this] { return window->isShowing() && window->getPeer() != nullptr; }, 10000));
    }
    runLoopFor(50);
}

// Does nothing without a window, so TearDown may call it after a test has closed its own. The
// application's pointer is cleared before the delete, so code run during destruction cannot reach
// the dying window through it.
void WindowTest::closeWindow() {
    if (window == nullptr) return;
    veltraApp.window = nullptr;
    delete window;
    window = nullptr;
    runLoopFor(10);
}

void WindowTest::pressKey(const juce::KeyPress& key) {
    juce::ComponentPeer* target = window->getPeer();
    ASSERT_NE(target, nullptr);
    // Handlers may read the global modifier state instead of the key press, so both must agree; it
    // is cleared afterwards so that no modifier stays held for the next key.
    juce::ModifierKeys::currentModifiers = key.getModifiers();
    target->handleKeyPress(key);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    runLoopFor(5);
}

void WindowTest::shot(const std::string& name) { screenshotOf(*window, name); }

}  // namespace windowtest
