// The material and object-layer inputs of imported meshes: linkers named by the meshes' names (shared while
// merging is on, prefixed by the mesh's name when off), renamed by the assignment properties, kept across a
// re-import and placed materials first.
#include "SceneImportSupport.h"

namespace {

using namespace sceneimporttest;
using testsupport::AbcFixtureBuilder;

// MeshA and MeshB, each with its faces in the face set "wood" when named, else none.
void twoMeshes(AbcFixtureBuilder& b, const abc::OObject& top, bool named) {
    for (const char* name : {"MeshA", "MeshB"}) {
        const auto mesh = b.polyMesh(top, name, {triangle()});
        if (named) b.faceSet(mesh.object, "wood", {{0}});
    }
}

using AlembicMeshInputs = SceneImportTest;

TEST_F(AlembicMeshInputs, LinkersAreSharedByNameOrPrefixedByTheMesh) {
    struct Case {
        bool named, merge;
        std::vector<std::string> a, b;
        size_t linkers;
    };
    const Case cases[] = {
        {true, true, {"wood"}, {"wood"}, 1},
        {true, false, {"MeshA-wood"}, {"MeshB-wood"}, 2},
        {false, true, {"Material"}, {"Material"}, 1},
        {false, false, {"MeshA-Material"}, {"MeshB-Material"}, 2},
    };
    int n = 0;
    for (const Case& row : cases) {
        setBool(A_ABCIMP_MERGE_MATERIALS, row.merge);
        ASSERT_TRUE(importBuilt("names" + std::to_string(n++) + ".abc",
                                [&](AbcFixtureBuilder& b, const abc::OObject& top) { twoMeshes(b, top, row.named); }));
        const std::string what = std::string(row.named ? "named" : "unnamed") + (row.merge ? " merged" : " apart");
        EXPECT_EQ(pinSources(node(NT_GEO_MESH, "MeshA")), row.a) << what;
        EXPECT_EQ(pinSources(node(NT_GEO_MESH, "MeshB")), row.b) << what;
        EXPECT_EQ(nodes(NT_IN_MATERIAL).size(), row.linkers) << what;
    }
}

TEST_F(AlembicMeshInputs, TheAssignmentPropertyRenamesTheInputsButNotTheMeshsNames) {
    ASSERT_TRUE(importFixture("attributes.abc"));
    const Node* plane = node(NT_GEO_MESH, "attr_plane");
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(pinSources(plane), (std::vector<std::string>{"RedPaint", "BluePaint"}));
    std::vector<std::string> names;
    for (char const* text : *plane->attributes().attribute(A_MATERIAL_NAMES).getStringArray()) names.emplace_back(text);
    EXPECT_EQ(names, (std::vector<std::string>{"mat_red", "mat_blue"}));
    // Object layers are off by default: no object-layer input.
    EXPECT_TRUE(nodes(NT_IN_OBJECTLAYER).empty());
}

TEST_F(AlembicMeshInputs, AReImportKeepsTheMaterialLinkersPlacedBeforeTheObjectLayers) {
    setBool(A_ABCIMP_LOAD_OBJECTS, true);
    ASSERT_TRUE(importFixture("attributes.abc"));
    Node* red = node(NT_IN_MATERIAL, "RedPaint");
    ASSERT_NE(red, nullptr);
    const std::vector<Node*> layers = nodes(NT_IN_OBJECTLAYER);
    ASSERT_FALSE(layers.empty());
    const Node* layerMap = node(NT_OBJECTLAYER_MAP, "attr_plane");
    EXPECT_FALSE(pinSources(layerMap).empty());

    setInt(A_SUBD_LEVEL, 2);
    ASSERT_TRUE(graph->onEvaluate());
    EXPECT_EQ(node(NT_IN_MATERIAL, "RedPaint"), red);
    const Node* blue = node(NT_IN_MATERIAL, "BluePaint");
    ASSERT_NE(blue, nullptr);
    for (const Node* layer : nodes(NT_IN_OBJECTLAYER)) {
        EXPECT_LT(red->position().x, layer->position().x) << layer->name();
        EXPECT_LT(blue->position().x, layer->position().x) << layer->name();
    }
}

}  // namespace
