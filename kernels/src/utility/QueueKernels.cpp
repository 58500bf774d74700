// Queue bookkeeping for the host's render loops: the per-block entry counts of the work queues ("cuQueues")
// are reported to a host-mapped buffer and reset, and kCalcQmc checks the table the sampler does not need.
//
// Queue numbers: 0 to 8 address the per-block counts of queue k ("cuQueues" queueCounts[k], one uint32 per
// queue block); 9 is the queue counter that hands out samples to the camera stage and 10 the chain counter of
// finished sample records. A report of queue 10 gives the counter's low 16 bits in block 0 and its high 16 bits
// in block 1 (0 in the other blocks). Any other number faults the launch.
#include "program/KernelRegistrar.h"
#include "render/devicedata/QueueLayout.h"
#include "utility/UtilityAccess.h"
#include "utility/UtilityGroups.h"

#include <algorithm>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

constexpr int32_t sampleCounterQueue = 9;
constexpr int32_t chainCounterQueue = 10;

bool readQueueBlock(const CpuKernelLaunch& launch, devicedata::WorkQueueBlock& block) {
    const std::span<const std::byte> bytes = requireGlobal(launch, "cuQueues", sizeof(devicedata::WorkQueueBlock));
    if (bytes.empty()) return false;
    std::memcpy(&block, bytes.data(), sizeof block);
    return true;
}

// Request: four int32 queue numbers; the grid has one block per queue asked and one thread per queue block.
void reportQueueSize(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    devicedata::WorkQueueBlock queues;
    if (!readQueueBlock(launch, queues)) return;
    const int32_t* request = requiredSpan<const int32_t>(launch, launch.parameterAs<uint64_t>(0), 4);
    if (!request) return;
    const uint32_t asked = launch.gridDim(0), blocks = launch.threadsPerBlock();
    if (asked > 4) return launch.reportFault("more than four queues asked");
    uint16_t* report = requiredSpan<uint16_t>(launch, launch.parameterAs<uint64_t>(1), uint64_t(asked) * blocks);
    if (!report) return;
    for (uint64_t k = range.begin; k < range.end; ++k) {
        const int32_t queue = request[k];
        if (queue == chainCounterQueue) {
            const uint32_t* counter = requiredSpan<const uint32_t>(launch, queues.chainCounter, 1);
            if (!counter) return;
            for (uint32_t b = 0; b < blocks; ++b)
                report[uint64_t(b) * asked + k] = uint16_t(b == 0 ? *counter & 0xFFFFu : b == 1 ? *counter >> 16 : 0u);
            continue;
        }
        if (queue < 0 || queue >= int32_t(devicedata::kQueueCount))
            return launch.reportFault("a queue number without per-block counts was asked");
        const uint32_t* counts = requiredSpan<const uint32_t>(launch, queues.queueCounts[queue], blocks);
        if (!counts) return;
        for (uint32_t b = 0; b < blocks; ++b) report[uint64_t(b) * asked + k] = uint16_t(std::min(counts[b], 65535u));
    }
}

// One int32 parameter, the queue number; one thread per queue block.
void resetQueueCounter(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    if (range.begin != 0) return;  // one block does the whole reset
    devicedata::WorkQueueBlock queues;
    if (!readQueueBlock(launch, queues)) return;
    const int32_t queue = launch.parameterAs<int32_t>(0);
    uint32_t* target = nullptr;
    uint64_t count = 1;
    if (queue >= 0 && queue < int32_t(devicedata::kQueueCount)) {
        count = launch.threadsPerBlock();
        target = requiredSpan<uint32_t>(launch, queues.queueCounts[queue], count);
    } else if (queue == sampleCounterQueue) {
        target = requiredSpan<uint32_t>(launch, queues.queueCounter, 1);
    } else if (queue == chainCounterQueue) {
        target = requiredSpan<uint32_t>(launch, queues.chainCounter, 1);
    } else {
        return launch.reportFault("unknown queue number");
    }
    if (target) std::fill_n(target, count, 0u);
}

// The sampler derives its sequence from the direction table itself; the kernel only checks the table.
void calcQmc(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    if (range.begin == 0) (void)requiredSpan<const uint32_t>(launch, launch.parameterAs<uint64_t>(0), 100 * 32);
}

}  // namespace

void registerQueueKernels(KernelRegistrar& registrar) {
    registrar.add("kReportQueueSize", {8, 8}, reportQueueSize);
    registrar.add("kResetQueueCounter", {4}, resetQueueCounter);
    registrar.add("kCalcQmc", {8}, calcQmc);
}

}  // namespace Veltra::kernels
