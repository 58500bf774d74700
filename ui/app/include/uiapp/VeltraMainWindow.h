// The application's main window: a document window whose content holds the current project's workspace above
// the status bar, with the menu bar (File, Edit, Script, Module, Windows, Help), the commands it handles as a
// shortcut handler, script runs with a status-bar item, the layout files of the layouts folder, the search box,
// the drop of one scene file and the question before the application closes. Message thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ApplicationProject.h"
#include "app/ApplicationProjectManager.h"
#include "app/ShortcutRouter.h"
#include "app/VeltraWindow.h"
#include "foundation/FileName.h"
#include "widgets/SearchBoxListener.h"

namespace Veltra {

class SearchBox;
class VeltraMainComponent;

class VeltraMainWindow : public juce::DocumentWindow,
                         public juce::MenuBarModel,
                         public juce::KeyListener,
                         public juce::FileDragAndDropTarget,
                         public SearchBoxListener,
                         public ProjectManagerListener,
                         public ProjectListener,
                         public ShortcutHandler,
                         public VeltraWindow {
public:
    static constexpr int kRecentProjectIds = 20000;
    static constexpr int kBuiltinScriptIds = 30000;
    static constexpr int kUserScriptIds = 40000;
    static constexpr int kLayoutIds = 50000;
    static constexpr int kTooltipMilliseconds = 700;
    static constexpr int kSearchBoxSize = 400;

    // Builds the window at 1024 x 768 on the desktop; quiet starts it minimised, else it fills the user area.
    explicit VeltraMainWindow(bool quiet);
    ~VeltraMainWindow() override;

    // ---- VeltraWindow
    ProjectWorkspace* projectWorkspace() override;
    StatusBarComponent* statusBar() override;
    // Asks the script editor and the project, then quits once pending image saves are written; nothing while a
    // script started from the window runs.
    void closeButtonPressed() override;
    void runScript(uint64_t index) override;
    void runLastScript() override;
    void scanLayoutFolder() override;
    // The layout file is read as a regular file of at most the layout size bound; every reason it does not
    // load (the file, its text, a pane it names) ends in the one line "The window layout '<file>' could not be
    // read (<first reason>); the default layout is used.".
    void restoreLayout(const FileName& file) override;
    bool keepLayout(const FileName& file) override;
    void modulesDisabled(const std::vector<int32_t>& moduleIds) override;
    // The run has a "Running: " item in the status bar, modal while the script runs.
    bool runCommandLineScript(ScriptManager& scripts, const std::string& file, const std::vector<std::string>& arguments,
                              std::string& error, int& result) override;

    VeltraMainComponent& mainComponent() const { return *mainComponent_; }
    void setWorkspaceEnabled(bool enabled);
    bool isWorkspaceEnabled() const { return workspaceEnabled_; }
    const std::vector<FileName>& layoutFiles() const { return layoutFiles_; }
    const std::vector<int>& commandIds() const { return commandIds_; }
    int64_t lastScriptIndex() const { return lastScriptIndex_; }
    SearchBox* searchBox() const { return searchBox_.get(); }

    // Reads the layout file at the index into the workspace; an index out of range is logged.
    void loadLayoutFile(size_t index);
    // "*" when modified, the file's path (or "Unsaved project"), " - " and the display name.
    void updateTitle(const FileName& file, bool modified);
    void openSearchBox();
    // Appends the command's entry: its menu label, the state, and its keys joined by ", ".
    void addCommandMenuItem(juce::PopupMenu& menu, int32_t commandId, bool enabled) const;

    // ---- juce::DocumentWindow
    void resized() override;
    juce::BorderSize<int> getBorderThickness() override { return {}; }

    // ---- ProjectManagerListener, ProjectListener
    void projectChanged() override;
    void projectChanged(ApplicationProject& project) override;
    void projectSaved(ApplicationProject& project) override;

    // ---- ShortcutHandler
    bool canHandleCommand(int32_t commandId) override;
    void handleCommand(int32_t commandId) override;

    // ---- juce::MenuBarModel
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int menuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemId, int topLevelMenuIndex) override;

    // ---- juce::KeyListener: the command key with F opens the search box; a script's key runs it.
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    using juce::DocumentWindow::keyPressed;

    // ---- juce::FileDragAndDropTarget: exactly one ".vls" or ".tarq" file, opened through a posted message.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // ---- SearchBoxListener
    void searchResultChosen(RefPtr<SearchIndexEntry> entry) override;
    void searchCancelled() override;

private:
    // The current project's new workspace, built from "default.vll" of the layouts folder when that loads.
    void currentProjectChanged();
    void loadDefaultLayout();
    void fillPluginMenu(juce::PopupMenu& menu, bool workPanes) const;

    bool quiet_;
    juce::TooltipWindow tooltips_{nullptr, kTooltipMilliseconds};
    bool workspaceEnabled_ = true;
    VeltraMainComponent* mainComponent_ = nullptr;  // owned as the window's content
    std::unique_ptr<SearchBox> searchBox_;
    std::vector<int> commandIds_;
    int64_t lastScriptIndex_ = -1;
    std::vector<FileName> layoutFiles_;
    ApplicationProject* listenedProject_ = nullptr;
};

}  // namespace Veltra
