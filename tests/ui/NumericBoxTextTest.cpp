// The numeric box without events: the decimals a step implies, the text it shows for a value in its own width
// and font, the colours of the soft range, stepping by quantum, and the errors it logs.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "testsupport/LogCapture.h"
#include "widgets/NumericBox.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using Veltra::NumericBox;

// Builds boxes without a window, sets them up through their public setters and reads back the
// text, the text colour, painted pixels or a stepped value. Every box comes from makeBox and so
// has its size before a test gives it a value. The look-and-feel scope is a fixture member: it
// stands before a test body makes its first box and outlasts the boxes, which are locals. Values
// are set without telling listeners, except in the last test, which counts what a listener hears.
class NumericBoxTextTest : public ::testing::Test {
protected:
    std::unique_ptr<NumericBox> makeBox(double step, int width = 108) {
        auto box = std::make_unique<NumericBox>(step);
        box->setSize(width, 18);
        return box;
    }
    // The box shows the error colour adjusted for contrast with the dialog background, so tests
    // compare with the adjusted colour, not the raw one.
    juce::Colour errorColour() const {
        return lookAndFeel.contrastWithDialogBackground(lookAndFeel.getErrorColour());
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
};

TEST_F(NumericBoxTextTest, DecimalsOfTheStep) {
    // The result is no plain count of written digits: 0.0125 gives 3, and 10 gives -1 while 20
    // gives 0. Code that uses it must cope with a negative number.
    const struct {
        double step;
        int decimals;
    } cases[] = {{0.001, 3}, {0.25, 2}, {0.0125, 3}, {2.5, 1}, {1, 0}, {5, 0}, {10, -1}, {20, 0}, {-0.5, 1}};
    for (const auto& c : cases) EXPECT_EQ(NumericBox::decimalsOfStep(c.step), c.decimals) << c.step;
    EXPECT_LE(NumericBox::decimalsOfStep(0.0), 0) << "a step of 0 gives whole numbers";
}

TEST_F(NumericBoxTextTest, TextFitsTheValueToTheBox) {
    const juce::String infinity = juce::String::charToString(static_cast<juce::juce_wchar>(0x221e));
    const juce::String ellipsis = juce::String::charToString(static_cast<juce::juce_wchar>(0x2026));
    const struct {
        const char* name;
        double step;
        double value;
        // In pixels. The same value gives another text in another width: 1.23456 is shown in full
        // at 108 but as 1.2346 at 60.
        int width;
        // Percent multiplies the shown number by 100, so two of the step's decimals go: with step
        // 0.001, 0.5 becomes 50.0%.
        bool percent;
        double hardMax;
        juce::String text;
    } cases[] = {
        {"trailing zeros down to the step", 0.001, 1.5, 108, false, NumericBox::kNoLimit, "1.500"},
        {"as many decimals as the value needs", 0.001, 1.23456, 108, false, NumericBox::kNoLimit, "1.23456"},
        {"small values keep their first digits", 0.001, 0.00012, 108, false, NumericBox::kNoLimit, "0.00012"},
        {"tiny values in general notation", 0.001, 1e-8, 108, false, NumericBox::kNoLimit, "1e-08"},
        {"zero with the step's decimals", 0.001, 0.0, 108, false, NumericBox::kNoLimit, "0.000"},
        {"negative", 0.01, -2.5, 108, false, NumericBox::kNoLimit, "-2.50"},
        {"whole numbers of a whole step", 1, 2.6, 108, false, NumericBox::kNoLimit, "3"},
        {"whole numbers of a step of 10", 10, 1234, 108, false, NumericBox::kNoLimit, "1234"},
        {"whole numbers of a step of 0", 0, 7.4, 108, false, NumericBox::kNoLimit, "7"},
        {"beyond 1e10 in general notation", 0.001, 2e10, 108, false, NumericBox::kNoLimit, "2e+10"},
        {"1e10 under the hard maximum 1e10", 0.001, 1e10, 108, false, 1e10, infinity},
        {"1e10 without that maximum", 1, 1e10, 108, false, NumericBox::kNoLimit, "10000000000"},
        {"percent: two decimals fewer", 0.001, 0.5, 108, true, NumericBox::kNoLimit, "50.0%"},
        {"percent never shows infinity", 0.001, 1e10, 108, true, 1e10, "1e+12%"},
        {"too narrow for the integer part", 0.001, 123.0, 30, false, NumericBox::kNoLimit, ellipsis},
        {"too narrow for a whole number", 1, 123456.0, 30, false, NumericBox::kNoLimit, ellipsis},
        {"narrow: fewer decimals, rounded half up", 0.001, 1.23456, 60, false, NumericBox::kNoLimit, "1.2346"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = makeBox(c.step, c.width);
        box->setPercentDisplay(c.percent);
        // Limits come before the value, because setValue clamps to the hard limits in force. The
        // soft limits stay open, so only the hard maximum can turn 1e10 into the infinity sign.
        if (c.hardMax != NumericBox::kNoLimit)
            box->setLimits(-NumericBox::kNoLimit, c.hardMax, -NumericBox::kNoLimit, NumericBox::kNoLimit);
        box->setValue(c.value, false);
        EXPECT_EQ(box->getText(), c.text);
    }
}

TEST_F(NumericBoxTextTest, ResizingFormatsTheTextAgain) {
    auto box = makeBox(0.001, 30);
    box->setValue(123.0, false);
    EXPECT_EQ(box->getText(), juce::String::charToString(static_cast<juce::juce_wchar>(0x2026)));
    // No value is set again here: the new text has to come from the kept 123.0 through the size
    // change alone.
    box->setSize(108, 18);
    EXPECT_EQ(box->getText(), "123.000");
}

TEST_F(NumericBoxTextTest, ValuesOutsideTheSoftRangeShowInTheErrorColour) {
    auto box = makeBox(0.001);
    const juce::Colour normal = lookAndFeel.getTextColour();
    box->setValue(2.0, false);
    EXPECT_EQ(box->findColour(juce::Label::textColourId), normal) << "no soft range yet";
    box->setLimits(-5.0, 1e10, 0.0, 1.0);
    // Set again after the limits, so the check does not depend on setLimits refreshing the colour
    // itself.
    box->setValue(2.0, false);
    EXPECT_EQ(box->findColour(juce::Label::textColourId), errorColour());
    EXPECT_NE(errorColour(), normal);
    box->setValue(0.5, false);
    EXPECT_EQ(box->findColour(juce::Label::textColourId), normal);
    // 1e10 lies far above the soft maximum 1, but it equals the hard maximum and counts as
    // infinity, which keeps the normal colour.
    box->setValue(1e10, false);
    EXPECT_EQ(box->findColour(juce::Label::textColourId), normal) << "infinity is no warning";
    // The clamp to -5 uses the hard minimum. The result is still below the soft minimum 0, hence
    // the error colour.
    box->setValue(-7.0, false);
    EXPECT_DOUBLE_EQ(box->getValue(), -5.0) << "clamped to the hard minimum";
    EXPECT_EQ(box->findColour(juce::Label::textColourId), errorColour());
}

TEST_F(NumericBoxTextTest, FillBarShowsTheValueWithinTheSoftRange) {
    auto box = makeBox(0.001);
    // Paints the box into an image at scale 1, so x is a box coordinate. Row 9 is the middle of
    // the 18 pixel height; 20 and 90 lie on either side of the centre at 54.
    const auto colourAt = [&box](int x) {
        return box->createComponentSnapshot(box->getLocalBounds(), true, 1.0f).getPixelAt(x, 9);
    };
    // Taken before any limits are set, as the reference for a pixel without a bar.
    const juce::Colour empty = colourAt(20);
    EXPECT_EQ(colourAt(90), empty) << "no bar without soft limits";
    box->setLimits(0.0, 1e10, 0.0, 1.0);
    box->setValue(0.5, false);
    const juce::Colour filled = colourAt(20);
    EXPECT_NE(filled, empty);
    EXPECT_EQ(colourAt(90), empty) << "half the box";
    // Far above the range (infinity here) the bar fills the box, however large the fraction.
    box->setValue(1e10, false);
    EXPECT_EQ(colourAt(20), filled);
    EXPECT_EQ(colourAt(90), filled);
    // The hard minimum 0 clamps -3 to the start of the soft range, so the bar has no length.
    box->setValue(-3.0, false);
    EXPECT_EQ(colourAt(20), empty);
}

TEST_F(NumericBoxTextTest, StepsByQuantum) {
    // No soft limits here, so the quantum follows the size of the value: 1 % of 250 is 2.5 and
    // gives 1, while 1 % of 0.05 is 0.0005 and gives way to the step 0.001.
    auto magnitude = makeBox(0.001);
    auto soft = makeBox(0.001);
    // Soft limits switch stepping to a fixed grid. From 0.5003 the part of a step up to the next
    // grid point counts as a whole step: up gives 0.501, down gives 0.5.
    soft->setLimits(-1000.0, 1000.0, 0.0, 1.0);
    auto wholeSoft = makeBox(0.0);
    wholeSoft->setLimits(-1000.0, 1000.0, 0.0, 10.0);
    const struct {
        const char* name;
        NumericBox* box;
        int n;
        double v, f, result;
    } cases[] = {
        {"magnitude: 1 % of 250 is a quantum of 1", magnitude.get(), 1, 250.0, 1.0, 251.0},
        {"magnitude: and back", magnitude.get(), -1, 251.0, 1.0, 250.0},
        {"magnitude: never below the step", magnitude.get(), 1, 0.05, 1.0, 0.051},
        {"magnitude: from zero by the step", magnitude.get(), 1, 0.0, 1.0, 0.001},
        {"on the grid: one quantum", soft.get(), 1, 0.5, 1.0, 0.501},
        {"between grid points: the next one up", soft.get(), 1, 0.5003, 1.0, 0.501},
        {"between grid points: the next one down", soft.get(), -1, 0.5003, 1.0, 0.5},
        {"shift: the next multiple of 10 x step", soft.get(), 1, 0.5003, 10.0, 0.51},
        {"control: the next multiple of 100 x step", soft.get(), 1, 0.5003, 100.0, 0.6},
        {"several steps at once", soft.get(), 5, 0.5, 1.0, 0.505},
        {"zero steps snap to the grid", soft.get(), 0, 0.5004, 1.0, 0.5},
        {"a step of 0 steps by 1", wholeSoft.get(), 1, 2.3, 1.0, 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The start value is passed in and no box has its own value set, so cases can share a box
        // in any order.
        const double result = c.box->stepValue(c.n, c.v, c.f);
        // Multiples of 0.001 have no exact binary form, hence the tolerance.
        EXPECT_NEAR(result, c.result, 1e-9);
    }
}

TEST_F(NumericBoxTextTest, MisuseIsLoggedAndRefused) {
    auto box = makeBox(0.001);
    struct Listener : Veltra::NumericBoxListener {
        void valueChanged(NumericBox&) override { ++changes; }
        int changes = 0;
    } listener;
    testsupport::LogCapture log;
    box->setLimits(1.0, 1.0, 0.0, 2.0);
    EXPECT_TRUE(log.contains("min(1.000000) >= max(1.000000)"));
    box->setValue(5.0, false);
    EXPECT_DOUBLE_EQ(box->getValue(), 1.0) << "the limits are kept";

    box->addListener(&listener);
    // Cleared so that the line count below covers the second addListener alone.
    log.clear();
    box->addListener(&listener);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("Duplicate listener (0x"));
    // The limits 1 and 1 clamp 0.5 to 1.0, the value the box already holds; the listener is told
    // all the same.
    box->setValue(0.5, true);
    EXPECT_EQ(listener.changes, 1) << "a listener added twice is told once";

    log.clear();
    // NaN compares false with both limits, so a clamp by comparison would let it through. It has
    // to be refused before it reaches the value or the listeners.
    box->setValue(std::nan(""), true);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_DOUBLE_EQ(box->getValue(), 1.0);
    EXPECT_EQ(listener.changes, 1);
}

}  // namespace
