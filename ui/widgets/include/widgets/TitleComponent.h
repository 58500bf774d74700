// A section title of panels and dialogs: its text between two horizontal rules, cut with an ellipsis when the
// component is too narrow for it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class TitleComponent : public juce::Component {
public:
    explicit TitleComponent(const juce::String& text);

    void setText(const juce::String& text);
    const juce::String& getText() const { return text_; }
    // The width the text takes between the rules: 0 for no text, never more than the width less 4 spacings.
    int textWidth() const;

    void paint(juce::Graphics& g) override;

private:
    juce::String text_;
};

}  // namespace Veltra
