// One surface a pick ray met at a film pixel, as a render device answers a pick request.
#pragma once

#include <cstdint>

namespace Veltra {

struct PickIntersection {
    float distance = 0.0f;
    int32_t objectIndex = -1;
    int32_t materialIndex = -1;
};

}  // namespace Veltra
