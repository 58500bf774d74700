// The main window as the application record sees it: the holder of the project workspace and the status bar,
// its close action, its script runs and the list of layout files of its menu. Runs without a user interface
// have no window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/ScriptManager.h"
#include "foundation/FileName.h"

namespace Veltra {

class ProjectWorkspace;
class StatusBarComponent;

class VeltraWindow {
public:
    virtual ~VeltraWindow() = default;

    virtual ProjectWorkspace* projectWorkspace() = 0;
    virtual StatusBarComponent* statusBar() = 0;
    // The window's close action: asks the script editor and the project before the application quits.
    virtual void closeButtonPressed() = 0;
    // Runs the script at the index of the script manager's list and remembers the index.
    virtual void runScript(uint64_t index) = 0;
    // Runs the script run last once more; nothing before the first run.
    virtual void runLastScript() = 0;
    // Lists the layout files of the layouts folder again for the window's menu.
    virtual void scanLayoutFolder() = 0;
    // Replaces the workspace's layout by the one the file holds. A missing file changes nothing; one that
    // does not read leaves the layout as it is, with one log line.
    virtual void restoreLayout(const FileName& /*file*/) {}
    // Writes the workspace's live layout (panes, their sizes, undocked windows) into the file, replacing it
    // only once the whole text is written; false, logged, when it could not be written.
    virtual bool keepLayout(const FileName& /*file*/) { return true; }
    // The plug-in modules of the ids were disabled: their panes close and their entries grey.
    virtual void modulesDisabled(const std::vector<int32_t>& /*moduleIds*/) {}
    // Runs the command line's script file; the window shows the run with an item in its status bar. Without
    // one the script runs with no listener.
    virtual bool runCommandLineScript(ScriptManager& scripts, const std::string& file,
                                      const std::vector<std::string>& arguments, std::string& error, int& result) {
        return scripts.runScriptFile(file, arguments, nullptr, error, result);
    }
};

}  // namespace Veltra
