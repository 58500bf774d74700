// Rendering of the widget image cache's images: the linear and logarithmic scale strips with their 1-2-5 and
// degree steps and their logarithmic ticks, the vertical ruler, and the number format of their labels.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "widgets/WidgetImageCache.h"

namespace Veltra {

// A strip width x 10: base line, end ticks and labels, and ticks with labels between them.
juce::Image renderScaleImage(const WidgetImageKey& key, bool logarithmic);
// A ruler width x height along the right edge, labelled at its ticks and at its maximum.
juce::Image renderRulerImage(const WidgetImageKey& key);
// An integral value as an integer, otherwise with the decimals, one more when they cut it visibly.
juce::String formatTickLabel(int decimals, double value);
// The smallest of 1, 2 and 5 times a power of ten that is at least the minimum; 0 for a minimum that is not
// positive and finite.
double niceStep(double minimum);

}  // namespace Veltra
