// The geometry library installs its layout packing and regular-grid build as the operations the volume node
// calls through the node types' hook table.
#include <gtest/gtest.h>

#include <vector>

#include "VoxelTestNode.h"
#include "geometry/voxel/VoxelChannelLayout.h"
#include "nodetypes/services/VolumeGridConversion.h"

namespace {

TEST(VolumeGridRegistrar, NodeTypeCallsReachTheVoxelGrid) {
    // Scattering and absorption share float 0, emission is float 1: two floats per voxel.
    const uint32_t layout = Veltra::encodeVolumeChannelLayout(0, 0, 1, -1, -1, -1);
    EXPECT_EQ(layout, geometry::encodeVolumeChannelLayout(0, 0, 1, -1, -1, -1));
    EXPECT_EQ(geometry::VoxelChannelLayout(layout).floatCount(), 2u);

    voxeltest::VolumeNode node({2, 1, 1});
    const std::vector<float> values = {1, 3, 2, 4};
    Veltra::volumeGridFromRegularGrid(2, node, *makeRef<ConstRefArray<float>>(values.data(), values.size()), layout);
    EXPECT_FALSE(node.leaves().empty());
    EXPECT_FALSE(node.nodes().empty());
    EXPECT_EQ(node.attr(Veltra::A_VOLUME_SCATTER_MAX).getFloat(), 2.0f);
    EXPECT_EQ(node.attr(Veltra::A_VOLUME_EMISSION_MAX).getFloat(), 4.0f);
}

}  // namespace
