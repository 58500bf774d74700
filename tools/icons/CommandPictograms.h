// The pictograms of the command and pane icons (see CommandPictograms.cpp).
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace iconart {

// Draws the pictogram of the command or pane icon over its tile of the given colour; false when the id has
// none (it keeps its mark).
bool drawPictogram(juce::Graphics& g, juce::Colour tile, int iconId);

}  // namespace iconart
