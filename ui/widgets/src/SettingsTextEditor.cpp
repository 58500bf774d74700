// The settings text editor's Return key.
#include "widgets/SettingsTextEditor.h"

namespace Veltra {

bool SettingsTextEditor::keyPressed(const juce::KeyPress& key) {
    const juce::ModifierKeys modifiers = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::returnKey && !modifiers.isShiftDown() && !modifiers.isCtrlDown() &&
        !modifiers.isAltDown() && !modifiers.isCommandDown())
        return false;
    return juce::TextEditor::keyPressed(key);
}

}  // namespace Veltra
