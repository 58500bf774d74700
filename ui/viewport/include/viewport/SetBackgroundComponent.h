// The content of the "Select background image" dialog: the background image file, a "Browse..." button that
// picks an existing image file, and the toggle that switches the background image on. It stores nothing; the
// caller reads the choice back with getSettings and useBackgroundImage.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/FileName.h"

namespace Veltra {

class GridLayout;

class SetBackgroundComponent : public juce::Component, public juce::Button::Listener {
public:
    SetBackgroundComponent(const FileName& imageFile, bool use);
    ~SetBackgroundComponent() override;

    FileName getSettings() const { return imageFile_; }
    bool useBackgroundImage() const { return useToggle_->getToggleState(); }

    juce::TextEditor& pathField() { return *pathField_; }
    juce::Button& browseButton() { return *browseButton_; }
    juce::ToggleButton& useToggle() { return *useToggle_; }

    void resized() override;
    void buttonClicked(juce::Button* button) override;

protected:
    // The file picker behind "Browse..." (the application's chooser); the empty name when cancelled.
    virtual FileName chooseImageFile();

private:
    FileName imageFile_;
    std::unique_ptr<GridLayout> layout_;
    std::unique_ptr<juce::Label> label_;
    std::unique_ptr<juce::TextEditor> pathField_;
    std::unique_ptr<juce::TextButton> browseButton_;
    std::unique_ptr<juce::ToggleButton> useToggle_;
};

}  // namespace Veltra
