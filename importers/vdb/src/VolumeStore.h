// The steps of a volume load after the grid is filled: the channel layout word and the six offsets, the
// active voxel box as the resolution, the transform, the resampling to index (0, 0, 0), the conversion into the
// sparse voxel grid and the copies of its two arrays into the resource. Included only by the translation unit
// of each channel count, which instantiates VdbImporter::storeVolume<C>.
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstring>

#include "foundation/Log.h"
#include "geometry/voxel/VoxelChannelLayout.h"
#include "nodes/ModelTypes.h"
#include "vdb/VdbImporter.h"

namespace vdb {

// An attribute array holding a copy of the values, copied in blocks on TBB's workers (a volume's voxel array
// runs to hundreds of megabytes).
template <typename T>
RefPtr<ConstRefArray<T>> copiedInParallel(const T* values, size_t count) {
    if (count == 0) return makeRef<ConstRefArray<T>>(nullptr, 0);
    T* copy = new T[count];
    constexpr size_t kBlock = size_t(1) << 18;
    tbb::parallel_for(tbb::blocked_range<size_t>(0, (count + kBlock - 1) / kBlock),
                      [&](const tbb::blocked_range<size_t>& blocks) {
                          const size_t begin = blocks.begin() * kBlock;
                          const size_t end = std::min(count, blocks.end() * kBlock);
                          std::memcpy(copy + begin, values + begin, (end - begin) * sizeof(T));
                      });
    return makeRef<ConstRefArray<T>>(adoptBuffer, copy, count, count);
}

template <int C>
bool VdbImporter::storeVolume(const typename ChannelGrid<C>::Ptr& grid) {
    using namespace Veltra;
    channelLayout_ = geometry::encodeVolumeChannelLayout(offsets_[kScatter], offsets_[kAbsorption],
                                                         offsets_[kEmission], offsets_[kVelocityX],
                                                         offsets_[kVelocityY], offsets_[kVelocityZ]);
    writeResourceInt(A_VOLUME_SCATTER_OFFSET, offsets_[kScatter]);
    writeResourceInt(A_VOLUME_ABSORPTION_OFFSET, offsets_[kAbsorption]);
    writeResourceInt(A_VOLUME_EMISSION_OFFSET, offsets_[kEmission]);
    writeResourceInt(A_VOLUME_VELOCITY_OFFSET_X, offsets_[kVelocityX]);
    writeResourceInt(A_VOLUME_VELOCITY_OFFSET_Y, offsets_[kVelocityY]);
    writeResourceInt(A_VOLUME_VELOCITY_OFFSET_Z, offsets_[kVelocityZ]);

    const openvdb::CoordBBox box = grid->evalActiveVoxelBoundingBox();
    const openvdb::Coord dim = grid->evalActiveVoxelDim();
    resolution_ = {dim.x(), dim.y(), dim.z()};
    Attribute& resolution = resourceAttributes_->attribute(A_VOLUME_RESOLUTION);
    if (dim.x() <= 0 || dim.y() <= 0 || dim.z() <= 0) {
        logWarning("voxel dimensions loaded are invalid (width, height, depth) = (%d, %d, %d).", dim.x(), dim.y(),
                   dim.z());
        resolution_ = {0, 0, 0};
        resolution.setInt3({0, 0, 0});
        resourceAttributes_->markDirty(resolution.changed());
        return true;
    }

    Attribute& transform = resourceAttributes_->attribute(A_TRANSFORM);
    transform.setMatrix(computeVolumeTransform<C>(grid, box.min()));
    resourceAttributes_->markDirty(transform.changed());
    resolution.setInt3({dim.x(), dim.y(), dim.z()});
    resourceAttributes_->markDirty(resolution.changed());

    resampleToOrigin<C>(grid);
    RefVector<unsigned int> nodes;
    RefVector<float> leaves;
    if (!convertTree<C>(grid->tree().root(), nodes, leaves)) return false;

    static_assert(sizeof(int) == sizeof(unsigned int));
    Attribute& nodeArray = resourceAttributes_->attribute(A_VOLUME_NODES);
    nodeArray.setIntArray(copiedInParallel(reinterpret_cast<const int*>(nodes.data()), nodes.size()));
    resourceAttributes_->markDirty(nodeArray.changed());
    Attribute& leafArray = resourceAttributes_->attribute(A_VOLUME_LEAVES);
    leafArray.setFloatArray(copiedInParallel(leaves.data(), leaves.size()));
    resourceAttributes_->markDirty(leafArray.changed());
    return true;
}

}  // namespace vdb
