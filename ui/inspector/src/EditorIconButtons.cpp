// The file-backed editors' image buttons.
#include "EditorIconButtons.h"

#include "widgets/RecordImage.h"

namespace Veltra {

// Builds the icon buttons and text labels of the file-backed editors, handing ownership to the
// caller.
std::unique_ptr<MiniIconButton> makeIconButton(int record, const char* tooltip, juce::Button::Listener* listener) {
    auto button = MiniIconButton::create(recordImage(record));
    // Read as UTF-8, so tooltips may contain characters beyond ASCII.
    button->setTooltip(juce::String::fromUTF8(tooltip));
    // JUCE keeps a plain pointer, so the listener must outlive the button or be removed first.
    button->addListener(listener);
    return button;
}

std::unique_ptr<juce::Label> makeInfoLabel(const juce::String& text) {
    auto label = std::make_unique<juce::Label>(juce::String(), text);
    label->setJustificationType(juce::Justification::centredLeft);
    label->setInterceptsMouseClicks(false, false);
    return label;
}

}  // namespace Veltra
