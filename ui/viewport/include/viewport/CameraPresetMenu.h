// The menu of the "Preset camera" command: six views, a separator, six look directions, each item's id naming
// its preset.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

juce::PopupMenu cameraPresetMenu();
// Applies the menu item's preset to the render target's camera in one undo step; 0 or below (a dismissed menu)
// changes and records nothing.
void applyCameraPreset(int chosen);

}  // namespace Veltra
