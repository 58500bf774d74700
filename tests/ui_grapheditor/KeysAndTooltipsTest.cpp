// Keys and tool tips in a window: both delete keys delete the selection and are consumed, other keys are not;
// the tool tip names the pin under the mouse from zoom 0.35 up; names, moves and grid settings followed.
#include "CanvasFixture.h"
#include "grapheditor/ConnectorComponent.h"

namespace canvastest {
namespace {

using KeysAndTooltipsTest = CanvasTest;

TEST_F(KeysAndTooltipsTest, BothDeleteKeysDeleteTheSelection) {
    Node* a = add(NT_TEX_FLOAT, "a", 0, 0);
    Node* b = add(NT_TEX_FLOAT, "b", 200, 0);
    add(NT_TEX_FLOAT, "c", 400, 0);
    makePanel(600, 300);
    show(*panel, 600, 300);
    // The delete key below is sent through key(), which names no receiver, so the panel takes the
    // focus first. The other presses call keyPressed() directly to check whether the key is
    // consumed.
    panel->grabKeyboardFocus();
    changes.setSelection({a}, {}, false, true);
    // An item is selected at this point, so the refusal depends on the key and not on an empty
    // selection. Returning false leaves the key to other handlers.
    EXPECT_FALSE(panel->keyPressed(juce::KeyPress('x')));
    key(juce::KeyPress(juce::KeyPress::deleteKey));
    EXPECT_EQ(panel->componentOf(a), nullptr);
    EXPECT_EQ(panel->getItems().size(), 2u);
    changes.setSelection({b}, {}, false, true);
    // The number pad's delete has a key code of its own and must be matched besides the ordinary
    // one.
    EXPECT_TRUE(panel->keyPressed(juce::KeyPress(juce::KeyPress::numberPadDelete)));
    EXPECT_EQ(panel->componentOf(b), nullptr);
    EXPECT_EQ(panel->getItems().size(), 1u);
    // A disabled panel does not consume the delete key, which it did while enabled.
    panel->setEnabled(false);
    EXPECT_FALSE(panel->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
}

TEST_F(KeysAndTooltipsTest, TooltipNamesThePinUnderTheMouse) {
    Node* mix = add(NT_TEX_MIX, "mix", 0, 0);
    makePanel(600, 300);
    show(*panel, 600, 300);
    // Puts the graph's origin, and with it the node, in the middle of the 600 x 300 panel.
    panel->setView({300, 150}, 1.0f);
    const PinComponent& second = *box(mix).getInputPins()[1];
    const juce::Point<float> at = panel->graphToView(second.getPosition());
    // The tool tip asks where the pointer is: the window system's own pointer moves.
    systemPointer(*panel, at.x, at.y - 30);
    // The pointer's move arrives as a window system event, so the loop has to run before the tool
    // tip is asked for.
    runLoopFor(20);
    EXPECT_EQ(panel->getTooltip(), juce::String());
    systemPointer(*panel, at.x + 3, at.y);
    runLoopFor(20);
    // An input shows its own pin name, an output the name of its node, as the check for "mix"
    // below shows.
    EXPECT_EQ(panel->getTooltip(), juce::String::fromUTF8(mix->pinIx(1)->name()));
    const juce::Point<float> output = panel->graphToView(box(mix).getOutputPins()[0]->getPosition());
    systemPointer(*panel, output.x, output.y + 5);
    runLoopFor(20);
    EXPECT_EQ(panel->getTooltip(), "mix");
    panel->setView({300, 150}, 0.34f);
    // Changing the view moves the pin on screen, so its place is computed again. The pointer then
    // rests exactly on it, and the empty tip is due to the zoom alone.
    const juce::Point<float> far = panel->graphToView(second.getPosition());
    systemPointer(*panel, far.x, far.y);
    runLoopFor(20);
    EXPECT_EQ(panel->getTooltip(), juce::String());
}

TEST_F(KeysAndTooltipsTest, NamesMovesAndGridFollowTheModel) {
    Node* a = add(NT_TEX_FLOAT, "a", 0, 0);
    Node* mix = add(NT_TEX_MIX, "mix", 0, 100);
    mix->pinIx(1)->connectTo(a, 0);
    makePanel();
    const float width = box(a).getSize().x;
    a->setName("a much longer name than before, long enough to widen the box");
    EXPECT_GT(box(a).getSize().x, width);
    // The box widens equally to both sides, since its centre stays on the node's position.
    EXPECT_EQ(box(a).getCentre(), (juce::Point<float>{0, 0}));
    a->setPosition({50, -40});
    EXPECT_EQ(box(a).getCentre(), (juce::Point<float>{50, -40}));
    EXPECT_EQ(panel->connectionTo(mix->pinIx(1))->connector->getStart(), box(a).getOutputPins()[0]->getPosition());

    EXPECT_FALSE(panel->isGridDisplayed());
    settingsNode->setAttributeValue(A_GRID_DISPLAY, true);
    // The panel picks up the new value through this notification; no evaluation of the node is
    // needed. The display flag comes from the settings node, the grid dimension below from the
    // preferences.
    changes.sendValueChanged(settingsNode);
    EXPECT_TRUE(panel->isGridDisplayed());
    preferences->setAttributeValue(A_GRID_SNAP_DIMENSION, Vec2<int>{10, 20});
    changes.sendValueChanged(preferences);
    EXPECT_EQ(panel->getGridDimension(), (juce::Point<float>{10, 20}));
}

TEST_F(KeysAndTooltipsTest, FirstLayoutAndRevealBringItemsIntoView) {
    Node* far = add(NT_TEX_FLOAT, "far", 2000, 1000);
    // Built without a size, so that the initial offset can be read before setSize() triggers the
    // first layout.
    panel = std::make_unique<NodeGraphEditorPanel>(nullptr, &root);
    EXPECT_EQ(panel->getViewOffset(), (juce::Point<float>{100, 0}));
    panel->setSize(400, 300);
    // The smallest move that shows the box with a 30-unit margin at zoom 1.
    const NodeItemComponent& component = box(far);
    const float right = component.getTopLeft().x + component.getSize().x + 30;
    const float bottom = component.getTopLeft().y + component.getSize().y + 30;
    // At zoom 1 a graph point x is shown at x + offset, so this offset puts the box's right edge
    // plus margin on the panel's right edge. A box 100 wide would give right = 2000 + 50 + 30 =
    // 2080 and an offset of -1680.
    EXPECT_FLOAT_EQ(panel->getViewOffset().x, 400 - right);
    EXPECT_FLOAT_EQ(panel->getViewOffset().y, 300 - bottom);
    EXPECT_FLOAT_EQ(panel->getZoom(), 1.0f);

    // At this view the node at (2000, 1000) appears at (500, 250), outside the 400-wide panel, so
    // revealItem() has to move the view as well as restore the zoom.
    panel->setView({0, 0}, 0.25f);
    panel->revealItem(far);
    EXPECT_FLOAT_EQ(panel->getZoom(), 1.0f);
    const juce::Point<float> shown = panel->graphToView(component.getCentre());
    EXPECT_GE(shown.x, 0);
    EXPECT_LE(shown.x, 400);
    EXPECT_GE(shown.y, 0);
    EXPECT_LE(shown.y, 300);
    panel->revealItem(nullptr);  // no component: nothing changes
    EXPECT_EQ(panel->graphToView(component.getCentre()), shown);
}

}  // namespace
}  // namespace canvastest
