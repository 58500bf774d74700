// The gradient editor: the painted ends, steps and blends, colours of unconnected and texture-fed pins, the
// markers' hit test, dragging a point as one undo step, adding and removing points with the selection kept
// sound after undo, right-clicks handed to the row, the dispatch of both gradient types and a screenshot.
#include "EditorFixture.h"
#include "inspector/GradientTextureComponent.h"
#include "nodetypes/nodes/TextureNodes.h"

namespace inspectortest {
namespace {

// The bar is 200 pixels long in an editor 222 wide.
constexpr int kWidth = 222;

class PressCounter : public juce::Component {
public:
    void mouseDown(const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

class GradientEditorTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        node = dynamic_cast<GradientTextureNode*>(add(NT_TEX_GRADIENT, "Gradient"));
        ASSERT_NE(node, nullptr);
        node->pin(P_MIN)->setFloat3({1, 0, 0}, 3, false);
        node->pin(P_MAX)->setFloat3({0, 0, 1}, 3, false);
        history.reset();
    }
    // Adds control points at the positions with the colours, without undo steps.
    void points(std::initializer_list<std::pair<float, Vec3<float>>> list) {
        for (const auto& [position, colour] : list) {
            node->addControlPoint(false);
            const size_t n = node->dynamicPins().size();
            node->dynamicPins()[n - 2]->setFloat(position, 3, false);
            node->dynamicPins()[n - 1]->setFloat3(colour, 3, false);
        }
        history.reset();
    }
    void interpolation(int mode) { node->pin(P_GRADIENT_INTERP_TYPE)->setInt(mode, 3, false); }
    // Presses the button as the toolkit does for a click, and returns once its click has been handled: the
    // pointer of the window system plays no part, so a loaded machine's late pointer events cannot take the
    // press away.
    void pressButton(juce::Button& button) {
        struct ClickWatcher : juce::Button::Listener {
            int clicks = 0;
            void buttonClicked(juce::Button*) override { ++clicks; }
        } watcher;
        button.addListener(&watcher);
        button.triggerClick();
        EXPECT_TRUE(runLoopUntil([&] { return watcher.clicks > 0; })) << button.getTooltip();
        button.removeListener(&watcher);
    }
    float position(size_t k) const { return node->dynamicPins()[2 * k]->getFloat(); }
    uint32_t pointCount() const { return node->dynPinCount() / 2; }

    GradientTextureNode* node = nullptr;
};

bool near(juce::Colour c, juce::Colour expected, int tolerance = 12) {
    return std::abs(c.getRed() - expected.getRed()) <= tolerance &&
           std::abs(c.getGreen() - expected.getGreen()) <= tolerance &&
           std::abs(c.getBlue() - expected.getBlue()) <= tolerance;
}

const juce::Colour kRed(0xffff0000), kGreen(0xff00ff00), kBlue(0xff0000ff), kBlack(0xff000000);
const juce::Colour kDarkCheck(0xff252525), kWhite(0xffffffff);

TEST_F(GradientEditorTest, PointsAtTheEndsReplaceTheStartAndEndColours) {
    struct Case {
        float at;
        int probeX;
        juce::Colour replaced, shown;
    };
    const Case cases[] = {{0.0f, 22, kRed, kGreen}, {1.0f, 221, kBlue, kGreen}};
    for (const Case& c : cases) {
        GradientTextureComponent editor(node, NT_TEX_GRADIENT);
        editor.setWidth(kWidth);
        EXPECT_EQ(editor.getHeight(), 45);
        EXPECT_TRUE(near(pixel(editor, c.probeX, 30), c.replaced)) << c.at;
        points({{c.at, {0, 1, 0}}});
        EXPECT_TRUE(near(pixel(editor, c.probeX, 30), c.shown)) << c.at;
        EXPECT_EQ(editor.stops().size(), 2u);
        node->removeControlPoint(0, false);
    }
}

TEST_F(GradientEditorTest, ConstantPaintsHardStepsAtTheRoundedPositions) {
    interpolation(1);
    points({{0.333f, {0, 1, 0}}});
    GradientTextureComponent editor(node, NT_TEX_GRADIENT);
    editor.setWidth(kWidth);
    // trunc(0.333 * 200 + 0.5) + 22 = 89.
    EXPECT_EQ(pixel(editor, 88, 30), kRed);
    EXPECT_EQ(pixel(editor, 89, 30), kGreen);
    EXPECT_EQ(pixel(editor, 221, 30), kGreen);
    // The scale strip above the bar.
    bool scaleDrawn = false;
    for (int x = 22; x < kWidth && !scaleDrawn; ++x)
        for (int y = 0; y < 10 && !scaleDrawn; ++y) scaleDrawn = pixel(editor, x, y).getAlpha() > 0;
    EXPECT_TRUE(scaleDrawn);
}

TEST_F(GradientEditorTest, CubicAddsSmoothStopsOnlyBetweenStopsFartherApartThanTheThreshold) {
    interpolation(3);
    GradientTextureComponent editor(node, NT_TEX_GRADIENT);
    editor.setWidth(kWidth);
    // Start and end only: one span, four extra stops.
    EXPECT_EQ(editor.barGradient(editor.stops(), editor.interpolation()).getNumColours(), 2 + 4);
    points({{0.5f, {0, 1, 0}}, {0.504f, {0, 1, 1}}});
    // Four stops, three spans, the middle one 0.004 wide: eight extra stops.
    const juce::ColourGradient close = editor.barGradient(editor.stops(), editor.interpolation());
    EXPECT_EQ(close.getNumColours(), 4 + 8);
    node->dynamicPins()[2]->setFloat(0.51f, 3, false);
    EXPECT_EQ(editor.barGradient(editor.stops(), editor.interpolation()).getNumColours(), 4 + 12);
    // The smoothstep weight at t = 0.2 of the first span: 10.4 % of the way from red to green.
    const juce::ColourGradient wide = editor.barGradient(editor.stops(), editor.interpolation());
    EXPECT_NEAR(wide.getColourPosition(1), 0.1, 1e-6);
    EXPECT_TRUE(near(wide.getColour(1), kRed.interpolatedWith(kGreen, 0.104f), 1));
    // Linear adds none.
    EXPECT_EQ(editor.barGradient(editor.stops(), 2).getNumColours(), 4);
}

TEST_F(GradientEditorTest, UnconnectedPinsPaintBlackAndTextureFedPinsShowTheCheckerboard) {
    node->pin(P_MAX)->connectTo(nullptr, 3);
    ASSERT_EQ(node->pin(P_MAX)->inputNode(), nullptr);
    Node* image = add(NT_TEX_IMAGE, "Image");
    points({{0.5f, {0, 1, 0}}});
    node->dynamicPins()[1]->connectTo(image, 3);
    GradientTextureComponent editor(node, NT_TEX_GRADIENT);
    editor.setWidth(kWidth);
    EXPECT_TRUE(near(pixel(editor, 221, 30), kBlack));
    // At the texture-fed point the bar is see-through: the dark and white checks, four pixels apart.
    const juce::Colour a = pixel(editor, 121, 12), b = pixel(editor, 125, 12);
    EXPECT_TRUE(near(a, kDarkCheck, 30) || near(a, kWhite, 30));
    EXPECT_TRUE(near(b, kDarkCheck, 30) || near(b, kWhite, 30));
    EXPECT_GT(std::abs(a.getGreen() - b.getGreen()), 150);
}

TEST_F(GradientEditorTest, MarkersAreHitWithinTwelvePixelsBelowTheScale) {
    points({{0.5f, {0, 1, 0}}});
    PressCounter row;
    GradientTextureComponent editor(node, NT_TEX_GRADIENT);
    row.addAndMakeVisible(editor);
    editor.setWidth(kWidth);
    show(row, kWidth, 45);
    struct Case {
        int x, y, selected;
    };
    // The marker of the point at 0.5 stands at 122.
    const Case cases[] = {{134, 30, 0}, {60, 30, -1}, {110, 11, 0}, {135, 30, -1}, {122, 10, -1}, {122, 44, 0}};
    for (const Case& c : cases) {
        click(editor, static_cast<float>(c.x), static_cast<float>(c.y));
        EXPECT_EQ(editor.selected(), c.selected) << c.x << "," << c.y;
    }
    EXPECT_EQ(row.presses, 0);
    // Hovering highlights, leaving clears; a right-click goes to the row and keeps the selection.
    move(editor, 125, 30);
    EXPECT_EQ(editor.hovered(), 0);
    click(editor, 60, 30, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(row.presses, 1);
    EXPECT_EQ(editor.selected(), 0);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(GradientEditorTest, DraggingAPointStoresTheBarEndsAndUndoesInOneStep) {
    points({{0.5f, {0, 1, 0}}});
    GradientTextureComponent editor(node, NT_TEX_GRADIENT);
    show(editor, kWidth, 45);
    press(editor, 122, 30);
    drag(editor, 60, 30);
    drag(editor, 0, 30);
    EXPECT_EQ(position(0), 0.0f);
    drag(editor, 150, 30);
    drag(editor, 400, 30);
    EXPECT_EQ(position(0), 1.0f);
    release(editor, 400, 30);
    EXPECT_EQ(undoSteps(), 1u);
    ASSERT_TRUE(history.undo());
    EXPECT_FLOAT_EQ(position(0), 0.5f);
}

TEST_F(GradientEditorTest, RemovingKeepsTheSelectionOnAPointAndNeverDeletesAStaleOne) {
    GradientTextureComponent editor(node, NT_TEX_GRADIENT);
    show(editor, kWidth, 45);
    EXPECT_EQ(editor.addPointButton().getTooltip(), "Add new control point");
    EXPECT_EQ(editor.removePointButton().getTooltip(), "Remove selected control point");
    EXPECT_EQ(editor.addPointButton().getBounds(), juce::Rectangle<int>(3, 10, 16, 16));
    EXPECT_EQ(editor.removePointButton().getBounds(), juce::Rectangle<int>(3, 29, 16, 16));
    pressButton(editor.addPointButton());
    pressButton(editor.addPointButton());
    ASSERT_EQ(pointCount(), 2u);
    EXPECT_FLOAT_EQ(position(0), 0.3f);
    EXPECT_FLOAT_EQ(position(1), 0.3f + 0.7f * 0.3f);
    EXPECT_EQ(undoSteps(), 2u);

    // Removing the selected last point selects the new last; removing the only one clears the selection.
    const int lastX = static_cast<int>(position(1) * 200.0f + 22.0f);
    click(editor, static_cast<float>(lastX), 30);
    ASSERT_EQ(editor.selected(), 2);
    pressButton(editor.removePointButton());
    EXPECT_EQ(pointCount(), 1u);
    EXPECT_EQ(editor.selected(), 0);
    pressButton(editor.removePointButton());
    EXPECT_EQ(pointCount(), 0u);
    EXPECT_EQ(editor.selected(), -1);
    EXPECT_EQ(undoSteps(), 4u);
    pressButton(editor.removePointButton());
    EXPECT_EQ(undoSteps(), 4u);

    // Two points again, the second selected; an undo takes the second away: "Remove" deletes nothing.
    pressButton(editor.addPointButton());
    pressButton(editor.addPointButton());
    ASSERT_EQ(pointCount(), 2u);
    click(editor, static_cast<float>(lastX), 30);
    ASSERT_EQ(editor.selected(), 2);
    ASSERT_TRUE(history.undo());
    ASSERT_EQ(pointCount(), 1u);
    pressButton(editor.removePointButton());
    EXPECT_EQ(pointCount(), 1u);
    EXPECT_EQ(editor.selected(), -1);
}

TEST_F(GradientEditorTest, InspectorShowsTheEditorForBothGradientTypes) {
    interpolation(3);
    points({{0.25f, {0, 1, 0}}, {0.6f, {1, 1, 0}}, {0.85f, {0, 1, 1}}});
    select(node);
    NodeStackComponent& inspector = makePane();
    show(inspector, 420, 500);
    auto* editor = dynamic_cast<GradientTextureComponent*>(rootRow().editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isShowing());
    screenshot("cubic");

    Node* ramp = add(NT_VOLUME_RAMP, "Ramp");
    select(ramp);
    EXPECT_NE(dynamic_cast<GradientTextureComponent*>(rootRow().editor()), nullptr);
}

}  // namespace
}  // namespace inspectortest
