// The hook table of the voxel grid operations.
#include "nodetypes/services/VolumeGridConversion.h"

#include "foundation/Log.h"

namespace Veltra {

namespace {

// Forwards voxel grid work to a replaceable table of function pointers held in a local static.
// Setting a table returns a copy of the old one, while volumeGridHooks refers to the live table.
VolumeGridHooks& installedGridHooks() {
    static VolumeGridHooks hooks;
    return hooks;
}

}  // namespace

VolumeGridHooks setVolumeGridHooks(const VolumeGridHooks& hooks) {
    const VolumeGridHooks previous = installedGridHooks();
    installedGridHooks() = hooks;
    return previous;
}

const VolumeGridHooks& volumeGridHooks() { return installedGridHooks(); }

uint32_t encodeVolumeChannelLayout(int32_t scatterOffset, int32_t absorptionOffset, int32_t emissionOffset,
                                   int32_t velocityOffsetX, int32_t velocityOffsetY, int32_t velocityOffsetZ) {
    const VolumeGridHooks& hooks = installedGridHooks();
    // Without an encoder the layout word is 0, and nothing is logged.
    if (hooks.encodeChannelLayout == nullptr) return 0;
    return hooks.encodeChannelLayout(scatterOffset, absorptionOffset, emissionOffset, velocityOffsetX,
                                     velocityOffsetY, velocityOffsetZ);
}

void volumeGridFromRegularGrid(int voxelFloats, NodeItem& volumeNode, const ConstRefArray<float>& values,
                               uint32_t layoutWord) {
    // Both 1 and kMaxVoxelFloats are accepted. This test precedes the hook lookup, so a count of 0
    // is logged as invalid even when no builder is installed, and volumeNode stays untouched.
    if (voxelFloats < 1 || voxelFloats > kMaxVoxelFloats) {
        logError("Invalid channel count: %d", voxelFloats);
        return;
    }
    const VolumeGridHooks& hooks = installedGridHooks();
    if (hooks.fromRegularGrid == nullptr) {
        logError("cannot import a regular grid: no voxel grid builder is installed.");
        return;
    }
    hooks.fromRegularGrid(voxelFloats, volumeNode, values, layoutWord);
}

}  // namespace Veltra
