// The slider with numeric box in a window, driven by real mouse and key events: a new slider, values typed
// into the box against the hard limits, setValue, both range forms with their consistency lines, duplicate
// listeners, drags on the slider, and a screenshot of sliders in their kinds and states.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "testsupport/LogCapture.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/UeberSlider.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using Veltra::UeberSlider;

class Heard : public Veltra::UeberSliderListener {
public:
    // The value is read from the slider during the call, so the list shows what a listener sees at
    // that moment, after any clamping.
    void valueChanged(UeberSlider& slider) override { values.push_back(slider.getValue()); }
    void dragEnded(UeberSlider&) override { ++ended; }

    std::vector<double> values;
    int ended = 0;
};

// Sliders stacked on the dialog background, each 300 x 20.
class SliderColumn : public juce::Component {
public:
    void add(std::unique_ptr<UeberSlider> slider) {
        // The slider is made a child before the move, because the parameter is empty afterwards.
        // The vector owns it; the component tree merely refers to it.
        addAndMakeVisible(*slider);
        sliders.push_back(std::move(slider));
    }
    void paint(juce::Graphics& g) override { g.fillAll(Veltra::getAppLookAndFeel().getDialogBackgroundColour()); }
    void resized() override {
        // Rows are 28 pixels apart, 20 for the slider and 8 for the gap, so the third starts at 10
        // + 2 * 28 = 66. Adding a slider does not lay it out, so sliders are added before the
        // column gets its size.
        for (size_t i = 0; i < sliders.size(); ++i) sliders[i]->setBounds(10, 10 + static_cast<int>(i) * 28, 300, 20);
    }

    std::vector<std::unique_ptr<UeberSlider>> sliders;
};

class UeberSliderInput : public testsupport::GuiTest {
protected:
    void TearDown() override {
        GuiTest::TearDown();
        // The sliders hold a pointer to heard, which is declared after column and would be
        // destroyed before it. Resetting here, once the window is gone, makes the sliders go
        // first.
        column.reset();
    }

    UeberSlider& showSlider() {
        column = std::make_unique<SliderColumn>();
        column->add(std::make_unique<UeberSlider>(false));
        show(*column, 320, 40);
        UeberSlider& slider = *column->sliders[0];
        // The fixture's recorder is registered here, so a test that adds it again creates a
        // duplicate. The returned slider belongs to the column and lives until TearDown.
        slider.addListener(&heard);
        return slider;
    }
    // Clicks the box, types the text into the editor the click opened and commits it with Return.
    void type(UeberSlider& slider, const juce::String& text) {
        Veltra::NumericBox& box = slider.getNumericBox();
        click(box, 40, 10);
        // A failure ends this helper but not the test that called it.
        ASSERT_TRUE(box.isBeingEdited()) << "a click on the box opens its editor";
        // Each character is sent both as key code and as text character, because a text editor
        // inserts the latter.
        for (juce::juce_wchar c : text) key(juce::KeyPress(static_cast<int>(c), 0, c));
        key(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_FALSE(box.isBeingEdited());
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    std::unique_ptr<SliderColumn> column;
    Heard heard;
};

TEST_F(UeberSliderInput, NewSliderShowsZeroInAnEightyPixelBox) {
    UeberSlider& slider = showSlider();
    EXPECT_EQ(slider.getNumericBox().getBounds(), juce::Rectangle<int>(0, 0, 80, 20));
    // The box takes 80 of the 300 pixels and the slider the remaining 220.
    EXPECT_EQ(slider.getSlider().getBounds(), juce::Rectangle<int>(80, 0, 220, 20));
    EXPECT_EQ(slider.getNumericBox().getText(), "0.000");
    EXPECT_EQ(slider.getSlider().getMinimum(), -10.0);
    EXPECT_EQ(slider.getSlider().getMaximum(), 10.0);
    EXPECT_EQ(slider.getValue(), 0.0);
}

TEST_F(UeberSliderInput, TypedValuesKeepTheHardLimitsAndPinTheThumb) {
    UeberSlider& slider = showSlider();
    // The first pair is the range of the slider's travel, 0 to 10, and the second pair the hard
    // limits of the value, 0 to 100. A value between 10 and 100 is therefore valid but has no
    // place of its own on the track.
    slider.setLimits(0.0, 10.0, 0.0, 100.0, 0.001);
    type(slider, "50");
    EXPECT_EQ(slider.getValue(), 50.0) << "beyond the slider range, inside the hard limits";
    EXPECT_EQ(slider.getSlider().getValue(), 10.0) << "the thumb at the right end";
    EXPECT_TRUE(slider.isOutsideSliderRange());
    EXPECT_EQ(heard.values, (std::vector<double>{50.0}));
    // 500 is above the hard maximum, so it is cut to 100, and both the box text and the listener
    // get the cut value.
    type(slider, "500");
    EXPECT_EQ(slider.getValue(), 100.0);
    EXPECT_EQ(slider.getNumericBox().getText(), "100.000");
    EXPECT_EQ(heard.values, (std::vector<double>{50.0, 100.0}));
    type(slider, "5");
    EXPECT_EQ(slider.getSlider().getValue(), 5.0);
    EXPECT_FALSE(slider.isOutsideSliderRange());

    slider.setValue(-1.0);
    EXPECT_EQ(slider.getValue(), 0.0) << "setValue clamps to the hard limits";
    // The three entries are the typed values 50, 100 and 5; the setValue call adds none.
    EXPECT_EQ(heard.values.size(), 3u) << "setValue without notification tells nobody";
}

TEST_F(UeberSliderInput, InconsistentLimitsAreLoggedAndApplied) {
    UeberSlider& slider = showSlider();
    // Capturing starts after the slider is built, so the lines compared below come from the
    // setLimits calls alone.
    testsupport::LogCapture log;
    // The hard minimum 1 lies above the slider's minimum 0. That is reported in one line, yet both
    // ranges are taken over as given.
    slider.setLimits(0.0, 10.0, 1.0, 100.0, 1.0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"minValue(1.000000) > sliderMinValue(0.000000)"}));
    EXPECT_EQ(slider.getSlider().getMinimum(), 0.0);
    EXPECT_EQ(slider.getSlider().getMaximum(), 10.0);
    EXPECT_EQ(slider.getMinValue(), 1.0);
    EXPECT_EQ(slider.getMaxValue(), 100.0);
    log.clear();
    // The short form uses one pair for the slider range and the hard limits alike, so an empty
    // range from 5 to 5 is reported for both, and once more by the box.
    slider.setLimits(5.0, 5.0, 1.0);
    // The box reports the empty range in its own words.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"sliderMinValue(5.000000) >= sliderMaxValue(5.000000)",
                                                      "minValue(5.000000) >= maxValue(5.000000)",
                                                      "min(5.000000) >= max(5.000000)"}));
    // The track keeps 0 to 10 from the call before, while the value's own minimum does become 5.
    EXPECT_EQ(slider.getSlider().getMinimum(), 0.0) << "the slider keeps a range it can divide by";
    EXPECT_EQ(slider.getSlider().getMaximum(), 10.0);
    EXPECT_EQ(slider.getMinValue(), 5.0);
    log.clear();
    // The slider range sticks out of the hard limits at both ends, which gives one line for each
    // end, the minimum first.
    slider.setLimits(-1.0, 20.0, 0.0, 10.0, 1.0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"minValue(0.000000) > sliderMinValue(-1.000000)",
                                                      "maxValue(10.000000) < sliderMaxValue(20.000000)"}));
}

TEST_F(UeberSliderInput, AListenerAddedTwiceHearsEachChangeOnce) {
    UeberSlider& slider = showSlider();
    testsupport::LogCapture log;
    slider.addListener(&heard);
    ASSERT_EQ(log.lines().size(), 1u);
    // The line contains an address that differs from run to run, so only its beginning is
    // compared; rfind with position 0 matches at the start or not at all.
    EXPECT_EQ(log.lines()[0].rfind("Duplicate listener (0x", 0), 0u) << log.lines()[0];
    type(slider, "3");
    EXPECT_EQ(heard.values, (std::vector<double>{3.0}));
}

TEST_F(UeberSliderInput, DragOnTheSliderNotifiesEveryStepAndEndsOnce) {
    UeberSlider& slider = showSlider();
    Veltra::LogLinSlider& track = slider.getSlider();
    // Zero is the middle of the default range from -10 to 10, which leaves room to drag to the
    // right.
    const auto middle = static_cast<float>(track.getPositionOfValue(0.0));
    move(track, middle, 10);
    press(track, middle, 10);
    for (float dx : {10.0f, 20.0f, 30.0f}) drag(track, middle + dx, 10);
    release(track, middle + 30.0f, 10);
    // At least one notification per drag step is required, but not an exact number, since press
    // and release may add their own.
    ASSERT_GE(heard.values.size(), 3u);
    EXPECT_GT(heard.values.back(), 0.0);
    EXPECT_EQ(heard.ended, 1);
    EXPECT_DOUBLE_EQ(slider.getValue(), track.getValue());
    EXPECT_EQ(slider.getNumericBox().getValue(), slider.getValue()) << "the box follows the drag";
    screenshot();
}

TEST_F(UeberSliderInput, LogarithmicDragKeepsTheThumbUnderThePointer) {
    UeberSlider& slider = showSlider();
    slider.setLimits(0.01, 100.0, 0.001);
    slider.setLogarithmic(true);
    slider.setLinearLimit(1.0);
    Veltra::LogLinSlider& track = slider.getSlider();
    const auto start = static_cast<float>(track.getPositionOfValue(0.01));
    // These are positions in the track's own linear units: halfway is 0.01 + 0.5 * 99.99 = 50.005.
    // The value the slider reports there is a different number, because the logarithmic scale is
    // applied on top.
    const auto middle = static_cast<float>(track.getPositionOfValue(0.01 + 0.5 * (100.0 - 0.01)));
    move(track, start, 10);
    press(track, start, 10);
    drag(track, (start + middle) / 2.0f, 10);
    drag(track, middle, 10);
    release(track, middle, 10);
    // A linear scale would give about 50 here. The tolerance of 0.15 allows for the pointer
    // position being rounded to pixels.
    EXPECT_NEAR(slider.getValue(), 9.487, 0.15) << "the middle of the travel";
    EXPECT_EQ(slider.getNumericBox().getValue(), slider.getValue());
    // The value is first mapped back to the track's units by valueToSlider; asking for the
    // position of about 9.5 directly would give a point far left of the middle.
    EXPECT_NEAR(track.getPositionOfValue(track.valueToSlider(slider.getValue())), middle, 1.0)
        << "the thumb is drawn where the pointer let go";
}

TEST_F(UeberSliderInput, KindsAndStatesLookFinished) {
    // The column is built by hand here, without showSlider, so no listener is attached.
    column = std::make_unique<SliderColumn>();
    auto linear = std::make_unique<UeberSlider>(false);
    linear->setLimits(0.0, 100.0, 1.0);
    linear->setValue(35.0);
    auto logarithmic = std::make_unique<UeberSlider>(true);
    logarithmic->setLimits(0.01, 100.0, 0.001);
    logarithmic->setLinearLimit(1.0);
    logarithmic->setValue(9.5);
    auto gradient = std::make_unique<UeberSlider>(juce::Colours::black, juce::Colours::red, false);
    gradient->setLimits(0.0, 1.0, 0.001);
    gradient->setValue(0.75);
    auto translucent = std::make_unique<UeberSlider>(juce::Colours::transparentBlack, juce::Colours::yellow, false);
    translucent->setLimits(0.0, 1.0, 0.001);
    translucent->setValue(0.25);
    auto degrees = std::make_unique<UeberSlider>(false);
    degrees->setLimits(0.0, 360.0, 1.0);
    degrees->setValue(400.0);
    auto disabled = std::make_unique<UeberSlider>(false);
    disabled->setLimits(-10.0, 10.0, 0.1);
    disabled->setValue(-2.5);
    disabled->setEnabled(false);
    // The list holds pointers because a unique_ptr cannot be copied into an initializer list. The
    // locals are empty after the loop, so later checks go through column->sliders, in the order
    // given here.
    for (auto* slider : {&linear, &logarithmic, &gradient, &translucent, &degrees, &disabled})
        column->add(std::move(*slider));
    // Six rows need 10 + 6 * 28 = 178 pixels; the last slider ends at 170.
    show(*column, 320, 10 + 6 * 28);
    // Index 4 is the degrees slider. It was set to 400 with limits 0 to 360, so it stands at 360.
    EXPECT_EQ(column->sliders[4]->getValue(), 360.0) << "clamped to the hard limits of the three-value form";
    EXPECT_TRUE(screenshot().existsAsFile());
}

}  // namespace
