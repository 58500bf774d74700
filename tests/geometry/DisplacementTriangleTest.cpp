// Displaced triangles: the shell planes bound all six shell vertices, the frame maps the prism's corners to
// the unit basis, the pyramid level follows the texture footprint and wraps, rejected triangles, and the mesh
// compiler's choice between displaced and flat triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DisplacementFixtures.h"
#include "MeshFixtures.h"
#include "geometry/CompiledPrimitive.h"
#include "geometry/DisplacementTextureTable.h"
#include "geometry/TriangleMesh.h"

namespace {

using namespace displacementfixtures;
using geometry::CompiledDisplacementTriangle;
using geometry::SourceTriangle;
using Vec3f = Veltra::Vec3<float>;

float dot3(const float* row, const Vec3f& v) { return row[0] * v.x + row[1] * v.y + row[2] * v.z; }

// 8 x 8 texture, zero but for column 6: finest cells of columns 5 and 6 read 0.5, a min/max pair over the
// columns 7, 0, 1, 2 reads 0.
DisplacementMaterialData stripe() {
    std::vector<float> texels(64, 0.0f);
    for (int y = 0; y < 8; ++y) texels[size_t(y * 8 + 6)] = 1.0f;
    DisplacementMaterialData r = monoFloat(texels, 8, 8, 3);
    r.amount = 0.5f;
    r.offset = 0.1f;
    return r;
}

// A triangle whose UVs are its x and y, normals tilted a little so the shell is not a plain prism.
SourceTriangle tilted(const DisplacementMaterialData& map, float size = 1.0f, float u = 0.0f, float v = 0.0f) {
    SourceTriangle t = meshfixtures::triangle({u, v, 0}, {u + size, v, 0}, {u, v + size, 0}, 2, 1);
    t.normals[1] = {0.1f, 0, 0.995f};
    t.normals[2] = {0, 0.1f, 0.995f};
    t.displacement = &map;
    return t;
}

class DisplacedTriangle : public ::testing::Test {
protected:
    DisplacementMaterialData map = stripe();
    geometry::DisplacementTextureTable table;
    void SetUp() override { table.update({map}, 1, nullptr); }

    bool setup(CompiledDisplacementTriangle& out, const SourceTriangle& t) {
        float area = 0.0f;
        return out.setup(t, table, area);
    }
};

TEST_F(DisplacedTriangle, ShellPlanesBoundEveryShellVertex) {
    CompiledDisplacementTriangle d;
    ASSERT_TRUE(setup(d, tilted(map)));
    for (int j = 0; j < 5; ++j) {
        const float* plane = d.record.planes[j];
        EXPECT_NEAR(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2], 1.0f, 1e-5f);
        for (const Vec3f* shell : {d.l, d.u})
            for (int i = 0; i < 3; ++i) EXPECT_LE(dot3(plane, shell[i]), plane[3] + 1e-5f) << j;
    }
    EXPECT_EQ(d.record.levelCount, 3);
    EXPECT_EQ(d.record.material, 2u);
    EXPECT_EQ(d.record.object, 1u);
    EXPECT_FLOAT_EQ(d.record.offsetOverAmount, 0.2f);
}

TEST_F(DisplacedTriangle, FrameMapsThePrismCornersToTheUnitBasis) {
    CompiledDisplacementTriangle d;
    const SourceTriangle t = tilted(map);
    ASSERT_TRUE(setup(d, t));
    const Vec3f T0 = t.positions[0] + t.normals[0] * map.amount;
    const Vec3f points[4] = {t.positions[0], t.positions[1], t.positions[2], T0};
    const float expected[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int p = 0; p < 4; ++p)
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(dot3(d.record.frame[row], points[p]) + d.record.frame[row][3], expected[p][row], 1e-5f)
                << "point " << p << " row " << row;
    // Byte 168 is stored twice.
    EXPECT_EQ(d.record.derived[2], d.record.derivedAgain);
}

TEST_F(DisplacedTriangle, LevelFollowsTheTextureFootprintAndWraps) {
    const float zeroTop = std::min(1.0f, 3.0f / 65536.0f + 0.01f) + 0.2f;
    auto top = [&](const SourceTriangle& t) {
        CompiledDisplacementTriangle d;
        EXPECT_TRUE(setup(d, t));
        return d.record.heightCentre + 2.0f * d.record.heightQuarterSpan;
    };
    // Tiny triangles read the finest min/max level (L - 1 = 2, 4 columns); u' 0.05 and 1.3 read column 1 or 0
    // away from the stripe, u' 1.6 reads column 2 next to it.
    EXPECT_FLOAT_EQ(top(tilted(map, 0.001f, 0.05f, 0.5f)), zeroTop);
    EXPECT_FLOAT_EQ(top(tilted(map, 0.001f, 1.3f, 0.5f)), top(tilted(map, 0.001f, 0.3f, 0.5f)));
    EXPECT_GT(top(tilted(map, 0.001f, 1.6f, 0.5f)), zeroTop + 0.4f);
    // A footprint above 1 reads level 0, the whole texture.
    EXPECT_GT(top(tilted(map, 3.0f, 0.05f, 0.5f)), zeroTop + 0.4f);
}

TEST_F(DisplacedTriangle, RejectsWhatCannotBeBounded) {
    CompiledDisplacementTriangle d;
    SourceTriangle degenerate = meshfixtures::triangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
    degenerate.displacement = &map;
    EXPECT_FALSE(setup(d, degenerate));

    SourceTriangle flatTexture = tilted(map);
    for (auto& uv : flatTexture.uv1) uv = {0.5f, 0.5f};
    EXPECT_FALSE(setup(d, flatTexture));

    DisplacementMaterialData noHeight = map;
    noHeight.amount = 0.0f;
    EXPECT_FALSE(setup(d, tilted(noHeight)));

    // Normals in the triangle's plane give no frame.
    SourceTriangle sideways = tilted(map);
    for (Vec3f& n : sideways.normals) n = {1, 0, 0};
    EXPECT_FALSE(setup(d, sideways));
}

TEST(DisplacedMesh, DisplacedTrianglesCompileWithoutMotionAndUnknownMapsCompileFlat) {
    DisplacementMaterialData map = stripe();
    DisplacementMaterialData unknown = monoFloat({0.5f}, 1, 1, 1);
    geometry::DisplacementTextureTable table;
    table.update({map}, 1, nullptr);

    meshfixtures::MeshContent content;
    SourceTriangle moving = tilted(map);
    for (int i = 0; i < 3; ++i) moving.closePositions[i] = moving.positions[i] + Vec3f{0, 0, 1};
    moving.uv2[0] = moving.uv2[1] = moving.uv2[2] = {0.5f, 0.5f};
    content.triangles.push_back(moving);
    content.triangles.push_back(tilted(unknown, 1.0f, 5.0f, 5.0f));
    meshfixtures::ListPrimitiveSource source(content);
    geometry::TriangleMesh mesh;
    ASSERT_TRUE(mesh.compilePrimitives(source, nullptr, &table));
    EXPECT_EQ(mesh.displacedTriangleCount, 1u);
    EXPECT_EQ(mesh.triangleCount, 1u);
    ASSERT_EQ(mesh.primitiveEntries.size(), 2u);
    EXPECT_EQ(mesh.primitiveEntries[0].reference, 0u * 8u + 2u);
    EXPECT_EQ(mesh.primitiveEntries[1].reference, 17u * 8u + 0u);
    EXPECT_GT(mesh.primitiveEntries[0].area, 0.0f);

    // UV2 present, UV3 absent: the UV-set data has zeros for UV3.
    const auto uvSets = mesh.uvSets.shared();
    ASSERT_GE(uvSets->size(), 10u);
    int32_t uvIndex;
    std::memcpy(&uvIndex, reinterpret_cast<const char*>(mesh.primitives.shared()->data()) + 248, 4);
    EXPECT_EQ(uvIndex, 0);
    EXPECT_FLOAT_EQ((*uvSets)[0].x, 0.5f);
    EXPECT_FLOAT_EQ((*uvSets)[3].x, 0.0f);

    // Without a table every triangle is flat.
    meshfixtures::ListPrimitiveSource again(content);
    ASSERT_TRUE(mesh.compilePrimitives(again, nullptr, nullptr));
    EXPECT_EQ(mesh.displacedTriangleCount, 0u);
    EXPECT_EQ(mesh.triangleCount, 2u);
}

}  // namespace
