// The per-object loading of a scene import: the mesh node's values, animator and inputs, the readers shared
// by instance ids (given or detected), and the failures that leave a node as the walk made it.
#include <cstdint>

#include "GeometryReaderSupport.h"
#include "SceneImportSupport.h"
#include "importers/alembic/AlembicMeshAnimator.h"
#include "importers/alembic/AlembicSceneImporter.h"
#include "nodes/NodeGraph.h"

namespace {

using namespace sceneimporttest;
using testsupport::AbcFixtureBuilder;

// Gives the address of the array object itself, so that comparing two results tells a shared array
// from an equal copy. A null node gives null instead of a crash, so a test that relies on equal
// addresses should first make sure that they aren't null.
const void* arrayOf(const Node* node, AttributeId id) {
    return node != nullptr ? node->attributes().attribute(id).arrayObject() : nullptr;
}
// A missing node and an attribute without an array both count as 0, so an expected non-zero count
// fails as a plain mismatch instead of dereferencing null.
size_t sizeOf(const Node* node, AttributeId id) {
    if (node == nullptr) return 0;
    const auto array = node->attributes().attribute(id).getIntArray();
    return array ? array->size() : 0;
}
// The same rule as sizeOf for the three-float arrays: positions, normals and also UVs, which the
// importer's nodes hold with three components.
size_t vec3Count(const Node* node, AttributeId id) {
    if (node == nullptr) return 0;
    const auto array = node->attributes().attribute(id).getFloat3Array();
    return array ? array->size() : 0;
}
class AlembicObjectLoading : public SceneImportTest {
protected:
    // Imports the archive at path through an importer of the test's own, whose state the test reads.
    std::unique_ptr<AlembicSceneImporter> importWith(const std::string& path) {
        auto archive = makeRef<AlembicArchive>(PackagedFileName(FileName(path), FileName()));
        // Handed back as a unique_ptr because the tests look into sharedReaders after the import;
        // an importer local to this function would take that map with it.
        auto importer = std::make_unique<AlembicSceneImporter>("test.abc", archive);
        importer->import(*graph);
        // EXPECT rather than ASSERT: the function returns a value, which a fatal assertion doesn't
        // allow, and the test can go on to report the node state as well.
        EXPECT_EQ(importer->aborted, 0);
        return importer;
    }
    std::unique_ptr<AlembicSceneImporter> importBuiltWith(
        const std::string& name, const std::function<void(AbcFixtureBuilder&, const abc::OObject&)>& build) {
        return importWith(writeBuilt(name, build));
    }
};

TEST_F(AlembicObjectLoading, AStaticCubeFillsItsMeshNodeAndItsMaterialInput) {
    ASSERT_TRUE(importFixture("cube_static.abc"));
    const Node* cube = node(NT_GEO_MESH, "cube");
    ASSERT_NE(cube, nullptr);
    // A cube by its numbers: 8 corners and 6 faces of 4 vertices, hence 6 * 4 = 24 position
    // indices. The 12 UVs are fewer than the face vertices, so they come with an index array of
    // their own, again 24 long.
    EXPECT_EQ(vec3Count(cube, A_VERTICES), 8u);
    EXPECT_EQ(sizeOf(cube, A_VERTICES_PER_POLY), 6u);
    EXPECT_EQ(sizeOf(cube, A_POLY_VERTEX_INDICES), 24u);
    EXPECT_EQ(vec3Count(cube, A_UVWS), 12u);
    EXPECT_EQ(sizeOf(cube, A_POLY_UVW_INDICES), 24u);
    // Normals are loaded only where the node's own switch asks for them, so their counts are
    // checked under the same condition: one normal per face, 6 in all, reached through 24 indices.
    if (cube->attributes().attribute(A_GEOIMP_LOAD_VERTEX_NORMALS).getBool()) {
        EXPECT_EQ(vec3Count(cube, A_NORMALS), 6u);
        EXPECT_EQ(sizeOf(cube, A_POLY_NORMAL_INDICES), 24u);
    }
    EXPECT_EQ(cube->attributes().attribute(A_GEOIMP_OBJECT_LAYER_IMPORT).getInt(), 1);
    // A static object has its values and no animator.
    EXPECT_EQ(cube->attributes().attribute(A_VERTICES).animator(), nullptr);
    // One material input on the mesh and one linker node in the graph: the input must be connected
    // to that linker by name, not just exist.
    EXPECT_EQ(pinSources(cube), (std::vector<std::string>{"Material"}));
    EXPECT_EQ(nodes(NT_IN_MATERIAL).size(), 1u);
    const Node* transform = node(NT_GEO_SCATTER, "cube_xf");
    // The mesh hangs below the scatter node made for its transform, and that scatter node is the
    // root of what was imported.
    EXPECT_EQ(source(transform, P_GEOMETRY), cube);
    EXPECT_EQ(root(), transform);
}

TEST_F(AlembicObjectLoading, AMeshWithoutPositionSamplesGives7AndNoReader) {
    // The empty list of samples writes a mesh object whose schema has no positions at all.
    const std::string path = writeBuilt("empty_mesh.abc", [](AbcFixtureBuilder& b, const abc::OObject& top) {
        b.polyMesh(top, "hollow", {});
    });
    auto archive = makeRef<AlembicArchive>(PackagedFileName(FileName(path), FileName()));
    AlembicSceneImporter importer("empty_mesh.abc", archive);
    // loadObjectGeometry is called directly here, without import(), so the test sets the target
    // graph and creates the mesh node by itself.
    importer.targetGraph = graph;
    Node* mesh = graph->createNode(NT_GEO_MESH, 0, "hollow", false, true, {0, 0});
    // The status alone wouldn't show a half-finished load. The checks after it prove that no
    // reader was registered, no animator attached and no vertex array stored.
    EXPECT_EQ(importer.loadObjectGeometry(archive->findObject("/hollow"), mesh), kAlembicNoSamples);
    EXPECT_TRUE(importer.sharedReaders.empty());
    EXPECT_EQ(mesh->attributes().attribute(A_VERTICES).animator(), nullptr);
    EXPECT_EQ(arrayOf(mesh, A_VERTICES), nullptr);
    // Two forms count as untouched: no dynamic pins, or exactly one pin whose source name is
    // empty.
    EXPECT_TRUE(mesh->dynamicPins().empty() || pinSources(mesh) == std::vector<std::string>{""});
}

TEST_F(AlembicObjectLoading, ObjectsOfOneInstanceIdHoldTheVeryArraysOfOneReader) {
    const auto importer = importWith(abctest::fixturePath("instance.abc"));
    // The objects carry the id 7 in the archive, and a given id is used unchanged as the key of
    // the shared reader.
    ASSERT_EQ(importer->sharedReaders.count(7), 1u);
    const Node* first = node(NT_GEO_MESH, "tagged_cube_0");
    const Node* second = node(NT_GEO_MESH, "tagged_cube_1");
    // Addresses are compared, not contents: two readers would give equal values for these cubes
    // and still fail here. The null check comes first because two missing arrays would compare
    // equal.
    for (AttributeId id : {A_VERTICES, A_VERTICES_PER_POLY, A_POLY_VERTEX_INDICES}) {
        ASSERT_NE(arrayOf(first, id), nullptr) << id;
        EXPECT_EQ(arrayOf(first, id), arrayOf(second, id)) << id;
    }
}

// Meshes A, B and A again (equal data), and an animated mesh whose first sample is A.
void detectionArchive(AbcFixtureBuilder& b, const abc::OObject& top, bool withAnimated) {
    // The names matter to the callers, which look the nodes up as A, B, A2 and A_moving.
    b.polyMesh(top, "A", {triangle()});
    testsupport::MeshSample other = triangle();
    // Only the third position differs from the triangle; face counts and indices stay equal.
    // Detection that looked at topology alone would therefore merge A and B.
    other.positions[2] = {0, 2, 0};
    b.polyMesh(top, "B", {other});
    b.polyMesh(top, "A2", {triangle()});
    // Its first sample equals A and its second equals B, so comparing first samples only would
    // wrongly hand it A's reader.
    if (withAnimated) b.polyMesh(top, "A_moving", {triangle(), other}, {}, b.uniformSampling(24.0));
}

TEST_F(AlembicObjectLoading, DetectionGivesEqualMeshesOneComplementedId) {
    setBool(A_ABCIMP_DETECT_INSTANCES, true);
    const auto importer = importBuiltWith("detect.abc", [](AbcFixtureBuilder& b, const abc::OObject& top) {
        detectionArchive(b, top, true);
    });
    std::vector<uint32_t> ids;
    for (const auto& [id, reader] : importer->sharedReaders) ids.push_back(id);
    // Detected ids are the bitwise complements of a count from 1: ~1 is 0xFFFFFFFE and ~2 is
    // 0xFFFFFFFD. That puts them at the far end of the range from small given ids such as 7. There
    // are two, one for A with A2 and one for B; the smaller key comes first in the map, so ~2
    // precedes ~1.
    EXPECT_EQ(ids, (std::vector<uint32_t>{0xFFFFFFFDu, 0xFFFFFFFEu}));
    EXPECT_EQ(arrayOf(node(NT_GEO_MESH, "A"), A_VERTICES), arrayOf(node(NT_GEO_MESH, "A2"), A_VERTICES));
    // Also keeps the line above honest: if the lookups of A, A2 and B all gave null, the equality
    // would hold but this inequality would fail.
    EXPECT_NE(arrayOf(node(NT_GEO_MESH, "A"), A_VERTICES), arrayOf(node(NT_GEO_MESH, "B"), A_VERTICES));
    // The animated copy of A keeps a reader of its own: its motion differs.
    const Node* moving = node(NT_GEO_MESH, "A_moving");
    // The attribute holds its animator through a base type, and the cast is what gives access to
    // the reader behind it. A missing animator and one of another type both end as null, which the
    // next line catches.
    const auto* animator = dynamic_cast<AlembicMeshAnimator*>(moving->attributes().attribute(A_VERTICES).animator().get());
    ASSERT_NE(animator, nullptr);
    for (const auto& [id, reader] : importer->sharedReaders) EXPECT_NE(animator->reader(), reader);
}

// Same data as above but with the detection attribute left alone: A and A2 have equal contents,
// yet their arrays must be separate objects.
TEST_F(AlembicObjectLoading, WithoutDetectionEveryMeshHasItsOwnReader) {
    const auto importer = importBuiltWith("nodetect.abc", [](AbcFixtureBuilder& b, const abc::OObject& top) {
        detectionArchive(b, top, false);
    });
    EXPECT_TRUE(importer->sharedReaders.empty());
    EXPECT_NE(arrayOf(node(NT_GEO_MESH, "A"), A_VERTICES), arrayOf(node(NT_GEO_MESH, "A2"), A_VERTICES));
}

TEST_F(AlembicObjectLoading, AnAnimatedSignedOrArrayInstanceIdIsIgnored) {
    // Each case writes the property in one form that doesn't count as an id. The builder is passed
    // along because the animated form needs a time sampling from it.
    struct Case {
        const char* what;
        std::function<void(AbcFixtureBuilder&, const abc::OCompoundProperty&)> write;
    };
    const uint32_t seven = 7, eight = 8;
    const int32_t signedSeven = 7;
    const Case cases[] = {
        {"animated",
         [&](AbcFixtureBuilder& b, const abc::OCompoundProperty& user) {
             // Right name and type, but two samples, 7 and then 8, so there is no single id to
             // read.
             abc::OScalarProperty id(user, "veltrarender_instanceid", abc::DataType(abc::kUint32POD, 1), {},
                                     b.uniformSampling(24.0));
             id.set(&seven);
             id.set(&eight);
         }},
        {"signed",
         [&](AbcFixtureBuilder&, const abc::OCompoundProperty& user) {
             // The value is the same 7 and the property a constant scalar; only the signed type
             // keeps it from being an id.
             abc::OScalarProperty(user, "veltrarender_instanceid", abc::DataType(abc::kInt32POD, 1)).set(&signedSeven);
         }},
        {"array",
         [&](AbcFixtureBuilder&, const abc::OCompoundProperty& user) {
             // One unsigned 7, but stored in an array property instead of a scalar one.
             abc::OArrayProperty(user, "veltrarender_instanceid", abc::DataType(abc::kUint32POD, 1)).set(&seven, 1);
         }},
    };
    for (const Case& row : cases) {
        const auto importer =
            importBuiltWith(std::string(row.what) + ".abc", [&](AbcFixtureBuilder& b, const abc::OObject& top) {
                // Both meshes get the property. Had it been accepted, they would have met in one
                // entry of sharedReaders, which must stay empty.
                for (const char* name : {"first", "second"}) row.write(b, b.userProperties(b.polyMesh(top, name, {triangle()})));
            });
        EXPECT_TRUE(importer->sharedReaders.empty()) << row.what;
        // An ignored id isn't a failed load: the mesh still gets its geometry.
        EXPECT_NE(arrayOf(node(NT_GEO_MESH, "first"), A_VERTICES), nullptr) << row.what;
    }
}

TEST_F(AlembicObjectLoading, WhenTheFirstObjectOfAnIdFailsALaterOneStillLoads) {
    const std::string path = writeBuilt("failing.abc", [](AbcFixtureBuilder& b, const abc::OObject& top) {
        testsupport::MeshSample broken = triangle();
        // Index 9 lies beyond the triangle's three points, so this mesh is refused when its data
        // is validated.
        broken.faceIndices = {0, 1, 9};
        const uint32_t id = 7;
        // Both objects get the id 7, which makes them candidates for one reader although their
        // data differs.
        for (const auto& [name, sample] : {std::pair{"broken", broken}, std::pair{"fine", triangle()}})
            abc::OScalarProperty(b.userProperties(b.polyMesh(top, name, {sample})), "veltrarender_instanceid",
                                 abc::DataType(abc::kUint32POD, 1))
                .set(&id);
    });
    auto archive = makeRef<AlembicArchive>(PackagedFileName(FileName(path), FileName()));
    AlembicSceneImporter importer("failing.abc", archive);
    importer.targetGraph = graph;
    Node* broken = graph->createNode(NT_GEO_MESH, 0, "broken", false, true, {0, 0});
    Node* fine = graph->createNode(NT_GEO_MESH, 0, "fine", false, true, {0, 0});
    // The loads are called by hand to fix their order: the broken object has to be the first one
    // of its id.
    EXPECT_EQ(importer.loadObjectGeometry(archive->findObject("/broken"), broken), kAlembicInvalidMesh);
    // The failed load leaves an entry under the id. What counts is that the next object of that id
    // isn't turned away because of it.
    ASSERT_EQ(importer.sharedReaders.count(7), 1u);
    EXPECT_EQ(broken->attributes().attribute(A_VERTICES).animator(), nullptr);
    // The status of the first object must not stick to the id: this one has valid data and loads
    // with kAlembicOk.
    EXPECT_EQ(importer.loadObjectGeometry(archive->findObject("/fine"), fine), kAlembicOk);
}

}  // namespace
