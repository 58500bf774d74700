// The script editor's one window and the entry points that open, ask and close it.
#include "preferences/LuaScriptingWindow.h"

#include "preferences/LuaScriptingComponent.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// Tracks the open editor window, which the constructor records here and the destructor clears. The
// entry points reach the editor through this pointer and create the window on demand. It lives on
// the heap and ends either by deleting itself in closeButtonPressed or through
// closeLuaScriptEditor.
LuaScriptingWindow* oneWindow = nullptr;

constexpr int kMinWidth = 700, kMinHeight = 600, kMaxSize = 20000;

}  // namespace

LuaScriptingWindow::LuaScriptingWindow()
    : juce::DocumentWindow(juce::String(LuaScriptingComponent::kUnnamedScript) + " - " +
                               LuaScriptingComponent::kTitleSuffix,
                           getAppLookAndFeel().getDialogBackgroundColour(), juce::DocumentWindow::allButtons, true) {
    oneWindow = this;
    AppLookAndFeel::prepareWindow(*this, true);
    setResizeLimits(kMinWidth, kMinHeight, kMaxSize, kMaxSize);
    editor_ = new LuaScriptingComponent();
    // The window now owns the editor, and editor_ is just a borrowed pointer. The true sizes the
    // window to its content, which the centring below reads back.
    setContentOwned(editor_, true);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
    editor_->updateTitle();
}

LuaScriptingWindow::~LuaScriptingWindow() {
    // Deletes the editor while oneWindow is still set, so luaScriptingWindow() keeps answering
    // during the editor's destruction.
    clearContentComponent();
    if (oneWindow == this) oneWindow = nullptr;
}

void LuaScriptingWindow::closeButtonPressed() {
    if (editor_->isRunning()) return;
    // After delete this no member may be touched, so it has to stay the last action.
    if (editor_->askToSaveChanges("Exit Editor")) delete this;
}

LuaScriptingWindow* luaScriptingWindow() { return oneWindow; }

namespace scriptEditor {

void showLuaScriptEditor() {
    if (oneWindow == nullptr) new LuaScriptingWindow();
    oneWindow->toFront(true);
}

// Closes without asking about unsaved changes; callers that need the question call
// confirmLuaScriptEditorExit first. With no window open the delete does nothing.
void closeLuaScriptEditor() { delete oneWindow; }

bool confirmLuaScriptEditorExit(const juce::String& title) {
    // Without a window there is nothing to save, so the caller may go on.
    if (oneWindow == nullptr) return true;
    oneWindow->toFront(false);
    return oneWindow->editor().askToSaveChanges(title);
}

bool confirmCloseLuaScriptEditor(const juce::String& title) { return confirmLuaScriptEditorExit(title); }

bool editNodeItemScript(NodeItem* item) {
    showLuaScriptEditor();
    LuaScriptingComponent& editor = oneWindow->editor();
    // A refusal leaves the current script loaded and the window open.
    if (!editor.askToSaveChanges("Load node item script")) return false;
    editor.loadNodeItemScript(item);
    return true;
}

}  // namespace scriptEditor

}  // namespace Veltra
