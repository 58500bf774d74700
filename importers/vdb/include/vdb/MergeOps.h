// The leaf operations of the multi-channel grid assembly, run by OpenVDB's tools::foreach over the leaves of a
// source grid: MergeOp writes one float channel, MergeVelocityOp three. Before they run, both topology unions
// (uniteTopologies) give every source leaf a leaf of the assembled tree at its origin, so the operations create
// no node and tasks working on different source leaves touch different voxels. Every copy of an operation has an
// accessor of its own; since no node is made or removed while they run, the accessors are not registered with
// the tree (OpenVDB's unsafe accessor), so tasks share no registry either.
#pragma once

#include <openvdb/openvdb.h>

#include <cstdint>

#include "vdb/ChannelGrids.h"

namespace vdb {
namespace assembly {

template <typename GridT>
using MergeAccessor = openvdb::tree::ValueAccessor<typename GridT::TreeType, /*IsSafe=*/false>;

// Both unions, so the two trees end with the same active set and the same nodes: every source leaf has a leaf
// of the assembled tree at its origin, and every active source tile an active tile at its place and level.
template <typename GridT, typename SourceTreeT>
void uniteTopologies(GridT& grid, SourceTreeT& source) {
    grid.tree().topologyUnion(source);
    source.topologyUnion(grid.tree());
}

// Writes one float channel of the source's active leaf voxels into the assembled grid: channel k of a voxel
// takes the source's value, the other channels keep theirs (all start at zero for channel 0).
template <typename GridT>
class MergeOp {
public:
    using ValueT = typename GridT::ValueType;

    MergeOp(uint8_t channel, typename GridT::TreeType& tree)
        : channel_(channel), firstChannel_(channel == 0), accessor_(tree) {}
    MergeOp(const MergeOp& other)
        : channel_(other.channel_), firstChannel_(other.firstChannel_), accessor_(other.accessor_.tree()) {}
    MergeOp& operator=(const MergeOp&) = delete;

    void operator()(const openvdb::FloatTree::LeafCIter& leaf) const {
        for (auto voxel = leaf->cbeginValueOn(); voxel; ++voxel) {
            const openvdb::Coord xyz = voxel.getCoord();
            ValueT value = firstChannel_ ? openvdb::zeroVal<ValueT>() : accessor_.getValue(xyz);
            channel(value, channel_) = *voxel;
            accessor_.setValue(xyz, value);
        }
    }

private:
    uint8_t channel_;
    bool firstChannel_;
    mutable MergeAccessor<GridT> accessor_;
};

// Writes the three components of the source's active leaf voxels into channels k, k + 1 and k + 2.
template <typename GridT>
class MergeVelocityOp {
public:
    using ValueT = typename GridT::ValueType;

    MergeVelocityOp(uint8_t channel, typename GridT::TreeType& tree) : channel_(channel), accessor_(tree) {}
    MergeVelocityOp(const MergeVelocityOp& other) : channel_(other.channel_), accessor_(other.accessor_.tree()) {}
    MergeVelocityOp& operator=(const MergeVelocityOp&) = delete;

    void operator()(const openvdb::Vec3STree::LeafCIter& leaf) const {
        for (auto voxel = leaf->cbeginValueOn(); voxel; ++voxel) {
            const openvdb::Coord xyz = voxel.getCoord();
            ValueT value = accessor_.getValue(xyz);
            const openvdb::Vec3s& velocity = *voxel;
            for (int c = 0; c < 3; ++c) channel(value, channel_ + c) = velocity[c];
            accessor_.setValue(xyz, value);
        }
    }

private:
    uint8_t channel_;
    mutable MergeAccessor<GridT> accessor_;
};

}  // namespace assembly
}  // namespace vdb
