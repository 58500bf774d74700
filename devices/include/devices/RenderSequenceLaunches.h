// The three wavefront render loops a render slice is handed to (PMC, path tracing and direct lighting, info
// channels), behind one small interface so that the render dispatch does not depend on how the loops run. The
// kernel table's loops implement it; tests record the calls.
#pragma once

#include <array>
#include <cstdint>

#include "devices/CudaRecords.h"

class RenderFilmResult;

namespace Veltra {

class CudaKernelTable;
class CudaWorkQueue;
class RenderPassInterrupt;

// Everything one loop reads: the kernel table and work queue, the host "cuParams" block, the texture mode that
// picks the trace kernels, the two launch flags, the film slice buffer with the bytes to download, the three deep
// buffers (each may be empty), the film result and the render thread's interrupt.
struct RenderLaunch {
    CudaKernelTable* kernels = nullptr;
    CudaWorkQueue* workQueue = nullptr;
    const std::array<uint8_t, 888>* params = nullptr;
    uint32_t textureMode = 0;
    bool evaluateDirt = false;
    bool noRayMarching = false;
    DeviceMemory filmBuffer;
    uint64_t downloadBytes = 0;
    DeviceMemory deepPixels;
    DeviceMemory deepBins;
    DeviceMemory deepCounts;
    RenderFilmResult* result = nullptr;
    RenderPassInterrupt* interrupt = nullptr;
};

class RenderSequenceLaunches {
public:
    virtual ~RenderSequenceLaunches() = default;
    virtual bool renderPmc(const RenderLaunch& launch) = 0;
    // Path tracing and direct lighting.
    virtual bool renderPaths(const RenderLaunch& launch) = 0;
    virtual bool renderInfoChannels(const RenderLaunch& launch, bool wireframe, bool clear) = 0;
};

}  // namespace Veltra
