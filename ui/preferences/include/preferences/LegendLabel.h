// A legend entry of the devices page's memory display: a rounded colour swatch followed by its text.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class LegendLabel : public juce::Component {
public:
    // Sizes itself to the swatch and the text in the look-and-feel font.
    LegendLabel(const juce::String& text, juce::Colour colour);

    const juce::String& text() const { return text_; }
    juce::Colour colour() const { return colour_; }

    void paint(juce::Graphics& g) override;

private:
    juce::String text_;
    juce::Colour colour_;
};

}  // namespace Veltra
