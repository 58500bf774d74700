// The sparse voxel grid of a volume node built from its dense regular grid, with the channel maxima.
#include "geometry/voxel/HGrid.h"

#include <tbb/parallel_reduce.h>
#include <tbb/partitioner.h>

#include "foundation/Log.h"
#include "nodes/Attribute.h"
#include "nodes/NodeItem.h"

namespace geometry {

// Turns the dense float array of a volume node into two flat sparse arrays and stores them, with
// three channel maxima, in the node's attributes. fromRegularGrid() makes its checks first, then
// buildFromRegularGrid() sets up an HRoot, builds its nodes and flattens them into a local HGrid,
// and channelMaximum() scans the dense array. A failed check or build returns before the first
// attribute is set. The maximum is a TBB reduction that leaves its result in the body; without
// voxels, the body's starting maximum is returned.
template <typename V>
float HGrid<V>::channelMaximum(const V* voxels, uint64_t count, int32_t channelOffset) {
    MaxOp<V> body(channelOffset);
    if (count == 0) return body.maximum;
    tbb::parallel_reduce(tbb::blocked_range<const V*>(voxels, voxels + count, 10000), body,
                         tbb::auto_partitioner());
    return body.maximum;
}

// The order of steps matters: buildTopLevelNodes() reads resolution, blockCount and topLog2Dim,
// and flatten() reads the nodes it made and the channel layout. The result is false when flatten()
// refuses the size.
template <typename V>
bool HGrid<V>::buildFromRegularGrid(HGrid& grid, const float* values, const uint32_t r[3], int32_t innerLevels,
                                    uint32_t layoutWord) {
    HRoot<V> root;
    for (int a = 0; a < 3; ++a) root.resolution[a] = r[a];
    root.levels = innerLevels;
    for (uint32_t& d : root.topLog2Dim) d = uint32_t(innerLevels + 3);
    root.channelLayout = VoxelChannelLayout(layoutWord);
    // The sum 3 + 4 + ... + (innerLevels + 3) in closed form, the log2 of a top-level block's side
    // in voxels. With innerLevels 2 it is 5 * 6 / 2 - 3 = 12, so a block spans 4096 voxels.
    const uint32_t s = uint32_t((innerLevels + 3) * (innerLevels + 4) / 2 - 3);
    for (int a = 0; a < 3; ++a) {
        // Rounded up in 64 bits, so the addition cannot wrap. A side of 5000 with s 12 gives 9095
        // >> 12 = 2 blocks and a padded side of 8192; a side of 0 gives no blocks.
        const uint64_t blocks = (uint64_t(r[a]) + (uint64_t(1) << s) - 1) >> s;
        root.blockCount[a] = uint32_t(blocks);
        root.paddedResolution[a] = uint32_t(blocks << s);
    }
    root.buildTopLevelNodes(values);
    const bool flattened = root.flatten(grid.nodes, grid.leaves);
    root.eraseNodes();
    return flattened;
}

template <typename V>
void HGrid<V>::fromRegularGrid(Veltra::NodeItem& volumeNode, const ConstRefArray<float>& values,
                               uint32_t layoutWord) {
    constexpr unsigned n = V::kFloatCount;
    Veltra::AttributeSet& attributes = volumeNode.attributes();
    const Veltra::Vec3<int> resolution = attributes.attribute(Veltra::A_VOLUME_RESOLUTION).getInt3();
    if (resolution.x < 0 || resolution.y < 0 || resolution.z < 0) {
        logError("Invalid regular grid supplied. The resolution (%d, %d, %d) has a negative size.", resolution.x,
                 resolution.y, resolution.z);
        return;
    }
    const VoxelChannelLayout layout(layoutWord);
    // The array is read as packed V further down, so a layout with another float count would put
    // the voxel boundaries in the wrong places.
    if (layout.floatCount() != n) {
        logError("Invalid regular grid supplied. The channel layout 0x%08X has %u floats per voxel, not %u.",
                 layoutWord, layout.floatCount(), n);
        return;
    }
    // The cast makes a negative offset a huge number, so one comparison covers both ends: with n
    // 3, offsets 0 to 2 pass.
    for (int channel = 0; channel < VoxelChannelLayout::kChannelCount; ++channel)
        if (unsigned(layout.offset(channel)) >= n) {
            logError("Invalid regular grid supplied. The channel layout 0x%08X has the offset %d, outside a voxel "
                     "of %u floats.",
                     layoutWord, layout.offset(channel), n);
            return;
        }
    // Three 31-bit sides times n can exceed 64 bits, and a wrapped product could pass the size
    // test below. A resolution of (0, 0, 0) expects 0 values and passes.
    uint64_t expected = n;
    const bool overflows = __builtin_mul_overflow(expected, uint64_t(resolution.x), &expected) ||
                           __builtin_mul_overflow(expected, uint64_t(resolution.y), &expected) ||
                           __builtin_mul_overflow(expected, uint64_t(resolution.z), &expected);
    if (overflows) {
        logError("Invalid regular grid supplied. The resolution (%d, %d, %d) needs more values than can be "
                 "addressed.",
                 resolution.x, resolution.y, resolution.z);
        return;
    }
    if (values.size() < expected) {
        logError("Invalid regular grid supplied. Expecting at least %llu values, but %llu supplied.",
                 static_cast<unsigned long long>(expected), static_cast<unsigned long long>(values.size()));
        return;
    }

    HGrid grid;
    const uint32_t r[3] = {uint32_t(resolution.x), uint32_t(resolution.y), uint32_t(resolution.z)};
    // Two inner levels mean bricks of 8 voxels a side, nodes of 16 bricks a side and top-level
    // blocks of 32 such nodes a side.
    if (!buildFromRegularGrid(grid, values.data(), r, 2, layoutWord)) return;

    attributes.attribute(Veltra::A_VOLUME_LEAVES)
        .setFloatArray(makeRef<ConstRefArray<float>>(grid.leaves.data(), grid.leaves.size()));
    static_assert(sizeof(int) == sizeof(unsigned int));
    attributes.attribute(Veltra::A_VOLUME_NODES)
        .setIntArray(makeRef<ConstRefArray<int>>(reinterpret_cast<const int*>(grid.nodes.data()), grid.nodes.size()));

    const V* voxels = reinterpret_cast<const V*>(values.data());
    // Counted from the array, not the resolution: extra voxels at the end take part in the maxima,
    // and a trailing fraction of a voxel is dropped.
    const uint64_t voxelCount = values.size() / n;
    const float absorptionMax = channelMaximum(voxels, voxelCount, layout.absorptionOffset());
    // Channels that share an offset share a maximum, so a layout with one offset for all three
    // costs a single scan.
    const float scatterMax = layout.scatterOffset() == layout.absorptionOffset()
                                 ? absorptionMax
                                 : channelMaximum(voxels, voxelCount, layout.scatterOffset());
    const float emissionMax = layout.emissionOffset() == layout.scatterOffset()      ? scatterMax
                              : layout.emissionOffset() == layout.absorptionOffset() ? absorptionMax
                                                                                      : channelMaximum(
                                                                                            voxels, voxelCount,
                                                                                            layout.emissionOffset());
    attributes.attribute(Veltra::A_VOLUME_ABSORPTION_MAX).setFloat(absorptionMax);
    attributes.attribute(Veltra::A_VOLUME_SCATTER_MAX).setFloat(scatterMax);
    attributes.attribute(Veltra::A_VOLUME_EMISSION_MAX).setFloat(emissionMax);
}

// The member templates are defined in this source file, so other sources can link only against the
// voxel sizes instantiated here.
template class HGrid<Voxel<1>>;
template class HGrid<Voxel<2>>;
template class HGrid<Voxel<3>>;
template class HGrid<Voxel<4>>;
template class HGrid<Voxel<5>>;
template class HGrid<Voxel<6>>;

}  // namespace geometry
