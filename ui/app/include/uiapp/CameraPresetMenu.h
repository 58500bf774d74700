// The menu of the "Preset camera" command: six views, a separator, six look directions, each item's id naming
// its preset.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

juce::PopupMenu cameraPresetMenu();

}  // namespace Veltra
