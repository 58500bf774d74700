// The property record that describes an image to scripts (documented as PROPS_IMAGE), and the image that
// veltra.image.create makes from such a record.
#pragma once

#include <cstdint>

#include "foundation/RefCounter.h"
#include "lua/host/LuaProperties.h"

class ImageBuffer;

namespace Veltra {

// Images larger than this on a side, or with more pixel bytes, are never made for a script.
inline constexpr uint32_t kMaxScriptImageSide = 32768;
inline constexpr uint64_t kMaxScriptImageBytes = uint64_t(1) << 31;

class LuaImageProperties : public LuaProperties {
public:
    // Size and type are writable; the eight other properties follow the image (or read 0, "" and false when
    // there is none).
    explicit LuaImageProperties(const RefPtr<ImageBuffer>& image);
};

// A zero-filled image of the record's "size" and "type"; null unless both sides are at least 1, the type is
// LDR_RGBA, LDR_MONO, HDR_RGBA or HDR_MONO and the image stays within the script image limits.
RefPtr<ImageBuffer> imageFromProperties(const LuaProperties& properties);

// Whether an image of this size and type stays within the script image limits.
bool isScriptImageSizeAllowed(uint32_t width, uint32_t height, unsigned bytesPerPixel);

}  // namespace Veltra
