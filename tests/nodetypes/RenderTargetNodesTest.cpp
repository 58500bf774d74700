// The render target, render passes and render layer nodes: the default inputs of a new render target, the
// render passes pins taken from the pass table, unique render target names and the conversions of old scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "nodes/NodePin.h"
#include "nodes/NodeSize.h"
#include "nodes/Upgrade.h"
#include "nodetypes/nodes/RenderSettingsNodes.h"
#include "render/passes/RenderPassTable.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// Answers NT_UNKNOWN in three cases: the node has no such pin, the pin owns nothing, or the owned
// item is not a node. A caller that has to tell a missing pin from an empty one must check the pin
// itself as well.
NodeType ownedType(const Node& node, PinId id) {
    const NodePin* pin = node.pin(id);
    if (pin == nullptr || pin->ownedItem() == nullptr || !pin->ownedItem()->isNode()) return NT_UNKNOWN;
    return pin->ownedItem()->asNode().type();
}

class RenderTargetTest : public SceneTest {
protected:
    // Differs from SceneTest::add in the fifth argument of createNode, which is true here and
    // false there. The test of the default inputs needs the node made this way.
    Node* configured(NodeType type, const std::string& name = "", NodeGraph* graph = nullptr) {
        return (graph != nullptr ? graph : &root)->createNode(type, 0, name, false, true, {0, 0});
    }
};

TEST_F(RenderTargetTest, NewRenderTargetOwnsItsDefaultNodesInPinOrder) {
    Node* target = configured(NT_RENDERTARGET);
    ASSERT_NE(target, nullptr);
    // The row order is the pin index order, and NT_UNKNOWN marks a pin that must exist but own no
    // node.
    const std::vector<std::pair<PinId, NodeType>> expected = {
        {P_CAMERA, NT_CAM_THINLENS},          {P_ENVIRONMENT, NT_ENV_TEXTURE},
        {P_VISIBLE_ENVIRONMENT, NT_UNKNOWN},  {P_MESH, NT_UNKNOWN},
        {P_FILM_SETTINGS, NT_FILM_SETTINGS},  {P_ANIMATION, NT_ANIMATION_SETTINGS},
        {P_KERNEL, NT_KERN_DIRECTLIGHTING},   {P_RENDER_LAYER, NT_RENDER_LAYER},
        {P_RENDER_PASSES, NT_RENDER_PASSES},  {P_IMAGER, NT_IMAGER_CAMERA},
        {P_POST_PROCESSING, NT_POSTPROCESSING},
    };
    // Stops the test on a mismatch, because the loop below indexes the pins by the length of the
    // expected table.
    ASSERT_EQ(target->staticPinCount(), expected.size());
    for (uint32_t i = 0; i < expected.size(); ++i) {
        // The id is checked by index before the owned type is looked up by id, so an NT_UNKNOWN
        // row cannot pass just because the pin is missing.
        EXPECT_EQ(target->pinIx(i)->id(), expected[i].first) << i;
        EXPECT_EQ(ownedType(*target, expected[i].first), expected[i].second) << i;
    }
    // ownedType would also give NT_UNKNOWN for a pin connected to a node elsewhere; a null source
    // shows that nothing feeds the mesh pin at all.
    EXPECT_EQ(target->pin(P_MESH)->source(), nullptr);
    // The resolution pin is absent from the current pin set, yet the nodes of older scenes in
    // OldSceneTest still have it.
    EXPECT_FALSE(target->staticPins().infoSet().positionOf(P_RESOLUTION).has_value());
}

TEST_F(RenderTargetTest, RenderPassesPinsFollowThePassTable) {
    Node* passes = add(NT_RENDER_PASSES);
    ASSERT_EQ(passes->staticPinCount(), 67u);  // 74 rows, 7 of them only in older scenes
    EXPECT_EQ(passes->pinIx(0)->id(), P_RENDER_PASSES_RAW);
    // The last index follows from the count: 74 - 7 = 67 pins, so 0 to 66.
    EXPECT_EQ(passes->pinIx(66)->id(), P_RENDER_PASS_TRANSMISSION_FILTER_INFO);
    int passPins = 0;
    for (uint32_t i = 0; i < passes->staticPinCount(); ++i) {
        const NodePinInfo& info = passes->pinIx(i)->info();
        RenderPassId pass;
        // Pins that do not stand for a pass are skipped. With 67 pins and 55 passes that is 12 of
        // them, the raw switch or the filter info, for example, if the pass table has no entry for
        // them.
        if (!findRenderPassIdForPinId(info.id, pass)) continue;
        ++passPins;
        const RenderPassDefinition& definition = getRenderPassDefinition(pass);
        EXPECT_STREQ(info.label, definition.name);
        EXPECT_EQ(info.description, definition.description);
        EXPECT_EQ(info.groupName, definition.groupName);
        EXPECT_EQ(info.type, PT_BOOL);
        EXPECT_EQ(info.defaultNodeType, NT_BOOL);
    }
    // Without this count the loop would also succeed if no pin were matched to a pass and nothing
    // had been compared.
    EXPECT_EQ(passPins, 55);  // every pass but the beauty pass, which is always rendered
}

TEST_F(RenderTargetTest, UniqueNamesAmongTheSceneRenderTargets) {
    struct Case {
        std::vector<std::string> existing;
        std::string requested;
        std::string expected;
    };
    // The rows show the naming rule. A free name is kept as it is, even "Beauty (2)". A taken one
    // loses its trailing numbers in parentheses, so "Shot (1) (4)" becomes "Shot"; if that is
    // taken too, counting starts at 2 and goes on to the next free number. A name that is nothing
    // but a number falls back to "Render target", as does an empty request, and upper and lower
    // case count as different.
    const Case cases[] = {
        {{}, "", "Render target"},
        {{"Render target"}, "Render target", "Render target (2)"},
        {{"Render target", "Render target (2)"}, "Render target", "Render target (3)"},
        {{"Beauty (2)"}, "Beauty (2)", "Beauty"},
        {{"Shot (1) (4)"}, "Shot (1) (4)", "Shot"},
        {{"Shot (1) (4)", "Shot"}, "Shot (1) (4)", "Shot (2)"},
        {{"Shot(7)"}, "Shot(7)", "Shot"},
        {{"(5)"}, "(5)", "Render target"},
        {{"Render target"}, "render target", "render target"},
        {{"Free"}, "Beauty (2)", "Beauty (2)"},
    };
    for (const Case& c : cases) {
        // A fresh scene for each row keeps the names of earlier rows from counting as taken.
        RootNodeGraph scene(standardGraphInfo(), "Scene", kCurrentSceneVersion);
        // createNode applies the same naming rule, so the names of a row must each be free when
        // their turn comes. "Shot (1) (4)" followed by "Shot" works because the two full names
        // differ.
        for (const std::string& name : c.existing) scene.createNode(NT_RENDERTARGET, 0, name, false, false, {0, 0});
        // The name is asked for before the node is created. Afterwards the requested name could be
        // taken by the new node itself, and "Beauty (2)" in the last row would come back as
        // "Beauty".
        EXPECT_EQ(makeUniqueRenderTargetName(scene.asOwner(), c.requested), c.expected) << c.requested;
        Node* created = scene.createNode(NT_RENDERTARGET, 0, c.requested, false, false, {0, 0});
        EXPECT_EQ(created->name(), c.expected) << c.requested;
    }
}

TEST_F(RenderTargetTest, RenderTargetInANestedGraphBlocksTheName) {
    NodeGraph* nested = addGraph(GT_STANDARD);
    add(NT_RENDERTARGET, "Shot", nested);
    // The search starts at the root and has to descend into the nested graph, the sole place with
    // a target called "Shot" at this point.
    EXPECT_TRUE(renderTargetNameExists(&root, "Shot"));
    EXPECT_EQ(add(NT_RENDERTARGET, "Shot")->name(), "Shot (2)");
    // Any owner under the same root sees it, a pin owner included.
    Node* other = add(NT_RENDERTARGET, "Other");
    // "Shot" is taken in the nested graph and "Shot (2)" in the root, so the next free number is
    // 3.
    EXPECT_EQ(makeUniqueRenderTargetName(other->pin(P_CAMERA), "Shot"), "Shot (3)");
    // Another node named so does not count.
    add(NT_FLOAT, "Plain");
    EXPECT_EQ(makeUniqueRenderTargetName(root.asOwner(), "Plain"), "Plain");
}

// A scene of an older version that is converted like a loaded one.
class OldSceneTest : public SceneTest {
protected:
    // Takes the scene as a parameter because its version decides which pins the new node gets: a
    // render target in a 3000012 scene still has P_RESOLUTION, one in a current scene does not.
    Node* addOld(RootNodeGraph& scene, NodeType type, Vec2<float> position = {0, 0}) {
        return scene.createNode(type, 0, "", false, true, position);
    }
};

TEST_F(OldSceneTest, SharedResolutionMovesToANewFilmSettingsNodeAboveTheTarget) {
    RootNodeGraph scene(standardGraphInfo(), "Old", 3000012);
    Node* target = addOld(scene, NT_RENDERTARGET, {100, 200});
    Node* resolution = addOld(scene, NT_IMAGE_RESOLUTION, {0, 0});
    // The resolution is a graph item of its own here, not owned by the pin, which is what makes
    // the conversion connect to it instead of copying its value.
    target->pin(P_RESOLUTION)->connectTo(resolution, 0);
    const size_t itemsBefore = scene.items().size();

    scene.convertAndEvaluate(false);

    ASSERT_EQ(scene.items().size(), itemsBefore + 1);
    Node* film = target->pin(P_FILM_SETTINGS)->source();
    ASSERT_NE(film, nullptr);
    EXPECT_EQ(film->type(), NT_FILM_SETTINGS);
    EXPECT_EQ(target->pin(P_FILM_SETTINGS)->ownedItem(), nullptr);  // a graph item, not owned by the pin
    // The new film settings node refers to the very same resolution node, so other users of that
    // node would still share it.
    EXPECT_EQ(film->pin(P_RESOLUTION)->source(), resolution);
    // The expected place follows from the target's box, whose centre is its position. The pins
    // divide the width into n + 1 equal gaps and k is the one-based number of the film settings
    // pin, so with n = 11 and k = 5 the node would sit 5/12 of the width from the left edge.
    // Vertically it is 30 units above the top edge.
    const Vec2<float> size = nodeItemDefaultSize(*target);
    const float k = 1.0f + static_cast<float>(*target->staticPins().infoSet().positionOf(P_FILM_SETTINGS));
    const float n = static_cast<float>(target->pinCount());
    EXPECT_FLOAT_EQ(film->position().x, 100 - size.x / 2 + k * size.x / (n + 1));
    EXPECT_FLOAT_EQ(film->position().y, 200 - size.y / 2 - 30);
}

TEST_F(OldSceneTest, OwnedResolutionIsCopiedIntoTheFilmSettings) {
    RootNodeGraph scene(standardGraphInfo(), "Old", 3000012);
    Node* target = addOld(scene, NT_RENDERTARGET);
    // Setting the value directly makes the pin own its resolution item, in contrast to the shared
    // node of the test before.
    target->pin(P_RESOLUTION)->setInt2({640, 480}, 0, false);
    ASSERT_NE(target->pin(P_RESOLUTION)->ownedItem(), nullptr);

    scene.convertAndEvaluate(false);

    // The target remains the single item of the scene, since the film settings stay owned by their
    // pin and no separate node is added.
    EXPECT_EQ(scene.items().size(), 1u);
    ASSERT_NE(target->pin(P_FILM_SETTINGS)->ownedItem(), nullptr);
    EXPECT_EQ(target->pin(P_FILM_SETTINGS)->inputNode()->pin(P_RESOLUTION)->getInt2(), (Vec2<int>{640, 480}));
}

TEST_F(OldSceneTest, RenderTargetOfVersion3000013IsLeftAlone) {
    // This is the first version past the conversion: 3000012 is converted in the tests above,
    // 3000013 is not.
    RootNodeGraph scene(standardGraphInfo(), "Old", 3000013);
    Node* target = addOld(scene, NT_RENDERTARGET);
    // The pointer is kept from before the conversion, so a replacement by an equal node would be
    // noticed too.
    const NodeItem* film = target->pin(P_FILM_SETTINGS)->ownedItem();
    scene.convertAndEvaluate(false);
    EXPECT_EQ(scene.items().size(), 1u);
    EXPECT_EQ(target->pin(P_FILM_SETTINGS)->ownedItem(), film);
}

TEST_F(OldSceneTest, RenderLayerVisibilityOnlyBecomesTheMode) {
    struct Case {
        uint32_t version;
        bool visibilityOnly;
        int expectedMode;
    };
    RootNodeGraph probe(standardGraphInfo(), "Probe", kCurrentSceneVersion);
    // The default is read from a fresh node of the current version, so the last check does not
    // depend on a fixed number.
    const int defaultMode = addOld(probe, NT_RENDER_LAYER)->pin(P_MODE)->getInt();
    for (const Case& c : {Case{3000000, true, 1}, Case{3000000, false, 0}}) {
        RootNodeGraph scene(standardGraphInfo(), "Old", c.version);
        Node* layer = addOld(scene, NT_RENDER_LAYER);
        NodePin* old = layer->pin(P_VISIBILITY_ONLY);
        ASSERT_NE(old, nullptr);
        old->setBool(c.visibilityOnly, 0, false);
        scene.convertAndEvaluate(false);
        EXPECT_EQ(layer->pin(P_MODE)->getInt(), c.expectedMode) << c.visibilityOnly;
    }
    // A scene without the old pin keeps the default mode.
    RootNodeGraph current(standardGraphInfo(), "Current", kCurrentSceneVersion);
    Node* layer = addOld(current, NT_RENDER_LAYER);
    UpgradeContext context;
    // Claims the old version for a node that has no visibility pin, and passes no old pins either,
    // so the upgrade finds nothing to derive a mode from.
    layer->upgrade(3000000, layer->attributes(), nullptr, context);
    EXPECT_EQ(layer->pin(P_MODE)->getInt(), defaultMode);
}

TEST_F(OldSceneTest, RenderPassesAlphaShadowsMoveOnlyFromVersion3000000) {
    // The pins as a 3000000 scene has them, with the old switch on.
    RootNodeGraph old(standardGraphInfo(), "Old", 3000000);
    Node* loaded = addOld(old, NT_RENDER_PASSES);
    loaded->pin(P_ALPHA_SHADOWS)->setBool(true, 0, false);
    // The same old pins serve all three direct upgrades and the scene conversion at the end, so an
    // upgrade must leave the switch in them as it was.
    auto& oldPins = const_cast<StaticPinArray&>(loaded->staticPins());
    struct Case {
        uint32_t version;
        bool expected;
    };
    // 3000000 is the last version whose switch moves. For 3000001 the value stays off although the
    // old pins passed in still have the switch on.
    for (const Case& c : {Case{2130000, true}, Case{3000000, true}, Case{3000001, false}}) {
        Node* passes = root.createNode(NT_RENDER_PASSES, 0, "", false, true, {0, 0});
        UpgradeContext context;
        passes->upgrade(c.version, passes->attributes(), &oldPins, context);
        EXPECT_EQ(passes->pin(P_AO_ALPHA_SHADOWS)->getBool(), c.expected) << c.version;
    }
    // Through the conversion of a loaded scene.
    old.convertAndEvaluate(false);
    EXPECT_TRUE(loaded->pin(P_AO_ALPHA_SHADOWS)->getBool());
}

}  // namespace
}  // namespace nodetypes_test
