// The mesh-data checks (polygons, normals and UVW sets, hair, spheres, a whole mesh node) with their messages,
// and the welding of duplicate float3 values.
#include "nodetypes/geometry/MeshValidation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SceneFixture.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "testsupport/LogCapture.h"

namespace nodetypes_test {
namespace {

using V3 = Vec3<float>;

// Feeds hand-built arrays to the mesh checks and the welding function and compares return values,
// log messages and resulting arrays. The fixture owns a bare attribute set built from the mesh
// data table, so most tests need no node. It also captures the log and turns on the global
// validation flag, without which failures write nothing. Case tables reset the set and usually
// clear the log before each case, so that one fault is seen at a time. The welding tests reuse the
// same set and helpers through a derived fixture.
class MeshValidationTest : public SceneTest {
public:  // the case tables spoil the mesh through these
    AttributeSet mesh{meshDataAttributeInfos().infoSetForVersion(kCurrentSceneVersion)};
    testsupport::LogCapture log;
    // Member initialisers run before the constructor body, so this holds the global's value from
    // before the test switches logging on.
    int savedFlag = logMeshValidation;

    MeshValidationTest() { logMeshValidation = 1; }
    // Restores the process-wide flag, so neither this fixture nor a test that clears the flag
    // affects the tests that follow.
    ~MeshValidationTest() override { logMeshValidation = savedFlag; }

    void ints(AttributeId id, std::vector<int> values) {
        mesh.attribute(id).setIntArray(RefPtr<ConstRefArray<int>>(new ConstRefArray<int>(values.data(), values.size())));
    }
    void floats(AttributeId id, std::vector<float> values) {
        mesh.attribute(id).setFloatArray(
            RefPtr<ConstRefArray<float>>(new ConstRefArray<float>(values.data(), values.size())));
    }
    // Takes a length and no values, because the checks that use it depend only on how many entries
    // there are.
    void float2s(AttributeId id, size_t count) {
        std::vector<Vec2<float>> values(count);
        mesh.attribute(id).setFloat2Array(
            RefPtr<ConstRefArray<Vec2<float>>>(new ConstRefArray<Vec2<float>>(values.data(), values.size())));
    }
    void float3s(AttributeId id, std::vector<V3> values) {
        mesh.attribute(id).setFloat3Array(RefPtr<ConstRefArray<V3>>(new ConstRefArray<V3>(values.data(), values.size())));
    }
    void points(AttributeId id, size_t count) { float3s(id, std::vector<V3>(count)); }
    // An attribute without an array reads as an empty vector, so the result cannot tell an unset
    // list from an empty one.
    std::vector<int> intsOf(AttributeId id) const {
        const auto a = mesh.attribute(id).getIntArray();
        return a ? std::vector<int>(a->begin(), a->end()) : std::vector<int>{};
    }
    std::vector<V3> float3sOf(AttributeId id) const {
        const auto a = mesh.attribute(id).getFloat3Array();
        return a ? std::vector<V3>(a->begin(), a->end()) : std::vector<V3>{};
    }
    // One quad over four vertices.
    void quad() {
        // The count 4 equals the length of the index list, and the indices 0 to 3 all lie below
        // the vertex count. Each failing case starts from this consistent state and breaks one
        // relation.
        ints(A_VERTICES_PER_POLY, {4});
        ints(A_POLY_VERTEX_INDICES, {0, 1, 2, 3});
        points(A_VERTICES, 4);
    }
};

TEST_F(MeshValidationTest, AnEmptyMeshAndAConsistentQuadPass) {
    // No list has been filled in yet, and a mesh without polygons counts as valid in both modes.
    EXPECT_TRUE(validatePolygonData(mesh, VALIDATE_FAST));
    EXPECT_TRUE(validatePolygonData(mesh, VALIDATE_FULL));
    quad();
    ints(A_POLY_MATERIAL_INDICES, {0, 0});  // longer than the polygon list
    points(A_NORMALS, 4);                    // one normal per polygon vertex, no indices
    EXPECT_TRUE(validatePolygonData(mesh, VALIDATE_FULL));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MeshValidationTest, PolygonChecksFailWithTheirMessage) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. They get the
        // fixture as an argument, which is why its helpers are public.
        void (*spoil)(MeshValidationTest&);
        // True when the fast mode already finds the fault. False marks faults that only the full
        // mode finds, such as a vertex index out of bounds.
        bool failsFast;
        const char* message;
    };
    const Case cases[] = {
        {"index short", [](MeshValidationTest& t) { t.ints(A_POLY_VERTEX_INDICES, {0, 1, 2}); }, true,
         "Face index and face count list mismatch."},
        {"negative count", [](MeshValidationTest& t) { t.ints(A_VERTICES_PER_POLY, {5, -3}); }, true,
         "Face index and face count list mismatch."},
        {"vertex index", [](MeshValidationTest& t) { t.ints(A_POLY_VERTEX_INDICES, {0, 1, 2, 4}); }, false,
         "Vertex index out of bounds."},
        {"negative vertex index", [](MeshValidationTest& t) { t.ints(A_POLY_VERTEX_INDICES, {0, -1, 2, 3}); },
         false, "Vertex index out of bounds."},
        {"materials short",
         [](MeshValidationTest& t) {
             // Two polygons of two vertices still use up the four indices, so the face count check
             // passes and the single material index is the only thing too short.
             t.ints(A_VERTICES_PER_POLY, {2, 2});
             t.ints(A_POLY_MATERIAL_INDICES, {0});
         },
         true, "Material index size mismatch."},
        {"objects short",
         [](MeshValidationTest& t) {
             t.ints(A_VERTICES_PER_POLY, {2, 2});
             t.ints(A_POLY_OBJECT_INDICES, {0});
         },
         true, "Object index size mismatch."},
        {"normal index count", [](MeshValidationTest& t) { t.ints(A_POLY_NORMAL_INDICES, {0, 0}); }, true,
         "Normal index size mismatch."},
        {"uvw index range",
         [](MeshValidationTest& t) {
             // One UVW value allows only index 0, so the final 1 is out of range. Four indices
             // match the quad, which lets the length check pass first. Unlike a stray vertex
             // index, this is found in fast mode too.
             t.points(A_UVWS_2, 1);
             t.ints(A_POLY_UVW_INDICES_2, {0, 0, 0, 1});
         },
         true, "Normal index out of range."},
        {"normal list", [](MeshValidationTest& t) { t.points(A_NORMALS, 3); }, true, "Normal list size mismatch"},
        {"speeds", [](MeshValidationTest& t) { t.points(A_POLY_VERTEX_SPEED, 3); }, true,
         "Vertex speed and vertex list mismatch."},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left behind. The quad has to be rebuilt before spoiling,
        // as some cases replace only one of its lists.
        mesh.resetAll();
        quad();
        c.spoil(*this);
        log.clear();
        EXPECT_EQ(validatePolygonData(mesh, VALIDATE_FAST), !c.failsFast) << c.what;
        EXPECT_FALSE(validatePolygonData(mesh, VALIDATE_FULL)) << c.what;
        // Both calls write to the same log. A fault found by both modes therefore appears twice,
        // and one found only by the full mode appears once.
        EXPECT_EQ(log.count(c.message), c.failsFast ? 2 : 1) << c.what;
        EXPECT_EQ(log.lines().size(), c.failsFast ? 2u : 1u) << c.what;  // checks stop at the first failure
    }
}

TEST_F(MeshValidationTest, FullModeChecksMaterialAndObjectIndicesAgainstTheNames) {
    quad();
    const char* names[] = {"a", "b"};
    mesh.attribute(A_MATERIAL_NAMES).setStringArray(
        RefPtr<ConstRefArray<char const*>>(new ConstRefArray<char const*>(names, 2)));
    // With two names, 1 is the last valid material index and 2 the first invalid one.
    ints(A_POLY_MATERIAL_INDICES, {1});
    EXPECT_TRUE(validatePolygonData(mesh, VALIDATE_FULL));
    ints(A_POLY_MATERIAL_INDICES, {2});
    // The fast mode does not compare material indices with the names, so the same mesh passes here
    // and fails in the full check.
    EXPECT_TRUE(validatePolygonData(mesh, VALIDATE_FAST));
    EXPECT_FALSE(validatePolygonData(mesh, VALIDATE_FULL));
    EXPECT_EQ(log.count("Material index out of range."), 1);
}

TEST_F(MeshValidationTest, WithoutTheFlagFailuresAreSilent) {
    logMeshValidation = 0;
    // One triangle without any vertex indices is a mismatch that fast mode rejects, so the empty
    // log is due to the flag and not to a passing mesh.
    ints(A_VERTICES_PER_POLY, {3});
    EXPECT_FALSE(validatePolygonData(mesh, VALIDATE_FAST));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MeshValidationTest, HairChecks) {
    struct Case {
        std::vector<int> counts;
        size_t vertices, widths, ws;
        const char* message;  // null: passes
    };
    // Widths are either one for all or one per vertex, and Ws are absent or one per vertex. The
    // counts may add up to less than the stored vertices, as 2 + 1 against 4, but not to more, as
    // 3 + 2. The pair 6 and -2 adds up to exactly 4 and still fails, so a negative count is
    // rejected in itself.
    const Case cases[] = {
        {{2, 2}, 4, 1, 0, nullptr},  // one width for all
        {{2, 2}, 4, 4, 4, nullptr},
        {{2, 1}, 4, 4, 0, nullptr},  // fewer counted than stored
        {{}, 0, 0, 0, nullptr},
        {{2, 2}, 4, 0, 0, "Hair vertex and hair width mismatch."},
        {{2, 2}, 4, 3, 0, "Hair vertex and hair width mismatch."},
        {{2, 2}, 4, 1, 2, "Hair vertex and hair Ws mismatch."},
        {{3, 2}, 4, 1, 0, "Hair vertex and hair count list mismatch."},
        {{6, -2}, 4, 1, 0, "Hair vertex and hair count list mismatch."},
    };
    for (const Case& c : cases) {
        mesh.resetAll();
        log.clear();
        ints(A_VERTICES_PER_HAIR, c.counts);
        points(A_HAIR_VERTICES, c.vertices);
        floats(A_HAIR_THICKNESS, std::vector<float>(c.widths, 0.1f));
        float2s(A_HAIR_WS, c.ws);
        EXPECT_EQ(validateHairData(mesh), c.message == nullptr) << (c.message ? c.message : "pass");
        if (c.message != nullptr) {
            EXPECT_EQ(log.count(c.message), 1) << c.message;
        }
    }
    mesh.resetAll();
    ints(A_VERTICES_PER_HAIR, {1, 1});
    points(A_HAIR_VERTICES, 2);
    floats(A_HAIR_THICKNESS, {0.1f});
    // Hair materials are counted per hair, so two hairs with one index are too few.
    ints(A_HAIR_MATERIAL_INDICES, {0});
    EXPECT_FALSE(validateHairData(mesh));
    // The log still holds the last table case, but that case wrote a different message, so one
    // match belongs to this call.
    EXPECT_EQ(log.count("Material index size mismatch."), 1);
}

TEST_F(MeshValidationTest, SphereChecks) {
    struct Case {
        size_t centres, radii, uvs;
        const char* message;
    };
    // Three centres accept either one shared radius or three, and either no UVs or three. Any
    // length in between fails, and so does having no radius at all.
    const Case cases[] = {
        {3, 1, 0, nullptr},
        {3, 3, 3, nullptr},
        {3, 2, 0, "Sphere centers and radiuses mismatch."},
        {3, 0, 0, "Sphere centers and radiuses mismatch."},
        {3, 1, 2, "Sphere centers and uvs mismatch."},
    };
    for (const Case& c : cases) {
        mesh.resetAll();
        log.clear();
        points(A_SPHERE_CENTERS, c.centres);
        floats(A_SPHERE_RADIUSES, std::vector<float>(c.radii, 1.0f));
        float2s(A_SPHERE_UVS, c.uvs);
        EXPECT_EQ(validateSphereData(mesh), c.message == nullptr) << (c.message ? c.message : "pass");
        if (c.message != nullptr) {
            EXPECT_EQ(log.count(c.message), 1) << c.message;
        }
    }
}

TEST_F(MeshValidationTest, ANodeWithoutMeshDataFails) {
    EXPECT_FALSE(validateMesh(nullptr, VALIDATE_FULL));
    EXPECT_TRUE(log.contains("ValidateMesh: Invalid node"));
    log.clear();
    // A float node carries no geometry attributes. Its name is given explicitly because the
    // expected message quotes it.
    Node* value = add(NT_FLOAT, "plain");
    EXPECT_FALSE(validateMesh(value, VALIDATE_FAST));
    EXPECT_TRUE(log.contains("Geometry attributes not found in the plain"));
}

// ---- welding

class WeldTest : public MeshValidationTest {
protected:
    // The two values differ in every component, so only exact repeats can merge.
    const V3 a{1, 2, 3}, b{4, 5, 6};
};

TEST_F(WeldTest, DuplicatesMergeInFirstOccurrenceOrder) {
    float3s(A_UVWS, {a, b, a});
    mesh.markDirty(true);
    // Marking and then clearing gives a clean starting point, so the changed flags checked below
    // can only come from the weld.
    mesh.clearChangedFlags();
    // No index list exists yet, so each value stands for its own position. The third value repeats
    // the first, and the weld creates the list 0, 1, 0 over the two values left.
    weldVec3Attribute(mesh, A_POLY_UVW_INDICES, A_UVWS);
    EXPECT_EQ(float3sOf(A_UVWS), (std::vector<V3>{a, b}));
    EXPECT_EQ(intsOf(A_POLY_UVW_INDICES), (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(mesh.attribute(A_UVWS).changed());
    EXPECT_TRUE(mesh.attribute(A_POLY_UVW_INDICES).changed());

    mesh.resetAll();
    float3s(A_UVWS, {a, b, a});
    // An existing list is translated through the merge. Old entry 2 is the second copy of a and
    // becomes 0, 1 stays 1, and 0 stays 0.
    ints(A_POLY_UVW_INDICES, {2, 1, 0});
    weldVec3Attribute(mesh, A_POLY_UVW_INDICES, A_UVWS);
    EXPECT_EQ(intsOf(A_POLY_UVW_INDICES), (std::vector<int>{0, 1, 0}));
}

TEST_F(WeldTest, SignedZerosAreOneKeyAndNaNsNeverMatch) {
    const float nan = std::nanf("");
    // Negative and positive zero compare equal and so share entry 0. A NaN is not equal even to
    // itself, so the two identical-looking NaN values keep separate entries 1 and 2, which leaves
    // three of the four values.
    float3s(A_UVWS, {{0, 0, 0}, {-0.0f, 0, -0.0f}, {nan, 0, 0}, {nan, 0, 0}});
    weldVec3Attribute(mesh, A_POLY_UVW_INDICES, A_UVWS);
    EXPECT_EQ(float3sOf(A_UVWS).size(), 3u);
    EXPECT_EQ(intsOf(A_POLY_UVW_INDICES), (std::vector<int>{0, 0, 1, 2}));
}

TEST_F(WeldTest, NothingChangesWithoutDuplicatesOrWithAStrayIndex) {
    float3s(A_UVWS, {a, b});
    mesh.markDirty(true);
    mesh.clearChangedFlags();
    weldVec3Attribute(mesh, A_POLY_UVW_INDICES, A_UVWS);
    // Without duplicates the weld must not touch either attribute or create an index list, as a
    // changed flag would report an edit that never happened.
    EXPECT_FALSE(mesh.attribute(A_UVWS).changed());
    EXPECT_FALSE(mesh.attribute(A_POLY_UVW_INDICES).changed());

    float3s(A_UVWS, {a, b, a});
    // Three values allow the indices 0 to 2, so 3 is stray. The weld is then dropped as a whole,
    // even though the first and third values are equal, and both lists stay as they were.
    ints(A_POLY_UVW_INDICES, {0, 3});
    mesh.markDirty(true);
    mesh.clearChangedFlags();
    weldVec3Attribute(mesh, A_POLY_UVW_INDICES, A_UVWS);
    EXPECT_EQ(float3sOf(A_UVWS).size(), 3u);
    EXPECT_EQ(intsOf(A_POLY_UVW_INDICES), (std::vector<int>{0, 3}));
    EXPECT_FALSE(mesh.attribute(A_UVWS).changed());
    // The stray index is reported once, and the earlier weld that found no duplicates wrote
    // nothing.
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace nodetypes_test
