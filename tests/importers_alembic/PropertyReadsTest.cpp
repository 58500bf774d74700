// The scene import's reads past the schemas: the constant string properties of the markers, and the sample
// keys of polygon meshes that instance detection compares.
#include "ImportTestSupport.h"
#include "SceneImportSupport.h"
#include "importers/alembic/AlembicSceneImporter.h"

namespace {

using namespace sceneimporttest;
using testsupport::AbcFixtureBuilder;

// All three failing reads share the one check of value at the end: it is set back to "unchanged"
// after the successful read, so a failing read that wrote to it, even an empty string, would show
// there.
TEST(AlembicPropertyReads, OnlyConstantTopLevelStringsAreRead) {
    const auto markers = makeRef<AlembicArchive>(importtest::fixtureName("markers.abc"));
    ASSERT_TRUE(markers->isOpen());
    std::string value = "unchanged";
    EXPECT_TRUE(readStringProperty(markers->findObject("/input_stub"), "veltrarender_geometry_input", value));
    EXPECT_EQ(value, "Ground");
    value = "unchanged";
    EXPECT_FALSE(readStringProperty(markers->findObject("/input_stub"), "veltrarender_missing", value));
    EXPECT_FALSE(readStringProperty(markers->findObject("/nowhere"), "veltrarender_nodetype", value));
    // attr_xf's "visible" is an animated int8: not a string.
    const auto attributes = makeRef<AlembicArchive>(importtest::fixtureName("attributes.abc"));
    EXPECT_FALSE(readStringProperty(attributes->findObject("/attr_xf"), "visible", value));
    EXPECT_EQ(value, "unchanged");
}

class AlembicMeshSampleKeys : public SceneImportTest {
protected:
    // Uses EXPECT, not ASSERT, because gtest's fatal assertions can't be used in a function that
    // returns a value. expected is the answer polyMeshSampleKeys should give; the keys start
    // value-initialised.
    MeshSampleKeys keysOf(const AlembicArchive& archive, const std::string& path, bool expected = true) {
        MeshSampleKeys keys{};
        const abc::IPolyMesh mesh(archive.findObject(path));
        EXPECT_TRUE(mesh.valid()) << path;
        EXPECT_EQ(polyMeshSampleKeys(mesh.getSchema(), abc::ISampleSelector(0), keys), expected) << path;
        return keys;
    }
};

TEST_F(AlembicMeshSampleKeys, KeysTellMeshesApartWithoutReadingThem) {
    const auto cube = makeRef<AlembicArchive>(importtest::fixtureName("cube_static.abc"));
    const MeshSampleKeys indexed = keysOf(*cube, "/cube_xf/cube");
    // A default-constructed key marks an array the mesh doesn't have, so this wants every slot
    // filled for a mesh with all its arrays.
    for (size_t i = 0; i < indexed.size(); ++i) EXPECT_NE(indexed[i], abc::ArraySampleKey()) << i;

    const std::string path = writeBuilt("keys.abc", [](AbcFixtureBuilder& b, const abc::OObject& top) {
        b.polyMesh(top, "a", {triangle()});
        b.polyMesh(top, "b", {triangle()});
        testsupport::MeshSample moved = triangle();
        // One x coordinate is the only difference from "a". Slot 0 must therefore stay equal below
        // while slot 2, which follows the positions, must change.
        moved.positions[0].x = 5;
        b.polyMesh(top, "moved", {moved});
        b.polyMesh(top, "empty", {testsupport::MeshSample()});
    });
    const auto built = makeRef<AlembicArchive>(importtest::plainName(path));
    const MeshSampleKeys a = keysOf(*built, "/a");
    EXPECT_EQ(a, keysOf(*built, "/b"));
    for (size_t i = 3; i < a.size(); ++i) EXPECT_EQ(a[i], abc::ArraySampleKey()) << "no normals or UVs: " << i;
    const MeshSampleKeys moved = keysOf(*built, "/moved");
    EXPECT_EQ(moved[0], a[0]);
    EXPECT_NE(moved[2], a[2]);
    // A sample without any positions or faces has to be answered with false; its keys are not
    // looked at.
    keysOf(*built, "/empty", false);
}

}  // namespace
