// The scene graph: the tree built from the geometry root (groups, placements, scatters, shared leaves), the
// material assignments with the preview slot, the change levels edits move, and the baking visibility.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RenderSceneFixture.h"
#include "services/AppServices.h"
#include "nodes/NodePin.h"
#include "nodetypes/nodes/MeshAttributes.h"
#include "render/scenegraph/SceneGraph.h"
#include "rendertestsupport/OneTriangleMesh.h"

using namespace Veltra;

namespace {

// Hands out indices like the stand-in and remembers the item behind each; records come from the script.
class ScriptedShaderSystem : public NullSceneShaderSystem {
public:
    // The position in this list is the material index: materialInfo looks an index up here, so
    // every index handed out needs its push.
    std::vector<NodeItem*> added;
    // Stays -1 until a preview material is added, and goes back to -1 with each compile.
    int previewIndex = -1;
    // Keyed by item and not by index, so a script written once still holds after a compile has
    // numbered the materials anew.
    std::map<NodeItem*, MaterialGeometryRecord> records;
    int compiles = 0;

    // The list is emptied before the base class compiles, so it holds only what was added since
    // the latest compile began. Tests read a changed first entry as proof that the materials were
    // assigned again.
    void compile(uint64_t level) override {
        ++compiles;
        added.clear();
        previewIndex = -1;
        NullSceneShaderSystem::compile(level);
    }
    uint32_t addMaterial(NodeItem* item, NodePin* pin) override {
        added.push_back(item);
        return NullSceneShaderSystem::addMaterial(item, pin);
    }
    uint32_t addPreviewMaterial(NodeItem* item) override {
        // Taken before the push, so it is the new item's own position: with two items already in
        // the list the preview gets 2.
        previewIndex = static_cast<int>(added.size());
        added.push_back(item);
        return NullSceneShaderSystem::addPreviewMaterial(item);
    }
    // An index past the end and an item without a scripted record both give a default record, so a
    // test scripts only the materials it cares about.
    MaterialGeometryRecord materialInfo(uint32_t index) const override {
        if (index >= added.size()) return {};
        auto found = records.find(added[index]);
        return found != records.end() ? found->second : MaterialGeometryRecord();
    }
};

RefPtr<ConstRefArray<char const*>> texts(const std::vector<std::string>& values) {
    std::vector<const char*> pointers;
    for (const std::string& value : values) pointers.push_back(value.c_str());
    return makeRef<ConstRefArray<char const*>>(pointers.data(), pointers.size());
}

// The offset sits in the last column, m[row][3]; the rest stays the identity.
Matrix<float> translation(float x, float y, float z) {
    Matrix<float> m = Matrix<float>::identity();
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;
    return m;
}

// The node must not be null. The kind check is an EXPECT because GoogleTest's fatal assertions
// work only in functions that return void.
const scenetree::TransformSceneGraphNode& asTransform(const RefPtr<scenetree::SceneGraphNode>& node) {
    EXPECT_EQ(node->kind, scenetree::kTransformNode);
    return static_cast<const scenetree::TransformSceneGraphNode&>(*node);
}

// The reference points into the node and holds no count of its own, so something else, here the
// graph's tree, must keep the node alive while it is used.
const scenetree::GroupSceneGraphNode& asGroup(const RefPtr<scenetree::SceneGraphNode>& node) {
    EXPECT_EQ(node->kind, scenetree::kGroupNode);
    return static_cast<const scenetree::GroupSceneGraphNode&>(*node);
}

class SceneGraphTest : public rendertest::RenderSceneTest {
protected:
    // Not owned: the graph takes the object in SetUp, so this pointer is good only until the graph
    // is reset.
    ScriptedShaderSystem* shaders = nullptr;
    std::unique_ptr<SceneGraph> graph;
    // Raised before each update, so it equals the level of the latest one. After a build at 1 and
    // an update at 2, a change level still at 1 means that part was left alone.
    uint64_t level = 0;

    void SetUp() override {
        auto scripted = std::make_unique<ScriptedShaderSystem>();
        // Read before the move below, which leaves the unique_ptr empty.
        shaders = scripted.get();
        graph = std::make_unique<SceneGraph>(std::move(scripted));
    }
    void TearDown() override {
        // The graph goes first, while the nodes it was built from still exist. The ball mesh is
        // set through a static call and would otherwise outlast the node that this test made.
        graph.reset();
        AppServices::setMaterialBallMesh(nullptr);
    }

    // A one-triangle mesh with the named material slots.
    Node* mesh(const std::vector<std::string>& materials = {"m"}) {
        Node* node = add(NT_GEO_MESH);
        AttributeSet& a = node->attributes();
        rendertestsupport::setOneTriangle(a);
        a.attribute(A_MATERIAL_NAMES).setStringArray(texts(materials));
        // The node has to take up the new names before a test connects materials: the evaluation
        // gives it the material pins, one for each name, that materialPin reaches.
        a.markDirty(true);
        node->evaluate(false, true);
        return node;
    }
    // The pins exist only once the count is set and the node evaluated, hence connecting comes
    // last. A null input still takes up a pin and leaves it unconnected: {leaf, nullptr} makes a
    // group with two pins, one of them empty.
    Node* group(const std::vector<Node*>& inputs) {
        Node* node = add(NT_GEO_GROUP);
        node->attributes().attribute(A_PIN_COUNT).setInt(static_cast<int32_t>(inputs.size()));
        node->attributes().markDirty(true);
        node->evaluate(false, true);
        for (size_t i = 0; i < inputs.size(); ++i)
            if (inputs[i] != nullptr) node->pinIx(static_cast<uint32_t>(i))->connectTo(inputs[i], 0);
        return node;
    }
    Node* placement(Node* geometry, bool withTransform = true) {
        Node* node = add(NT_GEO_PLACEMENT);
        node->pin(P_GEOMETRY)->connectTo(geometry, 0);
        // A new placement already has a source on its transform pin, which other tests write to,
        // so going without one takes an explicit disconnect.
        if (!withTransform) node->pin(P_TRANSFORM)->connectTo(nullptr, 0);
        return node;
    }
    // Material pins follow the static ones: on a node with s static pins, slot 2 is pin s + 2. The
    // node must have been evaluated with its material names first.
    NodePin* materialPin(Node* node, uint32_t slot) { return node->pinIx(node->staticPinCount() + slot); }

    void build(Node* root, Node* previewMaterial = nullptr, Node* environment = nullptr) {
        SceneGraphInputs inputs;
        // A new object on every call but with equal values, so building twice from the same nodes
        // also checks that settings are not compared by address.
        inputs.animation = RefPtr<const AnimationSettings>(new AnimationSettings());
        inputs.geometry = root;
        inputs.material = previewMaterial;
        inputs.environment = environment;
        graph->setInputs(inputs);
        graph->update(++level);
    }
    // Events and edits only mark what is out of date; the change levels move here.
    void update() { graph->update(++level); }
};

// ---- structure ----

TEST_F(SceneGraphTest, EmptyGroupsAndUnconnectedPinsAreLeftOut) {
    Node* leaf = mesh();
    // Three pins, but only the first leads to geometry: the second holds a group with nothing
    // connected and the third is itself unconnected.
    Node* outer = group({leaf, group({nullptr, nullptr}), nullptr});
    build(outer);
    const auto& top = asGroup(graph->tree());
    ASSERT_EQ(top.children.size(), 1u);
    EXPECT_EQ(top.children[0]->kind, scenetree::kMeshLeaf);

    // A group of nothing but empty groups yields nothing at all.
    build(group({group({nullptr}), nullptr}));
    // Emptiness passes upwards: the inner group yields nothing, which leaves the outer one without
    // children, and the tree is null rather than a group of zero.
    EXPECT_EQ(graph->tree(), nullptr);
}

TEST_F(SceneGraphTest, PlacementWithoutTransformYieldsItsChild) {
    build(placement(mesh(), false));
    ASSERT_NE(graph->tree(), nullptr);
    EXPECT_EQ(graph->tree()->kind, scenetree::kMeshLeaf);
}

TEST_F(SceneGraphTest, PlacementWithoutGeometryYieldsNothing) {
    Node* empty = add(NT_GEO_PLACEMENT);
    // The mesh beside it keeps the group alive, so the missing placement shows as one child out of
    // two inputs.
    build(group({empty, mesh()}));
    EXPECT_EQ(asGroup(graph->tree()).children.size(), 1u);
}

TEST_F(SceneGraphTest, MeshUnderTwoPlacementsIsOneSharedLeaf) {
    Node* leaf = mesh();
    Node* a = placement(leaf);
    Node* b = placement(leaf);
    b->pin(P_TRANSFORM)->source()->attributes().attribute(A_TRANSFORM).setMatrix(translation(5, 0, 0));
    build(group({a, b}));
    const auto& top = asGroup(graph->tree());
    ASSERT_EQ(top.children.size(), 2u);
    const auto& first = asTransform(top.children[0]);
    const auto& second = asTransform(top.children[1]);
    // Compares addresses: two leaves with equal content would not do.
    EXPECT_EQ(first.child.get(), second.child.get());
    EXPECT_EQ(first.child->kind, scenetree::kMeshLeaf);
    ASSERT_EQ(first.transforms.size(), 1u);
    ASSERT_EQ(second.transforms.size(), 1u);
    // One material index for the one leaf: the shared subtree was built once.
    EXPECT_EQ(graph->materialCount(), 1u);
}

TEST_F(SceneGraphTest, ScatterScalesTranslationsByTheImportUnitAndSharesItsChild) {
    Node* scatter = add(NT_GEO_SCATTER);
    scatter->pin(P_GEOMETRY)->connectTo(mesh(), 0);
    std::vector<Matrix<float>> matrices;
    for (int i = 0; i < 4; ++i) {
        Matrix<float> m = translation(100.0f * (i + 1), 200.0f, -300.0f);
        // The rotation is there to show that the unit scales the translation column alone.
        m.m[0][0] = 0;  // a quarter turn about z
        m.m[0][1] = -1;
        m.m[1][0] = 1;
        m.m[1][1] = 0;
        matrices.push_back(m);
    }
    scatter->attributes().attribute(A_TRANSFORMS)
        .setMatrixArray(makeRef<ConstRefArray<Matrix<float>>>(matrices.data(), matrices.size()));
    scatter->attributes().attribute(A_GEOIMP_SCALE_UNIT).setInt(CENTIMETERS);
    build(scatter);

    const auto& top = asGroup(graph->tree());
    ASSERT_EQ(top.children.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const auto& instance = asTransform(top.children[i]);
        // Each instance is compared with the first, so all four must point at one child.
        EXPECT_EQ(instance.child.get(), asTransform(top.children[0]).child.get());
        ASSERT_EQ(instance.transforms.size(), 1u);
        const Matrix<float>& m = instance.transforms[0];
        // Centimetres become metres by 0.01: x runs 1, 2, 3, 4 over the instances, while 200 gives
        // 2 and -300 gives -3. The rotation entries below must come through as they were set.
        EXPECT_FLOAT_EQ(m.m[0][3], 100.0f * (i + 1) * 0.01f);
        EXPECT_FLOAT_EQ(m.m[1][3], 2.0f);
        EXPECT_FLOAT_EQ(m.m[2][3], -3.0f);
        EXPECT_EQ(m.m[0][1], -1.0f);
        EXPECT_EQ(m.m[1][0], 1.0f);
        EXPECT_EQ(m.m[2][2], 1.0f);
    }
}

TEST_F(SceneGraphTest, MeshWithoutPolygonsHairOrSpheresYieldsNothing) {
    // Added without the triangle that mesh() sets, so the node has no geometry to show.
    Node* hollow = add(NT_GEO_MESH);
    build(group({hollow, mesh()}));
    EXPECT_EQ(asGroup(graph->tree()).children.size(), 1u);
}

// ---- materials ----

TEST_F(SceneGraphTest, MaterialBallSlotTwoTakesThePreviewedMaterial) {
    Node* ball = mesh({"a", "b", "c", "d"});
    AppServices::setMaterialBallMesh(ball);
    std::vector<Node*> own;
    for (uint32_t i = 0; i < 4; ++i) {
        own.push_back(add(NT_MAT_DIFFUSE));
        materialPin(ball, i)->connectTo(own.back(), 0);
    }
    Node* previewed = add(NT_MAT_GLOSSY);
    build(ball, previewed);
    ASSERT_EQ(shaders->added.size(), 4u);
    EXPECT_EQ(shaders->added[0], own[0]);
    EXPECT_EQ(shaders->added[1], own[1]);
    // Slot 2 has a material of its own connected, yet the previewed one is registered in its
    // place; with four entries in all, own[2] is not added anywhere.
    EXPECT_EQ(shaders->added[2], previewed);
    EXPECT_EQ(shaders->previewIndex, 2);
    EXPECT_EQ(shaders->added[3], own[3]);
}

TEST_F(SceneGraphTest, OuterMaterialMapWinsOverTheMeshPin) {
    Node* leaf = mesh({"a"});
    Node* inner = add(NT_MAT_DIFFUSE);
    materialPin(leaf, 0)->connectTo(inner, 0);
    Node* map = add(NT_MAT_MAP);
    map->pin(P_GEOMETRY)->connectTo(leaf, 0);
    // Evaluated after the leaf is connected, since the map's material pins come from the geometry
    // below it.
    map->evaluate(false, true);
    // The loop keeps the first material pin it meets and ignores later ones.
    NodePin* mapSlot = nullptr;
    for (uint32_t i = 0; i < map->pinCount(); ++i)
        if (map->pinIx(i)->type() == PT_MATERIAL) mapSlot = mapSlot != nullptr ? mapSlot : map->pinIx(i);
    ASSERT_NE(mapSlot, nullptr);
    Node* outer = add(NT_MAT_GLOSSY);
    mapSlot->connectTo(outer, 0);
    build(map);
    // A single entry means the inner material is not even registered, not merely overruled.
    ASSERT_EQ(shaders->added.size(), 1u);
    EXPECT_EQ(shaders->added[0], outer);
}

// ---- change levels ----

struct RecordEdit {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // A plain function pointer: the lambdas in the table cannot capture anything.
    void (*edit)(MaterialGeometryRecord&);
    // A rebuild moves the emitter and displacement levels as well, so the two flags below matter
    // only for a row that does not rebuild. EdgeRounding has both false and still expects both
    // levels to move.
    bool rebuildsTree;
    bool movesEmitters;
    bool movesDisplacement;
};

class SceneGraphRecordEdit : public SceneGraphTest, public ::testing::WithParamInterface<RecordEdit> {};

TEST_P(SceneGraphRecordEdit, MovesOnlyTheLevelsOfWhatChanged) {
    const RecordEdit& edit = GetParam();
    Node* leaf = mesh();
    Node* material = add(NT_MAT_DIFFUSE);
    materialPin(leaf, 0)->connectTo(material, 0);
    // Scripted before the build, so the graph starts from power 10 and each edit is measured
    // against it.
    shaders->records[material].emitter = {1, 10.0f, false, 1.0f};
    build(leaf);
    const uint64_t built = level;
    ASSERT_EQ(graph->treeChangeLevel(), built);

    // A copy: the script keeps the old record, and the edited one reaches the graph only through
    // onMaterialChanged.
    MaterialGeometryRecord record = shaders->records[material];
    edit.edit(record);
    graph->onMaterialChanged(0, record);
    update();
    EXPECT_EQ(graph->treeChangeLevel(), edit.rebuildsTree ? level : built);
    // Each side is a bool, so a level that moves without reason fails just like one that stays
    // behind. With the build at 1 and the update at 2, SameRecord must leave every level at 1.
    EXPECT_EQ(graph->emitterChangeLevel() == level, edit.movesEmitters || edit.rebuildsTree);
    EXPECT_EQ(graph->displacementChangeLevel() == level, edit.movesDisplacement || edit.rebuildsTree);
    // Displacement is not named here because no row moves it without also rebuilding the tree.
    EXPECT_EQ(graph->latestChangeLevel() == level, edit.movesEmitters || edit.rebuildsTree);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, SceneGraphRecordEdit,
    ::testing::Values(
        RecordEdit{"EmissionPower", [](MaterialGeometryRecord& r) { r.emitter.power = 20.0f; }, false, true, false},
        RecordEdit{"SameRecord", [](MaterialGeometryRecord&) {}, false, false, false},
        RecordEdit{"DisplacementAmount",
                   [](MaterialGeometryRecord& r) {
                       r.displacement.enabled = true;
                       r.displacement.amount = 0.5f;
                   },
                   true, false, true},
        RecordEdit{"EdgeRounding", [](MaterialGeometryRecord& r) { r.edgeRounding = 0.1f; }, true, false, false}),
    [](const ::testing::TestParamInfo<RecordEdit>& info) { return std::string(info.param.name); });

TEST_F(SceneGraphTest, EnabledDisplacementZeroesTheEmitterSamplingRate) {
    Node* leaf = mesh();
    Node* material = add(NT_MAT_DIFFUSE);
    materialPin(leaf, 0)->connectTo(material, 0);
    MaterialGeometryRecord& record = shaders->records[material];
    record.emitter = {1, 10.0f, false, 3.0f};
    record.displacement.enabled = true;
    build(leaf);
    ASSERT_EQ(graph->emitters().size(), 1u);
    // The emitter stays in the list with its power of 10; only the rate drops, from the scripted 3
    // to 0.
    EXPECT_EQ(graph->emitters()[0].samplingRate, 0.0f);
    EXPECT_EQ(graph->emitters()[0].power, 10.0f);
}

TEST_F(SceneGraphTest, ReconnectingAMaterialReassignsWithoutARebuildUnlessItsGeometryDiffers) {
    Node* leaf = mesh();
    Node* first = add(NT_MAT_DIFFUSE);
    Node* same = add(NT_MAT_DIFFUSE);
    Node* displaced = add(NT_MAT_DIFFUSE);
    shaders->records[displaced].displacement.enabled = true;
    shaders->records[displaced].displacement.amount = 0.25f;
    materialPin(leaf, 0)->connectTo(first, 0);
    build(leaf);
    const uint64_t built = level;
    const void* leafNode = graph->tree().get();

    materialPin(leaf, 0)->connectTo(same, 0);
    // Sent after the pin is connected, so the graph finds the new source in place when it handles
    // the event.
    changes.sendConnectionChanged(materialPin(leaf, 0), same);
    update();
    EXPECT_EQ(graph->treeChangeLevel(), built);
    // The same address shows that the tree was kept, not rebuilt into an equal one.
    EXPECT_EQ(graph->tree().get(), leafNode);
    ASSERT_FALSE(shaders->added.empty());
    // Index 0 now stands for the new material, which takes a fresh compile: without one the list
    // would still begin with the first material.
    EXPECT_EQ(shaders->added[0], same);

    // The same step again, but this material's record differs in displacement from the one it
    // replaces, and that is part of the geometry.
    materialPin(leaf, 0)->connectTo(displaced, 0);
    changes.sendConnectionChanged(materialPin(leaf, 0), displaced);
    update();
    EXPECT_EQ(graph->treeChangeLevel(), level);
    EXPECT_EQ(graph->displacementChangeLevel(), level);
    ASSERT_EQ(graph->displacements().size(), 1u);
    EXPECT_EQ(graph->displacements()[0].amount, 0.25f);
}

TEST_F(SceneGraphTest, DeletingTheEnvironmentForcesAShaderRebuildButNoTreeRebuild) {
    Node* environment = add(NT_ENV_DAYLIGHT);
    build(mesh(), nullptr, environment);
    const uint64_t built = level;
    ASSERT_EQ(shaders->rootItem(SceneShaderSystem::ROOT_ENVIRONMENT), environment);

    root.deleteItem(environment, false);
    // Checked before the update: the deletion itself must clear the root item, as nothing may hold
    // the node until the next update.
    EXPECT_EQ(shaders->rootItem(SceneShaderSystem::ROOT_ENVIRONMENT), nullptr);
    update();
    EXPECT_EQ(graph->treeChangeLevel(), built);
    EXPECT_EQ(shaders->changeLevel(), level);
    EXPECT_EQ(graph->latestChangeLevel(), level);
}

TEST_F(SceneGraphTest, ValueEditOfAMeshRebuildsTheTree) {
    Node* leaf = mesh();
    build(leaf);
    changes.sendValueChanged(leaf);
    // The event only raises the flag; the level follows in the update.
    EXPECT_TRUE(graph->treeDirty());
    update();
    EXPECT_EQ(graph->treeChangeLevel(), level);
}

TEST_F(SceneGraphTest, DeletingThePreviewedMaterialForgetsItBeforeItIsFreed) {
    Node* ball = mesh({"a", "b", "c"});
    AppServices::setMaterialBallMesh(ball);
    Node* previewed = add(NT_MAT_GLOSSY);
    build(ball, previewed);
    root.deleteItem(previewed, false);
    update();
    // The rebuild after the deletion adds no material of the freed node.
    for (NodeItem* item : shaders->added) EXPECT_NE(item, static_cast<NodeItem*>(previewed));
    // The ball mesh itself was not deleted, yet the graph lets go of its geometry root too when
    // the previewed material goes.
    EXPECT_EQ(graph->geometryRoot(), nullptr);
}

TEST_F(SceneGraphTest, UnchangedInputsKeepTheTree) {
    Node* leaf = mesh();
    build(leaf);
    const uint64_t built = level;
    build(leaf);
    EXPECT_EQ(graph->treeChangeLevel(), built);
    // False means nothing changed: build already passed settings with these default values.
    EXPECT_FALSE(graph->setAnimationSettings(AnimationSettings()));
}

TEST_F(SceneGraphTest, AFrameRateChangeRebuildsOnlyASceneThatObservesTime) {
    for (const bool moving : {false, true}) {
        Node* leaf = mesh();
        if (moving) {
            // One speed for each of the triangle's three vertices; having them is what makes the
            // scene observe time.
            const std::vector<Vec3<float>> speeds(3, Vec3<float>{1, 0, 0});
            leaf->attributes().attribute(A_POLY_VERTEX_SPEED)
                .setFloat3Array(makeRef<ConstRefArray<Vec3<float>>>(speeds.data(), speeds.size()));
        }
        // Both passes use the same graph, so the second also replaces the root of the first.
        build(leaf);
        EXPECT_EQ(graph->observesTime(), moving);
        changes.notifyTimeChanged({TimeChangeEvent::FRAME_RATE_CHANGED, nullptr});
        EXPECT_EQ(graph->treeDirty(), moving);
        // Other time events never rebuild: changed values arrive as value events.
        update();
        // The update just before has cleared the flag left by the frame rate event, so a raised
        // flag here could come only from this one.
        changes.notifyTimeChanged({TimeChangeEvent::TIME_CHANGED, &root});
        EXPECT_FALSE(graph->treeDirty());
    }
}

// ---- baking visibility ----

TEST_F(SceneGraphTest, BakingVisibilityIsCopiedBeforeAWriteWhileShared) {
    Node* leaf = mesh();
    // Loaded as one object layer, the mesh gives a visibility vector of exactly one entry.
    leaf->attributes().attribute(A_GEOIMP_OBJECT_LAYER_IMPORT).setInt(LOAD_AS_ONE_OBJECT_LAYER);
    leaf->attributes().markDirty(true);
    leaf->evaluate(false, true);
    build(leaf);
    uint64_t visibilityLevel = 0;
    EXPECT_TRUE(graph->bakingVisibility(visibilityLevel)->empty());

    // A group of its own: the layer's bit is set only when the mesh has UVs in the selected set.
    EXPECT_TRUE(graph->setBakingSettings(5, 1));
    update();
    // Holding this reference is what makes the vector shared; from here on the graph may not write
    // into it.
    RefPtr<SceneGraph::Visibility> shared = graph->bakingVisibility(visibilityLevel);
    EXPECT_EQ(visibilityLevel, level);
    ASSERT_EQ(shared->size(), 1u);
    EXPECT_FALSE((*shared)[0]);

    // The object layer's group becomes the camera's: the graph writes a fresh vector, not the shared one.
    graph->bakingGroupChanged(0, 5);
    EXPECT_FALSE((*shared)[0]);
    RefPtr<SceneGraph::Visibility> current = graph->bakingVisibility(visibilityLevel);
    EXPECT_EQ(current.get(), shared.get());  // no UVs: the bit stays false, nothing written
    const std::vector<Vec3<float>> uvs = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    leaf->attributes().attribute(A_UVWS).setFloat3Array(makeRef<ConstRefArray<Vec3<float>>>(uvs.data(), uvs.size()));
    // The same call as before, and this time the mesh has UVs, so the bit turns from false to
    // true. The UVs were set without an event or update, so the call itself must look at the mesh.
    graph->bakingGroupChanged(0, 5);
    current = graph->bakingVisibility(visibilityLevel);
    // The change went into a new vector, and the holder of the old one still reads false.
    EXPECT_NE(current.get(), shared.get());
    EXPECT_TRUE((*current)[0]);
    EXPECT_FALSE((*shared)[0]);
}

}  // namespace
