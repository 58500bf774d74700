// The bodies of the workspace's layout and work pane commands for runs with a window: the main window installs
// them into the command body table with the desktop services and removes them again.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace Veltra {

void installWorkspaceCommandBodies();
// The ids installWorkspaceCommandBodies installs, for the removal.
extern const std::initializer_list<int32_t> kWorkspaceCommandIds;

}  // namespace Veltra
