// The ids of a render pass set in its iteration order, for comparing with a list.
#pragma once

#include <vector>

#include "render/settings/RenderPassIdSet.h"

namespace render_test {

inline std::vector<int> listed(const RenderPassIdSet& set) { return std::vector<int>(set.begin(), set.end()); }

}  // namespace render_test
