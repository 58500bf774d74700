// The conversion of an imported grid's OpenVDB tree (root table, upper and lower internal nodes, leaves) into the
// sparse voxel grid of C floats per voxel, level by level in OpenVDB's slot order, and its flattening. Included
// only by the translation unit of each channel count C, which instantiates the conversion for its C.
//
// Every slot of every internal node is converted and stored at the voxel-grid slot of the same position, so
// the flattened arrays are those of the dense walk. The slots of one node are converted side by side on TBB's
// workers: each writes only its own child slot, and node counts change atomically. A tile or voxel becomes a
// voxel by the channel copy (the floats the offsets name; every other float 0); inactive ones are zero.
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "LogText.h"
#include "foundation/Log.h"
#include "vdb/ChannelCopy.h"
#include "vdb/SharedZeroNodes.h"
#include "vdb/VdbImporter.h"

namespace vdb {

template <int C>
struct TreeConversion {
    using Voxel = geometry::Voxel<C>;
    using Node = geometry::HNode<Voxel>;
    using Ref = typename Node::Ref;
    using Value = ChannelValue<C>;
    using Leaf = typename ChannelGrid<C>::TreeType::LeafNodeType;

    explicit TreeConversion(const std::array<int32_t, kChannelSlots>& offsets) : copy(offsets) {}

    // A tile standing for a node of log2 dimension log2Dim: the shared zero node of that size when its voxel is
    // zero (always for an inactive tile), else a uniform node of its own.
    Ref tileNode(const Value& value, bool active, int32_t log2Dim, const Ref& zeroNode) const {
        const Voxel voxel = active ? copy(value) : Voxel{};
        if (voxel.isZero()) return zeroNode;
        return makeRef<Node>(log2Dim, log2Dim, log2Dim, voxel);
    }

    // A leaf into a node of its own: a brick of its active voxels (inactive ones zero), or a uniform node when
    // all 512 voxels come out equal. The brick is assembled on the stack, so a uniform leaf allocates no voxels.
    Ref leafNode(const Leaf& leaf) const {
        Voxel local[Leaf::NUM_VALUES];
        const Value* values = leaf.buffer().data();
        const auto& mask = leaf.getValueMask();
        // OpenVDB numbers a leaf's voxels z fastest, the brick x fastest.
        if (mask.isOn()) {
            for (uint32_t z = 0, b = 0; z < 8; ++z)
                for (uint32_t y = 0; y < 8; ++y)
                    for (uint32_t x = 0; x < 8; ++x, ++b) local[b] = copy(values[(x << 6) | (y << 3) | z]);
        } else {
            for (openvdb::Index w = 0; w < Leaf::NodeMaskType::WORD_COUNT; ++w) {
                for (uint64_t word = mask.template getWord<uint64_t>(w); word != 0; word &= word - 1) {
                    const uint32_t p = uint32_t(w * 64 + __builtin_ctzll(word));
                    local[(p >> 6) + 8 * ((p >> 3) & 7) + 64 * (p & 7)] = copy(values[p]);
                }
            }
        }
        bool uniform = true;
        for (uint32_t b = 1; b < Leaf::NUM_VALUES && uniform; ++b) uniform = local[b] == local[0];
        if (uniform) return makeRef<Node>(3, 3, 3, local[0]);
        Ref brick = makeRef<Node>(3, 3, 3);
        std::memcpy(static_cast<void*>(brick->voxels.data()), local, sizeof local);
        return brick;
    }

    // Made in the order of their sizes and, as members, destroyed in the opposite order.
    const Ref zeroBrick = makeRef<SharedZeroNode<Voxel>>(3);
    const Ref zeroLower = makeRef<SharedZeroNode<Voxel>>(4);
    const Ref zeroUpper = makeRef<SharedZeroNode<Voxel>>(5);
    const ChannelCopy<C> copy;
};

namespace conversion {

// Slots per task: an upper node's slots are mostly tiles; a lower node's slots are often leaves.
inline constexpr openvdb::Index kUpperSlotGrain = 128;
inline constexpr openvdb::Index kLowerSlotGrain = 16;

}  // namespace conversion

template <int C>
void VdbImporter::convertLeafNode(VoxelNode<C>& parent, const LowerNode<C>& node, openvdb::Index n, int32_t x,
                                  int32_t y, int32_t z, const TreeConversion<C>& conversion) const {
    auto& slot = parent.children[uint32_t(x) + parent.dim[0] * (uint32_t(y) + parent.dim[1] * uint32_t(z))];
    const auto& entry = node.getTable()[n];
    if (node.isChildMaskOn(n)) {
        // A child bit without a child converts as a zero tile.
        const auto* leaf = entry.getChild();
        slot = leaf ? conversion.leafNode(*leaf) : conversion.zeroBrick;
        return;
    }
    slot = conversion.tileNode(entry.getValue(), node.isValueMaskOn(n), 3, conversion.zeroBrick);
}

template <int C>
void VdbImporter::convertLowerNode(VoxelNode<C>& parent, const UpperNode<C>& node, openvdb::Index n, int32_t x,
                                   int32_t y, int32_t z, const TreeConversion<C>& conversion) const {
    auto& slot = parent.children[uint32_t(x) + parent.dim[0] * (uint32_t(y) + parent.dim[1] * uint32_t(z))];
    const auto& entry = node.getTable()[n];
    if (!node.isChildMaskOn(n)) {
        slot = conversion.tileNode(entry.getValue(), node.isValueMaskOn(n), 4, conversion.zeroLower);
        return;
    }
    const LowerNode<C>* lower = entry.getChild();
    if (!lower) {
        slot = conversion.zeroLower;
        return;
    }
    typename VoxelNode<C>::Ref converted = makeRef<VoxelNode<C>>(4, 4, 4);
    tbb::parallel_for(tbb::blocked_range<openvdb::Index>(0, LowerNode<C>::NUM_VALUES, conversion::kLowerSlotGrain),
                      [&](const tbb::blocked_range<openvdb::Index>& range) {
                          for (openvdb::Index m = range.begin(); m != range.end(); ++m)
                              convertLeafNode<C>(*converted, *lower, m, int32_t(m >> 8), int32_t((m >> 4) & 15),
                                                 int32_t(m & 15), conversion);
                      });
    converted->mergeUniformChildren();  // its children are collapsed already
    slot = std::move(converted);
}

template <int C>
void VdbImporter::convertUpperNode(geometry::HRoot<geometry::Voxel<C>>& grid, const RootEntry<C>& entry,
                                   const openvdb::Coord& origin, const TreeConversion<C>& conversion) const {
    constexpr int blockLog2 = int(UpperNode<C>::TOTAL);  // 12: 4096 voxels per block and axis
    const geometry::VoxelCoord block{origin.x() >> blockLog2, origin.y() >> blockLog2, origin.z() >> blockLog2};
    ChannelValue<C> tile;
    const UpperNode<C>* upper = entry.probeChild(tile);
    if (!upper) {
        grid.nodeAt(block) = conversion.tileNode(tile, entry.isValueOn(), 5, conversion.zeroUpper);
        return;
    }
    typename VoxelNode<C>::Ref converted = makeRef<VoxelNode<C>>(5, 5, 5);
    tbb::parallel_for(tbb::blocked_range<openvdb::Index>(0, UpperNode<C>::NUM_VALUES, conversion::kUpperSlotGrain),
                      [&](const tbb::blocked_range<openvdb::Index>& range) {
                          for (openvdb::Index i = range.begin(); i != range.end(); ++i)
                              convertLowerNode<C>(*converted, *upper, i, int32_t(i >> 10), int32_t((i >> 5) & 31),
                                                  int32_t(i & 31), conversion);
                      });
    converted->mergeUniformChildren();  // its children are collapsed already
    grid.nodeAt(block) = std::move(converted);
}

template <int C>
bool VdbImporter::convertTree(const typename ChannelGrid<C>::TreeType::RootNodeType& root,
                              RefVector<unsigned int>& nodes, RefVector<float>& leaves) const {
    const std::string problem = offsetsProblem(C);
    if (!problem.empty()) {
        logErrorFmt("volume '%s' is not converted into a voxel grid: %s", escapedForLog(volumeName_).c_str(),
                    problem.c_str());
        RefVector<unsigned int>().swap(nodes);
        RefVector<float>().swap(leaves);
        return false;
    }
    // The shared zero nodes outlive the grid root and with it every slot that refers to them.
    const TreeConversion<C> conversion(offsets_);
    geometry::HRoot<geometry::Voxel<C>> grid{static_cast<uint32_t>(resolution_[0]),
                                             static_cast<uint32_t>(resolution_[1]),
                                             static_cast<uint32_t>(resolution_[2]), 2, channelLayout_};
    for (RootEntry<C> entry = root.cbeginChildAll(); entry; ++entry)
        convertUpperNode<C>(grid, entry, entry.getCoord(), conversion);
    return grid.flatten(nodes, leaves);
}

}  // namespace vdb
