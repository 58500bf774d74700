// The groups of command bodies that belong to the main window, one file each: every group installs its bodies by
// id and removes them again. The editors declare their own groups in their folders.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace Veltra {

void installEditCommandBodies();
void installApplicationCommandBodies();
void installRenderCommandBodies();
void installInspectCommandBodies();
void installLogCommandBodies();
void installProjectCommandBodies();
void installRenderOutputCommandBodies();

// The ids each group installs, for the removal.
extern const std::initializer_list<int32_t> kEditCommandIds;
extern const std::initializer_list<int32_t> kApplicationCommandIds;
extern const std::initializer_list<int32_t> kRenderCommandIds;
extern const std::initializer_list<int32_t> kInspectCommandIds;
extern const std::initializer_list<int32_t> kLogCommandIds;
extern const std::initializer_list<int32_t> kProjectCommandIds;
extern const std::initializer_list<int32_t> kRenderOutputCommandIds;

}  // namespace Veltra
