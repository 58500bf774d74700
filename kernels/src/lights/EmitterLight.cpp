// Emitter sampling over the single-mesh tables. In the instanced layout an entry names an instance by its
// number, which the kernels can't map to its transform block, so instanced emitters are reached by BSDF
// sampling alone (their light density is 0 on both sides, which keeps the estimate unbiased).
#include "kernels/lights/EmitterLight.h"

#include <algorithm>

#include "render/devicedata/GeometryLayout.h"

namespace Veltra::kernels {
namespace {

float safeSqrt(float v) { return std::sqrt(std::max(0.0f, v)); }

// The cone the sphere subtends from the reference point: sin^2 and 1 - cos of its half angle; false inside.
bool sphereCone(const Vec3f& reference, const Vec3f& centre, float radius, float& sin2Max, float& oneMinusCosMax) {
    const Vec3f d = centre - reference;
    const float dist2 = dot(d, d);
    if (dist2 <= radius * radius) return false;
    sin2Max = radius * radius / dist2;
    const float cosMax = safeSqrt(1.0f - sin2Max);
    // Small cones lose 1 - cos to rounding: use its series.
    oneMinusCosMax = sin2Max < 0.00068523f ? 0.5f * sin2Max : 1.0f - cosMax;
    return true;
}

float primitiveChoice(const EmitterTables& tables, uint32_t slot, float area) {
    if (!tables.materialFactors || slot >= tables.materialFactorCount) return 0.0f;
    return tables.materialFactors[slot].y * area;
}

}  // namespace

bool emittersSampleable(const EmitterTables& t) {
    return t.blockCount == 0 && t.topCount > 0 && t.cdf && t.cdfCount >= t.topCount && t.items &&
           t.itemCount >= t.topCount && t.materialFactors;
}

bool sampleEmitter(const KernelScene& scene, const Vec3f& reference, float uEntry, Vec2f u, float time,
                   EmitterSample& sample) {
    const EmitterTables& tables = scene.emitters;
    if (!emittersSampleable(tables)) return false;
    // Entry k covers [cdf[k], cdf[k + 1]); the last ends at 1.
    const float* end = tables.cdf + tables.topCount;
    const uint32_t entry = uint32_t(std::max<ptrdiff_t>(std::upper_bound(tables.cdf, end, uEntry) - tables.cdf - 1, 0));
    const uint32_t primitive = tables.items[entry];
    const uint32_t kind = primitive & 7u;
    const traversal::SceneTables& geometry = scene.geometry;

    if (kind == devicedata::kSphere) {
        Vec3f centre;
        float radius;
        uint32_t slot;
        sphereAt(geometry, primitive, -1, time, centre, radius, slot);
        const float choice = primitiveChoice(tables, slot, 4.0f * kPi * radius * radius);
        if (choice <= 0.0f) return false;
        float sin2Max, oneMinusCosMax;
        SurfacePoint& p = sample.point;
        if (!sphereCone(reference, centre, radius, sin2Max, oneMinusCosMax)) return false;
        // Direction within the cone, then the point where it meets the sphere.
        const float sinMax = std::sqrt(sin2Max);
        float cosTheta = (1.0f - u.x) + u.x * (1.0f - oneMinusCosMax);
        float sin2Theta = 1.0f - cosTheta * cosTheta;
        if (sin2Max < 0.00068523f) {
            sin2Theta = sin2Max * u.x;
            cosTheta = std::sqrt(1.0f - sin2Theta);
        }
        const float cosAlpha = sin2Theta / sinMax + cosTheta * safeSqrt(1.0f - sin2Theta / sin2Max);
        const float sinAlpha = safeSqrt(1.0f - cosAlpha * cosAlpha);
        const float phi = 2.0f * kPi * u.y;
        const Frame frame = Frame::fromZ(normalize(centre - reference));
        const Vec3f n = frame.fromLocal({-sinAlpha * std::cos(phi), -sinAlpha * std::sin(phi), -cosAlpha});
        p.position = centre + n * radius;
        p.error = Vec3f{std::fabs(p.position.x), std::fabs(p.position.y), std::fabs(p.position.z)} * (5 * 0x1p-24f);
        p.geometricNormal = p.shadingNormal = n;
        p.materialSlot = slot;
        p.primitive = primitive;
        p.area = 4.0f * kPi * radius * radius;
        const Vec3f d = p.position - reference;
        sample.distance = length(d);
        if (!(sample.distance > 0.0f)) return false;
        sample.direction = d * (1.0f / sample.distance);
        sample.pdf = choice / (2.0f * kPi * oneMinusCosMax);
        return sample.pdf > 0.0f;
    }
    if (kind != devicedata::kStaticTriangle && kind != devicedata::kMovingTriangle) return false;
    sample.point = triangleSurfacePoint(geometry, primitive, -1, time, u);
    const SurfacePoint& p = sample.point;
    const float choice = primitiveChoice(tables, p.materialSlot, p.area);
    if (choice <= 0.0f || !(p.area > 0.0f)) return false;
    const Vec3f d = p.position - reference;
    const float dist2 = dot(d, d);
    sample.distance = std::sqrt(dist2);
    if (!(sample.distance > 0.0f)) return false;
    sample.direction = d * (1.0f / sample.distance);
    const float cosLight = std::fabs(dot(p.geometricNormal, sample.direction));
    if (cosLight <= 0.0f) return false;
    sample.pdf = choice / p.area * dist2 / cosLight;
    return std::isfinite(sample.pdf);
}

float emitterPdf(const KernelScene& scene, const Vec3f& reference, const SurfacePoint& point, const Vec3f& direction,
                 float distance, float time) {
    const EmitterTables& tables = scene.emitters;
    if (!emittersSampleable(tables) || point.instanceOffset >= 0) return 0.0f;
    const float choice = primitiveChoice(tables, point.materialSlot, point.area);
    if (choice <= 0.0f) return 0.0f;
    if ((point.primitive & 7u) == devicedata::kSphere) {
        Vec3f centre;
        float radius;
        uint32_t slot;
        sphereAt(scene.geometry, point.primitive, -1, time, centre, radius, slot);
        float sin2Max, oneMinusCosMax;
        if (!sphereCone(reference, centre, radius, sin2Max, oneMinusCosMax)) return 0.0f;
        return choice / (2.0f * kPi * oneMinusCosMax);
    }
    const float cosLight = std::fabs(dot(point.geometricNormal, direction));
    if (cosLight <= 0.0f || !(point.area > 0.0f)) return 0.0f;
    return choice / point.area * distance * distance / cosLight;
}

}  // namespace Veltra::kernels
