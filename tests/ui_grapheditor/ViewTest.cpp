// The view: fitting, the overview's size, real wheel events zooming about the mouse or the panel centre and
// panning by preference, and the selection drawn from the change manager.
#include <cmath>

#include "CanvasFixture.h"
#include "grapheditor/ConnectorComponent.h"
#include "grapheditor/ScrollWheelAction.h"

namespace canvastest {
namespace {

using ViewTest = CanvasTest;

TEST_F(ViewTest, FitAllOfAnEmptyGraph) {
    makePanel(300, 200).fitAll();
    EXPECT_FLOAT_EQ(panel->getZoom(), 1.0f);
    // The default box of 100 units is centred at zoom 1: (300 - 100) / 2 = 100 and (200 - 100) / 2
    // = 50.
    EXPECT_EQ(panel->getViewOffset(), (juce::Point<float>{100, 50}));
    panel->setSize(50, 80);
    panel->fitAll();
    // The tighter side decides: 50 / 100 = 0.5 against 80 / 100 = 0.8.
    EXPECT_FLOAT_EQ(panel->getZoom(), 0.5f);
    panel->setSize(0, 80);
    panel->fitAll();  // no size: the view stays
    EXPECT_FLOAT_EQ(panel->getZoom(), 0.5f);
}

TEST_F(ViewTest, OverviewSizeFollowsThePanel) {
    makePanel(10, 10);
    // In the last case the size equals the width of 90 despite the height of 1200, so the square
    // doesn't stick out of a narrow panel.
    for (const auto& [w, h, d] : {std::tuple{800, 600, 100.0f}, std::tuple{2000, 1500, 200.0f}, std::tuple{90, 1200, 90.0f}}) {
        panel->setSize(w, h);
        EXPECT_FLOAT_EQ(panel->getOverviewSize(), d) << w << " x " << h;
    }
}

TEST_F(ViewTest, WheelZoomsAboutTheMouseWithinLimits) {
    add(NT_TEX_FLOAT, "a", 0, 0);
    makePanel(600, 400);
    show(*panel, 600, 400);
    const juce::Point<float> mouse{400, 250};
    // The graph point below the pointer, which has to stay below it through all the zooming that
    // follows.
    const juce::Point<float> under = panel->viewToGraph(mouse);
    wheel(*panel, mouse.x, mouse.y, 0, -0.5f);
    EXPECT_LT(panel->getZoom(), 1.0f);
    EXPECT_LT(panel->viewToGraph(mouse).getDistanceFrom(under), 1e-4f);
    // More steps than needed, so the zoom runs into its lower limit of 0.05. The anchor must hold
    // there too, where a step changes the zoom by less than the wheel asked for.
    for (int i = 0; i < 12; ++i) wheel(*panel, mouse.x, mouse.y, 0, -1.0f);
    EXPECT_FLOAT_EQ(panel->getZoom(), 0.05f);
    EXPECT_LT(panel->viewToGraph(mouse).getDistanceFrom(under), 1e-3f);
    for (int i = 0; i < 12; ++i) wheel(*panel, mouse.x, mouse.y, 0, 1.0f);
    EXPECT_FLOAT_EQ(panel->getZoom(), 1.0f);
    EXPECT_LT(panel->viewToGraph(mouse).getDistanceFrom(under), 1e-3f);

    // Over the overview square the panel centre stays put.
    const juce::Point<float> centre{300, 200};
    const juce::Point<float> atCentre = panel->viewToGraph(centre);
    // The point (20, 20) lies in the overview at the panel's top left corner, so the fixed point
    // is now (300, 200), half of 600 by 400.
    wheel(*panel, 20, 20, 0, -0.5f);
    EXPECT_LT(panel->getZoom(), 1.0f);
    EXPECT_LT(panel->viewToGraph(centre).getDistanceFrom(atCentre), 1e-4f);
}

TEST_F(ViewTest, ScrollPreferencePansAndCtrlZooms) {
    // Set before the panel is made, so the preference is in force from the start.
    preferences->setAttributeValue(A_NODE_GRAPH_EDITOR_SCROLL_ACTION, scrollWheelAction::SCROLL);
    makePanel(600, 400);
    show(*panel, 600, 400);
    const juce::Point<float> offset = panel->getViewOffset();
    wheel(*panel, 300, 200, 0.25f, -0.5f);
    EXPECT_FLOAT_EQ(panel->getZoom(), 1.0f);
    // One unit of wheel movement pans by 128 pixels: 0.25 gives 32 and -0.5 gives -64.
    EXPECT_NEAR(panel->getViewOffset().x, offset.x + 32, 1e-3);
    EXPECT_NEAR(panel->getViewOffset().y, offset.y - 64, 1e-3);
    // With Ctrl held the wheel zooms: the toolkit gives the wheel event the keys held at the time.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    wheel(*panel, 300, 200, 0, -0.5f);
    // The modifiers are global to the toolkit, so Ctrl is released again before later events or
    // tests can see it.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_LT(panel->getZoom(), 1.0f);
}

TEST_F(ViewTest, SelectionFromTheChangeManagerIsDrawnOnTop) {
    Node* a = add(NT_TEX_FLOAT, "a", 0, 0);
    Node* b = add(NT_TEX_FLOAT, "b", 100, 0);
    Node* mix = add(NT_TEX_MIX, "mix", 50, 100);
    mix->pinIx(1)->connectTo(a, 0);
    mix->pinIx(2)->connectTo(b, 0);
    makePanel();
    // The item must start at the front of the list, otherwise finding it at the back after
    // selection would prove nothing.
    ASSERT_EQ(panel->getItems().front().item, a);
    changes.setSelection({a}, {}, false, true);
    EXPECT_TRUE(box(a).isSelected());
    EXPECT_EQ(panel->getItems().back().item, a);
    EXPECT_FALSE(box(b).isSelected());

    const ConnectorComponent* first = panel->getConnections().front().connector;
    ASSERT_EQ(panel->connectionTo(mix->pinIx(1))->connector, first);
    // Selecting only a pin drops the item selection and highlights both the pin and the connector
    // that ends there.
    changes.setSelection({}, {mix->pinIx(1)}, false, true);
    EXPECT_FALSE(box(a).isSelected());
    EXPECT_TRUE(box(mix).getInputPins()[1]->isHighlighted());
    EXPECT_TRUE(first->isHighlighted());
    // Connectors are reordered like items, the highlighted one moving to the back of the list, so
    // the lookup by pin has to follow the new order.
    EXPECT_EQ(panel->getConnections().back().connector, first);
    EXPECT_EQ(panel->connectionTo(mix->pinIx(1))->connector, first);  // re-indexed
    changes.clearSelection();
    EXPECT_FALSE(first->isHighlighted());
    EXPECT_FALSE(box(mix).getInputPins()[1]->isHighlighted());
}

}  // namespace
}  // namespace canvastest
