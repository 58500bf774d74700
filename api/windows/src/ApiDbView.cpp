// The database window, its close button and the process-wide state of showDbWindow and closeDbWindow: the
// current window, the root graph it was opened for and the place the last one was closed at.
#include "ApiDbView.h"

#include "ApiWindowColours.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

struct DbWindowState {
    std::unique_ptr<ApiDbView> view;
    // Compared by address only.
    const RootNodeGraph* graph = nullptr;
    juce::String savedPosition;
};

DbWindowState& dbWindowState() {
    static DbWindowState state;
    return state;
}

}  // namespace

ApiDbView::ApiDbView(Callback callback, void* userData)
    : juce::DialogWindow("Veltra DB", apiwindows::dialogBackground(), true, false),
      callback_(callback),
      userData_(userData) {
    AppLookAndFeel::prepareWindow(*this, true);
    const juce::String& saved = dbWindowState().savedPosition;
    if (saved.isEmpty() || !restoreWindowStateFromString(saved))
        centreWithSize(ApiDbInternalView::kWidth, ApiDbInternalView::kHeight);
    setContentNonOwned(&content_, false);
    // On the desktop once it has its place, so that the window manager sees where it opens.
    addToDesktop();
    toFront(true);
}

ApiDbView::~ApiDbView() { clearContentComponent(); }

void ApiDbView::closeButtonPressed() {
    if (callback_ != nullptr) callback_(userData_, true);
    dbWindowState().savedPosition = getWindowStateAsString();
    setVisible(false);
}

bool ApiDbView::escapeKeyPressed() {
    closeButtonPressed();
    return true;
}

void ApiDbView::show(RootNodeGraph* graph, Callback callback, void* userData) {
    DbWindowState& state = dbWindowState();
    if (graph != state.graph) {
        if (state.view != nullptr) {
            // Forgotten before it goes, so that nothing reaches a window being deleted.
            std::unique_ptr<ApiDbView> old = std::move(state.view);
            if (old->isVisible()) old->closeButtonPressed();
        }
        state.graph = graph;
    } else if (state.view != nullptr) {
        // The window of this graph stays with the callback it was made with.
        if (!state.view->isVisible()) state.view->setVisible(true);
        return;
    }
    state.view = std::make_unique<ApiDbView>(callback, userData);
    state.view->setAlwaysOnTop(true);
    state.view->setVisible(true);
}

void ApiDbView::close(bool deleteWindow) {
    DbWindowState& state = dbWindowState();
    if (state.view == nullptr) return;
    if (state.view->isVisible()) state.view->closeButtonPressed();
    if (!deleteWindow) return;
    std::unique_ptr<ApiDbView> old = std::move(state.view);
    state.graph = nullptr;
}

ApiDbView* ApiDbView::current() { return dbWindowState().view.get(); }

const juce::String& ApiDbView::savedPosition() { return dbWindowState().savedPosition; }

}  // namespace Veltra
