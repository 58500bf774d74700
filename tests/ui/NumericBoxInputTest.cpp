// The numeric box in a window, driven by real mouse and key events: typed expressions through the editor a click
// opens, the step arrows with their modifiers, the wheel, relative and absolute drags (also logarithmic), what
// the listeners hear, the editor the tab key opens, and a screenshot of boxes in their states.
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/NumericBox.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using Veltra::NumericBox;

class Recorder : public Veltra::NumericBoxListener {
public:
    void valueChanged(NumericBox& box) override { values.push_back(box.getValue()); }
    void dragStarted(NumericBox&) override { ++started; }
    void dragEnded(NumericBox&) override { ++ended; }

    std::vector<double> values;
    int started = 0;
    int ended = 0;
};

// Boxes in a row on the dialog background.
class BoxRow : public juce::Component {
public:
    explicit BoxRow(int count) {
        for (int i = 0; i < count; ++i) {
            boxes.push_back(std::make_unique<NumericBox>(0.001));
            addAndMakeVisible(*boxes.back());
        }
    }
    void paint(juce::Graphics& g) override { g.fillAll(Veltra::getAppLookAndFeel().getDialogBackgroundColour()); }
    void resized() override {
        for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setBounds(10 + static_cast<int>(i) * 118, 10, 108, 18);
    }

    std::vector<std::unique_ptr<NumericBox>> boxes;
};

class NumericBoxInput : public testsupport::GuiTest {
protected:
    void TearDown() override {
        GuiTest::TearDown();
        row.reset();
    }

    NumericBox& showBoxes(int count) {
        row = std::make_unique<BoxRow>(count);
        show(*row, 20 + count * 118, 38);
        row->boxes[0]->addListener(&recorder);
        return *row->boxes[0];
    }
    // Clicks the middle of the box, types the text into the editor the click opened and commits it with Return.
    void type(NumericBox& box, const juce::String& text) {
        click(box, 54, 9);
        ASSERT_TRUE(box.isBeingEdited()) << "a click in the middle opens the editor";
        for (juce::juce_wchar c : text) key(juce::KeyPress(static_cast<int>(c), 0, c));
        key(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_FALSE(box.isBeingEdited());
    }
    juce::Colour errorColour() const {
        return lookAndFeel.contrastWithDialogBackground(lookAndFeel.getErrorColour());
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    std::unique_ptr<BoxRow> row;
    Recorder recorder;
};

TEST_F(NumericBoxInput, TypedExpressions) {
    NumericBox& box = showBoxes(1);
    const double none = -12345.0;
    const struct {
        const char* typed;
        bool percent;
        double hardMax;
        std::optional<double> value;  // none: refused, the value and the listeners untouched
        juce::String text;
    } cases[] = {
        {"2,5", false, 1e10, 2.5, "2.500"},
        {"Inf", false, NumericBox::kNoLimit, 1e10, "10000000000"},
        {"inf", false, 500.0, 500.0, "500.000"},
        {"1/0", false, NumericBox::kNoLimit, 1e10, "10000000000"},
        {"-1/0", false, NumericBox::kNoLimit, -1e10, "-10000000000"},
        {"50", true, NumericBox::kNoLimit, 0.5, "50.0%"},
        {"2*(3+4)", false, NumericBox::kNoLimit, 14.0, "14.000"},
        {"abc", false, NumericBox::kNoLimit, 0.0, "0.000"},
        {"3+", false, NumericBox::kNoLimit, std::nullopt, "3+"},
        {"0/0", false, NumericBox::kNoLimit, std::nullopt, "0/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        box.setPercentDisplay(c.percent);
        box.setLimits(-NumericBox::kNoLimit, c.hardMax, -NumericBox::kNoLimit, NumericBox::kNoLimit);
        box.setValue(none, false);
        recorder.values.clear();
        type(box, c.typed);
        if (c.value) {
            EXPECT_DOUBLE_EQ(box.getValue(), *c.value);
            EXPECT_EQ(recorder.values, std::vector<double>{*c.value});
            EXPECT_EQ(box.findColour(juce::Label::textColourId), lookAndFeel.getTextColour());
        } else {
            EXPECT_DOUBLE_EQ(box.getValue(), none);
            EXPECT_TRUE(recorder.values.empty());
            EXPECT_EQ(box.findColour(juce::Label::textColourId), errorColour());
        }
        EXPECT_EQ(box.getText(), c.text);
    }
    // With the hard maximum 1e10 the typed infinity shows as the sign, in the normal colour.
    box.setPercentDisplay(false);
    box.setLimits(0.0, 1e10, 0.0, 1.0);
    type(box, "inf");
    EXPECT_EQ(box.getText(), juce::String::charToString(static_cast<juce::juce_wchar>(0x221e)));
    EXPECT_EQ(box.findColour(juce::Label::textColourId), lookAndFeel.getTextColour());
}

TEST_F(NumericBoxInput, ArrowsAndWheelStepWithoutOpeningTheEditor) {
    NumericBox& box = showBoxes(1);
    box.setValue(250.0, false);
    click(box, 103, 9);
    EXPECT_DOUBLE_EQ(box.getValue(), 251.0);
    click(box, 4, 9);
    EXPECT_DOUBLE_EQ(box.getValue(), 250.0);
    EXPECT_EQ(recorder.values, (std::vector<double>{251.0, 250.0}));
    EXPECT_FALSE(box.isBeingEdited());

    wheel(box, 54, 9, 0.0f, 0.5f);
    EXPECT_DOUBLE_EQ(box.getValue(), 251.0);
    wheel(box, 54, 9, 0.0f, -0.5f);
    EXPECT_DOUBLE_EQ(box.getValue(), 250.0);
    wheel(box, 54, 9, 0.5f, 0.0f);
    EXPECT_DOUBLE_EQ(box.getValue(), 251.0) << "a horizontal turn steps up";

    // With soft limits and no rounding to magnitude, the modifiers multiply the quantum.
    box.setLimits(-1000.0, 1000.0, 0.0, 1.0);
    box.setValue(0.5003, false);
    click(box, 103, 9, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR(box.getValue(), 0.51, 1e-12);
    click(box, 103, 9, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_NEAR(box.getValue(), 0.6, 1e-12);
    click(box, 4, 9);
    EXPECT_NEAR(box.getValue(), 0.599, 1e-12);
    EXPECT_FALSE(box.isBeingEdited());
    EXPECT_EQ(recorder.started, 0);
    EXPECT_EQ(recorder.ended, 0);

    // A drag that starts on an arrow changes nothing further.
    const double stepped = box.getValue();
    press(box, 103, 9);
    drag(box, 60, 9);
    drag(box, 30, 9);
    release(box, 30, 9);
    EXPECT_NEAR(box.getValue(), stepped + 0.001, 1e-12);
}

TEST_F(NumericBoxInput, AbsoluteDragCoversTheSoftRange) {
    NumericBox& box = showBoxes(1);
    box.setLimits(-1000.0, 1000.0, 0.0, 1.0);
    box.setValue(0.5, false);
    move(box, 54, 9);
    EXPECT_FALSE(box.isDragging());
    press(box, 54, 9);
    EXPECT_TRUE(box.isDragging());
    drag(box, 0, 9);
    EXPECT_DOUBLE_EQ(box.getValue(), 0.0) << "the leftmost pixel";
    drag(box, -40, 9);
    EXPECT_DOUBLE_EQ(box.getValue(), 0.0) << "clamped to the box";
    drag(box, 107, 9);
    EXPECT_DOUBLE_EQ(box.getValue(), 1.0) << "the rightmost pixel";
    drag(box, 300, 9);
    EXPECT_DOUBLE_EQ(box.getValue(), 1.0);
    EXPECT_TRUE(box.isDragging());
    release(box, 300, 9);
    EXPECT_FALSE(box.isDragging());
    EXPECT_EQ(recorder.started, 4) << "at every drag event";
    EXPECT_EQ(recorder.ended, 1);
    EXPECT_FALSE(box.isBeingEdited()) << "a drag opens no editor";

    // Logarithmic: the ends map onto the ends, the middle far below the linear middle.
    box.setLimits(0.0, 1000.0, 1.0, 1000.0);
    box.setLogarithmic(true);
    press(box, 54, 9);
    drag(box, 0, 9);
    EXPECT_DOUBLE_EQ(box.getValue(), 1.0);
    drag(box, 107, 9);
    EXPECT_DOUBLE_EQ(box.getValue(), 1000.0);
    drag(box, 53, 9);
    EXPECT_GT(box.getValue(), 20.0);
    EXPECT_LT(box.getValue(), 40.0);
    release(box, 53, 9);
    EXPECT_EQ(recorder.ended, 2);

    // A box one pixel wide (without arrows, which would cover it) gives the soft minimum.
    box.setLogarithmic(false);
    box.setDraggable(true, false);
    box.setSize(1, 18);
    box.setValue(500.0, false);
    press(box, 0, 9);
    drag(box, 3, 9);
    EXPECT_DOUBLE_EQ(box.getValue(), 1.0);
    release(box, 3, 9);
}

TEST_F(NumericBoxInput, RelativeDragsStepOneQuantumPerPixel) {
    NumericBox& box = showBoxes(1);
    // Without soft limits every drag is relative: 1 % of 250 gives a quantum of 1.
    box.setValue(250.0, false);
    press(box, 54, 9);
    drag(box, 55, 9);
    EXPECT_DOUBLE_EQ(box.getValue(), 251.0) << "the first pixel";
    drag(box, 58, 9);
    EXPECT_DOUBLE_EQ(box.getValue(), 254.0);
    drag(box, 50, 9);
    EXPECT_DOUBLE_EQ(box.getValue(), 246.0);
    release(box, 50, 9);
}

// In a window of its own: a drag that hid the pointer leaves the window system's pointer to be put back, which
// the next drag in the same window could meet.
TEST_F(NumericBoxInput, TheRightButtonDragsRelativelyAlsoWithSoftLimits) {
    NumericBox& box = showBoxes(1);
    box.setLimits(-1000.0, 1000.0, 0.0, 1.0);
    box.setValue(0.5, false);
    recorder.started = recorder.ended = 0;
    press(box, 54, 9, juce::ModifierKeys::rightButtonModifier);
    drag(box, 60, 9);
    EXPECT_NEAR(box.getValue(), 0.506, 1e-12);
    release(box, 60, 9);
    EXPECT_EQ(recorder.started, 1);
    EXPECT_EQ(recorder.ended, 1);
    EXPECT_FALSE(box.isDragging());
}

TEST_F(NumericBoxInput, ModifierChangeDuringADragContinuesFromTheValue) {
    NumericBox& box = showBoxes(1);
    box.setLimits(-1000.0, 1000.0, 0.0, 1.0);
    box.setValue(0.5, false);
    press(box, 54, 9, juce::ModifierKeys::rightButtonModifier);
    drag(box, 57, 9);
    EXPECT_NEAR(box.getValue(), 0.503, 1e-12);
    // Shift held from here: ten steps per pixel, counted from where the value was.
    juce::ModifierKeys::currentModifiers =
        juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier);
    peer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                             peer()->getComponent().getLocalPoint(&box, juce::Point<float>(58.0f, 9.0f)),
                             juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    runLoopFor(5);
    // The factor changes at this event: the reference is 0.503 at distance 3; one pixel on, one quantum of 0.01.
    EXPECT_NEAR(box.getValue(), 0.51, 1e-12);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::rightButtonModifier;
    release(box, 58, 9);
}

TEST_F(NumericBoxInput, TabKeyOpensTheNextBoxEditor) {
    NumericBox& first = showBoxes(2);
    NumericBox& second = *row->boxes[1];
    first.grabKeyboardFocus();
    ASSERT_TRUE(first.hasKeyboardFocus(false));
    key(juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_TRUE(second.isBeingEdited());
    key(juce::KeyPress('7', 0, '7'));
    key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_DOUBLE_EQ(second.getValue(), 7.0);
}

TEST_F(NumericBoxInput, TabAppliesTheTypedValueAndOpensTheNextBox) {
    NumericBox& first = showBoxes(2);
    NumericBox& second = *row->boxes[1];
    click(first, 54, 9);
    ASSERT_TRUE(first.isBeingEdited());
    for (juce::juce_wchar c : juce::String("2.5")) key(juce::KeyPress(static_cast<int>(c), 0, c));
    key(juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_FALSE(first.isBeingEdited());
    EXPECT_DOUBLE_EQ(first.getValue(), 2.5);
    EXPECT_EQ(recorder.values, std::vector<double>{2.5});
    EXPECT_TRUE(second.isBeingEdited());
}

TEST_F(NumericBoxInput, AnOpenEditIsCommittedByAClickElsewhere) {
    NumericBox& first = showBoxes(2);
    NumericBox& second = *row->boxes[1];
    click(first, 54, 9);
    ASSERT_TRUE(first.isBeingEdited());
    for (juce::juce_wchar c : juce::String("4.5")) key(juce::KeyPress(static_cast<int>(c), 0, c));
    click(second, 54, 9);
    EXPECT_FALSE(first.isBeingEdited());
    EXPECT_DOUBLE_EQ(first.getValue(), 4.5);
    EXPECT_EQ(recorder.values, std::vector<double>{4.5});
    EXPECT_TRUE(second.isBeingEdited());

    // A box deleted while its editor is open tells nobody.
    Recorder other;
    second.addListener(&other);
    key(juce::KeyPress('9', 0, '9'));
    row->boxes[1].reset();
    runLoopFor(10);
    EXPECT_TRUE(other.values.empty());
}

TEST_F(NumericBoxInput, Screenshot) {
    showBoxes(4);
    NumericBox& plain = *row->boxes[0];
    plain.setValue(1.5, false);
    NumericBox& ranged = *row->boxes[1];
    ranged.setLimits(0.0, 1e10, 0.0, 1.0);
    ranged.setValue(0.35, false);
    NumericBox& outside = *row->boxes[2];
    outside.setLimits(0.0, 1e10, 0.0, 1.0);
    outside.setValue(2.25, false);
    NumericBox& percent = *row->boxes[3];
    percent.setPercentDisplay(true);
    percent.setValue(0.5, false);
    move(ranged, 103, 9);
    EXPECT_NE(pixel(ranged, 20, 9), pixel(plain, 20, 9)) << "the fill bar";
    EXPECT_TRUE(screenshot().existsAsFile());
}

}  // namespace
