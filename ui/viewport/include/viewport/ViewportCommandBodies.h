// The bodies of the render viewport's commands for runs with a window: the main window installs them into the
// command body table with the desktop services and removes them again.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace Veltra {

void installViewportCommandBodies();
// Removes the viewport lock of command-line renders that installViewportCommandBodies installs.
void removeViewportLockHandler();
// The ids installViewportCommandBodies installs, for the removal.
extern const std::initializer_list<int32_t> kViewportCommandIds;

}  // namespace Veltra
