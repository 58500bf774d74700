// The CPU traversal of a primitive hierarchy: closest hit and any hit over the 64-byte nodes and the leaf id
// lists (each leaf ended by -1), given as raw arrays, with triangles as the primitives. Host code (tests,
// benchmarks) and the CPU kernels share this one traversal; it reads nothing but the arrays it is given.
//
// Both child boxes of a node are tested at once (AVX2 when the processor has it, SSE4 otherwise), the nearer
// child is walked first, and triangles are tested watertight: a ray through a shared edge or vertex of a mesh
// hits one of the triangles that share it.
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
    // The leaf id (primitive reference) of the triangle that was hit, and the barycentric weights of its second
    // and third vertex at the hit.
    int32_t primitive;
    float u;
    float v;
};

// Triangles as nine floats each (three vertices); a leaf id r names triangle r >> kPrimitiveKindBits.
struct TriangleArray {
    const float* vertices;
};

// The ray's hit on one triangle (nine floats) strictly closer than tMax and not before ray.tMin; the same
// watertight test the traversal uses, so brute-force checks agree with it exactly.
bool intersectTriangle(const float* vertices, const Ray& ray, float tMax, float& t, float& u, float& v);

// The closest hit within [ray.tMin, ray.tMax]; false when there is none.
bool intersectClosest(const devicedata::BxhNode3* nodes, const int32_t* leafIds, const TriangleArray& triangles,
                      const Ray& ray, Hit& hit);
// Whether anything is hit within [ray.tMin, ray.tMax]; stops at the first hit found.
bool intersectAny(const devicedata::BxhNode3* nodes, const int32_t* leafIds, const TriangleArray& triangles,
                  const Ray& ray);

// The instruction set the traversal runs with: "avx2" or "sse4" (VELTRA_TRAVERSAL_ISA=sse4 forces the second).
const char* traversalInstructionSet();

}  // namespace traversal
