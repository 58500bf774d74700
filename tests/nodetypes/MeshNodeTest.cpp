// The mesh node against a scripted geometry format: material and object-layer pins, one shared resource per
// file and its reloads, the way back after a failed load, embedded geometry, what a scene stores, interactive
// creation, and the mesh attribute questions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeshDoubles.h"
#include "SceneFixture.h"
#include "nodes/NodePin.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "nodetypes/nodes/MeshAttributes.h"
#include "nodetypes/nodes/MeshNode.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

using testdoubles::FakeMeshContent;

// Runs real mesh nodes in the scene graph of the base fixture while a scripted loader and a fake
// source factory stand in for the file and rendering services. A test fills the loader's file map,
// sets attributes, marks them dirty and evaluates the node. That evaluation leads to the loader,
// and its results show up in the node's pins, attributes, shared file resource and source handle.
// Geometry is compared by array address, so a match proves sharing and not merely equal contents.
class MeshNodeTest : public SceneTest {
protected:
    // Holds the loader hooks for the length of one test. A path must be put into its file map
    // before the evaluation that needs it, because a path not in the map makes the load return
    // null.
    testdoubles::FakeMeshLoader loader;
    testdoubles::ScopedFakeMeshSources sources;

    // With a file name the node has already been evaluated on return. Without one it comes back
    // unevaluated, so a test can set import options or embedded arrays before the first
    // evaluation.
    MeshNode* mesh(const std::string& file = "", const std::string& name = "") {
        auto* node = static_cast<MeshNode*>(add(NT_GEO_MESH, name));
        if (!file.empty()) {
            setText(node, A_FILENAME, file);
            evaluate(node);
        }
        return node;
    }
    // Marks the change but does not evaluate, so several attributes can be changed and then taken
    // up by a single evaluation.
    static void setText(Node* node, AttributeId id, const std::string& text) {
        node->attributes().attribute(id).setString(text.c_str());
        node->attributes().markDirty(true);
    }
    static void evaluate(Node* node) { node->evaluate(false, true); }
    // Converts to std::string so that comparisons look at the characters and not at the pointer.
    static std::string text(const Node* node, AttributeId id) { return node->attributes().attribute(id).getString(); }
    // Keeps the order of the dynamic pins, so comparing the result checks order as well as names.
    static std::vector<std::string> pinNames(const Node* node) {
        std::vector<std::string> names;
        for (const DynamicNodePin* pin : node->dynamicPins()) names.push_back(pin->name());
        return names;
    }
    // Yields only an address to compare. The temporary reference is gone on return, so something
    // else must keep the array alive for the comparison to mean anything.
    static const void* vertices(const Node* node) { return node->attributes().attribute(A_VERTICES).getFloat3Array().get(); }
    // The cast holds because the factory installed by this fixture creates only the fake source
    // type. The node must have a source, since the pointer is not checked.
    static const void* sourceVertices(const MeshNode* node) {
        return static_cast<const testdoubles::FakeMeshSource*>(node->geometrySource())->vertices;
    }
};

TEST_F(MeshNodeTest, PinsFollowTheMaterialAndObjectNames) {
    struct Case {
        std::vector<std::string> materials;
        std::vector<std::string> objects;
        int objectLayerImport;
        std::vector<std::string> expectedPins;
        int objectPins;
    };
    // A repeated material name gets a suffix, so a, a, b gives a, a_2, b. A file without materials
    // still gets one unnamed material pin, and importing all layers from a file without object
    // names gives one unnamed object pin. Material pins come before object pins.
    const Case cases[] = {
        {{"a", "a", "b"}, {}, HIDE_OBJECT_LAYERS, {"a", "a_2", "b"}, 0},
        {{}, {}, HIDE_OBJECT_LAYERS, {""}, 0},
        {{"m"}, {}, LOAD_ALL_OBJECT_LAYERS, {"m", ""}, 1},
        {{"m"}, {"o1", "o2"}, LOAD_ALL_OBJECT_LAYERS, {"m", "o1", "o2"}, 2},
    };
    int file = 0;
    // The record of built materials grows across the cases. The first adds a, a_2 and b, the
    // second nothing because a file without materials offers no material list, and the last two
    // add one m each.
    for (const Case& c : cases) {
        // Each case needs its own path, because the loader returns an already registered resource
        // when reuse is requested.
        const std::string name = "/m/case" + std::to_string(file++) + ".obj";
        loader.files[name] = FakeMeshContent{c.materials, c.objects};
        MeshNode* node = mesh();
        // The import mode has to be set before the file name is evaluated, since the loader copies
        // the node's attributes into the resource settings during the load.
        node->attributes().attribute(A_GEOIMP_OBJECT_LAYER_IMPORT).setInt(c.objectLayerImport);
        setText(node, A_FILENAME, name);
        evaluate(node);
        EXPECT_EQ(pinNames(node), c.expectedPins) << name;
        int objectPins = 0;
        for (const DynamicNodePin* pin : node->dynamicPins()) {
            if (pin->type() != PT_OBJECTLAYER) continue;
            ++objectPins;
            // An object pin made by evaluation comes with its own object layer node, unlike one
            // restored by scene loading.
            ASSERT_NE(pin->ownedItem(), nullptr);
            EXPECT_EQ(pin->ownedItem()->asNode().type(), NT_OBJECTLAYER);
        }
        EXPECT_EQ(objectPins, c.objectPins) << name;
    }
    // Each new material pin received the material read with its file.
    EXPECT_EQ(loader.builtMaterials, (std::vector<std::string>{"a", "a_2", "b", "m", "m"}));
}

TEST_F(MeshNodeTest, NodesShareOneResourceAndFollowAReload) {
    loader.files["/m/shared.obj"] = FakeMeshContent{{"a", "b"}, {}};
    MeshNode* first = mesh("/m/shared.obj");
    MeshNode* second = mesh("/m/shared.obj");
    // The second node found the registered resource. The loader counts a load only after the reuse
    // lookup has failed and the path was found in its map.
    EXPECT_EQ(loader.loads, 1);
    ASSERT_NE(first->fileMesh(), nullptr);
    EXPECT_EQ(first->fileMesh(), second->fileMesh());

    // The second node's "a" material is wired to a material of the graph.
    Node* material = add(NT_MAT_DIFFUSE);
    second->pin("a")->connectTo(material, 0);

    // Changing the map does not touch the resource in use, because the fake file took its own copy
    // of the contents when it was built. The new names appear only after a fresh load.
    loader.files["/m/shared.obj"] = FakeMeshContent{{"a", "c"}, {}};
    loader.builtMaterials.clear();
    // The file name stays the same, so the reload flag is what asks for the file to be read again.
    first->attributes().attribute(A_RELOAD).setBool(true);
    first->attributes().markDirty(true);
    // Only the first node is evaluated. Whatever the checks below find changed in the second node
    // reached it through the reload of the shared resource.
    evaluate(first);

    EXPECT_EQ(loader.loads, 2);
    EXPECT_EQ(loader.loadNodes.back(), first);
    // The flag is a one-time request and is lowered by the evaluation that serves it.
    EXPECT_FALSE(first->attributes().attribute(A_RELOAD).getBool());
    ASSERT_NE(second->fileMesh(), nullptr);
    EXPECT_EQ(first->fileMesh(), second->fileMesh());
    EXPECT_EQ(pinNames(first), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(pinNames(second), (std::vector<std::string>{"a", "c"}));
    // The pin named a exists before and after the reload, so it keeps its connection instead of
    // being rebuilt with the file's material.
    EXPECT_EQ(second->pin("a")->source(), material);
    EXPECT_EQ(vertices(second), vertices(first));
    // The source handle has to be pointed at the new array too, otherwise it would still refer to
    // the geometry from before the reload.
    EXPECT_EQ(sourceVertices(second), vertices(first));
    // Only the new material was built, once per node.
    EXPECT_EQ(loader.builtMaterials, (std::vector<std::string>{"c", "c"}));
}

TEST_F(MeshNodeTest, MissingNewFileRestoresTheLastGoodFile) {
    loader.files["/m/good.obj"] = FakeMeshContent{{"a"}, {}};
    MeshNode* node = mesh("/m/good.obj");
    const void* goodVertices = vertices(node);
    ASSERT_NE(goodVertices, nullptr);

    // File name, package and mesh id are changed together, and the failed load must put back all
    // three. Restoring the file name alone would leave a mixture that names neither the old file
    // nor the new one.
    setText(node, A_FILENAME, "/m/missing.obj");
    setText(node, A_PACKAGE, "/m/scenes.tarq");
    setText(node, A_MESH_ID, "other");
    evaluate(node);

    EXPECT_EQ(text(node, A_FILENAME), "/m/good.obj");
    EXPECT_EQ(text(node, A_PACKAGE), "");
    EXPECT_EQ(text(node, A_MESH_ID), "");
    EXPECT_EQ(vertices(node), goodVertices);
    EXPECT_EQ(sourceVertices(node), goodVertices);
    EXPECT_EQ(pinNames(node), (std::vector<std::string>{"a"}));
    // The failed attempt is not counted, so a total of one also shows that going back to the good
    // file did not read it again.
    EXPECT_EQ(loader.loads, 1);
}

TEST_F(MeshNodeTest, EmbeddedGeometryFeedsTheSourceAndSurvivesAnUnloadableFile) {
    MeshNode* node = mesh();
    // This local reference keeps the array alive to the end of the test, so its address stays
    // valid for the comparisons below.
    const auto embedded = makeRef<ConstRefArray<Vec3<float>>>(std::initializer_list<Vec3<float>>{{0, 0, 0}, {2, 0, 0}});
    AttributeSet& a = node->attributes();
    a.attribute(A_VERTICES).setFloat3Array(embedded);
    a.attribute(A_VERTICES_PER_POLY).setIntArray(makeRef<ConstRefArray<int>>(std::initializer_list<int>{2}));
    a.attribute(A_MATERIAL_NAMES).setStringArray(testdoubles::textArray({"skin"}));
    // The flag is raised while the file name is empty, and the evaluation must still lower it and
    // use the node's own arrays.
    a.attribute(A_RELOAD).setBool(true);
    a.markDirty(true);
    evaluate(node);
    EXPECT_EQ(pinNames(node), (std::vector<std::string>{"skin"}));
    EXPECT_EQ(sourceVertices(node), embedded.get());
    EXPECT_FALSE(a.attribute(A_RELOAD).getBool());
    EXPECT_TRUE(node->hasData());

    // There is no earlier good file to go back to, so the name returns to empty and the embedded
    // arrays, pins and source stay as they were.
    setText(node, A_FILENAME, "/m/unloadable.obj");
    evaluate(node);
    EXPECT_EQ(text(node, A_FILENAME), "");
    EXPECT_EQ(vertices(node), embedded.get());
    EXPECT_EQ(pinNames(node), (std::vector<std::string>{"skin"}));
    EXPECT_EQ(node->fileMesh(), nullptr);
}

TEST_F(MeshNodeTest, ClearingTheFileKeepsTheGeometryVisible) {
    loader.files["/m/good.obj"] = FakeMeshContent{{"a"}, {}};
    MeshNode* node = mesh("/m/good.obj");
    // An extra reference keeps the resource alive after the node lets go, so its owner list can
    // still be queried.
    FileDataRef<> resource(node->fileMesh());
    const void* fileVertices = vertices(node);

    setText(node, A_FILENAME, "");
    evaluate(node);

    EXPECT_EQ(node->fileMesh(), nullptr);
    EXPECT_FALSE(resource->hasOwner(node));
    // The node keeps the very same array after leaving the resource. As no file supplies it any
    // longer, the array must now be stored with the scene.
    EXPECT_EQ(vertices(node), fileVertices);
    EXPECT_EQ(sourceVertices(node), fileVertices);
    EXPECT_TRUE(node->isAttributeSaved(A_VERTICES));  // now the node's own data
}

TEST_F(MeshNodeTest, FileBackedNodeStoresOnlyItsFileAndSettings) {
    loader.files["/m/good.obj"] = FakeMeshContent{{"a"}, {}};
    MeshNode* backed = mesh("/m/good.obj");
    MeshNode* embedded = mesh();

    const AttributeInfoSet& data = meshDataAttributeInfos().infoSetForVersion(kCurrentSceneVersion);
    // Fixes the size of the mesh data table, so the loop below cannot pass on an empty set and a
    // changed table is noticed here.
    EXPECT_EQ(data.count(), 38u);
    for (uint32_t i = 0; i < data.count(); ++i) {
        const auto id = static_cast<AttributeId>(data.info(i).id);
        // File-backed geometry can be read again from its file, so none of it is stored. The
        // embedded node has no other copy and must store all of it.
        EXPECT_FALSE(backed->isAttributeSaved(id)) << data.info(i).id;
        EXPECT_TRUE(embedded->isAttributeSaved(id)) << data.info(i).id;
    }
    for (const MeshNode* node : {backed, embedded}) {
        EXPECT_FALSE(node->isAttributeSaved(A_MESH_ID));
        EXPECT_FALSE(node->isAttributeSaved(A_RELOAD));
        EXPECT_TRUE(node->isAttributeSaved(A_FILENAME));
        EXPECT_TRUE(node->isAttributeSaved(A_PACKAGE));
        EXPECT_TRUE(node->isAttributeSaved(A_GEOIMP_OBJECT_LAYER_IMPORT));
    }
}

TEST_F(MeshNodeTest, EmbeddedDataIsSavedUnderTheNodeName) {
    MeshNode* node = mesh("", "a/b");
    std::string fileName;
    FileDataRef<> resource = node->createFileData(fileName);
    // The slash would act as a folder separator in a file name, so a/b becomes a_b before the
    // extension is added.
    EXPECT_EQ(fileName, "a_b.obj");
    ASSERT_TRUE(resource);
    EXPECT_TRUE(resource->name().file.isEmpty());
    EXPECT_EQ(resource->kind(), "");
}

TEST_F(MeshNodeTest, LoadedScenesRecreateMaterialAndObjectLayerPins) {
    MeshNode* node = mesh();
    NodePin* material = node->addDynamicPinForLoading(PT_MATERIAL, "skin");
    NodePin* layer = node->addDynamicPinForLoading(PT_OBJECTLAYER, "body");
    ASSERT_NE(material, nullptr);
    ASSERT_NE(layer, nullptr);
    // The pin is restored empty, whereas evaluation gives a new object pin its own layer node.
    EXPECT_EQ(layer->ownedItem(), nullptr);
    // Pin types other than material and object layer are refused with null, and no pin is left
    // behind, as the name list below confirms.
    EXPECT_EQ(node->addDynamicPinForLoading(PT_FLOAT, "x"), nullptr);
    EXPECT_EQ(pinNames(node), (std::vector<std::string>{"skin", "body"}));
}

TEST_F(MeshNodeTest, InteractiveCreationAsksForAFileAndLoadsItFirst) {
    // Declared before the scope object that installs it, so it is destroyed after being
    // uninstalled.
    testdoubles::ScriptedFileChooser chooser;
    testdoubles::ScopedFileChooser installed(&chooser);
    loader.files["/m/teapot.obj"] = FakeMeshContent{{"a"}, {}};
    // Choices are used up in order, one for each request. The empty name stands for a cancelled
    // dialog, and the second path is unknown to the loader.
    chooser.choices = {FileName(), FileName("/m/unknown.obj"), FileName("/m/teapot.obj")};
    const size_t before = root.items().size();

    EXPECT_EQ(root.createNode(NT_GEO_MESH, 0, "", true, false, {0, 0}), nullptr);  // cancelled
    EXPECT_EQ(root.createNode(NT_GEO_MESH, 0, "", true, false, {0, 0}), nullptr);  // the load failed
    // Neither a cancelled nor a failed creation may leave a node behind in the graph.
    EXPECT_EQ(root.items().size(), before);

    auto* node = static_cast<MeshNode*>(root.createNode(NT_GEO_MESH, 0, "", true, false, {0, 0}));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->name(), "teapot.obj");
    EXPECT_EQ(text(node, A_FILENAME), "/m/teapot.obj");
    ASSERT_NE(node->fileMesh(), nullptr);
    // The unknown path is not counted, and the new node takes over the resource that was loaded
    // before it existed instead of loading the file again.
    EXPECT_EQ(loader.loads, 1);
    EXPECT_EQ(loader.loadNodes.front(), nullptr);  // the first load uses the import preferences

    ASSERT_EQ(chooser.requests.size(), 3u);
    EXPECT_EQ(chooser.requests[0].title, "Select mesh file");
    EXPECT_EQ(chooser.requests[0].wildcards, "*.obj");
    EXPECT_TRUE(chooser.requests[0].forOpening);
    EXPECT_EQ(chooser.requests[0].folderPreference, A_LAST_GEOMETRY_DIRECTORY);
    chooser.choices = {FileName()};
    node->chooseFile("Replace");
    // The text passed in follows the standard title after a colon, and the dialog starts at the
    // node's current file.
    EXPECT_EQ(chooser.requests.back().title, "Select mesh file: Replace");
    EXPECT_EQ(chooser.requests.back().initialFile, FileName("/m/teapot.obj"));
}

// Without a loader or a mesh source factory (headless) loads give nothing and the node keeps no source.
using HeadlessMeshTest = SceneTest;

TEST_F(HeadlessMeshTest, MeshNodeWithoutServices) {
    EXPECT_FALSE(loadGeometryFile(PackagedFileName(FileName("/m/a.obj"), FileName()), "", nullptr, true));
    EXPECT_EQ(createMeshSourceHandle(), nullptr);
    auto* node = static_cast<MeshNode*>(add(NT_GEO_MESH));
    EXPECT_EQ(node->geometrySource(), nullptr);
    node->attributes().attribute(A_FILENAME).setString("/m/a.obj");
    node->attributes().markDirty(true);
    node->evaluate(false, true);
    EXPECT_EQ(node->fileMesh(), nullptr);
    // A missing loader acts like a failed load, so the name falls back to the empty one the node
    // had before.
    EXPECT_STREQ(node->attributes().attribute(A_FILENAME).getString(), "");
    std::string fileName;
    EXPECT_FALSE(node->createFileData(fileName));
    // The proposed file name is filled in even when no resource can be made, so callers must test
    // the returned reference and not the name.
    EXPECT_EQ(fileName, "Mesh.obj");
}

TEST(MaterialListCheck, ReportsTooFewMaterials) {
    std::vector<std::string> built;
    testdoubles::FakeMaterialList list(2, &built);
    testsupport::LogCapture log;
    list.checkMaterialCount(2);
    EXPECT_TRUE(log.lines().empty());
    // The list holds two materials, so asking for two is silent and asking for three is the first
    // count that logs.
    list.checkMaterialCount(3);
    EXPECT_TRUE(log.contains("Too few materials in material list."));
}

TEST(MeshAttributes, ImportScaleFactors) {
    const std::pair<int, float> factors[] = {
        {0, 1.0f},     {1, 0.001f},   {2, 0.01f},     {3, 0.1f},         {4, 1.0f},         {5, 10.0f},
        {6, 100.0f},   {7, 1000.0f},  {8, 0.0254f},   {9, 0.3048f},      {10, 0.9144f},     {11, 201.168f},
        {12, 1609.344f}, {13, 2.4384f}, {14, 2.62128f}, {15, 1.0f},       {-1, 1.0f},
    };
    // Factors are compared exactly, without a tolerance. The codes just outside the table, -1 and
    // 15, give the neutral factor 1.
    for (const auto& [unit, factor] : factors) EXPECT_EQ(geometryImportScaleFactor(unit), factor) << unit;
}

TEST(MeshAttributes, CountsAndObjectLayerMode) {
    const AttributeInfoTable& table = testdoubles::fakeMeshSettingsTable();
    AttributeSet attributes(table.infoSetForVersion(kCurrentSceneVersion));
    // Without any names both counts are one and not zero, which matches the single unnamed pin
    // such a mesh gets.
    EXPECT_EQ(meshMaterialCount(attributes), 1);
    EXPECT_EQ(meshObjectCount(attributes), 1);
    attributes.attribute(A_MATERIAL_NAMES).setStringArray(testdoubles::textArray({"a", "b", "c"}));
    attributes.attribute(A_OBJECT_NAMES).setStringArray(testdoubles::textArray({"x", "y"}));
    EXPECT_EQ(meshMaterialCount(attributes), 3);
    EXPECT_EQ(meshObjectCount(attributes), 2);
    // Only mode 2 means one object layer. Its neighbours 1 and 3 guard against a range test in
    // place of an exact one.
    for (const auto& [mode, one] : {std::pair{1, false}, std::pair{2, true}, std::pair{3, false}}) {
        attributes.attribute(A_GEOIMP_OBJECT_LAYER_IMPORT).setInt(mode);
        EXPECT_EQ(importsOneObjectLayer(attributes), one) << mode;
    }
}

}  // namespace
}  // namespace nodetypes_test
