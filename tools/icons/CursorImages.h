// The cursor images and the small widget images of the resource data file (see CursorImages.cpp).
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace iconart {

// Records 65 to 71: the render view's pick and lasso cursors, hot spot on the cross's centre.
juce::Image drawViewportCursor(int record);
// Record 19: the cutter, its blade tips at the hot spot.
juce::Image drawCutterCursor();
// Record 62: the close cross of a graph tab.
juce::Image drawTabClose();
// Record 37: the search box's magnifying glass.
juce::Image drawSearchIcon();
// The records nothing shows: an empty image.
juce::Image drawUnusedRecord();

}  // namespace iconart
