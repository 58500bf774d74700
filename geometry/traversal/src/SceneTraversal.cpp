// Closest-hit traversal of the merged scene tables: instance roots switch to the instance's object space
// through the inverse stored in its transform block; leaves test the primitive records by their kind.
#include "geometry/traversal/SceneTraversal.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "RaySlabs.h"

namespace traversal {
namespace {

using namespace detail;

// Ends the run of primitive ids that a leaf points at. A leaf stores no count, so each run has to
// finish with this value or the loop in walk reads on into the next run.
constexpr uint32_t kLeafEndId = 0xFFFFFFFFu;

// State of one closest-hit query. The distance limit is passed by reference through walk and
// testPrimitive, so a hit found inside one instance at once shortens the search in the others. The
// tables and the hit belong to the caller and must outlive the walker.
struct Walker {
    const SceneTables& tables;
    float time;
    SceneHit& hit;
    bool found = false;

    const float* element(uint32_t index) const { return tables.primitives + 4 * static_cast<size_t>(index); }

    // An id carries its kind in the low three bits and its record's float4 position above them. On
    // a hit, tMax and hit change together, so hit describes the nearest primitive accepted so far.
    void testPrimitive(uint32_t id, const Ray& ray, float& tMax, int32_t instanceOffset) {
        const uint32_t index = id >> devicedata::kPrimitiveKindBits;
        const uint32_t kind = id & 7u;
        float t = 0.0f, u, v;
        bool hitHere = false;
        if (kind == 0) {
            const float* r = element(index);
            const float vertices[9] = {r[0],        r[1],        r[2],        r[0] + r[4], r[1] + r[5],
                                       r[2] + r[6], r[0] + r[8], r[1] + r[9], r[2] + r[10]};
            hitHere = intersectTriangle(vertices, ray, tMax, t, u, v);
        } else if (kind == 1) {
            // A moving triangle's id points at its third float4, so the record begins two earlier.
            // Both keys are interleaved: in each of the first four float4 the first two floats are
            // the open key and the last two the close key.
            const float* l = element(index - 2);
            const float* r = element(index);
            const float open[9] = {l[0], l[1], l[4], l[5], r[0], r[1], r[4], r[5], r[8]};
            const float close[9] = {l[2], l[3], l[6], l[7], r[2], r[3], r[6], r[7], r[10]};
            float pa[3], e1[3], e2[3];
            for (int k = 0; k < 3; ++k) {
                pa[k] = open[k] + (close[k] - open[k]) * time;
                e1[k] = open[3 + k] + (close[3 + k] - open[3 + k]) * time;
                e2[k] = open[6 + k] + (close[6 + k] - open[6 + k]) * time;
            }
            const float vertices[9] = {pa[0],         pa[1],         pa[2],         pa[0] + e1[0], pa[1] + e1[1],
                                       pa[2] + e1[2], pa[0] + e2[0], pa[1] + e2[1], pa[2] + e2[2]};
            hitHere = intersectTriangle(vertices, ray, tMax, t, u, v);
        } else if (kind == 4) {
            const float* r = element(index);
            const float* close = element(index + 2);
            float centre[3] = {r[0], r[1], r[2]};
            // NaN in the second centre marks a sphere that does not move; blending it in would
            // turn the centre into NaN. Otherwise a centre x going from 0 to 4 is 1 at time 0.25.
            if (!std::isnan(close[0]))
                for (int k = 0; k < 3; ++k) centre[k] += (close[k] - centre[k]) * time;
            hitHere = intersectSphere(centre, r[3], ray, tMax, t);
        }
        if (hitHere) {
            tMax = t;
            hit = {t, id, instanceOffset};
            found = true;
        }
    }

    // The object-space ray of an instance at the walker's time.
    Ray objectRay(const Ray& ray, int32_t tableOffset) const {
        const float* block = tables.instanceMatrices + 4 * static_cast<size_t>(tableOffset);
        uint16_t lastSample;
        std::memcpy(&lastSample, block + 2, sizeof lastSample);
        float inverse[9], negated[3];
        // Time 0..1 is spread over the n - 1 intervals between samples. With four samples and time
        // 0.5, x is 1.5, so samples 1 and 2 are blended half and half. At time 1, ki equals
        // lastSample and the stored sample is copied, which keeps the blend from reading past the
        // block.
        const float x = time * static_cast<float>(lastSample);
        const float k = std::floor(x);
        const uint32_t ki = static_cast<uint32_t>(k) < lastSample ? static_cast<uint32_t>(k) : lastSample;
        const float f = x - k;
        if (lastSample == 0 || f == 0.0f || ki == lastSample) {
            const float* sample = block + 8 + 24 * ki;
            std::memcpy(negated, sample, sizeof negated);
            std::memcpy(inverse, sample + 3, sizeof inverse);
        } else {
            const float* a = block + 8 + 24 * ki + 12;
            const float* b = a + 24;
            float m[12];
            for (int i = 0; i < 12; ++i) m[i] = a[i] + (b[i] - a[i]) * f;
            // The inverse is taken of the blended matrix because blending two stored inverses
            // would not give the inverse of the blend.
            const float det = m[0] * (m[5] * m[10] - m[9] * m[6]) + m[4] * (m[2] * m[9] - m[1] * m[10]) +
                              m[8] * (m[1] * m[6] - m[2] * m[5]);
            const float id = 1.0f / det;
            const float values[9] = {(m[5] * m[10] - m[9] * m[6]) * id, (m[2] * m[9] - m[1] * m[10]) * id,
                                     (m[1] * m[6] - m[2] * m[5]) * id,  (m[6] * m[8] - m[4] * m[10]) * id,
                                     (m[0] * m[10] - m[2] * m[8]) * id, (m[2] * m[4] - m[0] * m[6]) * id,
                                     (m[4] * m[9] - m[5] * m[8]) * id,  (m[1] * m[8] - m[0] * m[9]) * id,
                                     (m[0] * m[5] - m[1] * m[4]) * id};
            std::memcpy(inverse, values, sizeof inverse);
            negated[0] = -m[3], negated[1] = -m[7], negated[2] = -m[11];
        }
        // The copy keeps the ray's limits, and the direction is not normalised after the
        // transform. A distance t therefore means the same point on the world ray and on the
        // object ray, which lets walk share one tMax between the spaces.
        Ray local = ray;
        const float p[3] = {ray.origin[0] + negated[0], ray.origin[1] + negated[1], ray.origin[2] + negated[2]};
        for (int r = 0; r < 3; ++r) {
            local.origin[r] = inverse[3 * r] * p[0] + inverse[3 * r + 1] * p[1] + inverse[3 * r + 2] * p[2];
            local.direction[r] = inverse[3 * r] * ray.direction[0] + inverse[3 * r + 1] * ray.direction[1] +
                                 inverse[3 * r + 2] * ray.direction[2];
        }
        return local;
    }

    // Walks from start; inner children that are instance roots (instanceOffset >= 0) are walked with the
    // instance's ray when enterInstances is set.
    void walk(int32_t start, const Ray& ray, float& tMax, bool enterInstances, int32_t instanceOffset) {
        const PreparedRay prepared = prepare(ray);
        int32_t stack[kStackSize];
        int top = 0;
        int32_t nodeIndex = start;
        for (;;) {
            const devicedata::BxhNode3& node = tables.nodes[nodeIndex];
            // Both boxes are tested before either child is handled, so a hit in the near leaf does
            // not cull the far child here. That costs some work but no correctness, as later tests
            // use the shortened tMax.
            const float entries[2] = {boxEntry(node.childBounds[0], prepared, ray.tMin, tMax),
                                      boxEntry(node.childBounds[1], prepared, ray.tMin, tMax)};
            const int order[2] = {entries[0] <= entries[1] ? 0 : 1, entries[0] <= entries[1] ? 1 : 0};
            int32_t visit[2];
            int visitCount = 0;
            for (int k = 0; k < 2; ++k) {
                const int i = order[k];
                if (entries[i] == INFINITY) continue;
                const int32_t reference = node.child[i];
                if (reference == devicedata::kDefaultChildReference) continue;
                if (reference < 0) {
                    // A negative reference is the bitwise complement of the leaf's first position
                    // in ids: -1 gives 0 and -5 gives 4.
                    for (const uint32_t* id = tables.ids + ~reference; *id != kLeafEndId; ++id)
                        testPrimitive(*id, ray, tMax, instanceOffset);
                    continue;
                }
                const int32_t child = reference / devicedata::BxhNode3::kNodeUnits;
                const int32_t childInstance = tables.nodes[child].instanceOffset;
                if (enterInstances && childInstance >= 0 && tables.instanceMatrices) {
                    // Instances are entered on the spot with a stack of their own, since stacked
                    // nodes belong to the current ray's space. Passing false limits the recursion
                    // to one level.
                    walk(child, objectRay(ray, childInstance), tMax, false, childInstance);
                    continue;
                }
                visit[visitCount++] = child;
            }
            if (visitCount == 2) {
                // The nearer child is walked first, so its hits can shorten tMax before the
                // farther one is popped.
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
};

}  // namespace

// Solves a t^2 + 2 b t + c = 0, so the direction need not have unit length. For a unit sphere at
// the origin and a ray from z = -3 along +z, a = 1, b = -3 and c = 8, giving roots 2 and 4. On a
// miss t is left unchanged.
bool intersectSphere(const float* centre, float radius, const Ray& ray, float tMax, float& t) {
    const float* d = ray.direction;
    const float oc[3] = {ray.origin[0] - centre[0], ray.origin[1] - centre[1], ray.origin[2] - centre[2]};
    const float a = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const float b = oc[0] * d[0] + oc[1] * d[1] + oc[2] * d[2];
    const float c = oc[0] * oc[0] + oc[1] * oc[1] + oc[2] * oc[2] - radius * radius;
    const float discriminant = b * b - a * c;
    // The negated comparison also rejects a NaN discriminant, and a zero direction is turned away
    // before the division by a.
    if (!(discriminant >= 0.0f) || a == 0.0f) return false;
    const float root = std::sqrt(discriminant);
    // The smaller root comes first; the larger is taken when the first lies outside the range, as
    // for a ray starting inside the sphere.
    for (const float candidate : {(-b - root) / a, (-b + root) / a}) {
        if (candidate >= ray.tMin && candidate < tMax) {
            t = candidate;
            return true;
        }
    }
    return false;
}

bool intersectScene(const SceneTables& tables, const Ray& ray, float time, SceneHit& hit) {
    Walker walker{tables, time, hit};
    // The sphere test accepts only distances below tMax, so the limit is raised by one float step
    // to keep a hit exactly at ray.tMax.
    float tMax = std::nextafter(ray.tMax, INFINITY);
    // walk checks only children for instances, so a root that is itself an instance must be
    // switched to object space here.
    const int32_t rootInstance = tables.nodes[0].instanceOffset;
    if (rootInstance >= 0 && tables.instanceMatrices)
        walker.walk(0, walker.objectRay(ray, rootInstance), tMax, false, rootInstance);
    else
        walker.walk(0, ray, tMax, true, -1);
    return walker.found;
}

}  // namespace traversal
