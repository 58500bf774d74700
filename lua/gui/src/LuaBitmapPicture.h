// The picture a scriptable bitmap paints, made from an 8-bit image: rows turned over (the image's first row
// is the picture's bottom row) and colour multiplied by alpha in single precision, truncated, which is the
// premultiplied form the toolkit's ARGB images hold. Rows are converted in parallel.
#pragma once

#include <juce_graphics/juce_graphics.h>

class ImageBuffer;

namespace Veltra {

// The picture of an LDR_RGBA, LDR_MONO or LDR_MONO_ALPHA image; null, with one error line naming the image's
// size, for a side above maxSide or a pixel array shorter than the image needs. Other types give null.
// previous, when nothing else shares it and it has the image's size, is written over instead of a new one
// (an animated bitmap changes its pixels, not its size).
juce::Image pictureOfImage(const ImageBuffer& image, uint32_t maxSide, juce::Image previous = {});

}  // namespace Veltra
