// The body of the traversal, compiled once per instruction set (TraversalSse4.cpp, TraversalAvx2.cpp) inside the
// namespace VELTRA_TRAVERSAL_ISA: the walk over the two-way nodes (both child boxes at once, nearer child first,
// a small fixed stack), the leaves of the plain triangle arrays and of the merged scene tables (static and
// moving triangles, spheres), and the instance roots with their motion samples. Everything here has internal
// linkage except the entry points of TraversalIsa, which the dispatcher picks by the processor.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "ChildBoxes.h"
#include "DisplacedSurface.h"
#include "HairSegment.h"
#include "InstanceTransform.h"
#include "TraversalEntryPoints.h"
#include "WatertightTriangle.h"
#include "WatertightTriangle4.h"
#include "WideBoxes.h"
#include "WideLayout.h"
#include "geometry/traversal/BxhTraversal.h"
#include "geometry/traversal/SceneTraversal.h"
#include "render/devicedata/BxhLayout.h"

namespace traversal::VELTRA_TRAVERSAL_ISA {
namespace {

constexpr int kStackSize = 64;

// The next float above a ray's end (a hit exactly there still counts); infinity and NaN stay as they are.
inline float justAbove(float t) {
    if (!(t < INFINITY)) return t;
    if (t == 0.0f) return std::numeric_limits<float>::denorm_min();
    uint32_t bits;
    std::memcpy(&bits, &t, sizeof bits);
    bits += t > 0.0f ? 1 : -1;
    std::memcpy(&t, &bits, sizeof bits);
    return t;
}
constexpr uint32_t kLeafEndId = 0xFFFFFFFFu;

// The two forms of the same ray that the walk needs.
struct WalkRay {
    const Ray* ray;
    BoxRay boxes;
    ShearedRay sheared;
};

inline WalkRay prepareWalkRay(const Ray& ray) { return {&ray, prepareBoxRay(ray), shearRay(ray)}; }

// The same for the eight-way walk.
struct WideWalkRay {
    const Ray* ray;
    WideRay boxes;
    ShearedRay sheared;
};

inline WideWalkRay prepareWideWalkRay(const Ray& ray, const WideHierarchy& layout) {
    return {&ray, prepareWideRay(ray, layout.extent), shearRay(ray)};
}

constexpr int kWideStackSize = 128;

// Walks the nodes from start. visit(reference, tMax&) is called for every child the ray enters that is a leaf
// (reference < 0) or, when instanceRoots is set, an instance root (its node index); it returns true to end the
// walk. Inner children are visited nearer first; tMax shrinks as hits are found.
template <bool instanceRoots, typename Visit>
inline bool walk(const devicedata::BxhNode3* nodes, int32_t start, const WalkRay& ray, float& tMax,
                 Visit&& visit) {
    // Waiting nodes with the ray's entry distance into their box: one whose box starts beyond the closest hit
    // found since it was pushed is dropped without being read.
    struct Waiting {
        int32_t node;
        float entry;
    };
    Waiting stack[kStackSize];
    int top = 0;
    int32_t nodeIndex = start;
    const float tMin = ray.ray->tMin;
    for (;;) {
        const devicedata::BxhNode3& node = nodes[nodeIndex];
        float entry[2];
        childEntries(node, ray.boxes, tMin, tMax, entry);
        const int first = entry[1] < entry[0] ? 1 : 0;
        Waiting inner[2];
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
            inner[innerCount++] = {child, entry[i]};
        }
        if (innerCount == 2) {
            // The far child waits on the stack; a hierarchy deeper than the stack walks it at once.
            if (top < kStackSize) {
                stack[top++] = inner[1];
            } else if (walk<instanceRoots>(nodes, inner[1].node, ray, tMax, visit)) {
                return true;
            }
            nodeIndex = inner[0].node;
        } else if (innerCount == 1) {
            nodeIndex = inner[0].node;
        } else {
            for (;;) {
                if (top == 0) return false;
                const Waiting& waiting = stack[--top];
                if (waiting.entry <= tMax) {
                    nodeIndex = waiting.node;
                    break;
                }
            }
        }
    }
}

// --- Plain triangle arrays ------------------------------------------------------------------------------------

// The rows (x, y, z, -) of a nine-float triangle's vertices, without reading past its last float.
inline void triangleRows(const float* p, __m128& a, __m128& b, __m128& c) {
    a = _mm_loadu_ps(p);
    b = _mm_loadu_ps(p + 3);
    const __m128 tail = _mm_loadu_ps(p + 5);
    c = _mm_shuffle_ps(tail, tail, _MM_SHUFFLE(3, 3, 2, 1));
}

// Tests up to four triangles given by their vertex rows; closest hits keep the first of equal distances, as a
// one-by-one scan does. Returns true when anyHit and something was hit.
template <bool anyHit, typename Scalar, typename Accept>
inline bool testGroup(const ShearedRay& sheared, const __m128 (&rows)[4][3], int count, float tMin, float& tMax,
                      Scalar&& scalar, Accept&& accept) {
    Triangles4 group;
    transposeRows(sheared, rows[0][0], rows[1][0], rows[2][0], rows[3][0], group.a);
    transposeRows(sheared, rows[0][1], rows[1][1], rows[2][1], rows[3][1], group.b);
    transposeRows(sheared, rows[0][2], rows[1][2], rows[2][2], rows[3][2], group.c);
    const Group4Result result = intersect4(sheared, group, tMin, tMax);
    if (result.scalar) {
        for (int k = 0; k < count; ++k)
            if (scalar(k) && anyHit) return true;
        return false;
    }
    const int mask = result.hitMask & ((1 << count) - 1);
    if (mask == 0) return false;
    if (anyHit) return true;
    alignas(16) float t[4], u[4], v[4];
    _mm_store_ps(t, result.t);
    _mm_store_ps(u, result.u);
    _mm_store_ps(v, result.v);
    for (int k = 0; k < count; ++k)
        if ((mask >> k & 1) && t[k] < tMax) {
            tMax = t[k];
            accept(k, t[k], u[k], v[k]);
        }
    return false;
}

template <bool anyHit>
inline bool traceTriangles(const devicedata::BxhNode3* nodes, const int32_t* leafIds, const float* vertices,
                           const Ray& ray, Hit* hit) {
    const WalkRay walkRay = prepareWalkRay(ray);
    // A hit exactly at ray.tMax still counts.
    float tMax = justAbove(ray.tMax);
    bool found = false;
    walk<false>(nodes, 0, walkRay, tMax, [&](int32_t reference, float& limit) {
        const int32_t* id = leafIds + ~reference;
        while (*id != devicedata::kLeafEnd) {
            __m128 rows[4][3];
            const float* triangles[4];
            int count = 0;
            for (; count < 4 && id[count] != devicedata::kLeafEnd; ++count) {
                triangles[count] = vertices + 9 * static_cast<size_t>(static_cast<uint32_t>(id[count]) >>
                                                                      devicedata::kPrimitiveKindBits);
                triangleRows(triangles[count], rows[count][0], rows[count][1], rows[count][2]);
            }
            for (int k = count; k < 4; ++k)
                for (int r = 0; r < 3; ++r) rows[k][r] = rows[count - 1][r];
            const auto scalar = [&](int k) {
                const float* p = triangles[k];
                float t, u, v;
                if (!intersectSheared(walkRay.sheared, p, p + 3, p + 6, ray.tMin, limit, t, u, v)) return false;
                found = true;
                if (!anyHit) {
                    limit = t;
                    *hit = {t, id[k], u, v};
                }
                return true;
            };
            const auto accept = [&](int k, float t, float u, float v) {
                found = true;
                *hit = {t, id[k], u, v};
            };
            if (testGroup<anyHit>(walkRay.sheared, rows, count, ray.tMin, limit, scalar, accept)) {
                found = true;
                return true;
            }
            id += count;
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

    // The material slot base of an instance (its block's material map index), 0 without instances.
    uint32_t materialBase(int32_t instanceOffset) const {
        if (!tables.instanceMatrices || instanceOffset < 0) return 0;
        uint32_t base;
        std::memcpy(&base, tables.instanceMatrices + 4 * size_t(instanceOffset), sizeof base);
        return base;
    }

    // The two costly kinds, kept out of the leaf loops.
    __attribute__((noinline)) bool testDisplaced(uint32_t index, const Ray& ray, float tMax, int32_t instanceOffset,
                                                 float& t, float& u, float& v) const {
        DisplacedSurface surface;
        displacedSurfaceOf(tables, index, materialBase(instanceOffset), surface);
        return intersectDisplaced(surface, ray, ray.tMin, tMax, t, u, v);
    }
    __attribute__((noinline)) bool testHair(uint32_t index, const Ray& ray, float tMax, float& t, float& along) const {
        return intersectHair(hairConeAt(tables.primitives, index, time), ray, ray.tMin, tMax, t, along);
    }

    // One primitive reference against the (object-space) ray; on a hit tMax becomes its distance.
    template <typename AnyWalkRay>
    __attribute__((always_inline)) bool testPrimitive(uint32_t id, const AnyWalkRay& ray, float& tMax,
                                                      int32_t instanceOffset, float& u, float& v) const {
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
        } else if (kind == 2) {
            if (!testDisplaced(index, *ray.ray, tMax, instanceOffset, t, u, v)) return false;
        } else if (kind == 3) {
            if (!testHair(index, *ray.ray, tMax, t, u)) return false;
            v = 0.0f;
        } else {
            return false;
        }
        tMax = t;
        return true;
    }

    // The leaf's primitives; anyHit ends at the first. Static triangles go four at a time.
    template <bool anyHit, typename AnyWalkRay>
    bool testLeaf(int32_t reference, const AnyWalkRay& ray, float& tMax, int32_t instanceOffset, SceneHit* hit,
                  bool& found) const {
        const uint32_t* id = tables.ids + ~reference;
        while (*id != kLeafEndId) {
            if ((*id & 7u) != 0) {
                float u, v;
                if (testPrimitive(*id, ray, tMax, instanceOffset, u, v)) {
                    found = true;
                    if (anyHit) return true;
                    *hit = {tMax, *id, instanceOffset, u, v};
                }
                ++id;
                continue;
            }
            __m128 rows[4][3];
            int count = 0;
            for (; count < 4 && id[count] != kLeafEndId && (id[count] & 7u) == 0; ++count) {
                const float* r = element(id[count] >> devicedata::kPrimitiveKindBits);
                const __m128 a = _mm_loadu_ps(r);
                rows[count][0] = a;
                rows[count][1] = _mm_add_ps(a, _mm_loadu_ps(r + 4));
                rows[count][2] = _mm_add_ps(a, _mm_loadu_ps(r + 8));
            }
            for (int k = count; k < 4; ++k)
                for (int r = 0; r < 3; ++r) rows[k][r] = rows[count - 1][r];
            const auto scalar = [&](int k) {
                float u, v;
                if (!testPrimitive(id[k], ray, tMax, instanceOffset, u, v)) return false;
                found = true;
                if (!anyHit) *hit = {tMax, id[k], instanceOffset, u, v};
                return true;
            };
            const auto accept = [&](int k, float t, float u, float v) {
                found = true;
                *hit = {t, id[k], instanceOffset, u, v};
            };
            if (testGroup<anyHit>(ray.sheared, rows, count, ray.ray->tMin, tMax, scalar, accept)) {
                found = true;
                return true;
            }
            id += count;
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

    // --- The eight-way layout ---

    // The nearest distance of the hit lanes (hit their vector mask, not empty; every hit lane is closer than
    // the walk's limit) in every lane, taken straight from the test's masks: the walk's next limit comes from
    // here, and the lane that holds it (nearestLane) is found beside that.
    static __m128 nearestDistance(__m128 t, __m128 hit) {
        __m128 m = _mm_blendv_ps(_mm_set1_ps(INFINITY), t, hit);
        m = _mm_min_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm_min_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 0, 3, 2)));
    }
    // The first hit lane at the nearest distance, the lane that a scan in lane order with a strict comparison
    // keeps.
    static int nearestLane(__m128 t, __m128 nearest, int hitMask) {
        return __builtin_ctz(unsigned(_mm_movemask_ps(_mm_cmpeq_ps(t, nearest)) & hitMask));
    }
#ifdef __AVX2__
    static __m256 nearestDistance(__m256 t, __m256 hit) {
        __m256 m = _mm256_blendv_ps(_mm256_set1_ps(INFINITY), t, hit);
        m = _mm256_min_ps(m, _mm256_permute_ps(m, _MM_SHUFFLE(2, 3, 0, 1)));
        m = _mm256_min_ps(m, _mm256_permute_ps(m, _MM_SHUFFLE(1, 0, 3, 2)));
        return _mm256_min_ps(m, _mm256_permute2f128_ps(m, m, 1));
    }
    static int nearestLane(__m256 t, __m256 nearest, int hitMask) {
        return __builtin_ctz(unsigned(_mm256_movemask_ps(_mm256_cmp_ps(t, nearest, _CMP_EQ_OQ)) & hitMask));
    }
#endif

    // The lanes of a packet decided one by one by the scalar test (an edge function of exactly zero): the first
    // of the nearest hits closer than limit, or for any hits the first hit; lane -1 when there is none. Kept
    // out of line, so that the packet loop's state stays in registers.
    struct LaneHit {
        int lane;
        float t, u, v;
    };
    template <bool anyHit>
    __attribute__((noinline)) static LaneHit scalarLanes(const ShearedRay& sheared, const wide::TrianglePacket& p,
                                                         float tMin, float limit) {
        LaneHit best{-1, limit, 0.0f, 0.0f};
        for (int k = 0; k < 4; ++k) {
            const float a[3] = {p.a[0][k], p.a[1][k], p.a[2][k]};
            const float b[3] = {p.b[0][k], p.b[1][k], p.b[2][k]};
            const float c[3] = {p.c[0][k], p.c[1][k], p.c[2][k]};
            float t, u, v;
            if (!intersectSheared(sheared, a, b, c, tMin, best.t, t, u, v)) continue;
            best = {k, t, u, v};
            if (anyHit) break;
        }
        return best;
    }

    // A leaf's run of packets: of one packet, of two, or (packets 0) of any number up to the one marked last,
    // taken two at a time. The closest hit so far is kept here and written to hit once, when the run ends: the
    // walk's distance limit stays in a register rather than being read again after every store. Runs of one
    // and two packets are told by their reference, so their loads start without waiting for the mark.
    template <bool anyHit, int packets>
    __attribute__((always_inline)) bool testPackets(uint32_t first, const WideWalkRay& ray, float& tMax,
                                                    int32_t instanceOffset, SceneHit* hit, bool& found) const {
        const float tMin = ray.ray->tMin;
        const int kx = ray.sheared.kx, ky = ray.sheared.ky, kz = ray.sheared.kz;
        float limit = tMax;
        const wide::TrianglePacket* bestPacket = nullptr;
        int bestLane = 0;
        float bestT = 0.0f, bestU = 0.0f, bestV = 0.0f;
        // A packet whose lanes the scalar test decides; false when an any hit was found.
        const auto scalar = [&](const wide::TrianglePacket& p) {
            const LaneHit lane = scalarLanes<anyHit>(ray.sheared, p, tMin, limit);
            if (lane.lane < 0) return true;
            if (anyHit) return false;
            limit = lane.t;
            bestPacket = &p, bestLane = lane.lane, bestT = lane.t, bestU = lane.u, bestV = lane.v;
            return true;
        };
        // One packet in one pass; true when an any hit was found.
        const auto testOne = [&](const wide::TrianglePacket* packet) __attribute__((always_inline)) {
            const Triangles4 group{
                {_mm_load_ps(packet->a[kx]), _mm_load_ps(packet->a[ky]), _mm_load_ps(packet->a[kz])},
                {_mm_load_ps(packet->b[kx]), _mm_load_ps(packet->b[ky]), _mm_load_ps(packet->b[kz])},
                {_mm_load_ps(packet->c[kx]), _mm_load_ps(packet->c[ky]), _mm_load_ps(packet->c[kz])}};
            const Group4Result result = intersect4(ray.sheared, group, tMin, limit);
            if (__builtin_expect(result.scalar, 0)) return !scalar(*packet);
            if (result.hitMask == 0) return false;
            if (anyHit) return true;
            const __m128 nearest = nearestDistance(result.t, result.hit);
            const int best = nearestLane(result.t, nearest, result.hitMask);
            alignas(16) float t[4], u[4], v[4];
            _mm_store_ps(t, result.t);
            _mm_store_ps(u, result.u);
            _mm_store_ps(v, result.v);
            // Equal to t[best] (the two can differ only in the sign of a zero); the record takes t[best].
            limit = _mm_cvtss_f32(nearest);
            bestT = t[best], bestU = u[best], bestV = v[best];
            bestPacket = packet, bestLane = best;
            return false;
        };
        // Two packets, lanes in packet order: one AVX2 pass, or one packet after the other.
        const auto testTwo = [&](const wide::TrianglePacket* packet) __attribute__((always_inline)) {
#ifdef __AVX2__
            const auto both = [&](const float(&first)[3][4], const float(&second)[3][4], int a) {
                return _mm256_setr_m128(_mm_load_ps(first[a]), _mm_load_ps(second[a]));
            };
            const wide::TrianglePacket& next = packet[1];
            const Triangles8 group{
                {both(packet->a, next.a, kx), both(packet->a, next.a, ky), both(packet->a, next.a, kz)},
                {both(packet->b, next.b, kx), both(packet->b, next.b, ky), both(packet->b, next.b, kz)},
                {both(packet->c, next.c, kx), both(packet->c, next.c, ky), both(packet->c, next.c, kz)}};
            const Group8Result result = intersect8(ray.sheared, group, tMin, limit);
            if (__builtin_expect(result.scalar, 0)) return !scalar(*packet) || !scalar(next);
            if (result.hitMask == 0) return false;
            if (anyHit) return true;
            const __m256 nearest = nearestDistance(result.t, result.hit);
            const int best = nearestLane(result.t, nearest, result.hitMask);
            const __m256i at = _mm256_set1_epi32(best);
            limit = _mm256_cvtss_f32(nearest);
            bestT = _mm256_cvtss_f32(_mm256_permutevar8x32_ps(result.t, at));
            bestU = _mm256_cvtss_f32(_mm256_permutevar8x32_ps(result.u, at));
            bestV = _mm256_cvtss_f32(_mm256_permutevar8x32_ps(result.v, at));
            bestPacket = best < 4 ? packet : &next, bestLane = best & 3;
            return false;
#else
            return testOne(packet) || testOne(packet + 1);
#endif
        };
        const wide::TrianglePacket* packet = &tables.wide->packets[first];
        bool ended;
        if (packets == 1) {
            ended = testOne(packet);
        } else if (packets == 2) {
            ended = testTwo(packet);
        } else {
            for (;;) {
                if (packet->ids[3] & wide::kLastPacketBit) {
                    ended = testOne(packet);
                    break;
                }
                ended = testTwo(packet);
                if (ended || (packet[1].ids[3] & wide::kLastPacketBit)) break;
                packet += 2;
            }
        }
        if (ended) {
            found = true;
            return true;
        }
        if (!anyHit && bestPacket) {
            found = true;
            tMax = limit;
            *hit = {bestT, bestPacket->ids[bestLane] & ~7u, instanceOffset, bestU, bestV};
        }
        return false;
    }

    // The packet run a child reference names (a packet kind).
    template <bool anyHit>
    __attribute__((always_inline)) bool testRun(uint32_t reference, const WideWalkRay& ray, float& tMax,
                                                int32_t instanceOffset, SceneHit* hit, bool& found) const {
        const uint32_t first = wide::childIndex(reference);
        switch (wide::childKind(reference)) {
            case wide::kOnePacketChild:
                return testPackets<anyHit, 1>(first, ray, tMax, instanceOffset, hit, found);
            case wide::kTwoPacketsChild:
                return testPackets<anyHit, 2>(first, ray, tMax, instanceOffset, hit, found);
            default:
                return testPackets<anyHit, 0>(first, ray, tMax, instanceOffset, hit, found);
        }
    }

    // Walks the eight-way layout from reference with the ray of its space; instance children are walked with
    // their object-space ray. Closest and any hits take the entered children nearer first: the any hits the
    // kernels ask for are shadow rays, bounded by their light, and those walked faster nearest first than in
    // slot order. Returns true to end the walk (any hit found).
    template <bool anyHit>
    bool walkWide(uint32_t reference, const Ray& ray, float& tMax, int32_t instanceOffset, SceneHit* hit,
                  bool& found) const {
        const WideWalkRay walkRay = prepareWideWalkRay(ray, *tables.wide);
        return walkWidePrepared<anyHit>(reference, walkRay, tMax, instanceOffset, hit, found);
    }

    // Starts loading the first four cache lines of what a child reference names: a node, or a leaf's packets (a
    // packet spans three lines, two packets five or six). The address is chosen without a branch; for the
    // kinds that are neither, it names some other memory, which is harmless: a prefetch never faults and
    // reads nothing into the walk. Written as the instruction itself, since the compiler drops the prefetch
    // built-in from this walk.
    // The arrays' addresses come from the walk, which holds them in registers (read through the tables here,
    // they cost a chain of four dependent loads per prefetch).
    static void prefetchChild(uint32_t reference, const wide::WideNode* nodes, const wide::TrianglePacket* packets) {
        const uintptr_t index = wide::childIndex(reference);
        const uintptr_t node = reinterpret_cast<uintptr_t>(nodes) + index * sizeof(wide::WideNode);
        const uintptr_t packet = reinterpret_cast<uintptr_t>(packets) + index * sizeof(wide::TrianglePacket);
        const uintptr_t address = wide::childKind(reference) == wide::kInnerChild ? node : packet;
        asm volatile(
            "prefetcht0 (%0)\n\t"
            "prefetcht0 64(%0)\n\t"
            "prefetcht0 128(%0)\n\t"
            "prefetcht0 192(%0)"
            :
            : "r"(address));
    }

    template <bool anyHit>
    bool walkWidePrepared(uint32_t reference, const WideWalkRay& ray, float& tMaxOut, int32_t instanceOffset,
                          SceneHit* hit, bool& found) const {
        // The limit is walked as a local whose address never leaves this function (calls that need it get a
        // copy), so that it stays in a register instead of being read back after every store of a hit.
        float tMax = tMaxOut;
        const auto ended = [&] {
            tMaxOut = tMax;
            return true;
        };
        const auto escaping = [&](auto&& call) {
            float limit = tMax;
            const bool result = call(limit);
            tMax = limit;
            return result;
        };
        struct Waiting {
            uint32_t reference;
            float entry;
        };
        const WideHierarchy& layout = *tables.wide;
        const wide::WideNode* const nodes = layout.nodes.data();
        const wide::TrianglePacket* const packets = layout.packets.data();
        // An inner child's node lies at (reference - kInnerChild) * 32 bytes from the first: one shift on the
        // way from a reference to its planes' loads, where the index would take a shift, a shift and an add.
        static_assert(wide::kInnerChild == 1 && wide::kChildKindBits == 3 && sizeof(wide::WideNode) == 256);
        const uintptr_t nodeBytes = reinterpret_cast<uintptr_t>(nodes) - 32;
        // The node's planes that the ray reads are found at these bases plus the shifted reference (no add
        // between the reference and the loads either).
        const WideRay& boxRay = ray.boxes;
        const uint32_t* const planes = boxRay.planes();
        const uintptr_t planeBase[6] = {nodeBytes + planes[0], nodeBytes + planes[1], nodeBytes + planes[2],
                                        nodeBytes + planes[3], nodeBytes + planes[4], nodeBytes + planes[5]};
        const float tMin = ray.ray->tMin;
        Waiting stack[kWideStackSize];
        int top = 0;
        for (;;) {
            // Down the inner nodes: one entered child is walked next (the nearest), the others wait.
            while (wide::childKind(reference) == wide::kInnerChild) {
                const uintptr_t at = uintptr_t(reference) << 5;
                const wide::WideNode& node = *reinterpret_cast<const wide::WideNode*>(nodeBytes + at);
                // The line of child references is read only once the boxes are tested: started now, its
                // miss overlaps the planes' own.
                asm volatile("prefetcht0 %0" : : "m"(node.child));
                alignas(32) float entry[wide::kWidth];
                unsigned mask = wideChildEntriesAt(
                    [&](int k) { return reinterpret_cast<const float*>(planeBase[k] + at); }, boxRay, tMin, tMax,
                    entry);
                if (__builtin_expect(mask == 0, 0)) goto pop;
                const int first = __builtin_ctz(mask);
                mask &= mask - 1;
                if (__builtin_expect(mask == 0, 1)) {
                    reference = node.child[first];
                    continue;
                }
                // The children that wait are prefetched (the one walked next is loaded at once anyway).
                Waiting near{node.child[first], entry[first]};
                {
                    const int k = __builtin_ctz(mask);
                    mask &= mask - 1;
                    Waiting far{node.child[k], entry[k]};
                    // Equal entries keep the slot order. g++ selects the references with a branch: a mask form
                    // (no branch) was slower on primary rays, whose order the branch predicts, than it gained on
                    // bounce rays.
                    const bool swap = far.entry < near.entry;
                    const uint32_t nearReference = swap ? far.reference : near.reference;
                    const uint32_t farReference = swap ? near.reference : far.reference;
                    const float nearEntry = std::min(far.entry, near.entry);
                    const float farEntry = std::max(near.entry, far.entry);
                    near = {nearReference, nearEntry};
                    far = {farReference, farEntry};
                    prefetchChild(far.reference, nodes, packets);
                    if (__builtin_expect(mask == 0, 1)) {
                        if (top == kWideStackSize) {
                            // No room left: the farther child is walked here.
                            if (escaping([&](float& limit) {
                                    return walkWidePrepared<anyHit>(far.reference, ray, limit, instanceOffset, hit,
                                                                    found);
                                }))
                                return ended();
                        } else {
                            stack[top++] = far;
                        }
                        reference = near.reference;
                        continue;
                    }
                    // Three or more children, sorted by insertion, nearest last; sorted in place
                    // on the stack when it has room for a whole node's children.
                    Waiting spill[wide::kWidth];
                    Waiting* const entered = top + wide::kWidth <= kWideStackSize ? stack + top : spill;
                    entered[0] = far;
                    entered[1] = near;
                    int count = 2;
                    prefetchChild(near.reference, nodes, packets);
                    do {
                        const int j = __builtin_ctz(mask);
                        mask &= mask - 1;
                        Waiting next{node.child[j], entry[j]};
                        prefetchChild(next.reference, nodes, packets);
                        int at = count;
                        for (; at > 0 && entered[at - 1].entry < next.entry; --at) entered[at] = entered[at - 1];
                        entered[at] = next;
                        ++count;
                    } while (mask != 0);
                    if (top + count > kWideStackSize) {
                        // No room left: the children are walked here, nearest first.
                        for (int j = count - 1; j >= 0; --j)
                            if ((anyHit || entered[j].entry <= tMax) && escaping([&](float& limit) {
                                    return walkWidePrepared<anyHit>(entered[j].reference, ray, limit, instanceOffset,
                                                                    hit, found);
                                }))
                                return ended();
                        goto pop;
                    }
                    if (entered == spill)
                        for (int j = 0; j + 1 < count; ++j) stack[top + j] = entered[j];
                    top += count - 1;
                    reference = entered[count - 1].reference;
                }
            }
            switch (wide::childKind(reference)) {
                case wide::kOnePacketChild:
                    if (testPackets<anyHit, 1>(wide::childIndex(reference), ray, tMax, instanceOffset, hit, found))
                        return ended();
                    break;
                case wide::kTwoPacketsChild:
                    if (testPackets<anyHit, 2>(wide::childIndex(reference), ray, tMax, instanceOffset, hit, found))
                        return ended();
                    break;
                case wide::kPacketChild:
                    if (testPackets<anyHit, 0>(wide::childIndex(reference), ray, tMax, instanceOffset, hit, found))
                        return ended();
                    break;
                case wide::kIdListChild:
                    if (escaping([&](float& limit) {
                            return testLeaf<anyHit>(~int32_t(wide::childIndex(reference)), ray, limit, instanceOffset,
                                                    hit, found);
                        }))
                        return ended();
                    break;
                case wide::kInstanceChild: {
                    const wide::WideInstance& instance = layout.instances[wide::childIndex(reference)];
                    if (instance.identity) {
                        if (escaping([&](float& limit) {
                                return walkWidePrepared<anyHit>(instance.root, ray, limit, instance.instanceOffset,
                                                                hit, found);
                            }))
                            return ended();
                        break;
                    }
                    InstanceTransform transform;
                    instanceTransformAt(tables.instanceMatrices, instance.instanceOffset, time, transform);
                    Ray local = *ray.ray;
                    transform.toObjectRay(*ray.ray, local);
                    if (escaping([&](float& limit) {
                            return walkWide<anyHit>(instance.root, local, limit, instance.instanceOffset, hit, found);
                        }))
                        return ended();
                    break;
                }
                default:
                    break;
            }
        pop:
            for (;;) {
                if (top == 0) {
                    tMaxOut = tMax;
                    return false;
                }
                const Waiting& waiting = stack[--top];
                if (anyHit || waiting.entry <= tMax) {
                    reference = waiting.reference;
                    break;
                }
            }
        }
    }

    // The walk of a start node whose children are all packet runs (a small scene's few leaves), without a
    // stack: closest hits take the entered runs nearest first, equal entries as the general walk's insertion
    // leaves them; any hits take them from the last slot down, which measured faster here than nearest first.
    template <bool anyHit>
    bool walkFlat(const wide::WideNode& node, const WideWalkRay& ray, float& tMax, int32_t instanceOffset,
                  SceneHit* hit, bool& found) const {
        struct Waiting {
            uint32_t reference;
            float entry;
        };
        alignas(32) float entry[wide::kWidth];
        unsigned mask = wideChildEntries(node, ray.boxes, ray.ray->tMin, tMax, entry);
        // Visited from the last element down.
        Waiting order[wide::kWidth];
        int count = 0;
        for (; mask != 0; mask &= mask - 1) {
            const int j = __builtin_ctz(mask);
            const Waiting next{node.child[j], anyHit ? 0.0f : entry[j]};
            int at = count;
            if (!anyHit) {
                if (count == 1) {
                    // The first two keep their slot order on equal entries.
                    if (order[0].entry <= next.entry) order[1] = order[0], at = 0;
                } else {
                    for (; at > 0 && order[at - 1].entry < next.entry; --at) order[at] = order[at - 1];
                }
            }
            order[at] = next;
            ++count;
        }
        for (int j = count - 1; j >= 0; --j)
            if ((anyHit || order[j].entry <= tMax) &&
                testRun<anyHit>(order[j].reference, ray, tMax, instanceOffset, hit, found))
                return true;
        return false;
    }

    template <bool anyHit>
    bool trace(const Ray& ray, SceneHit* hit) const {
        // A hit exactly at ray.tMax still counts.
        float tMax = justAbove(ray.tMax);
        bool found = false;
        if (!tables.wide && (!tables.nodes || !tables.ids)) return false;  // a scene without geometry
        if (tables.wide) {
            const WideHierarchy& layout = *tables.wide;
            const WideWalkRay walkRay = prepareWideWalkRay(ray, layout);
            if (layout.flatStart)
                walkFlat<anyHit>(layout.nodes[wide::childIndex(layout.start)], walkRay, tMax,
                                 layout.startInstanceOffset, hit, found);
            else
                walkWidePrepared<anyHit>(layout.start, walkRay, tMax, layout.startInstanceOffset, hit, found);
            return found;
        }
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

unsigned wideNodeEntries(const wide::WideNode& node, const Ray& ray, const float extent[3], float entry[8]) {
    alignas(32) float entries[wide::kWidth];
    const unsigned mask = wideChildEntries(node, prepareWideRay(ray, extent), ray.tMin, ray.tMax, entries);
    std::memcpy(entry, entries, sizeof entries);
    return mask;
}

}  // namespace traversal::VELTRA_TRAVERSAL_ISA
