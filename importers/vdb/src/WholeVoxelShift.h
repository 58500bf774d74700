// The move of an OpenVDB tree by a whole number of voxels: its voxels, their values and active states copied to
// their new places, leaf by leaf on TBB's workers, instead of resampled voxel by voxel. Used by the resampling of
// an imported grid to index (0, 0, 0).
#pragma once

#include <openvdb/openvdb.h>
#include <openvdb/tree/LeafManager.h>
#include <openvdb/tree/ValueAccessor.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vdb {

// The leaf at `origin` of the tree moved by `shift`, gathered from the up to eight source leaf cells its voxels
// come from: a source leaf's values and states are copied, a cell without a leaf holds one tile or background
// value. Null when every voxel is inactive background.
template <typename TreeT>
typename TreeT::LeafNodeType* gatheredLeaf(openvdb::tree::ValueAccessor<const TreeT>& accessor,
                                           const openvdb::Coord& origin, const openvdb::Coord& shift) {
    using LeafT = typename TreeT::LeafNodeType;
    using ValueT = typename TreeT::ValueType;
    constexpr int kDim = int(LeafT::DIM);
    const ValueT& background = accessor.tree().background();
    const openvdb::Coord from = origin - shift;  // the source voxel of the leaf's voxel (0, 0, 0)
    const openvdb::Coord lead(from.x() & (kDim - 1), from.y() & (kDim - 1), from.z() & (kDim - 1));
    auto leaf = std::make_unique<LeafT>(origin, background, false);
    bool any = false;
    // Cell (cx, cy, cz) covers the leaf's voxels [cell start, cell end) on each axis.
    const int starts[2][3] = {{0, 0, 0}, {kDim - lead.x(), kDim - lead.y(), kDim - lead.z()}};
    for (int cx = 0; cx < (lead.x() ? 2 : 1); ++cx)
        for (int cy = 0; cy < (lead.y() ? 2 : 1); ++cy)
            for (int cz = 0; cz < (lead.z() ? 2 : 1); ++cz) {
                const int x0 = starts[cx][0], x1 = cx || !lead.x() ? kDim : starts[1][0];
                const int y0 = starts[cy][1], y1 = cy || !lead.y() ? kDim : starts[1][1];
                const int z0 = starts[cz][2], z1 = cz || !lead.z() ? kDim : starts[1][2];
                const openvdb::Coord first = from.offsetBy(x0, y0, z0);
                if (const LeafT* cell = accessor.probeConstLeaf(first)) {
                    const ValueT* values = cell->buffer().data();
                    const auto& mask = cell->getValueMask();
                    for (int x = x0; x < x1; ++x)
                        for (int y = y0; y < y1; ++y) {
                            openvdb::Index to = LeafT::coordToOffset(openvdb::Coord(x, y, z0));
                            openvdb::Index at = LeafT::coordToOffset(from.offsetBy(x, y, z0));
                            for (int z = z0; z < z1; ++z, ++to, ++at) {
                                if (mask.isOn(at)) {
                                    leaf->setValueOn(to, values[at]);
                                    any = true;
                                } else if (!(values[at] == background)) {
                                    leaf->setValueOff(to, values[at]);
                                    any = true;
                                }
                            }
                        }
                    continue;
                }
                ValueT value;
                const bool on = accessor.probeValue(first, value);
                if (!on && value == background) continue;
                any = true;
                for (int x = x0; x < x1; ++x)
                    for (int y = y0; y < y1; ++y)
                        for (int z = z0; z < z1; ++z) {
                            const openvdb::Index to = LeafT::coordToOffset(openvdb::Coord(x, y, z));
                            if (on) leaf->setValueOn(to, value);
                            else leaf->setValueOff(to, value);
                        }
            }
    return any ? leaf.release() : nullptr;
}

// The tree of `source` with voxel p moved to p + shift, its background kept. A leaf whose origin stays on the
// leaf lattice is copied whole; otherwise each leaf of the result gathers its voxels from the source leaves and
// tiles it overlaps. Tiles, active or of another value than the background, are filled into their moved boxes.
template <typename TreeT>
typename TreeT::Ptr shiftedTree(const TreeT& source, const openvdb::Coord& shift) {
    using LeafT = typename TreeT::LeafNodeType;
    using ValueT = typename TreeT::ValueType;
    constexpr int kMask = int(LeafT::DIM) - 1;
    const ValueT& background = source.background();
    const typename TreeT::Ptr result = std::make_shared<TreeT>(background);

    const openvdb::tree::LeafManager<const TreeT> leaves(source);
    const size_t leafCount = leaves.leafCount();
    const bool onLattice = ((shift.x() | shift.y() | shift.z()) & kMask) == 0;
    std::vector<LeafT*> made;

    if (onLattice) {
        made.resize(leafCount);
        tbb::parallel_for(tbb::blocked_range<size_t>(0, leafCount, 64), [&](const tbb::blocked_range<size_t>& range) {
            for (size_t i = range.begin(); i != range.end(); ++i) {
                const LeafT& leaf = leaves.leaf(i);
                auto* copy = new LeafT(leaf);
                copy->setOrigin(leaf.origin() + shift);
                made[i] = copy;
            }
        });
    } else {
        // The leaves of the result that a moved source leaf overlaps: one or two along each axis.
        std::vector<openvdb::Coord> origins;
        origins.reserve(leafCount * 8);
        for (size_t i = 0; i < leafCount; ++i) {
            const openvdb::Coord moved = leaves.leaf(i).origin() + shift;
            const openvdb::Coord base(moved.x() & ~kMask, moved.y() & ~kMask, moved.z() & ~kMask);
            const int nx = (moved.x() & kMask) ? 2 : 1, ny = (moved.y() & kMask) ? 2 : 1,
                      nz = (moved.z() & kMask) ? 2 : 1;
            for (int dx = 0; dx < nx; ++dx)
                for (int dy = 0; dy < ny; ++dy)
                    for (int dz = 0; dz < nz; ++dz)
                        origins.push_back(base.offsetBy(dx * int(LeafT::DIM), dy * int(LeafT::DIM), dz * int(LeafT::DIM)));
        }
        tbb::parallel_sort(origins.begin(), origins.end());
        origins.erase(std::unique(origins.begin(), origins.end()), origins.end());

        made.resize(origins.size());
        tbb::parallel_for(tbb::blocked_range<size_t>(0, origins.size(), 16), [&](const tbb::blocked_range<size_t>& range) {
            openvdb::tree::ValueAccessor<const TreeT> accessor(source);
            for (size_t i = range.begin(); i != range.end(); ++i)
                made[i] = gatheredLeaf<TreeT>(accessor, origins[i], shift);
        });
    }
    for (LeafT* leaf : made)
        if (leaf) result->addLeaf(leaf);

    typename TreeT::ValueAllCIter tile = source.cbeginValueAll();
    tile.setMaxDepth(TreeT::ValueAllCIter::LEAF_DEPTH - 1);
    for (; tile; ++tile) {
        if (!tile.isTileValue()) continue;
        if (!tile.isValueOn() && *tile == background) continue;
        openvdb::CoordBBox box;
        tile.getBoundingBox(box);
        box.translate(shift);
        result->fill(box, *tile, tile.isValueOn());
    }
    return result;
}

}  // namespace vdb
