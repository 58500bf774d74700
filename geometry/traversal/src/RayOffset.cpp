// Hit points with their rounding-error bounds and the offset ray origins built from them. The bounds follow
// pbrt-v4: a point interpolated from a triangle's vertices is within gamma(7) sum |b_i p_i|, a point
// reprojected onto a sphere within gamma(5) |p - centre|, and a transformed point adds the transform's own
// rounding. A displaced triangle's point is the surface point over the hit's base barycentrics and a hair
// segment's the ray's point moved onto the cone; their bounds add the distance from the ray's point.
#define VELTRA_TRAVERSAL_ISA surface
#include "geometry/traversal/RayOffset.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "DisplacedSurface.h"
#include "HairSegment.h"
#include "InstanceTransform.h"

namespace traversal {
namespace {

constexpr float gamma(int n) {
    constexpr float unit = std::numeric_limits<float>::epsilon() * 0.5f;
    return (static_cast<float>(n) * unit) / (1.0f - static_cast<float>(n) * unit);
}

void normalise(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0f)
        for (int a = 0; a < 3; ++a) v[a] /= length;
}

// The triangle's vertices as the traversal reconstructs them (P_A, P_A + e1, P_A + e2).
void triangleVertices(const SceneTables& tables, uint32_t index, uint32_t kind, float time, float a[3], float b[3],
                      float c[3]) {
    const float* r = tables.primitives + 4 * static_cast<size_t>(index);
    if (kind == 0) {
        for (int k = 0; k < 3; ++k) {
            a[k] = r[k];
            b[k] = r[k] + r[4 + k];
            c[k] = r[k] + r[8 + k];
        }
        return;
    }
    const float* l = r - 8;
    const float open[9] = {l[0], l[1], l[4], l[5], r[0], r[1], r[4], r[5], r[8]};
    const float close[9] = {l[2], l[3], l[6], l[7], r[2], r[3], r[6], r[7], r[10]};
    for (int k = 0; k < 3; ++k) {
        a[k] = open[k] + (close[k] - open[k]) * time;
        b[k] = a[k] + (open[3 + k] + (close[3 + k] - open[3 + k]) * time);
        c[k] = a[k] + (open[6 + k] + (close[6 + k] - open[6 + k]) * time);
    }
}

uint32_t materialBaseOf(const SceneTables& tables, int32_t instanceOffset) {
    if (!tables.instanceMatrices || instanceOffset < 0) return 0;
    uint32_t base;
    std::memcpy(&base, tables.instanceMatrices + 4 * size_t(instanceOffset), sizeof base);
    return base;
}

// The displaced surface's object-space point over the base barycentrics (u, v), its error bound given the ray's
// point q of the hit, and its normal (on the base triangle's e1 x e2 side for a flat map).
void displacedPoint(const SceneTables& tables, uint32_t index, int32_t instanceOffset, const SceneHit& hit,
                    const float q[3], float p[3], float error[3], float normal[3]) {
    surface::DisplacedSurface displaced;
    surface::displacedSurfaceOf(tables, index, materialBaseOf(tables, instanceOffset), displaced);
    float y[3], frameNormal[3];
    displaced.surfaceAt(hit.u, hit.v, y, frameNormal);
    // The frame's inverse: columns P1 - P0, P2 - P0, H N0 and the translation P0.
    const float(&f)[3][4] = displaced.r.frame;
    double cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = double(f[r1][c1]) * f[r2][c2] - double(f[r1][c2]) * f[r2][c1];
        }
    const double det = f[0][0] * cof[0][0] + f[0][1] * cof[0][1] + f[0][2] * cof[0][2];
    if (det == 0.0) {
        for (int k = 0; k < 3; ++k) p[k] = q[k], error[k] = std::fabs(q[k]) * gamma(7), normal[k] = 0.0f;
        return;
    }
    const double shifted[3] = {y[0] - double(f[0][3]), y[1] - double(f[1][3]), y[2] - double(f[2][3])};
    for (int k = 0; k < 3; ++k) {
        // Row k of the inverse is column k of the cofactors over the determinant.
        double x = 0.0, magnitude = 0.0;
        for (int j = 0; j < 3; ++j) {
            x += cof[j][k] * shifted[j];
            magnitude += std::fabs(cof[j][k] * shifted[j]);
        }
        p[k] = float(x / det);
        error[k] = std::fabs(p[k] - q[k]) + gamma(7) * float(magnitude / std::fabs(det)) + gamma(1) * std::fabs(p[k]);
        // Normals go through the frame's transpose; its orientation keeps the base triangle's winding.
        normal[k] = float((f[0][k] * frameNormal[0] + f[1][k] * frameNormal[1] + f[2][k] * frameNormal[2]) *
                          (det < 0.0 ? -1.0 : 1.0));
    }
}

// The hair cone's object-space point nearest the ray's point q of the hit, its error bound and its outward
// normal.
void hairPoint(const SceneTables& tables, uint32_t index, float time, const float q[3], float p[3], float error[3],
               float normal[3]) {
    const surface::HairCone cone = surface::hairConeAt(tables.primitives, index, time);
    const float* D = cone.axis;
    const float length2 = surface::hairDot(D, D);
    const float rel[3] = {q[0] - cone.start[0], q[1] - cone.start[1], q[2] - cone.start[2]};
    const float along = length2 > 0.0f ? surface::hairDot(rel, D) / length2 : 0.0f;
    float w[3];
    for (int k = 0; k < 3; ++k) w[k] = rel[k] - along * D[k];
    float wl = std::sqrt(surface::hairDot(w, w));
    if (!(wl > 0.0f)) {
        // On the axis: any direction across it.
        const int axis = std::fabs(D[0]) < std::fabs(D[1]) ? (std::fabs(D[0]) < std::fabs(D[2]) ? 0 : 2)
                                                           : (std::fabs(D[1]) < std::fabs(D[2]) ? 1 : 2);
        float e[3] = {0, 0, 0};
        e[axis] = 1.0f;
        const float a = length2 > 0.0f ? D[axis] / length2 : 0.0f;
        for (int k = 0; k < 3; ++k) w[k] = e[k] - a * D[k];
        wl = std::sqrt(surface::hairDot(w, w));
    }
    const float radius = std::max(cone.r0 + along * cone.dr, 0.0f);
    for (int k = 0; k < 3; ++k) {
        const float across = wl > 0.0f ? w[k] / wl : 0.0f;
        p[k] = cone.start[k] + along * D[k] + across * radius;
        error[k] = std::fabs(p[k] - q[k]) +
                   gamma(7) * (std::fabs(cone.start[k]) + std::fabs(along * D[k]) + std::fabs(across * radius));
        normal[k] = across - (length2 > 0.0f ? cone.dr * D[k] / length2 : 0.0f);
    }
}

}  // namespace

SurfacePoint surfacePoint(const SceneTables& tables, const Ray& worldRay, float time, const SceneHit& hit) {
    SurfacePoint point{};
    const uint32_t index = hit.primitive >> devicedata::kPrimitiveKindBits;
    const uint32_t kind = hit.primitive & 7u;
    surface::InstanceTransform transform{};
    const bool instanced = hit.instanceOffset >= 0 && tables.instanceMatrices;
    if (instanced) surface::instanceTransformAt(tables.instanceMatrices, hit.instanceOffset, time, transform);
    float p[3], error[3], normal[3];
    if (kind == 4) {
        Ray ray = worldRay;
        if (instanced) transform.toObjectRay(worldRay, ray);
        const float* r = tables.primitives + 4 * static_cast<size_t>(index);
        const float* close = r + 8;
        float centre[3] = {r[0], r[1], r[2]};
        if (!std::isnan(close[0]))
            for (int k = 0; k < 3; ++k) centre[k] += (close[k] - centre[k]) * time;
        float local[3];
        for (int k = 0; k < 3; ++k) local[k] = ray.origin[k] + hit.t * ray.direction[k] - centre[k];
        const float length = std::sqrt(local[0] * local[0] + local[1] * local[1] + local[2] * local[2]);
        const float scale = length > 0.0f ? r[3] / length : 0.0f;
        for (int k = 0; k < 3; ++k) {
            local[k] *= scale;
            p[k] = centre[k] + local[k];
            error[k] = gamma(5) * std::fabs(local[k]) + gamma(1) * std::fabs(p[k]);
            normal[k] = local[k];
        }
    } else if (kind == 2 || kind == 3) {
        Ray ray = worldRay;
        if (instanced) transform.toObjectRay(worldRay, ray);
        float q[3];
        for (int k = 0; k < 3; ++k) q[k] = ray.origin[k] + hit.t * ray.direction[k];
        if (kind == 2)
            displacedPoint(tables, index, instanced ? hit.instanceOffset : -1, hit, q, p, error, normal);
        else
            hairPoint(tables, index, time, q, p, error, normal);
    } else {
        float a[3], b[3], c[3];
        triangleVertices(tables, index, kind, time, a, b, c);
        const float w0 = 1.0f - hit.u - hit.v, w1 = hit.u, w2 = hit.v;
        for (int k = 0; k < 3; ++k) {
            p[k] = w0 * a[k] + w1 * b[k] + w2 * c[k];
            error[k] = gamma(7) * (std::fabs(w0 * a[k]) + std::fabs(w1 * b[k]) + std::fabs(w2 * c[k]));
        }
        const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        normal[0] = e1[1] * e2[2] - e1[2] * e2[1];
        normal[1] = e1[2] * e2[0] - e1[0] * e2[2];
        normal[2] = e1[0] * e2[1] - e1[1] * e2[0];
    }
    if (!instanced) {
        for (int k = 0; k < 3; ++k) {
            point.position[k] = p[k];
            point.error[k] = error[k];
            point.normal[k] = normal[k];
        }
    } else {
        const float* m = transform.matrix;
        for (int row = 0; row < 3; ++row) {
            const float* mr = m + 4 * row;
            point.position[row] = mr[0] * p[0] + mr[1] * p[1] + mr[2] * p[2] + mr[3];
            const float spread = std::fabs(mr[0] * p[0]) + std::fabs(mr[1] * p[1]) + std::fabs(mr[2] * p[2]) +
                                 std::fabs(mr[3]);
            const float carried =
                std::fabs(mr[0]) * error[0] + std::fabs(mr[1]) * error[1] + std::fabs(mr[2]) * error[2];
            point.error[row] = (gamma(3) + 1.0f) * carried + gamma(3) * spread;
            // Normals go through the inverse transpose.
            const float* inv = transform.inverse;
            point.normal[row] = inv[row] * normal[0] + inv[3 + row] * normal[1] + inv[6 + row] * normal[2];
        }
    }
    normalise(point.normal);
    return point;
}

void offsetRayOrigin(const SurfacePoint& point, const float direction[3], float rayEpsilon, float origin[3]) {
    const float* n = point.normal;
    float distance = std::fabs(n[0]) * point.error[0] + std::fabs(n[1]) * point.error[1] +
                     std::fabs(n[2]) * point.error[2];
    if (distance < rayEpsilon) distance = rayEpsilon;
    const float side = n[0] * direction[0] + n[1] * direction[1] + n[2] * direction[2] < 0.0f ? -1.0f : 1.0f;
    for (int k = 0; k < 3; ++k) {
        const float offset = side * distance * n[k];
        float o = point.position[k] + offset;
        if (offset > 0.0f)
            o = std::nextafter(o, INFINITY);
        else if (offset < 0.0f)
            o = std::nextafter(o, -INFINITY);
        origin[k] = o;
    }
}

}  // namespace traversal
