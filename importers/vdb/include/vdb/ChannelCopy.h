// The channel copy of a volume import: one grid value of C floats into one voxel of C floats. A float of the
// voxel takes the value's float of the same index when some channel offset names it (scattering, absorption
// or emission; the velocity only for C of 3 or more and only when all three of its offsets are present), and
// is 0.0 otherwise. For C = 1 the single float is kept when any scalar offset is present.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/voxel/Voxel.h"
#include "vdb/ChannelGrids.h"
#include "vdb/VdbImporter.h"

namespace vdb {

template <int C>
class ChannelCopy {
public:
    using Voxel = geometry::Voxel<C>;

    // Offsets at or above C are passed over.
    explicit ChannelCopy(const std::array<int32_t, kChannelSlots>& offsets) {
        auto keep = [this](int32_t offset) {
            if (offset >= 0 && offset < C) kept_[offset] = true;
        };
        for (int slot = kScatter; slot <= kEmission; ++slot) keep(offsets[slot]);
        if (C >= 3 && offsets[kVelocityX] >= 0 && offsets[kVelocityY] >= 0 && offsets[kVelocityZ] >= 0)
            for (int slot = kVelocityX; slot <= kVelocityZ; ++slot) keep(offsets[slot]);
    }

    Voxel operator()(const ChannelValue<C>& value) const {
        Voxel voxel;
        for (int k = 0; k < C; ++k) voxel.v[k] = kept_[k] ? channel(value, k) : 0.0f;
        return voxel;
    }

    bool keeps(int k) const { return kept_[k]; }

private:
    std::array<bool, C> kept_{};
};

}  // namespace vdb
