// The GPU records of triangles and spheres: vertex rotation, motion pairs, half-float normals and
// tangents, the UV-set data and the sphere record.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/HalfFloat.h"
#include "geometry/CompiledPrimitive.h"
#include "geometry/PrimitiveSource.h"
#include "render/devicedata/GeometryLayout.h"
#include "Vec3Ops.h"

namespace geometry {
namespace {

using vec3ops::cross;
using vec3ops::dot;
using vec3ops::hasNaN;
using vec3ops::kNaN;
using vec3ops::scaled;

inline Vec3f normalised(const Vec3f& a) {
    // A vector of zero or NaN length comes back unchanged, so nothing is divided by zero.
    const float length = std::sqrt(dot(a, a));
    return length > 0.0f ? scaled(a, 1.0f / length) : a;
}
inline bool isPresent(const Vec2f& v) { return !std::isnan(v.x) && !std::isnan(v.y); }

// The offset counts bytes from the start of record and may fall inside a Vec4f or run across two.
inline void putBytes(Vec4f* record, size_t byte, const void* value, size_t size) {
    std::memcpy(reinterpret_cast<unsigned char*>(record) + byte, value, size);
}
inline void toHalves(const Vec3f& v, uint16_t (&halves)[3]) {
    const float values[3] = {v.x, v.y, v.z};
    float3ToHalf3(values, halves);
}
inline void putHalves(Vec4f* record, size_t byte, const Vec3f& v) {
    uint16_t halves[3];
    toHalves(v, halves);
    putBytes(record, byte, halves, sizeof(halves));
}

// Whether two halves hold the same value, the sign of a zero aside.
inline bool sameHalf(uint16_t a, uint16_t b) { return a == b || ((a | b) & 0x7FFFu) == 0; }

// Whether the three corner normals, as the record would store them, all equal the face's unit normal (or all
// its opposite): the kernel's blend of them is then the flat normal, so the record stores none and the kernel
// takes the flat normal straight from the edges. The comparison is exact on the stored halves.
bool cornersAreFlat(const Vec3f (&normals)[3], const Vec3f& unitNormal) {
    uint16_t face[3];
    toHalves(unitNormal, face);
    // The first pass compares with the face normal, the second with its sign bits flipped; all
    // three corners must match in the same pass, so a mix of both directions is not flat.
    for (const uint16_t sign : {uint16_t(0), uint16_t(0x8000u)}) {
        bool flat = true;
        for (int i = 0; i < 3 && flat; ++i) {
            uint16_t corner[3];
            toHalves(normals[i], corner);
            for (int axis = 0; axis < 3; ++axis) flat = flat && sameHalf(corner[axis], uint16_t(face[axis] ^ sign));
        }
        if (flat) return true;
    }
    return false;
}

}  // namespace

// Returns false for a triangle without a usable plane, before area, scratch or any field is
// written.
bool CompiledTriangle::setup(const SourceTriangle& record, float& area, TriangleRecordScratch& scratch) {
    const Vec3f* P = record.positions;
    const Vec3f d01v = P[1] - P[0], d12v = P[2] - P[1], d02v = P[2] - P[0];
    const float d01 = dot(d01v, d01v), d12 = dot(d12v, d12v), d02 = dot(d02v, d02v);
    int order[3] = {0, 1, 2};
    // Rotates the vertices so that the longest edge lies between B and C and the edges stored from
    // A are the two shorter ones. Squared lengths d01 = 1, d12 = 1, d02 = 2 give the order 1, 2,
    // 0. Every order is cyclic, so the winding and the normal's direction stay.
    if (d02 > d12 && d02 > d01) {
        order[0] = 1, order[1] = 2, order[2] = 0;
    } else if (d12 < d01) {
        order[0] = 2, order[1] = 0, order[2] = 1;
    }
    const int A = order[0], B = order[1], C = order[2];

    const Vec3f e1 = P[B] - P[A];
    const Vec3f e2 = P[C] - P[A];
    const Vec3f ng = cross(e1, e2);
    if (ng.x == 0.0f && ng.y == 0.0f && ng.z == 0.0f) return false;
    if (hasNaN(P[0]) || hasNaN(P[1]) || hasNaN(P[2])) return false;

    const Vec3f* Q = record.closePositions;
    // A NaN in the first close position marks a still triangle; close positions equal to the open
    // ones count as still too.
    bool moving = !std::isnan(Q[0].x);
    if (moving) {
        bool same = true;
        for (int i = 0; i < 3; ++i) same = same && Q[i].x == P[i].x && Q[i].y == P[i].y && Q[i].z == P[i].z;
        moving = !same;
    }

    // Bytes that no later step writes, such as skipped normals and padding, must be zero in the
    // record.
    std::memset(&scratch, 0, sizeof(scratch));
    scratch.moving = moving;
    p[0] = P[A], p[1] = P[B], p[2] = P[C];
    Vec4f* body = scratch.body;
    if (moving) {
        q[0] = Q[A], q[1] = Q[B], q[2] = Q[C];
        const Vec3f f1 = Q[B] - Q[A];
        const Vec3f f2 = Q[C] - Q[A];
        const Vec3f& pa = P[A];
        const Vec3f& qa = Q[A];
        // Each of these five vectors holds two open values, then the same two at close. The open
        // halves read in order give A, e1, e2 and a zero.
        scratch.lead[0] = {pa.x, pa.y, qa.x, qa.y};
        scratch.lead[1] = {pa.z, e1.x, qa.z, f1.x};
        body[0] = {e1.y, e1.z, f1.y, f1.z};
        body[1] = {e2.x, e2.y, f2.x, f2.y};
        body[2] = {e2.z, 0.0f, f2.z, 0.0f};
    } else {
        q[0] = {kNaN, kNaN, kNaN}, q[1] = q[2] = q[0];
        body[0] = {P[A].x, P[A].y, P[A].z, 0.0f};
        body[1] = {e1.x, e1.y, e1.z, 0.0f};
        body[2] = {e2.x, e2.y, e2.z, 0.0f};
    }
    // Bytes from here on: material 48, object 52, three normals 56 to 73, tangent 74 to 79, first
    // UV set 80 to 103, UV-set index 104, auxiliary vectors 108 to 143.
    putBytes(body, 48, &record.materialIndex, 4);
    putBytes(body, 52, &record.objectIndex, 4);

    const Vec3f unitNormal = normalised(ng);
    // A still triangle whose corners carry its own face normal stores none (the nine halves stay zero).
    if (moving || !cornersAreFlat(record.normals, unitNormal)) {
        for (int i = 0; i < 3; ++i) {
            const Vec3f& n = record.normals[order[i]];
            // A moving triangle stores each corner normal as its difference from the open face's
            // unit normal, so a flat corner gives zeros there.
            putHalves(body, 56 + 6 * i, moving ? n - unitNormal : n);
        }
    }

    const Vec2f* uv = record.uv1;
    const Vec2f &uA = uv[A], &uB = uv[B], &uC = uv[C];
    const float det = (uA.x - uC.x) * (uB.y - uC.y) - (uA.y - uC.y) * (uB.x - uC.x);
    Vec3f tangent;
    // The tangent follows growing u on the surface. Dividing t by det would give the exact
    // derivative, but only its sign survives normalising. A tiny or NaN det takes the other
    // branch.
    if (std::fabs(det) > 1e-15f) {
        const Vec3f t = scaled(P[A] - P[C], uB.y - uC.y) - scaled(P[B] - P[C], uA.y - uC.y);
        tangent = scaled(normalised(t), det >= 0.0f ? 1.0f : -1.0f);
    } else {
        // The chosen axis is never close to parallel with the normal, so the cross product cannot
        // vanish: normal (0, 0, 1) takes the x axis and gives (0, -1, 0).
        const Vec3f axis = std::fabs(unitNormal.x) > 0.1f ? Vec3f{0.0f, 1.0f, 0.0f} : Vec3f{1.0f, 0.0f, 0.0f};
        tangent = normalised(cross(axis, unitNormal));
    }
    putHalves(body, 74, tangent);

    for (int i = 0; i < 3; ++i) {
        scratch.uv[i] = uv[order[i]];
        scratch.uv2[i] = record.uv2[order[i]];
        scratch.uv3[i] = record.uv3[order[i]];
    }
    // Whether a set is present is told by the record's own first vertex, whatever the rotation.
    const bool hasUv2 = isPresent(record.uv2[0]);
    const bool hasUv3 = isPresent(record.uv3[0]);
    // Blanks the whole set, because writeUvSetData looks at the rotated first vertex, which may be
    // another one than the vertex tested here.
    if (!hasUv2)
        for (Vec2f& value : scratch.uv2) value = {kNaN, kNaN};
    if (!hasUv3)
        for (Vec2f& value : scratch.uv3) value = {kNaN, kNaN};
    // When just one of the two extra sets is present, the other takes the first set's coordinates.
    if (hasUv2 && !hasUv3)
        for (int i = 0; i < 3; ++i) scratch.uv3[i] = scratch.uv[i];
    if (hasUv3 && !hasUv2)
        for (int i = 0; i < 3; ++i) scratch.uv2[i] = scratch.uv[i];
    putBytes(body, 80, scratch.uv, sizeof(scratch.uv));

    scratch.auxiliary = record.auxiliaryVectors != 0;
    if (scratch.auxiliary) {
        for (int i = 0; i < 3; ++i) putHalves(body, 108 + 6 * i, record.auxiliary1[order[i]]);
        for (int i = 0; i < 3; ++i) putHalves(body, 126 + 6 * i, record.auxiliary2[order[i]]);
    }

    const Vec3f n = cross(P[2] - P[0], P[1] - P[0]);
    area = 0.5f * std::sqrt(dot(n, n));
    return true;
}

void CompiledTriangle::append(TriangleRecordScratch& scratch, RefVector<Vec4f>& primitives,
                              RefVector<Vec2f>& uvSets) {
    // Both start indices are read before the tables grow, and the data pointers are taken only
    // afterwards, since a resize may move the storage.
    const uint64_t position = primitives.size();
    int32_t uvIndex = -1;
    if (hasUvSets(scratch)) {
        uvIndex = static_cast<int32_t>(uvSets.size());
        uvSets.resize(uvSets.size() + kUvSetValues);
    }
    primitives.resize(position + recordSize(scratch));
    write(scratch, primitives.data() + position, position, uvIndex < 0 ? nullptr : uvSets.data() + uvIndex, uvIndex);
}

// The caller provides room for recordSize(scratch) vectors at records; position is the index of
// the first of them in the whole table.
void CompiledTriangle::write(TriangleRecordScratch& scratch, Vec4f* records, uint64_t position, Vec2f* uvValues,
                             int32_t uvIndex) {
    // The two lead vectors go before the body, and the reference points at the body: a moving
    // record placed at 10 has its body at 12 and the reference 12 * 8 plus the kind.
    if (scratch.moving) {
        records[0] = scratch.lead[0];
        records[1] = scratch.lead[1];
        records += 2;
        position += 2;
    }
    setReference(static_cast<uint32_t>(position) * 8u +
                 (scratch.moving ? devicedata::kMovingTriangle : devicedata::kStaticTriangle));
    if (uvValues) writeUvSetData(scratch.uv[1] - scratch.uv[0], scratch.uv[2] - scratch.uv[0], scratch.uv2, scratch.uv3,
                                 uvValues);
    // The index must enter the body before the copy below. The body is 7 vectors, or 9 with
    // auxiliary vectors, which reach byte 144.
    putBytes(scratch.body, 104, &uvIndex, 4);
    std::copy(scratch.body, scratch.body + (scratch.auxiliary ? 9 : 7), records);
}

void appendUvSetData(const Vec2f& a, const Vec2f& b, const Vec2f (&uv2)[3], const Vec2f (&uv3)[3],
                     RefVector<Vec2f>& uvSets) {
    const size_t at = uvSets.size();
    uvSets.resize(at + CompiledTriangle::kUvSetValues);
    writeUvSetData(a, b, uv2, uv3, uvSets.data() + at);
}

// Writes ten values: three coordinates of each set, then two derivatives of each set along the
// first set's u and v. An absent set gives zeros.
void writeUvSetData(const Vec2f& a, const Vec2f& b, const Vec2f (&uv2)[3], const Vec2f (&uv3)[3], Vec2f* out) {
    const Vec2f zero{0.0f, 0.0f};
    const Vec2f(*sets[2])[3] = {&uv2, &uv3};
    for (const Vec2f(*set)[3] : sets) {
        const bool present = !std::isnan((*set)[0].x);
        for (int j = 0; j < 3; ++j) *out++ = present ? (*set)[j] : zero;
    }
    const float det = a.x * b.y - a.y * b.x;
    for (const Vec2f(*set)[3] : sets) {
        const bool present = !std::isnan((*set)[0].x);
        // With det zero the first set's edges span no area and the derivatives have no solution.
        if (!present || det == 0.0f) {
            *out++ = zero;
            *out++ = zero;
            continue;
        }
        // Solves d1 = a.x * S + a.y * T and d2 = b.x * S + b.y * T for S and T. With a = (1, 0), b
        // = (0, 2), d1 = (3, 0), d2 = (0, 4), det is 2, S is (3, 0) and T is (0, 2).
        const Vec2f d1 = (*set)[1] - (*set)[0];
        const Vec2f d2 = (*set)[2] - (*set)[0];
        *out++ = {(b.y * d1.x - a.y * d2.x) / det, (b.y * d1.y - a.y * d2.y) / det};
        *out++ = {(a.x * d2.x - b.x * d1.x) / det, (a.x * d2.y - b.x * d1.y) / det};
    }
}

void CompiledSphere::setup(const SourceSphere& record, float scale) {
    centre = {record.centre.x * scale, record.centre.y * scale, record.centre.z * scale};
    // A NaN x marks a still sphere, and all three components then become NaN.
    closeCentre = std::isnan(record.closeCentre.x)
                      ? Vec3f{kNaN, kNaN, kNaN}
                      : Vec3f{record.closeCentre.x * scale, record.closeCentre.y * scale, record.closeCentre.z * scale};
    radius = record.radius * scale;
    materialIndex = record.materialIndex;
    objectIndex = record.objectIndex;
    uv = record.uv;
}

void CompiledSphere::append(RefVector<Vec4f>& primitives) {
    // Taken before the insert, while the size is still the index of this record's first vector.
    setReference(static_cast<uint32_t>(primitives.size()) * 8u + devicedata::kSphere);
    Vec4f record[3];
    record[0] = {centre.x, centre.y, centre.z, radius};
    // Clears the last four bytes too, which no field below fills.
    std::memset(&record[1], 0, sizeof(record[1]) * 2);
    putBytes(record, 16, &materialIndex, 4);
    putBytes(record, 20, &objectIndex, 4);
    putBytes(record, 24, &uv, 8);
    putBytes(record, 32, &closeCentre, 12);
    primitives.insert(primitives.end(), record, record + 3);
}

}  // namespace geometry
