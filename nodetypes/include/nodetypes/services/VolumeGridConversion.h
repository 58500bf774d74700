// The voxel grid operations the volume node calls: packing a channel layout word and building the sparse
// grid from a dense regular grid. The geometry library, which sits above the node types, fills this hook
// table at start-up with its own functions. Until then the layout is 0 and a conversion logs and changes
// nothing.
#pragma once

#include <cstdint>

#include "foundation/RefArrays.h"

namespace Veltra {

class NodeItem;

// The largest number of floats a voxel holds.
inline constexpr int kMaxVoxelFloats = 6;

struct VolumeGridHooks {
    // (scattering, absorption, emission, velocity x, y, z offsets; negative = absent) -> the layout word.
    uint32_t (*encodeChannelLayout)(int32_t scatterOffset, int32_t absorptionOffset, int32_t emissionOffset,
                                    int32_t velocityOffsetX, int32_t velocityOffsetY,
                                    int32_t velocityOffsetZ) = nullptr;
    // (floats per voxel 1..6, volume node, the dense values, layout word): writes A_VOLUME_LEAVES,
    // A_VOLUME_NODES and the channel maxima into the node, or logs and changes nothing.
    void (*fromRegularGrid)(int voxelFloats, NodeItem& volumeNode, const ConstRefArray<float>& values,
                            uint32_t layoutWord) = nullptr;
};

// Installs the table (hooks left null do nothing); returns the table installed before.
VolumeGridHooks setVolumeGridHooks(const VolumeGridHooks& hooks);
const VolumeGridHooks& volumeGridHooks();

// Calls through the installed table.
uint32_t encodeVolumeChannelLayout(int32_t scatterOffset, int32_t absorptionOffset, int32_t emissionOffset,
                                   int32_t velocityOffsetX, int32_t velocityOffsetY, int32_t velocityOffsetZ);
// voxelFloats outside 1..6 is refused with a logged error.
void volumeGridFromRegularGrid(int voxelFloats, NodeItem& volumeNode, const ConstRefArray<float>& values,
                               uint32_t layoutWord);

}  // namespace Veltra
