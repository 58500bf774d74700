// The CPU traversal of a primitive hierarchy: closest hit and any hit over the 64-byte nodes and the leaf id
// lists (each leaf ended by -1), given as raw arrays, with triangles as the primitives. Host code (tests,
// benchmarks) and the CPU kernels share this one traversal; it reads nothing but the arrays it is given.
#pragma once

#include <cstdint>

#include "render/devicedata/BxhLayout.h"

namespace traversal {

struct Ray {
    float origin[3];
    float direction[3];
    float tMin;
    float tMax;
};

struct Hit {
    float t;
    // The leaf id (primitive reference) of the triangle that was hit, and the barycentrics of the hit.
    int32_t primitive;
    float u;
    float v;
};

// Triangles as nine floats each (three vertices); a leaf id r names triangle r >> kPrimitiveKindBits.
struct TriangleArray {
    const float* vertices;
};

// The ray's hit on one triangle (nine floats) strictly closer than tMax and not before ray.tMin; the same test
// the traversal uses, so brute-force checks agree with it exactly.
bool intersectTriangle(const float* vertices, const Ray& ray, float tMax, float& t, float& u, float& v);

// The closest hit within [ray.tMin, ray.tMax]; false when there is none.
bool intersectClosest(const devicedata::BxhNode3* nodes, const int32_t* leafIds, const TriangleArray& triangles,
                      const Ray& ray, Hit& hit);
// Whether anything is hit within [ray.tMin, ray.tMax].
bool intersectAny(const devicedata::BxhNode3* nodes, const int32_t* leafIds, const TriangleArray& triangles,
                  const Ray& ray);

}  // namespace traversal
