// The placement of an imported grid: its voxel-to-world matrix in metres for the volume's index space, and the
// resampling that moves its active voxels to index (0, 0, 0) by a whole-voxel shift. Included only by the
// translation unit of each channel count C, which instantiates both for its C.
#pragma once

#include <openvdb/tools/Prune.h>

#include "LogText.h"
#include "vdb/WholeVoxelShift.h"
#include "foundation/Log.h"
#include "geometry/voxel/HNode.h"
#include "nodetypes/nodes/MeshAttributes.h"
#include "vdb/VdbImporter.h"

namespace vdb {

template <int C>
Veltra::Matrix<float> VdbImporter::computeVolumeTransform(const typename ChannelGrid<C>::Ptr& grid,
                                                          const openvdb::Coord& minimum) const {
    if (!grid->transform().isLinear()) {
        logErrorFmt("the transform of volume '%s' is not linear; it is placed with the identity",
                    escapedForLog(volumeName_).c_str());
        return Veltra::Matrix<float>::identity();
    }
    const float unit = Veltra::geometryImportScaleFactor(
        resourceAttributes_->attribute(Veltra::A_GEOIMP_SCALE_UNIT).getInt());
    openvdb::math::Transform placed(grid->transform());
    placed.postScale(double(unit));
    // Index (0, 0, 0) of the volume is the file's voxel `minimum`: moving the index space itself places every
    // linear transform right, rotated and mirrored ones included.
    placed.preTranslate(openvdb::Vec3d(minimum.x(), minimum.y(), minimum.z()));

    // OpenVDB's matrix maps row vectors, the translation in its fourth row; ours maps columns.
    const openvdb::Mat4d m = placed.baseMap()->getAffineMap()->getMat4();
    Veltra::Matrix<float> result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) result.m[r][c] = static_cast<float>(m(c, r));
    return result;
}

template <int C>
bool VdbImporter::resampleToOrigin(const typename ChannelGrid<C>::Ptr& grid) const {
    using GridT = ChannelGrid<C>;
    using ValueT = typename GridT::ValueType;
    const openvdb::CoordBBox box = grid->evalActiveVoxelBoundingBox();
    if (box.empty()) return true;
    // A whole-voxel translation: every value and its active state is copied, none is interpolated.
    const openvdb::Coord shift = -box.min();
    if (shift != openvdb::Coord(0, 0, 0)) {
        const auto tiles = tilesToMove(grid->tree());
        // Every leaf of the moved tree may become a brick of the voxel grid, whose indices have 30 bits.
        constexpr uint64_t kBrickLimit = (geometry::kVoxelArrayLimit - 1) / (512 * uint64_t(C));
        const uint64_t leaves = shiftedLeafCount(grid->tree(), tiles, shift, kBrickLimit);
        if (leaves > kBrickLimit) {
            const std::string grids = mergedGridNames_.empty() ? "'" + escapedForLog(grid->getName()) + "'"
                                                               : mergedGridNamesForLog();
            logErrorFmt("volume '%s' is not imported: moved to index (0, 0, 0), its grid%s %s would fill %llu "
                        "bricks of 8 x 8 x 8 voxels, more than the %llu a voxel grid holds",
                        escapedForLog(volumeName_).c_str(), mergedGridNames_.size() > 1 ? "s" : "", grids.c_str(),
                        static_cast<unsigned long long>(leaves), static_cast<unsigned long long>(kBrickLimit));
            return false;
        }
        grid->setTree(shiftedTree(grid->tree(), tiles, shift));
    }
    openvdb::tools::prune(grid->tree(), openvdb::zeroVal<ValueT>());
    return true;
}

}  // namespace vdb
