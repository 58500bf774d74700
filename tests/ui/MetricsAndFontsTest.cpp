// The standard sizes and the fonts: every size the widgets take, the monospaced font's x height, and text widths
// that come from the compiled-in DejaVu typefaces, never from the machine's font configuration.
#include <gtest/gtest.h>

#include "widgets/AppLookAndFeel.h"
#include "widgets/PlatformFonts.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using Veltra::AppLookAndFeel;

// Pins the look-and-feel's standard sizes and ties its fonts to particular typefaces. Sizes are
// compared with fixed numbers that hold for a main font 13 high. Font heights are checked as
// multiples of their base font, and the monospaced font also by the outline of a drawn glyph. Text
// widths are measured against reference fonts that packagedFont loads straight from the DejaVu
// files, which must therefore be present on the machine running the tests.
TEST(Metrics, StandardSizesAtTheMainFontHeight) {
    AppLookAndFeel lookAndFeel;
    // Fatal, because the table below is written for this height and would otherwise report many
    // failures with one cause.
    ASSERT_FLOAT_EQ(lookAndFeel.getFontHeight(), 13.0f);
    struct Row {
        const char* name;
        int value, expected;
    };
    // The editor rows grow by one font height per line: 13 + 5 = 18, 26 + 5 = 31, 39 + 5 = 44.
    const Row sizes[] = {
        {"row", lookAndFeel.getRowHeight(), 18},
        {"label", lookAndFeel.getLabelHeight(), 18},
        {"combo box", lookAndFeel.getComboBoxHeight(), 18},
        {"numeric box", lookAndFeel.getNumericBoxWidth(), 108},
        {"slider", lookAndFeel.getUeberSliderHeight(), 14},
        {"slider (second)", lookAndFeel.getSliderHeight(), 14},
        {"text button", lookAndFeel.getTextButtonHeight(), 20},
        {"button width", lookAndFeel.getDefaultButtonWidth(), 80},
        {"editor 1 line", lookAndFeel.getTextEditorHeight(1), 18},
        {"editor 2 lines", lookAndFeel.getTextEditorHeight(2), 31},
        {"editor 3 lines", lookAndFeel.getTextEditorHeight(3), 44},
        {"title bar", lookAndFeel.getTitleBarHeight(), 18},
        {"toolbar", lookAndFeel.getToolbarHeight(), 26},
        {"splitter", lookAndFeel.getSplitterSize(), 4},
        {"min window", lookAndFeel.getMinWindowSize(), 128},
        {"max window", lookAndFeel.getMaxWindowSize(), 12000},
        {"window width", lookAndFeel.getDefaultWindowWidth(), 640},
        {"window height", lookAndFeel.getDefaultWindowHeight(), 480},
        {"margin", lookAndFeel.getDefaultMargin(), 10},
        {"column spacing", lookAndFeel.getDefaultColSpacing(), 3},
        {"row spacing", lookAndFeel.getDefaultRowSpacing(), 3},
    };
    for (const Row& row : sizes) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.value, row.expected);
    }
    EXPECT_EQ(AppLookAndFeel::toPixels(2.49f), 2);
    // A half goes up; truncation or rounding halves to even would give 2.
    EXPECT_EQ(AppLookAndFeel::toPixels(2.5f), 3);
}

TEST(Fonts, DerivedFontsScaleTheMainAndMonospacedFonts) {
    AppLookAndFeel lookAndFeel;
    // The title font is 1.05 times the main font: 13 * 1.05 = 13.65.
    EXPECT_FLOAT_EQ(lookAndFeel.getTitleFont().getHeight(), 13.65f);
    EXPECT_FLOAT_EQ(lookAndFeel.getScaledFont(2.0f).getHeight(), 26.0f);
    EXPECT_FALSE(lookAndFeel.getFont().isBold());
    // The monospaced font has a base height of its own, so its scaling is checked against that and
    // not against 13.
    const float mono = lookAndFeel.getScaledMonospacedFont(1.0f).getHeight();
    EXPECT_FLOAT_EQ(lookAndFeel.getScaledMonospacedFont(1.5f).getHeight(), mono * 1.5f);
}

TEST(Fonts, MonospacedXOutlineIsSixUnitsTall) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        AppLookAndFeel lookAndFeel;
        juce::GlyphArrangement glyphs;
        // The letter x has no ascender or descender, so the height of its outline is the x height,
        // wherever the baseline lies.
        glyphs.addLineOfText(lookAndFeel.getScaledMonospacedFont(scale), "x", 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath(outline);
        // The tolerance grows with the scale: at 2 the outline must be 12 high to within 0.02.
        EXPECT_NEAR(outline.getBounds().getHeight(), 6.0f * scale, 0.01f * scale);
    }
    EXPECT_EQ(Veltra::platformMonospaceFont().getTypefacePtr()->getName(), "DejaVu Sans Mono");
}

// The reference: a typeface made straight from the packaged font file.
juce::Font packagedFont(const char* file, float height) {
    juce::MemoryBlock data;
    // ASSERT_TRUE cannot be used in a function that returns a value, so a missing file is recorded
    // as a failure and the function carries on with empty data.
    EXPECT_TRUE(juce::File(juce::String("/usr/share/fonts/truetype/dejavu/") + file).loadFileAsData(data)) << file;
    return juce::Font(juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize())).withHeight(height);
}

TEST(Fonts, TextWidthsAreThoseOfThePackagedTypeface) {
    AppLookAndFeel lookAndFeel;
    const juce::Font reference = packagedFont("DejaVuSans.ttf", 13.0f);
    for (const char* text : {"Render viewport", "Wj|.,; 0123456789", "Node inspector: Übersicht"}) {
        SCOPED_TRACE(text);
        // The third text has a character outside ASCII, so both sides decode it explicitly as
        // UTF-8.
        EXPECT_FLOAT_EQ(lookAndFeel.getFont().getStringWidthFloat(juce::String::fromUTF8(text)),
                        reference.getStringWidthFloat(juce::String::fromUTF8(text)));
    }
    // The reference borrows the look-and-feel's own height, so this compares the typeface alone; a
    // wrong height would not show here.
    const juce::Font mono = packagedFont("DejaVuSansMono.ttf", lookAndFeel.getScaledMonospacedFont(1.0f).getHeight());
    EXPECT_FLOAT_EQ(lookAndFeel.getScaledMonospacedFont(1.0f).getStringWidthFloat("log line 42"),
                    mono.getStringWidthFloat("log line 42"));
}

// Fonts asked for by the toolkit's default names resolve through the installed look-and-feel to the embedded
// typefaces, bold included.
TEST(Fonts, DefaultTypefaceNamesResolveToTheEmbeddedTypefaces) {
    // Results leave the block below as plain numbers and strings, so no font object keeps a
    // typeface from it alive.
    float sansWidth = 0, boldWidth = 0, monoWidth = 0;
    std::string sansName, boldStyle, monoName;
    {
        testsupport::AppLookAndFeelScope lookAndFeel;
        // A typeface cached earlier under the same name would be reused without asking the
        // look-and-feel.
        juce::Typeface::clearTypefaceCache();
        const juce::Font sans(juce::Font::getDefaultSansSerifFontName(), 13.0f, juce::Font::plain);
        const juce::Font bold(juce::Font::getDefaultSansSerifFontName(), 13.0f, juce::Font::bold);
        const juce::Font mono(juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain);
        sansWidth = sans.getStringWidthFloat("Scene outliner");
        boldWidth = bold.getStringWidthFloat("Scene outliner");
        monoWidth = mono.getStringWidthFloat("Scene outliner");
        sansName = sans.getTypefacePtr()->getName().toStdString();
        boldStyle = bold.getTypefacePtr()->getStyle().toStdString();
        monoName = mono.getTypefacePtr()->getName().toStdString();
    }
    // The references below are made without the look-and-feel and without the typefaces it resolved.
    juce::Typeface::clearTypefaceCache();

    EXPECT_EQ(sansName, "DejaVu Sans");
    EXPECT_EQ(boldStyle, "Bold");
    EXPECT_EQ(monoName, "DejaVu Sans Mono");
    EXPECT_FLOAT_EQ(sansWidth, packagedFont("DejaVuSans.ttf", 13.0f).getStringWidthFloat("Scene outliner"));
    // Measured against the separate bold file, so the plain typeface with only its style name
    // changed would not match.
    EXPECT_FLOAT_EQ(boldWidth, packagedFont("DejaVuSans-Bold.ttf", 13.0f).getStringWidthFloat("Scene outliner"));
    EXPECT_FLOAT_EQ(monoWidth, packagedFont("DejaVuSansMono.ttf", 13.0f).getStringWidthFloat("Scene outliner"));
}

}  // namespace
