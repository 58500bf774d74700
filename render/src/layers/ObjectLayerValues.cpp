// Packing of object layer values into the kernels' three-word entry.
#include "render/layers/ObjectLayerValues.h"

#include <cmath>

namespace Veltra {

namespace {

uint32_t lowByte(int32_t value) { return static_cast<uint32_t>(value) & 0xFFu; }
uint32_t lowHalf(int32_t value) { return static_cast<uint32_t>(value) & 0xFFFFu; }

// trunc(visibility * 65535), kept inside 16 bits for values outside [0, 1] (and 0 for a NaN).
uint32_t visibilityBits(float visibility) {
    const float scaled = visibility * 65535.0f;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 65535.0f) return 0xFFFFu;
    return static_cast<uint32_t>(std::trunc(scaled));
}

}  // namespace

ObjectLayerEntry packObjectLayerEntry(const ObjectLayerValues& values) {
    ObjectLayerEntry entry{};
    entry[0] = (values.cameraVisibility ? 1u : 0u) | (values.shadowVisibility ? 1u : 0u) << 8 |
               visibilityBits(values.generalVisibility) << 16;
    entry[1] = lowByte(values.layerId) | lowByte(values.objectColor.x) << 8 | lowByte(values.objectColor.y) << 16 |
               lowByte(values.objectColor.z) << 24;
    entry[2] = lowHalf(values.randomSeed) | lowHalf(values.bakingGroupId) << 16;
    return entry;
}

}  // namespace Veltra
