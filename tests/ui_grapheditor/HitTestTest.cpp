// Hit tests: the connection's 10-unit outline and its ends left to the pins, the control points of the curve,
// the stretched hit box of a selected item when zoomed out, pin lookup by zoom, the lasso and the pin kinds.
#include "CanvasFixture.h"
#include "grapheditor/AnnotationNodeComponent.h"
#include "grapheditor/ConnectionCutter.h"
#include "grapheditor/ConnectorComponent.h"
#include "grapheditor/NodeLasso.h"

namespace canvastest {
namespace {

using HitTest = CanvasTest;

TEST_F(HitTest, ConnectionOutlineAndEnds) {
    makePanel();
    ConnectorComponent connector(*panel, juce::Colours::red);
    connector.setStart({0, 0});
    connector.setEnd({100, 0});  // level pins: a straight line
    struct Case {
        float x, y;
        bool hit;
    };
    // Four units to either side of the line hits and six misses, so the half width lies between,
    // as a 10-unit outline needs. Along the line itself, 6.5 units from the start and 5 units from
    // the end miss, while 8 units from the start already hits.
    const Case cases[] = {{50, 4, true}, {50, -4, true}, {50, 6, false}, {50, -6, false},
                          {6.5f, 0, false}, {95, 0, false}, {8, 0, true}};
    for (const Case& c : cases) EXPECT_EQ(connector.hitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;
}

TEST_F(HitTest, ControlPointsBendAtMostTwentyUnits) {
    makePanel();
    ConnectorComponent connector(*panel, juce::Colours::red);
    // The bend is the vertical distance between the ends, clamped to 20 units either way and
    // keeping its sign. For dy = 5 it is 5, giving control points (10, 5) and (50, 0); for dy =
    // 100 it stops at 20, giving (10, 20) and (50, 80).
    for (const auto& [dy, bend] : {std::pair{5.0f, 5.0f}, std::pair{100.0f, 20.0f}, std::pair{-100.0f, -20.0f}}) {
        connector.setStart({10, 0});
        connector.setEnd({50, dy});
        juce::Path::Iterator it(connector.getCurve());
        // The first step reads the start of the sub-path and the second the curve. Both must
        // succeed, since the control point fields hold x1 to y2 of a curve only when the element
        // is a cubicTo.
        ASSERT_TRUE(it.next());
        ASSERT_TRUE(it.next());
        ASSERT_EQ(it.elementType, juce::Path::Iterator::cubicTo);
        EXPECT_FLOAT_EQ(it.x1, 10);
        EXPECT_FLOAT_EQ(it.y1, bend);
        EXPECT_FLOAT_EQ(it.x2, 50);
        EXPECT_FLOAT_EQ(it.y2, dy - bend);
    }
}

TEST_F(HitTest, SelectedBoxIsEasierToGrabWhenZoomedOut) {
    Node* node = add(NT_FLOAT, "v", 0, 0);
    makePanel();
    NodeItemComponent& component = box(node);
    panel->setView({0, 0}, 0.1f);
    // Scans the column x = 0 from 100 units outside towards the middle, once from each end, and
    // returns the distance between the first hits. Each edge is found to within one step of 0.25,
    // hence the tolerance of 0.5 below. The box must lie within 100 units of y = 0; an end without
    // a hit counts as 0.
    const auto hitHeight = [&component] {
        float top = 0, bottom = 0;
        for (float y = -100; y <= 0; y += 0.25f)
            if (component.hitTest(0, y)) {
                top = y;
                break;
            }
        for (float y = 100; y >= 0; y -= 0.25f)
            if (component.hitTest(0, y)) {
                bottom = y;
                break;
            }
        return bottom - top;
    };
    EXPECT_NEAR(hitHeight(), 25, 0.5f);
    component.setSelected(true);
    // At zoom 0.1 selection stretches the hit height from 25 to 87.5 units, 3.5 times as much. At
    // zoom 0.5 it is 25 again although the item is still selected, so both conditions are needed.
    EXPECT_NEAR(hitHeight(), 87.5f, 0.5f);
    panel->setView({0, 0}, 0.5f);
    EXPECT_NEAR(hitHeight(), 25, 0.5f);
}

TEST_F(HitTest, NoteIsHitOnItsBoxOnlyAndItsTextFlowsBelow) {
    Node* note = add(NT_ANNOTATION, "note", 0, 0);
    note->setAttributeValue(A_VALUE, std::string("Some words that take a few lines below the note's box."));
    makePanel(400, 300);
    NodeItemComponent& component = box(note);
    EXPECT_EQ(component.getSize(), (juce::Point<float>{200, 25}));
    EXPECT_TRUE(component.getInputPins().empty());
    EXPECT_TRUE(component.getOutputPins().empty());
    // The box is 25 high around y = 0 and so ends at 12.5: 10 is inside, 30 is below it.
    EXPECT_TRUE(component.hitTest(0, 10));
    EXPECT_FALSE(component.hitTest(0, 30));  // on its text
    auto& annotation = dynamic_cast<AnnotationNodeComponent&>(component);
    EXPECT_EQ(annotation.getTextHeight(), 1000000.0f);  // until laid out, the repaint covers the strip below
    juce::Image image(juce::Image::ARGB, 400, 300, true);
    juce::Graphics g(image);
    // Painting lays out the text, so the real height can be read only afterwards. It must then lie
    // between 51 and 103, which is the box height of 25 plus two to six times 13.
    panel->paint(g);
    EXPECT_GT(annotation.getTextHeight(), 25 + 2 * 13);
    EXPECT_LT(annotation.getTextHeight(), 25 + 6 * 13);
    EXPECT_LT(annotation.getViewBounds().getHeight(), 100);
}

TEST_F(HitTest, PinsAreFoundFromZoom035AndOutputsWin) {
    Node* mix = add(NT_TEX_MIX, "mix", 0, 0);
    makePanel();
    NodeItemComponent& component = box(mix);
    ASSERT_EQ(component.getInputPins().size(), 3u);
    ASSERT_EQ(component.getOutputPins().size(), 1u);
    // Of three inputs, index 1 sits at (1 + 1) / (3 + 1) = 0.5 of the width, the same x as the
    // single output.
    const juce::Point<float> input = component.getInputPins()[1]->getPosition();
    // Inputs spread at (i + 1) / (n + 1) of the top edge, the one output in the middle of the bottom edge.
    EXPECT_FLOAT_EQ(input.x, component.getTopLeft().x + component.getSize().x / 2);
    EXPECT_FLOAT_EQ(input.y, component.getTopLeft().y);
    // The lookup uses the pin's exact position, so only the zoom can make it fail.
    panel->setView({0, 0}, 0.34f);
    EXPECT_EQ(component.findPinAt(input), nullptr);
    panel->setView({0, 0}, 0.35f);
    EXPECT_EQ(component.findPinAt(input), component.getInputPins()[1].get());
    // The pin still answers 7.5 units to the side, but no longer 8 units down into the box.
    EXPECT_EQ(component.findPinAt(input + juce::Point<float>(7.5f, 0)), component.getInputPins()[1].get());
    EXPECT_EQ(component.findPinAt(input + juce::Point<float>(0, 8)), nullptr);
    // The output of the bottom edge.
    const juce::Point<float> output = component.getOutputPins()[0]->getPosition();
    EXPECT_EQ(component.findPinAt({output.x, output.y - 7}), component.getOutputPins()[0].get());
    EXPECT_EQ(pinKindName(PinComponent::INPUT_PIN), std::string("INPUT_PIN"));
    EXPECT_EQ(pinKindName(PinComponent::OUTPUT_LINKER), std::string("OUTPUT_LINKER"));
    // Values outside the named kinds get a fallback name, here tested with 0 and 5.
    EXPECT_EQ(pinKindName(0), std::string("INVALID_TYPE"));
    EXPECT_EQ(pinKindName(5), std::string("INVALID_TYPE"));
}

TEST_F(HitTest, LassoCoversOverlappingBoxesAndCutterCrossesCurves) {
    Node* a = add(NT_FLOAT, "a", 0, 0);
    Node* b = add(NT_FLOAT, "b", 300, 0);
    makePanel();
    // With no offset and zoom 1, view and graph coordinates coincide.
    panel->setView({0, 0}, 1.0f);
    NodeLasso lasso(*panel);
    // A lasso covers nothing before begin() and again after finish(), whatever rectangle it had in
    // between.
    EXPECT_FALSE(lasso.covers(box(a)));
    lasso.begin({30, 5});
    // The rectangle spans x from 30 to 200 and leaves out a's centre at (0, 0), so a partial
    // overlap is enough to be covered.
    lasso.update({30, 5}, {200, 100});
    EXPECT_TRUE(lasso.covers(box(a)));   // overlaps the right end of a's box
    EXPECT_FALSE(lasso.covers(box(b)));
    lasso.finish();
    EXPECT_FALSE(lasso.covers(box(a)));

    ConnectorComponent connector(*panel, juce::Colours::red);
    // Both ends share x = 100, so the curve runs straight down. The cut from x = 50 to 90 stays
    // left of it; the next segment, from (90, 200) to (150, 210), passes x = 100 at about y =
    // 201.7.
    connector.setStart({100, 100});
    connector.setEnd({100, 300});
    ConnectionCutter cutter(*panel);
    cutter.begin({50, 200});
    cutter.addPoint({90, 200});
    EXPECT_FALSE(cutter.crosses(connector));
    cutter.addPoint({150, 210});
    EXPECT_TRUE(cutter.crosses(connector));
    cutter.finish();
    EXPECT_FALSE(cutter.isActive());
}

}  // namespace
}  // namespace canvastest
