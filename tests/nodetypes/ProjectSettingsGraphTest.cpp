// The project settings graph: its fixed items and the preview render target's defaults, the repair of
// duplicates, the protected items, and the project settings node's value checks and shutter upgrade.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "nodes/NodePin.h"
#include "nodes/Upgrade.h"
#include "nodetypes/descriptions/GraphTypes.h"
#include "nodetypes/graphs/ProjectSettingsGraph.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

class ProjectSettingsGraphTest : public SceneTest {
protected:
    ProjectSettingsGraph graph{nullptr};

    // Reads the power from the node connected to the environment pin. Both this and
    // kernelMaxSamples need the pin to exist and to have an input node, as neither is checked.
    static float environmentPower(Node& target) {
        return target.pin(P_ENVIRONMENT)->inputNode()->pin(P_POWER)->getFloat();
    }
    static int kernelMaxSamples(Node& target) {
        return target.pin(P_KERNEL)->inputNode()->pin(P_MAX_SAMPLES)->getInt();
    }
};

TEST_F(ProjectSettingsGraphTest, NewGraphHoldsSettingsPreviewTargetAndEmptyStorage) {
    // The three are the settings node, the preview render target and the script storage graph. A
    // version node is not among them.
    EXPECT_EQ(graph.items().size(), 3u);
    ASSERT_NE(graph.projectSettingsNode(), nullptr);
    Node* target = graph.previewRenderTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->name(), "Preview Render Target");
    EXPECT_FLOAT_EQ(environmentPower(*target), 0.65f);
    EXPECT_EQ(kernelMaxSamples(*target), 500);
    ASSERT_NE(graph.scriptStorageGraph(), nullptr);
    EXPECT_TRUE(graph.scriptStorageGraph()->items().empty());
}

TEST_F(ProjectSettingsGraphTest, AnExistingPreviewTargetKeepsItsValuesAndGetsItsName) {
    Node* target = graph.previewRenderTarget();
    // 0.3 differs from the 0.65 of a new graph, so defaults applied again would be noticed. The
    // name is treated the other way round: evaluation puts the fixed one back.
    target->pin(P_ENVIRONMENT)->inputNode()->pin(P_POWER)->setFloat(0.3f, 0, false);
    target->setName("mine");
    graph.onEvaluate();
    EXPECT_EQ(graph.previewRenderTarget(), target);
    EXPECT_EQ(target->name(), "Preview Render Target");
    EXPECT_FLOAT_EQ(environmentPower(*target), 0.3f);
}

TEST_F(ProjectSettingsGraphTest, EvaluationKeepsTheFirstOfEachFixedType) {
    Node* target = graph.previewRenderTarget();
    Node* version = graph.createNode(NT_NUB_VERSION, 0, "", false, true, {0, 0});
    graph.createNode(NT_NUB_VERSION, 0, "", false, true, {0, 0});
    graph.createNode(NT_RENDERTARGET, 0, "", false, true, {0, 0});
    graph.createGraph(GT_SCRIPT_STORAGE, 0, "", false, {0, 0});
    // The graph holds seven items here: its own three, two version nodes, a second render target
    // and a second script storage. Evaluation removes one duplicate of each of the three types,
    // which leaves four.
    graph.onEvaluate();
    EXPECT_EQ(graph.items().size(), 4u);
    EXPECT_EQ(graph.previewRenderTarget(), target);
    // Of two version nodes the one created first survives, so the pointer from the first call
    // stays valid.
    EXPECT_EQ(findNubVersionNode(graph), version);
}

TEST_F(ProjectSettingsGraphTest, ProtectedItemsAreRefusedThroughTheGraphAndTheOwner) {
    // A new graph has no version node, so one is added to be tested along with the three fixed
    // items.
    graph.createNode(NT_NUB_VERSION, 0, "", false, true, {0, 0});
    // The same graph seen through its owner interface; each edit is tried on one or both of these
    // ways in.
    NodeItemOwner* owner = graph.asOwner();
    for (NodeItem* item : {static_cast<NodeItem*>(graph.projectSettingsNode()),
                           static_cast<NodeItem*>(graph.previewRenderTarget()),
                           static_cast<NodeItem*>(graph.scriptStorageGraph()),
                           static_cast<NodeItem*>(findNubVersionNode(graph))}) {
        owner->deleteItem(item, false);
        graph.deleteItem(item, false);
        EXPECT_EQ(owner->replaceByNode(item, NT_FLOAT, false, false, true), nullptr);
        EXPECT_EQ(graph.replaceByGraph(item, GT_STANDARD, false, false), nullptr);
        // The deletions report nothing, so ownership after all four attempts is the proof that
        // they were refused.
        EXPECT_TRUE(graph.owns(item));
    }
    // A null item is answered with null, too.
    EXPECT_EQ(graph.replaceByNode(nullptr, NT_FLOAT, false, false, true), nullptr);
    // The counterpart: an ordinary node raises the count from four to five and can be deleted
    // again, so the refusal is bound to the protected items.
    Node* other = graph.createNode(NT_FLOAT, 0, "", false, true, {0, 0});
    graph.deleteItem(other, false);
    EXPECT_EQ(graph.items().size(), 4u);
}

TEST_F(ProjectSettingsGraphTest, OutOfRangeSubsamplingAndClayModeFallBack) {
    struct Case {
        AttributeId id;
        int written;
        int expected;
    };
    // Subsampling keeps 2 and 4 but turns the 3 between them into 1, so a check of the lower and
    // upper bound would not do. Clay mode keeps 2 and turns both 5 and -1 into 0.
    const Case cases[] = {{A_SUBSAMPLING, 3, 1}, {A_SUBSAMPLING, 4, 4}, {A_SUBSAMPLING, 2, 2},
                          {A_CLAY_MODE, 5, 0},   {A_CLAY_MODE, -1, 0}, {A_CLAY_MODE, 2, 2}};
    Node& settings = *graph.projectSettingsNode();
    for (const Case& c : cases) {
        Attribute& attribute = settings.attributes().attribute(c.id);
        attribute.setInt(c.written);
        // The correction happens during evaluation, so the written value has to be marked as a
        // change first.
        settings.attributes().markDirty(true);
        settings.evaluate(false, false);
        EXPECT_EQ(settings.attributes().attribute(c.id).getInt(), c.expected) << c.id << " " << c.written;
    }
}

TEST_F(ProjectSettingsGraphTest, OldScenesHandTheirShutterToTheLoaderAndANewGraphForgetsIt) {
    // A scene of version 3000006 supplies a settings node that has the shutter attributes. The
    // upgrade itself runs on the current node and gets the old attributes as an argument.
    RootNodeGraph old(standardGraphInfo(), "Scene", 3000006);
    Node* oldSettings = old.createNode(NT_PROJECT_SETTINGS, 0, "", false, true, {0, 0});
    oldSettings->attributes().attribute(A_SHUTTER_TIME).setFloat(1.0f / 48);
    oldSettings->attributes().attribute(A_SHUTTER_ALIGNMENT).setInt(2);
    Node& settings = *graph.projectSettingsNode();
    UpgradeContext context;

    // One version above the limit nothing is handed over. This call has to come first, because the
    // handed-over shutter stays present once it is set.
    settings.upgrade(3000007, oldSettings->attributes(), nullptr, context);
    EXPECT_FALSE(legacyShutter().present);

    settings.upgrade(3000006, oldSettings->attributes(), nullptr, context);
    EXPECT_TRUE(legacyShutter().present);
    // The time arrives unchanged as 1/48, and 1/48 times 24 is 0.5.
    EXPECT_FLOAT_EQ(legacyShutter().time * 24, 0.5f);
    EXPECT_EQ(legacyShutter().alignment, 2);

    // The shutter is kept outside the graphs, so one left from an earlier scene would otherwise
    // reach the next. Constructing a graph clears it, which also gives each test of this fixture a
    // clean start.
    ProjectSettingsGraph next(nullptr);
    EXPECT_FALSE(legacyShutter().present);
}

}  // namespace
}  // namespace nodetypes_test
