// The log window and the opener and closer it installs for the exported API.
#include "ApiLogWindow.h"

#include <memory>

#include "ApiWindowColours.h"
#include "api/ApiLogWindowSeam.h"
#include "widgets/AppLookAndFeel.h"
#include "workspace/WorkPaneComponent.h"

namespace Veltra {

namespace {

constexpr int32_t kLogViewerPaneModuleId = 102;
constexpr int kLogWidth = 480;
constexpr int kLogHeight = 640;

std::unique_ptr<ApiLogWindow>& currentLogWindow() {
    static std::unique_ptr<ApiLogWindow> window;
    return window;
}

// The window layer's opener and closer, installed wherever this library is linked.
[[maybe_unused]] const bool kLogWindowSeamInstalled = (setApiLogWindowOpener(&ApiLogWindow::open),
                                          setApiLogWindowCloser(&ApiLogWindow::close), true);

}  // namespace

ApiLogWindow::ApiLogWindow()
    : juce::DocumentWindow("Log", apiwindows::dialogBackground(), juce::DocumentWindow::allButtons, false) {
    AppLookAndFeel::prepareWindow(*this, true);
    auto* pane = new WorkPaneComponent(nullptr, kLogViewerPaneModuleId, kToolbarLeft);
    pane->setSize(kLogWidth, kLogHeight);
    centreWithSize(kLogWidth, kLogHeight);
    setContentOwned(pane, false);
    // On the desktop once it has its size, so that the window manager sees the size it opens at.
    addToDesktop();
}

// Deleted once the button's click has returned.
void ApiLogWindow::closeButtonPressed() { juce::MessageManager::callAsync([] { close(); }); }

ApiLogWindow* ApiLogWindow::current() { return currentLogWindow().get(); }

void ApiLogWindow::open() {
    if (currentLogWindow() != nullptr) return;
    currentLogWindow() = std::make_unique<ApiLogWindow>();
    currentLogWindow()->setVisible(true);
}

void ApiLogWindow::close() {
    // Forgotten before it goes, so that nothing reaches a window being deleted.
    std::unique_ptr<ApiLogWindow> window = std::move(currentLogWindow());
}

}  // namespace Veltra
