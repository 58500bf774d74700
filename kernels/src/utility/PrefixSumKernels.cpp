// Exclusive prefix sums in place over whole blocks of two values per thread (2048 floats in the launches of
// 1024 threads): kPrefixSumScan scans each block and writes its total into the block sums, kPrefixSumAdd adds
// the scanned block sums back. Each block is summed in double precision in index order, so the result does not
// depend on how blocks are spread over threads.
#include "program/KernelRegistrar.h"
#include "utility/UtilityAccess.h"
#include "utility/UtilityGroups.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

void prefixSumScan(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    const uint64_t values = launch.parameterAs<uint64_t>(0), sums = launch.parameterAs<uint64_t>(1);
    const uint64_t scanBlockValues = 2 * uint64_t(launch.threadsPerBlock());
    for (uint64_t b = range.begin; b < range.end; ++b) {
        float* block = requiredSpan<float>(launch, values + b * scanBlockValues * 4, scanBlockValues);
        float* total = requiredSpan<float>(launch, sums + b * 4, 1);
        if (!block || !total) return;
        double running = 0.0;
        for (uint64_t i = 0; i < scanBlockValues; ++i) {
            const double value = block[i];
            block[i] = float(running);
            running += value;
        }
        *total = float(running);
    }
}

void prefixSumAdd(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    const uint64_t values = launch.parameterAs<uint64_t>(0), sums = launch.parameterAs<uint64_t>(1);
    const uint64_t scanBlockValues = 2 * uint64_t(launch.threadsPerBlock());
    for (uint64_t b = range.begin; b < range.end; ++b) {
        float* block = requiredSpan<float>(launch, values + b * scanBlockValues * 4, scanBlockValues);
        const float* offset = requiredSpan<const float>(launch, sums + b * 4, 1);
        if (!block || !offset) return;
        const float add = *offset;
        for (uint64_t i = 0; i < scanBlockValues; ++i) block[i] += add;
    }
}

}  // namespace

void registerPrefixSumKernels(KernelRegistrar& registrar) {
    registrar.add("kPrefixSumScan", {8, 8}, prefixSumScan);
    registrar.add("kPrefixSumAdd", {8, 8}, prefixSumAdd);
}

}  // namespace Veltra::kernels
