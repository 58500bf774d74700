// The move of an OpenVDB tree by a whole number of voxels: its voxels, their values and active states copied to
// their new places, leaf by leaf on TBB's workers, instead of resampled voxel by voxel. Used by the resampling of
// an imported grid to index (0, 0, 0), which first asks how many leaves the moved tree will hold: a tile moved
// off the leaf lattice is filled into a leaf at every leaf cell it covers in part, and a few bytes of file can
// record tiles whose edges cross millions of cells.
#pragma once

#include <openvdb/openvdb.h>
#include <openvdb/tree/LeafManager.h>
#include <openvdb/tree/ValueAccessor.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vdb {

// A tile of a tree that its move fills into the moved tree: active, or inactive with another value than the
// background. Its box is where it lies before the move.
template <typename ValueT>
struct MovedTile {
    openvdb::CoordBBox box;
    ValueT value;
    bool active;
};

template <typename TreeT>
std::vector<MovedTile<typename TreeT::ValueType>> tilesToMove(const TreeT& source) {
    std::vector<MovedTile<typename TreeT::ValueType>> tiles;
    typename TreeT::ValueAllCIter tile = source.cbeginValueAll();
    tile.setMaxDepth(TreeT::ValueAllCIter::LEAF_DEPTH - 1);
    for (; tile; ++tile) {
        if (!tile.isTileValue()) continue;
        if (!tile.isValueOn() && *tile == source.background()) continue;
        openvdb::CoordBBox box;
        tile.getBoundingBox(box);
        tiles.push_back({box, *tile, tile.isValueOn()});
    }
    return tiles;
}

namespace shift_detail {

constexpr int64_t kCell = 8;  // the leaf lattice's edge in voxels

inline int64_t cellOf(int64_t voxel) { return voxel >= 0 ? voxel / kCell : -((-voxel + kCell - 1) / kCell); }

// Marks, one voxel of `cells` per leaf cell, the cells that the box moved by `shift` covers in part: its whole
// cell range when no cell along some axis is covered whole, else the faces of that range where the box does
// not end on the lattice. The voxels of `cells` are leaf cells, so a face of a tile 4096 voxels wide is a
// slab of 513 x 513 cells, a few thousand leaves of the mask.
inline void markPartCells(openvdb::MaskTree& cells, const openvdb::CoordBBox& box, const openvdb::Coord& shift) {
    std::array<int64_t, 3> first, last;
    std::array<bool, 3> lowPart, highPart;
    bool solid = false;
    for (int a = 0; a < 3; ++a) {
        const int64_t lo = int64_t(box.min()[a]) + shift[a], hi = int64_t(box.max()[a]) + shift[a];
        first[a] = cellOf(lo);
        last[a] = cellOf(hi);
        lowPart[a] = lo != first[a] * kCell;
        highPart[a] = hi + 1 != (last[a] + 1) * kCell;
        solid = solid || last[a] - first[a] + 1 - int64_t(lowPart[a]) - int64_t(highPart[a]) <= 0;
    }
    const auto mark = [&cells](const std::array<int64_t, 3>& from, const std::array<int64_t, 3>& to) {
        cells.sparseFill(openvdb::CoordBBox(openvdb::Coord(int32_t(from[0]), int32_t(from[1]), int32_t(from[2])),
                                            openvdb::Coord(int32_t(to[0]), int32_t(to[1]), int32_t(to[2]))),
                         true, true);
    };
    if (solid) {
        mark(first, last);
        return;
    }
    for (int a = 0; a < 3; ++a) {
        if (lowPart[a]) {
            std::array<int64_t, 3> to = last;
            to[a] = first[a];
            mark(first, to);
        }
        if (highPart[a]) {
            std::array<int64_t, 3> from = first;
            from[a] = last[a];
            mark(from, last);
        }
    }
}

}  // namespace shift_detail

// How many leaves the tree moved by `shift` holds before it is pruned: exact when that is more than `limit`;
// otherwise a bound, not below the count and not above `limit`. On the leaf lattice every leaf is moved whole
// and every tile stays tiles; off it, a leaf spreads over up to eight leaf cells and a tile is filled into
// every cell its edges cross. Cells are counted once however many tiles and leaves share them, in a mask of
// one voxel per cell.
template <typename TreeT>
uint64_t shiftedLeafCount(const TreeT& source, const std::vector<MovedTile<typename TreeT::ValueType>>& tiles,
                          const openvdb::Coord& shift, uint64_t limit) {
    using namespace shift_detail;
    const uint64_t leafCount = source.leafCount();
    const openvdb::Coord within(shift.x() & int32_t(kCell - 1), shift.y() & int32_t(kCell - 1),
                                shift.z() & int32_t(kCell - 1));
    if (within == openvdb::Coord(0, 0, 0)) return leafCount;
    openvdb::MaskTree cells(false);
    for (const auto& tile : tiles) markPartCells(cells, tile.box, shift);
    const uint64_t cellsPerLeaf = uint64_t(within.x() ? 2 : 1) * (within.y() ? 2 : 1) * (within.z() ? 2 : 1);
    const uint64_t bound = cells.activeVoxelCount() + leafCount * cellsPerLeaf;
    if (bound <= limit) return bound;
    // Near the limit the leaves' cells are counted too, each once: those their values reach (the move keeps no
    // leaf of only inactive background).
    openvdb::tree::ValueAccessor<openvdb::MaskTree> accessor(cells);
    using LeafT = typename TreeT::LeafNodeType;
    for (auto leaf = source.cbeginLeaf(); leaf; ++leaf) {
        const openvdb::Coord moved = leaf->origin() + shift;
        const openvdb::Coord cell(int32_t(cellOf(moved.x())), int32_t(cellOf(moved.y())), int32_t(cellOf(moved.z())));
        const auto* values = leaf->buffer().data();
        const auto& mask = leaf->getValueMask();
        bool reached[2][2][2] = {};
        for (openvdb::Index p = 0; p < LeafT::NUM_VALUES; ++p) {
            if (!mask.isOn(p) && values[p] == source.background()) continue;
            const openvdb::Coord at = LeafT::offsetToLocalCoord(p) + within;
            reached[at.x() >= kCell][at.y() >= kCell][at.z() >= kCell] = true;
        }
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 0; dy < 2; ++dy)
                for (int dz = 0; dz < 2; ++dz)
                    if (reached[dx][dy][dz]) accessor.setValueOn(cell.offsetBy(dx, dy, dz));
    }
    return cells.activeVoxelCount();
}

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
// tiles it overlaps. The tiles (tilesToMove of the source) are filled into their moved boxes.
template <typename TreeT>
typename TreeT::Ptr shiftedTree(const TreeT& source, const std::vector<MovedTile<typename TreeT::ValueType>>& tiles,
                                const openvdb::Coord& shift) {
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

    for (const auto& tile : tiles) {
        openvdb::CoordBBox box = tile.box;
        box.translate(shift);
        result->fill(box, tile.value, tile.active);
    }
    return result;
}

}  // namespace vdb
