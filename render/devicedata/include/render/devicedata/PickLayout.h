// A pick intersection as the device reports it for each hit along the pick ray (104 bytes): surface or
// volume, the material (or medium) and object indices, and the hit values and vectors the pick kernel fills.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/VectorTypes.h"

namespace Veltra {

struct PickIntersection {
    uint8_t isVolume = 0;
    uint8_t pad[3] = {0, 0, 0};
    uint32_t materialIndex = 0;  // for a volume: index into the volume media list
    uint32_t objectIndex = 0;
    float firstHitValue = 0;
    Vec3<float> hitVectors[3] = {};
    uint32_t hitValue = 0;
    Vec3<float> moreHitVectors[4] = {};
};
static_assert(sizeof(PickIntersection) == 104);
static_assert(offsetof(PickIntersection, materialIndex) == 4);
static_assert(offsetof(PickIntersection, firstHitValue) == 12);
static_assert(offsetof(PickIntersection, hitVectors) == 16);
static_assert(offsetof(PickIntersection, hitValue) == 52);
static_assert(offsetof(PickIntersection, moreHitVectors) == 56);

}  // namespace Veltra
