// The render viewport's modifier codes ("NULL" 0, "NONE" 1, "SHIFT" 2, "CTRL" 3, "ALT" 4, "CMD_WIN" 5) against
// the keys held. On Linux "CTRL" is Ctrl and "CMD_WIN", a modifier of its own beside it, is Alt, the navigation
// modifier of 3D packages here.
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

// True when the modifier of code 2 to 5 is held; false for every other code.
bool viewportModifier(const juce::ModifierKeys& modifiers, int32_t code);

}  // namespace Veltra
