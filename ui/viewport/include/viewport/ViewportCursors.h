// The render view's mouse cursor per interaction mode: the dragging hand for navigation, the mode's image of
// the resource data file (records 65 to 71, hot spot (6, 18)) for the others.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "viewport/ViewportInteractionMode.h"

namespace Veltra {

// The resource record of the mode's cursor image; -1 for navigation and values outside the modes.
int32_t interactionCursorRecord(int32_t mode);
// A record that does not decode gives the crosshair and one error line.
juce::MouseCursor interactionCursor(int32_t mode);

}  // namespace Veltra
