// Stack-based traversal of the two-way hierarchy: both child boxes are tested per node and the nearer child is
// visited first; leaves test their triangles until the -1 that ends them.
#include "geometry/traversal/BxhTraversal.h"

#include <algorithm>
#include <cmath>

#include "RaySlabs.h"

namespace traversal {
namespace {

using namespace detail;

// Walks the hierarchy; visitLeaf(first id pointer, tMax&) returns true to stop the walk.
template <typename VisitLeaf>
inline void walk(const devicedata::BxhNode3* nodes, const Ray& ray, float& tMax, VisitLeaf&& visitLeaf) {
    // The walk starts at node 0, so the array must hold at least one node. The stack keeps only
    // node indices, without entry distances.
    const PreparedRay prepared = prepare(ray);
    int32_t stack[kStackSize];
    int top = 0;
    int32_t nodeIndex = 0;
    for (;;) {
        const devicedata::BxhNode3& node = nodes[nodeIndex];
        const float entry0 = boxEntry(node.childBounds[0], prepared, ray.tMin, tMax);
        const float entry1 = boxEntry(node.childBounds[1], prepared, ray.tMin, tMax);
        int32_t visit[2];
        int visitCount = 0;
        // Equal entries, including two misses, put child 0 first.
        const bool nearFirst = entry0 <= entry1;
        const int order[2] = {nearFirst ? 0 : 1, nearFirst ? 1 : 0};
        const float entries[2] = {entry0, entry1};
        for (int k = 0; k < 2; ++k) {
            const int i = order[k];
            // The entries were taken before any leaf of this node was visited. A near leaf that
            // lowers tMax does not cancel the far child, which then only costs extra tests, since
            // its contents are checked against the new limit.
            if (entries[i] == INFINITY) continue;
            const int32_t reference = node.child[i];
            // Tested before the sign, so the marker of an absent child is never decoded as a leaf
            // or a node.
            if (reference == devicedata::kDefaultChildReference) continue;
            if (reference < 0) {
                // A leaf reference is the complement of its first id's position: -6 starts at id
                // 5. Stopping here also abandons the sibling and everything on the stack.
                if (visitLeaf(~reference, tMax)) return;
            } else {
                // Inner references count in units of kNodeUnits per node, hence the division to
                // get an array index.
                visit[visitCount++] = reference / devicedata::BxhNode3::kNodeUnits;
            }
        }
        if (visitCount == 2) {
            if (top < kStackSize) stack[top++] = visit[1];
            nodeIndex = visit[0];
        } else if (visitCount == 1) {
            nodeIndex = visit[0];
        } else {
            if (top == 0) return;
            nodeIndex = stack[--top];
        }
    }
}

}  // namespace

// Solves for distance and barycentric weights with cross products, and writes t, u and v only on a
// hit. For vertices (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25,0.25,1) along (0,0,-1), det is
// 1, both weights are 0.25 and the distance is 1.
bool intersectTriangle(const float* p, const Ray& ray, float tMax, float& t, float& u, float& v) {
    const float e1[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
    const float e2[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
    const float* d = ray.direction;
    const float pv[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const float det = e1[0] * pv[0] + e1[1] * pv[1] + e1[2] * pv[2];
    // Zero means a degenerate triangle or a ray parallel to its plane. The sign is not checked, so
    // both faces can be hit.
    if (det == 0.0f || !std::isfinite(det)) return false;
    const float inverseDet = 1.0f / det;
    const float s[3] = {ray.origin[0] - p[0], ray.origin[1] - p[1], ray.origin[2] - p[2]};
    const float bu = (s[0] * pv[0] + s[1] * pv[1] + s[2] * pv[2]) * inverseDet;
    if (bu < 0.0f || bu > 1.0f) return false;
    const float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    const float bv = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inverseDet;
    if (bv < 0.0f || bu + bv > 1.0f) return false;
    const float distance = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inverseDet;
    // Written as a negated condition so that a NaN distance is rejected too.
    if (!(distance >= ray.tMin && distance < tMax)) return false;
    t = distance;
    u = bu;
    v = bv;
    return true;
}

bool intersectClosest(const devicedata::BxhNode3* nodes, const int32_t* leafIds, const TriangleArray& triangles,
                      const Ray& ray, Hit& hit) {
    float tMax = ray.tMax;
    // Open upper bound: a hit exactly at ray.tMax still counts.
    tMax = std::nextafter(tMax, INFINITY);
    bool found = false;
    // limit is the walk's own tMax, so each accepted hit also shortens the box tests that follow.
    // Of two hits at the same distance the first found stays, and hit is untouched when nothing is
    // found.
    walk(nodes, ray, tMax, [&](int32_t start, float& limit) {
        for (const int32_t* id = leafIds + start; *id != devicedata::kLeafEnd; ++id) {
            // The shift drops the kind bits. It is done unsigned, and the product is formed in
            // size_t so that it cannot wrap at 32 bits.
            const float* vertices =
                triangles.vertices + 9 * static_cast<size_t>(static_cast<uint32_t>(*id) >> devicedata::kPrimitiveKindBits);
            float t, u, v;
            if (intersectTriangle(vertices, ray, limit, t, u, v)) {
                limit = t;
                hit = {t, *id, u, v};
                found = true;
            }
        }
        return false;
    });
    return found;
}

bool intersectAny(const devicedata::BxhNode3* nodes, const int32_t* leafIds, const TriangleArray& triangles,
                  const Ray& ray) {
    // The triangle test is strict at its upper end, so the limit moves up one float to include
    // ray.tMax itself.
    float tMax = std::nextafter(ray.tMax, INFINITY);
    bool found = false;
    walk(nodes, ray, tMax, [&](int32_t start, float& limit) {
        for (const int32_t* id = leafIds + start; *id != devicedata::kLeafEnd; ++id) {
            const float* vertices =
                triangles.vertices + 9 * static_cast<size_t>(static_cast<uint32_t>(*id) >> devicedata::kPrimitiveKindBits);
            float t, u, v;
            if (intersectTriangle(vertices, ray, limit, t, u, v)) {
                found = true;
                // Returning true ends the whole walk, so the hit found need not be the closest.
                return true;
            }
        }
        return false;
    });
    return found;
}

}  // namespace traversal
