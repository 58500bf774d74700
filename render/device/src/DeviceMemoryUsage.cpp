// Aggregation of the memory figures of several render devices into the one the render target shows.
#include "render/device/DeviceMemoryUsage.h"

#include <algorithm>
#include <vector>

#include "render/device/RenderDevice.h"

namespace Veltra {

// Folds the devices into one worst-case figure: the highest use and texture counts, and the lowest
// total and capacity. These can come from different devices, so the result need not match any
// single one.
DeviceMemoryUsage aggregateDeviceMemoryUsage(std::span<const DeviceMemoryUsage> devices) {
    DeviceMemoryUsage aggregate;
    if (devices.empty()) return aggregate;
    aggregate = devices.front();
    // used + available of one device, saturated so a bogus report cannot wrap to a small capacity.
    auto capacityOf = [](const DeviceMemoryUsage& d) {
        return d.available > UINT64_MAX - d.used ? UINT64_MAX : d.used + d.available;
    };
    // Tracked apart from the fields because available must be derived from the final used value,
    // not minimised by itself.
    uint64_t capacity = capacityOf(aggregate);
    for (const DeviceMemoryUsage& d : devices.subspan(1)) {
        aggregate.used = std::max(aggregate.used, d.used);
        aggregate.total = std::min(aggregate.total, d.total);
        aggregate.ldrRgbTextureCount = std::max(aggregate.ldrRgbTextureCount, d.ldrRgbTextureCount);
        aggregate.hdrRgbTextureCount = std::max(aggregate.hdrRgbTextureCount, d.hdrRgbTextureCount);
        aggregate.ldrGreyTextureCount = std::max(aggregate.ldrGreyTextureCount, d.ldrGreyTextureCount);
        aggregate.hdrGreyTextureCount = std::max(aggregate.hdrGreyTextureCount, d.hdrGreyTextureCount);
        capacity = std::min(capacity, capacityOf(d));
    }
    capacity = std::min(aggregate.total, capacity);
    // Unsigned subtraction below would wrap without this clamp. With used/available of 9/1 and 2/4
    // and totals of 10, used is 9 but capacity 6, so the result is 6 used, 0 available.
    if (aggregate.used > capacity) aggregate.used = capacity;
    aggregate.available = capacity - aggregate.used;
    return aggregate;
}

void aggregateDeviceMemoryUsage(DeviceMemoryUsage& aggregate, std::span<RenderDevice* const> devices) {
    std::vector<DeviceMemoryUsage> figures;
    figures.reserve(devices.size());
    for (RenderDevice* device : devices) {
        // Null entries are skipped; if none remain, the caller's aggregate is still overwritten,
        // with a default-constructed one.
        if (device) figures.push_back(device->memoryUsage());
    }
    aggregate = aggregateDeviceMemoryUsage(figures);
}

}  // namespace Veltra
