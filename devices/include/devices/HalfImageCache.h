// The process-wide cache of half-float copies of HDR images: every device that uploads the same 32-bit float
// pixels shares one half-float array, kept while any device uses it.
#pragma once

#include <cstdint>

#include "foundation/RefArrays.h"
#include "foundation/RefCounter.h"

namespace Veltra {

using PixelBytes = ConstRefArray<uint8_t>;

// The half-float copy of the pixels (their bytes read as floats), made on first use; one more use is counted.
RefPtr<PixelBytes> acquireHalfImage(const RefPtr<PixelBytes>& pixels);
// One use less; the copy is dropped from the cache with the last one.
void releaseHalfImage(const PixelBytes* pixels);
// Pixel arrays with a cached copy.
uint64_t cachedHalfImageCount();

}  // namespace Veltra
