// The one rule for the "command key" of mouse gestures: on Linux it is Ctrl, the key its users press for
// shortcuts. A right click never stands for a Ctrl-click here, so Ctrl alone opens no popup.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

// True when the command key (Ctrl) is held in the modifiers.
bool isCommandKeyDown(const juce::ModifierKeys& modifiers);

}  // namespace Veltra
