// Displaced triangles: the shell sized from the height pyramid cell under the triangle's texture footprint,
// its five bounding planes, the affine frame of the prism and the 17 float4 GPU record.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/CompiledPrimitive.h"
#include "geometry/DisplacementTextureTable.h"
#include "geometry/PrimitiveSource.h"
#include "Vec3Ops.h"

namespace geometry {
namespace {

using vec3ops::cross;
using vec3ops::dot;
using vec3ops::hasNaN;
using vec3ops::isZero;
using vec3ops::scaled;

// Prepares a triangle in two steps: setup computes the whole record and rejects what cannot be
// displaced, and append later copies it into the primitive array. append relies on a setup that
// returned true, since a rejected triangle leaves the record partly filled. The height range found
// first fixes the shell corners, from which the planes follow; the frame uses the full amount
// instead and does not depend on that range. putRow stores a row so that its dot product with a
// point, plus the fourth value, measures from origin.
void putRow(float (&out)[4], const Vec3f& row, const Vec3f& origin) {
    out[0] = row.x, out[1] = row.y, out[2] = row.z;
    out[3] = -dot(row, origin);
}

}  // namespace

// Returns false for a degenerate triangle, a missing pyramid, a zero amount, unusable texture
// coordinates or a flat shell or frame. area may already be written when a later test fails, so it
// counts only after true.
bool CompiledDisplacementTriangle::setup(const SourceTriangle& source, const DisplacementTextureTable& table,
                                         float& area) {
    const Veltra::DisplacementMaterialData& map = *source.displacement;
    const Vec3f* P = source.positions;
    const Vec3f* N = source.normals;
    const Vec3f e1 = P[1] - P[0], e2 = P[2] - P[0];
    const Vec3f ng = cross(e1, e2);
    if (isZero(ng)) return false;
    const DisplacementPyramidEntry* entry = table.find(map);
    if (!entry) return false;
    const float H = map.amount;
    // The amount is a divisor below, and a zero one would also collapse the frame's third axis.
    if (H == 0.0f) return false;
    const uint32_t L = displacementLevels(map);

    // Texture coordinates and the pyramid level that covers the triangle's footprint.
    const std::array<float, 6>& m = map.uvTransform;
    float tu[3], tv[3];
    for (int i = 0; i < 3; ++i) {
        const Veltra::Vec2<float>& uv = source.uv1[i];
        tu[i] = m[0] * uv.x + m[1] * uv.y + m[2];
        tv[i] = m[3] * uv.x + m[4] * uv.y + m[5];
    }
    const float cu = (tu[0] + tu[1] + tu[2]) / 3.0f;
    const float cv = (tv[0] + tv[1] + tv[2]) / 3.0f;
    if (!std::isfinite(cu) || !std::isfinite(cv)) return false;
    float r2 = 0.0f;
    for (int i = 0; i < 3; ++i) r2 = std::max(r2, (tu[i] - cu) * (tu[i] - cu) + (tv[i] - cv) * (tv[i] - cv));
    // Stops at L - 1 because the finest level has no (min, max) pairs.
    uint32_t level = L - 1;
    if (r2 > 0.0f) {
        // This is log2(1 / r) for footprint radius r, rounded down so that a cell is at least r
        // wide. For r = 0.1 it is 3.32, giving level 3 with cells of 0.125; a radius above 1 gives
        // level 0.
        const float f = -0.5f * logf(r2) / logf(2.0f);
        level = std::min(L - 1, f < 0.0f ? 0u : static_cast<uint32_t>(std::min(f, 64.0f)));
    }
    const uint32_t n = 1u << level;
    // The fraction wraps coordinates outside 0..1. For a tiny negative cu it can round to 1.0,
    // hence the clamp to the last column.
    const uint32_t column = std::min(n - 1, static_cast<uint32_t>((cu - std::floor(cu)) * float(n)));
    const uint32_t row = std::min(n - 1, static_cast<uint32_t>((cv - std::floor(cv)) * float(n)));
    const uint16_t* pair = entry->pyramid.data() + displacementLevelOffset(level) + 2 * (uint64_t(row) * n + column);

    // Heights are kept as fractions of the amount. With amount 2, offset 0.5 and stored heights of
    // 0.2 to 0.6, lo is 0.19 + 0.25 = 0.44 and hi is 0.61 + 0.25 = 0.86. The 0.01 margin also
    // keeps the shell from being flat on a constant map.
    const float offsetOverAmount = map.offset / H;
    const float lo = std::max(0.0f, float(pair[0]) / 65536.0f - 0.01f) + offsetOverAmount;
    const float hi = std::min(1.0f, float(pair[1]) / 65536.0f + 0.01f) + offsetOverAmount;
    record.heightCentre = (lo + hi) / 2.0f;
    record.heightQuarterSpan = (hi - lo) / 4.0f;
    record.offsetOverAmount = offsetOverAmount;

    Vec3f T[3];
    for (int i = 0; i < 3; ++i) {
        T[i] = P[i] + scaled(N[i], H);
        l[i] = P[i] + scaled(T[i] - P[i], lo);
        u[i] = P[i] + scaled(T[i] - P[i], hi);
        if (hasNaN(l[i]) || hasNaN(u[i])) return false;
    }

    // Bottom, top and the three side quads through their diagonals.
    Vec3f normals[5] = {cross(l[2] - l[0], l[1] - l[0]), cross(u[1] - u[0], u[2] - u[1]), cross(u[1] - l[0], u[0] - l[1]),
                        cross(u[2] - l[1], u[1] - l[2]), cross(u[0] - l[2], u[2] - l[0])};
    // Each normal is twice its triangle's area long, so this is the mean of the bottom and top
    // areas.
    area = (std::sqrt(dot(normals[0], normals[0])) + std::sqrt(dot(normals[1], normals[1]))) / 4.0f;
    for (int j = 0; j < 5; ++j) {
        const float length = std::sqrt(dot(normals[j], normals[j]));
        if (!(length > 0.0f)) return false;
        const Vec3f unit = scaled(normals[j], 1.0f / length);
        // The four corners of a side need not lie in one plane, so the plane is pushed out to the
        // farthest of all six corners. Points of the shell then satisfy dot(unit, p) <= offset.
        float offset = -1e30f;
        for (const Vec3f* shell : {l, u})
            for (int i = 0; i < 3; ++i) offset = std::max(offset, dot(unit, shell[i]));
        record.planes[j][0] = unit.x, record.planes[j][1] = unit.y, record.planes[j][2] = unit.z;
        record.planes[j][3] = offset;
    }

    const float du1 = tu[1] - tu[0], du2 = tu[2] - tu[0], dv1 = tv[1] - tv[0], dv2 = tv[2] - tv[0];
    record.textureU[0] = tu[0], record.textureU[1] = du1, record.textureU[2] = du2;
    record.textureV[0] = tv[0], record.textureV[1] = dv1, record.textureV[2] = dv2;
    record.zero0 = 0.0f;
    record.levelCount = int32_t(L);
    // The same determinant, with opposite sign, is the divisor D of the footprint below.
    if (du2 * dv1 - dv2 * du1 == 0.0f) return false;

    // The frame sending P0, P1, P2, T0 to (0,0,0), (1,0,0), (0,1,0), (0,0,1).
    const Vec3f h = T[0] - P[0];
    // The rows are the inverse of the matrix with columns e1, e2 and h. With e1 = (2,0,0), e2 =
    // (0,4,0) and h = (0,0,0.5), det is 4 and rowBeta is (0.5,0,0), which takes e1 to 1 and the
    // other two to 0. A det of 0 means that h lies in the triangle's plane.
    const float det = dot(h, ng);
    if (det == 0.0f || !std::isfinite(det)) return false;
    const Vec3f rowBeta = scaled(cross(e2, h), 1.0f / det);
    const Vec3f rowGamma = scaled(cross(h, e1), 1.0f / det);
    const Vec3f rowT = scaled(ng, 1.0f / det);
    putRow(record.frame[0], rowBeta, P[0]);
    putRow(record.frame[1], rowGamma, P[0]);
    putRow(record.frame[2], rowT, P[0]);
    // With three equal normals T1 and T2 land on (1,0,1) and (0,1,1). The values in images are the
    // deviations from those points, so they and all of derived are then 0.
    const Vec3f d1 = T[1] - P[0], d2 = T[2] - P[0];
    const float b1 = dot(rowBeta, d1), g1 = dot(rowGamma, d1), t1 = dot(rowT, d1);
    const float b2 = dot(rowBeta, d2), g2 = dot(rowGamma, d2), t2 = dot(rowT, d2);
    // The first two are the x and y of the cross product of the two deviations; derived[2] is its
    // z with the sign reversed.
    record.derived[0] = g1 * (t2 - 1.0f) - (g2 - 1.0f) * (t1 - 1.0f);
    record.derived[1] = b2 * (t1 - 1.0f) - (t2 - 1.0f) * (b1 - 1.0f);
    record.derived[2] = g1 * b2 - (b1 - 1.0f) * (g2 - 1.0f);
    record.derived[3] = 2.0f - b1 - g2;
    record.derived[4] = 1.0f - t1;
    record.derived[5] = 1.0f - t2;
    record.derived[6] = b1 + g2 - 2.0f;
    record.derivedAgain = record.derived[2];
    record.images[0] = b1 - 1.0f, record.images[1] = g1, record.images[2] = b2;
    record.images[3] = g2 - 1.0f, record.images[4] = t1 - 1.0f, record.images[5] = t2 - 1.0f;

    // Texel footprint of the mid-height triangle.
    const Vec3f M0 = P[0] + scaled(N[0], H / 2.0f);
    const Vec3f m1 = P[1] + scaled(N[1], H / 2.0f) - M0;
    const Vec3f m2 = P[2] + scaled(N[2], H / 2.0f) - M0;
    const float D = du1 * dv2 - du2 * dv1;
    const Vec3f dMdu = scaled(scaled(m1, dv2) - scaled(m2, dv1), 1.0f / D);
    const Vec3f dMdv = scaled(scaled(m2, du1) - scaled(m1, du2), 1.0f / D);
    // Length on the surface per unit of texture, times the width of one finest cell. If both
    // derivatives have length 1 and L is 10, the result is sqrt(2) / 1024, about 0.0014.
    record.texelFootprint = std::ldexp(1.0f, -int(L)) * std::sqrt(dot(dMdu, dMdu) + dot(dMdv, dMdv));

    record.material = source.materialIndex;
    record.object = source.objectIndex;
    // These are the coordinates before uvTransform, unlike textureU and textureV, also stored as a
    // corner and two differences.
    const Veltra::Vec2<float>* uv = source.uv1;
    record.uv[0] = uv[0].x, record.uv[1] = uv[1].x - uv[0].x, record.uv[2] = uv[2].x - uv[0].x;
    record.uv[3] = uv[0].y, record.uv[4] = uv[1].y - uv[0].y, record.uv[5] = uv[2].y - uv[0].y;
    record.uvSetIndex = -1;
    record.zero1 = 0;
    for (int i = 0; i < 3; ++i) uv2[i] = source.uv2[i], uv3[i] = source.uv3[i];
    return true;
}

void CompiledDisplacementTriangle::append(RefVector<Vec4f>& primitives, RefVector<Vec2f>& uvSets) {
    record.uvSetIndex = -1;
    // A set counts as present when its first x is not NaN; with neither present the index stays
    // -1.
    if (!std::isnan(uv2[0].x) || !std::isnan(uv3[0].x)) {
        record.uvSetIndex = static_cast<int32_t>(uvSets.size());
        appendUvSetData({record.textureU[1], record.textureV[1]}, {record.textureU[2], record.textureV[2]}, uv2, uv3,
                        uvSets);
    }
    // Must be taken before the insert, while size() is still the position of this record. The
    // factor 8 leaves the low three bits for the kind.
    setReference(static_cast<uint32_t>(primitives.size()) * 8u + devicedata::kDisplacedTriangle);
    Vec4f texels[17];
    // A change to the record's fields must keep it at exactly 17 texels, or the build stops here.
    static_assert(sizeof(texels) == sizeof(record));
    std::memcpy(texels, &record, sizeof(record));
    primitives.insert(primitives.end(), texels, texels + 17);
}

}  // namespace geometry
