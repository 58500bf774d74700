// The kernel channel bits of an info film and the float channels each bit takes. An info film slice holds
// the sample weight (channel 0), the alpha sums when the kernel has an alpha channel, then the channels of
// every bit that is set in ascending bit order. The weighted channels hold a colour, their own weight and,
// with an alpha channel, their alpha.
#pragma once

#include <cstdint>

namespace Veltra::InfoChannelLayout {

enum Bit : uint32_t {
    geometricNormal = 0,
    vertexNormal = 1,
    shadingNormal = 2,
    tangentNormal = 3,
    zDepth = 4,
    position = 5,
    textureCoordinate = 6,
    textureTangent = 7,
    motionVector = 8,
    materialId = 9,
    objectId = 10,
    bakingGroupId = 11,
    lightPassId = 12,
    renderLayerId = 13,
    renderLayerMask = 14,
    wireframe = 15,
    ambientOcclusion = 16,
    opacity = 17,
    roughness = 18,
    indexOfRefraction = 19,
    diffuseFilter = 20,
    reflectionFilter = 21,
    refractionFilter = 22,
    transmissionFilter = 23,
    objectLayerColor = 24,
};

inline constexpr uint32_t kBitCount = 25;
// The channel flag bit of the wireframe pass.
inline constexpr uint32_t kWireframeFlag = 1u << wireframe;

// True for the bits whose channels carry their own weight (and alpha).
constexpr bool isWeighted(uint32_t bit) {
    return bit == lightPassId || bit == renderLayerId || bit == wireframe || (bit >= diffuseFilter && bit <= transmissionFilter);
}

// The float channels of a bit (0 outside the table).
constexpr uint32_t channelsOf(uint32_t bit, bool alphaChannel) {
    if (bit >= kBitCount) return 0;
    switch (bit) {
        case zDepth: case renderLayerMask: case ambientOcclusion: case opacity: case roughness: case indexOfRefraction:
            return 1;
        default: return isWeighted(bit) ? (alphaChannel ? 5u : 4u) : 3u;
    }
}

}  // namespace Veltra::InfoChannelLayout
