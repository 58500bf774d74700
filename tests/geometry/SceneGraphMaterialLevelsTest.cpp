// The scene graph over the real shader system: which change levels a material edit moves. An emission power
// edit moves only the emitter and shader levels; a displacement amount edit rebuilds the tree.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "render/scenegraph/SceneGraph.h"
// After the render headers: it brings the whole namespace into the global one.
#include "ServiceDoubles.h"

using namespace Veltra;

namespace {

// One triangle mesh with one diffuse material, watched by a scene graph. Each update gets a higher
// level than the one before, so a change level equal to `level` moved in the latest update, and
// one that still equals a saved value did not.
class SceneGraphMaterialLevelsTest : public ::testing::Test {
protected:
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    // Members are destroyed in reverse order: the root graph goes before these services, and the
    // services before the doubles they point to. Keep this order.
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    std::unique_ptr<SceneGraph> graph;
    Node* material = nullptr;
    // The level of the latest update, raised before each use: SetUp updates at 1, attach() at 2,
    // and the edit under test at 3.
    uint64_t level = 0;

    Node* add(NodeType type) { return root.createNode(type, 0, "", false, true, {0, 0}); }

    void SetUp() override {
        Node* mesh = add(NT_GEO_MESH);
        AttributeSet& a = mesh->attributes();
        const std::vector<Vec3<float>> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        a.attribute(A_VERTICES).setFloat3Array(makeRef<ConstRefArray<Vec3<float>>>(vertices.data(), vertices.size()));
        a.attribute(A_VERTICES_PER_POLY).setIntArray(makeRef<ConstRefArray<int>>(std::initializer_list<int>{3}));
        const char* names[] = {"m"};
        a.attribute(A_MATERIAL_NAMES).setStringArray(makeRef<ConstRefArray<char const*>>(names, 1));
        a.markDirty(true);
        mesh->evaluate(false, true);
        material = add(NT_MAT_DIFFUSE);
        // The material goes to the first pin after the static ones, so the material name is set
        // and evaluated before this pin is used.
        mesh->pinIx(mesh->staticPinCount())->connectTo(material, 0);
        graph = std::make_unique<SceneGraph>();
        graph->setInputs({RefPtr<const AnimationSettings>(new AnimationSettings()), mesh});
        graph->update(++level);
    }
    void TearDown() override { graph.reset(); }

    // Gives the material a part, rebuilt at a new level so that the edit starts from a settled graph.
    void attach(PinId pin, Node* part) {
        material->pin(pin)->connectTo(part, 0);
        changes.sendConnectionChanged(material->pin(pin), part);
        graph->update(++level);
    }
};

TEST_F(SceneGraphMaterialLevelsTest, EmissionPowerEditMovesOnlyTheEmitterAndShaderLevels) {
    Node* emission = add(NT_EMIS_BLACKBODY);
    emission->pin(P_POWER)->setFloat(10.0f, 0, false);
    emission->pin(P_ILLUMINATION)->setBool(true, 0, false);
    attach(P_EMISSION, emission);
    // An empty list has to end the test here, because the first element is read next.
    ASSERT_EQ(graph->emitters().size(), 1u);
    ASSERT_FLOAT_EQ(graph->emitters()[0].power, 10.0f);
    // Saved only after attach(), whose own update may move these levels; from here on just the
    // power edit can.
    const uint64_t tree = graph->treeChangeLevel();
    const uint64_t displacement = graph->displacementChangeLevel();

    emission->pin(P_POWER)->setFloat(25.0f, 3, false);
    graph->update(++level);
    EXPECT_EQ(graph->treeChangeLevel(), tree);
    EXPECT_EQ(graph->displacementChangeLevel(), displacement);
    // Both levels have to be 3, the level of the update right after the edit, while the two saved
    // ones stay as they were.
    EXPECT_EQ(graph->emitterChangeLevel(), level);
    EXPECT_EQ(graph->shaderSystem().changeLevel(), level);
    EXPECT_FLOAT_EQ(graph->emitters()[0].power, 25.0f);
}

TEST_F(SceneGraphMaterialLevelsTest, DisplacementAmountEditRebuildsTheTree) {
    Node* displacement = add(NT_DISPLACEMENT);
    Node* image = add(NT_TEX_FLOATIMAGE);
    // One byte for each pixel of the 2 x 2 image.
    const unsigned char pixels[4] = {1, 2, 3, 4};
    image->attributes().attribute(A_BUFFER).setByteArray(makeRef<ConstRefArray<unsigned char>>(pixels, 4));
    image->attributes().attribute(A_SIZE).setInt2({2, 2});
    displacement->pin(P_TEXTURE)->connectTo(image, 0);
    displacement->pin(P_AMOUNT)->setFloat(0.5f, 0, false);
    attach(P_DISPLACEMENT, displacement);
    ASSERT_EQ(graph->displacements().size(), 1u);
    // Already enabled before the edit, so what follows comes from the new amount and not from
    // displacement being switched on.
    ASSERT_TRUE(graph->displacements()[0].enabled);

    displacement->pin(P_AMOUNT)->setFloat(0.75f, 3, false);
    graph->update(++level);
    EXPECT_EQ(graph->treeChangeLevel(), level);
    EXPECT_EQ(graph->displacementChangeLevel(), level);
    EXPECT_FLOAT_EQ(graph->displacements()[0].amount, 0.75f);
}

}  // namespace
