// Voxel<N>: the N floats of one voxel of a sparse voxel grid (N = 1 to 6), and VoxelCoord, the integer
// coordinate of a node or block, ordered by x, then y, then z.
#pragma once

#include <compare>
#include <cstdint>

namespace geometry {

template <unsigned N>
struct Voxel {
    static_assert(N >= 1 && N <= 6, "a voxel holds one to six floats");
    static constexpr unsigned kFloatCount = N;

    float v[N] = {};

    // Every component compares equal: a NaN component makes two voxels unequal, -0.0 equals 0.0.
    friend bool operator==(const Voxel& a, const Voxel& b) {
        for (unsigned i = 0; i < N; ++i)
            if (!(a.v[i] == b.v[i])) return false;
        return true;
    }
    // Every component compares equal to 0.0 (-0.0 counts, NaN does not).
    bool isZero() const {
        for (unsigned i = 0; i < N; ++i)
            if (!(v[i] == 0.0f)) return false;
        return true;
    }
};

struct VoxelCoord {
    int32_t x = 0, y = 0, z = 0;

    friend constexpr auto operator<=>(const VoxelCoord&, const VoxelCoord&) = default;
};

}  // namespace geometry
