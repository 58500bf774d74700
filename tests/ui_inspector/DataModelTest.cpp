// The inspector's entry data on real scenes: the texts of owned, connected and dynamic inputs, the animation
// prefix of tooltips, the type choices with their undo steps on the application's history, the settling and
// switching of a graph's side, and the editor dispatch.
#include <functional>
#include <vector>

#include "InspectorFixture.h"
#include "inspector/NsGraphData.h"
#include "inspector/NsNodeData.h"
#include "inspector/TypeChooser.h"
#include "inspector/ValueEditorChoice.h"
#include "nodes/ItemRegistry.h"
#include "testsupport/LogCapture.h"
#include "widgets/MiniIconButton.h"

namespace inspectortest {
namespace {

// The index returned here is what the type combo box adds to kCreatorIdBase to form an entry's id.
// Entries without node info are passed over.
uint32_t creatorOf(NodeType type) {
    const auto& creators = ItemRegistry::instance().creators();
    for (size_t i = 0; i < creators.size(); ++i)
        if (creators[i].nodeInfo != nullptr && creators[i].nodeInfo->type == type) return static_cast<uint32_t>(i);
    // Index 0 is a valid creator, so the returned value can't signal a miss by itself; the
    // recorded failure does.
    ADD_FAILURE() << "no creator for node type " << type;
    return 0;
}

using DataModelTest = InspectorTest;

TEST_F(DataModelTest, ChildRowsShowLabelsAndTheNamesOfItemsNotOwnedByStaticPins) {
    Node* material = add(NT_MAT_DIFFUSE, "Material");
    Node* tex = add(NT_TEX_RGB, "Tex");
    material->pin(P_DIFFUSE)->connectTo(tex, 0);
    // The dynamic pin reuses the info of the static rounding pin, so the differences between the
    // two rows below come from the pin being dynamic and from its own name.
    NodePin* dynamic = material->addDynamicPin(material->pin(P_EDGES_ROUNDING)->info(), "extra", true, false);
    ASSERT_NE(dynamic->ownedItem(), nullptr);
    select(material);
    makeContainer();
    NodeStackItemComponent& stack = rootRow();

    NodeStackItemComponent* owned = rowOfPin(stack, material->pin(P_EDGES_ROUNDING));
    ASSERT_NE(owned, nullptr);
    ASSERT_NE(owned->pinLabel(), nullptr);
    // An item owned by a static pin is described by the pin alone, so the label has no colon and
    // there is no name label beside it.
    EXPECT_EQ(owned->pinLabel()->getText(), "Rounded edges radius");
    EXPECT_EQ(owned->nameLabel(), nullptr);
    EXPECT_TRUE(owned->data().name().isEmpty());

    NodeStackItemComponent* connected = rowOfPin(stack, material->pin(P_DIFFUSE));
    ASSERT_NE(connected, nullptr);
    // The colon and space are there because the name of the connected item follows in a second
    // label.
    EXPECT_EQ(connected->pinLabel()->getText(), "Diffuse: ");
    ASSERT_NE(connected->nameLabel(), nullptr);
    EXPECT_EQ(connected->nameLabel()->getText(), "Tex");
    EXPECT_EQ(connected->nameLabel()->getName(), "Lbl");

    NodeStackItemComponent* extra = rowOfPin(stack, dynamic);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->pinLabel()->getText(), "extra: ");
    ASSERT_NE(extra->nameLabel(), nullptr);
    // This item is owned by its pin just as the rounding value is, yet its name is shown, because
    // the pin is dynamic.
    EXPECT_EQ(extra->nameLabel()->getText(), juce::String(dynamic->ownedItem()->name()));

    // The root row names the item and has no pin label; its children follow the node's pins.
    EXPECT_EQ(stack.pinLabel(), nullptr);
    EXPECT_EQ(stack.nameLabel()->getText(), "Material");
    EXPECT_EQ(stack.childRows().size(), material->pinCount());

    // A rename retexts the row in place.
    tex->setName("Texture two");
    // Comparing the pointers shows that the row was kept and not rebuilt. Code that holds a row
    // across a rename relies on this.
    EXPECT_EQ(rowOfPin(stack, material->pin(P_DIFFUSE)), connected);
    EXPECT_EQ(connected->nameLabel()->getText(), "Texture two");
}

TEST_F(DataModelTest, TooltipsOfAnimatedItemsStartWithTheirAnimationState) {
    Node* material = add(NT_MAT_DIFFUSE, "Material");
    Node* tex = add(NT_TEX_RGB, "Tex");
    material->pin(P_DIFFUSE)->connectTo(tex, 0);
    select(material);
    makeContainer();
    NodeStackItemComponent* row = rowOfPin(rootRow(), material->pin(P_DIFFUSE));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getTooltip(), "Diffuse reflection channel");

    // Attaching an animator gives state 1. The same row is asked again without a new selection, so
    // the tooltip has to follow the item's current state.
    tex->setAnimator(A_VALUE, RefPtr<AttributeAnimator>(new StillAnimator()), 0);
    EXPECT_EQ(row->data().animationState(), 1);
    EXPECT_EQ(row->getTooltip(), "Animated\nDiffuse reflection channel");
    // Clearing the flag leaves the animator attached. That combination, an animator on an
    // attribute no longer marked as animated, is state 2 and has its own prefix.
    tex->attributes().attribute(A_VALUE).setAnimated(false);
    EXPECT_EQ(row->data().animationState(), 2);
    EXPECT_EQ(row->getTooltip(), "Animated, with different value\nDiffuse reflection channel");
    // The root row's tooltip is the name after the prefix.
    EXPECT_EQ(rootRow().getTooltip(), "Material");
}

// Every case chooses an id in the type combo box of one row of a fresh material and checks the scene.
TEST_F(DataModelTest, TypeChoices) {
    // The loop below calls row first, then id, then takes the undo count, and calls check after
    // the choice. Steps made by row or id are therefore not counted.
    struct Case {
        const char* name;
        std::function<NodeStackItemComponent*(Node& material)> row;  // the row whose box is used
        std::function<int(NodeStackItemComponent& row)> id;
        size_t steps;                                                // new undo steps
        // The row is null here if the choice made the inspector delete it, so a check that uses it
        // must test it first.
        std::function<void(Node& material, NodeStackItemComponent* row)> check;
    };
    const std::vector<Case> cases{
        {"replace a connected node",
         [&](Node& material) {
             // The texture is connected while the container already exists, so the row that is
             // looked up next must reflect the new source.
             material.pin(P_DIFFUSE)->connectTo(add(NT_TEX_RGB, "Tex"), 0);
             return rowOfPin(rootRow(), material.pin(P_DIFFUSE));
         },
         [](NodeStackItemComponent&) { return kCreatorIdBase + static_cast<int>(creatorOf(NT_TEX_FLOAT)); }, 1,
         [&](Node& material, NodeStackItemComponent*) {
             NodePin* pin = material.pin(P_DIFFUSE);
             ASSERT_NE(pin->source(), nullptr);
             EXPECT_EQ(pin->source()->type(), NT_TEX_FLOAT);
             // A single undo has to bring back the old node, its name and the connection. The pin
             // must again be connected to the node without owning it, hence the null owned item at
             // the end.
             ASSERT_TRUE(history.undo());
             ASSERT_NE(pin->source(), nullptr);
             EXPECT_EQ(pin->source()->type(), NT_TEX_RGB);
             EXPECT_EQ(pin->source()->name(), "Tex");
             EXPECT_EQ(pin->ownedItem(), nullptr);
         }},
        {"disconnect",
         [&](Node& material) {
             material.pin(P_DIFFUSE)->connectTo(add(NT_TEX_RGB, "Tex"), 0);
             return rowOfPin(rootRow(), material.pin(P_DIFFUSE));
         },
         [](NodeStackItemComponent&) { return kDisconnectId; }, 1,
         [](Node& material, NodeStackItemComponent*) { EXPECT_EQ(material.pin(P_DIFFUSE)->source(), nullptr); }},
        {"delete an owned node", [&](Node& material) { return rowOfPin(rootRow(), material.pin(P_ROUGHNESS)); },
         [](NodeStackItemComponent&) { return kDeleteItemId; }, 1,
         [](Node& material, NodeStackItemComponent*) {
             // Both are checked because deleting must leave the pin empty: no owned item, and no
             // default or other source in its place.
             EXPECT_EQ(material.pin(P_ROUGHNESS)->ownedItem(), nullptr);
             EXPECT_EQ(material.pin(P_ROUGHNESS)->source(), nullptr);
         }},
        {"default setting on an empty pin",
         [&](Node& material) {
             // Connecting to null empties the pin first. The default setting then has to create an
             // item that the pin owns, unlike the connected texture in the first case.
             material.pin(P_DIFFUSE)->connectTo(nullptr, 0);
             return rowOfPin(rootRow(), material.pin(P_DIFFUSE));
         },
         [](NodeStackItemComponent&) { return kDefaultSettingId; }, 1,
         [](Node& material, NodeStackItemComponent*) {
             NodePin* pin = material.pin(P_DIFFUSE);
             ASSERT_NE(pin->ownedItem(), nullptr);
             EXPECT_EQ(pin->source()->type(), NT_TEX_RGB);
         }},
        {"unknown creator index", [&](Node& material) { return rowOfPin(rootRow(), material.pin(P_ROUGHNESS)); },
         [](NodeStackItemComponent& row) {
             // A JUCE combo box reports 0 for an id that has no item, so the entry is added before
             // it is selected. The index is far beyond the creators, so the choice can't be
             // carried out.
             row.typeComboBox()->addItem("Gone", kCreatorIdBase + 100000);
             return kCreatorIdBase + 100000;
         },
         0,
         [](Node& material, NodeStackItemComponent* row) {
             EXPECT_EQ(material.pin(P_ROUGHNESS)->source()->type(), NT_TEX_FLOAT);
             // A refused choice changes nothing in the scene, so the row must still exist and its
             // box must be back on the type it started with.
             ASSERT_NE(row, nullptr);
             EXPECT_EQ(row->typeComboBox()->getSelectedId(), row->initialTypeId());
         }},
    };
    for (const Case& test : cases) {
        // Names the case in a failure message, since all cases share the assertions below.
        SCOPED_TRACE(test.name);
        Node* material = add(NT_MAT_DIFFUSE, "Material");
        select(material);
        makeContainer();
        NodeStackItemComponent* row = test.row(*material);
        ASSERT_NE(row, nullptr);
        const int id = test.id(*row);
        const size_t before = undoSteps();
        // Applying a choice can rebuild the rows while the combo box is still notifying. The safe
        // pointer turns null if the row is deleted, where the raw pointer would dangle.
        const juce::Component::SafePointer<NodeStackItemComponent> kept(row);
        row->typeComboBox()->setSelectedId(id, juce::sendNotificationSync);
        EXPECT_EQ(undoSteps(), before + test.steps);
        test.check(*material, kept.getComponent());
        // The container and the selection are dropped so that the next case builds its rows anew.
        // Nodes and history stay, which is why the steps are compared with a count taken in each
        // round.
        container.reset();
        changes.clearSelection();
    }
}

TEST_F(DataModelTest, DeletingWithoutAnItemIsRefusedSoTheBoxGoesBack) {
    // A pin that owns an item which is no graph stands as a graph entry without a graph.
    Node* material = add(NT_MAT_DIFFUSE, "Material");
    // The graph argument is null although the pin does own an item, a value node. Deleting goes by
    // the missing graph and not by the pin's item, so the item must survive.
    NsGraphData data(nullptr, material->pin(P_ROUGHNESS), nullptr, 1);
    testsupport::LogCapture log;
    // The false result is what tells the caller to put the combo box back. The refusal must also
    // leave the history empty.
    EXPECT_FALSE(data.applyTypeChoice(kDeleteItemId));
    EXPECT_TRUE(log.contains("Can't destroy null handle"));
    EXPECT_NE(material->pin(P_ROUGHNESS)->ownedItem(), nullptr);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(DataModelTest, UnlistedTypesAndPinTypesWithoutCreators) {
    // An internal type without an entry or category shows "Unknown" as an extra entry, selected.
    Node* preferences = add(NT_LOCAL_APP_PREFS, "Prefs");
    select(preferences);
    makeContainer();
    juce::ComboBox& box = *rootRow().typeComboBox();
    EXPECT_EQ(box.getName(), "Node Type");
    EXPECT_EQ(box.getSelectedId(), kUnlistedTypeId);
    EXPECT_EQ(box.getText(), "Unknown");

    // An empty pin of a type no creator makes offers nothing and shows "No node".
    NodePin* lonely = nullptr;
    Node* owner = nullptr;
    // The pin is looked up in the registry instead of being named, so the test keeps working when
    // node types or creators change.
    for (const CreatorEntry& entry : ItemRegistry::instance().creators()) {
        if (entry.nodeInfo == nullptr || entry.nodeInfo->isLinker || lonely != nullptr) continue;
        for (uint32_t i = 0; i < entry.nodeInfo->pinInfoCount && lonely == nullptr; ++i) {
            const NodePinInfo& info = entry.nodeInfo->pinInfos[i];
            // A pin type qualifies only if it is known and its list of creators is empty.
            if (info.type == PT_UNKNOWN || !ItemRegistry::instance().creatorsForPinType(info.type).empty()) continue;
            owner = add(entry.nodeInfo->type, "Owner");
            // The info describes a pin of the type, but only a real node shows whether such a pin
            // is empty. If all matching pins have a source, the search goes on with the next info;
            // if several are empty, the last one is used.
            for (uint32_t p = 0; p < owner->pinCount(); ++p)
                if (owner->pinIx(p)->type() == info.type && owner->pinIx(p)->source() == nullptr)
                    lonely = owner->pinIx(p);
        }
    }
    // With a creator for each pin type there is nothing to check, which is no failure.
    if (lonely == nullptr) GTEST_SKIP() << "every pin type has a creator";
    // The pin itself is selected, without an item, so the root row has to stand for an empty pin.
    // The container made above is still in use and follows the selection.
    changes.setSelection({}, {lonely}, false, true);
    juce::ComboBox& empty = *rootRow().typeComboBox();
    // A default node type still gives the box one entry, even though no creator fits the pin.
    // Nothing is selected in either case, so the placeholder text shows.
    EXPECT_EQ(empty.getNumItems(), lonely->info().defaultNodeType != NT_UNKNOWN ? 1 : 0);
    EXPECT_EQ(empty.getSelectedId(), 0);
    EXPECT_EQ(empty.getTextWhenNothingSelected(), "No node");
}

TEST_F(DataModelTest, GraphWithOnlyOutputsOpensOnOutputsAndRemembersTheSwitch) {
    NodeGraph* graph = root().createGraph(GT_STANDARD, 0, "Group", false, {0, 0});
    Node* output = add(NT_OUT_TEXTURE, "out", graph);
    select(graph);
    makeContainer();
    // Side 1 stands for inputs and side 2 for outputs. This graph has no input to show, so
    // building the rows settles it on 2 without anyone pressing the button.
    EXPECT_EQ(graph->inspectorSide(), 2);
    ASSERT_EQ(rootRow().childRows().size(), 1u);
    EXPECT_EQ(rootRow().childRows()[0]->data().pin(), output->pinIx(0));
    MiniIconButton* button = rootRow().switchButton();
    ASSERT_NE(button, nullptr);
    // The button is on while outputs are shown, and its tooltip names the side that a click leads
    // to, not the current one.
    EXPECT_TRUE(button->getToggleState());
    EXPECT_EQ(button->getTooltip(), "Switch to Inputs");

    // The container needs a size and must be on screen before the click, which is sent at a
    // position inside the button.
    show(*container, 400, 300);
    click(*button, 8, 8);
    EXPECT_EQ(graph->inspectorSide(), 1);
    // The chosen side is shown even though it is empty; the inspector must not fall back to the
    // outputs. The same button pointer is read again below, so the root row has to outlive the
    // switch.
    EXPECT_TRUE(rootRow().childRows().empty());
    EXPECT_EQ(button->getTooltip(), "Switch to Outputs");

    changes.clearSelection();
    EXPECT_EQ(container->rootRow(), nullptr);
    select(graph);
    // The side is kept on the graph, not in the rows, which are gone after the selection was
    // cleared. A new selection must respect the user's choice and not settle on outputs again.
    EXPECT_EQ(graph->inspectorSide(), 1);
    EXPECT_FALSE(rootRow().switchButton()->getToggleState());
}

TEST_F(DataModelTest, EditorDispatchBindsValueNodesOnRegularPins) {
    Node* material = add(NT_MAT_DIFFUSE, "Material");
    Node* value = &material->pin(P_EDGES_ROUNDING)->ownedItem()->asNode();
    EXPECT_EQ(chooseValueEditor(material->pin(P_EDGES_ROUNDING), *value),
              (ValueEditorChoice{ValueEditorKind::FLOAT, true, 0}));
    // The same value without its pin keeps its editor kind, but the second field becomes false: no
    // pin is there to bind to.
    EXPECT_EQ(chooseValueEditor(nullptr, *value), (ValueEditorChoice{ValueEditorKind::FLOAT, false, 0}));
    Node* gradient = add(NT_TEX_GRADIENT, "Gradient");
    EXPECT_EQ(chooseValueEditor(nullptr, *gradient), (ValueEditorChoice{ValueEditorKind::GRADIENT_TEXTURE, false, 49}));
    // A material holds no single value to edit, so the result is the default-constructed choice.
    EXPECT_EQ(chooseValueEditor(nullptr, *material), ValueEditorChoice{});
    // A float value owned by a pin gets a one-component compact editor with the pin's stored log flag.
    NsNodeData data(nullptr, material->pin(P_EDGES_ROUNDING), value, 1);
    const CompactEditorChoice compact = chooseCompactEditor(data);
    EXPECT_EQ(compact.kind, CompactEditorKind::FLOAT);
    EXPECT_TRUE(compact.fromPin);
    // Compared with the pin's current flag instead of a constant, so the check holds whatever the
    // pin's default is.
    EXPECT_EQ(compact.logarithmic, material->pin(P_EDGES_ROUNDING)->logarithmic());
    EXPECT_FALSE(data.usesMergedDescription());
}

}  // namespace
}  // namespace inspectortest
