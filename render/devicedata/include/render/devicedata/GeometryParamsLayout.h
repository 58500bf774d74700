// The geometry parameter block a render thread hands to its device with every geometry upload: the scene
// bounds, which open the device's geometry record (minimum x, y, z, then maximum x, y, z).
#pragma once

#include <cstddef>

namespace Veltra {

struct GeometryParams {
    float boundsMin[3];
    float boundsMax[3];
};
static_assert(sizeof(GeometryParams) == 24);
static_assert(offsetof(GeometryParams, boundsMax) == 12);

}  // namespace Veltra
