// A text editor for settings dialogs: a plain Return is not consumed, so it reaches the dialog and presses OK.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class SettingsTextEditor : public juce::TextEditor {
public:
    using juce::TextEditor::TextEditor;

    bool keyPressed(const juce::KeyPress& key) override;
};

}  // namespace Veltra
