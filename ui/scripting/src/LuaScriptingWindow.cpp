// The script editor's one window and the entry points that open, ask and close it.
#include "scripting/LuaScriptingWindow.h"

#include "scripting/LuaScriptingComponent.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// The entry points share one window through this pointer, which the constructor sets and the
// destructor clears. Opening creates the window on demand, and the confirm functions take a
// missing window as consent. The editor's askToSaveChanges decides whether closing by the button
// or loading an item may go on, while closeLuaScriptEditor deletes without asking.
LuaScriptingWindow* oneScriptWindow = nullptr;

constexpr int kScriptWindowMinWidth = 700, kScriptWindowMinHeight = 600, kScriptWindowMaxSize = 20000;

}  // namespace

LuaScriptingWindow::LuaScriptingWindow()
    : juce::DocumentWindow(juce::String(LuaScriptingComponent::kUnnamedScript) + " - " +
                               LuaScriptingComponent::kTitleSuffix,
                           getAppLookAndFeel().getDialogBackgroundColour(), juce::DocumentWindow::allButtons, true) {
    oneScriptWindow = this;
    AppLookAndFeel::prepareWindow(*this, true);
    setResizeLimits(kScriptWindowMinWidth, kScriptWindowMinHeight, kScriptWindowMaxSize, kScriptWindowMaxSize);
    editor_ = new LuaScriptingComponent();
    // The window owns the editor from here on, so editor_ is a borrowed pointer. Passing true fits
    // the window to the editor, which gives the size centred next.
    setContentOwned(editor_, true);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
    editor_->updateTitle();
}

LuaScriptingWindow::~LuaScriptingWindow() {
    // Deletes the editor; editor_ must not be used after this.
    clearContentComponent();
    if (oneScriptWindow == this) oneScriptWindow = nullptr;
}

void LuaScriptingWindow::closeButtonPressed() {
    // While a script runs the click is ignored, without a question.
    if (editor_->isRunning()) return;
    // No member may be touched after the delete.
    if (editor_->askToSaveChanges("Exit Editor")) delete this;
}

LuaScriptingWindow* luaScriptingWindow() { return oneScriptWindow; }

namespace scriptEditor {

void showLuaScriptEditor() {
    if (oneScriptWindow == nullptr) new LuaScriptingWindow();
    oneScriptWindow->toFront(true);
}

void closeLuaScriptEditor() { delete oneScriptWindow; }

bool confirmLuaScriptEditorExit(const juce::String& title) {
    if (oneScriptWindow == nullptr) return true;
    oneScriptWindow->toFront(false);
    return oneScriptWindow->editor().askToSaveChanges(title);
}

bool confirmCloseLuaScriptEditor(const juce::String& title) { return confirmLuaScriptEditorExit(title); }

bool editNodeItemScript(NodeItem* item) {
    // Opening first makes oneScriptWindow non-null for the next line. A refusal below leaves the
    // window open and the item unloaded.
    showLuaScriptEditor();
    LuaScriptingComponent& editor = oneScriptWindow->editor();
    if (!editor.askToSaveChanges("Load node item script")) return false;
    editor.loadNodeItemScript(item);
    return true;
}

}  // namespace scriptEditor

}  // namespace Veltra
