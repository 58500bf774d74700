// The compiled primitives that the hierarchy builders work on: each gives its box over all time keys and the
// boxes of its parts below and above an axis-aligned plane. The objects live in per-compile pools that are
// released as a whole, so there is no virtual destructor; the two operations read only the stored vertex
// copies, allocate nothing and may be called concurrently.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"
#include "geometry/Box.h"
#include "render/devicedata/GeometryLayout.h"

namespace geometry {

template <unsigned N>
class CompiledPrimitive {
public:
    explicit CompiledPrimitive(uint32_t reference) : mReference(reference) {}

    // The primitive's box over all its time keys.
    virtual void bounds(Box<N>& out) const = 0;
    // The boxes of the parts where coordinate [axis] is below and at or above position; a missing part is
    // the empty box. The builder clips both to the primitive's box itself.
    virtual void splitBounds(unsigned axis, float position, Box<N>& left, Box<N>& right) const = 0;

    // The 32-bit primitive reference that leaves store.
    uint32_t reference() const { return mReference; }

protected:
    ~CompiledPrimitive() = default;
    void setReference(uint32_t reference) { mReference = reference; }
    CompiledPrimitive(const CompiledPrimitive&) = default;
    CompiledPrimitive& operator=(const CompiledPrimitive&) = default;

private:
    uint32_t mReference;
};

using Vec3f = Veltra::Vec3<float>;
using Vec2f = Veltra::Vec2<float>;
using Vec4f = Veltra::Vec4<float>;

struct SourceTriangle;
struct SourceSphere;
class DisplacementTextureTable;

// A triangle's GPU record between CompiledTriangle::setup and CompiledTriangle::append: the two leading
// float4 of a moving triangle, the record itself (7 float4, 9 with the further vectors) and its UV sets.
struct TriangleRecordScratch {
    Vec4f lead[2];
    Vec4f body[9];
    bool moving;
    bool auxiliary;
    Vec2f uv[3];
    Vec2f uv2[3];
    Vec2f uv3[3];
};

// A triangle with shutter-open vertices p and shutter-close vertices q; q[0].x NaN marks a static one.
class CompiledTriangle final : public CompiledPrimitive<3u> {
public:
    CompiledTriangle(uint32_t reference, const Vec3f& a, const Vec3f& b, const Vec3f& c);
    CompiledTriangle(uint32_t reference, const Vec3f (&open)[3], const Vec3f (&close)[3]);
    // An unset triangle for setup.
    CompiledTriangle() : CompiledPrimitive(0) {}

    // Rotates the record's vertices so that the first is opposite the longest edge, keeps the positions
    // for the box operations and fills scratch with the GPU record; area is the record's area. False for a
    // degenerate triangle (zero cross product) or a NaN position.
    bool setup(const SourceTriangle& record, float& area, TriangleRecordScratch& scratch);
    // Appends the record (and its UV-set data) and sets the reference: 8 x record position + kind.
    void append(TriangleRecordScratch& scratch, RefVector<Vec4f>& primitives, RefVector<Vec2f>& uvSets);

    // The float4 the record takes in the primitive table (a moving triangle's two leading ones included), and
    // whether it has UV-set data (kUvSetValues Vec2 of the UV-set table).
    static uint32_t recordSize(const TriangleRecordScratch& scratch) {
        return (scratch.moving ? 2u : 0u) + (scratch.auxiliary ? 9u : 7u);
    }
    static bool hasUvSets(const TriangleRecordScratch& scratch) {
        return !std::isnan(scratch.uv2[0].x) || !std::isnan(scratch.uv3[0].x);
    }
    static constexpr uint32_t kUvSetValues = 10;
    // What append does, into room made for it: the recordSize float4 at records, which is entry position of
    // the primitive table, and the UV-set data at uvValues, entry uvIndex of the UV-set table (null and -1
    // without UV sets). Triangles written this way may be written on several threads at once.
    void write(TriangleRecordScratch& scratch, Vec4f* records, uint64_t position, Vec2f* uvValues,
               int32_t uvIndex);

    bool isMoving() const { return !std::isnan(q[0].x); }
    void bounds(Box3& out) const override;
    void splitBounds(unsigned axis, float position, Box3& left, Box3& right) const override;

    Vec3f p[3];
    Vec3f q[3];
};

// A triangle that does not move, as the builders see it: its three vertices only. The mesh compile keeps its
// still triangles in these, half the size of a CompiledTriangle, while the hierarchy is built.
class CompiledStillTriangle final : public CompiledPrimitive<3u> {
public:
    CompiledStillTriangle(uint32_t reference, const Vec3f (&points)[3]);

    void bounds(Box3& out) const override;
    void splitBounds(unsigned axis, float position, Box3& left, Box3& right) const override;

    Vec3f p[3];
};

// The prism between a displaced triangle's lower shell (l) and upper shell (u), with its GPU record.
class CompiledDisplacementTriangle final : public CompiledPrimitive<3u> {
public:
    CompiledDisplacementTriangle(uint32_t reference, const Vec3f (&lower)[3], const Vec3f (&upper)[3]);
    // An unset triangle for setup.
    CompiledDisplacementTriangle() : CompiledPrimitive(0) {}

    // Sizes the shell from the height range of the record's pyramid cell under the triangle's texture
    // footprint and fills the record; area is the mean of the two shell faces' areas. False (the triangle is
    // left out) for a degenerate triangle, frame or shell face, a zero displacement amount, a zero-area
    // texture triangle, a NaN coordinate, or a record without a pyramid in the table.
    bool setup(const SourceTriangle& source, const DisplacementTextureTable& table, float& area);
    // Appends the 17 float4 record (and its UV-set data) and sets the reference: 8 x position + 2.
    void append(RefVector<Vec4f>& primitives, RefVector<Vec2f>& uvSets);

    void bounds(Box3& out) const override;
    void splitBounds(unsigned axis, float position, Box3& left, Box3& right) const override;

    devicedata::DisplacementTriangleRecord record{};
    Vec3f l[3];
    Vec3f u[3];
    Vec2f uv2[3];
    Vec2f uv3[3];
};

// A hair segment between two radii, cut by the planes A.X = Aoff at its start and B.X = Boff at its end; key 1
// (shutter close) has a NaN start x when the segment is static.
class CompiledHairSegment final : public CompiledPrimitive<3u> {
public:
    struct Key {
        Vec3f start;
        Vec3f end;
        // The terms setup derives: D = end - start, Dn = D / |D|^2, t0 = Dn.start, dr = r1 - r0 and the two
        // plane offsets.
        Vec3f axis{};
        Vec3f scaledAxis{};
        float t0 = 0.0f;
        float dr = 0.0f;
        float startOffset = 0.0f;
        float endOffset = 0.0f;
    };
    CompiledHairSegment(uint32_t reference, float r0, float r1, const Key& key0);
    CompiledHairSegment(uint32_t reference, float r0, float r1, const Key& key0, const Key& key1);
    // An unset segment for setup.
    CompiledHairSegment() : CompiledPrimitive(0) {}

    // Keys (Os, Oe) and (Cs, Ce); the segment moves when Cs.x is a number and a close coordinate differs from
    // its open one by more than 1e-5 of the open value. startPlane is -tangent at the start, endPlane the
    // tangent at the end.
    void setup(const Vec3f& Os, const Vec3f& Oe, const Vec3f& Cs, const Vec3f& Ce, const Vec3f& startPlane,
               float radius0, float radius1, float startW, float endW, const Vec3f& endPlane, const Vec2f& hairUv,
               uint32_t material, uint32_t object);
    // Appends the record (four float4 of key 1 first when moving) and sets the reference: 8 x position + 3.
    void append(RefVector<Vec4f>& primitives);

    bool isMoving() const { return !std::isnan(keys[1].start.x); }
    float margin() const { return std::max(r0, r1); }
    void bounds(Box3& out) const override;
    void splitBounds(unsigned axis, float position, Box3& left, Box3& right) const override;

    Vec3f A{};
    Vec3f B{};
    float r0 = 0.0f;
    float r1 = 0.0f;
    Vec2f uv{};
    float w0 = 0.0f;
    float w1 = 0.0f;
    uint32_t materialIndex = 0;
    uint32_t objectIndex = 0;
    uint16_t averageMotion[3] = {0, 0, 0};
    Key keys[2];

private:
    void appendKey(RefVector<Vec4f>& primitives, const Key& key) const;
};

// A sphere; the shutter-close centre has x NaN when the sphere is static.
class CompiledSphere final : public CompiledPrimitive<3u> {
public:
    CompiledSphere(uint32_t reference, const Vec3f& centre, float radius, uint32_t materialIndex,
                   uint32_t objectIndex, const Vec2f& uv);
    CompiledSphere(uint32_t reference, const Vec3f& centre, float radius, uint32_t materialIndex,
                   uint32_t objectIndex, const Vec2f& uv, const Vec3f& closeCentre);
    CompiledSphere() : CompiledPrimitive(0) {}

    // Takes the record's values with centres and radius multiplied by scale.
    void setup(const SourceSphere& record, float scale);
    // Appends the 3 float4 record and sets the reference: 8 x record position + 4.
    void append(RefVector<Vec4f>& primitives);

    float area() const;
    bool isMoving() const { return !std::isnan(closeCentre.x); }
    void bounds(Box3& out) const override;
    void splitBounds(unsigned axis, float position, Box3& left, Box3& right) const override;

    Vec3f centre;
    float radius;
    uint32_t materialIndex;
    uint32_t objectIndex;
    Vec2f uv;
    Vec3f closeCentre;
};

// Appends the ten Vec2 of a triangle's second and third UV sets: UV2 of A, B, C, UV3 of A, B, C, then the
// derivatives of UV2 and UV3 along the primary u and v (a and b are the primary UV edges B - A and C - A).
// An absent set (first u NaN) gives zeros; a zero primary UV determinant gives zero derivatives.
void appendUvSetData(const Vec2f& a, const Vec2f& b, const Vec2f (&uv2)[3], const Vec2f (&uv3)[3],
                     RefVector<Vec2f>& uvSets);
// The same ten values written at out.
void writeUvSetData(const Vec2f& a, const Vec2f& b, const Vec2f (&uv2)[3], const Vec2f (&uv3)[3], Vec2f* out);

// A triangle in UV space; its reference is the index of its record's first Vec2 in the UV triangle array.
class CompiledUvTriangle final : public CompiledPrimitive<2u> {
public:
    // Nothing when the signed area (B - A) x (C - A) is exactly 0: such triangles are never made.
    static std::optional<CompiledUvTriangle> make(uint32_t reference, const Vec2f& a, const Vec2f& b,
                                                  const Vec2f& c);

    void bounds(Box2& out) const override;
    void splitBounds(unsigned axis, float position, Box2& left, Box2& right) const override;

    Vec2f uv[3];

private:
    CompiledUvTriangle(uint32_t reference, const Vec2f& a, const Vec2f& b, const Vec2f& c);
};

}  // namespace geometry
