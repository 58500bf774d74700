// An undocked pane window: a top-level window around its own docking layout, out of the task bar, following the
// workspace's enabled state and passing keyboard commands to the modules of its panes. The workspace's window
// list holds the reference that keeps it alive; closing takes it out of the list.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ShortcutRouter.h"
#include "foundation/RefCounter.h"
#include "workspace/PropertyTreeSerializable.h"

namespace Veltra {

class LayoutReadBudget;
class ProjectWorkspaceComponent;
class WorkPaneComponent;
class WorkspaceGridLayout;

class WorkspaceWindow : public RefCounter,
                        public juce::DocumentWindow,
                        public PropertyTreeSerializable,
                        public ShortcutHandler,
                        public juce::DragAndDropContainer {
public:
    static constexpr int kMinimumSize = 128;
    static constexpr int kMaximumSize = 20000;

    // With a pane: a layout around it, the window centred at the pane's size. Without: an empty window whose
    // layout a loaded layout file sets.
    WorkspaceWindow(ProjectWorkspaceComponent* workspace, WorkPaneComponent* pane);
    ~WorkspaceWindow() override;

    // Takes the window out of the workspace's list; it is deleted once the current callback has returned.
    virtual void removeFromWorkspace();
    int getDesktopWindowStyleFlags() const override;
    void enablementChanged() override;
    // The window's entry of the layout file: layoutGrid, height and width of the layout, windowState.
    boost::property_tree::ptree serialize() const override;
    // Restores the window from its entry: a new layout read from layoutGrid at the stored size, centred, then the
    // stored window state; false after one logged line.
    bool readState(const boost::property_tree::ptree& element, LayoutReadBudget& budget);
    bool canHandleCommand(int32_t commandId) override;
    void handleCommand(int32_t commandId) override;
    void closeButtonPressed() override;

    WorkspaceGridLayout* layout() const { return layout_.get(); }
    // Sets the layout (owned by the window, shown as its content) and resizes the window to it.
    void setLayout(std::unique_ptr<WorkspaceGridLayout> layout);
    ProjectWorkspaceComponent* workspace() const { return workspace_; }
    // The workspace is going: the window no longer reaches it.
    void detachFromWorkspace() { workspace_ = nullptr; }

private:
    ProjectWorkspaceComponent* workspace_;
    std::unique_ptr<WorkspaceGridLayout> layout_;
};

}  // namespace Veltra
