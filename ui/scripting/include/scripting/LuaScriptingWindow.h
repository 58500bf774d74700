// The script editor's window and the entry points through which the rest of the application opens, asks and
// closes it. There is at most one window per process. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class LuaScriptingComponent;
class NodeItem;

class LuaScriptingWindow : public juce::DocumentWindow {
public:
    // Made visible and centred at the content's size; becomes the one window.
    LuaScriptingWindow();
    // Resets the one window's pointer.
    ~LuaScriptingWindow() override;

    LuaScriptingComponent& editor() { return *editor_; }
    // Ignored while a script runs; otherwise deletes the window once the user allows ("Exit Editor").
    void closeButtonPressed() override;

private:
    LuaScriptingComponent* editor_ = nullptr;
};

// The one window, or null.
LuaScriptingWindow* luaScriptingWindow();

namespace scriptEditor {

// Creates the window when there is none and brings it to the front with the keyboard focus.
void showLuaScriptEditor();
// Deletes the window without asking anything.
void closeLuaScriptEditor();
// Whether the application may close: true without a window, else the answer of the editor's save question
// under the title, the window brought to the front without focus.
bool confirmLuaScriptEditorExit(const juce::String& title);
bool confirmCloseLuaScriptEditor(const juce::String& title);
// Shows the editor and loads the item's script once the user allows ("Load node item script").
bool editNodeItemScript(NodeItem* item);

}  // namespace scriptEditor

}  // namespace Veltra
