// Emitter sampling over the single-mesh and the instanced tables.
#include "kernels/lights/EmitterLight.h"

#include <algorithm>
#include <new>
#include <type_traits>

#include "render/devicedata/EmitterLayout.h"
#include "render/devicedata/GeometryLayout.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

float safeSqrt(float v) { return std::sqrt(std::max(0.0f, v)); }

uint32_t bitsOf(float f) { return loadAs<uint32_t>(&f); }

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

// The probability that the tables choose a primitive of object-space area `area` in material slot `slot` of
// an instance of scale `scale`.
float primitiveChoice(const EmitterTables& tables, uint32_t slot, float area, float scale) {
    if (!tables.materialFactors || slot >= tables.materialFactorCount) return 0.0f;
    return tables.materialFactors[slot].y * area * scale * scale;
}

float instanceScaleOf(const traversal::SceneTables& geometry, int32_t instanceOffset) {
    return geometry.instanceMatrices && instanceOffset >= 0 ? instanceScale(geometry.instanceMatrices, instanceOffset)
                                                            : 1.0f;
}

// The material index a primitive record stores (before the instance's material map).
uint32_t recordMaterial(const traversal::SceneTables& geometry, uint32_t primitive) {
    const float* record = geometry.primitives + size_t(primitive >> 3) * 4;
    const size_t byte = (primitive & 7u) == devicedata::kSphere ? 16 : 48;
    return loadAs<uint32_t>(reinterpret_cast<const unsigned char*>(record) + byte);
}

// The entry of `count` running totals starting at `totals` whose range holds u: the last whose total is not
// above u (the first when none is). A count of the totals not above u for the short tables of a few lights,
// a binary search for longer ones.
inline uint32_t entryHolding(const float* totals, uint32_t count, float u) {
    if (count <= 8) {
        uint32_t notAbove = 0;
        for (uint32_t i = 0; i < count; ++i) notAbove += totals[i] <= u ? 1u : 0u;
        return notAbove > 0 ? notAbove - 1 : 0;
    }
    return uint32_t(std::max<ptrdiff_t>(std::upper_bound(totals, totals + count, u) - totals - 1, 0));
}

// entryHolding with the entry's share of the totals and u's place within it.
uint32_t chooseEntry(const float* totals, uint32_t count, float u, float end, float& share, float& rest) {
    const uint32_t k = entryHolding(totals, count, u);
    const float next = k + 1 < count ? totals[k + 1] : end;
    share = next - totals[k];
    rest = share > 0.0f ? std::clamp((u - totals[k]) / share, 0.0f, kOneMinusEpsilon) : 0.0f;
    return k;
}

// The primitive reference and the instance block the tables pick for u; false when the pick lands nowhere.
bool choosePrimitive(const EmitterTables& t, float u, uint32_t& primitive, int32_t& instanceOffset) {
    if (t.blockCount == 0) {
        primitive = t.items[entryHolding(t.cdf, t.topCount, u)];
        instanceOffset = -1;
        return true;
    }
    const uint32_t n = t.topCount, g = t.blockCount;
    float share, rest;
    const uint32_t k = chooseEntry(t.cdf, n, u, 1.0f, share, rest);
    if (k >= t.instanceBlockCount || t.instanceBlocks[k] < 0) return false;
    const uint32_t header = t.items[2 * size_t(k) + 1];
    if (header < n || header >= n + g) return false;
    const uint32_t begin = bitsOf(t.cdf[header]), end = bitsOf(t.cdf[header + 1]);
    if (begin <= n + g || end <= begin || end > t.cdfCount) return false;
    const uint32_t j = begin + entryHolding(t.cdf + begin, end - begin, rest);
    const size_t item = size_t(j) - (n + g + 1) + 2 * size_t(n);
    if (item >= t.itemCount) return false;
    primitive = t.items[item];
    instanceOffset = t.instanceBlocks[k];
    return true;
}

}  // namespace

bool emittersSampleable(const EmitterTables& t) {
    if (t.topCount == 0 || !t.cdf || !t.items || !t.materialFactors) return false;
    if (t.blockCount == 0) return t.cdfCount >= t.topCount && t.itemCount >= t.topCount;
    return t.cdfCount > uint64_t(t.topCount) + t.blockCount && t.itemCount >= 2 * uint64_t(t.topCount) &&
           t.instanceBlocks && t.instanceBlockCount >= t.topCount;
}

void findEmitterInstanceBlocks(const EmitterTables& t, const traversal::SceneTables& geometry,
                               uint64_t instanceFloat4Count, std::vector<int32_t>& blocks) {
    blocks.clear();
    const uint64_t n = t.topCount, g = t.blockCount;
    if (g == 0 || n == 0 || !t.cdf || !t.items || !geometry.instanceMatrices || !geometry.primitives ||
        t.cdfCount <= n + g || t.itemCount < 2 * n)
        return;
    blocks.assign(n, -1);
    // The instance blocks in table order, and the meshes' primitive offsets.
    struct Block {
        int32_t offset;
        devicedata::InstanceBlockHeader header;
    };
    std::vector<Block> instances;
    std::vector<uint32_t> meshOffsets;
    for (uint64_t at = 0; at + devicedata::kInstanceHeaderFloat4 <= instanceFloat4Count && at < uint64_t(INT32_MAX);) {
        Block b{int32_t(at), {}};
        std::memcpy(&b.header, geometry.instanceMatrices + at * 4, sizeof b.header);
        instances.push_back(b);
        meshOffsets.push_back(b.header.primitiveOffset);
        at += devicedata::kInstanceHeaderFloat4 + devicedata::kInstanceSampleFloat4 * (uint64_t(b.header.lastSample) + 1);
    }
    std::sort(meshOffsets.begin(), meshOffsets.end());
    size_t cursor = 0;
    for (uint64_t k = 0; k < n; ++k) {
        const uint32_t number = t.items[2 * k] & 0xFFFFu, header = t.items[2 * k + 1];
        if (header < n || header >= n + g) continue;
        const uint64_t begin = bitsOf(t.cdf[header]), item = begin - (n + g + 1) + 2 * n;
        if (begin <= n + g || item >= t.itemCount) continue;
        // The block's geometry: the mesh whose primitives hold its first item, and that item's material.
        const uint32_t first = t.items[item];
        const auto mesh = std::upper_bound(meshOffsets.begin(), meshOffsets.end(), first >> 3);
        if (mesh == meshOffsets.begin()) continue;
        const uint32_t meshOffset = *(mesh - 1);
        const uint32_t material = recordMaterial(geometry, first);
        for (size_t i = cursor; i < instances.size(); ++i) {
            const devicedata::InstanceBlockHeader& h = instances[i].header;
            const uint64_t slot = uint64_t(h.materialMapIndex) + material;
            if (h.instanceNumber != number || h.primitiveOffset != meshOffset || slot >= t.materialFactorCount ||
                !(t.materialFactors[slot].y > 0.0f))
                continue;
            blocks[k] = instances[i].offset;
            cursor = i + 1;
            break;
        }
        // An entry without its block would be sampled nowhere while its hits count a light density: leave the
        // instanced emitters to BSDF sampling alone.
        if (blocks[k] < 0) {
            blocks.clear();
            return;
        }
    }
}

bool sampleEmitter(const KernelScene& scene, const Vec3f& reference, float uEntry, Vec2f u, float time,
                   EmitterSample& sample) {
    const EmitterTables& tables = scene.emitters;
    if (!emittersSampleable(tables)) return false;
    uint32_t primitive = 0;
    int32_t instanceOffset = -1;
    if (!choosePrimitive(tables, uEntry, primitive, instanceOffset)) return false;
    const uint32_t kind = primitive & 7u;
    const traversal::SceneTables& geometry = scene.geometry;
    const float scale = instanceScaleOf(geometry, instanceOffset);

    if (kind == devicedata::kSphere) {
        Vec3f centre;
        float radius, objectRadius;
        uint32_t slot;
        sphereAt(geometry, primitive, instanceOffset, time, centre, radius, slot, &objectRadius);
        const float choice = primitiveChoice(tables, slot, 4.0f * kPi * objectRadius * objectRadius, scale);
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
        p.instanceOffset = instanceOffset;
        p.area = 4.0f * kPi * radius * radius;
        p.objectArea = 4.0f * kPi * objectRadius * objectRadius;
        const Vec3f d = p.position - reference;
        sample.distance = length(d);
        if (!(sample.distance > 0.0f)) return false;
        sample.direction = d * (1.0f / sample.distance);
        sample.pdf = choice / (2.0f * kPi * oneMinusCosMax);
        return sample.pdf > 0.0f;
    }
    if (kind != devicedata::kStaticTriangle && kind != devicedata::kMovingTriangle) return false;
    // Made in place (a point built aside and copied in would be read back in wider pieces than written).
    static_assert(std::is_trivially_destructible_v<SurfacePoint>);
    ::new (static_cast<void*>(&sample.point))
        SurfacePoint(triangleSurfacePoint(geometry, primitive, instanceOffset, time, u));
    const SurfacePoint& p = sample.point;
    const float choice = primitiveChoice(tables, p.materialSlot, p.objectArea, scale);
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
    if (!emittersSampleable(tables)) return 0.0f;
    // The single-mesh tables never name an instance, the instanced ones always do.
    if ((tables.blockCount == 0) != (point.instanceOffset < 0)) return 0.0f;
    const float scale = instanceScaleOf(scene.geometry, point.instanceOffset);
    const float choice = primitiveChoice(tables, point.materialSlot, point.objectArea, scale);
    if (choice <= 0.0f) return 0.0f;
    if ((point.primitive & 7u) == devicedata::kSphere) {
        Vec3f centre;
        float radius;
        uint32_t slot;
        sphereAt(scene.geometry, point.primitive, point.instanceOffset, time, centre, radius, slot);
        float sin2Max, oneMinusCosMax;
        if (!sphereCone(reference, centre, radius, sin2Max, oneMinusCosMax)) return 0.0f;
        return choice / (2.0f * kPi * oneMinusCosMax);
    }
    const float cosLight = std::fabs(dot(point.geometricNormal, direction));
    if (cosLight <= 0.0f || !(point.area > 0.0f)) return 0.0f;
    return choice / point.area * distance * distance / cosLight;
}

}  // namespace Veltra::kernels
