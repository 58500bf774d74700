// The working object of one OpenVDB volume import. Its constructor takes a working copy of the import settings,
// repairs the grid names against the grids the file holds and writes the repaired settings back to the volume
// resource; it then counts the channels of the grid to build, finds grids by name and assembles several grids
// of the file into one grid of two to six float channels, with the channel offsets and maxima.
#pragma once

#include <openvdb/io/Stream.h>
#include <openvdb/openvdb.h>

#include <array>
#include <cstdint>
#include <string>

#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "vdb/ChannelGrids.h"

namespace vdb {

// The six channel offsets, always in this order.
enum ChannelSlot { kScatter = 0, kAbsorption, kEmission, kVelocityX, kVelocityY, kVelocityZ, kChannelSlots };

class VdbImporter {
public:
    // The stream has read the whole file (delayed loading off).
    VdbImporter(Veltra::AttributeSet& resourceAttributes, openvdb::io::Stream& stream);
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

    const std::array<int32_t, kChannelSlots>& channelOffsets() const { return offsets_; }
    const Veltra::AttributeSet& workingSettings() const { return settings_; }
    const openvdb::GridPtrVecPtr& grids() const { return grids_; }

private:
    bool checkGridName(Veltra::AttributeId id, bool fallback, const openvdb::Name& gridType);
    std::string stringSetting(Veltra::AttributeId id) const;
    void setStringSetting(Veltra::AttributeId id, const std::string& value);
    void writeResourceFloat(Veltra::AttributeId id, float value);
    float resourceFloat(Veltra::AttributeId id) const;

    uint32_t channelLayout_ = 0;
    Veltra::AttributeSet* resourceAttributes_;
    Veltra::AttributeSet settings_;
    float isovalue_;
    std::array<int32_t, 3> resolution_{0, 0, 0};
    std::array<int32_t, kChannelSlots> offsets_;
    openvdb::GridPtrVecPtr grids_;
};

}  // namespace vdb
