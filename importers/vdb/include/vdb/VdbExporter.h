// The export of a volume file resource's voxel data as an OpenVDB stream: the flattened sparse voxel grid of
// the attributes is rebuilt and written as one fog-volume float grid per distinct scalar channel (scattering,
// absorption, emission) and the velocity, as one vector grid or three component grids.
#pragma once

#include <openvdb/io/Stream.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

namespace Veltra {
class AttributeSet;
}

namespace vdb {

class VdbExporter {
public:
    // volumeName names the volume in log lines.
    explicit VdbExporter(const Veltra::AttributeSet& attributes, std::string volumeName = {});
    virtual ~VdbExporter();
    VdbExporter(const VdbExporter&) = delete;
    VdbExporter& operator=(const VdbExporter&) = delete;

    // Reads the six offsets and writes the grids into the stream. False when nothing was written: no channel
    // (not logged), no voxels, no nodes, a header of another top-level size, offsets outside the voxel or an
    // incomplete velocity, malformed arrays or a refused grid (each logged as an error).
    bool exportVolume(std::ostream& stream);

    // The channel layout word of the last export (0 before one).
    uint32_t channelLayout() const { return channelLayout_; }

private:
    // One instance per voxel size N.
    template <int N>
    bool exportGrids(std::ostream& stream);
    // Empty when the offsets fit a voxel of N floats; otherwise why not.
    const char* offsetsProblem(int floatCount) const;

    const Veltra::AttributeSet* attributes_;
    uint32_t channelLayout_ = 0;
    std::array<int32_t, 6> offsets_{-1, -1, -1, -1, -1, -1};
    std::string volumeName_;
};

}  // namespace vdb
