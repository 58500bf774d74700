// The script editor's content: the script view over the script document with the Lua colours, the toolbar and
// the output pane. It edits a stand-alone script (unnamed or tied to a ".lua" file) or the script of a scripted
// node item; it loads, saves and runs scripts, shows their printed text and errors, and offers the script
// manager's built-in scripts, user scripts and modules to load. Message thread only.
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>
#include <string>

#include "app/ScriptManager.h"
#include "foundation/FileName.h"
#include "nodes/ChangeManager.h"
#include "scripting/LuaScriptingToolbarItemFactory.h"
#include "scripting/LuaSyntaxHighlighting.h"
#include "widgets/GridLayout.h"

namespace Veltra {

class NodeItem;
class TitleComponent;

class LuaScriptingComponent : public juce::Component,
                              public NodeItemObserver,
                              public LuaScriptListener,
                              public juce::CodeDocument::Listener,
                              public juce::FileDragAndDropTarget,
                              public juce::Button::Listener {
public:
    static constexpr const char* kTitleSuffix = "Lua Scripting";
    static constexpr const char* kUnnamedScript = "Unnamed Script";
    static constexpr const char* kSaveQuestion = "Save changes to current script?";

    LuaScriptingComponent();
    ~LuaScriptingComponent() override;

    // ---- the operations of the toolbar, the keys and the entry points
    void newScript();
    void openScript();
    // Whether the script was saved.
    bool saveScript();
    bool saveScriptAs();
    void reloadScript();
    void executeScript();
    // Runs the text as a stand-alone script, synchronously, its output in the output pane.
    void runScriptText(const juce::String& text);
    // Whether the caller may go on: true without a question when the script is unchanged.
    bool askToSaveChanges(const juce::String& title);
    // Loads the file's text as the script of that file; false (after telling the user) when it cannot be read.
    bool loadScriptFile(const juce::File& file);
    // The text as an unnamed script, its undo history cleared.
    void setScriptText(const juce::String& text, bool reloadEnabled);
    void loadNodeItemScript(NodeItem* item);
    void updateTitle();
    // Selects the whole 0-based line (clamped to the document) and scrolls it into view.
    void selectErrorLine(int line);
    // The output text to the system clipboard.
    void copyOutput();
    // Shows the Lua API browser over the editor's window; the editor hides it again when it goes, if this showed it.
    void browseApi();

    // ---- the Inspect menu: built-ins 1..B, user scripts B+1..N, modules N+1..N+M in "Include modules"
    juce::PopupMenu createScriptMenu() const;
    void showScriptMenu();
    // Loads the entry of the menu id after asking to save changes; nothing for 0 or an unknown id.
    void loadScriptMenuEntry(int menuId);

    // ---- state
    juce::String titleText() const;
    bool isModified() const { return modified_; }
    bool isRunning() const { return running_; }
    const FileName& scriptFile() const { return scriptFile_; }
    NodeItem* nodeItem() const { return nodeItem_; }
    juce::CodeDocument& scriptDocument() { return scriptDocument_; }
    juce::CodeDocument& outputDocument() { return outputDocument_; }
    juce::Toolbar& toolbar() { return toolbar_; }
    juce::CodeEditorComponent& scriptView() { return scriptView_; }
    juce::CodeEditorComponent& outputView() { return outputView_; }
    // The toolbar's button of the id, or null.
    juce::ToolbarItemComponent* toolbarItem(int itemId);

    // ---- listeners
    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;
    void print(const std::string& text) override;
    void codeDocumentTextInserted(const juce::String& newText, int insertIndex) override;
    void codeDocumentTextDeleted(int startIndex, int endIndex) override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void buttonClicked(juce::Button* button) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

private:
    void markEdited();
    void setItemEnabled(int itemId, bool enabled);
    void setAllItemsEnabled(bool enabled);
    // Forgets the node item and stops observing it.
    void releaseNodeItem();
    // Replaces the view's text and clears the undo history; the modified flag is left to the caller.
    void replaceScriptText(const juce::String& text);
    // Writes the script text to the file; false after telling the user.
    bool writeScriptTo(const juce::File& file);
    // The script file as a file: invalid for no file, and (logged) for a name that is not absolute.
    juce::File scriptJuceFile() const;
    void appendOutput(const juce::String& text);

    juce::CodeDocument scriptDocument_;
    FileName scriptFile_;
    NodeItem* nodeItem_ = nullptr;
    LuaSyntaxHighlighting tokeniser_;
    juce::CodeDocument outputDocument_;
    bool modified_ = false;
    bool running_ = false;
    bool browserShown_ = false;
    GridLayout layout_;
    juce::Toolbar toolbar_;
    LuaScriptingToolbarItemFactory factory_;
    juce::CodeEditorComponent scriptView_;
    std::unique_ptr<TitleComponent> outputTitle_;
    juce::CodeEditorComponent outputView_;
};

// Shows the script file chooser ("*.lua") titled so, starting in the user script folder when that is an existing
// absolute folder, else in the documents folder. In save mode it warns before overwriting and gives the chosen
// file the extension "lua". False when the user cancelled.
bool browseForLuaScript(const juce::String& title, bool saveMode, juce::File& chosen);

}  // namespace Veltra
