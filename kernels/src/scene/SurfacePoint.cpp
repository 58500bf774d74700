// Surface points from the primitive records and instance blocks.
#include "kernels/scene/SurfacePoint.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

#include "cuda_driver/CpuTextureFetch.h"
#include "geometry/traversal/RayOffset.h"
#include "render/devicedata/GeometryLayout.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

constexpr float kMachineEpsilon = 0x1p-24f;
constexpr float gamma(int n) { return (n * kMachineEpsilon) / (1 - n * kMachineEpsilon); }

Vec3f absolute(const Vec3f& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Four halves (in the low 16 bits of each lane) as floats, bit for bit as cpuHalfToFloat gives them.
__m128 halvesToFloats(__m128i h) {
    const __m128i magnitude = _mm_and_si128(h, _mm_set1_epi32(0x7FFF));
    const __m128i shifted = _mm_slli_epi32(magnitude, 13);
    const __m128i normal = _mm_add_epi32(shifted, _mm_set1_epi32(112 << 23));
    const __m128i special = _mm_or_si128(shifted, _mm_set1_epi32(0x7F800000));
    const __m128i infinite = _mm_cmpgt_epi32(magnitude, _mm_set1_epi32(0x7BFF));
    __m128i bits = _mm_or_si128(_mm_and_si128(infinite, special), _mm_andnot_si128(infinite, normal));
    const __m128i small = _mm_cmplt_epi32(magnitude, _mm_set1_epi32(0x400));
    const __m128i subnormal = _mm_castps_si128(_mm_mul_ps(_mm_cvtepi32_ps(magnitude), _mm_set1_ps(0x1p-24f)));
    bits = _mm_or_si128(_mm_and_si128(small, subnormal), _mm_andnot_si128(small, bits));
    const __m128i sign = _mm_slli_epi32(_mm_and_si128(h, _mm_set1_epi32(0x8000)), 16);
    return _mm_castsi128_ps(_mm_or_si128(bits, sign));
}

// The three vertex normals of a triangle record (nine halves at bytes 56 to 73), read together (the record
// goes on past byte 80, so the twelve halves read stay inside it).
void halfNormals(const float* record, Vec3f (&n)[3]) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(record) + 56;
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + 16));
    const __m128i zero = _mm_setzero_si128();
    alignas(16) float f[12];
    _mm_store_ps(f, halvesToFloats(_mm_unpacklo_epi16(first, zero)));
    _mm_store_ps(f + 4, halvesToFloats(_mm_unpackhi_epi16(first, zero)));
    _mm_store_ps(f + 8, halvesToFloats(_mm_unpacklo_epi16(last, zero)));
    for (int v = 0; v < 3; ++v) n[v] = {f[3 * v], f[3 * v + 1], f[3 * v + 2]};
}

// Whether the three vertex normals of a triangle record (bytes 56 to 73) are all zero.
bool normalsAbsent(const float* record) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(record) + 56;
    uint64_t a, b;
    uint16_t c;
    std::memcpy(&a, bytes, 8), std::memcpy(&b, bytes + 8, 8), std::memcpy(&c, bytes + 16, 2);
    return (a | b | c) == 0;
}

uint32_t wordAt(const float* record, size_t byte) {
    return loadAs<uint32_t>(reinterpret_cast<const unsigned char*>(record) + byte);
}

struct TriangleAtTime {
    Vec3f a, e1, e2;
    const float* body;  // the record at the reference
    bool moving;
};

TriangleAtTime triangleAt(const float* primitives, uint32_t primitive, float time) {
    const float* body = primitives + size_t(primitive >> 3) * 4;
    TriangleAtTime t{};
    t.body = body;
    if ((primitive & 7u) == devicedata::kMovingTriangle) {
        const float* lead = body - 8;
        auto mix = [time](float p, float q) { return p + (q - p) * time; };
        t.a = {mix(lead[0], lead[2]), mix(lead[1], lead[3]), mix(lead[4], lead[6])};
        t.e1 = {mix(lead[5], lead[7]), mix(body[0], body[2]), mix(body[1], body[3])};
        t.e2 = {mix(body[4], body[6]), mix(body[5], body[7]), mix(body[8], body[10])};
        t.moving = true;
    } else {
        t.a = loadVec3(body);
        t.e1 = loadVec3(body + 4);
        t.e2 = loadVec3(body + 8);
        t.moving = false;
    }
    return t;
}

// A displaced triangle or hair segment: the point, bound and normal as the traversal finds them (the normal
// serves as the shading normal too), the record's texture coordinates, material and object.
void curvedSurface(const traversal::SceneTables& tables, const traversal::SceneHit& hit, const Vec3f& origin,
                   const Vec3f& direction, float time, SurfacePoint& s) {
    const traversal::Ray ray{{origin.x, origin.y, origin.z}, {direction.x, direction.y, direction.z}, 0.0f, hit.t};
    const traversal::SurfacePoint p = traversal::surfacePoint(tables, ray, time, hit);
    s.position = loadVec3(p.position);
    s.error = loadVec3(p.error);
    s.geometricNormal = s.shadingNormal = loadVec3(p.normal);
    const float* record = tables.primitives + size_t(hit.primitive >> 3) * 4;
    if ((hit.primitive & 7u) == devicedata::kDisplacedTriangle) {
        float uv[6];
        std::memcpy(uv, reinterpret_cast<const unsigned char*>(record) + 224, sizeof uv);
        s.uv = {uv[0] + hit.u * uv[1] + hit.v * uv[2], uv[3] + hit.u * uv[4] + hit.v * uv[5]};
        readExtraUvSets(tables, s, hit.u, hit.v);
        s.materialSlot += wordAt(record, 216);
        s.objectIndex = wordAt(record, 220);
    } else {
        const uint32_t uv = wordAt(record, 80);
        s.uv = {cpuHalfToFloat(uint16_t(uv & 0xFFFFu)), cpuHalfToFloat(uint16_t(uv >> 16))};
        s.extraUv[0] = s.extraUv[1] = s.uv;
        s.materialSlot += wordAt(record, 88) & ~devicedata::kHairMovingBit;
        s.objectIndex = wordAt(record, 92);
    }
    // Not sampled as lights: no area, so no light pdf either.
    s.area = 0.0f;
}

}  // namespace

Vec3f InstanceTransform::apply(const Vec3f& p) const {
    if (identity) return p;
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vec3f InstanceTransform::applyVector(const Vec3f& v) const {
    if (identity) return v;
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Vec3f InstanceTransform::applyNormal(const Vec3f& n) const {
    if (identity) return n;
    const Vec3f c0{m[0][0], m[1][0], m[2][0]}, c1{m[0][1], m[1][1], m[2][1]}, c2{m[0][2], m[1][2], m[2][2]};
    // Rows of the cofactor matrix are the cross products of the columns.
    return cross(c1, c2) * n.x + cross(c2, c0) * n.y + cross(c0, c1) * n.z;
}

namespace {

// Whether the 3x4 matrix (row-major) is exactly the identity (negative zeros count as zeros).
bool identityMatrix(const float* m) {
    const __m128 one = _mm_set_ss(1.0f);
    const __m128 rows = _mm_and_ps(
        _mm_and_ps(_mm_cmpeq_ps(_mm_loadu_ps(m), one),
                   _mm_cmpeq_ps(_mm_loadu_ps(m + 4), _mm_shuffle_ps(one, one, _MM_SHUFFLE(1, 1, 0, 1)))),
        _mm_cmpeq_ps(_mm_loadu_ps(m + 8), _mm_shuffle_ps(one, one, _MM_SHUFFLE(1, 0, 1, 1))));
    return _mm_movemask_ps(rows) == 0xF;
}

// The first sample's matrix of the instance block at float4 position offset.
const float* firstMatrix(const float* instanceMatrices, int32_t offset) {
    return instanceMatrices + (size_t(offset) + devicedata::kInstanceHeaderFloat4) * 4 + 12;
}

// Whether the instance block at float4 position offset holds one transform sample and it is the identity: its
// points are the mesh's own, with no transform to read.
bool placedAsIs(const float* instanceMatrices, int32_t offset) {
    devicedata::InstanceBlockHeader header;
    std::memcpy(&header, instanceMatrices + size_t(offset) * 4, sizeof header);
    return header.lastSample == 0 && identityMatrix(firstMatrix(instanceMatrices, offset));
}

// instanceScale's value for the identity, by the same formula.
const float kIdentityScale = std::sqrt(0.33333331f * 3.0f);

}  // namespace

InstanceTransform instanceTransform(const float* instanceMatrices, int32_t offset, float time) {
    InstanceTransform t{};
    const float* block = instanceMatrices + size_t(offset) * 4;
    devicedata::InstanceBlockHeader header;
    std::memcpy(&header, block, sizeof header);
    if (header.lastSample == 0) {
        // One sample: its matrix as stored (no blend to round), and whether it is the identity.
        const float* m = firstMatrix(instanceMatrices, offset);
        std::memcpy(t.m, m, sizeof t.m);
        t.identity = identityMatrix(m);
        return t;
    }
    const uint32_t samples = uint32_t(header.lastSample) + 1;
    const float position = std::clamp(time, 0.0f, 1.0f) * float(samples - 1);
    const uint32_t first = std::min(uint32_t(position), samples - 1);
    const uint32_t second = std::min(first + 1, samples - 1);
    const float w = position - float(first);
    auto matrixOf = [block](uint32_t sample) {
        return block + (devicedata::kInstanceHeaderFloat4 + sample * devicedata::kInstanceSampleFloat4) * 4 + 12;
    };
    const float *a = matrixOf(first), *b = matrixOf(second);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) t.m[r][c] = a[4 * r + c] + (b[4 * r + c] - a[4 * r + c]) * w;
    return t;
}

uint32_t instanceMaterialBase(const float* instanceMatrices, int32_t offset) {
    if (!instanceMatrices || offset < 0) return 0;
    return wordAt(instanceMatrices + size_t(offset) * 4, 0);
}

uint32_t instanceObjectLayerBase(const float* instanceMatrices, int32_t offset) {
    if (!instanceMatrices || offset < 0) return 0;
    return wordAt(instanceMatrices + size_t(offset) * 4, 4);
}

float instanceScale(const float* instanceMatrices, int32_t offset) {
    if (!instanceMatrices || offset < 0) return 1.0f;
    const float* m = firstMatrix(instanceMatrices, offset);
    if (identityMatrix(m)) return kIdentityScale;
    float sum = 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) sum += m[4 * r + c] * m[4 * r + c];
    return std::sqrt(0.33333331f * sum);
}

namespace {

Vec3f vec3(__m128 v) {
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return {f[0], f[1], f[2]};
}
// x * x + y * y + z * z in that order, as dot() adds them.
float squaredLength(__m128 v) {
    const __m128 q = _mm_mul_ps(v, v);
    return _mm_cvtss_f32(_mm_add_ss(_mm_add_ss(q, _mm_shuffle_ps(q, q, 1)), _mm_movehl_ps(q, q)));
}

// A blended shading normal that came out degenerate gives way to the flat one, and it faces the flat one's side.
inline Vec3f orientedShadingNormal(Vec3f ns, const Vec3f& ng) {
    if (!(dot(ns, ns) > 0.5f)) ns = ng;
    if (dot(ns, ng) < 0.0f) ns = ns * -1.0f;
    return ns;
}

// The record's texture coordinates at the barycentrics, its material slot and its object.
inline void finishRecordFields(SurfacePoint& s, const float* body, float b0, float b1, float b2) {
    float uv[6];
    std::memcpy(uv, reinterpret_cast<const unsigned char*>(body) + 80, sizeof uv);
    s.uv = {uv[0] * b0 + uv[2] * b1 + uv[4] * b2, uv[1] * b0 + uv[3] * b1 + uv[5] * b2};
    s.materialSlot += wordAt(body, 48);
    s.objectIndex = wordAt(body, 52);
}

// finishTriangle for a triangle that neither moves nor is transformed (its corner and edges are the record's
// own): the same operations on the three axes at once, so every value is as the scalar form gives it.
void finishStaticTriangle(SurfacePoint& s, const TriangleAtTime& tri, float b1, float b2) {
    const float b0 = 1.0f - b1 - b2;
    const __m128 w0 = _mm_set1_ps(b0), w1 = _mm_set1_ps(b1), w2 = _mm_set1_ps(b2);
    // The record's first three float4 hold the corner and the two edges (their fourth lanes are not read).
    const __m128 a = _mm_loadu_ps(tri.body), e1 = _mm_loadu_ps(tri.body + 4), e2 = _mm_loadu_ps(tri.body + 8);
    const __m128 b = _mm_add_ps(a, e1), c = _mm_add_ps(a, e2);
    // cross(e1, e2): (y, z, x) * (z, x, y) - (z, x, y) * (y, z, x).
    const __m128 ng = _mm_sub_ps(
        _mm_mul_ps(_mm_shuffle_ps(e1, e1, _MM_SHUFFLE(3, 0, 2, 1)), _mm_shuffle_ps(e2, e2, _MM_SHUFFLE(3, 1, 0, 2))),
        _mm_mul_ps(_mm_shuffle_ps(e1, e1, _MM_SHUFFLE(3, 1, 0, 2)), _mm_shuffle_ps(e2, e2, _MM_SHUFFLE(3, 0, 2, 1))));
    const float ngLength = std::sqrt(squaredLength(ng));
    const __m128 pa = _mm_mul_ps(a, w0), pb = _mm_mul_ps(b, w1), pc = _mm_mul_ps(c, w2);
    s.position = vec3(_mm_add_ps(_mm_add_ps(pa, pb), pc));
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    s.error = vec3(_mm_mul_ps(
        _mm_add_ps(_mm_add_ps(_mm_and_ps(pa, magnitude), _mm_and_ps(pb, magnitude)), _mm_and_ps(pc, magnitude)),
        _mm_set1_ps(gamma(7))));
    s.objectArea = s.area = 0.5f * ngLength;
    const __m128 gn = ngLength > 0.0f ? _mm_mul_ps(ng, _mm_set1_ps(1.0f / ngLength)) : ng;
    s.geometricNormal = vec3(gn);
    if (normalsAbsent(tri.body)) {
        s.shadingNormal = s.geometricNormal;  // no vertex normals: the flat normal
    } else {
        // The nine halves as floats in three registers (n0.xyz n1.x | n1.yz n2.xy | n2.z), then each normal's
        // three axes gathered into one register by shuffles.
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(tri.body) + 56;
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + 16));
        const __m128i zero = _mm_setzero_si128();
        const __m128 h0 = halvesToFloats(_mm_unpacklo_epi16(first, zero));
        const __m128 h1 = halvesToFloats(_mm_unpackhi_epi16(first, zero));
        const __m128 h2 = halvesToFloats(_mm_unpacklo_epi16(last, zero));
        const __m128 n1 =
            _mm_shuffle_ps(_mm_shuffle_ps(h0, h1, _MM_SHUFFLE(0, 0, 3, 3)), h1, _MM_SHUFFLE(1, 1, 2, 0));
        const __m128 n2 = _mm_shuffle_ps(h1, h2, _MM_SHUFFLE(0, 0, 3, 2));
        __m128 ns = _mm_add_ps(_mm_add_ps(_mm_mul_ps(h0, w0), _mm_mul_ps(n1, w1)), _mm_mul_ps(n2, w2));
        const float l = std::sqrt(squaredLength(ns));
        if (l > 0.0f) ns = _mm_mul_ps(ns, _mm_set1_ps(1.0f / l));
        s.shadingNormal = orientedShadingNormal(vec3(ns), s.geometricNormal);
    }
    finishRecordFields(s, tri.body, b0, b1, b2);
}

}  // namespace

// Moving or transformed triangles (out of line: the static ones above are the common case).
[[gnu::noinline]] static void finishMovedTriangle(SurfacePoint& s, const TriangleAtTime& tri, float b1, float b2,
                                                  const InstanceTransform* transform) {
    const float b0 = 1.0f - b1 - b2;
    Vec3f a = tri.a, b = tri.a + tri.e1, c = tri.a + tri.e2;
    Vec3f ng = cross(tri.e1, tri.e2);
    // Meshes without vertex normals leave all nine halves zero: the geometric normal stands in below.
    Vec3f ns{0, 0, 0};
    const bool interpolated = !normalsAbsent(tri.body);
    if (interpolated) {
        Vec3f n[3];
        halfNormals(tri.body, n);
        ns = n[0] * b0 + n[1] * b1 + n[2] * b2;
    }
    if (tri.moving) ns = ns + normalize(ng);
    const float objectLength = length(ng);
    float ngLength = objectLength;
    if (transform) {
        a = transform->apply(a), b = transform->apply(b), c = transform->apply(c);
        ng = cross(b - a, c - a);
        // Without vertex normals (nor motion) the flat normal below stands in: nothing to transform.
        if (interpolated || tri.moving) ns = transform->applyNormal(ns);
        ngLength = length(ng);
    }
    s.position = a * b0 + b * b1 + c * b2;
    s.error = (absolute(a * b0) + absolute(b * b1) + absolute(c * b2)) * gamma(7);
    s.objectArea = 0.5f * objectLength;
    s.area = 0.5f * ngLength;
    s.geometricNormal = ngLength > 0.0f ? ng * (1.0f / ngLength) : ng;
    if (interpolated || tri.moving) {
        ns = orientedShadingNormal(normalize(ns), s.geometricNormal);
    } else {
        ns = s.geometricNormal;  // no vertex normals: the flat normal
    }
    s.shadingNormal = ns;
    finishRecordFields(s, tri.body, b0, b1, b2);
}

// The point at barycentrics (b1, b2) of the triangle, transformed when a transform is given.
static inline void finishTriangle(SurfacePoint& s, const TriangleAtTime& tri, float b1, float b2,
                           const InstanceTransform* transform) {
    if (transform == nullptr && !tri.moving) finishStaticTriangle(s, tri, b1, b2);
    else finishMovedTriangle(s, tri, b1, b2, transform);
}

void sphereAt(const traversal::SceneTables& tables, uint32_t primitive, int32_t instanceOffset, float time,
              Vec3f& centre, float& radius, uint32_t& materialSlot, float* objectRadius) {
    const float* record = tables.primitives + size_t(primitive >> 3) * 4;
    centre = loadVec3(record);
    radius = record[3];
    if (objectRadius) *objectRadius = radius;
    if (!std::isnan(record[8])) centre = centre + (loadVec3(record + 8) - centre) * time;
    materialSlot = wordAt(record, 16);
    if (tables.instanceMatrices && instanceOffset >= 0) {
        materialSlot += instanceMaterialBase(tables.instanceMatrices, instanceOffset);
        if (placedAsIs(tables.instanceMatrices, instanceOffset)) return;
        const InstanceTransform transform = instanceTransform(tables.instanceMatrices, instanceOffset, time);
        centre = transform.apply(centre);
        const float scale = (length(transform.applyVector({1, 0, 0})) + length(transform.applyVector({0, 1, 0})) +
                             length(transform.applyVector({0, 0, 1}))) *
                            (1.0f / 3.0f);
        radius *= scale;
    }
}

SurfacePoint surfacePoint(const traversal::SceneTables& tables, const traversal::SceneHit& hit, const Vec3f& origin,
                          const Vec3f& direction, float time) {
    SurfacePoint s;
    s.primitive = hit.primitive;
    s.instanceOffset = tables.instanceMatrices ? hit.instanceOffset : -1;
    const uint32_t kind = hit.primitive & 7u;
    const bool instanced = s.instanceOffset >= 0;

    if (kind == devicedata::kDisplacedTriangle || kind == devicedata::kHairSegment) {
        if (instanced) s.materialSlot = instanceMaterialBase(tables.instanceMatrices, s.instanceOffset);
        curvedSurface(tables, hit, origin, direction, time, s);
        return s;
    }
    if (kind == devicedata::kSphere) {
        Vec3f centre;
        float radius, objectRadius;
        sphereAt(tables, hit.primitive, s.instanceOffset, time, centre, radius, s.materialSlot, &objectRadius);
        const Vec3f p = origin + direction * hit.t;
        Vec3f n = normalize(p - centre);
        s.position = centre + n * radius;
        s.error = absolute(s.position) * gamma(5);
        s.geometricNormal = s.shadingNormal = n;
        s.area = 4.0f * kPi * radius * radius;
        s.objectArea = 4.0f * kPi * objectRadius * objectRadius;
        const float* record = tables.primitives + size_t(hit.primitive >> 3) * 4;
        s.objectIndex = wordAt(record, 20);
        s.uv = {std::atan2(n.z, n.x) * (0.5f * kInvPi) + 0.5f, std::acos(std::clamp(n.y, -1.0f, 1.0f)) * kInvPi};
        s.extraUv[0] = s.extraUv[1] = s.uv;
        return s;
    }

    const TriangleAtTime tri = triangleAt(tables.primitives, hit.primitive, time);
    // The traversal's barycentrics of the hit (in the primitive's own space), kept inside the triangle.
    InstanceTransform transform{};
    // An identity instance gives the point its mesh gives without one, bit for bit.
    const bool transformed = instanced && !placedAsIs(tables.instanceMatrices, s.instanceOffset);
    if (instanced) s.materialSlot = instanceMaterialBase(tables.instanceMatrices, s.instanceOffset);
    if (transformed) transform = instanceTransform(tables.instanceMatrices, s.instanceOffset, time);
    const float b1 = std::clamp(hit.u, 0.0f, 1.0f), b2 = std::clamp(hit.v, 0.0f, 1.0f - b1);
    finishTriangle(s, tri, b1, b2, transformed ? &transform : nullptr);
    readExtraUvSets(tables, s, b1, b2);
    return s;
}

void readExtraUvSets(const traversal::SceneTables& tables, SurfacePoint& p, float b1, float b2) {
    p.extraUv[0] = p.extraUv[1] = p.uv;
    const uint32_t kind = p.primitive & 7u;
    if (tables.uvSets == nullptr || kind > devicedata::kDisplacedTriangle) return;
    const float* record = tables.primitives + size_t(p.primitive >> 3) * 4;
    const int32_t local = loadAs<int32_t>(reinterpret_cast<const unsigned char*>(record) +
                                          (kind == devicedata::kDisplacedTriangle ? 248 : 104));
    if (local < 0) return;
    // The record's index is its mesh's own; an instance's block says where that mesh's share starts.
    uint64_t first = uint64_t(local);
    if (tables.instanceMatrices != nullptr && p.instanceOffset >= 0)
        first += wordAt(tables.instanceMatrices + size_t(p.instanceOffset) * 4, 16);
    // Six corners (set 2, then set 3) come first; the derivatives that follow are not read here.
    if (first + 6 > tables.uvSetFloat2Count) return;
    const float* c = tables.uvSets + 2 * first;
    const float b0 = 1.0f - b1 - b2;
    for (int set = 0; set < 2; ++set, c += 6)
        p.extraUv[set] = {c[0] * b0 + c[2] * b1 + c[4] * b2, c[1] * b0 + c[3] * b1 + c[5] * b2};
}

SurfacePoint triangleSurfacePoint(const traversal::SceneTables& tables, uint32_t primitive, int32_t instanceOffset,
                                  float time, Vec2f u) {
    // Uniform barycentrics (the square-root warp).
    const float r = std::sqrt(u.x);
    return triangleSurfacePointAt(tables, primitive, instanceOffset, time, r * (1.0f - u.y), r * u.y);
}

SurfacePoint triangleSurfacePointAt(const traversal::SceneTables& tables, uint32_t primitive, int32_t instanceOffset,
                                    float time, float b1, float b2) {
    SurfacePoint s;
    s.primitive = primitive;
    s.instanceOffset = instanceOffset;
    const TriangleAtTime tri = triangleAt(tables.primitives, primitive, time);
    InstanceTransform transform{};
    const bool instanced = tables.instanceMatrices && instanceOffset >= 0;
    const bool transformed = instanced && !placedAsIs(tables.instanceMatrices, instanceOffset);
    if (instanced) s.materialSlot = instanceMaterialBase(tables.instanceMatrices, instanceOffset);
    if (transformed) transform = instanceTransform(tables.instanceMatrices, instanceOffset, time);
    finishTriangle(s, tri, b1, b2, transformed ? &transform : nullptr);
    readExtraUvSets(tables, s, b1, b2);
    return s;
}

bool triangleCorners(const traversal::SceneTables& tables, uint32_t primitive, int32_t instanceOffset, float time,
                     TriangleCorners& corners) {
    const uint32_t kind = primitive & 7u;
    if (kind != devicedata::kStaticTriangle && kind != devicedata::kMovingTriangle) return false;
    const TriangleAtTime tri = triangleAt(tables.primitives, primitive, time);
    corners.p[0] = tri.a, corners.p[1] = tri.a + tri.e1, corners.p[2] = tri.a + tri.e2;
    if (tables.instanceMatrices && instanceOffset >= 0 && !placedAsIs(tables.instanceMatrices, instanceOffset)) {
        const InstanceTransform transform = instanceTransform(tables.instanceMatrices, instanceOffset, time);
        for (Vec3f& c : corners.p) c = transform.apply(c);
    }
    float uv[6];
    std::memcpy(uv, reinterpret_cast<const unsigned char*>(tri.body) + 80, sizeof uv);
    for (int i = 0; i < 3; ++i) corners.uv[i] = {uv[2 * i], uv[2 * i + 1]};
    return true;
}

}  // namespace Veltra::kernels
