// How the look-and-feel draws the toolkit's widgets, checked at sampled pixels of images it paints.
#include <gtest/gtest.h>

#include "ImageDrawing.h"

namespace {

using uitest::paintImage;

class WidgetDrawing : public ::testing::Test {
protected:
    // Widgets drawn with the look-and-feel take their colours from it.
    template <typename Widget>
    Widget& styled(Widget& widget) {
        widget.setLookAndFeel(&lookAndFeel);
        return widget;
    }
    void TearDown() override {
        scrollBar.setLookAndFeel(nullptr);
        label.setLookAndFeel(nullptr);
        progressBar.setLookAndFeel(nullptr);
    }

    uitest::ClockedLookAndFeel lookAndFeel;
    juce::ScrollBar scrollBar{true};
    juce::Label label;
    double progress = 0.0;
    juce::ProgressBar progressBar{progress};
};

juce::Image drawVerticalThumb(uitest::ClockedLookAndFeel& lookAndFeel, juce::ScrollBar& bar, int thumbSize) {
    return paintImage(20, 100, [&](juce::Graphics& g) {
        lookAndFeel.drawScrollbar(g, bar, 0, 0, 20, 100, true, 20, thumbSize, false, false);
    });
}

TEST_F(WidgetDrawing, ScrollBarThumbHasGripLinesFromSeventeenPixels) {
    styled(scrollBar);
    const juce::Colour thumb = scrollBar.findColour(juce::ScrollBar::thumbColourId);
    ASSERT_EQ(thumb.getARGB(), 0xff646464u);
    const int column = 9;  // across the bar, inside the grip lines' span of 0.2 to 0.8 of the width

    const juce::Image small = drawVerticalThumb(lookAndFeel, scrollBar, 16);
    for (int y = 21; y < 20 + 16 - 1; ++y) EXPECT_EQ(small.getPixelAt(column, y), thumb) << "row " << y;

    const juce::Image large = drawVerticalThumb(lookAndFeel, scrollBar, 17);
    const int centre = 20 + 17 / 2;
    for (int p : {centre - 4, centre, centre + 4}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(large.getPixelAt(column, p), thumb.darker(0.1f));
        EXPECT_EQ(large.getPixelAt(column, p - 1), thumb.brighter(0.1f));
    }
    int plainRows = 0;
    for (int y = 21; y < 20 + 17 - 1; ++y) plainRows += large.getPixelAt(column, y) == thumb ? 1 : 0;
    EXPECT_EQ(plainRows, 15 - 6);
}

TEST_F(WidgetDrawing, ScrollBarWithoutThumbDrawsNothing) {
    styled(scrollBar);
    const juce::Image image = drawVerticalThumb(lookAndFeel, scrollBar, 0);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}

TEST_F(WidgetDrawing, FieldLabelFillReachesItsFraction) {
    styled(label);
    label.setColour(juce::Label::backgroundColourId, lookAndFeel.getFieldBackgroundColour());
    label.setSize(100, 18);
    const auto draw = [&](double fraction) {
        return paintImage(100, 18, [&](juce::Graphics& g) { lookAndFeel.drawLabelWithFill(g, label, fraction); });
    };
    const juce::Image empty = draw(0.0), half = draw(0.5);
    const int row = 9;
    EXPECT_NE(half.getPixelAt(49, row), empty.getPixelAt(49, row));
    EXPECT_LT(half.getPixelAt(49, row).getBrightness(), empty.getPixelAt(49, row).getBrightness());
    EXPECT_EQ(half.getPixelAt(51, row), empty.getPixelAt(51, row));
    EXPECT_EQ(half.getPixelAt(90, row), empty.getPixelAt(90, row));
}

TEST_F(WidgetDrawing, OrdinaryLabelShowsOnlyItsText) {
    styled(label);
    label.setText("Samples", juce::dontSendNotification);
    label.setSize(100, 18);
    const juce::Image image = paintImage(100, 18, [&](juce::Graphics& g) { lookAndFeel.drawLabel(g, label); });
    int opaque = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 100; ++x) opaque += image.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(image.getPixelAt(99, 0).getAlpha(), 0) << "no outline or background";
}

juce::Image drawProgress(uitest::ClockedLookAndFeel& lookAndFeel, juce::ProgressBar& bar, double progress) {
    return paintImage(100, 20, [&](juce::Graphics& g) { lookAndFeel.drawProgressBar(g, bar, 100, 20, progress, {}); });
}

TEST_F(WidgetDrawing, ProgressFillsItsShareOfTheInnerWidth) {
    styled(progressBar);
    const juce::Image none = drawProgress(lookAndFeel, progressBar, 0.0);
    const juce::Image half = drawProgress(lookAndFeel, progressBar, 0.5);
    const int row = 10;
    std::vector<int> filled;
    for (int x = 0; x < 100; ++x)
        if (half.getPixelAt(x, row) != none.getPixelAt(x, row)) filled.push_back(x);
    ASSERT_EQ(filled.size(), static_cast<size_t>((100 - 2) * 0.5));
    EXPECT_EQ(filled.front(), 1);
    EXPECT_EQ(filled.back(), 49);
}

TEST_F(WidgetDrawing, FullAndUnknownProgressShowMovingStripes) {
    styled(progressBar);
    const juce::Image none = drawProgress(lookAndFeel, progressBar, 0.0);
    for (double value : {1.0, -1.0}) {
        SCOPED_TRACE(value);
        lookAndFeel.now = 1000;
        const juce::Image first = drawProgress(lookAndFeel, progressBar, value);
        lookAndFeel.now = 1025;
        const juce::Image moved = drawProgress(lookAndFeel, progressBar, value);
        lookAndFeel.now = 1000 + 25 * (2 * 20 - 2);
        const juce::Image period = drawProgress(lookAndFeel, progressBar, value);
        EXPECT_FALSE(uitest::sameImages(first, moved)) << "the stripes move a pixel per 25 ms";
        EXPECT_TRUE(uitest::sameImages(first, period)) << "one stripe pitch later the bar looks the same";
        int stripe = 0, gap = 0;
        for (int x = 2; x < 98; ++x) (first.getPixelAt(x, 10) == none.getPixelAt(x, 10) ? gap : stripe) += 1;
        EXPECT_GT(stripe, 0);
        EXPECT_GT(gap, 0) << "stripes, not a full bar";
    }
}

TEST_F(WidgetDrawing, DisabledBevelBoxIsOutlinedLighter) {
    const juce::Colour base = lookAndFeel.getFieldBackgroundColour();
    const auto draw = [&](bool enabled) {
        return paintImage(40, 20, [&](juce::Graphics& g) {
            lookAndFeel.drawBevelBox(g, false, false, enabled, {0, 0, 40, 20}, 0.0, base, base);
        });
    };
    const juce::Image enabled = draw(true), disabled = draw(false);
    // The outline runs along the top edge; the body's gradient starts lighter when disabled.
    EXPECT_GT(disabled.getPixelAt(20, 0).getBrightness(), enabled.getPixelAt(20, 0).getBrightness());
}

}  // namespace
