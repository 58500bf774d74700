// Textures read through UV sets 2 and 3: quads whose primary set is one constant point while their second and
// third sets run across them in opposite directions show a two-texel image left to right, right to left or in
// one colour, as the texture's UV set says; the same holds for the second of two meshes in an instanced
// scene, whose sets start further on in the merged table.
#include <gtest/gtest.h>

#include <cstring>

#include "SceneFixture.h"
#include "foundation/HalfFloat.h"

namespace {

using namespace kernelfixtures;
using Veltra::kNoShaderIndex;

// Red in the left texel, green in the right one, read point-filtered.
uint16_t redGreenImage(TestScene& scene, uint16_t uvSource) {
    using namespace Veltra;
    kernels::testing::TableBuilder& b = scene.shaderTables;
    std::vector<std::byte> pixels(2 * 8);
    const uint16_t texels[8] = {floatToHalf(1), floatToHalf(0), floatToHalf(0), floatToHalf(1),
                                floatToHalf(0), floatToHalf(1), floatToHalf(0), floatToHalf(1)};
    std::memcpy(pixels.data(), texels, sizeof texels);
    const uint16_t code = b.addPointerImage(kernels::IMAGE_HDR_RGBA, 2, 1, pixels, false);
    const uint16_t projection = b.add({uvSource, kNoShaderIndex, kNoShaderIndex, kNoShaderIndex});
    return b.add({OP_IMAGE_HDR_RGBA, code, b.value(1.0f), b.addFloat(1.0f), projection, 0, 2, 1});
}

// A quad over x in [-2, 2] and y in [y0, y1]; set 1 is (0.25, 0.5) everywhere, set 2 runs from 0 at the left
// edge of the view (x = -1) to 1 at its right edge and set 3 the other way, or the two swapped.
void addQuad(std::vector<geometry::SourceTriangle>& out, float y0, float y1, uint32_t material, bool swapped) {
    const Vec3f corners[4] = {{-2, y0, 0}, {2, y0, 0}, {2, y1, 0}, {-2, y1, 0}};
    const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& t : order) {
        geometry::SourceTriangle triangle = meshfixtures::triangle(corners[t[0]], corners[t[1]], corners[t[2]], material);
        for (int i = 0; i < 3; ++i) {
            const float x = corners[t[i]].x;
            const Veltra::Vec2<float> rising{(x + 1.0f) / 2.0f, 0.5f}, falling{(1.0f - x) / 2.0f, 0.5f};
            triangle.uv1[i] = {0.25f, 0.5f};
            triangle.uv2[i] = swapped ? falling : rising;
            triangle.uv3[i] = swapped ? rising : falling;
        }
        out.push_back(triangle);
    }
}

struct UvCase {
    const char* name;
    uint16_t source;  // the projection's coordinate source: 2 set 1, 256 set 2, 257 set 3
    // Where the upper quad shows green; the lower quad, whose sets 2 and 3 are swapped, shows it on the other
    // side when the set is 2 or 3.
    bool greenOnTheRight, greenOnTheLeft;
};

class TextureUvSets : public ::testing::TestWithParam<std::tuple<UvCase, bool>> {};

TEST_P(TextureUvSets, TheTextureShowsThroughItsOwnSet) {
    const auto [c, instanced] = GetParam();
    TestScene scene;
    scene.width = scene.height = 4;
    MaterialSpec textured = diffuse(1.0f);
    textured.texture = redGreenImage(scene, c.source);
    const uint32_t material = scene.material(textured);
    addQuad(scene.triangles, 0.0f, 2.0f, material, false);
    if (instanced) {
        // The lower quad is a second mesh with sets of its own, placed as it is beside an instance of the first.
        scene.instanceTransforms.push_back(Veltra::Matrix<float>::identity());
        addQuad(scene.staticTriangles, -2.0f, 0.0f, material, true);
    } else {
        addQuad(scene.triangles, -2.0f, 0.0f, material, true);
    }
    scene.uniformEnvironment(1.0f);
    scene.orthographic({0, 0, 5}, {0, 0, 0}, 2.0f, 100.0f);
    ASSERT_TRUE(scene.build());
    scene.view.params.maxDiffuseDepth = 1;
    const std::vector<float> film = renderWithSeed(scene, 64, 3);
    // The corner pixels, at x = +-0.75 and y = +-0.75: red or green by the texel their set reads.
    for (const uint32_t row : {0u, scene.height - 1}) {
        const bool lower = row != 0;
        const bool swaps = lower && c.source != 2;
        const float* left = &film[(row * scene.width) * 4];
        const float* right = &film[(row * scene.width + scene.width - 1) * 4];
        const bool greenRight = swaps ? c.greenOnTheLeft : c.greenOnTheRight;
        const bool greenLeft = swaps ? c.greenOnTheRight : c.greenOnTheLeft;
        EXPECT_EQ(right[1] > right[0], greenRight) << c.name << " row " << row << ": " << right[0] << ' ' << right[1];
        EXPECT_EQ(left[1] > left[0], greenLeft) << c.name << " row " << row << ": " << left[0] << ' ' << left[1];
        for (const float* p : {left, right})
            EXPECT_GT(std::max(p[0], p[1]), 1.5f * std::min(p[0], p[1])) << c.name << ": a texel, not a blend";
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, TextureUvSets,
                         ::testing::Combine(::testing::Values(UvCase{"first", 2, false, false},
                                                              UvCase{"second", 256, true, false},
                                                              UvCase{"third", 257, false, true}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Instanced" : "SingleMesh");
                         });

}  // namespace
