// The workspace slot and the headless workspace.
#include "services/ProjectWorkspace.h"

#include <atomic>

namespace Veltra {

namespace {

ProjectWorkspace headlessWorkspace;
std::atomic<ProjectWorkspace*> installedWorkspace{nullptr};

}  // namespace

ProjectWorkspace& projectWorkspace() {
    ProjectWorkspace* workspace = installedWorkspace.load();
    return workspace != nullptr ? *workspace : headlessWorkspace;
}

ProjectWorkspace* setProjectWorkspace(ProjectWorkspace* workspace) { return installedWorkspace.exchange(workspace); }

}  // namespace Veltra
