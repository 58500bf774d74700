// Selection from the canvas (added with shift, toggled with ctrl, replaced otherwise), the view centre in graph
// units, and pins painted from zoom 0.35 only.
#include <cmath>

#include "CanvasFixture.h"

namespace canvastest {
namespace {

using SelectionAndPaintTest = CanvasTest;

// Each step starts from the selection the previous one left: {a}, {a, b}, {b}, {a, b}, then {b}.
// Both the change manager and the boxes are asked, as the two have to agree.
TEST_F(SelectionAndPaintTest, ClickSelectionAddsTogglesOrReplaces) {
    Node* a = add(NT_TEX_FLOAT, "a", 0, 0);
    Node* b = add(NT_TEX_FLOAT, "b", 200, 0);
    makePanel();
    panel->selectOnClick(a, juce::ModifierKeys());
    EXPECT_TRUE(changes.isItemSelected(a));
    panel->selectOnClick(b, juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE(changes.isItemSelected(a));
    EXPECT_TRUE(changes.isItemSelected(b));
    panel->selectOnClick(a, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE(changes.isItemSelected(a));
    EXPECT_TRUE(box(b).isSelected());
    panel->selectOnClick(a, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE(changes.isItemSelected(a));
    panel->selectOnClick(b, juce::ModifierKeys());
    EXPECT_FALSE(changes.isItemSelected(a));
    EXPECT_FALSE(box(a).isSelected());
    EXPECT_EQ(changes.selectedItemCount(), 1u);
}

TEST_F(SelectionAndPaintTest, ViewCentreInGraphUnits) {
    makePanel(400, 200);
    panel->setView({100, 50}, 0.5f);
    // The offset is taken off the panel's centre before dividing by the zoom: (200 - 100) / 0.5 =
    // 200 and (100 - 50) / 0.5 = 100.
    EXPECT_EQ(panel->viewCentreInGraph(), (juce::Point<float>{200, 100}));
}

TEST_F(SelectionAndPaintTest, PinsArePaintedFromZoom035) {
    Node* value = add(NT_TEX_FLOAT, "v", 0, 0);
    makePanel(400, 300);
    PinComponent& output = *box(value).getOutputPins()[0];
    output.setHighlighted(true);  // its frame reaches 8 units beside the pin
    // Paints the panel into a transparent image and counts the pixels touched in a strip nine wide
    // just below the pin. Anything else drawn in that strip would count as well.
    const auto paintedBelowTheBox = [&](float zoom) {
        panel->setView({200, 150}, zoom);
        juce::Image image(juce::Image::ARGB, 400, 300, true);
        {
            // The inner scope ends the drawing before the pixels are read.
            juce::Graphics g(image);
            panel->paint(g);
        }
        const juce::Point<float> v = panel->graphToView(output.getPosition());
        int painted = 0;
        for (int y = static_cast<int>(std::ceil(v.y)) + 1; y <= static_cast<int>(v.y) + 4; ++y)
            for (int x = static_cast<int>(v.x) - 4; x <= static_cast<int>(v.x) + 4; ++x)
                if (image.getPixelAt(x, y).getAlpha() != 0) ++painted;
        return painted;
    };
    // At zoom 0.35 the frame's 8 units are 2.8 pixels, enough to reach the strip; 0.34 lies just
    // under the limit.
    EXPECT_GT(paintedBelowTheBox(0.35f), 0);
    EXPECT_EQ(paintedBelowTheBox(0.34f), 0);
}

}  // namespace
}  // namespace canvastest
