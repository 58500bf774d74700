// The work panes of the application's workspace, as the node model sees them: a refresh of every pane after
// the scene changed under them (for example after its files moved into a package). Without an application
// the headless workspace has no panes and refreshes nothing.
#pragma once

namespace Veltra {

class ProjectWorkspace {
public:
    virtual ~ProjectWorkspace() = default;
    // Refreshes every work pane; the headless workspace does nothing.
    virtual void updateAllModules() {}
};

// The installed workspace, or the headless one when none is installed.
ProjectWorkspace& projectWorkspace();
// Installs the application's workspace (null restores the headless one); returns the previous one.
ProjectWorkspace* setProjectWorkspace(ProjectWorkspace* workspace);

}  // namespace Veltra
