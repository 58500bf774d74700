// The small window that names the candidate pin of a connection drag next to the mouse: always on top, opaque,
// drawn with the look-and-feel's tool tip, placed on the display under the point.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class OurToolTipWindow : public juce::Component {
public:
    OurToolTipWindow();
    ~OurToolTipWindow() override;

    // Shows the text at a screen point, within the display that contains it (else the one nearest by centre).
    void showAt(int x, int y, const juce::String& text);
    // Off the desktop and invisible.
    void hide();
    const juce::String& getText() const { return text; }

    // The display area showAt places the window in: the display containing the point, else the nearest by centre.
    static juce::Rectangle<int> displayAreaFor(juce::Point<int> point);

    void paint(juce::Graphics& g) override;

private:
    juce::String text;
    juce::Point<int> shownAt{-1, -1};
};

}  // namespace Veltra
