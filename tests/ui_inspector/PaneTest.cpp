// The inspector pane following the selection (shown item kept, a fed pin, nothing selected, many linkers), its
// commands and toolbar, its viewport's drag interest, and a screenshot of a material's input tree with a group
// header and an animated row.
#include "InspectorFixture.h"
#include "app/CommandBodyTable.h"
#include "grapheditor/EditorPanes.h"
#include "workspace/DesktopServices.h"
#include "inspector/PinGroupHeader.h"

namespace inspectortest {
namespace {

using PaneTest = InspectorTest;

// Squared distance over red, green and blue, from 0 for equal colours to 3 for black against
// white. Alpha is ignored, and no root is taken because the results are only compared with each
// other.
float distance(juce::Colour a, juce::Colour b) {
    const float dr = a.getFloatRed() - b.getFloatRed(), dg = a.getFloatGreen() - b.getFloatGreen(),
                db = a.getFloatBlue() - b.getFloatBlue();
    return dr * dr + dg * dg + db * db;
}

// One container is kept through the whole test, so each check shows how it reacts to a selection
// change rather than how it starts up.
TEST_F(PaneTest, FollowsTheSelection) {
    Node* first = add(NT_MAT_DIFFUSE, "First");
    Node* second = add(NT_MAT_DIFFUSE, "Second");
    select(first);
    NodeStackContainerComponent& shown = makeContainer();
    EXPECT_EQ(shown.shownItem(), first);
    // Adds to the selection instead of replacing it. The item on show keeps its place while it
    // stays selected, and the second takes over only when the first is deselected.
    changes.selectItem(second, false, true);
    EXPECT_EQ(shown.shownItem(), first);
    changes.deselectItem(first);
    EXPECT_EQ(shown.shownItem(), second);

    // A node selected with exactly one of the pins it feeds shows that pin's entry.
    Node* tex = add(NT_TEX_RGB, "Tex");
    first->pin(P_DIFFUSE)->connectTo(tex, 0);
    // The shown item turns null and the shown pin takes its place, yet the row's data still gives
    // the texture as its item, because the texture feeds that pin.
    changes.setSelection({tex}, {first->pin(P_DIFFUSE)}, false, true);
    EXPECT_EQ(shown.shownItem(), nullptr);
    EXPECT_EQ(shown.shownPin(), first->pin(P_DIFFUSE));
    EXPECT_EQ(rootRow().pinLabel()->getText(), "Diffuse: ");
    EXPECT_EQ(rootRow().data().item(), tex);

    // The container is asked directly here, as the fixture's rootRow() would dereference the null
    // row.
    changes.clearSelection();
    EXPECT_EQ(shown.rootRow(), nullptr);
    EXPECT_EQ(shown.getHeight(), 0);
}

// Only two points are pinned: one input gives an automatic depth of 1, 101 inputs give 0. Where
// the change happens between them is left open.
TEST_F(PaneTest, GraphWithManyInputsOpensOnlyItsOwnRow) {
    NodeGraph* graph = root().createGraph(GT_STANDARD, 0, "Wide", false, {0, 0});
    // The bound is inclusive, so this makes 101 inputs, the number of child rows expected below.
    for (int i = 0; i <= 100; ++i) {
        Node* input = graph->createNode(NT_IN_TEXTURE, 0, "in", false, true, {static_cast<float>(i), 0});
        if (i == 7) input->setCollapseState(2);
    }
    NodeGraph* narrow = root().createGraph(GT_STANDARD, 0, "Narrow", false, {0, 0});
    narrow->createNode(NT_IN_TEXTURE, 0, "in", false, true, {0, 0});
    select(narrow);
    makeContainer();
    EXPECT_EQ(rootRow().autoExpandDepth(), 1);
    select(graph);
    // Depth 0 still leaves the graph's own row open with its child rows built; it is the children
    // that do not open by themselves.
    EXPECT_EQ(rootRow().autoExpandDepth(), 0);
    EXPECT_TRUE(rootRow().isExpanded());
    ASSERT_EQ(rootRow().childRows().size(), 101u);
    EXPECT_EQ(child(rootRow(), 0).autoExpandDepth(), 0);
}

TEST_F(PaneTest, CommandsToolbarAndDrops) {
    NodeStackComponent& inspector = makePane();
    juce::Array<int> commands, toolbar;
    inspector.getCommandIds(commands);
    inspector.getDefaultToolbarItemIds(toolbar);
    // Order matters as well as content in both lists. The toolbar's 48 and 59 are the ids under
    // which a later test finds the uncollapse and collapse commands.
    EXPECT_EQ(commands, juce::Array<int>({13, 14, 12, 15, 16, 17}));
    EXPECT_EQ(toolbar, juce::Array<int>({48, 59, -1, 49, -1, 50, 52, 103, 55, -1, 51, 104, 56, 58, 57, -1, 53, 54}));
    inspector.setSize(300, 200);
    // The viewport leaves 4 pixels free on the left and takes the rest: 300 - 4 = 296 wide, at
    // full height.
    EXPECT_EQ(inspector.viewport().getBounds(), juce::Rectangle<int>(4, 0, 296, 200));
    EXPECT_FALSE(inspector.viewport().isHorizontalScrollBarShown());
    juce::Component source;
    // Only the description text differs between the two drags, so "NodeGraph" must not be accepted
    // just because it begins with "Node".
    EXPECT_TRUE(inspector.viewport().isInterestedInDragSource({"Node", &source, {}}));
    EXPECT_FALSE(inspector.viewport().isInterestedInDragSource({"NodeGraph", &source, {}}));
}

// The other tests build the pane from the fixture's own information, so this one ties the
// application's descriptor to the same pane class.
TEST_F(PaneTest, TheInspectorDescriptorMakesThisPane) {
    const WorkPaneModuleInfo& descriptor = nodeInspectorPaneDescriptor();
    EXPECT_EQ(descriptor.id, 78);
    EXPECT_EQ(descriptor.name, "Node inspector");
    const RefPtr<VeltraModule> made(descriptor.factory(descriptor));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<NodeStackComponent*>(made.get()), nullptr);
}

TEST_F(PaneTest, CollapseAndUncollapseCommandsActOnThePaneTheyRunFor) {
    Node* material = add(NT_MAT_DIFFUSE, "Material");
    select(material);
    NodeStackComponent& inspector = makePane();
    inspector.setSize(400, 600);
    // The command bodies are looked up after this call and last used before the matching removal
    // at the end of the test.
    installDesktopServices();
    const CommandBodyTable::Body* collapse = CommandBodyTable::instance().find(59);
    const CommandBodyTable::Body* uncollapse = CommandBodyTable::instance().find(48);
    ASSERT_NE(collapse, nullptr);
    ASSERT_NE(uncollapse, nullptr);
    CommandParameters parameters;
    // With no component among the parameters there is no pane to act on, and the command reports
    // false.
    EXPECT_FALSE((*collapse)(parameters));
    parameters.values[CommandParameters::kComponent] = static_cast<juce::Component*>(&inspector);
    EXPECT_TRUE((*collapse)(parameters));
    // The same row pointer is checked after both commands, so collapsing and uncollapsing must
    // change the existing row and not replace it.
    NodeStackItemComponent* diffuse = rowOfPin(rootRow(), material->pin(P_DIFFUSE));
    ASSERT_NE(diffuse, nullptr);
    EXPECT_FALSE(diffuse->isExpanded());
    EXPECT_TRUE((*uncollapse)(parameters));
    EXPECT_TRUE(diffuse->isExpanded());
    EXPECT_EQ(material->pin(P_DIFFUSE)->source()->collapseState(), 0);
    removeDesktopServices();
}

TEST_F(PaneTest, MaterialScreenshot) {
    Node* material = add(NT_MAT_DIFFUSE, "Glazed clay");
    Node* tex = add(NT_TEX_RGB, "Clay colour");
    material->pin(P_DIFFUSE)->connectTo(tex, 0);
    Node* medium = add(NT_MED_SCATTERING, "Haze");
    material->pin(P_MEDIUM)->connectTo(medium, 0);
    // Nothing is connected to the roughness pin, so its value node is the one the pin owns. Its
    // collapse state and animator are set before the material is selected, so the rows are built
    // with both in place.
    Node* roughness = &material->pin(P_ROUGHNESS)->ownedItem()->asNode();
    roughness->setCollapseState(2);
    roughness->setAnimator(A_VALUE, RefPtr<AttributeAnimator>(new StillAnimator()), 0);
    select(material);
    NodeStackComponent& inspector = makePane();
    show(inspector, 460, 900);
    NodeStackItemComponent* animated = rowOfPin(rootRow(), material->pin(P_ROUGHNESS));
    ASSERT_NE(animated, nullptr);
    EXPECT_EQ(animated->animationState(), 1);
    NodeStackItemComponent* haze = rowOfPin(rootRow(), material->pin(P_MEDIUM));
    ASSERT_NE(haze, nullptr);
    // The group header is looked up inside this row, so the row has to be open first.
    ASSERT_TRUE(haze->isExpanded());
    ASSERT_NE(haze->groupHeader("Absorption"), nullptr);
    screenshot();

    // The marker of a nested row is centred at (40, 11); the row's body shows below it.
    const juce::Colour marker = pixel(*animated, 40, 11);
    // Same column, 8 pixels lower, so the two samples differ by the marker and not by their
    // horizontal place in the row.
    const juce::Colour background = pixel(*animated, 40, 19);
    // A relative test tolerates blended edge pixels. If no marker were drawn, both samples would
    // match, the right side would be 0 and the check would fail.
    EXPECT_LT(distance(marker, juce::Colour(0xff88ffaa)), distance(marker, background))
        << marker.toString() << " against " << background.toString();
}

}  // namespace
}  // namespace inspectortest
