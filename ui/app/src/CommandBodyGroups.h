// The groups of command bodies, one file each: every group installs its bodies by id and removes them again.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace Veltra {

void installEditCommandBodies();
void installApplicationCommandBodies();
void installRenderCommandBodies();
void installGraphEditorCommandBodies();
void installInspectCommandBodies();
void installWorkspaceCommandBodies();
void installLogCommandBodies();
void installProjectCommandBodies();
void installRenderOutputCommandBodies();

// The ids each group installs, for the removal.
extern const std::initializer_list<int32_t> kEditCommandIds;
extern const std::initializer_list<int32_t> kApplicationCommandIds;
extern const std::initializer_list<int32_t> kRenderCommandIds;
extern const std::initializer_list<int32_t> kGraphEditorCommandIds;
extern const std::initializer_list<int32_t> kInspectCommandIds;
extern const std::initializer_list<int32_t> kWorkspaceCommandIds;
extern const std::initializer_list<int32_t> kLogCommandIds;
extern const std::initializer_list<int32_t> kProjectCommandIds;
extern const std::initializer_list<int32_t> kRenderOutputCommandIds;

}  // namespace Veltra
