// The main window as the application record sees it: the holder of the project workspace and the status bar.
// Runs without a user interface have no window.
#pragma once

namespace Veltra {

class ProjectWorkspace;
class StatusBarComponent;

class VeltraWindow {
public:
    virtual ~VeltraWindow() = default;

    virtual ProjectWorkspace* projectWorkspace() = 0;
    virtual StatusBarComponent* statusBar() = 0;
};

}  // namespace Veltra
