// A text editor for settings dialogs: a plain Return is not consumed, so it reaches the dialog and presses OK;
// Escape reaches the dialog's Cancel button the same way.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class SettingsTextEditor : public juce::TextEditor {
public:
    explicit SettingsTextEditor(const juce::String& name = {});

    bool keyPressed(const juce::KeyPress& key) override;
};

}  // namespace Veltra
