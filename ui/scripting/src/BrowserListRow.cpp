// The rows of the Lua API browser's lists.
#include "BrowserListRow.h"

#include <cmath>

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// The text starts this far into the row.
constexpr int kTextX = 4;

// Measuring and painting both take their font from here, so the width computed for a row fits the
// text drawn in it.
juce::Font rowFont(bool heading) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    return heading ? lf.getScaledFont(0.85f).boldened() : lf.getFont();
}

}  // namespace

int browserListRowWidth(const std::string& text, bool heading) {
    const float width = rowFont(heading).getStringWidthFloat(juce::String::fromUTF8(text.c_str()));
    // The fractional text width is rounded up and given one spare pixel, so the last glyph isn't
    // cut: text 52.3 wide gives 4 + 53 + 1 = 58.
    return kTextX + static_cast<int>(std::ceil(width)) + 1;
}

void paintBrowserListRow(juce::Graphics& g, const std::string& text, bool heading, int width, int height,
                         bool selected) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    if (selected) lf.drawListRowBackground(g, width, height, true, nullptr);
    const juce::String shown = juce::String::fromUTF8(text.c_str());
    if (heading) {
        g.setColour(lf.getTextColour().withAlpha(0.6f));
        g.setFont(rowFont(true));
        // A heading starts 2 pixels lower than a name, and its cell is 2 shorter so that it still
        // ends at the row's bottom edge.
        lf.drawCellText(g, shown, {kTextX, 2, width - kTextX, height - 2}, juce::Justification::centredLeft);
    } else {
        g.setColour(lf.getTextColour());
        g.setFont(rowFont(false));
        lf.drawCellText(g, shown, {kTextX, 0, width - kTextX, height}, juce::Justification::centredLeft);
    }
}

}  // namespace Veltra
