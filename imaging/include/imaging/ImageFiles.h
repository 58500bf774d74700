// Writing pixels as an image file now, or encoding them into a file held in memory: HDR types as OpenEXR
// (float channels, ZIP), LDR types as PNG.
#pragma once

#include <cstdint>

#include <juce_core/juce_core.h>

#include "foundation/FileName.h"
#include "foundation/ImageType.h"
#include "imaging/ImageBuffer.h"

// Writes the pixels (rowStride bytes between rows; bottomUp when the first row is the bottom of the
// picture) to the file, whatever its suffix, replacing an old file only by a complete write. False without
// a message for a file the user may not write; the writers log their own failures.
bool writeImageFile(const void* pixels, Veltra::uint32_2 size, int64_t rowStride, Veltra::ImageType type,
                    bool bottomUp, bool withAlpha, const FileName& file, const ImageMetadata& metadata);

// The same file encoded into block. True when the block holds a file. After a failed PNG encoding the block
// is untouched; after a failed EXR encoding it holds what was written, possibly nothing.
bool encodeImageToMemory(const void* pixels, Veltra::uint32_2 size, int64_t rowStride, Veltra::ImageType type,
                         bool bottomUp, bool withAlpha, juce::MemoryBlock& block);
