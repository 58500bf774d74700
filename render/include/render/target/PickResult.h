// What a pick hands to its caller for one hit (112 bytes): the picked pin or node (either may be null) and
// the device's hit data from the intersection record's offset 12 on.
#pragma once

#include <cstdint>
#include <cstring>

#include "render/devicedata/PickLayout.h"

namespace Veltra {

class NodeItem;
class NodePin;

struct PickResult {
    static constexpr size_t kHitBytes = sizeof(PickIntersection) - 8;  // 96

    NodePin* pin = nullptr;
    NodeItem* node = nullptr;
    uint8_t hit[kHitBytes] = {};

    void copyHit(const PickIntersection& intersection) {
        std::memcpy(hit, reinterpret_cast<const uint8_t*>(&intersection) + 12, kHitBytes - 4);
        std::memset(hit + kHitBytes - 4, 0, 4);
    }
    float firstHitValue() const {
        float value;
        std::memcpy(&value, hit, sizeof(value));
        return value;
    }
};
static_assert(sizeof(PickResult) == 112);

}  // namespace Veltra
