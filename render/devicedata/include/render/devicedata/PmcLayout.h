// The records of the PMC kernel in the work queue's buffers: the 344-byte state of a Markov chain ("cuQueues"
// chain state, one per chain) and the bootstrap sample a path slot holds between the bootstrap kernels (in
// the slot's 664-byte path state). Only the kernels read and write them; the host sizes the buffers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/devicedata/QueueLayout.h"

namespace devicedata {

// Primary-sample dimensions a chain keeps besides its two film dimensions: 16-bit fixed-point values
// (v + 0.5) / 65536. Dimensions past them are drawn afresh for every proposal.
inline constexpr uint32_t kPmcStoredDimensions = 154;

inline constexpr uint32_t kPmcChainSeeded = 1u;

struct PmcChainState {
    uint32_t flags = 0;            // kPmcChainSeeded once the bootstrap gave the chain its first state
    uint32_t pixel = 0;            // x | y << 16 of the current state
    float importance = 0;          // the current state's importance (without the defensive share)
    uint32_t rejections = 0;       // proposals rejected in a row
    uint64_t random = 0;           // state of the chain's own generator (mutations, acceptance)
    uint32_t passes = 0;           // mutations made in the current slice
    uint32_t film[2] = {0, 0};     // the film position over the image, 32-bit fixed point
    uint16_t values[kPmcStoredDimensions] = {};
};
static_assert(sizeof(PmcChainState) == kChainStateBytes);
static_assert(offsetof(PmcChainState, random) == 16);
static_assert(offsetof(PmcChainState, film) == 28);
static_assert(offsetof(PmcChainState, values) == 36);

// A bootstrap sample: its primary samples follow from key (the film dimensions and the stored ones are the
// hashes the chain would store, the rest the tail).
struct PmcBootstrapSample {
    uint64_t key = 0;
    float importance = 0;
    uint32_t pixel = 0;            // x | y << 16
    float values[4] = {};          // R, G, B, alpha
    float cdf = 0;                 // running sum of importance over the block's slots up to this one
    uint32_t selected = 0;         // the slot whose sample seeds chain start + this slot's index
};
static_assert(sizeof(PmcBootstrapSample) <= kPathStateBytes);
static_assert(sizeof(PmcBootstrapSample) == 40);

}  // namespace devicedata
