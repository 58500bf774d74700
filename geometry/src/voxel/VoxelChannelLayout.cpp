// Encoding of the voxel channel layout word.
#include "geometry/voxel/VoxelChannelLayout.h"

#include "foundation/Log.h"

namespace geometry {

// Bits 0 to 5 of the word flag the channels present, bits 6 to 23 hold three bits of offset per
// channel, and bits 28 up hold the number of distinct offsets. With scattering at 0, absorption at
// 1 and the rest negative, the result is 0x20000203.
uint32_t encodeVolumeChannelLayout(int32_t scatterOffset, int32_t absorptionOffset, int32_t emissionOffset,
                                   int32_t velocityOffsetX, int32_t velocityOffsetY, int32_t velocityOffsetZ) {
    static const char* const names[VoxelChannelLayout::kChannelCount] = {
        "scattering", "absorption", "emission", "velocity x", "velocity y", "velocity z"};
    const int32_t offsets[VoxelChannelLayout::kChannelCount] = {
        scatterOffset, absorptionOffset, emissionOffset, velocityOffsetX, velocityOffsetY, velocityOffsetZ};
    uint32_t word = 0;
    uint32_t usedOffsets = 0;  // one bit per distinct offset
    for (int i = 0; i < VoxelChannelLayout::kChannelCount; ++i) {
        const int32_t v = offsets[i];
        // A negative offset means the channel is absent: its flag and offset bits stay zero.
        if (v < 0) continue;
        if (v > VoxelChannelLayout::kMaxOffset) {
            logError("Invalid volume channel layout: the %s offset %d is outside a voxel of at most %d floats.",
                     names[i], v, VoxelChannelLayout::kMaxOffset + 1);
            // Zero is also the word of a layout without channels.
            return 0;
        }
        // Channels sharing an offset set the same bit, so they count as one float.
        usedOffsets |= 1u << v;
        word |= (static_cast<uint32_t>(v) << (6 + 3 * i)) | (1u << i);
    }
    return word | (static_cast<uint32_t>(__builtin_popcount(usedOffsets)) << 28);
}

}  // namespace geometry
