// Surface points of triangle records with vertex normals: the shading normal is the normalised blend of the
// three normals the record stores as halves, whatever their signs and sizes (subnormal halves included); an
// instance transform that is the identity leaves points as they are.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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
