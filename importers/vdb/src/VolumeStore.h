// The steps of a volume load after the grid is filled: the channel layout word and the six offsets, the
// active voxel box as the resolution, the transform, the resampling to index (0, 0, 0), the conversion into the
// sparse voxel grid and its two arrays stored in the resource. Included only by the translation unit
// of each channel count, which instantiates VdbImporter::storeVolume<C>.
#pragma once

#include "foundation/Log.h"
#include "geometry/voxel/VoxelChannelLayout.h"
#include "nodes/ModelTypes.h"
#include "vdb/VdbImporter.h"

namespace vdb {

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
    Attribute& resolution = resourceAttributes_->attribute(A_VOLUME_RESOLUTION);
    if (dim.x() <= 0 || dim.y() <= 0 || dim.z() <= 0) {
        logWarning("voxel dimensions loaded are invalid (width, height, depth) = (%d, %d, %d).", dim.x(), dim.y(),
                   dim.z());
        resolution.setInt3({0, 0, 0});
        resourceAttributes_->markDirty(resolution.changed());
        return true;
    }

    Attribute& transform = resourceAttributes_->attribute(A_TRANSFORM);
    transform.setMatrix(computeVolumeTransform<C>(grid, box.min()));
    resourceAttributes_->markDirty(transform.changed());
    resolution.setInt3({dim.x(), dim.y(), dim.z()});
    resourceAttributes_->markDirty(resolution.changed());

    if (!resampleToOrigin<C>(grid)) return false;
    // The conversion's arrays are stored as they are, not copied.
    RefPtr<ConstRefArray<int>> nodes;
    RefPtr<ConstRefArray<float>> leaves;
    if (!convertTree<C>(grid->tree().root(), nodes, leaves)) return false;
    Attribute& nodeArray = resourceAttributes_->attribute(A_VOLUME_NODES);
    nodeArray.setIntArray(nodes);
    resourceAttributes_->markDirty(nodeArray.changed());
    Attribute& leafArray = resourceAttributes_->attribute(A_VOLUME_LEAVES);
    leafArray.setFloatArray(leaves);
    resourceAttributes_->markDirty(leafArray.changed());
    return true;
}

}  // namespace vdb
