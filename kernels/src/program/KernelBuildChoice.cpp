// The choice of the kernels' build: by the processor, capped by VELTRA_KERNELS_ISA.
#include "kernels/KernelBuild.h"

#include <cstdlib>
#include <cstring>

namespace Veltra::kernels {
namespace {

KernelBuild chooseKernelBuild() {
    const char* forced = std::getenv("VELTRA_KERNELS_ISA");
    if (forced && std::strcmp(forced, "sse2") == 0) return KernelBuild::sse2;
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

const char* kernelBuildName(KernelBuild build) { return build == KernelBuild::avx2 ? "avx2" : "sse2"; }

}  // namespace Veltra::kernels
