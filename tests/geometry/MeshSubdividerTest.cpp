// Uniform subdivision of a mesh attribute set: refined counts and positions, the Loop fallback and its log,
// the sharpness expansion, UV sets without indices, per-face values, and rejected or bounded input.
#include "geometry/MeshSubdivider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rendertestsupport/FakeSceneSources.h"
#include "testsupport/LogCapture.h"

namespace {

using Veltra::AttributeId;
using Veltra::AttributeSet;
using V3 = Veltra::Vec3<float>;

// Mesh data with the import attributes, the winding order included.
const Veltra::AttributeInfoTable& subdivisionMeshInfos() {
    // Built once on first use and kept for the rest of the run, so the returned reference stays
    // valid for each test's mesh.
    static const Veltra::AttributeInfoTable table =
        Veltra::AttributeInfoTable::merged(rendertestsupport::fakeMeshAttributeInfos(), Veltra::objImportAttributeInfos());
    return table;
}

// GoogleTest makes a new fixture object for each test, so a test starts from a mesh with nothing
// set and its own log capture. The usual path is to fill the mesh through the setters, call the
// geometry functions on it in place, and read the results back with the *Of helpers.
class SubdivisionTest : public ::testing::Test {
protected:
    AttributeSet mesh{subdivisionMeshInfos().infoSetForVersion(Veltra::kCurrentSceneVersion)};
    testsupport::LogCapture log;

    // Each setter replaces the attribute's whole array, so a test can call cube() first and then
    // overwrite a single part of it.
    void ints(AttributeId id, const std::vector<int>& values) {
        mesh.attribute(id).setIntArray(makeRef<ConstRefArray<int>>(values.data(), values.size()));
    }
    void floats(AttributeId id, const std::vector<float>& values) {
        mesh.attribute(id).setFloatArray(makeRef<ConstRefArray<float>>(values.data(), values.size()));
    }
    void float3s(AttributeId id, const std::vector<V3>& values) {
        mesh.attribute(id).setFloat3Array(makeRef<ConstRefArray<V3>>(values.data(), values.size()));
    }
    // An attribute without an array reads as an empty vector, so the emptiness checks below hold
    // both for a removed array and for one of length zero.
    std::vector<int> intsOf(AttributeId id) const {
        const auto array = mesh.attribute(id).getIntArray();
        return array ? std::vector<int>(array->begin(), array->end()) : std::vector<int>{};
    }
    std::vector<float> floatsOf(AttributeId id) const {
        const auto array = mesh.attribute(id).getFloatArray();
        return array ? std::vector<float>(array->begin(), array->end()) : std::vector<float>{};
    }
    std::vector<V3> float3sOf(AttributeId id) const {
        const auto array = mesh.attribute(id).getFloat3Array();
        return array ? std::vector<V3>(array->begin(), array->end()) : std::vector<V3>{};
    }

    // The cube with corners at +-1, six counter-clockwise quads seen from outside.
    void cube(int level, int scheme = 1) {
        // Vertex 0 is (-1, -1, -1) and vertex 6 is (1, 1, 1), the two corners whose refined
        // positions are checked.
        float3s(Veltra::A_VERTICES, {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                     {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}});
        ints(Veltra::A_VERTICES_PER_POLY, {4, 4, 4, 4, 4, 4});
        ints(Veltra::A_POLY_VERTEX_INDICES,
             {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 3, 0, 4, 7});
        // The scheme values follow from the tests: 1 refines with Catmull-Clark, 2 asks for Loop.
        mesh.attribute(Veltra::A_SUBD_LEVEL).setInt(level);
        mesh.attribute(Veltra::A_SUBD_SCHEME).setInt(scheme);
    }
    // A closed mesh of 4 vertices, 6 edges and 4 triangles. Having triangles only, it can be
    // refined with Loop, which the quads of the cube cannot.
    void tetrahedron(int level, int scheme) {
        float3s(Veltra::A_VERTICES, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
        ints(Veltra::A_VERTICES_PER_POLY, {3, 3, 3, 3});
        ints(Veltra::A_POLY_VERTEX_INDICES, {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2});
        mesh.attribute(Veltra::A_SUBD_LEVEL).setInt(level);
        mesh.attribute(Veltra::A_SUBD_SCHEME).setInt(scheme);
    }
};

// One level makes a vertex for each old vertex, edge and face, 8 + 12 + 6 = 26, and four quads
// from each of the 6 faces, 24 with 96 indices. The corner rule for three edges is (Q + 2R) / 3.
// At (1, 1, 1) the mean of the face points Q is 1/3 and the mean of the edge midpoints R is 2/3 on
// each axis, so the corner moves to (1/3 + 4/3) / 3 = 5/9.
TEST_F(SubdivisionTest, CatmullClarkCubeHasTheKnownCountsAndCornerPosition) {
    cube(1);
    // Valid normals and smoothing groups sized for the unrefined cube, there to show that
    // refinement removes them.
    float3s(Veltra::A_NORMALS, {{0, 0, 1}});
    ints(Veltra::A_POLY_NORMAL_INDICES, std::vector<int>(24, 0));
    ints(Veltra::A_SMOOTH_GROUPS, {1, 1, 1, 1, 1, 1});
    ASSERT_TRUE(geometry::subdivideMesh(mesh));

    const std::vector<int> sizes = intsOf(Veltra::A_VERTICES_PER_POLY);
    EXPECT_EQ(sizes, std::vector<int>(24, 4));
    EXPECT_EQ(intsOf(Veltra::A_POLY_VERTEX_INDICES).size(), 96u);
    const std::vector<V3> vertices = float3sOf(Veltra::A_VERTICES);
    ASSERT_EQ(vertices.size(), 26u);
    // Vertex children come first, in the order of their parents.
    EXPECT_NEAR(vertices[6].x, 5.0f / 9.0f, 1e-6f);
    EXPECT_NEAR(vertices[6].y, 5.0f / 9.0f, 1e-6f);
    EXPECT_NEAR(vertices[6].z, 5.0f / 9.0f, 1e-6f);
    EXPECT_NEAR(vertices[0].x, -5.0f / 9.0f, 1e-6f);
    for (int index : intsOf(Veltra::A_POLY_VERTEX_INDICES)) EXPECT_LT(index, 26);

    // The inputs had one normal index per old face vertex and one group per old face, which would
    // no longer match 96 face vertices and 24 faces.
    EXPECT_TRUE(float3sOf(Veltra::A_NORMALS).empty());
    EXPECT_TRUE(intsOf(Veltra::A_POLY_NORMAL_INDICES).empty());
    EXPECT_TRUE(intsOf(Veltra::A_SMOOTH_GROUPS).empty());
    EXPECT_EQ(mesh.attribute(Veltra::A_WINDING_ORDER).getInt(), 2);
    EXPECT_TRUE(mesh.dirty());
}

// The first level leaves 26 vertices, 24 faces and 24 * 4 / 2 = 48 edges. The second therefore
// gives 24 * 4 = 96 faces and 26 + 48 + 24 = 98 vertices.
TEST_F(SubdivisionTest, LevelTwoRefinesTwice) {
    cube(2);
    ASSERT_TRUE(geometry::subdivideMesh(mesh));
    EXPECT_EQ(intsOf(Veltra::A_VERTICES_PER_POLY).size(), 96u);
    EXPECT_EQ(float3sOf(Veltra::A_VERTICES).size(), 98u);
}

// Loop splits each triangle into four and adds vertices on edges only, not in faces: 4 * 4 = 16
// triangles and 4 + 6 = 10 vertices.
TEST_F(SubdivisionTest, LoopRefinesTrianglesIntoTriangles) {
    tetrahedron(1, 2);
    ASSERT_TRUE(geometry::subdivideMesh(mesh));
    EXPECT_EQ(intsOf(Veltra::A_VERTICES_PER_POLY), std::vector<int>(16, 3));
    EXPECT_EQ(float3sOf(Veltra::A_VERTICES).size(), 10u);
}

TEST_F(SubdivisionTest, LoopOnQuadsFallsBackToCatmullClarkAndLogsOnlyWithTheFlag) {
    const char* message = "Cannot use Loop subdivision for this mesh, falling back to Catmull-Clark.";
    // The flag is a global that outlives this test, so its value is kept here and put back after
    // the loop.
    const int saved = subdivider;
    for (int flag : {0, 1}) {
        subdivider = flag;
        // Both passes share the fixture's log, so it is emptied for each pass to be judged by its
        // own lines.
        log.clear();
        // Refinement works in place, so the cube is set again. Starting from the 24 quads left by
        // the first pass would give 96 faces.
        cube(1, 2);
        ASSERT_TRUE(geometry::subdivideMesh(mesh));
        EXPECT_EQ(intsOf(Veltra::A_VERTICES_PER_POLY), std::vector<int>(24, 4));
        EXPECT_EQ(log.contains(message), flag == 1);
    }
    subdivider = saved;
}

TEST_F(SubdivisionTest, GlobalSharpnessMakesEveryEdgeACreaseAndEveryVertexACorner) {
    cube(1);
    mesh.attribute(Veltra::A_SUBD_SHARPNESS).setFloat(2.0f);
    geometry::applySubdivisionSharpness(mesh);
    const std::vector<int> pairs = intsOf(Veltra::A_SUBD_CREASE_INDICES);
    // Each of the 6 faces contributes its 4 edges without merging shared ones, so the cube's 12
    // edges appear twice: 24 pairs, 48 indices.
    ASSERT_EQ(pairs.size(), 48u);
    // First face 0 3 2 1: (v0, v3), (v1, v0), (v2, v1), (v3, v2).
    EXPECT_EQ(std::vector<int>(pairs.begin(), pairs.begin() + 8), (std::vector<int>{0, 1, 3, 0, 2, 3, 1, 2}));
    // Sharpness is stored once per pair, not once per index.
    EXPECT_EQ(floatsOf(Veltra::A_SUBD_CREASE_SHARPNESS), std::vector<float>(24, 2.0f));
    EXPECT_EQ(intsOf(Veltra::A_SUBD_CORNER_INDICES), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(floatsOf(Veltra::A_SUBD_CORNER_SHARPNESS), std::vector<float>(8, 2.0f));

    // A fully sharp cube keeps its corners where they were.
    ASSERT_TRUE(geometry::subdivideMesh(mesh));
    const std::vector<V3> vertices = float3sOf(Veltra::A_VERTICES);
    // Sharpness 2 is more than the one level refined here, so the vertex is still fully sharp and
    // stays at 1 instead of moving to 5/9 as on the smooth cube.
    EXPECT_FLOAT_EQ(vertices[6].x, 1.0f);
}

TEST_F(SubdivisionTest, ZeroSharpnessAddsNothingButChainsBecomePairs) {
    cube(1);
    geometry::applySubdivisionSharpness(mesh);
    EXPECT_TRUE(intsOf(Veltra::A_SUBD_CREASE_INDICES).empty());
    EXPECT_TRUE(intsOf(Veltra::A_SUBD_CORNER_INDICES).empty());

    // Two chains laid end to end: 0-1-2 with length 3 and 6-7 with length 2. A chain of n vertices
    // has n - 1 edges, so the three sharpness values are already one per resulting pair.
    ints(Veltra::A_SUBD_CREASE_INDICES, {0, 1, 2, 6, 7});
    ints(Veltra::A_SUBD_CREASE_LENGTH, {3, 2});
    floats(Veltra::A_SUBD_CREASE_SHARPNESS, {1, 1, 1});
    geometry::applySubdivisionSharpness(mesh);
    EXPECT_EQ(intsOf(Veltra::A_SUBD_CREASE_INDICES), (std::vector<int>{0, 1, 1, 2, 6, 7}));
    // The lengths must go once the indices are plain pairs, or a second expansion would cut the
    // pairs up as chains again.
    EXPECT_TRUE(intsOf(Veltra::A_SUBD_CREASE_LENGTH).empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SubdivisionTest, ChainsThatDoNotFitAreSkippedWithALogLine) {
    cube(1);
    ints(Veltra::A_SUBD_CREASE_INDICES, {4, 5});
    // Lengths 0 and -3 are too short for an edge and 7 runs past the two indices, which gives the
    // three log lines. A skipped chain uses up no indices, so the last one, of length 2, still
    // starts at the first index and yields (4, 5).
    ints(Veltra::A_SUBD_CREASE_LENGTH, {0, -3, 7, 2});
    floats(Veltra::A_SUBD_CREASE_SHARPNESS, {1});
    geometry::applySubdivisionSharpness(mesh);
    EXPECT_EQ(intsOf(Veltra::A_SUBD_CREASE_INDICES), (std::vector<int>{4, 5}));
    EXPECT_EQ(log.lines().size(), 3u);
    // The remaining pair has exactly one sharpness value, so the mesh is still accepted for
    // refinement.
    EXPECT_TRUE(geometry::subdivideMesh(mesh));
}

TEST_F(SubdivisionTest, UvSetWithoutIndicesGetsIndicesThatMatchTheRefinedTopology) {
    cube(1);
    // One UVW per face vertex, the same four values on every face.
    std::vector<V3> uvws;
    for (int f = 0; f < 6; ++f)
        for (V3 uv : {V3{0, 0, 0}, V3{1, 0, 0}, V3{1, 1, 0}, V3{0, 1, 0}}) uvws.push_back(uv);
    float3s(Veltra::A_UVWS_2, uvws);
    ASSERT_TRUE(geometry::subdivideMesh(mesh));

    const std::vector<int> indices = intsOf(Veltra::A_POLY_UVW_INDICES_2);
    const std::vector<V3> values = float3sOf(Veltra::A_UVWS_2);
    // The new indices are counted against the refined face vertices, 96 here, not the 24 values
    // that went in.
    EXPECT_EQ(indices.size(), intsOf(Veltra::A_POLY_VERTEX_INDICES).size());
    ASSERT_FALSE(values.empty());
    for (int index : indices) ASSERT_TRUE(index >= 0 && size_t(index) < values.size());
    // Refined values are weighted averages of the given ones, so they cannot leave the unit
    // square.
    for (const V3& v : values) EXPECT_TRUE(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f);
    // Sets without values get no channel and stay empty.
    EXPECT_TRUE(intsOf(Veltra::A_POLY_UVW_INDICES).empty());
    EXPECT_TRUE(float3sOf(Veltra::A_UVWS).empty());
}

TEST_F(SubdivisionTest, ChildFacesInheritTheirParentsMaterial) {
    cube(1);
    ints(Veltra::A_POLY_MATERIAL_INDICES, {0, 1, 2, 3, 4, 5});
    ASSERT_TRUE(geometry::subdivideMesh(mesh));
    const std::vector<int> materials = intsOf(Veltra::A_POLY_MATERIAL_INDICES);
    ASSERT_EQ(materials.size(), 24u);
    // The four children of a face are consecutive and follow the order of the parents: faces 4 to
    // 7 come from face 1 and carry material 1.
    for (int f = 0; f < 24; ++f) EXPECT_EQ(materials[size_t(f)], f / 4);
    EXPECT_TRUE(intsOf(Veltra::A_POLY_OBJECT_INDICES).empty());
}

// One way to break a valid cube. The name becomes the test's suffix, so it must consist of
// characters GoogleTest accepts there.
struct BadTopology {
    const char* name;
    void (*spoil)(SubdivisionTest&, AttributeSet&);
};

// The using declarations make the protected setters public, because the lambdas in the case list
// are not members. Those lambdas take the base class and cast down, which holds because the
// running test object derives from this class.
class SubdivisionInputTest : public SubdivisionTest, public ::testing::WithParamInterface<BadTopology> {
public:
    using SubdivisionTest::ints;
    using SubdivisionTest::floats;
    using SubdivisionTest::float3s;
};

TEST_P(SubdivisionInputTest, IsRejectedBeforeTheRefinerSeesIt) {
    // The cube alone is accepted, so the rejection comes from what the case changes afterwards.
    cube(1);
    GetParam().spoil(*this, mesh);
    EXPECT_FALSE(geometry::subdivideMesh(mesh));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubdivisionInputTest,
    ::testing::Values(
        BadTopology{"VertexIndexPastTheEnd",
                    [](SubdivisionTest& t, AttributeSet&) {
                        // Only the last index differs from the cube: 8, where the 8 vertices allow
                        // 0 to 7.
                        static_cast<SubdivisionInputTest&>(t).ints(
                            Veltra::A_POLY_VERTEX_INDICES,
                            {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 3, 0, 4, 8});
                    }},
        BadTopology{"NegativeVertexIndex",
                    [](SubdivisionTest& t, AttributeSet&) {
                        static_cast<SubdivisionInputTest&>(t).ints(
                            Veltra::A_POLY_VERTEX_INDICES,
                            {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6, 3, 0, 4, -1});
                    }},
        BadTopology{"FaceSizesPastTheIndices",
                    [](SubdivisionTest& t, AttributeSet&) {
                        // The sizes add up to 25, one more than the 24 indices.
                        static_cast<SubdivisionInputTest&>(t).ints(Veltra::A_VERTICES_PER_POLY, {4, 4, 4, 4, 4, 5});
                    }},
        BadTopology{"FaceOfTwoVertices",
                    [](SubdivisionTest& t, AttributeSet&) {
                        // The sizes still add up to 24, so only the two-vertex faces can cause the
                        // rejection.
                        static_cast<SubdivisionInputTest&>(t).ints(Veltra::A_VERTICES_PER_POLY,
                                                                   {4, 4, 4, 4, 4, 2, 2});
                    }},
        BadTopology{"CreaseIndexPastTheEnd",
                    [](SubdivisionTest& t, AttributeSet&) {
                        auto& s = static_cast<SubdivisionInputTest&>(t);
                        s.ints(Veltra::A_SUBD_CREASE_INDICES, {0, 99});
                        s.floats(Veltra::A_SUBD_CREASE_SHARPNESS, {1});
                    }},
        BadTopology{"MissingCreaseSharpness",
                    [](SubdivisionTest& t, AttributeSet&) {
                        auto& s = static_cast<SubdivisionInputTest&>(t);
                        // Two pairs but one sharpness value; the indices themselves are in range.
                        s.ints(Veltra::A_SUBD_CREASE_INDICES, {0, 1, 1, 2});
                        s.floats(Veltra::A_SUBD_CREASE_SHARPNESS, {1});
                    }},
        BadTopology{"CornerIndexPastTheEnd",
                    [](SubdivisionTest& t, AttributeSet&) {
                        auto& s = static_cast<SubdivisionInputTest&>(t);
                        s.ints(Veltra::A_SUBD_CORNER_INDICES, {8});
                        s.floats(Veltra::A_SUBD_CORNER_SHARPNESS, {1});
                    }},
        BadTopology{"UvIndexPastTheValues",
                    [](SubdivisionTest& t, AttributeSet&) {
                        auto& s = static_cast<SubdivisionInputTest&>(t);
                        s.float3s(Veltra::A_UVWS, {{0, 0, 0}, {1, 0, 0}});
                        // The number of indices is right, one per face vertex, but with two values
                        // only 0 and 1 are in range.
                        s.ints(Veltra::A_POLY_UVW_INDICES, std::vector<int>(24, 2));
                    }}),
    [](const ::testing::TestParamInfo<BadTopology>& info) { return std::string(info.param.name); });

TEST(SubdivisionLevel, IsCutToFifteenAndLoweredToTheFaceBudgetWithALogLine) {
    testsupport::LogCapture log;
    EXPECT_EQ(geometry::boundedSubdivisionLevel(3, 24), 3);
    EXPECT_TRUE(log.lines().empty());
    // 24 x 4^10 faces fit in 2^26, 24 x 4^11 do not.
    EXPECT_EQ(geometry::boundedSubdivisionLevel(40, 24), 11);
    // One line for the cut from 40 to 15, one for lowering 15 to 11.
    EXPECT_EQ(log.lines().size(), 2u);
    log.clear();
    // The limit itself is allowed: 4^13 is exactly 2^26, so level 14 stays, while 15 would give
    // 4^14.
    EXPECT_EQ(geometry::boundedSubdivisionLevel(16, 1), 14);
    EXPECT_EQ(log.lines().size(), 2u);
    // Here even the first level is over the budget, so no refinement is left.
    EXPECT_EQ(geometry::boundedSubdivisionLevel(1, uint64_t(1) << 27), 0);
    // A negative level counts as none.
    EXPECT_EQ(geometry::boundedSubdivisionLevel(-2, 24), 0);
}

}  // namespace
