// The title component's painting: the left rule, the text, and the right rule after it.
#include "widgets/TitleComponent.h"

#include <algorithm>
#include <cmath>

#include "widgets/AppLookAndFeel.h"

namespace Veltra {

TitleComponent::TitleComponent(const juce::String& text) : text_(text) {}

void TitleComponent::setText(const juce::String& text) {
    text_ = text;
    repaint();
}

int TitleComponent::textWidth() const {
    if (text_.isEmpty()) return 0;
    const AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    const int spacing = lookAndFeel.getDefaultColSpacing();
    return std::min(lookAndFeel.getTitleFont().getStringWidth(text_) + 1, getWidth() - 4 * spacing);
}

void TitleComponent::paint(juce::Graphics& g) {
    const AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
    const auto s = static_cast<float>(lookAndFeel.getDefaultColSpacing());
    const juce::Font font = lookAndFeel.getTitleFont();
    const int t = textWidth();
    const auto y = static_cast<float>(static_cast<int>(font.getAscent() - 3.0f));
    juce::Path rules;
    rules.startNewSubPath(0.0f, y);
    rules.lineTo(2.0f * s, y);
    rules.startNewSubPath(4.0f * s + static_cast<float>(t), y);
    rules.lineTo(static_cast<float>(getWidth()), y);
    g.setColour(lookAndFeel.getDimTextColour());
    g.strokePath(rules, juce::PathStrokeType(1.0f));
    if (t == 0) return;
    const auto left = static_cast<int>(std::floor(3.0f * s));
    const auto right = static_cast<int>(std::ceil(3.0f * s + static_cast<float>(t)));
    g.setColour(lookAndFeel.getDimTextColour().withAlpha(0.85f));
    g.setFont(font);
    g.drawText(text_, juce::Rectangle<int>(left, 0, right - left, static_cast<int>(std::ceil(font.getHeight()))),
               juce::Justification::centred, true);
}

}  // namespace Veltra
