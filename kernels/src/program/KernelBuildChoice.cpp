// The choice of the kernels' build, and of the AVX-512 hashes within it: by the processor, capped by
// VELTRA_KERNELS_ISA.
#include "kernels/KernelBuild.h"

#include <cstdlib>
#include <cstring>

namespace Veltra::kernels {
namespace {

// Whether VELTRA_KERNELS_ISA names this instruction set as the widest to use.
bool cappedAt(const char* isa) {
    const char* cap = std::getenv("VELTRA_KERNELS_ISA");
    return cap && std::strcmp(cap, isa) == 0;
}

KernelBuild chooseKernelBuild() {
    if (cappedAt("sse2")) return KernelBuild::sse2;
    return kernelBuildRuns(KernelBuild::avx2) ? KernelBuild::avx2 : KernelBuild::sse2;
}

}  // namespace

bool kernelBuildRuns(KernelBuild build) {
    if (build == KernelBuild::sse2) return true;
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

KernelBuild chosenKernelBuild() {
    static const KernelBuild chosen = chooseKernelBuild();
    return chosen;
}

bool avx512HashesRun() {
    if (cappedAt("sse2") || cappedAt("avx2")) return false;
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl");
}

const char* kernelBuildName(KernelBuild build) { return build == KernelBuild::avx2 ? "avx2" : "sse2"; }

}  // namespace Veltra::kernels
