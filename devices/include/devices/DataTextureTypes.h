// The 34 data texture references of a GPU program, in device slot order, registered at start-up. The render
// core reads this one table; it registers none of its own.
#pragma once

#include <cstdint>
#include <span>

#include "devices/TextureTypeInfo.h"

namespace Veltra {

inline constexpr uint32_t dataTextureCount = 34;

std::span<const DataTextureInfo, dataTextureCount> dataTextureTypes();

}  // namespace Veltra
