// The UV-space point query of baking cameras: which UV triangle of the 2D hierarchy ("uv_bvh_tex",
// "uv_bvh_id_tex", "uv_primitive_tex") covers a point of UV space, and where. Raw arrays in, every read
// checked against the counts given, so a malformed table finds nothing instead of reading outside it.
#pragma once

#include <cstdint>

#include "render/devicedata/BxhLayout.h"

namespace traversal {

struct UvHierarchy {
    const devicedata::BxhNode2* nodes;
    uint32_t nodeCount;
    const int32_t* leafIds;  // record positions in float2 units, each leaf ended by -1
    uint32_t leafIdCount;
    const float* records;    // four float2 per record: UV A, B, C, then the int32 reference and table offset
    uint64_t recordFloat2Count;
};

struct UvHit {
    uint32_t record;  // position in float2 units
    // Barycentric weights of B and C at the point.
    float b1;
    float b2;
};

// The first UV triangle found that covers (u, v), edges included; false when none does.
bool findUvTriangle(const UvHierarchy& hierarchy, float u, float v, UvHit& hit);

}  // namespace traversal
