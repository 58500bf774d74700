// What the render core's observers count as a change: the change kinds that matter for a linker node (a graph's
// input or output) and for a node whose values are read, and the comparison of a float value with its last
// one (NaN differs from everything, itself included).
#pragma once

#include <cstdint>

#include "nodes/ChangeManager.h"

namespace Veltra::changetests {

inline constexpr uint32_t kLinkerMask = ITEM_ADDED | ITEM_DELETE | CONNECTION_CHANGED;
inline constexpr uint32_t kNodeMask = ITEM_ADDED | ITEM_DELETE | CONNECTION_CHANGED | ITEM_VALUE_CHANGED;

inline bool differs(float a, float b) { return !(a == b); }

}  // namespace Veltra::changetests
