// The rows of the Lua API browser's lists.
#include "BrowserListRow.h"

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

void paintBrowserListRow(juce::Graphics& g, const std::string& text, bool heading, int width, int height,
                         bool selected) {
    AppLookAndFeel& lf = getAppLookAndFeel();
    if (selected) lf.drawListRowBackground(g, width, height, true, nullptr);
    const juce::String shown = juce::String::fromUTF8(text.c_str());
    if (heading) {
        g.setColour(lf.getTextColour().withAlpha(0.6f));
        g.setFont(lf.getScaledFont(0.85f).boldened());
        g.drawText(shown, 4, 2, width - 4, height - 2, juce::Justification::centredLeft, true);
    } else {
        g.setColour(lf.getTextColour());
        g.setFont(lf.getFont());
        g.drawText(shown, 4, 0, width - 4, height, juce::Justification::centredLeft, true);
    }
}

}  // namespace Veltra
