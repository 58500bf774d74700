// The main window's content: the docking workspace of the current project above the status bar. The status bar
// lives as long as the component; the workspace is replaced for each new project.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class ProjectWorkspaceComponent;
class StatusBarView;

class VeltraMainComponent : public juce::Component {
public:
    VeltraMainComponent();
    // The status bar goes first, then the workspace.
    ~VeltraMainComponent() override;

    ProjectWorkspaceComponent* workspace() const { return workspace_.get(); }
    StatusBarView& statusBar() const { return *statusBar_; }

    // Deletes the current workspace, makes a new one (the default layout), shows it and lays out again.
    void createWorkspace();

    // The workspace above the status bar; without a workspace the status bar at the bottom.
    void resized() override;

private:
    std::unique_ptr<ProjectWorkspaceComponent> workspace_;
    std::unique_ptr<StatusBarView> statusBar_;
};

}  // namespace Veltra
