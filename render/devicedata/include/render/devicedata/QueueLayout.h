// The two device blocks of a bound device's render state: the work queue block ("cuQueues", 192 bytes) that
// names the path and chain buffers the render kernels keep between launches, and the deep-image block
// ("cuDeep", 64 bytes) that names the deep buffers of the current film slice.
#pragma once

#include <cstddef>
#include <cstdint>

namespace devicedata {

inline constexpr uint32_t kQueueBlockSize = 2048;       // paths or chains per block
inline constexpr uint32_t kQueueCount = 9;
inline constexpr uint32_t kPathStateBytes = 664;        // per path
inline constexpr uint32_t kChainStateBytes = 344;       // per chain

// Device addresses; 0 for a buffer that does not exist.
struct WorkQueueBlock {
    uint64_t queueCounter = 0;                 // uint32
    uint64_t pathState = 0;                    // max(A, B) x 2048 x 664 bytes
    uint64_t queueCounts[kQueueCount] = {};    // queue k: max(A, B) uint32 per-block entry counts
    uint64_t queueEntries[kQueueCount] = {};   // queue k: max(A, B) x 2048 uint16 path indices
    uint64_t chainState = 0;                   // B x 2048 x 344 bytes
    uint64_t chainSamples2 = 0;                // B x 2048 x (slots - 1) floats
    uint64_t chainSamples1 = 0;                // likewise
    uint64_t chainCounter = 0;                 // uint32
};
static_assert(sizeof(WorkQueueBlock) == 192);
static_assert(offsetof(WorkQueueBlock, queueCounts) == 16);
static_assert(offsetof(WorkQueueBlock, queueEntries) == 88);
static_assert(offsetof(WorkQueueBlock, chainState) == 160);
static_assert(offsetof(WorkQueueBlock, chainCounter) == 184);

// Before the slice's bin distribution is uploaded the bins and counts buffers sit in the first pair of slots,
// afterwards in the second (and the first pair is 0).
struct DeepDataBlock {
    uint8_t enabled = 0;  // 1 when deepCount is not 0
    uint8_t reserved0[3] = {};
    uint32_t deepParam3 = 0;
    uint32_t deepCount = 0;
    uint32_t deepParam2 = 0;
    uint64_t pixels = 0;
    uint64_t binsPending = 0;
    uint64_t countsPending = 0;
    uint64_t binsUploaded = 0;
    uint64_t countsUploaded = 0;
    uint8_t reserved1[8] = {};
};
static_assert(sizeof(DeepDataBlock) == 64);
static_assert(offsetof(DeepDataBlock, deepParam3) == 4);
static_assert(offsetof(DeepDataBlock, pixels) == 16);
static_assert(offsetof(DeepDataBlock, binsUploaded) == 40);

}  // namespace devicedata
