// One OpenVDB leaf written as a brick of the voxel grid: its 512 voxels through the channel copy, inactive ones
// zero, from OpenVDB's order (z fastest) into the brick's (x fastest). Single floats, the common case, move four
// by four through SSE transposes; wider voxels one by one. Used by the tree conversion of an imported grid.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "vdb/ChannelCopy.h"
#include "vdb/ChannelGrids.h"

namespace vdb {

// out[x + 8y + 64z] = in[64x + 8y + z] for the 8 x 8 x 8 floats of a leaf; a voxel whose bit of `active` (eight
// 64-bit words, OpenVDB's order) is clear becomes 0.0. The float bits travel unchanged (NaNs, signed zeros).
inline void transposeLeafFloats(const float* in, const uint64_t active[8], bool allActive, float* out) {
    const __m128i lanes = _mm_setr_epi32(1, 2, 4, 8);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x0 = 0; x0 < 8; x0 += 4)
            for (uint32_t z0 = 0; z0 < 8; z0 += 4) {
                __m128 row[4];
                for (uint32_t i = 0; i < 4; ++i) {
                    row[i] = _mm_loadu_ps(in + 64 * (x0 + i) + 8 * y + z0);
                    if (allActive) continue;
                    const int bits = int((active[x0 + i] >> (8 * y + z0)) & 15u);
                    const __m128i on = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(bits), lanes), lanes);
                    row[i] = _mm_and_ps(row[i], _mm_castsi128_ps(on));
                }
                _MM_TRANSPOSE4_PS(row[0], row[1], row[2], row[3]);
                for (uint32_t j = 0; j < 4; ++j) _mm_storeu_ps(out + 64 * (z0 + j) + 8 * y + x0, row[j]);
            }
}

// Writes the leaf's 512 voxels of C floats, brick order, from out on.
template <int C, typename Leaf>
void writeLeafBrick(const Leaf& leaf, const ChannelCopy<C>& copy, float* out) {
    static_assert(Leaf::NUM_VALUES == 512, "a brick holds 8 x 8 x 8 voxels");
    const ChannelValue<C>* values = leaf.buffer().data();
    const auto& mask = leaf.getValueMask();
    const bool allActive = mask.isOn();
    uint64_t active[8];
    for (uint32_t w = 0; w < 8; ++w) active[w] = mask.template getWord<uint64_t>(w);
    if constexpr (C == 1) {
        if (copy.keeps(0)) {
            transposeLeafFloats(values, active, allActive, out);
        } else {
            std::memset(out, 0, 512 * sizeof(float));
        }
    } else {
        for (uint32_t z = 0; z < 8; ++z)
            for (uint32_t y = 0; y < 8; ++y)
                for (uint32_t x = 0; x < 8; ++x, out += C) {
                    const uint32_t bit = 8 * y + z;
                    const bool on = allActive || ((active[x] >> bit) & 1u);
                    const geometry::Voxel<C> voxel = on ? copy(values[64 * x + bit]) : geometry::Voxel<C>{};
                    std::memcpy(out, voxel.v, sizeof voxel.v);
                }
    }
}

}  // namespace vdb
