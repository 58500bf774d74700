// Registration of the data texture reference types from the one kernel data texture table, in its build order.
#include "devices/DataTextureTypes.h"

#include <array>

#include "render/devicedata/DataTextureTable.h"

namespace Veltra {
namespace {

using devicedata::kDataTextureTable;
static_assert(devicedata::kDataTextureCount == dataTextureCount);

const std::array<DataTextureInfo, dataTextureCount>& registeredTypes() {
    static const std::array<DataTextureInfo, dataTextureCount> types = [] {
        std::array<DataTextureInfo, dataTextureCount> list;
        for (uint32_t i = 0; i < dataTextureCount; ++i)
            registerTextureTypeName(list[i], kDataTextureTable[i].name, kDataTextureTable[i].label,
                                    kDataTextureTable[i].texelType, false, kDataTextureTable[i].dimensions, 0);
        return list;
    }();
    return types;
}

// Registered before main, like the image texture types.
const auto& typesAtStartup = registeredTypes();

}  // namespace

std::span<const DataTextureInfo, dataTextureCount> dataTextureTypes() {
    (void)typesAtStartup;
    return registeredTypes();
}

}  // namespace Veltra
