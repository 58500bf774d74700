// Decoding of image file bytes (OpenEXR, the FreeImage formats, IES profiles) into an image buffer in colour
// or greyscale, and encoding of image pixels as a file in memory: OpenEXR for HDR types, PNG for LDR types.
#pragma once

#include <cstdint>

#include <juce_core/juce_core.h>

#include "foundation/ImageType.h"
#include "foundation/RefCounter.h"
#include "imaging/ImageBuffer.h"

// A new image of the bytes, colour (LDR_RGBA or HDR_RGBA) or, with mono, greyscale (LDR_MONO or HDR_MONO),
// rows bottom-up; null when no codec decodes them (the codecs log their own lines).
RefPtr<ImageBuffer> decodeImageFileBytes(const void* bytes, uint64_t count, bool mono);

// Encodes the pixels (rowStride bytes between rows, bottomUp when the first row is the bottom one) into out.
// False when no file could be made; the codecs log why.
bool encodeImageFileBytes(const void* pixels, Veltra::uint32_2 size, int64_t rowStride, Veltra::ImageType type,
                          bool bottomUp, bool alpha, juce::MemoryBlock& out);
