// The body of the traversal, compiled once per instruction set (TraversalSse4.cpp, TraversalAvx2.cpp) inside the
// namespace VELTRA_TRAVERSAL_ISA: the walk over the two-way nodes (both child boxes at once, nearer child first,
// a small fixed stack), the leaves of the plain triangle arrays and of the merged scene tables (static and
// moving triangles, spheres), and the instance roots with their motion samples. Everything here has internal
// linkage except the entry points of TraversalIsa, which the dispatcher picks by the processor.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "ChildBoxes.h"
#include "InstanceTransform.h"
#include "TraversalEntryPoints.h"
#include "WatertightTriangle.h"
#include "geometry/traversal/BxhTraversal.h"
#include "geometry/traversal/SceneTraversal.h"
#include "render/devicedata/BxhLayout.h"

namespace traversal::VELTRA_TRAVERSAL_ISA {
namespace {

constexpr int kStackSize = 64;
constexpr uint32_t kLeafEndId = 0xFFFFFFFFu;

// The two forms of the same ray that the walk needs.
struct WalkRay {
    const Ray* ray;
    BoxRay boxes;
    ShearedRay sheared;
};

inline WalkRay prepareWalkRay(const Ray& ray) { return {&ray, prepareBoxRay(ray), shearRay(ray)}; }

// Walks the nodes from start. visit(reference, tMax&) is called for every child the ray enters that is a leaf
// (reference < 0) or, when instanceRoots is set, an instance root (its node index); it returns true to end the
// walk. Inner children are visited nearer first; tMax shrinks as hits are found.
template <bool instanceRoots, typename Visit>
inline bool walk(const devicedata::BxhNode3* nodes, int32_t start, const WalkRay& ray, float& tMax,
                 Visit&& visit) {
    int32_t stack[kStackSize];
    int top = 0;
    int32_t nodeIndex = start;
    const float tMin = ray.ray->tMin;
    for (;;) {
        const devicedata::BxhNode3& node = nodes[nodeIndex];
        float entry[2];
        childEntries(node, ray.boxes, tMin, tMax, entry);
        const int first = entry[1] < entry[0] ? 1 : 0;
        int32_t inner[2];
        int innerCount = 0;
        for (int k = 0; k < 2; ++k) {
            const int i = first ^ k;
            if (entry[i] == INFINITY) continue;
            const int32_t reference = node.child[i];
            if (reference == devicedata::kDefaultChildReference) continue;
            if (reference < 0) {
                if (visit(reference, tMax)) return true;
                continue;
            }
            const int32_t child = reference / devicedata::BxhNode3::kNodeUnits;
            if (instanceRoots && nodes[child].instanceOffset >= 0) {
                if (visit(child, tMax)) return true;
                continue;
            }
            inner[innerCount++] = child;
        }
        if (innerCount == 2) {
            // The far child waits on the stack; a hierarchy deeper than the stack walks it at once.
            if (top < kStackSize) {
                stack[top++] = inner[1];
            } else if (walk<instanceRoots>(nodes, inner[1], ray, tMax, visit)) {
                return true;
            }
            nodeIndex = inner[0];
        } else if (innerCount == 1) {
            nodeIndex = inner[0];
        } else {
            if (top == 0) return false;
            nodeIndex = stack[--top];
        }
    }
}

// --- Plain triangle arrays ------------------------------------------------------------------------------------

template <bool anyHit>
inline bool traceTriangles(const devicedata::BxhNode3* nodes, const int32_t* leafIds, const float* vertices,
                           const Ray& ray, Hit* hit) {
    const WalkRay walkRay = prepareWalkRay(ray);
    // A hit exactly at ray.tMax still counts.
    float tMax = std::nextafter(ray.tMax, INFINITY);
    bool found = false;
    walk<false>(nodes, 0, walkRay, tMax, [&](int32_t reference, float& limit) {
        for (const int32_t* id = leafIds + ~reference; *id != devicedata::kLeafEnd; ++id) {
            const float* p =
                vertices + 9 * static_cast<size_t>(static_cast<uint32_t>(*id) >> devicedata::kPrimitiveKindBits);
            float t, u, v;
            if (!intersectSheared(walkRay.sheared, p, p + 3, p + 6, ray.tMin, limit, t, u, v)) continue;
            found = true;
            if (anyHit) return true;
            limit = t;
            *hit = {t, *id, u, v};
        }
        return false;
    });
    return found;
}

// --- Merged scene tables --------------------------------------------------------------------------------------

// The nearer of the ray's two distances to the sphere within [ray.tMin, tMax). The discriminant b^2 - ac is
// taken as a (r^2 - |f|^2), f the centre's offset from the ray's line, which keeps small far spheres exact, and
// the two roots as q / a and c / q (no cancellation).
inline bool intersectSphereRecord(const float* centre, float radius, const Ray& ray, float tMax, float& t) {
    const float* d = ray.direction;
    const float oc[3] = {ray.origin[0] - centre[0], ray.origin[1] - centre[1], ray.origin[2] - centre[2]};
    const float a = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (!(a > 0.0f)) return false;
    const float b = oc[0] * d[0] + oc[1] * d[1] + oc[2] * d[2];
    const float c = oc[0] * oc[0] + oc[1] * oc[1] + oc[2] * oc[2] - radius * radius;
    const float along = b / a;
    const float f[3] = {oc[0] - along * d[0], oc[1] - along * d[1], oc[2] - along * d[2]};
    const float discriminant = a * (radius * radius - (f[0] * f[0] + f[1] * f[1] + f[2] * f[2]));
    if (!(discriminant >= 0.0f)) return false;
    const float root = std::sqrt(discriminant);
    const float q = b > 0.0f ? -(b + root) : -(b - root);
    float t0 = q / a;
    float t1 = q != 0.0f ? c / q : t0;
    if (t0 > t1) {
        const float swap = t0;
        t0 = t1;
        t1 = swap;
    }
    if (t0 >= ray.tMin && t0 < tMax) {
        t = t0;
        return true;
    }
    if (t1 >= ray.tMin && t1 < tMax) {
        t = t1;
        return true;
    }
    return false;
}

struct SceneWalk {
    const SceneTables& tables;
    float time;

    const float* element(uint32_t index) const { return tables.primitives + 4 * static_cast<size_t>(index); }

    // One primitive reference against the (object-space) ray; on a hit tMax becomes its distance.
    bool testPrimitive(uint32_t id, const WalkRay& ray, float& tMax, float& u, float& v) const {
        const uint32_t index = id >> devicedata::kPrimitiveKindBits;
        const uint32_t kind = id & 7u;
        float t;
        if (kind == 0) {
            const float* r = element(index);
            const float b[3] = {r[0] + r[4], r[1] + r[5], r[2] + r[6]};
            const float c[3] = {r[0] + r[8], r[1] + r[9], r[2] + r[10]};
            if (!intersectSheared(ray.sheared, r, b, c, ray.ray->tMin, tMax, t, u, v)) return false;
        } else if (kind == 1) {
            const float* l = element(index - 2);
            const float* r = element(index);
            const float open[9] = {l[0], l[1], l[4], l[5], r[0], r[1], r[4], r[5], r[8]};
            const float close[9] = {l[2], l[3], l[6], l[7], r[2], r[3], r[6], r[7], r[10]};
            float a[3], b[3], c[3];
            for (int k = 0; k < 3; ++k) {
                a[k] = open[k] + (close[k] - open[k]) * time;
                b[k] = a[k] + (open[3 + k] + (close[3 + k] - open[3 + k]) * time);
                c[k] = a[k] + (open[6 + k] + (close[6 + k] - open[6 + k]) * time);
            }
            if (!intersectSheared(ray.sheared, a, b, c, ray.ray->tMin, tMax, t, u, v)) return false;
        } else if (kind == 4) {
            const float* r = element(index);
            const float* close = element(index + 2);
            float centre[3] = {r[0], r[1], r[2]};
            if (!std::isnan(close[0]))
                for (int k = 0; k < 3; ++k) centre[k] += (close[k] - centre[k]) * time;
            if (!intersectSphereRecord(centre, r[3], *ray.ray, tMax, t)) return false;
            u = v = 0.0f;
        } else {
            return false;
        }
        tMax = t;
        return true;
    }

    // The leaf's primitives; anyHit ends at the first.
    template <bool anyHit>
    bool testLeaf(int32_t reference, const WalkRay& ray, float& tMax, int32_t instanceOffset, SceneHit* hit,
                  bool& found) const {
        for (const uint32_t* id = tables.ids + ~reference; *id != kLeafEndId; ++id) {
            float u, v;
            if (!testPrimitive(*id, ray, tMax, u, v)) continue;
            found = true;
            if (anyHit) return true;
            *hit = {tMax, *id, instanceOffset, u, v};
        }
        return false;
    }

    // The instance's root node walked with its object-space ray.
    template <bool anyHit>
    bool walkInstance(int32_t root, const Ray& ray, float& tMax, SceneHit* hit, bool& found) const {
        const int32_t instanceOffset = tables.nodes[root].instanceOffset;
        InstanceTransform transform;
        instanceTransformAt(tables.instanceMatrices, instanceOffset, time, transform);
        Ray local = ray;
        transform.toObjectRay(ray, local);
        const WalkRay localRay = prepareWalkRay(local);
        return walk<false>(tables.nodes, root, localRay, tMax, [&](int32_t reference, float& limit) {
            return testLeaf<anyHit>(reference, localRay, limit, instanceOffset, hit, found);
        });
    }

    template <bool anyHit>
    bool trace(const Ray& ray, SceneHit* hit) const {
        // A hit exactly at ray.tMax still counts.
        float tMax = std::nextafter(ray.tMax, INFINITY);
        bool found = false;
        if (tables.instanceMatrices && tables.nodes[0].instanceOffset >= 0) {
            walkInstance<anyHit>(0, ray, tMax, hit, found);
            return found;
        }
        const WalkRay walkRay = prepareWalkRay(ray);
        if (!tables.instanceMatrices) {
            walk<false>(tables.nodes, 0, walkRay, tMax, [&](int32_t reference, float& limit) {
                return testLeaf<anyHit>(reference, walkRay, limit, -1, hit, found);
            });
            return found;
        }
        walk<true>(tables.nodes, 0, walkRay, tMax, [&](int32_t reference, float& limit) {
            if (reference < 0) return testLeaf<anyHit>(reference, walkRay, limit, -1, hit, found);
            return walkInstance<anyHit>(reference, ray, limit, hit, found);
        });
        return found;
    }
};

}  // namespace

bool closestTriangles(const devicedata::BxhNode3* nodes, const int32_t* leafIds, const float* vertices,
                      const Ray& ray, Hit& hit) {
    return traceTriangles<false>(nodes, leafIds, vertices, ray, &hit);
}

bool anyTriangle(const devicedata::BxhNode3* nodes, const int32_t* leafIds, const float* vertices, const Ray& ray) {
    return traceTriangles<true>(nodes, leafIds, vertices, ray, nullptr);
}

bool closestScene(const SceneTables& tables, const Ray& ray, float time, SceneHit& hit) {
    return SceneWalk{tables, time}.trace<false>(ray, &hit);
}

bool anyScene(const SceneTables& tables, const Ray& ray, float time) {
    return SceneWalk{tables, time}.trace<true>(ray, nullptr);
}

}  // namespace traversal::VELTRA_TRAVERSAL_ISA
