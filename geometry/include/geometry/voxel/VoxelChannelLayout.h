// The channel layout of a voxel: which of its floats hold scattering, absorption, emission and the three
// velocity components, packed with the float count into one 32-bit word that travels with the voxel grid
// (node array header, grid roots, the kernels' volume records). The word is stored as it is.
//
//   bits 0-5    presence of scattering, absorption, emission, velocity x, y, z
//   bits 6-23   their 3-bit float offsets, in the same order, from bit 6
//   bits 28-31  the number of distinct offsets among the present channels (floats per voxel)
#pragma once

#include <cstdint>

namespace geometry {

class VoxelChannelLayout {
public:
    static constexpr int kScatter = 0;
    static constexpr int kAbsorption = 1;
    static constexpr int kEmission = 2;
    static constexpr int kVelocityX = 3;
    static constexpr int kVelocityY = 4;
    static constexpr int kVelocityZ = 5;
    static constexpr int kChannelCount = 6;
    // The largest offset a 3-bit field holds that still lies inside a voxel of at most six floats.
    static constexpr int kMaxOffset = 5;

    constexpr VoxelChannelLayout() = default;
    constexpr explicit VoxelChannelLayout(uint32_t word) : mWord(word) {}

    // The offset fields read whatever the presence bits say: an absent channel reads 0.
    constexpr int offset(int channel) const { return static_cast<int>((mWord >> (6 + 3 * channel)) & 7u); }
    constexpr int scatterOffset() const { return offset(kScatter); }
    constexpr int absorptionOffset() const { return offset(kAbsorption); }
    constexpr int emissionOffset() const { return offset(kEmission); }
    constexpr int velocityOffsetX() const { return offset(kVelocityX); }
    constexpr int velocityOffsetY() const { return offset(kVelocityY); }
    constexpr int velocityOffsetZ() const { return offset(kVelocityZ); }
    constexpr unsigned floatCount() const { return mWord >> 28; }
    // The integer form, as stored in the node array header.
    constexpr int32_t value() const { return static_cast<int32_t>(mWord); }
    constexpr uint32_t word() const { return mWord; }

    friend constexpr bool operator==(VoxelChannelLayout, VoxelChannelLayout) = default;

private:
    uint32_t mWord = 0;
};

// Packs the six offsets (negative = absent) in this order. An offset above kMaxOffset would spill into the
// neighbouring field: it is refused with a logged error and the result is 0 (no channel).
uint32_t encodeVolumeChannelLayout(int32_t scatterOffset, int32_t absorptionOffset, int32_t emissionOffset,
                                   int32_t velocityOffsetX, int32_t velocityOffsetY, int32_t velocityOffsetZ);

}  // namespace geometry
