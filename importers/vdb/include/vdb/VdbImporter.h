// The working object of one OpenVDB volume import. Its constructor takes a working copy of the import settings,
// repairs the grid names against the grids the file holds and writes the repaired settings back to the volume
// resource; it then counts the channels of the grid to build, finds grids by name, assembles several grids of
// the file into one grid of two to six float channels, with the channel offsets and maxima, places the grid
// in metres, moves its active voxels to index (0, 0, 0) and converts its tree into the sparse voxel grid.
#pragma once

#include <openvdb/io/Stream.h>
#include <openvdb/openvdb.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "vdb/ChannelGrids.h"

namespace vdb {

// The six channel offsets, always in this order.
enum ChannelSlot { kScatter = 0, kAbsorption, kEmission, kVelocityX, kVelocityY, kVelocityZ, kChannelSlots };

class VdbImporter {
public:
    // The stream has read the whole file (delayed loading off). volumeName names the file in log lines.
    VdbImporter(Veltra::AttributeSet& resourceAttributes, openvdb::io::Stream& stream, std::string volumeName = {});
    virtual ~VdbImporter();
    VdbImporter(const VdbImporter&) = delete;
    VdbImporter& operator=(const VdbImporter&) = delete;

    // Float channels of the grid to build, 0 to 6: the distinct float grids the three scalar settings name,
    // plus 3 for a velocity with motion blur on; 1 when that is 0 but the file holds some float grid.
    int channelCount() const;
    // The first grid of that name when it is a float or a Vec3s grid; null (logged when the grid has another
    // type) otherwise.
    openvdb::GridBase::Ptr findGrid(const std::string& name) const;
    // The repair of one grid-name setting of the working copy: true when it names a float (Vec3s) grid, with
    // the fallback the first such grid of the file; false (the setting emptied) when none is found.
    bool checkFloatGridName(Veltra::AttributeId id, bool fallback);
    bool checkVec3GridName(Veltra::AttributeId id, bool fallback);

    // Builds the empty grid of C = 2 to 6 channels, fills it with loadChannelGrids and drops the channels that
    // no offset names (compactChannels). One instance per C, each in its own translation unit.
    template <int C>
    AssembledGrid assembleChannelGrids();
    // Merges the grids the settings name into the grid, one channel after the other, sets the six offsets and
    // writes the scattering, absorption and emission maxima to the resource.
    template <typename GridT>
    void loadChannelGrids(const typename GridT::Ptr& grid);
    // Merges one float grid into channel `counter` and advances it; the result is the grid's largest active value
    // (0 when it has none or nothing was merged). offset is the channel taken, or -1.
    template <typename GridT>
    float loadFloatChannel(const std::string& name, int32_t& offset, int32_t& counter, GridT& grid);
    // Merges one Vec3s grid into channels counter to counter + 2 and advances it by 3.
    template <typename GridT>
    void loadVelocityChannels(const std::string& name, int32_t& offsetX, int32_t& offsetY, int32_t& offsetZ,
                              int32_t& counter, GridT& grid);
    // The grid of only the channels some offset names, renumbered densely in channel order, with the offsets
    // renumbered to match; empty, logged, when no offset names a channel.
    template <typename GridT>
    AssembledGrid compactChannels(const typename GridT::Ptr& grid);

    // The voxel-to-world matrix of the grid once its voxel `minimum` sits at index (0, 0, 0): the grid's
    // transform in metres (A_GEOIMP_SCALE_UNIT) with the index space moved by minimum, transposed to three
    // rows of four. A transform that is not linear gives the identity, logged. One instance per C.
    template <int C>
    Veltra::Matrix<float> computeVolumeTransform(const typename ChannelGrid<C>::Ptr& grid,
                                                 const openvdb::Coord& minimum) const;
    // Resamples the grid so that the minimum of its active voxel bounding box lands on index (0, 0, 0): a
    // whole-voxel translation with nearest-neighbour sampling, then a prune with zero tolerance. The grid
    // keeps its transform, name, class, metadata and background. A grid without active voxels is left as it is.
    // A grid whose moved tree would hold more leaves than a voxel grid holds bricks (tiles moved off the leaf
    // lattice fill a leaf wherever their edges cross one) is refused with a logged error naming its grids,
    // before anything is filled: the grid is left as it is and the result is false.
    template <int C>
    bool resampleToOrigin(const typename ChannelGrid<C>::Ptr& grid) const;

    // Converts the tree of a grid of C channels into the flattened sparse voxel grid of C floats per voxel (the
    // importer's channel layout word in its header), replacing the two arrays, which are ready to be stored as
    // they are. Only the channels the offsets name are copied; inactive voxels and tiles become zero. Offsets
    // that do not fit C channels, or velocity offsets not all present or all absent, are refused with a logged
    // error, as is a grid too large for the flattened form: the arrays are left empty and the result is false.
    template <int C>
    bool convertTree(const typename ChannelGrid<C>::TreeType::RootNodeType& root,
                     RefPtr<ConstRefArray<int>>& nodes, RefPtr<ConstRefArray<float>>& leaves) const;

    // The load of a grid of C = 1 to 6 channels: builds and fills the grid (loadSingleGrid for C = 1, the
    // multi-channel assembly otherwise), then storeVolume of the grid it gives. False when nothing could be
    // loaded or converted (logged). One instance per C.
    template <int C>
    bool importVolume();
    // The fill of a single-channel volume: the first float grid of the file that one of the three scalar
    // settings names, else the file's first grid when it is a float grid. A level set becomes a fog volume
    // (cutoff the isovalue). The grid pointer then shares the file's grid; the offsets of scattering,
    // absorption and emission become 0 and the three maxima the grid's largest active value. False (logged)
    // when no grid loads.
    bool loadSingleGrid(openvdb::FloatGrid::Ptr& grid);
    // What follows the fill for a grid of C channels: the layout word and the six offsets, the active box
    // and its dimensions as the resolution; with a non-zero extent the transform, the resampling, the
    // conversion and the two arrays. A grid without active voxels writes resolution (0, 0, 0) and is a
    // success. False when the conversion is refused. One instance per C.
    template <int C>
    bool storeVolume(const typename ChannelGrid<C>::Ptr& grid);

    // What the load pipeline stores for the conversion: the offsets (in ChannelSlot order) and the channel
    // layout word.
    void setChannelOffsets(const std::array<int32_t, kChannelSlots>& offsets) { offsets_ = offsets; }
    void setChannelLayout(uint32_t layoutWord) { channelLayout_ = layoutWord; }

    const std::array<int32_t, kChannelSlots>& channelOffsets() const { return offsets_; }
    const Veltra::AttributeSet& workingSettings() const { return settings_; }
    const openvdb::GridPtrVecPtr& grids() const { return grids_; }

private:
    // Empty when the offsets fit a grid of C channels; otherwise why not.
    std::string offsetsProblem(int channels) const;

    bool checkGridName(Veltra::AttributeId id, bool fallback, const openvdb::Name& gridType);
    std::string stringSetting(Veltra::AttributeId id) const;
    void setStringSetting(Veltra::AttributeId id, const std::string& value);
    void writeResourceFloat(Veltra::AttributeId id, float value);
    void writeResourceInt(Veltra::AttributeId id, int32_t value);
    float resourceFloat(Veltra::AttributeId id) const;
    // The names of the file's grids merged into the built grid, quoted and escaped, for log lines.
    std::string mergedGridNamesForLog() const;

    uint32_t channelLayout_ = 0;
    Veltra::AttributeSet* resourceAttributes_;
    Veltra::AttributeSet settings_;
    float isovalue_;
    std::array<int32_t, kChannelSlots> offsets_;
    openvdb::GridPtrVecPtr grids_;
    std::string volumeName_;
    std::vector<std::string> mergedGridNames_;
};

// The single-channel load fills its grid from one grid of the file (loadSingleGrid).
template <>
bool VdbImporter::importVolume<1>();

}  // namespace vdb
