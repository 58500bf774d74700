// The export of a volume's flattened voxel grid to an OpenVDB stream, once per voxel size of one to six floats.
#include "vdb/VdbExporter.h"

#include <openvdb/openvdb.h>

#include <set>
#include <span>
#include <string>
#include <utility>

#include "foundation/Log.h"
#include "foundation/RefArrays.h"
#include "geometry/voxel/HRoot.h"
#include "geometry/voxel/VdbGridExport.h"
#include "geometry/voxel/VoxelChannelLayout.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "vdb/VdbImporter.h"

namespace vdb {

using namespace Veltra;

// Only the address of the attribute set is kept, so the set must outlive the exporter. The offsets
// and the channel layout are filled in later, by exportVolume.
VdbExporter::VdbExporter(const AttributeSet& attributes, std::string volumeName)
    : attributes_(&attributes), volumeName_(std::move(volumeName)) {
    // Registers OpenVDB's grid and metadata types; repeated calls do no harm, so callers may have
    // done it already.
    openvdb::initialize();
}

VdbExporter::~VdbExporter() = default;

// Returns null when the offsets can be used, otherwise a phrase that the caller's message
// completes with the voxel size. A negative offset means an absent channel and passes: with 4
// floats, -1 and 3 are accepted and 4 is refused.
const char* VdbExporter::offsetsProblem(int floatCount) const {
    for (const int32_t offset : offsets_) {
        if (offset >= floatCount) return "a channel offset lies outside the voxel";
    }
    const bool x = offsets_[kVelocityX] >= 0, y = offsets_[kVelocityY] >= 0, z = offsets_[kVelocityZ] >= 0;
    if (x != y || x != z) return "the velocity offsets are neither all present nor all absent in the voxel";
    return nullptr;
}

bool VdbExporter::exportVolume(std::ostream& stream) {
    // The order matters twice: the kScatter to kVelocityZ indices look channels up by it, and the
    // layout encoder below takes the offsets by position.
    offsets_ = {attributes_->attribute(A_VOLUME_SCATTER_OFFSET).getInt(),
                attributes_->attribute(A_VOLUME_ABSORPTION_OFFSET).getInt(),
                attributes_->attribute(A_VOLUME_EMISSION_OFFSET).getInt(),
                attributes_->attribute(A_VOLUME_VELOCITY_OFFSET_X).getInt(),
                attributes_->attribute(A_VOLUME_VELOCITY_OFFSET_Y).getInt(),
                attributes_->attribute(A_VOLUME_VELOCITY_OFFSET_Z).getInt()};
    channelLayout_ = geometry::encodeVolumeChannelLayout(offsets_[0], offsets_[1], offsets_[2], offsets_[3],
                                                         offsets_[4], offsets_[5]);
    // The bits from 28 up hold the floats per voxel: a layout of 0x3 followed by seven hex digits
    // selects exportGrids<3>. The count has to become a template argument because the voxel type
    // is fixed at compile time.
    switch (channelLayout_ >> 28) {
        case 1: return exportGrids<1>(stream);
        case 2: return exportGrids<2>(stream);
        case 3: return exportGrids<3>(stream);
        case 4: return exportGrids<4>(stream);
        case 5: return exportGrids<5>(stream);
        case 6: return exportGrids<6>(stream);
        default: return false;
    }
}

// Every check and every grid conversion comes before the first write, so a refused volume leaves
// the stream untouched.
template <int N>
bool VdbExporter::exportGrids(std::ostream& stream) {
    using Root = geometry::HRoot<geometry::Voxel<N>>;
    // These references keep the arrays alive while the spans below point into them.
    const RefPtr<ConstRefArray<float>> leaves = attributes_->attribute(A_VOLUME_LEAVES).getFloatArray();
    const RefPtr<ConstRefArray<int>> nodes = attributes_->attribute(A_VOLUME_NODES).getIntArray();
    if (!leaves || leaves->empty()) {
        logError("Cannot save a volume with no voxels.");
        return false;
    }
    if (!nodes || nodes->empty()) {
        logError("Cannot save the volume with no volume nodes.");
        return false;
    }
    if (const char* problem = offsetsProblem(N)) {
        logError("Cannot save the volume: %s of %d floats.", problem, N);
        return false;
    }
    const int32_t velocityX = offsets_[kVelocityX];
    const std::string velocityName = attributes_->attribute(A_VOLUME_VELOCITY_ID).getString();
    // The vector grid is given the X offset alone, so Y and Z must follow it directly: 1, 2, 3
    // passes and 1, 3, 2 is refused. Without a vector name each component is exported by its own
    // offset, and any order will do.
    if (velocityX >= 0 && !velocityName.empty() &&
        (offsets_[kVelocityY] != velocityX + 1 || offsets_[kVelocityZ] != velocityX + 2)) {
        logError("Cannot save the volume: the velocity vector's offsets %d, %d, %d are not consecutive.", velocityX,
                 offsets_[kVelocityY], offsets_[kVelocityZ]);
        return false;
    }

    // The written grids have OpenVDB's upper nodes of 4096 voxels per axis: top-level nodes of log2 size 5.
    const std::span<const uint32_t> nodeWords(reinterpret_cast<const uint32_t*>(nodes->data()), nodes->size());
    // The size test keeps the loop inside an array of fewer than three words; such an array goes
    // on to unflatten.
    for (size_t axis = 0; axis < 3 && axis < nodeWords.size(); ++axis) {
        if (nodeWords[axis] != 5) {
            logError("Cannot save a volume with an invalid bounding box.");
            return false;
        }
    }
    // The flattened arrays are read in place (the node words as unsigned), through the checked rebuild.
    Root root;
    root.channelLayout = geometry::VoxelChannelLayout(channelLayout_);
    if (!root.unflatten(nodeWords, std::span<const float>(leaves->data(), leaves->size()), volumeName_)) return false;

    openvdb::GridPtrVec grids;
    // Channels that share an offset give one grid, named after the first: scatter 0, absorption 0
    // and emission 1 make two grids. Velocity does not consult this set.
    std::set<int32_t> written;
    bool refused = false;
    const auto addScalar = [&](int32_t offset, AttributeId nameId) {
        if (offset < 0 || written.count(offset) != 0) return;
        const std::string name = attributes_->attribute(nameId).getString();
        openvdb::FloatGrid::Ptr grid = geometry::hgridToFloatVdbGrid(*attributes_, name, offset, root);
        if (!grid) refused = true;
        grids.push_back(grid);
        written.insert(offset);
    };
    addScalar(offsets_[kScatter], A_VOLUME_SCATTER_ID);
    addScalar(offsets_[kAbsorption], A_VOLUME_ABSORPTION_ID);
    addScalar(offsets_[kEmission], A_VOLUME_EMISSION_ID);
    if (velocityX >= 0) {
        const std::string x = attributes_->attribute(A_VOLUME_VELOCITY_ID_X).getString();
        const std::string y = attributes_->attribute(A_VOLUME_VELOCITY_ID_Y).getString();
        const std::string z = attributes_->attribute(A_VOLUME_VELOCITY_ID_Z).getString();
        // A vector name takes precedence over the component names. With neither it nor all three
        // component names, velocity is left out and the export still succeeds.
        if (!velocityName.empty()) {
            openvdb::Vec3SGrid::Ptr grid = geometry::hgridToVec3VdbGrid(*attributes_, velocityName, velocityX, root);
            if (!grid) refused = true;
            grids.push_back(grid);
        } else if (!x.empty() && !y.empty() && !z.empty()) {
            const std::pair<const std::string*, int32_t> components[] = {
                {&x, offsets_[kVelocityX]}, {&y, offsets_[kVelocityY]}, {&z, offsets_[kVelocityZ]}};
            for (const auto& [name, offset] : components) {
                openvdb::FloatGrid::Ptr grid = geometry::hgridToFloatVdbGrid(*attributes_, *name, offset, root);
                if (!grid) refused = true;
                grids.push_back(grid);
            }
        }
    }
    // A failed conversion has left a null pointer in the list, so this return must stay ahead of
    // the write.
    if (refused) return false;

    openvdb::io::Stream output(stream);
    output.write(grids, openvdb::MetaMap());
    // A write error shows up only in the stream's state; OpenVDB's exceptions pass through to the
    // caller.
    return bool(stream);
}

}  // namespace vdb
