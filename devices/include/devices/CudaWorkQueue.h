// The work queue of a bound device: the per-path and per-chain state the render kernels keep between launches,
// in blocks of 2048 paths or chains, published to the GPU program through the 192-byte "cuQueues" global.
// It belongs to the device's render thread.
#pragma once

#include <array>
#include <cstdint>

#include "devices/CudaDevice.h"
#include "devices/CudaRecords.h"
#include "render/devicedata/QueueLayout.h"

namespace Veltra {

class CudaWorkQueue {
public:
    static constexpr uint32_t blockSize = devicedata::kQueueBlockSize;
    static constexpr uint32_t queueCount = devicedata::kQueueCount;

    // Looks nothing up and allocates nothing.
    explicit CudaWorkQueue(CudaDevice& device);
    // Frees every buffer.
    ~CudaWorkQueue();
    CudaWorkQueue(const CudaWorkQueue&) = delete;
    CudaWorkQueue& operator=(const CudaWorkQueue&) = delete;

    // Looks up "cuQueues" in the loaded module.
    bool findGlobal();

    // Sizes the queue for A path blocks and B chain blocks with requestedCount output planes per chain; only
    // what changed is reallocated and the block is written only when something changed. On any failure
    // everything is released and the counts are zero.
    bool setupWorkQueue(uint32_t pathBlocks, uint32_t chainBlocks, uint32_t requestedCount);
    // Readies the queue for a launch of sampleCount chain samples: min(B, ceil(count / 2048)) active blocks,
    // bootstrap and normalisation cleared.
    CudaWorkQueue& prepareWorkQueue(uint64_t sampleCount);
    // Frees every buffer and clears the global slot.
    void releaseWorkQueue();

    // max(A, B)
    uint32_t maxBlocks() const { return pathBlocks > chainBlocks ? pathBlocks : chainBlocks; }
    uint64_t chainCount() const { return uint64_t(chainBlocks) * blockSize; }
    // Three per chain.
    uint64_t chainSampleTotal() const { return uint64_t(chainBlocks) * blockSize * 3; }
    // 12 bytes per chain sample.
    uint64_t minimumFilmBufferBytes() const { return uint64_t(chainSlots) * chainBlocks * blockSize * 12; }
    // The "cuQueues" block for the current buffers.
    devicedata::WorkQueueBlock globalBlock() const;

    uint32_t pathBlocks = 0;
    uint32_t chainBlocks = 0;
    uint32_t activeBlocks = 0;
    uint32_t chainSlots = 0;
    PinnedMemory reportBuffer;   // 8 bytes per block of max(A, B)
    PinnedMemory reportRequest;  // four int32
    DeviceMemory pathState;
    DeviceMemory queueCounter;
    DeviceMemory queueCounts;  // the nine per-block count arrays, one after the other
    std::array<DeviceMemory, queueCount> queueEntries;
    DeviceMemory chainState;
    DeviceMemory chainSamples1;
    DeviceMemory chainSamples2;
    DeviceMemory chainCounter;
    uint32_t bootstrapIterations = 0;
    float luminanceNormalisation = 0.0f;
    ModuleGlobal global;

private:
    bool allocatePathBuffers(uint32_t blocks);
    bool allocateChainBuffers(uint32_t blocks, uint32_t requestedCount);
    void freePathBuffers();
    void freeChainBuffers();
    bool fail();

    CudaDevice& device_;
};

}  // namespace Veltra
