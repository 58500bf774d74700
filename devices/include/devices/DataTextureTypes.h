// The 34 data texture references of a GPU program, registered at start-up in the build order of the kernel data
// texture table (render/devicedata/DataTextureTable.h); dataTextureSlotOrder() maps device slots to them.
#pragma once

#include <cstdint>
#include <span>

#include "devices/TextureTypeInfo.h"

namespace Veltra {

inline constexpr uint32_t dataTextureCount = 34;

std::span<const DataTextureInfo, dataTextureCount> dataTextureTypes();

}  // namespace Veltra
