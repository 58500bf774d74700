// The work panes of the application's workspace, as the node model sees them: a refresh of every pane after
// the scene changed under them (for example after its files moved into a package), and the workspace's
// enablement while a long task holds the message thread in a modal loop. Without an application the headless
// workspace has no panes, refreshes nothing and is always enabled.
#pragma once

namespace Veltra {

class ProjectWorkspace {
public:
    virtual ~ProjectWorkspace() = default;
    // Refreshes every work pane; the headless workspace does nothing.
    virtual void updateAllModules() {}
    // Enables or disables the main window's panes for the user; the headless workspace ignores it.
    virtual void setWorkspaceEnabled(bool enabled) { (void)enabled; }
    virtual bool isWorkspaceEnabled() const { return true; }
};

// The installed workspace, or the headless one when none is installed.
ProjectWorkspace& projectWorkspace();
// Installs the application's workspace (null restores the headless one); returns the previous one.
ProjectWorkspace* setProjectWorkspace(ProjectWorkspace* workspace);

}  // namespace Veltra
