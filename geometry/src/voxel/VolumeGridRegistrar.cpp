// Installs the voxel grid's layout packing and regular-grid build as the operations the volume node calls,
// while the library's objects are initialised.
#include "geometry/voxel/HGrid.h"
#include "geometry/voxel/VoxelChannelLayout.h"
#include "nodetypes/services/VolumeGridConversion.h"

namespace geometry {

namespace {

template <unsigned N>
void buildFromRegularGrid(Veltra::NodeItem& volumeNode, const ConstRefArray<float>& values, uint32_t layoutWord) {
    HGrid<Voxel<N>>::fromRegularGrid(volumeNode, values, layoutWord);
}

void fromRegularGrid(int voxelFloats, Veltra::NodeItem& volumeNode, const ConstRefArray<float>& values,
                     uint32_t layoutWord) {
    switch (voxelFloats) {
        case 1: return buildFromRegularGrid<1>(volumeNode, values, layoutWord);
        case 2: return buildFromRegularGrid<2>(volumeNode, values, layoutWord);
        case 3: return buildFromRegularGrid<3>(volumeNode, values, layoutWord);
        case 4: return buildFromRegularGrid<4>(volumeNode, values, layoutWord);
        case 5: return buildFromRegularGrid<5>(volumeNode, values, layoutWord);
        case 6: return buildFromRegularGrid<6>(volumeNode, values, layoutWord);
        default: return;  // the caller refuses other counts
    }
}

bool registerVolumeGridHooks() {
    Veltra::VolumeGridHooks hooks;
    hooks.encodeChannelLayout = &geometry::encodeVolumeChannelLayout;
    hooks.fromRegularGrid = &fromRegularGrid;
    Veltra::setVolumeGridHooks(hooks);
    return true;
}

[[maybe_unused]] const bool gridHooksRegistered = registerVolumeGridHooks();

}  // namespace

}  // namespace geometry
