// The image of one record of the resource data file, decoded through the toolkit's image cache, for the small
// image buttons that name their pictures by record number.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Veltra {

// Invalid when the record is not bound or holds no image the toolkit can decode.
juce::Image recordImage(int record);

}  // namespace Veltra
