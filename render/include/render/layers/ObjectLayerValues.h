// The values of one object layer node as the kernels see them, and their packed three-word entry: visibility
// in word 0, layer id and object colour in word 1, random seed and baking group in word 2.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/VectorTypes.h"

namespace Veltra {

struct ObjectLayerValues {
    bool cameraVisibility = true;
    bool shadowVisibility = true;
    float generalVisibility = 1.0f;
    int32_t layerId = 1;
    int32_t randomSeed = 0;
    int32_t bakingGroupId = 1;
    Vec3<int> objectColor{0, 0, 0};
};

inline constexpr uint32_t kObjectLayerEntryWords = 3;
using ObjectLayerEntry = std::array<uint32_t, kObjectLayerEntryWords>;

// word 0: camera (bits 0-7), shadow (8-15), trunc(general visibility * 65535) (16-31); word 1: low bytes of
// the layer id and of the colour's red, green and blue; word 2: low 16 bits of the seed and of the group.
ObjectLayerEntry packObjectLayerEntry(const ObjectLayerValues& values);

// The baking group held in word 2 of an entry, as an unsigned 16-bit value.
inline int32_t bakingGroupOfWord(uint32_t word2) { return static_cast<int32_t>(word2 >> 16); }

}  // namespace Veltra
