// The memory figures of one render device, and their aggregate over the devices that render.
#pragma once

#include <cstdint>
#include <span>

namespace Veltra {

class RenderDevice;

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

static_assert(sizeof(DeviceMemoryUsage) == 40);

// The figures the devices share: the largest used memory and texture counts, the smallest total, and a
// capacity of the smallest used + available (at most the total); used is cut to the capacity and available is
// what remains of it. No records give all zeros.
DeviceMemoryUsage aggregateDeviceMemoryUsage(std::span<const DeviceMemoryUsage> devices);
// The same over the devices' refreshed figures (RenderDevice::memoryUsage); null entries are skipped.
void aggregateDeviceMemoryUsage(DeviceMemoryUsage& aggregate, std::span<RenderDevice* const> devices);

}  // namespace Veltra
