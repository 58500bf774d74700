// The log-lin slider's mapping between travel and value (the pivot, the ends, the round trip on both sides,
// the linear fall-back) and where it paints its scale strip and thumb.
#include <cmath>

#include <gtest/gtest.h>

#include "widgets/LogLinSlider.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using Veltra::LogLinSlider;

class LogLinMapping : public ::testing::Test {
protected:
    void SetUp() override {
        slider.setRange(0.01, 100.0, 0.0);
        slider.setLinearLimit(1.0);
    }

    double travel(double fraction) const { return 0.01 + fraction * (100.0 - 0.01); }

    testsupport::AppLookAndFeelScope lookAndFeel;
    LogLinSlider slider{"slider", true};
};

TEST_F(LogLinMapping, MiddleOfTheTravelIsTheGeometricMeanAboveThePivot) {
    EXPECT_NEAR(slider.sliderToValue(travel(0.5)), std::exp((std::log(0.9) + std::log(100.0)) / 2.0), 1e-4);
    EXPECT_NEAR(slider.sliderToValue(travel(0.5)), 9.487, 0.01);
    EXPECT_NEAR(slider.sliderToValue(travel(0.0)), 0.01, 1e-9);
    EXPECT_NEAR(slider.sliderToValue(travel(1.0)), 100.0, 1e-4);
    // The pivot: log-space 0.9 L to L runs linearly from min to L.
    const double pivot = (std::log(1.0) - std::log(0.9)) / (std::log(100.0) - std::log(0.9));
    EXPECT_NEAR(slider.sliderToValue(travel(pivot)), 1.0, 1e-5);
    EXPECT_NEAR(slider.sliderToValue(travel(pivot / 2.0)), 0.505, 1e-4);
}

TEST_F(LogLinMapping, ValueToSliderUndoesSliderToValueOnBothSidesOfThePivot) {
    const double pivot = (std::log(1.0) - std::log(0.9)) / (std::log(100.0) - std::log(0.9));
    for (int i = 0; i < 200; ++i) {
        const double below = travel(pivot * i / 200.0);
        const double above = travel(pivot + (1.0 - pivot) * (i + 1) / 200.0);
        for (double x : {below, above}) {
            const double back = slider.valueToSlider(slider.sliderToValue(x));
            EXPECT_NEAR(back, x, 100.0 * 4e-7) << "at travel " << x;
        }
    }
}

TEST_F(LogLinMapping, WithoutAPositiveMinimumOrLimitTheMappingIsLinear) {
    slider.setRange(-10.0, 10.0, 0.0);
    slider.setLinearLimit(0.0);
    for (double x : {-10.0, -3.0, 0.0, 7.5, 10.0}) {
        EXPECT_EQ(slider.sliderToValue(x), x);
        EXPECT_EQ(slider.valueToSlider(x), x);
    }
    // A minimum of 0 with a positive limit is logarithmic above the limit.
    slider.setRange(0.0, 100.0, 0.0);
    slider.setLinearLimit(1.0);
    EXPECT_NEAR(slider.sliderToValue(100.0), 100.0, 1e-4);
    EXPECT_GT(slider.sliderToValue(50.0), 1.0);
    EXPECT_LT(slider.sliderToValue(50.0), 50.0);
}

TEST_F(LogLinMapping, ValuesSetFromOutsideAreStoredUnchanged) {
    EXPECT_EQ(slider.snapValue(50.0, juce::Slider::notDragging), 50.0);
    EXPECT_NEAR(slider.snapValue(travel(0.5), juce::Slider::absoluteDrag), 9.487, 0.01);
    slider.setLogarithmic(false);
    EXPECT_EQ(slider.snapValue(travel(0.5), juce::Slider::absoluteDrag), travel(0.5));
}

// The columns of a row that hold a colour close to the one given.
std::vector<int> columnsOf(const juce::Image& image, int y, juce::Colour colour, int minAlpha) {
    std::vector<int> columns;
    for (int x = 0; x < image.getWidth(); ++x) {
        const juce::Colour c = image.getPixelAt(x, y);
        if (std::abs(c.getRed() - colour.getRed()) <= 3 && std::abs(c.getGreen() - colour.getGreen()) <= 3 &&
            std::abs(c.getBlue() - colour.getBlue()) <= 3 && c.getAlpha() >= minAlpha)
            columns.push_back(x);
    }
    return columns;
}

TEST_F(LogLinMapping, ThumbOfTheLinearLimitSitsAtTheStripsFirstTick) {
    slider.setSize(300, 20);
    slider.setColour(juce::Slider::backgroundColourId, juce::Colours::black);
    slider.setValue(1.0, juce::dontSendNotification);
    const juce::Image image = slider.createComponentSnapshot(slider.getLocalBounds(), true, 1.0f);
    // Height 20: strip 10, track 6, top 2; the strip's ticks in row 2 + 8, the thumb over the track.
    const int x0 = slider.trackStart();
    const int c = slider.linearSegmentWidth(slider.trackLength());
    ASSERT_GT(c, 0);
    const std::vector<int> ticks = columnsOf(image, 10, juce::Colour(LogLinSlider::kScaleColour), 200);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front(), x0 + c) << "the strip starts after the linear segment";
    // Row 17 is below the track's thin line: only the thumb is drawn there.
    std::vector<int> thumb;
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt(x, 17).getBrightness() > 0.3f) thumb.push_back(x);
    ASSERT_FALSE(thumb.empty());
    const int thumbCentre = (thumb.front() + thumb.back()) / 2;
    EXPECT_NEAR(thumbCentre, ticks.front(), 1);
    // The linear segment is underlined on the strip's base line.
    EXPECT_FALSE(columnsOf(image, 11, juce::Colour(LogLinSlider::kScaleColour), 100).empty());
}

}  // namespace
