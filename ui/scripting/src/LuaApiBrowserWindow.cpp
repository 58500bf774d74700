// The Lua API browser's window, its search and the window singleton behind showing, hiding and closing it.
#include "scripting/LuaApiBrowserWindow.h"

#include "scripting/BrowserSearchIndexEntry.h"
#include "scripting/LuaApiBrowser.h"
#include "scripting/LuaApiTabComponent.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/SearchBox.h"

namespace Veltra {

namespace {

constexpr int kMinimumWidth = 800;
constexpr int kMinimumHeight = 400;
constexpr int kMaximumSize = 20000;
constexpr int kSearchBoxWidth = 400;
constexpr int kSearchBoxHeight = 200;

// Owns the one window. Closing by the user or hiding keeps it here for the next show; only
// closeLuaApiBrowser() deletes it.
std::unique_ptr<LuaApiBrowserWindow> browserWindow;

}  // namespace

LuaApiBrowserWindow* luaApiBrowserWindow() { return browserWindow.get(); }

// The content component is a member and is passed as non-owned, so the window base class never
// deletes it. The search box works on the index by raw pointer, so the index is created first, in
// the initialiser list.
LuaApiBrowserWindow::LuaApiBrowserWindow()
    : juce::DocumentWindow("Lua API browser", getAppLookAndFeel().getDialogBackgroundColour(),
                           juce::DocumentWindow::closeButton, true),
      searchIndex_(createSearchIndex(), &destroySearchIndex) {
    AppLookAndFeel::prepareWindow(*this, true);
    tabs_ = std::make_unique<LuaApiTabComponent>();
    content_.addAndMakeVisible(*tabs_);
    setContentNonOwned(&content_, false);
    searchBox_ = SearchBox::create(searchIndex_.get());
    searchBox_->setBounds(10, 10, kSearchBoxWidth, kSearchBoxHeight);
    searchBox_->setListener(this);
    content_.addChildComponent(*searchBox_);
    setContentNonOwned(&content_, false);
    setSize(kWidth, kHeight);
    setResizeLimits(kMinimumWidth, kMinimumHeight, kMaximumSize, kMaximumSize);
}

// The content is detached while it still exists, then the search box goes before the index it
// points to, which is destroyed with the members after this body.
LuaApiBrowserWindow::~LuaApiBrowserWindow() {
    clearContentComponent();
    searchBox_.reset();
    tabs_.reset();
}

void LuaApiBrowserWindow::showPage(const ApiDocPage& page) { tabs_->showPage(page); }

void LuaApiBrowserWindow::resized() {
    juce::DocumentWindow::resized();
    // The first setContentNonOwned() in the constructor already triggers a layout, when the search
    // box doesn't exist yet.
    if (tabs_ == nullptr || searchBox_ == nullptr) return;
    tabs_->setBounds(content_.getLocalBounds());
    const juce::Point<int> centre = content_.getLocalBounds().getCentre();
    // The box keeps its size and is only moved: in a content area of 1000 by 600 the centre is
    // (500, 300), which puts the 400 by 200 box at (300, 200).
    searchBox_->setTopLeftPosition(centre.x - searchBox_->getWidth() / 2, centre.y - searchBox_->getHeight() / 2);
}

bool LuaApiBrowserWindow::keyPressed(const juce::KeyPress& key) {
    const bool commandF = (key.getKeyCode() == 'F' || key.getKeyCode() == 'f') &&
                          key.getModifiers().isCommandDown();
    if (!commandF) return juce::DocumentWindow::keyPressed(key);
    // The tabs stay disabled while the search box lies over them, so every way out of a search has
    // to go through endSearch(), which enables them again.
    tabs_->setEnabled(false);
    searchBox_->setVisible(true);
    searchBox_->editor().grabKeyboardFocus();
    return true;
}

void LuaApiBrowserWindow::endSearch() {
    searchBox_->setVisible(false);
    tabs_->setEnabled(true);
}

// A null entry only ends the search. The entry is held by reference count for the duration of the
// call.
void LuaApiBrowserWindow::searchResultChosen(RefPtr<SearchIndexEntry> entry) {
    if (entry != nullptr) entry->activate();
    endSearch();
}

void LuaApiBrowserWindow::searchCancelled() { endSearch(); }

// Hides the window instead of deleting it, so its pages and search index survive. An open search
// is ended first, or the window would come back with disabled tabs.
void LuaApiBrowserWindow::closeButtonPressed() {
    endSearch();
    setVisible(false);
}

// Returns true when this call made the window appear, either new or from hidden, and false when it
// was already visible; a caller can use that to decide whether hiding it again is its job.
bool showLuaApiBrowser(juce::Component* centreOn, const ApiDocPage* page) {
    bool shownNow = true;
    // Centring and filling the search index happen only on creation, so a window the user has
    // moved comes back where it was and no entry is added twice.
    if (browserWindow == nullptr) {
        browserWindow = std::make_unique<LuaApiBrowserWindow>();
        if (centreOn != nullptr)
            browserWindow->centreAroundComponent(centreOn, browserWindow->getWidth(), browserWindow->getHeight());
        else
            browserWindow->centreWithSize(browserWindow->getWidth(), browserWindow->getHeight());
        buildBrowserSearchIndex(browserWindow->searchIndex());
    } else {
        shownNow = !browserWindow->isVisible();
    }
    if (page != nullptr) browserWindow->showPage(*page);
    browserWindow->setVisible(true);
    browserWindow->toFront(true);
    return shownNow;
}

void hideLuaApiBrowser() {
    if (browserWindow != nullptr) browserWindow->setVisible(false);
}

// Also destroys the search index and the pages; a later show builds everything anew.
void closeLuaApiBrowser() { browserWindow.reset(); }

}  // namespace Veltra
