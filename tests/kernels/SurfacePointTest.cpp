// Surface points of triangle records with vertex normals: the shading normal is the normalised blend of the
// three normals the record stores as halves, whatever their signs and sizes (subnormal halves included); an
// instance transform that is the identity leaves points as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "cuda_driver/CpuTextureFetch.h"
#include "kernels/scene/SurfacePoint.h"
#include "render/devicedata/GeometryLayout.h"

namespace {

using Veltra::kernels::Vec3f;

TEST(SurfacePointNormals, ShadingNormalBlendsTheRecordsHalfNormals) {
    // A static triangle record (seven float4): P_A, e1, e2, material and object words, then the nine normal
    // halves at bytes 56 to 73 and the UVs at byte 80.
    std::vector<float> record(28, 0.0f);
    const float a[3] = {0, 0, 0}, e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0};
    for (int k = 0; k < 3; ++k) record[k] = a[k], record[4 + k] = e1[k], record[8 + k] = e2[k];
    // Tilted normals with negative components, an exact zero, a subnormal half (0x0201) and a large one.
    const uint16_t halves[9] = {0xB400, 0x0201, 0x3C00, 0x3400, 0xB800, 0x3B00, 0x0000, 0x8201, 0x4500};
    std::memcpy(reinterpret_cast<unsigned char*>(record.data()) + 56, halves, sizeof halves);
    const std::vector<devicedata::BxhNode3> nodes(1);
    const std::vector<uint32_t> ids = {devicedata::kStaticTriangle, 0xFFFFFFFFu};
    const traversal::SceneTables tables{nodes.data(), ids.data(), record.data(), nullptr};
    const float u = 0.2f, v = 0.3f;
    const traversal::SceneHit hit{1.0f, devicedata::kStaticTriangle, -1, u, v};
    const Veltra::kernels::SurfacePoint p = Veltra::kernels::surfacePoint(tables, hit, {0.2f, 0.3f, 1.0f}, {0, 0, -1}, 0.0f);

    double n[3] = {0, 0, 0};
    const double w[3] = {1.0 - u - v, u, v};
    for (int vertex = 0; vertex < 3; ++vertex)
        for (int k = 0; k < 3; ++k) n[k] += w[vertex] * cpuHalfToFloat(halves[3 * vertex + k]);
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    EXPECT_NEAR(p.shadingNormal.x, n[0] / length, 1e-6);
    EXPECT_NEAR(p.shadingNormal.y, n[1] / length, 1e-6);
    EXPECT_NEAR(p.shadingNormal.z, n[2] / length, 1e-6);
    EXPECT_NEAR(p.geometricNormal.z, 1.0f, 1e-6f);
}

}  // namespace

// An instance block of one transform sample: only the exact identity is passed over; any other matrix, however
// close, still moves points, vectors and normals.
TEST(SurfacePointInstances, OnlyTheExactIdentityIsPassedOver) {
    struct Case {
        const char* name;
        float matrix[12];
        bool identity;
    };
    const Case cases[] = {
        {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, true},
        {"negative zeros", {1, -0.0f, 0, -0.0f, 0, 1, -0.0f, 0, 0, 0, 1, -0.0f}, true},
        {"tiny translation", {1, 0, 0, 0, 0, 1, 0, 1e-30f, 0, 0, 1, 0}, false},
        {"scale", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.0000001f, 0}, false},
        {"shear", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0x1p-100f, 1, 0}, false},
        {"swap", {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}, false},
    };
    for (const Case& c : cases) {
        // Two header float4 (one sample), then the sample: negated translation, inverse, matrix.
        std::vector<float> block(4 * (devicedata::kInstanceHeaderFloat4 + devicedata::kInstanceSampleFloat4), 0.0f);
        std::memcpy(block.data() + 4 * devicedata::kInstanceHeaderFloat4 + 12, c.matrix, sizeof c.matrix);
        const Veltra::kernels::InstanceTransform t = Veltra::kernels::instanceTransform(block.data(), 0, 0.5f);
        EXPECT_EQ(t.identity, c.identity) << c.name;
        const Vec3f p{0.5f, -2.0f, 1e20f}, n{0.0f, 0.6f, 0.8f};
        const Vec3f moved = t.apply(p), turned = t.applyVector(p), normal = t.applyNormal(n);
        const Vec3f expected{c.matrix[0] * p.x + c.matrix[1] * p.y + c.matrix[2] * p.z + c.matrix[3],
                             c.matrix[4] * p.x + c.matrix[5] * p.y + c.matrix[6] * p.z + c.matrix[7],
                             c.matrix[8] * p.x + c.matrix[9] * p.y + c.matrix[10] * p.z + c.matrix[11]};
        EXPECT_EQ(moved.x, expected.x) << c.name;
        EXPECT_EQ(moved.y, expected.y) << c.name;
        EXPECT_EQ(moved.z, expected.z) << c.name;
        EXPECT_EQ(turned.y, c.matrix[4] * p.x + c.matrix[5] * p.y + c.matrix[6] * p.z) << c.name;
        if (c.identity) {
            EXPECT_EQ(normal.y, n.y) << c.name;
        }
    }
}

namespace {

// A static triangle record far from the origin with short edges, so that corners rebuilt as a + e1 and
// a + e2 and differenced again would not give the stored edges back.
std::vector<float> farTriangleRecord() {
    std::vector<float> record(28, 0.0f);
    const float a[3] = {1000.1f, -733.7f, 5210.3f}, e1[3] = {0.3f, 0.07f, -0.011f}, e2[3] = {-0.013f, 0.29f, 0.1f};
    for (int k = 0; k < 3; ++k) record[k] = a[k], record[4 + k] = e1[k], record[8 + k] = e2[k];
    const uint16_t halves[9] = {0x3C00, 0, 0, 0x3800, 0x3800, 0, 0, 0, 0x3C00};
    std::memcpy(reinterpret_cast<unsigned char*>(record.data()) + 56, halves, sizeof halves);
    return record;
}

// One instance block of one sample holding the identity.
std::vector<float> identityBlock() {
    std::vector<float> block(4 * (devicedata::kInstanceHeaderFloat4 + devicedata::kInstanceSampleFloat4), 0.0f);
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    std::memcpy(block.data() + 4 * devicedata::kInstanceHeaderFloat4 + 3, identity, 9 * sizeof(float));  // inverse
    std::memcpy(block.data() + 4 * devicedata::kInstanceHeaderFloat4 + 12, identity, sizeof identity);
    return block;
}

void expectSamePoint(const Veltra::kernels::SurfacePoint& a, const Veltra::kernels::SurfacePoint& b) {
    auto same = [](const Vec3f& p, const Vec3f& q) {
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.y, q.y);
        EXPECT_EQ(p.z, q.z);
    };
    same(a.position, b.position);
    same(a.error, b.error);
    same(a.geometricNormal, b.geometricNormal);
    same(a.shadingNormal, b.shadingNormal);
    EXPECT_EQ(a.area, b.area);
    EXPECT_EQ(a.objectArea, b.objectArea);
    EXPECT_EQ(a.materialSlot, b.materialSlot);
}

}  // namespace

// A mesh placed by an identity instance gives, at hits and at area samples, the very points the same mesh gives
// without instances: the world-space arithmetic of a transform is not redone for it.
TEST(SurfacePointInstances, IdentityInstanceGivesTheMeshsOwnPointsBitForBit) {
    const std::vector<float> record = farTriangleRecord(), block = identityBlock();
    const std::vector<devicedata::BxhNode3> nodes(1);
    const std::vector<uint32_t> ids = {devicedata::kStaticTriangle, 0xFFFFFFFFu};
    const traversal::SceneTables plain{nodes.data(), ids.data(), record.data(), nullptr};
    const traversal::SceneTables instanced{nodes.data(), ids.data(), record.data(), block.data()};
    for (const float u : {0.0f, 0.21f, 0.5f})
        for (const float v : {0.0f, 0.33f, 0.49f}) {
            SCOPED_TRACE(testing::Message() << "u " << u << " v " << v);
            const Vec3f origin{1000.2f, -733.5f, 5300.0f}, direction{0, 0, -1};
            const Veltra::kernels::SurfacePoint own = Veltra::kernels::surfacePoint(
                plain, {90.0f, devicedata::kStaticTriangle, -1, u, v}, origin, direction, 0.0f);
            const Veltra::kernels::SurfacePoint placed = Veltra::kernels::surfacePoint(
                instanced, {90.0f, devicedata::kStaticTriangle, 0, u, v}, origin, direction, 0.0f);
            EXPECT_EQ(placed.instanceOffset, 0);
            expectSamePoint(own, placed);
            expectSamePoint(Veltra::kernels::triangleSurfacePointAt(plain, devicedata::kStaticTriangle, -1, 0.0f, u, v),
                            Veltra::kernels::triangleSurfacePointAt(instanced, devicedata::kStaticTriangle, 0, 0.0f, u, v));
        }
}

// The emitter scale of an identity instance is the one the formula gives for it (the tables are built with
// the same formula), and a sphere keeps its own centre and radius under it.
TEST(SurfacePointInstances, IdentityInstanceKeepsScaleAndSphere) {
    const std::vector<float> block = identityBlock();
    EXPECT_EQ(Veltra::kernels::instanceScale(block.data(), 0), std::sqrt(0.33333331f * 3.0f));
    std::vector<float> scaled = block;
    for (int r = 0; r < 3; ++r) scaled[4 * devicedata::kInstanceHeaderFloat4 + 12 + 5 * r] = 2.0f;
    EXPECT_EQ(Veltra::kernels::instanceScale(scaled.data(), 0), std::sqrt(0.33333331f * 12.0f));

    // A sphere record: centre and radius, the material and object words at bytes 16 and 20, no end centre.
    std::vector<float> sphere(12, 0.0f);
    sphere[0] = 185.5f, sphere[1] = 247.5f, sphere[2] = 169.0f, sphere[3] = 82.5f;
    sphere[8] = std::nanf("");
    const std::vector<devicedata::BxhNode3> nodes(1);
    const std::vector<uint32_t> ids = {devicedata::kSphere, 0xFFFFFFFFu};
    const std::pair<const std::vector<float>*, float> cases[] = {{&block, 82.5f}, {&scaled, 165.0f}};
    for (const auto& [matrices, radius] : cases) {
        const traversal::SceneTables tables{nodes.data(), ids.data(), sphere.data(), matrices->data()};
        Vec3f centre;
        float r = 0.0f;
        uint32_t slot = 0;
        Veltra::kernels::sphereAt(tables, devicedata::kSphere, 0, 0.0f, centre, r, slot);
        EXPECT_EQ(r, radius);
        EXPECT_EQ(centre.x, matrices == &block ? 185.5f : 371.0f);
    }
}

namespace offsets {

// The spawn origin by its definition: the error bound along the normal (at least epsilon), towards the side
// the direction leaves by, then the next float away from the surface on each axis.
Vec3f expectedOrigin(const Veltra::kernels::SurfacePoint& p, const Vec3f& direction, float epsilon) {
    const Vec3f n = p.geometricNormal;
    const float d =
        std::max(std::fabs(n.x) * p.error.x + std::fabs(n.y) * p.error.y + std::fabs(n.z) * p.error.z, epsilon);
    Vec3f offset = n * d;
    if (n.x * direction.x + n.y * direction.y + n.z * direction.z < 0.0f) offset = offset * -1.0f;
    const Vec3f o = p.position + offset;
    auto away = [](float v, float off) {
        if (off == 0.0f || std::isnan(v) || (std::isinf(v) && (v > 0.0f) == (off > 0.0f))) return v;
        return std::nextafter(v, off > 0.0f ? INFINITY : -INFINITY);
    };
    return {away(o.x, offset.x), away(o.y, offset.y), away(o.z, offset.z)};
}

uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

TEST(SurfacePointOffsets, SpawnOriginIsTheNextFloatAwayOnEveryAxis) {
    const float inf = INFINITY, nan = NAN;
    struct Case {
        Vec3f position, normal, direction;
    };
    // Positions of both signs against offsets of both signs, zeros of both signs (a zero steps to the
    // smallest subnormal of the offset's side), a normal axis of zero (that axis stays), infinities moved
    // outwards and inwards, and NaN.
    const Case cases[] = {
        {{1.5f, -2.0f, 3.0f}, {0.6f, 0.0f, 0.8f}, {0.0f, 0.0f, 1.0f}},
        {{1.5f, -2.0f, 3.0f}, {0.6f, 0.0f, 0.8f}, {0.0f, 0.0f, -1.0f}},
        {{-1e-3f, 2e-3f, 0.0f}, {-0.6f, 0.8f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{-1e-3f, -5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{0.0f, -0.0f, 7.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}},
        {{-1e-3f, 1e-3f, 0.0f}, {0.6f, -0.8f, 0.0f}, {1.0f, -1.0f, 0.0f}},
        {{inf, -inf, 1.0f}, {0.6f, -0.8f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {{inf, -inf, 1.0f}, {0.6f, -0.8f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {{nan, 1.0f, -1.0f}, {0.0f, 0.6f, 0.8f}, {0.0f, 1.0f, 0.0f}},
        {{1e30f, -1e-30f, 0.5f}, {0.5f, 0.5f, 0.70710677f}, {-1.0f, 0.0f, 0.0f}},
    };
    for (const float epsilon : {1e-3f, 0.0f}) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            Veltra::kernels::SurfacePoint p;
            p.position = cases[i].position;
            p.geometricNormal = cases[i].normal;
            p.error = {1e-6f, 2e-6f, 0.0f};
            const Vec3f got = Veltra::kernels::offsetRayOrigin(p, cases[i].direction, epsilon);
            const Vec3f want = expectedOrigin(p, cases[i].direction, epsilon);
            EXPECT_EQ(bitsOf(got.x), bitsOf(want.x)) << "case " << i << " epsilon " << epsilon;
            EXPECT_EQ(bitsOf(got.y), bitsOf(want.y)) << "case " << i << " epsilon " << epsilon;
            EXPECT_EQ(bitsOf(got.z), bitsOf(want.z)) << "case " << i << " epsilon " << epsilon;
        }
    }
}

}  // namespace offsets
