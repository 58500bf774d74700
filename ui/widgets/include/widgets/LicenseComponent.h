// The licence viewer: the licence text of the resource data file (record 157) in a read-only, scrolling text
// area, and an OK button that ends the modal state of the dialog window around it.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class LicenseComponent : public juce::Component, public juce::Button::Listener {
public:
    // Named "LicenseComponent", with the children "licenseText" and "ok", 760 x 600.
    LicenseComponent();
    // The editor goes first, then the button.
    ~LicenseComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // OK ends the modal state of the first enclosing dialog window with 0; any other button does nothing.
    void buttonClicked(juce::Button* button) override;

    juce::TextEditor& licenseText() { return *licenseText_; }
    juce::TextButton& okButton() { return *ok_; }

private:
    std::unique_ptr<juce::TextEditor> licenseText_;
    std::unique_ptr<juce::TextButton> ok_;
};

}  // namespace Veltra
