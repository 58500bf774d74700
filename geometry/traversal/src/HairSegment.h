// A hair segment (kind 3) at a shutter time and the ray's hit on it. A segment is the cone around the axis S..E
// whose radius grows linearly from r0 at S to r1 at E (measured across the axis at a point's projection onto
// it), cut by the start plane A.X = A.S and the end plane B.X = B.E (A the negated start tangent, B the end
// tangent, so consecutive segments of a strand meet without gap or overlap). A moving segment's two keys are
// blended by the time: its end points and plane offsets (the radii are key 0's; widths do not move). The hit is solved as a quadratic in the ray
// distance after moving the ray's origin to its point nearest the axis, which keeps thin far segments exact.
// Included by each build of the traversal inside its own namespace (VELTRA_TRAVERSAL_ISA).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "geometry/traversal/BxhTraversal.h"
#include "render/devicedata/GeometryLayout.h"

namespace traversal::VELTRA_TRAVERSAL_ISA {
namespace {

struct HairCone {
    float start[3];
    float axis[3];  // E - S
    float r0, dr;
    float startPlane[4];  // A, A.S
    float endPlane[4];    // B, B.E
};

inline float hairDot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The end points of a key, from the terms the record stores.
inline void hairKeyEnds(const devicedata::HairKeyRecord& key, float start[3], float end[3]) {
    for (int k = 0; k < 3; ++k) {
        start[k] = key.axisOrigin[k] + key.t0 * key.axis[k];
        end[k] = start[k] + key.axis[k];
    }
}

// The segment of the record at float4 position index at time.
inline HairCone hairConeAt(const float* primitives, uint32_t index, float time) {
    devicedata::HairSegmentRecord record;
    std::memcpy(&record, primitives + 4 * size_t(index), sizeof record);
    HairCone cone;
    const devicedata::HairKeyRecord& key = record.key;
    const float r0 = key.radiusAtOrigin + key.t0 * key.radiusDelta;
    float start[3], end[3];
    hairKeyEnds(key, start, end);
    float startOffset = record.startOffset, endOffset = record.endOffset;
    if ((record.material & devicedata::kHairMovingBit) && time > 0.0f) {
        devicedata::HairMotionRecord motion;
        std::memcpy(&motion, primitives + 4 * (size_t(index) - 4), sizeof motion);
        float start1[3], end1[3];
        hairKeyEnds(motion.key, start1, end1);
        for (int k = 0; k < 3; ++k) {
            start[k] += (start1[k] - start[k]) * time;
            end[k] += (end1[k] - end[k]) * time;
        }
        startOffset += (motion.startOffset - startOffset) * time;
        endOffset += (motion.endOffset - endOffset) * time;
    }
    for (int k = 0; k < 3; ++k) {
        cone.start[k] = start[k];
        cone.axis[k] = end[k] - start[k];
        cone.startPlane[k] = record.startPlane[k];
        cone.endPlane[k] = record.endPlane[k];
    }
    cone.startPlane[3] = startOffset;
    cone.endPlane[3] = endOffset;
    cone.r0 = r0;
    cone.dr = key.radiusDelta;
    return cone;
}

// The ray's nearest hit on the segment within [tMin, tMax); along is the hit's position on the axis (0 at the
// start, 1 at the end).
inline bool intersectHair(const HairCone& cone, const Ray& ray, float tMin, float tMax, float& t, float& along) {
    const float* D = cone.axis;
    const float axisLength2 = hairDot(D, D);
    if (!(axisLength2 > 0.0f) || !std::isfinite(axisLength2)) return false;
    const float* d = ray.direction;
    const float o[3] = {ray.origin[0] - cone.start[0], ray.origin[1] - cone.start[1], ray.origin[2] - cone.start[2]};
    const float invLength2 = 1.0f / axisLength2;
    // The part of a vector across the axis.
    const auto across = [&](const float v[3], float& p, float out[3]) {
        p = hairDot(v, D) * invLength2;
        for (int k = 0; k < 3; ++k) out[k] = v[k] - p * D[k];
    };
    float p1, w1[3];
    across(d, p1, w1);
    const float w1w1 = hairDot(w1, w1);
    // The ray's point nearest the axis (or its origin for a ray along the axis).
    float p0, w0[3];
    across(o, p0, w0);
    const float shift = w1w1 > 0.0f ? -hairDot(w0, w1) / w1w1 : 0.0f;
    for (int k = 0; k < 3; ++k) w0[k] += shift * w1[k];
    p0 += shift * p1;
    const float R0 = cone.r0 + cone.dr * p0, R1 = cone.dr * p1;
    // |w0 + x w1|^2 = (R0 + x R1)^2 in the distance x from the shifted origin.
    const float a = w1w1 - R1 * R1;
    const float b = hairDot(w0, w1) - R0 * R1;
    const float c = hairDot(w0, w0) - R0 * R0;
    float roots[2];
    int count = 0;
    if (std::fabs(a) > 1e-12f * (w1w1 + R1 * R1)) {
        const float discriminant = b * b - a * c;
        if (!(discriminant >= 0.0f)) return false;
        const float root = std::sqrt(discriminant);
        const float q = b > 0.0f ? -(b + root) : -(b - root);
        roots[0] = q / a;
        roots[1] = q != 0.0f ? c / q : roots[0];
        if (roots[0] > roots[1]) std::swap(roots[0], roots[1]);
        count = 2;
    } else if (b != 0.0f) {
        roots[0] = -0.5f * c / b;
        count = 1;
    }
    for (int i = 0; i < count; ++i) {
        const float x = roots[i];
        const float distance = shift + x;
        if (!(distance >= tMin && distance < tMax)) continue;
        // The cone's own nappe only.
        if (R0 + x * R1 < 0.0f) continue;
        const float point[3] = {ray.origin[0] + distance * d[0], ray.origin[1] + distance * d[1],
                                ray.origin[2] + distance * d[2]};
        if (hairDot(cone.startPlane, point) > cone.startPlane[3] || hairDot(cone.endPlane, point) > cone.endPlane[3])
            continue;
        t = distance;
        along = std::clamp(p0 + x * p1, 0.0f, 1.0f);
        return true;
    }
    return false;
}

}  // namespace
}  // namespace traversal::VELTRA_TRAVERSAL_ISA
