// The point query over the 2D hierarchy: both child boxes tested, inner children walked from a small stack.
#include "geometry/traversal/UvPointQuery.h"

namespace traversal {
namespace {

// Finds a triangle containing a UV point by descending a two-child box hierarchy from node 0,
// testing leaf triangles as soon as their box contains the point. The first match ends the whole
// search, so where triangles overlap the visiting order decides the result. On a miss, hit is left
// unwritten.
constexpr int kStackSize = 64;

// Bounds are inclusive, so a point on a border shared by two boxes enters both.
bool contains(const devicedata::BxhBox<2>& box, float u, float v) {
    return u >= box.min[0] && u <= box.max[0] && v >= box.min[1] && v <= box.max[1];
}

bool testRecord(const UvHierarchy& h, uint32_t record, float u, float v, UvHit& hit) {
    // Records are addressed in float2 units, so record 6 starts at float 12; the 64-bit sum keeps
    // a large id from wrapping past the check.
    if (uint64_t(record) + 4 > h.recordFloat2Count) return false;
    const float* r = h.records + uint64_t(record) * 2;
    const float ax = r[0], ay = r[1];
    const float e1x = r[2] - ax, e1y = r[3] - ay, e2x = r[4] - ax, e2y = r[5] - ay;
    const float px = u - ax, py = v - ay;
    const float area = e1x * e2y - e2x * e1y;
    if (area == 0.0f || area != area) return false;
    // Dividing by the signed area makes the weights independent of winding; b1 belongs to the
    // second vertex, b2 to the third.
    const float b1 = (px * e2y - e2x * py) / area;
    const float b2 = (e1x * py - px * e1y) / area;
    if (!(b1 >= 0.0f && b2 >= 0.0f && b1 + b2 <= 1.0f)) return false;
    hit = {record, b1, b2};
    return true;
}

bool testLeaf(const UvHierarchy& h, int32_t start, float u, float v, UvHit& hit) {
    for (uint64_t i = uint64_t(start); i < h.leafIdCount; ++i) {
        const int32_t id = h.leafIds[i];
        // A negative id ends the leaf's run.
        if (id < 0) return false;
        if (testRecord(h, uint32_t(id), u, v, hit)) return true;
    }
    return false;
}

bool walk(const UvHierarchy& h, uint32_t root, float u, float v, UvHit& hit, int depth) {
    uint32_t stack[kStackSize];
    int size = 0;
    stack[size++] = root;
    while (size > 0) {
        const uint32_t index = stack[--size];
        if (index >= h.nodeCount) continue;
        const devicedata::BxhNode2& node = h.nodes[index];
        for (int c = 0; c < 2; ++c) {
            const int32_t reference = node.child[c];
            if (reference == devicedata::kDefaultChildReference || !contains(node.childBounds[c], u, v)) continue;
            if (reference < 0) {
                // Leaf starts are stored complemented, which keeps them negative: -6 gives start
                // 5.
                if (testLeaf(h, ~reference, u, v, hit)) return true;
            } else if (size < kStackSize) {
                stack[size++] = uint32_t(reference) / devicedata::BxhNode2::kNodeUnits;
            } else if (depth < 64 && walk(h, uint32_t(reference) / devicedata::BxhNode2::kNodeUnits, u, v, hit, depth + 1)) {
                return true;  // a subtree deeper than the stack is walked at once
            }
        }
    }
    return false;
}

}  // namespace

bool findUvTriangle(const UvHierarchy& h, float u, float v, UvHit& hit) {
    if (!h.nodes || h.nodeCount == 0 || !h.leafIds || !h.records || !(u == u) || !(v == v)) return false;
    return walk(h, 0, u, v, hit, 0);
}

}  // namespace traversal
