// How the look-and-feel draws the toolkit's widgets, checked at sampled pixels of images it paints.
#include <gtest/gtest.h>

#include "ImageDrawing.h"

namespace {

using uitest::paintImage;

// Calls the look-and-feel's drawing functions directly, with no window, and reads single pixels of
// the images they paint. Tests that need a widget's colours first attach the look-and-feel to it
// through the fixture, which detaches it again afterwards. Many checks paint twice with one input
// changed (fraction, progress, time or the enabled flag) and compare the two images, so they
// depend little on exact shades. The look-and-feel's clock is a plain field that a test sets,
// which makes animation repeatable.
class WidgetDrawing : public ::testing::Test {
protected:
    // Widgets drawn with the look-and-feel take their colours from it.
    template <typename Widget>
    Widget& styled(Widget& widget) {
        // The widget keeps a reference to the look-and-feel, so whatever is passed here must be
        // detached before lookAndFeel is destroyed. TearDown does that for the three members; a
        // local widget has to do it itself.
        widget.setLookAndFeel(&lookAndFeel);
        return widget;
    }
    void TearDown() override {
        // Setting null is harmless for a widget that the test didn't style, so all three are reset
        // without asking.
        scrollBar.setLookAndFeel(nullptr);
        label.setLookAndFeel(nullptr);
        progressBar.setLookAndFeel(nullptr);
    }

    // Declared before the widgets and therefore destroyed after them.
    uitest::ClockedLookAndFeel lookAndFeel;
    juce::ScrollBar scrollBar{true};
    juce::Label label;
    // The progress bar keeps a reference to this variable, so it has to be declared first. The
    // tests pass their progress values straight to the drawing function and leave this one at 0.
    double progress = 0.0;
    juce::ProgressBar progressBar{progress};
};

// A scroll bar 20 across and 100 along, its thumb from 20 on; pixels are read along the bar at a fixed
// position across it, inside the grip lines' span of 0.2 to 0.8 of the width.
struct ThumbImage {
    juce::Image image;
    bool vertical;
    juce::Colour along(int position) const {
        return vertical ? image.getPixelAt(9, position) : image.getPixelAt(position, 9);
    }
};

ThumbImage drawThumb(uitest::ClockedLookAndFeel& lookAndFeel, juce::ScrollBar& bar, bool vertical, int thumbSize) {
    // The bar is 20 across and 100 along in either direction. The direction is passed to the
    // drawing call, so one ScrollBar object serves for both.
    const int width = vertical ? 20 : 100, height = vertical ? 100 : 20;
    return {paintImage(width, height,
                       [&](juce::Graphics& g) {
                           lookAndFeel.drawScrollbar(g, bar, 0, 0, width, height, vertical, 20, thumbSize, false, false);
                       }),
            vertical};
}

TEST_F(WidgetDrawing, ScrollBarThumbHasGripLinesFromSeventeenPixels) {
    styled(scrollBar);
    const juce::Colour thumb = scrollBar.findColour(juce::ScrollBar::thumbColourId);
    // Confirms that the colour comes from the scheme; the comparisons below all build on it.
    ASSERT_EQ(thumb.getARGB(), 0xff646464u);
    for (bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        const ThumbImage small = drawThumb(lookAndFeel, scrollBar, vertical, 16);
        // A thumb of 16 covers pixels 20 to 35. The loop reads 21 to 34, leaving out the end pixel
        // on each side.
        for (int p = 21; p < 20 + 16 - 1; ++p) EXPECT_EQ(small.along(p), thumb) << "at " << p;

        const ThumbImage large = drawThumb(lookAndFeel, scrollBar, vertical, 17);
        // 20 + 17 / 2 is 28 in integer arithmetic, so the dark lines are expected at 24, 28 and
        // 32, each with a light line one pixel before it: 23, 27 and 31.
        const int centre = 20 + 17 / 2;
        for (int p : {centre - 4, centre, centre + 4}) {
            SCOPED_TRACE(p);
            EXPECT_EQ(large.along(p), thumb.darker(0.1f));
            EXPECT_EQ(large.along(p - 1), thumb.brighter(0.1f));
        }
        int plain = 0;
        // Pixels 21 to 35 are 15 inner pixels; taking away the six line pixels leaves 9 in the
        // plain thumb colour. An extra or a missing line would change that number.
        for (int p = 21; p < 20 + 17 - 1; ++p) plain += large.along(p) == thumb ? 1 : 0;
        EXPECT_EQ(plain, 15 - 6) << "three pairs of lines, nothing else";
    }
}

TEST_F(WidgetDrawing, ScrollBarWithoutThumbDrawsNothing) {
    styled(scrollBar);
    // The image starts out transparent, so an alpha of 0 everywhere means that nothing was
    // painted, not even a track.
    const juce::Image image = drawThumb(lookAndFeel, scrollBar, true, 0).image;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}

TEST_F(WidgetDrawing, FieldLabelFillReachesItsFraction) {
    styled(label);
    // The scheme makes label backgrounds fully transparent, so the field gets an opaque colour of
    // its own for the fill to stand out against.
    label.setColour(juce::Label::backgroundColourId, lookAndFeel.getFieldBackgroundColour());
    label.setSize(100, 18);
    const auto draw = [&](double fraction) {
        return paintImage(100, 18, [&](juce::Graphics& g) { lookAndFeel.drawLabelWithFill(g, label, fraction); });
    };
    const juce::Image empty = draw(0.0), half = draw(0.5);
    const int row = 9;
    // Half of 100 puts the edge of the fill at 50. Pixels 49 and 51 are read and 50 is left out,
    // so rounding or blending on the edge itself doesn't matter.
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
    // Background and outline are transparent in the scheme, so the text is what can leave a
    // visible pixel.
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 100; ++x) opaque += image.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(image.getPixelAt(99, 0).getAlpha(), 0) << "no outline or background";
}

juce::Image drawProgress(uitest::ClockedLookAndFeel& lookAndFeel, juce::ProgressBar& bar, double progress) {
    // The text argument is empty, so no percentage is drawn over the pixels that are compared.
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
    // A border of one pixel on each side leaves 98, and half of that is 49. With 49 different
    // columns, the first 1 and the last 49, the fill has no gap.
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
        // The stripe pitch for a bar 20 high is 2 * 20 - 2 = 38 pixels. At 25 ms a pixel that is
        // 950 ms, so the clock goes from 1000 to 1950.
        lookAndFeel.now = 1000 + 25 * (2 * 20 - 2);
        const juce::Image period = drawProgress(lookAndFeel, progressBar, value);
        EXPECT_FALSE(uitest::sameImages(first, moved)) << "the stripes move a pixel per 25 ms";
        EXPECT_TRUE(uitest::sameImages(first, period)) << "one stripe pitch later the bar looks the same";
        int stripe = 0, gap = 0;
        // A column that looks like the empty bar counts as gap, another as stripe. Two columns at
        // each end are skipped to keep the border out of the count.
        for (int x = 2; x < 98; ++x) (first.getPixelAt(x, 10) == none.getPixelAt(x, 10) ? gap : stripe) += 1;
        EXPECT_GT(stripe, 0);
        EXPECT_GT(gap, 0) << "stripes, not a full bar";
    }
}

TEST_F(WidgetDrawing, DisabledBevelBoxIsOutlinedLighter) {
    const juce::Colour base = lookAndFeel.getFieldBackgroundColour();
    const auto draw = [&](bool enabled) {
        return paintImage(40, 20, [&](juce::Graphics& g) {
            // Both colour arguments are the same, so the enabled flag is the one thing that
            // differs between the two images.
            lookAndFeel.drawBevelBox(g, false, false, enabled, {0, 0, 40, 20}, 0.0, base, base);
        });
    };
    const juce::Image enabled = draw(true), disabled = draw(false);
    // The outline runs along the top edge; the body's gradient starts lighter when disabled.
    EXPECT_GT(disabled.getPixelAt(20, 0).getBrightness(), enabled.getPixelAt(20, 0).getBrightness());
}

TEST_F(WidgetDrawing, TickOfADisabledBoxIsHalfTransparent) {
    juce::ToggleButton toggle;
    toggle.setSize(18, 18);
    const auto draw = [&](bool enabled) {
        return paintImage(18, 18, [&](juce::Graphics& g) {
            lookAndFeel.drawTickBox(g, toggle, 0.0f, 0.0f, 18.0f, 18.0f, true, enabled, false, false);
        });
    };
    const juce::Colour box = lookAndFeel.getFieldBackgroundColour();
    const juce::Colour full = draw(true).getPixelAt(9, 9), half = draw(false).getPixelAt(9, 9);
    EXPECT_EQ(full, lookAndFeel.getBrightTextColour());
    // The box has a brightness of about 0.15 and the tick 1.0, so half transparency gives roughly
    // 0.57. A margin of 0.2 on both sides accepts about 0.35 to 0.8, which rules out a missing
    // tick as well as a full one.
    EXPECT_GT(half.getBrightness(), box.getBrightness() + 0.2f);
    EXPECT_LT(half.getBrightness(), full.getBrightness() - 0.2f);
}

TEST_F(WidgetDrawing, ReadOnlyEditorsHaveTheirOwnBackground) {
    juce::TextEditor editor;
    editor.setLookAndFeel(&lookAndFeel);
    editor.setSize(40, 18);
    for (bool readOnly : {false, true}) {
        editor.setReadOnly(readOnly);
        const juce::Image image =
            paintImage(40, 18, [&](juce::Graphics& g) { lookAndFeel.fillTextEditorBackground(g, 40, 18, editor); });
        EXPECT_EQ(image.getPixelAt(20, 9).getARGB(), readOnly ? 0xff393939u : 0xff555555u);
    }
    // The editor is local to the test and unknown to TearDown, so it is detached here.
    editor.setLookAndFeel(nullptr);
}

TEST(Tooltip, OpensAwayFromTheNearestCornerAndStaysInside) {
    Veltra::AppLookAndFeel lookAndFeel;
    const juce::Rectangle<int> parent(0, 0, 1000, 800);
    const juce::String tip = "Renders the scene with the chosen kernel";
    const juce::Rectangle<int> nearTopLeft = lookAndFeel.getTooltipBounds(tip, {100, 100}, parent);
    // In the upper left of the parent the tip opens to the right and below: 100 + 24 and 100 + 6.
    EXPECT_EQ(nearTopLeft.getPosition(), juce::Point<int>(124, 106));
    const juce::Rectangle<int> nearBottomRight = lookAndFeel.getTooltipBounds(tip, {990, 790}, parent);
    // In the lower right it opens to the left and above, so its right and bottom edges are the
    // ones with fixed distances. The size must be the same as before, since only the side has
    // changed.
    EXPECT_EQ(nearBottomRight.getRight(), 990 - 12);
    EXPECT_EQ(nearBottomRight.getBottom(), 790 - 6);
    EXPECT_EQ(nearBottomRight.withZeroOrigin(), nearTopLeft.withZeroOrigin());
    // A parent of 120 by 30 leaves little room, so here staying inside takes priority over the
    // offsets from the pointer.
    const juce::Rectangle<int> cramped = lookAndFeel.getTooltipBounds(tip, {5, 5}, {0, 0, 120, 30});
    EXPECT_TRUE(juce::Rectangle<int>(0, 0, 120, 30).contains(cramped));
}

}  // namespace
