// The surface of a displaced triangle (kind 2) and the ray's hit on it. The record's affine frame maps the
// prism P_i + s H N_i (s in units of the displacement amount H) to frame space, where the base triangle is
// (b1, b2, 0) and a point at height s is Y = (b1, b2, 0) + s D(b), D(b) = (0, 0, 1) + b1 D1 + b2 D2 with the
// record's images D1 = (b1' - 1, g1', t1' - 1), D2 = (b2', g2' - 1, t2' - 1). A frame point gives its (b1, b2, s)
// by Newton's method on the cubic that eliminating b1, b2 leaves. The surface is s = h(u', v') + A/H, h the
// bilinear interpolation of the finest level of the triangle's height pyramid in "tri_displacement_tex" (cell
// (x, y) at texture point ((x + 0.5) / 2^L, (y + 0.5) / 2^L), wrapping), clamped to the shell [lo, hi].
//
// The ray is clipped to the shell's five planes and marched in steps of at most half a texel of the height
// map (at least two, at most kMaxDisplacementSteps); the first change of sign of s - surface is refined by
// bisection. Points outside the triangle take the height of the nearest point of the triangle, so neighbouring
// triangles see the same height at their shared edge, and a root is kept only inside the triangle (with a
// margin that lets both neighbours keep a root on their edge). Included by each build of the traversal inside
// its own namespace (VELTRA_TRAVERSAL_ISA).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/traversal/BxhTraversal.h"
#include "geometry/traversal/SceneTraversal.h"
#include "render/devicedata/GeometryLayout.h"

namespace traversal::VELTRA_TRAVERSAL_ISA {
namespace {

constexpr int kMaxDisplacementSteps = 1024;
constexpr float kDisplacedEdgeMargin = 1e-4f;

struct DisplacedSurface {
    devicedata::DisplacementTriangleRecord r;
    const uint16_t* heights = nullptr;  // finest level of the pyramid; null: a flat surface at the offset
    uint32_t cells = 1;                 // cells per side of the finest level
    float lo = 0.0f, hi = 0.0f;

    float dot3(const float* row, const float p[3]) const { return row[0] * p[0] + row[1] * p[1] + row[2] * p[2]; }

    void toFrame(const float p[3], float y[3]) const {
        for (int k = 0; k < 3; ++k) y[k] = dot3(r.frame[k], p) + r.frame[k][3];
    }
    void toFrameVector(const float d[3], float y[3]) const {
        for (int k = 0; k < 3; ++k) y[k] = dot3(r.frame[k], d);
    }

    // (b1, b2, s) of the frame point y, Newton's method started from s.
    void solve(const float y[3], float& s, float& b1, float& b2) const {
        const float a = r.images[0], b = r.images[1], c = r.images[2], d = r.images[3];
        const float e = r.images[4], f = r.images[5];
        const float beta = y[0], gamma = y[1], tau = y[2];
        const float k0 = 1.0f + e * beta + f * gamma;
        const float k1 = (a + d) + e * (d * beta - c * gamma) + f * (a * gamma - b * beta);
        const float k2 = a * d - b * c;
        const float c3 = k2, c2 = k1 - tau * k2, c1 = k0 - tau * (a + d), c0 = -tau;
        if (!std::isfinite(s)) s = k0 != 0.0f ? tau / k0 : tau;
        for (int iteration = 0; iteration < 8; ++iteration) {
            const float value = ((c3 * s + c2) * s + c1) * s + c0;
            const float slope = (3.0f * c3 * s + 2.0f * c2) * s + c1;
            if (slope == 0.0f || !std::isfinite(slope)) break;
            const float step = value / slope;
            s -= step;
            if (!(std::fabs(step) > 1e-7f * (1.0f + std::fabs(s)))) break;
        }
        const float det = 1.0f + (a + d) * s + k2 * s * s;
        const float inverse = det != 0.0f ? 1.0f / det : 0.0f;
        b1 = ((1.0f + s * d) * beta - s * c * gamma) * inverse;
        b2 = ((1.0f + s * a) * gamma - s * b * beta) * inverse;
    }

    // The height cell value (units of the amount).
    float cell(int64_t x, int64_t y) const {
        const int64_t mask = int64_t(cells) - 1;
        const uint16_t q = heights[size_t(y & mask) * cells + size_t(x & mask)];
        return (float(q) - 3.0f) * (1.0f / 65530.0f);
    }

    // The surface height s at the barycentric point of the triangle, and its derivatives along b1 and b2
    // (zero where the shell clamps it).
    float height(float b1, float b2, float* db1 = nullptr, float* db2 = nullptr) const {
        if (db1) *db1 = *db2 = 0.0f;
        if (!heights) return std::clamp(r.offsetOverAmount, lo, hi);
        const float u = r.textureU[0] + b1 * r.textureU[1] + b2 * r.textureU[2];
        const float v = r.textureV[0] + b1 * r.textureV[1] + b2 * r.textureV[2];
        const float fx = u * float(cells) - 0.5f, fy = v * float(cells) - 0.5f;
        const float x0 = std::floor(fx), y0 = std::floor(fy);
        const float tx = fx - x0, ty = fy - y0;
        const int64_t ix = int64_t(x0), iy = int64_t(y0);
        const float h00 = cell(ix, iy), h10 = cell(ix + 1, iy), h01 = cell(ix, iy + 1), h11 = cell(ix + 1, iy + 1);
        const float h = (h00 * (1.0f - tx) + h10 * tx) * (1.0f - ty) + (h01 * (1.0f - tx) + h11 * tx) * ty;
        const float s = h + r.offsetOverAmount;
        if (s < lo) return lo;
        if (s > hi) return hi;
        if (db1) {
            const float du = float(cells) * ((h10 - h00) * (1.0f - ty) + (h11 - h01) * ty);
            const float dv = float(cells) * ((h01 - h00) * (1.0f - tx) + (h11 - h10) * tx);
            *db1 = du * r.textureU[1] + dv * r.textureV[1];
            *db2 = du * r.textureU[2] + dv * r.textureV[2];
        }
        return s;
    }

    // The frame point of the surface over (b1, b2), and the frame-space normal there (not unit; it points to
    // growing s when the frame keeps the base triangle's winding).
    void surfaceAt(float b1, float b2, float y[3], float normal[3]) const {
        float ds1, ds2;
        const float s = height(b1, b2, &ds1, &ds2);
        const float* im = r.images;
        const float D[3] = {b1 * im[0] + b2 * im[2], b1 * im[1] + b2 * im[3], 1.0f + b1 * im[4] + b2 * im[5]};
        y[0] = b1 + s * D[0];
        y[1] = b2 + s * D[1];
        y[2] = s * D[2];
        const float t1[3] = {1.0f + s * im[0] + ds1 * D[0], s * im[1] + ds1 * D[1], s * im[4] + ds1 * D[2]};
        const float t2[3] = {s * im[2] + ds2 * D[0], 1.0f + s * im[3] + ds2 * D[1], s * im[5] + ds2 * D[2]};
        normal[0] = t1[1] * t2[2] - t1[2] * t2[1];
        normal[1] = t1[2] * t2[0] - t1[0] * t2[2];
        normal[2] = t1[0] * t2[1] - t1[1] * t2[0];
    }
};

// The displaced triangle of the record at float4 position index; false when the record cannot be read
// (its height map is then missing: the surface is flat at the offset, as with no pyramid).
inline void displacedSurfaceOf(const SceneTables& tables, uint32_t index, uint32_t materialBase, DisplacedSurface& out) {
    std::memcpy(&out.r, tables.primitives + 4 * size_t(index), sizeof out.r);
    out.lo = out.r.heightCentre - 2.0f * out.r.heightQuarterSpan;
    out.hi = out.r.heightCentre + 2.0f * out.r.heightQuarterSpan;
    out.heights = nullptr;
    out.cells = 1;
    const uint32_t slot = materialBase + out.r.material;
    const int32_t levels = out.r.levelCount;
    if (!tables.displacement || !tables.displacementIndex || slot >= tables.displacementIndexCount || levels < 1 ||
        levels > 13)
        return;
    const uint64_t cells = uint64_t(1) << levels;
    const uint64_t finest = tables.displacementIndex[slot] + 2 * (((uint64_t(1) << (2 * levels)) - 1) / 3);
    if (finest + cells * cells > tables.displacementCount) return;
    out.heights = tables.displacement + finest;
    out.cells = uint32_t(cells);
}

inline bool insideTriangle(float b1, float b2, float margin) {
    return b1 >= -margin && b2 >= -margin && b1 + b2 <= 1.0f + margin;
}

// The nearest point of the triangle in barycentric coordinates.
inline void clampToTriangle(float& b1, float& b2) {
    b1 = std::max(b1, 0.0f);
    b2 = std::max(b2, 0.0f);
    const float sum = b1 + b2;
    if (sum > 1.0f) {
        b1 /= sum;
        b2 = 1.0f - b1;
    }
}

// The ray's first crossing of the displaced surface within [tMin, tMax); b1, b2 are the barycentric weights of
// the hit's point of the base triangle.
inline bool intersectDisplaced(const DisplacedSurface& surface, const Ray& ray, float tMin, float tMax, float& t,
                               float& b1, float& b2) {
    // The shell's planes: n . X <= offset inside.
    float enter = tMin, leave = tMax;
    for (int j = 0; j < 5; ++j) {
        const float* plane = surface.r.planes[j];
        const float along = plane[0] * ray.direction[0] + plane[1] * ray.direction[1] + plane[2] * ray.direction[2];
        const float room = plane[3] - (plane[0] * ray.origin[0] + plane[1] * ray.origin[1] + plane[2] * ray.origin[2]);
        // A little room for rounding: the planes bound the shell with its vertices on them.
        const float slack = 1e-6f * (std::fabs(plane[3]) + 1e-30f) + std::fabs(room) * 1e-7f;
        if (along == 0.0f) {
            if (room + slack < 0.0f) return false;
            continue;
        }
        const float at = (room + (along > 0.0f ? slack : -slack)) / along;
        if (along > 0.0f)
            leave = std::min(leave, at);
        else
            enter = std::max(enter, at);
    }
    if (!(enter <= leave)) return false;

    float origin[3], direction[3];
    surface.toFrame(ray.origin, origin);
    surface.toFrameVector(ray.direction, direction);
    struct Sample {
        float t, s, b1, b2;
        bool above;
    };
    const auto sampleAt = [&](float at, float guess) {
        Sample sample{at, guess, 0.0f, 0.0f, false};
        const float y[3] = {origin[0] + at * direction[0], origin[1] + at * direction[1], origin[2] + at * direction[2]};
        surface.solve(y, sample.s, sample.b1, sample.b2);
        float c1 = sample.b1, c2 = sample.b2;
        clampToTriangle(c1, c2);
        sample.above = sample.s > surface.height(c1, c2);
        return sample;
    };

    Sample previous = sampleAt(enter, NAN);
    const Sample last = sampleAt(leave, previous.s);
    // Steps of at most half a texel of the height map along the march.
    const float texels = float(surface.cells) *
                         std::max(std::fabs((last.b1 - previous.b1) * surface.r.textureU[1] +
                                            (last.b2 - previous.b2) * surface.r.textureU[2]),
                                  std::fabs((last.b1 - previous.b1) * surface.r.textureV[1] +
                                            (last.b2 - previous.b2) * surface.r.textureV[2]));
    const int steps = surface.heights ? int(std::clamp(std::ceil(2.0f * texels), 2.0f, float(kMaxDisplacementSteps))) : 1;
    for (int i = 1; i <= steps; ++i) {
        const Sample next = i == steps ? last : sampleAt(enter + (leave - enter) * (float(i) / float(steps)), previous.s);
        if (next.above != previous.above) {
            // Bisection until the bracket cannot shrink.
            Sample low = previous, high = next;
            for (int iteration = 0; iteration < 40; ++iteration) {
                const float middle = 0.5f * (low.t + high.t);
                if (middle <= low.t || middle >= high.t) break;
                const Sample m = sampleAt(middle, low.s);
                (m.above == low.above ? low : high) = m;
            }
            if (high.t >= tMin && high.t < tMax && insideTriangle(high.b1, high.b2, kDisplacedEdgeMargin)) {
                t = high.t;
                b1 = high.b1;
                b2 = high.b2;
                clampToTriangle(b1, b2);
                return true;
            }
        }
        previous = next;
    }
    return false;
}

}  // namespace
}  // namespace traversal::VELTRA_TRAVERSAL_ISA
