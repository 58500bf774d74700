// The public traversal entry points: each goes to the AVX2 build when the processor has AVX2 and FMA, to the
// SSE4 build otherwise. The choice is made once; VELTRA_TRAVERSAL_ISA=sse4 in the environment forces the
// baseline (for checks and benchmarks).
#include <cstdlib>
#include <cstring>

#include "TraversalEntryPoints.h"
#include "geometry/traversal/BxhTraversal.h"
#include "geometry/traversal/SceneTraversal.h"

namespace traversal {
namespace {

struct EntryPoints {
    bool (*closestTriangles)(const devicedata::BxhNode3*, const int32_t*, const float*, const Ray&, Hit&);
    bool (*anyTriangle)(const devicedata::BxhNode3*, const int32_t*, const float*, const Ray&);
    bool (*closestScene)(const SceneTables&, const Ray&, float, SceneHit&);
    bool (*anyScene)(const SceneTables&, const Ray&, float);
    const char* name;
};

EntryPoints chooseEntryPoints() {
    const char* forced = std::getenv("VELTRA_TRAVERSAL_ISA");
    const bool baselineForced = forced && std::strcmp(forced, "sse4") == 0;
    __builtin_cpu_init();
    if (!baselineForced && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return {avx2::closestTriangles, avx2::anyTriangle, avx2::closestScene, avx2::anyScene, "avx2"};
    return {sse4::closestTriangles, sse4::anyTriangle, sse4::closestScene, sse4::anyScene, "sse4"};
}

const EntryPoints& entryPoints() {
    static const EntryPoints chosen = chooseEntryPoints();
    return chosen;
}

}  // namespace

bool intersectClosest(const devicedata::BxhNode3* nodes, const int32_t* leafIds, const TriangleArray& triangles,
                      const Ray& ray, Hit& hit) {
    return entryPoints().closestTriangles(nodes, leafIds, triangles.vertices, ray, hit);
}

bool intersectAny(const devicedata::BxhNode3* nodes, const int32_t* leafIds, const TriangleArray& triangles,
                  const Ray& ray) {
    return entryPoints().anyTriangle(nodes, leafIds, triangles.vertices, ray);
}

bool intersectScene(const SceneTables& tables, const Ray& ray, float time, SceneHit& hit) {
    return entryPoints().closestScene(tables, ray, time, hit);
}

bool occludedScene(const SceneTables& tables, const Ray& ray, float time) {
    return entryPoints().anyScene(tables, ray, time);
}

const char* traversalInstructionSet() { return entryPoints().name; }

}  // namespace traversal
