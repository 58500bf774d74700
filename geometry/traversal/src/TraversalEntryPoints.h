// The entry points that each instruction-set build of the traversal defines (namespaces sse4, avx2 and avx512);
// the public functions dispatch to one of them by the processor. wideNodeEntries is the eight-way node's box
// test on its own, for the checks of its rounding.
#pragma once

#include <cstdint>

#include "geometry/traversal/BxhTraversal.h"
#include "geometry/traversal/SceneTraversal.h"
#include "render/devicedata/BxhLayout.h"

namespace traversal::wide {
struct WideNode;
}

#define VELTRA_TRAVERSAL_DECLARE_ENTRY_POINTS(isa)                                                                 \
    namespace traversal::isa {                                                                                     \
    bool closestTriangles(const devicedata::BxhNode3* nodes, const int32_t* leafIds, const float* vertices,       \
                          const Ray& ray, Hit& hit);                                                               \
    bool anyTriangle(const devicedata::BxhNode3* nodes, const int32_t* leafIds, const float* vertices,            \
                     const Ray& ray);                                                                              \
    bool closestScene(const SceneTables& tables, const Ray& ray, float time, SceneHit& hit);                       \
    bool anyScene(const SceneTables& tables, const Ray& ray, float time);                                          \
    unsigned wideNodeEntries(const wide::WideNode& node, const Ray& ray, const float extent[3], float entry[8]);    \
    }

VELTRA_TRAVERSAL_DECLARE_ENTRY_POINTS(sse4)
VELTRA_TRAVERSAL_DECLARE_ENTRY_POINTS(avx2)
VELTRA_TRAVERSAL_DECLARE_ENTRY_POINTS(avx512)
