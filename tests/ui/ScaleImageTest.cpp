// The widget image cache: where the scale strips put their ticks (linear, degree, integer and logarithmic
// steps), degenerate ranges that still give an image at once, the ruler, the label format and nice steps, and
// what the cache renders again and what it hands out once more.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "widgets/ScaleImages.h"
#include "widgets/WidgetImageCache.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using Veltra::WidgetImageCache;

const juce::Colour kKey(0xffa0a0a0);

class ScaleImages : public ::testing::Test {
protected:
    testsupport::AppLookAndFeelScope lookAndFeel;
    WidgetImageCache cache;
};

// The key colour where a line covers the pixel, also at the anti-aliased ends of a line.
bool isKey(juce::Colour c) {
    return std::abs(c.getRed() - kKey.getRed()) <= 2 && std::abs(c.getGreen() - kKey.getGreen()) <= 2 &&
           std::abs(c.getBlue() - kKey.getBlue()) <= 2 && c.getAlpha() >= 0xb0;
}

// The columns of a scale whose row 8 (inside the ticks, above the base line) is the key colour, without the
// two end ticks.
std::vector<int> tickColumns(const juce::Image& strip) {
    std::vector<int> columns;
    for (int x = 1; x < strip.getWidth() - 1; ++x)
        if (strip.getPixelAt(x, 8) == kKey) columns.push_back(x);
    return columns;
}

TEST_F(ScaleImages, LinearStepIsTheNiceStepOfOneLabelSpacing) {
    const juce::Image strip = cache.linearScale(kKey, 300, false, 0.0f, 100.0f);
    ASSERT_EQ(strip.getWidth(), 300);
    ASSERT_EQ(strip.getHeight(), 10);
    // Spacing 35 of 300 pixels is 11.67 per label: step 20, the last tick at most 100 - 15.
    EXPECT_EQ(tickColumns(strip), (std::vector<int>{60, 120, 180, 240}));
    for (int y = 7; y <= 9; ++y) {
        EXPECT_EQ(strip.getPixelAt(60, y).getARGB() & 0xffffff, kKey.getARGB() & 0xffffff) << "row " << y;
        EXPECT_GT(strip.getPixelAt(60, y).getAlpha(), 100) << "row " << y;
    }
    // The base line and both end ticks.
    EXPECT_EQ(strip.getPixelAt(150, 9), kKey);
    EXPECT_TRUE(isKey(strip.getPixelAt(0, 8)));
    EXPECT_TRUE(isKey(strip.getPixelAt(299, 8)));
}

TEST_F(ScaleImages, DegreeRangesStepByADegreeStep) {
    // 42 degrees per label: the first degree step above is 45, never the nice step 50.
    EXPECT_EQ(tickColumns(cache.linearScale(kKey, 300, false, 0.0f, 360.0f)),
              (std::vector<int>{37, 75, 112, 150, 187, 225, 262}));
    // A range that is no multiple of 90 takes the nice step: 42.7 per label over [0, 366] gives 50.
    EXPECT_EQ(tickColumns(cache.linearScale(kKey, 300, false, 0.0f, 366.0f)),
              (std::vector<int>{40, 81, 122, 163, 204, 245}));
}

TEST_F(ScaleImages, IntegerStepsAreAtLeastOne) {
    EXPECT_EQ(tickColumns(cache.linearScale(kKey, 300, true, 0.0f, 3.0f)), (std::vector<int>{100, 200}));
    EXPECT_EQ(tickColumns(cache.linearScale(kKey, 300, false, 0.0f, 3.0f)), (std::vector<int>{50, 100, 150, 200, 250}));
}

TEST_F(ScaleImages, LogarithmicTicksAreDenseOrSparseByTheRoomForLabels) {
    // One decade with room for eight labels: 2 and 5 (log10 0.301 and 0.699 of 300 pixels).
    EXPECT_EQ(tickColumns(cache.logScale(kKey, 300, false, 1.0f, 10.0f)), (std::vector<int>{90, 209}));
    // Four decades and eight labels: every decade from 0.1 on, 1.625 decades the last position allowed.
    EXPECT_EQ(tickColumns(cache.logScale(kKey, 300, false, 0.01f, 100.0f)), (std::vector<int>{75, 150, 225}));
    // With integer steps the decades below 1 are skipped.
    EXPECT_EQ(tickColumns(cache.logScale(kKey, 300, true, 0.01f, 100.0f)), (std::vector<int>{150, 225}));
}

TEST_F(ScaleImages, DegenerateRangesGiveTheirLinesAndNoTicks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        int width;
        float min, max;
        bool logarithmic;
    };
    for (const Case& c : {Case{"empty", 300, 5.0f, 5.0f, false}, Case{"reversed", 300, 10.0f, 0.0f, false},
                          Case{"not a number", 300, nan, 1.0f, false}, Case{"infinite", 300, 0.0f, inf, false},
                          Case{"huge", 300, -3.4e38f, 3.4e38f, false}, Case{"no width", 0, 0.0f, 1.0f, false},
                          Case{"log empty", 300, 0.0f, 0.0f, true}, Case{"log infinite", 300, 1.0f, inf, true}}) {
        SCOPED_TRACE(c.what);
        const juce::Image strip = c.logarithmic ? cache.logScale(kKey, c.width, false, c.min, c.max)
                                                : cache.linearScale(kKey, c.width, false, c.min, c.max);
        ASSERT_TRUE(strip.isValid());
        EXPECT_EQ(strip.getWidth(), std::max(1, c.width));
        EXPECT_TRUE(isKey(strip.getPixelAt(0, 9)));
        if (c.width > 0 && std::string(c.what) != "huge") {
            EXPECT_TRUE(tickColumns(strip).empty());
        }
    }
    // A logarithmic scale without logarithms of its ends is linear.
    EXPECT_EQ(tickColumns(cache.logScale(kKey, 300, false, -5.0f, -1.0f)),
              tickColumns(cache.linearScale(kKey, 300, false, -5.0f, -1.0f)));
    // A ruler of no height still gives its image.
    EXPECT_TRUE(cache.ruler(kKey, 30, 0, false, 0.0f, 1.0f).isValid());
}

TEST_F(ScaleImages, CacheRendersEachKeyOnce) {
    const juce::Image first = cache.linearScale(kKey, 300, false, 0.0f, 100.0f);
    const juce::Image again = cache.linearScale(kKey, 300, false, 0.0f, 100.0f);
    EXPECT_EQ(cache.renderCount(), 1);
    EXPECT_EQ(first.getPixelData(), again.getPixelData());

    // Every other kind or parameter is an image of its own.
    const juce::Image logarithmic = cache.logScale(kKey, 300, false, 0.0f, 100.0f);
    const juce::Image ruler = cache.ruler(kKey, 300, 10, false, 0.0f, 100.0f);
    const juce::Image taller = cache.ruler(kKey, 300, 11, false, 0.0f, 100.0f);
    const juce::Image integer = cache.linearScale(kKey, 300, true, 0.0f, 100.0f);
    const juce::Image coloured = cache.linearScale(juce::Colours::white, 300, false, 0.0f, 100.0f);
    EXPECT_EQ(cache.renderCount(), 6);
    for (const juce::Image* other : {&logarithmic, &ruler, &taller, &integer, &coloured})
        EXPECT_NE(other->getPixelData(), first.getPixelData());
    bool differs = false;
    for (int y = 0; y < 10 && !differs; ++y)
        for (int x = 0; x < 300 && !differs; ++x) differs = first.getPixelAt(x, y) != logarithmic.getPixelAt(x, y);
    EXPECT_TRUE(differs) << "a linear and a logarithmic scale of one key look alike";

    cache.clear();
    cache.linearScale(kKey, 300, false, 0.0f, 100.0f);
    EXPECT_EQ(cache.renderCount(), 7);
}

TEST_F(ScaleImages, AMapKeepsAtMostSixtyFourImages) {
    const juce::Image kept = cache.linearScale(kKey, 100, false, 0.0f, 1.0f);
    for (int width = 101; width < 101 + 63; ++width) cache.linearScale(kKey, width, false, 0.0f, 1.0f);
    cache.linearScale(kKey, 100, false, 0.0f, 1.0f);
    EXPECT_EQ(cache.renderCount(), 64) << "64 images fit";
    cache.linearScale(kKey, 500, false, 0.0f, 1.0f);
    cache.linearScale(kKey, 100, false, 0.0f, 1.0f);
    EXPECT_EQ(cache.renderCount(), 66) << "the 65th emptied the map";
    EXPECT_EQ(kept.getPixelAt(50, 9), kKey) << "an image handed out stays valid";
}

TEST_F(ScaleImages, RulerTicksRunDownItsRightEdge) {
    const juce::Image ruler = cache.ruler(kKey, 40, 100, false, 0.0f, 1.0f);
    ASSERT_EQ(ruler.getWidth(), 40);
    ASSERT_EQ(ruler.getHeight(), 100);
    // f = 2, 9.1 pixels of font per label: 0.182 per label, step 0.2, ticks from 0.2 to 0.8.
    std::vector<int> rows;
    for (int y = 1; y < 99; ++y)
        if (isKey(ruler.getPixelAt(38, y))) rows.push_back(y);
    EXPECT_TRUE(isKey(ruler.getPixelAt(39, 50))) << "the edge line";
    EXPECT_TRUE(isKey(ruler.getPixelAt(35, 0))) << "the end tick at the minimum";
    EXPECT_TRUE(isKey(ruler.getPixelAt(35, 99))) << "the end tick at the maximum";
    EXPECT_EQ(rows, (std::vector<int>{20, 40, 60, 80}));
}

TEST(ScaleLabels, TickLabelsAndNiceSteps) {
    struct Label {
        int decimals;
        double value;
        const char* text;
    };
    for (const Label& c : {Label{0, 5.0, "5"}, Label{2, 100.0, "100"}, Label{1, 0.25, "0.25"},
                           Label{2, 0.25, "0.25"}, Label{1, 1.5, "1.5"}, Label{0, -2.0, "-2"}}) {
        EXPECT_EQ(Veltra::formatTickLabel(c.decimals, c.value), juce::String(c.text)) << c.value;
    }
    struct Step {
        double minimum, step;
    };
    for (const Step& c : {Step{11.67, 20.0}, Step{0.35, 0.5}, Step{1.0, 1.0}, Step{1.5, 2.0}, Step{3.0, 5.0},
                          Step{0.0, 0.0}, Step{-1.0, 0.0}, Step{std::nan(""), 0.0}}) {
        EXPECT_NEAR(Veltra::niceStep(c.minimum), c.step, 1e-12) << c.minimum;
    }
}

}  // namespace
