// The ruler of the pixel-density calculator: a base line with labelled major ticks and minor ticks at the
// spacing a DPI gives, in the largest metric unit whose labels do not run into each other.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

// Paints the ruler strip below the calculator's DPI field (y 140 to 164) at the DPI.
void paintPixelDensityRuler(juce::Graphics& g, double dpi);

}  // namespace Veltra
