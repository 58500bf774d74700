// The nodes that combine and place geometry: the group's inputs and its menu entry, the placement's
// conversion of old transforms, the scatter node's file of transforms, and the material and object layer
// maps that follow the mesh or volume upstream.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MeshDoubles.h"
#include "SceneFixture.h"
#include "VolumeDoubles.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodePin.h"
#include "nodetypes/nodes/GeometryNodes.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// Drives composition nodes the way the editor and the scene loader do, then reads back their
// dynamic pins, attributes or matrices. The common path is to change an attribute or a connection,
// mark it as changed, evaluate, and look at the result; the pins are out of date until the
// evaluation has run. Conversion tests instead set an old scene version on the root graph, build
// the nodes and let the graph convert them. Scatter tests read through a fake loader, so no real
// file is needed. The map tests set slot names directly on a mesh and check which pins a map
// derives from them.
std::vector<std::string> pinNames(const Node* node) {
    std::vector<std::string> names;
    for (const DynamicNodePin* pin : node->dynamicPins()) names.push_back(pin->name());
    return names;
}

// The order matters: the count is written, the attributes are marked dirty, and then the
// evaluation brings the pins in line with the count.
void setPinCount(Node* group, int count) {
    group->attributes().attribute(A_PIN_COUNT).setInt(count);
    group->attributes().markDirty(true);
    group->evaluate(false, true);
}

// ---- group

using GeometryGroupTest = SceneTest;

TEST_F(GeometryGroupTest, InputsFollowThePinCountAndRemovedOnesLoseTheirInput) {
    Node* group = add(NT_GEO_GROUP);
    EXPECT_EQ(group->dynPinCount(), 0u);
    setPinCount(group, 3);
    EXPECT_EQ(pinNames(group), (std::vector<std::string>{"Input 1", "Input 2", "Input 3"}));
    Node* first = add(NT_GEO_MESH);
    Node* second = add(NT_GEO_MESH);
    group->pinIx(0)->connectTo(first, 0);
    group->pinIx(1)->connectTo(second, 0);

    // Shrinking to one removes the second and third pins, and the connection to the second mesh
    // goes with them.
    setPinCount(group, 1);
    EXPECT_EQ(pinNames(group), std::vector<std::string>{"Input 1"});
    setPinCount(group, 3);
    EXPECT_EQ(pinNames(group), (std::vector<std::string>{"Input 1", "Input 2", "Input 3"}));
    // The first pin survived both changes, so its connection is intact.
    EXPECT_EQ(group->pinIx(0)->source(), first);
    // The pin has its old name again but is a new one: growing the group does not bring back an
    // earlier connection.
    EXPECT_EQ(group->pinIx(1)->source(), nullptr);
    EXPECT_EQ(group->pinIx(2)->source(), nullptr);
}

TEST_F(GeometryGroupTest, PinCountOutsideItsRangeIsCorrected) {
    Node* group = add(NT_GEO_GROUP);
    setPinCount(group, -1);
    // The attribute itself is corrected, not just the number of pins, so the two agree afterwards.
    EXPECT_EQ(group->attributes().attribute(A_PIN_COUNT).getInt(), 0);
    EXPECT_EQ(group->dynPinCount(), 0u);

    // Created after the negative count was handled, so the one expected line belongs to the
    // oversized count alone.
    testsupport::LogCapture log;
    setPinCount(group, 5000000);  // a damaged scene
    EXPECT_EQ(group->attributes().attribute(A_PIN_COUNT).getInt(), GeometryGroupNode::kMaxInputs);
    EXPECT_EQ(group->dynPinCount(), static_cast<uint32_t>(GeometryGroupNode::kMaxInputs));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(GeometryGroupTest, LoadedInputsAreRenumberedAndOnlyGeometryIsAccepted) {
    Node* group = add(NT_GEO_GROUP);
    // A refused type gives a null pointer and leaves no pin behind, which is why two names remain
    // at the end.
    EXPECT_EQ(group->addDynamicPinForLoading(PT_MATERIAL, "m"), nullptr);
    ASSERT_NE(group->addDynamicPinForLoading(PT_GEOMETRY, "stored b"), nullptr);
    ASSERT_NE(group->addDynamicPinForLoading(PT_GEOMETRY, "stored a"), nullptr);
    // Names follow the order of loading and the stored ones are dropped: "stored b" came first and
    // becomes "Input 1".
    EXPECT_EQ(pinNames(group), (std::vector<std::string>{"Input 1", "Input 2"}));
}

TEST_F(GeometryGroupTest, MenuEntryMakesAGroupWithTwoInputs) {
    const ItemRegistry& registry = ItemRegistry::instance();
    const auto& creators = registry.creators();
    // The entry is found by its creation function, as its position in the list depends on what
    // else is registered. The index is kept because createItem takes it.
    uint32_t index = 0;
    while (index < creators.size() && creators[index].createFunction != &GeometryGroupNode::createFromMenu) ++index;
    // Stops the test if the entry was not found, since the index is used as a subscript next.
    ASSERT_LT(index, creators.size());
    EXPECT_EQ(creators[index].name, "Group");
    EXPECT_EQ(creators[index].outputType, PT_GEOMETRY);

    NodeItem* made = registry.createItem(index, false, &root, "", false, {0, 0});
    ASSERT_NE(made, nullptr);
    Node& group = made->asNode();
    EXPECT_EQ(group.type(), NT_GEO_GROUP);
    // The two inputs come from the menu's creation function, which sets the count; the node type
    // itself starts with 0.
    EXPECT_EQ(group.attributes().attribute(A_PIN_COUNT).getInt(), 2);
    EXPECT_EQ(pinNames(&group), (std::vector<std::string>{"Input 1", "Input 2"}));
    // Created by type number, a group starts without inputs.
    EXPECT_EQ(add(NT_GEO_GROUP)->dynPinCount(), 0u);
}

// ---- placement

class GeometryPlacementTest : public SceneTest {
protected:
    // Builds a placement with its own transform node in a graph of the given version, runs the
    // conversion and returns the placement. The version is set before the nodes are created and
    // again on each call, so one test can convert several placements. Rotation is in degrees.
    Node* convert(uint32_t version, Vec3<float> scale, Vec3<float> rotation, Vec3<float> translation) {
        root.initVersion(version, false);
        Node* placement = root.createNode(NT_GEO_PLACEMENT, 0, "", false, true, {0, 0});
        // Created through the pin, so the transform belongs to this placement. The test of a
        // shared transform creates it in the graph and connects it instead.
        Node* transform = placement->pin(P_TRANSFORM)->createNode(NT_TRANSFORM_3D, 0, "", false, true, {0, 0});
        transform->pin(P_SCALE)->setFloat3(scale, 0, false);
        transform->pin(P_ROTATION)->setFloat3(rotation, 0, false);
        transform->pin(P_TRANSLATION)->setFloat3(translation, 0, false);
        root.convertAndEvaluate(false);
        return placement;
    }
    // Compares the 3 rows of 4 values with a tolerance, because a rotation by 90 degrees goes
    // through sine and cosine and need not give exact zeros. A failure prints row and column.
    static void expectMatrix(const Matrix<float>& actual, const Matrix<float>& expected) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(actual.m[i][j], expected.m[i][j], 1e-5f) << i << "," << j;
    }
};

TEST_F(GeometryPlacementTest, OldFilesTranslateThenRotateThenScale) {
    // Moving by 1 and then scaling by 2 takes x to 2 * (x + 1) = 2x + 2, hence the 2 in the last
    // column. Scaling first would leave a shift of 1.
    expectMatrix(convert(1209999, {2, 2, 2}, {0, 0, 0}, {1, 0, 0})->pin(P_TRANSFORM)->getMatrix(),
                 {{{2, 0, 0, 2}, {0, 2, 0, 0}, {0, 0, 2, 0}}});
    // A quarter turn about z applied after the translation carries it onto the y axis.
    expectMatrix(convert(1209999, {1, 1, 1}, {0, 0, 90}, {1, 0, 0})->pin(P_TRANSFORM)->getMatrix(),
                 {{{0, -1, 0, 0}, {1, 0, 0, 1}, {0, 0, 1, 0}}});
}

// Both placements lead the conversion to the same transform node. Scaling the shift once gives 2;
// doing it again for the second placement would give 4.
TEST_F(GeometryPlacementTest, SharedTransformIsConvertedOnce) {
    root.initVersion(1209999, false);
    Node* first = root.createNode(NT_GEO_PLACEMENT, 0, "", false, true, {0, 0});
    Node* second = root.createNode(NT_GEO_PLACEMENT, 0, "", false, true, {0, 0});
    Node* transform = root.createNode(NT_TRANSFORM_3D, 0, "", false, true, {0, 0});
    transform->pin(P_SCALE)->setFloat3({2, 2, 2}, 0, false);
    transform->pin(P_TRANSLATION)->setFloat3({1, 0, 0}, 0, false);
    first->pin(P_TRANSFORM)->connectTo(transform, 0);
    second->pin(P_TRANSFORM)->connectTo(transform, 0);
    root.convertAndEvaluate(false);
    const Matrix<float> once{{{2, 0, 0, 2}, {0, 2, 0, 0}, {0, 0, 2, 0}}};
    expectMatrix(first->pin(P_TRANSFORM)->getMatrix(), once);
    expectMatrix(second->pin(P_TRANSFORM)->getMatrix(), once);
}

TEST_F(GeometryPlacementTest, CurrentFilesAndOtherInputsAreLeftAlone) {
    // 1210000 is the first version left alone; the tests above use 1209999, the last one that is
    // converted.
    Node* current = convert(1210000, {1, 1, 1}, {0, 0, 90}, {1, 0, 0});
    const Node* transform = current->pin(P_TRANSFORM)->inputNode();
    EXPECT_EQ(transform->pin(P_TRANSLATION)->getFloat3(), (Vec3<float>{1, 0, 0}));
    EXPECT_EQ(transform->pin(P_ROTATION)->getFloat3(), (Vec3<float>{0, 0, 90}));

    // This version is old enough for the conversion, so it is the kind of input node that must
    // keep the matrix unchanged.
    root.initVersion(1200000, false);
    Node* placement = root.createNode(NT_GEO_PLACEMENT, 0, "", false, true, {0, 0});
    Node* value = placement->pin(P_TRANSFORM)->createNode(NT_TRANSFORM_VALUE, 0, "", false, true, {0, 0});
    const Matrix<float> m{{{1, 0, 0, 5}, {0, 1, 0, 6}, {0, 0, 1, 7}}};
    // Set through the pin, after the value node has been created as its input.
    placement->pin(P_TRANSFORM)->setMatrix(m, 0, false);
    root.convertAndEvaluate(false);
    // Comparing the pointer shows that the node was not replaced. The matrix is compared exactly,
    // since nothing should have been calculated.
    EXPECT_EQ(placement->pin(P_TRANSFORM)->inputNode(), value);
    EXPECT_EQ(placement->pin(P_TRANSFORM)->getMatrix(), m);
}

// ---- scatter

class GeometryScatterTest : public SceneTest {
protected:
    // Stands in for reading files: scatters maps a path to its transforms, loads counts the reads,
    // and a path without an entry acts as a missing file.
    testdoubles::FakeVolumeLoader loader;

    // The identity with a shift along x, so that a single number tells one transform from another.
    static Matrix<float> moved(float x) { return {{{1, 0, 0, x}, {0, 1, 0, 0}, {0, 0, 1, 0}}}; }
    // Marks the change but does not evaluate, so a test can call onEvaluate itself and check what
    // it returns.
    static void setFile(Node* node, const std::string& file) {
        node->attributes().attribute(A_FILENAME).setString(file.c_str());
        node->attributes().markDirty(true);
    }
    // Returns a copy, and an empty list when the attribute holds no array, so results can be
    // compared directly.
    static std::vector<Matrix<float>> transforms(const Node* node) {
        const auto array = node->attributes().attribute(A_TRANSFORMS).getMatrixArray();
        if (!array) return {};
        return {array->begin(), array->end()};
    }
};

TEST_F(GeometryScatterTest, MissingFileKeepsThePreviousFileAndTransforms) {
    loader.scatters["/s/a.csv"] = {moved(1), moved(2)};
    auto* node = static_cast<GeometryScatterNode*>(add(NT_GEO_SCATTER));
    setFile(node, "/s/a.csv");
    EXPECT_TRUE(node->onEvaluate());
    EXPECT_EQ(transforms(node), (std::vector<Matrix<float>>{moved(1), moved(2)}));
    // While a file is set, the transforms can be read from it again and are left out of the saved
    // scene.
    EXPECT_FALSE(node->isAttributeSaved(A_TRANSFORMS));
    EXPECT_FALSE(node->isAttributeSaved(A_RELOAD));

    setFile(node, "/s/missing.csv");
    // The failed read returns false and puts the previous file name back, so name and transforms
    // still belong together.
    EXPECT_FALSE(node->onEvaluate());
    EXPECT_EQ(std::string(node->attributes().attribute(A_FILENAME).getString()), "/s/a.csv");
    EXPECT_EQ(transforms(node), (std::vector<Matrix<float>>{moved(1), moved(2)}));

    // Without a file the transforms become the node's own and are saved with the scene.
    setFile(node, "");
    EXPECT_TRUE(node->onEvaluate());
    EXPECT_EQ(transforms(node), (std::vector<Matrix<float>>{moved(1), moved(2)}));
    EXPECT_TRUE(node->isAttributeSaved(A_TRANSFORMS));
}

TEST_F(GeometryScatterTest, FilesAreSharedAndReloadReadsAgain) {
    loader.scatters["/s/a.csv"] = {moved(1)};
    Node* a = add(NT_GEO_SCATTER);
    Node* b = add(NT_GEO_SCATTER);
    for (Node* node : {a, b}) {
        setFile(node, "/s/a.csv");
        node->evaluate(false, true);
    }
    EXPECT_EQ(loader.loads, 1);
    // The second node found the resource of the first by its file name: one read, one shared
    // object.
    EXPECT_EQ(a->fileData().get(), b->fileData().get());

    // Acts as a file that changed on disk. The nodes do not notice until a reload is asked for.
    loader.scatters["/s/a.csv"] = {moved(3)};
    a->evaluate(false, true);
    EXPECT_EQ(loader.loads, 1);  // same name, no reload
    // The reload attribute works as a trigger: the evaluation reads the file again and sets it
    // back to false, so the next evaluation does not repeat the read.
    a->attributes().attribute(A_RELOAD).setBool(true);
    a->attributes().markDirty(true);
    a->evaluate(false, true);
    EXPECT_EQ(loader.loads, 2);
    EXPECT_FALSE(a->attributes().attribute(A_RELOAD).getBool());
    EXPECT_EQ(transforms(a), std::vector<Matrix<float>>{moved(3)});
    // The reload replaced the shared resource: the other node follows it.
    EXPECT_EQ(a->fileData().get(), b->fileData().get());
    // Node b was not evaluated again by this test, yet it shows the new transforms.
    EXPECT_EQ(transforms(b), std::vector<Matrix<float>>{moved(3)});
}

TEST_F(GeometryScatterTest, ChooserAsksForADataFile) {
    testdoubles::ScriptedFileChooser chooser;
    // Declared after the chooser it points to, so it is destroyed first and does not outlast it.
    testdoubles::ScopedFileChooser installed(&chooser);
    add(NT_GEO_SCATTER)->chooseFile("");
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, "Select data file");
    EXPECT_EQ(chooser.requests[0].wildcards, "*.csv;*.txt");
    EXPECT_EQ(chooser.requests[0].folderPreference, A_LAST_GEOMETRY_DIRECTORY);
}

// ---- material and object layer maps

class PropertyMapTest : public SceneTest {
protected:
    // Writes the slot names straight into the mesh attributes; no file is imported.
    Node* meshWithMaterials(const std::vector<std::string>& materials, const std::vector<std::string>& objects = {}) {
        Node* mesh = add(NT_GEO_MESH);
        mesh->attributes().attribute(A_MATERIAL_NAMES).setStringArray(testdoubles::textArray(materials));
        mesh->attributes().attribute(A_OBJECT_NAMES).setStringArray(testdoubles::textArray(objects));
        return mesh;
    }
    // Connects, marks the pin as changed and evaluates, in that order; a map leaves its pins alone
    // while its geometry input is unchanged. A null source disconnects the map.
    static void feed(Node* map, Node* source) {
        map->pin(P_GEOMETRY)->connectTo(source, 0);
        map->pin(P_GEOMETRY)->markChanged();
        map->evaluate(false, true);
    }
    static std::vector<NodePinType> pinTypes(const Node* node) {
        std::vector<NodePinType> types;
        for (const DynamicNodePin* pin : node->dynamicPins()) types.push_back(pin->type());
        return types;
    }
};

TEST_F(PropertyMapTest, MapsOfferTheSlotsOfTheMeshUpstream) {
    Node* mesh = meshWithMaterials({"wood", "steel"}, {"lid"});
    Node* materialMap = add(NT_MAT_MAP);
    feed(materialMap, mesh);
    EXPECT_EQ(pinNames(materialMap), (std::vector<std::string>{"wood", "steel"}));
    EXPECT_EQ(pinTypes(materialMap), (std::vector<NodePinType>{PT_MATERIAL, PT_MATERIAL}));
    // An unchanged geometry input leaves the pins as they are.
    EXPECT_FALSE(materialMap->onEvaluate());

    // A map has no slots of its own to offer, so the second map looks through the first to the
    // mesh.
    Node* chained = add(NT_MAT_MAP);
    feed(chained, materialMap);
    EXPECT_EQ(pinNames(chained), (std::vector<std::string>{"wood", "steel"}));

    // Behind two material maps the layer map still reaches the mesh, and takes the object names
    // from it, not the material names.
    Node* layerMap = add(NT_OBJECTLAYER_MAP);
    feed(layerMap, chained);
    EXPECT_EQ(pinNames(layerMap), std::vector<std::string>{"lid"});
    EXPECT_EQ(pinTypes(layerMap), std::vector<NodePinType>{PT_OBJECTLAYER});

    // A mesh without material names still gets one input, with an empty name, so that a material
    // can be attached.
    Node* unnamed = add(NT_MAT_MAP);
    feed(unnamed, meshWithMaterials({}));
    EXPECT_EQ(pinNames(unnamed), std::vector<std::string>{""});
}

TEST_F(PropertyMapTest, MapsFollowMeshesAcrossGraphLinkers) {
    Node* mesh = meshWithMaterials({"a", "b"});
    NodeGraph* graph = addGraph(GT_STANDARD, "inner");
    // The map is inside the inner graph and the mesh outside. Its direct source is this linker, so
    // the search has to continue through the linker's own input pin.
    Node* input = add(NT_IN_GEOMETRY, "in", graph);
    input->pin(P_INPUT)->connectTo(mesh, 0);
    Node* map = add(NT_MAT_MAP, "", graph);
    feed(map, input);
    EXPECT_EQ(pinNames(map), (std::vector<std::string>{"a", "b"}));
}

TEST_F(PropertyMapTest, VolumesGiveOneInputAndOtherGeometryNone) {
    Node* volume = add(NT_GEO_VOLUME);
    Node* materialMap = add(NT_MAT_MAP);
    feed(materialMap, volume);
    // A material map offers a medium for a volume, where a mesh would give it a material; the
    // layer map's pin type stays the same.
    EXPECT_EQ(pinTypes(materialMap), std::vector<NodePinType>{PT_MEDIUM});
    EXPECT_EQ(pinNames(materialMap), std::vector<std::string>{""});
    Node* layerMap = add(NT_OBJECTLAYER_MAP);
    feed(layerMap, volume);
    EXPECT_EQ(pinTypes(layerMap), std::vector<NodePinType>{PT_OBJECTLAYER});

    Node* map = add(NT_MAT_MAP);
    // Two pins are created first, so that the 0 below shows pins being removed and not merely
    // absent.
    feed(map, meshWithMaterials({"a", "b"}));
    ASSERT_EQ(map->dynPinCount(), 2u);
    feed(map, add(NT_GEO_GROUP));
    EXPECT_EQ(map->dynPinCount(), 0u);
}

TEST_F(PropertyMapTest, DisconnectingKeepsTheInputsAndRenamedSlotsKeepTheirMaterial) {
    Node* map = add(NT_MAT_MAP);
    Node* mesh = meshWithMaterials({"a", "b"});
    feed(map, mesh);
    Node* material = map->pin("a")->createNode(NT_MAT_DIFFUSE, 0, "", false, false, {0, 0});
    // Losing the geometry keeps the pins, so the material attached to "a" is not lost before
    // another mesh is connected.
    feed(map, nullptr);
    EXPECT_EQ(pinNames(map), (std::vector<std::string>{"a", "b"}));

    // Slots are matched by name, not by position: "a" moves from first to second place and keeps
    // its material node, "b" goes and "c" is new.
    feed(map, meshWithMaterials({"c", "a"}));
    EXPECT_EQ(pinNames(map), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(map->pin("a")->ownedItem(), material);
}

TEST_F(PropertyMapTest, LoadingAcceptsTheTypesOfTheMapKind) {
    Node* materialMap = add(NT_MAT_MAP);
    Node* layerMap = add(NT_OBJECTLAYER_MAP);
    EXPECT_NE(materialMap->addDynamicPinForLoading(PT_MATERIAL, "m"), nullptr);
    // The medium type is accepted as well, since a material map behind a volume has such a pin.
    EXPECT_NE(materialMap->addDynamicPinForLoading(PT_MEDIUM, "v"), nullptr);
    EXPECT_EQ(materialMap->addDynamicPinForLoading(PT_OBJECTLAYER, "o"), nullptr);
    EXPECT_NE(layerMap->addDynamicPinForLoading(PT_OBJECTLAYER, "o"), nullptr);
    EXPECT_EQ(layerMap->addDynamicPinForLoading(PT_MATERIAL, "m"), nullptr);
    // Unlike the group, the maps keep the stored names; the refused pins left nothing behind.
    EXPECT_EQ(pinNames(materialMap), (std::vector<std::string>{"m", "v"}));
    EXPECT_EQ(pinNames(layerMap), std::vector<std::string>{"o"});
}

}  // namespace
}  // namespace nodetypes_test
