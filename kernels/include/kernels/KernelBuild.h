// The render kernels are compiled twice from one source: for the baseline x86-64 processor (SSE2) and for
// x86-64-v3 (AVX2, FMA), each build in its own namespace (Veltra::kernels::sse2, Veltra::kernels::avx2, the one
// a translation unit is compiled for being inline, VELTRA_KERNELS_ISA). Neither build contracts floating-point
// expressions, so both give the same images bit for bit. The program registers the kernels of one build, chosen
// once per process: the AVX2 build when the processor has AVX2 and FMA, unless VELTRA_KERNELS_ISA=sse2 in the
// environment caps the choice at the baseline (for checks and benchmarks). Within the AVX2 build the sampler's
// fills hash with AVX-512 where the processor has it (F, DQ, VL), unless VELTRA_KERNELS_ISA=avx2.
#pragma once

#include <cstdint>

namespace Veltra::kernels {

enum class KernelBuild : uint8_t { sse2, avx2 };

// The build this process uses, chosen on the first call.
KernelBuild chosenKernelBuild();
// Whether the processor runs the build.
bool kernelBuildRuns(KernelBuild build);
// Whether the AVX2 build's sampler fills hash with AVX-512: the processor has its F, DQ and VL parts and
// VELTRA_KERNELS_ISA caps neither at avx2 nor at sse2.
bool avx512HashesRun();
// "sse2" or "avx2".
const char* kernelBuildName(KernelBuild build);

}  // namespace Veltra::kernels
