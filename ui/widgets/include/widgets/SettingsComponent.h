// The body of every small OK/Cancel dialog: an optional title, the caller's content and a centred row of
// buttons in a grid layout, the content taking all extra height. Return presses OK, Escape presses Cancel (OK
// when there is no Cancel button); a button ends the modal state of the dialog window around it with 1 (OK) or
// 2 (Cancel). Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/GridLayout.h"

namespace Veltra {

class SettingsComponent : public juce::Component, public juce::Button::Listener {
public:
    // The content is not owned; an empty title gives no title row, an empty Cancel text no Cancel button.
    SettingsComponent(juce::Component* content, const juce::String& title, int margin, const juce::String& okText,
                      const juce::String& cancelText);
    static std::unique_ptr<SettingsComponent> create(juce::Component* content, const juce::String& title, int margin,
                                                     const juce::String& okText, const juce::String& cancelText);
    ~SettingsComponent() override;

    juce::Component* getContent() const { return content_; }
    juce::TextButton& getOkButton() { return *okButton_; }
    // Null without a Cancel text.
    juce::TextButton* getCancelButton() { return cancelButton_.get(); }
    // Null without a title.
    juce::Label* getTitleLabel() { return titleLabel_.get(); }

    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    juce::Component* content_;
    int margin_;
    std::unique_ptr<GridLayout> layout_;
    std::unique_ptr<juce::TextButton> okButton_;
    std::unique_ptr<juce::TextButton> cancelButton_;
    std::unique_ptr<juce::Label> titleLabel_;
};

}  // namespace Veltra
