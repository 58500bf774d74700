// The legend label's size and painting.
#include "preferences/LegendLabel.h"

#include <cmath>

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {
// Draws a rounded colour swatch with its text to the right, in a component whose width is measured
// from the text when it is built.
constexpr int kSwatchWidth = 31;
constexpr int kSwatchHeight = 19;
constexpr int kTextGap = 3;
}  // namespace

LegendLabel::LegendLabel(const juce::String& text, juce::Colour colour) : text_(text), colour_(colour) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    const int textWidth = static_cast<int>(std::ceil(lf.getFont().getStringWidthFloat(text_)));
    // The text starts at 31 + 3 = 34 pixels, so the column spacing has to be at least kTextGap for
    // the whole text to fit.
    setSize(lf.getDefaultColSpacing() + textWidth + kSwatchWidth, kSwatchHeight);
}

void LegendLabel::paint(juce::Graphics& g) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    g.setColour(colour_);
    g.fillRoundedRectangle(0.0f, 0.0f, kSwatchWidth, kSwatchHeight, 2.0f);
    const juce::Font font = lf.getFont();
    const int fontHeight = static_cast<int>(font.getHeight());
    g.setColour(lf.getTextColour());
    g.setFont(font);
    // The text box ends kTextGap above the bottom edge: a font height of 14 gives y = 19 - 14 - 3
    // = 2.
    g.drawText(text_, kSwatchWidth + kTextGap, kSwatchHeight - fontHeight - kTextGap,
               static_cast<int>(std::ceil(font.getStringWidthFloat(text_))), fontHeight,
               juce::Justification::centredLeft, true);
}

}  // namespace Veltra
