// Surface points of triangle records with vertex normals: the shading normal is the normalised blend of the
// three normals the record stores as halves, whatever their signs and sizes (subnormal halves included).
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
