// The split pane: the table of layouts at the 29-pixel floor (single-precision truncation included), bar drags
// with real mouse events that stop at the ends and start again from where the last one left off, the refused
// restore, the tree dump and the serialised position.
#include <cstdio>
#include <string>

#include "WorkspaceFixture.h"
#include "testsupport/LogCapture.h"
#include "workspace/SplitPaneComponent.h"

namespace workspacetest {
namespace {

class Swatch : public juce::Component {
public:
    explicit Swatch(juce::Colour colour) : colour_(colour) {}
    void paint(juce::Graphics& g) override { g.fillAll(colour_); }

private:
    juce::Colour colour_;
};

// Both swatches belong to the fixture, so they outlive every split pane that a test builds on the
// stack. One pair of children can therefore pass from pane to pane.
class SplitPane : public WorkspaceTest {
protected:
    Swatch first{juce::Colour(0xff3060a0)}, second{juce::Colour(0xff60a030)};
};

// The expected rectangles follow from a bar centre p with a four-pixel gap: the first child ends
// at p - 2 and the second starts at p + 2. At length 100 and position 0.7, p is 70, so the gap
// runs from 68 to 72. At length 300 and position 0, the floor lifts p to 29 and the first child
// gets 27 pixels.
TEST_F(SplitPane, LayoutKeepsBothChildrenAtTheFloor) {
    struct Case {
        bool vertical;
        int length;
        float position;
        juce::Rectangle<int> first, second;
    };
    // At length 40 the two floors cannot both hold, and the one at the far end wins: p = 40 - 29 =
    // 11 for every position, which leaves 9 and 27 pixels.
    const Case table[] = {
        {true, 300, 0.0f, {0, 0, 27, 80}, {31, 0, 269, 80}},
        {true, 300, 1.0f, {0, 0, 269, 80}, {273, 0, 27, 80}},
        {true, 100, 0.7f, {0, 0, 68, 80}, {72, 0, 28, 80}},
        {true, 123, 0.0f, {0, 0, 26, 80}, {30, 0, 93, 80}},  // p = 28: the float product truncates low
        {true, 40, 0.0f, {0, 0, 9, 80}, {13, 0, 27, 80}},
        {true, 40, 0.5f, {0, 0, 9, 80}, {13, 0, 27, 80}},
        {true, 40, 1.0f, {0, 0, 9, 80}, {13, 0, 27, 80}},
        {false, 100, 0.7f, {0, 0, 80, 68}, {0, 72, 80, 28}},
    };
    for (const Case& c : table) {
        SplitPaneComponent split(c.vertical, &first, &second, c.position);
        split.setSize(c.vertical ? c.length : 80, c.vertical ? 80 : c.length);
        const std::string name = std::to_string(c.length) + " at " + std::to_string(c.position);
        EXPECT_EQ(first.getBounds(), c.first) << name;
        EXPECT_EQ(second.getBounds(), c.second) << name;
        // The floor limits only the layout. The stored position stays as given, so a pane that
        // grows again can return to its proportion.
        EXPECT_EQ(split.splitPosition(), c.position) << name;
    }
    // A zero size moves nothing.
    SplitPaneComponent split(true, &first, &second, 0.5f);
    split.setSize(300, 80);
    const juce::Rectangle<int> placed = first.getBounds();
    split.setSize(0, 80);
    EXPECT_EQ(first.getBounds(), placed);
    // The position is still clamped to 1 while the width is zero, but the children keep the bounds
    // of the last real layout.
    split.setSplitPosition(3.0f);
    EXPECT_EQ(split.splitPosition(), 1.0f);
    EXPECT_EQ(first.getBounds(), placed);
}

TEST_F(SplitPane, DragsStopAtTheEndsAndStartFromTheNewPosition) {
    SplitPaneComponent split(true, &first, &second, 0.5f);
    show(split, 400, 120);
    EXPECT_EQ(split.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
    // The gap is 198 to 202.
    move(split, 200, 60);
    press(split, 200, 60);
    drag(split, 100, 60);
    EXPECT_FLOAT_EQ(split.splitPosition(), 0.25f);
    // The pointer leaves the window on the left. The fraction stops at exactly 0, while the layout
    // still keeps the first child at its 27 pixels.
    drag(split, -300, 60);
    EXPECT_EQ(split.splitPosition(), 0.0f);
    EXPECT_EQ(first.getWidth(), 27);
    release(split, -300, 60);
    // The next drag starts at the new position: the gap now lies around 28.
    move(split, 28, 60);
    press(split, 28, 60);
    // The drag adds the pointer's travel to the stored fraction: 0 + (128 - 28) / 400 = 0.25.
    // Taking the pointer's place itself would give 0.32.
    drag(split, 128, 60);
    EXPECT_FLOAT_EQ(split.splitPosition(), 0.25f);
    drag(split, 900, 60);
    EXPECT_EQ(split.splitPosition(), 1.0f);
    release(split, 900, 60);
    split.setSplitPosition(0.6f);
    split.setHighlighted(true);
    screenshot();
    // At 0.6 of 400 pixels the bar is centred on 240, so this pixel lies inside the gap and shows
    // the bar's own colour.
    EXPECT_EQ(pixel(split, 240, 60), getAppLookAndFeel().getHighlightColour());
}

TEST_F(SplitPane, RestoreTakesOnlyItsOwnChildren) {
    SplitPaneComponent split(false, &first, &second, 0.5f);
    split.setSize(100, 200);
    // This takes the swatch out of the component tree only. The split still knows it as its second
    // child, which is why the later restore accepts it.
    split.removeChildComponent(&second);
    Swatch third{juce::Colours::red};
    testsupport::LogCapture log;
    split.restoreComponent(&third);
    EXPECT_EQ(log.count("invalid restore"), 1);
    EXPECT_EQ(third.getParentComponent(), nullptr);
    split.restoreComponent(&second);
    EXPECT_EQ(second.getParentComponent(), &split);
    // The count is still one, so the accepted restore wrote nothing to the log.
    EXPECT_EQ(log.lines().size(), 1u);
    // A new child replaces the old one without deleting it.
    split.setSecondComponent(&third);
    EXPECT_EQ(second.getParentComponent(), nullptr);
    EXPECT_EQ(third.getParentComponent(), &split);
    EXPECT_EQ(split.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
}

TEST_F(SplitPane, TreeDumpAndSerialisation) {
    Swatch inner{juce::Colours::blue};
    SplitPaneComponent nested(false, &inner, nullptr, 0.3f);
    SplitPaneComponent split(true, &first, &nested, 0.7f);
    testsupport::LogCapture log;
    split.dumpTree(1);
    // A split pane's plain child is written with the same number of dots as the pane itself, while
    // a nested split pane gets four more: one dot for the outer level, five for the inner.
    char expected[4][96];
    std::snprintf(expected[0], sizeof expected[0], ".split-pane (%p)", static_cast<void*>(&split));
    std::snprintf(expected[1], sizeof expected[1], ". component (%p)", static_cast<void*>(&first));
    std::snprintf(expected[2], sizeof expected[2], ".....split-pane (%p)", static_cast<void*>(&nested));
    std::snprintf(expected[3], sizeof expected[3], "..... component (%p)", static_cast<void*>(&inner));
    const std::vector<std::string> lines = log.lines();
    // This has to be a fatal check, because the lines are indexed directly below.
    ASSERT_EQ(lines.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], expected[i]);
    EXPECT_TRUE(lines[4].rfind("..... component (", 0) == 0);  // the null child, in the library's own spelling

    const boost::property_tree::ptree tree = split.serialize();
    EXPECT_EQ(tree.get<bool>("isVertical"), true);
    EXPECT_FLOAT_EQ(tree.get<float>("splitPosition"), 0.7f);
}

}  // namespace
}  // namespace workspacetest
