// The Lua API browser's window: the tabs and, over them, the search box that Ctrl+F opens on the browser's own
// search index. Closing the window hides it; the window singleton holds the one window of the process.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/SearchIndex.h"
#include "scripting/ApiDocPage.h"
#include "widgets/SearchBoxListener.h"

namespace Veltra {

class LuaApiTabComponent;
class SearchBox;

class LuaApiBrowserWindow : public juce::DocumentWindow, public SearchBoxListener {
public:
    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 600;

    // On the desktop, hidden, with an empty search index (see buildBrowserSearchIndex).
    LuaApiBrowserWindow();
    ~LuaApiBrowserWindow() override;

    void showPage(const ApiDocPage& page);

    LuaApiTabComponent& tabs() { return *tabs_; }
    SearchBox& searchBox() { return *searchBox_; }
    SearchIndex& searchIndex() { return *searchIndex_; }

    // Ctrl+F opens the search; other keys are not handled here.
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    // Leaves a search in progress, then hides the window.
    void closeButtonPressed() override;
    void searchResultChosen(RefPtr<SearchIndexEntry> entry) override;
    void searchCancelled() override;

private:
    void endSearch();

    std::unique_ptr<SearchIndex, void (*)(SearchIndex*)> searchIndex_;
    juce::Component content_;
    std::unique_ptr<LuaApiTabComponent> tabs_;
    std::unique_ptr<SearchBox> searchBox_;
};

// The process's browser window; null before the first show and after closeLuaApiBrowser.
LuaApiBrowserWindow* luaApiBrowserWindow();

}  // namespace Veltra
