// The project workspace of the main window: the docked layout of work panes, the undocked pane windows, the pane
// actions of each pane's menu, the searches for the modules of an id, and the timer that brings every
// application window to the front when the application becomes active. While it lives it is the workspace the
// node model reaches (setProjectWorkspace).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/RefCounter.h"
#include "services/ProjectWorkspace.h"

namespace Veltra {

class LayoutReadBudget;
class WorkPaneComponent;
class WorkPaneModule;
class WorkspaceGridLayout;
class WorkspaceWindow;

// The pane actions; each is also the item id of its entry in the pane menu.
enum PaneAction : int {
    kPaneMaximize = 1,
    kPaneMinimize = 2,
    kPaneHorizontalSplit = 3,
    kPaneVerticalSplit = 4,
    kPaneClose = 5,
    kPaneUndock = 6,
    kPaneUndockCopy = 7,
    kPaneCustomizeToolbar = 8,
};

class ProjectWorkspaceComponent : public juce::Component, public juce::Timer, public ProjectWorkspace {
public:
    static constexpr int kTimerPeriodMs = 100;
    static constexpr int32_t kCustomizeToolbarCommand = 71;
    static constexpr int kPaneParameter = 2;
    // The version a written layout file carries.
    static constexpr int kLayoutVersion = 3040000;

    // Builds the default layout and starts the timer; the foreground query is the toolkit's.
    ProjectWorkspaceComponent();
    ~ProjectWorkspaceComponent() override;

    // ProjectWorkspace
    void updateAllModules() override;
    void setWorkspaceEnabled(bool enabled) override { setEnabled(enabled); }
    bool isWorkspaceEnabled() const override { return isEnabled(); }

    // Closes every undocked window and rebuilds the default docked layout.
    void resetLayout();
    // Replaces the docked layout and every undocked window by the arrangement of a layout file's text; false, with
    // everything as it was (the same panes and windows), when the text is no complete layout.
    bool loadLayout(const juce::String& text);
    // Reads a layout file (a regular file of at most LayoutReadBudget::kMaxFileBytes) and loads it; a file
    // refused unread is logged and leaves the layout as it was.
    bool loadLayoutFile(const std::string& path);
    // The whole arrangement as a layout file's text: a "workspace" root with veltraVersion, layoutGrid and
    // undockedPanes.
    juce::String writeLayout() const;
    // Reads each child of an "undockedPanes" entry as a new window appended to the list; false after the failing
    // window's line (the caller releases the list, which closes the windows read).
    bool readUndockedPanes(const boost::property_tree::ptree& element, std::vector<RefPtr<WorkspaceWindow>>& windows,
                           LayoutReadBudget& budget);
    // One "undockedPane" entry per window, in list order.
    boost::property_tree::ptree writeUndockedPanes() const;
    // A new pane of the module (toolbar left) in a new 640 x 480 window, in front with the keyboard focus. The
    // instance limit is its callers' to keep.
    void openFloatingPane(int32_t moduleId);
    // Carries out a pane action that the menu would enable; other codes and disabled actions do nothing.
    void handlePaneMenuResult(WorkPaneComponent* pane, int action);
    void fillPaneMenu(WorkPaneComponent* pane, juce::PopupMenu& menu);
    bool canPerformPaneAction(WorkPaneComponent* pane, int action);
    bool isPaneMaximized(WorkPaneComponent* pane);
    bool canDragPane(WorkPaneComponent* pane);
    // True when the pane is a direct child of the docked layout.
    bool isPaneDocked(const WorkPaneComponent* pane) const;
    // The layout that has the pane as a direct child: the docked one first, then the windows' in list order; the
    // docked layout when none has it.
    WorkspaceGridLayout* findPaneContainer(const WorkPaneComponent* pane) const;
    // The first module of the id (docked tree first, then each window's), or null; and all of them.
    WorkPaneModule* findModule(int32_t moduleId) const;
    void findModules(int32_t moduleId, std::vector<WorkPaneModule*>& modules) const;
    // Every application window to the front, the active one last and the only one given the focus.
    virtual void bringWindowsToFront();
    // The order of bringWindowsToFront: the first active window moved to the end.
    static std::vector<juce::TopLevelWindow*> frontOrder(std::vector<juce::TopLevelWindow*> windows,
                                                         const std::function<bool(juce::TopLevelWindow*)>& isActive);

    // Replaces the question whether the application is in the foreground (the default asks the toolkit).
    void setForegroundQuery(std::function<bool()> query);
    bool wasForeground() const { return wasForeground_; }

    WorkspaceGridLayout& dockedLayout() const { return *dockedLayout_; }
    const std::vector<RefPtr<WorkspaceWindow>>& windows() const { return windows_; }
    // Takes the window out of the list (the caller holds a reference of its own).
    void takeWindowOut(WorkspaceWindow* window);

    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

private:
    // Releases the windows of a list; they close and go with their panes.
    static void releaseWindows(std::vector<RefPtr<WorkspaceWindow>>& windows);
    // Puts the pane in a new window, in front with the focus, at the end of the list.
    void openWindow(WorkPaneComponent* pane);

    std::unique_ptr<WorkspaceGridLayout> dockedLayout_;
    std::vector<RefPtr<WorkspaceWindow>> windows_;
    std::function<bool()> foregroundQuery_;
    bool wasForeground_ = false;
};

}  // namespace Veltra
