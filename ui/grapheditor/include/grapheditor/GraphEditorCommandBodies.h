// The bodies of the node graph editor's commands for runs with a window: the main window installs them into the
// command body table with the desktop services and removes them again.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace Veltra {

void installGraphEditorCommandBodies();
// The ids installGraphEditorCommandBodies installs, for the removal.
extern const std::initializer_list<int32_t> kGraphEditorCommandIds;

}  // namespace Veltra
