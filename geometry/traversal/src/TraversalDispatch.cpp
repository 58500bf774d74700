// The public traversal entry points: each goes to the AVX-512 build when the processor has AVX-512 (F, VL, BW,
// DQ), to the AVX2 build when it has AVX2 and FMA, to the SSE4 build otherwise. The choice is made once;
// VELTRA_TRAVERSAL_ISA=sse4 or =avx2 in the environment caps it at that build (for checks and benchmarks).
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
    const bool avx2Forced = forced && std::strcmp(forced, "avx2") == 0;
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
    if (!baselineForced && !avx2Forced && avx512)
        return {avx512::closestTriangles, avx512::anyTriangle, avx512::closestScene, avx512::anyScene, "avx512"};
    if (!baselineForced && avx2)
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
