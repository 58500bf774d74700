// The sun direction editor: the map's edges as longitude and latitude, a press and drag as one undo step, the
// cross where the node points, right-clicks handed to the row, a map too small to divide by and a screenshot.
#include "EditorFixture.h"
#include "inspector/SunDirComponent.h"

namespace inspectortest {
namespace {

using SunDirEditorTest = EditorTest;

// Stands in for the inspector row: counts the presses handed on to it.
class PressCounter : public juce::Component {
public:
    void mouseDown(const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

float pinValue(Node& node, PinId id) { return node.pin(id)->getFloat(); }

TEST_F(SunDirEditorTest, MapEdgesAreTheLongitudeAndLatitudeLimits) {
    Node* sun = add(NT_SUN_DIRECTION, "Sun");
    SunDirComponent editor(sun);
    ASSERT_TRUE(editor.mapImage().isValid());
    EXPECT_EQ(editor.mapImage().getWidth(), 1024);
    EXPECT_EQ(editor.mapImage().getHeight(), 512);
    editor.setWidth(361);
    EXPECT_EQ(editor.getHeight(), 180);
    show(editor, 361, 180);
    struct Case {
        int x, y;
        float longitude, latitude;
    };
    const Case cases[] = {{0, 90, -180.0f, 90.0f - 180.0f * 90.0f / 179.0f},
                          {360, 0, 180.0f, 90.0f},
                          {180, 179, 0.0f, -90.0f}};
    for (const Case& c : cases) {
        click(editor, static_cast<float>(c.x), static_cast<float>(c.y));
        EXPECT_FLOAT_EQ(pinValue(*sun, P_LONGITUDE), c.longitude) << c.x << "," << c.y;
        EXPECT_NEAR(pinValue(*sun, P_LATITUDE), c.latitude, 1e-4f) << c.x << "," << c.y;
    }
    EXPECT_EQ(undoSteps(), 3u);
    ASSERT_TRUE(history.undo());
    EXPECT_FLOAT_EQ(pinValue(*sun, P_LONGITUDE), 180.0f);
    EXPECT_FLOAT_EQ(editor.markU(), 1.0f);
}

TEST_F(SunDirEditorTest, PressAndDragIsOneStepAndTheCrossFollows) {
    Node* sun = add(NT_SUN_DIRECTION, "Sun");
    PressCounter row;
    SunDirComponent editor(sun);
    row.addAndMakeVisible(editor);
    editor.setWidth(361);
    show(row, 361, 180);
    const float longitudeBefore = pinValue(*sun, P_LONGITUDE);
    press(editor, 20, 20);
    for (int i = 1; i <= 10; ++i) drag(editor, 20.0f + 30.0f * static_cast<float>(i), 20.0f + 10.0f * static_cast<float>(i));
    release(editor, 320, 120);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FLOAT_EQ(pinValue(*sun, P_LONGITUDE), 360.0f * 320.0f / 360.0f - 180.0f);
    EXPECT_EQ(row.presses, 0);

    // The cross: the highlight colour on the marked column and row, the map elsewhere, the black outline.
    const juce::Colour cross = getAppLookAndFeel().getHighlightColour();
    EXPECT_EQ(pixel(editor, 320, 60), cross);
    EXPECT_EQ(pixel(editor, 100, 120), cross);
    EXPECT_NE(pixel(editor, 100, 60), cross);
    EXPECT_EQ(pixel(editor, 0, 60), juce::Colour(0xff000000));
    screenshot("cross");

    // A right-click goes to the row and moves nothing.
    click(editor, 100, 100, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(row.presses, 1);
    EXPECT_FLOAT_EQ(pinValue(*sun, P_LONGITUDE), 140.0f);
    EXPECT_EQ(undoSteps(), 1u);
    ASSERT_TRUE(history.undo());
    EXPECT_FLOAT_EQ(pinValue(*sun, P_LONGITUDE), longitudeBefore);
}

TEST_F(SunDirEditorTest, MapTooSmallToDivideByWritesNothing) {
    Node* sun = add(NT_SUN_DIRECTION, "Sun");
    const float longitude = pinValue(*sun, P_LONGITUDE);
    const float latitude = pinValue(*sun, P_LATITUDE);
    PressCounter host;
    SunDirComponent editor(sun);
    host.addAndMakeVisible(editor);
    editor.setBounds(0, 0, 1, 10);
    show(host, 10, 10);
    press(editor, 0, 0);
    drag(editor, 0, 5);
    release(editor, 0, 5);
    editor.setBounds(0, 0, 3, 1);
    click(editor, 1, 0);
    EXPECT_EQ(pinValue(*sun, P_LONGITUDE), longitude);
    EXPECT_EQ(pinValue(*sun, P_LATITUDE), latitude);
    EXPECT_EQ(undoSteps(), 0u);
}

}  // namespace
}  // namespace inspectortest
