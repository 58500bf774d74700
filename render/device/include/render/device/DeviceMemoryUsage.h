// The memory figures of one render device, and their aggregate over the devices that render.
#pragma once

#include <cstdint>

namespace Veltra {

struct DeviceMemoryUsage {
    uint64_t used = 0;       // bytes
    uint64_t available = 0;  // bytes free on the device when last asked
    uint64_t total = 0;      // bytes
    uint32_t ldrRgbTextureCount = 0;
    uint32_t hdrRgbTextureCount = 0;
    uint32_t ldrGreyTextureCount = 0;
    uint32_t hdrGreyTextureCount = 0;

    friend bool operator==(const DeviceMemoryUsage&, const DeviceMemoryUsage&) = default;
};

}  // namespace Veltra
