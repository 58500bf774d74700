// The log window and the opener and closer it installs for the exported API.
#include "ApiLogWindow.h"

#include <memory>

#include "api/ApiLogWindowSeam.h"
#include "widgets/AppLookAndFeel.h"
#include "workspace/WorkPaneComponent.h"

namespace Veltra {

namespace {

constexpr int32_t kLogViewerModuleId = 102;
constexpr int kWidth = 480;
constexpr int kHeight = 640;

std::unique_ptr<ApiLogWindow>& currentWindow() {
    static std::unique_ptr<ApiLogWindow> window;
    return window;
}

juce::Colour dialogBackground() {
    if (auto* look = dynamic_cast<AppLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()))
        return look->getDialogBackgroundColour();
    return juce::Colours::darkgrey;
}

// The window layer's opener and closer, installed wherever this library is linked.
[[maybe_unused]] const bool kInstalled = (setApiLogWindowOpener(&ApiLogWindow::open),
                                          setApiLogWindowCloser(&ApiLogWindow::close), true);

}  // namespace

ApiLogWindow::ApiLogWindow()
    : juce::DocumentWindow("Log", dialogBackground(), juce::DocumentWindow::allButtons, false) {
    AppLookAndFeel::prepareWindow(*this, true);
    auto* pane = new WorkPaneComponent(nullptr, kLogViewerModuleId, kToolbarLeft);
    pane->setSize(kWidth, kHeight);
    centreWithSize(kWidth, kHeight);
    setContentOwned(pane, false);
    // On the desktop once it has its size, so that the window manager sees the size it opens at.
    addToDesktop();
}

// Deleted once the button's click has returned.
void ApiLogWindow::closeButtonPressed() { juce::MessageManager::callAsync([] { close(); }); }

ApiLogWindow* ApiLogWindow::current() { return currentWindow().get(); }

void ApiLogWindow::open() {
    if (currentWindow() != nullptr) return;
    currentWindow() = std::make_unique<ApiLogWindow>();
    currentWindow()->setVisible(true);
}

void ApiLogWindow::close() {
    // Forgotten before it goes, so that nothing reaches a window being deleted.
    std::unique_ptr<ApiLogWindow> window = std::move(currentWindow());
}

}  // namespace Veltra
