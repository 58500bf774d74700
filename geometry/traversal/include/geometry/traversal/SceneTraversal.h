// The CPU traversal of a compiled scene's merged tables, as the render kernels call it: the top level over
// instance roots (each carrying its block in "instance_mats", with its motion samples), the meshes' own nodes
// behind them, and the primitive records of "tri_primitive_tex" (kind 0 static triangle, 1 moving triangle,
// 2 displaced triangle, 3 hair segment, 4 sphere) named by the relocated ids of "bvh_id_tex". A scene of one untransformed mesh (no instance table)
// is walked in world space. Reads only the arrays.
//
// The kernels fill SceneTables with the start of each table whatever the device's texture mode: in modes 0
// and 1 the tables are linear memory bound to the data textures "bvh_tex", "bvh_id_tex", "tri_primitive_tex"
// and "instance_mats"; in mode 2 the first three are read through the addresses at "cuGeo" bytes 96, 104 and
// 72, and "instance_mats" is always at byte 56. Every table is one contiguous array in each mode.
//
// Entry points for the kernels: intersectScene (closest hit of a camera or bounce ray), occludedScene
// (shadow rays: stops at the first hit), surfacePoint and offsetRayOrigin (RayOffset.h) for the next ray's
// origin.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/traversal/BxhTraversal.h"
#include "render/devicedata/BxhLayout.h"

namespace traversal {

class WideHierarchy;

struct SceneTables {
    const devicedata::BxhNode3* nodes;       // "bvh_tex"
    const uint32_t* ids;                     // "bvh_id_tex"
    const float* primitives;                 // "tri_primitive_tex", 4 floats per element
    const float* instanceMatrices;           // "instance_mats", 4 floats per element; null for one mesh
    // The eight-way layout derived from these tables (WideHierarchy.h); the walk uses it when set.
    const WideHierarchy* wide = nullptr;
    // "tri_displacement_tex" (16-bit heights) and "tri_displacement_index" (a pyramid offset per material
    // slot), read by displaced triangles; without them a displaced triangle is flat at its offset.
    const uint16_t* displacement = nullptr;
    size_t displacementCount = 0;
    const uint32_t* displacementIndex = nullptr;
    size_t displacementIndexCount = 0;
    // "tri_extra_data_tex" (float2 units): UV sets 2 and 3 of the triangles that have them, read by surface
    // points only; without it every point reads its primary set in their place.
    const float* uvSets = nullptr;
    size_t uvSetFloat2Count = 0;
};

struct SceneHit {
    float t;
    // The merged primitive reference (8 x record position + kind).
    uint32_t primitive;
    // The float4 position of the instance's block in "instance_mats", -1 without instances.
    int32_t instanceOffset;
    // Triangles: the barycentric weights of the second and third vertex (P_A + e1, P_A + e2); displaced
    // triangles: those of the base triangle's point under the hit. Hair segments: u the hit's position along
    // the axis (0 at the start, 1 at the end), v 0. Spheres: 0.
    float u;
    float v;
};

// The closest hit at time (0 = shutter open, 1 = shutter close) within [ray.tMin, ray.tMax].
bool intersectScene(const SceneTables& tables, const Ray& ray, float time, SceneHit& hit);

// Whether anything is hit at time within [ray.tMin, ray.tMax]; the walk ends at the first hit it finds.
bool occludedScene(const SceneTables& tables, const Ray& ray, float time);

// The ray's hit on a sphere strictly closer than tMax and not before ray.tMin; the traversal's own test.
bool intersectSphere(const float* centre, float radius, const Ray& ray, float tMax, float& t);

}  // namespace traversal
