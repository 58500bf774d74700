// The settings text editor's Return key.
#include "widgets/SettingsTextEditor.h"

namespace Veltra {

SettingsTextEditor::SettingsTextEditor(const juce::String& name) : juce::TextEditor(name) {
    // The dialog's buttons take Return and Escape as shortcuts, which fire on the key's state: an editor that
    // consumed that state would keep both keys from them.
    setEscapeAndReturnKeysConsumed(false);
}

bool SettingsTextEditor::keyPressed(const juce::KeyPress& key) {
    const juce::ModifierKeys modifiers = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::returnKey && !modifiers.isShiftDown() && !modifiers.isCtrlDown() &&
        !modifiers.isAltDown() && !modifiers.isCommandDown())
        return false;
    return juce::TextEditor::keyPressed(key);
}

}  // namespace Veltra
