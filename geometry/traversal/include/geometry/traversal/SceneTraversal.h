// The CPU traversal of a compiled scene's merged tables: the top level over instance roots (each carrying its
// block in "instance_mats"), the meshes' own nodes behind them, and the primitive records of
// "tri_primitive_tex" (static and moving triangles, spheres) named by the relocated ids of "bvh_id_tex".
// A scene of one untransformed mesh (no instance table) is walked in world space. Reads only the arrays.
#pragma once

#include <cstdint>

#include "geometry/traversal/BxhTraversal.h"
#include "render/devicedata/BxhLayout.h"

namespace traversal {

struct SceneTables {
    const devicedata::BxhNode3* nodes;       // "bvh_tex"
    const uint32_t* ids;                     // "bvh_id_tex"
    const float* primitives;                 // "tri_primitive_tex", 4 floats per element
    const float* instanceMatrices;           // "instance_mats", 4 floats per element; null for one mesh
};

struct SceneHit {
    float t;
    // The merged primitive reference (8 x record position + kind).
    uint32_t primitive;
    // The float4 position of the instance's block in "instance_mats", -1 without instances.
    int32_t instanceOffset;
};

// The closest hit at time (0 = shutter open, 1 = shutter close) within [ray.tMin, ray.tMax].
bool intersectScene(const SceneTables& tables, const Ray& ray, float time, SceneHit& hit);

// The ray's hit on a sphere strictly closer than tMax and not before ray.tMin.
bool intersectSphere(const float* centre, float radius, const Ray& ray, float tMax, float& t);

}  // namespace traversal
