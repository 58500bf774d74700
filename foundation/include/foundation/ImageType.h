// The pixel formats of image buffers, their constant descriptors and the choice of a format. Node types and
// image code share them.
// Classic guard, not #pragma once: the exported API's public tree holds a copy of this file, and a source
// that sees both the copy and this file must define its types once.
#ifndef VELTRA_FOUNDATION_IMAGE_TYPE_H
#define VELTRA_FOUNDATION_IMAGE_TYPE_H

#include <cstdint>

namespace Veltra {

enum ImageType : int32_t {
    LDR_RGBA = 0,
    LDR_MONO = 1,
    HDR_RGBA = 2,
    HDR_MONO = 3,
    LDR_MONO_ALPHA = 4,
    HDR_MONO_ALPHA = 5,
};

// LDR types hold one byte per channel, HDR types one float per channel.
struct ImageTypeInfo {
    uint8_t bytesPerPixel;
    uint8_t channelCount;
    uint8_t isColor;
    uint8_t hasAlpha;
    uint8_t isHdr;
};

}  // namespace Veltra

// The descriptor of an image type; a type outside 0..5 logs "Invalid image type: %d" and gives the
// LDR_RGBA row.
const Veltra::ImageTypeInfo& imageTypeInfo(Veltra::ImageType type);

// The image type for the wanted data: colour types always carry alpha, so withAlpha only matters for
// monochrome data.
Veltra::ImageType imageTypeFor(bool isHdr, bool isMonochrome, bool withAlpha);

#endif  // VELTRA_FOUNDATION_IMAGE_TYPE_H
