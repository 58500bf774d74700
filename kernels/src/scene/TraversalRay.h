// The traversal's ray from an origin, a direction and the distance interval of the kernels' vectors.
#pragma once

#include "geometry/traversal/BxhTraversal.h"
#include "shading/ShadingMath.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

inline traversal::Ray traversalRay(const Vec3f& origin, const Vec3f& direction, float tMin, float tMax) {
    return {{origin.x, origin.y, origin.z}, {direction.x, direction.y, direction.z}, tMin, tMax};
}

}  // namespace Veltra::kernels
