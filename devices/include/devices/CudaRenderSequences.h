// The wavefront render loops of a CUDA device: the direct-lighting and path-tracing loop, the PMC loop with its
// bootstrap rounds and output flushes, and the info-channel and wireframe loop; the queue-kernel launches and
// queue-size reports they are built from; and the priority pause between passes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "devices/DevicePriority.h"
#include "devices/RenderSequenceLaunches.h"

class Stopwatch;

namespace Veltra {

struct KernelFunction;

// Bootstrap rounds of the PMC loop before it mutates.
inline constexpr uint32_t pmcBootstrapIterations = 100;
// The PMC output queue and the queue reset before the camera stage.
inline constexpr int32_t pmcOutputQueue = 10;
inline constexpr int32_t cameraQueue = 9;

class CudaRenderSequences : public RenderSequenceLaunches {
public:
    using RandomState = std::array<uint32_t, 4>;
    using Sleep = std::function<void(uint32_t milliseconds)>;

    // priority is the device's copy of the render priority (null: never pause); random is the device's
    // generator state the PMC mutations draw from.
    CudaRenderSequences(const DevicePriority* priority, RandomState& random);

    bool renderPmc(const RenderLaunch& launch) override;
    bool renderPaths(const RenderLaunch& launch) override;
    bool renderInfoChannels(const RenderLaunch& launch, bool wireframe, bool clear) override;

    // A queue kernel over every queue block: grid (2048 / T, blocks), block (T, 1), T / 4 shared bytes, no wait.
    static bool launchQueueKernel(CudaKernelTable& table, const KernelFunction& kernel, uint32_t blocks,
                                  void** parameters);
    static bool resetQueueCounter(CudaKernelTable& table, int32_t queue, uint32_t threads);
    // Asks for up to four queues (the list ends at the first -1 or after four); nonEmpty[k] says whether any block
    // holds work in queue k. False when the launch failed or the first queue is 0.
    static bool reportQueueSizes(CudaKernelTable& table, CudaWorkQueue& workQueue, uint32_t blocks,
                                 std::array<int32_t, 4> queues, std::array<bool, 4>& nonEmpty);

    // Replaces the thread sleep of the priority pause (tests).
    Sleep sleep;

private:
    bool shadingStages(const RenderLaunch& launch, uint32_t blocks);
    bool flushPmcSamples(const RenderLaunch& launch, uint32_t& pending);
    bool seedPmcRound(const RenderLaunch& launch, uint32_t iteration);
    void priorityPause(Stopwatch& stopwatch, double factor);
    uint32_t mutationDraw();

    const DevicePriority* priority_;
    RandomState& random_;
};

}  // namespace Veltra
