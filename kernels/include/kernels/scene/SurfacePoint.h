// A ray's hit turned into a surface point: world position with its floating-point error bound, geometric and
// shading normals, texture coordinates, the material slot and the primitive's area, read from the primitive
// records of "tri_primitive_tex" (static and moving triangles, spheres, displaced triangles and hair segments)
// and the instance blocks of "instance_mats".
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <limits>

#include "geometry/traversal/SceneTraversal.h"
#include "kernels/scene/KernelMath.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

struct SurfacePoint {
    Vec3f position;
    Vec3f error;            // absolute error bound of position, per axis
    Vec3f geometricNormal;  // unit, as the primitive is wound (outwards for spheres)
    Vec3f shadingNormal;    // unit, on the geometric normal's side
    Vec2f uv;
    // UV sets 2 and 3; a primitive that stores none (and every sphere and hair segment) gives the primary set.
    Vec2f extraUv[2];
    uint32_t materialSlot = 0;
    uint32_t objectIndex = 0;
    uint32_t primitive = 0;     // merged primitive reference
    int32_t instanceOffset = -1;
    float area = 0;             // world-space area of the primitive; 0 for displaced triangles and hair
    float objectArea = 0;       // its area in object space (before the instance transform); 0 likewise
};

// A 3x4 object-to-world transform of an instance at one time.
struct InstanceTransform {
    float m[3][4];
    // m is the identity (an instance placed as its mesh is): the apply functions give what they are given.
    bool identity = false;
    Vec3f apply(const Vec3f& p) const;
    Vec3f applyVector(const Vec3f& v) const;
    // Normals transform by the cofactor matrix (the inverse transpose up to a positive scale).
    Vec3f applyNormal(const Vec3f& n) const;
    // The linear part's determinant's magnitude scales areas only for uniform scales; callers use vectors.
};

// The transform of the instance block at the float4 position offset, at time (0..1).
InstanceTransform instanceTransform(const float* instanceMatrices, int32_t offset, float time);
// The material map index of the instance block (0 without instances).
uint32_t instanceMaterialBase(const float* instanceMatrices, int32_t offset);
// The object layer index of the instance block (0 without instances).
uint32_t instanceObjectLayerBase(const float* instanceMatrices, int32_t offset);
// The scale the emitter tables give an instance: sqrt(sum of the squares of the nine linear elements of its
// first transform sample / 3).
float instanceScale(const float* instanceMatrices, int32_t offset);

// The surface point of hit for the ray (origin, direction) at time.
SurfacePoint surfacePoint(const traversal::SceneTables& tables, const traversal::SceneHit& hit, const Vec3f& origin,
                          const Vec3f& direction, float time);

// The point of a primitive for area sampling: u in [0,1)^2 picks a point uniformly on a triangle; spheres are
// sampled by the caller through their cone. Fills position, normals, error, slot and area.
SurfacePoint triangleSurfacePoint(const traversal::SceneTables& tables, uint32_t primitive, int32_t instanceOffset,
                                  float time, Vec2f u);
// The point of a triangle at the barycentric weights b1, b2 of its second and third vertex.
SurfacePoint triangleSurfacePointAt(const traversal::SceneTables& tables, uint32_t primitive, int32_t instanceOffset,
                                    float time, float b1, float b2);

// A sphere record's world centre and radius at time (instances: centre transformed, radius scaled by the
// transform's average axis length); objectRadius, when given, receives the record's own radius.
void sphereAt(const traversal::SceneTables& tables, uint32_t primitive, int32_t instanceOffset, float time,
              Vec3f& centre, float& radius, uint32_t& materialSlot, float* objectRadius = nullptr);

// Fills p.extraUv from the UV sets 2 and 3 of a triangle or displaced triangle at the barycentric weights b1, b2
// (the primary set where the record names none); p.uv, p.primitive and p.instanceOffset are already set.
void readExtraUvSets(const traversal::SceneTables& tables, SurfacePoint& p, float b1, float b2);

// The world corners of a triangle primitive at time with their primary UVs; false for other kinds.
struct TriangleCorners {
    Vec3f p[3];
    Vec2f uv[3];
};
bool triangleCorners(const traversal::SceneTables& tables, uint32_t primitive, int32_t instanceOffset, float time,
                     TriangleCorners& corners);

// The spawn origin of a ray leaving point p along direction d: moved off the surface by the error bound
// (pbrt-v4) and at least by epsilon, then rounded one float away from the surface on each axis. Inline: every
// bounce and light sample spawns two or three.
[[gnu::always_inline]] inline Vec3f offsetRayOrigin(const SurfacePoint& p, const Vec3f& direction,
                                                    float epsilon) {
    const Vec3f n = p.geometricNormal;
    const Vec3f e = p.error;
    const float d = std::max(std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z, epsilon);
    Vec3f offset = n * d;
    if (dot(direction, n) < 0.0f) offset = offset * -1.0f;
    const Vec3f o = p.position + offset;
    // The next float away per axis (as std::nextafter steps), all three lanes at once: a zero offset, a NaN
    // and an infinity moved outwards stay; a zero becomes the smallest subnormal of the offset's sign.
    const __m128 v = _mm_setr_ps(o.x, o.y, o.z, 0.0f);
    const __m128 off = _mm_setr_ps(offset.x, offset.y, offset.z, 0.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128i outwards = _mm_castps_si128(_mm_cmpgt_ps(off, zero));
    const __m128i same = _mm_cmpeq_epi32(_mm_castps_si128(_mm_cmpgt_ps(v, zero)), outwards);
    // +1 where v and the offset have the same sign, else -1.
    const __m128i stepped =
        _mm_sub_epi32(_mm_castps_si128(v), _mm_add_epi32(_mm_set1_epi32(1), _mm_add_epi32(same, same)));
    const __m128i fromZero =
        _mm_or_si128(_mm_set1_epi32(1), _mm_andnot_si128(outwards, _mm_set1_epi32(int(0x80000000u))));
    const __m128 infinite = _mm_cmpeq_ps(_mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))),
                                         _mm_set1_ps(std::numeric_limits<float>::infinity()));
    const __m128i keep = _mm_castps_si128(_mm_or_ps(_mm_or_ps(_mm_cmpeq_ps(off, zero), _mm_cmpunord_ps(v, v)),
                                                    _mm_and_ps(infinite, _mm_castsi128_ps(same))));
    const __m128i atZero = _mm_castps_si128(_mm_cmpeq_ps(v, zero));
    __m128i bits = _mm_or_si128(_mm_and_si128(atZero, fromZero), _mm_andnot_si128(atZero, stepped));
    bits = _mm_or_si128(_mm_and_si128(keep, _mm_castps_si128(v)), _mm_andnot_si128(keep, bits));
    alignas(16) float out[4];
    _mm_store_ps(out, _mm_castsi128_ps(bits));
    return {out[0], out[1], out[2]};
}

}  // namespace Veltra::kernels
