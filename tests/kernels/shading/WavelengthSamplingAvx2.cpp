// The AVX2 build's wavelength sampling, reached from the baseline tests: this file is compiled for x86-64-v3
// into the AVX2 build's namespace, and its distribution type has the baseline's layout.
#undef VELTRA_KERNELS_ISA
#define VELTRA_KERNELS_ISA avx2
#include "WavelengthSamplingAvx2.h"

#include <cstring>

#include "spectral/WavelengthDistribution.h"

namespace Veltra::kernels::testing {

void sampleWavelengthsAvx2(const void* distribution, float u, float lambda[8], float pdf[8]) {
    const SampledWavelengths w = avx2::sampleWavelengths(static_cast<const avx2::WavelengthDistribution*>(distribution), u);
    std::memcpy(lambda, w.lambda, sizeof w.lambda);
    std::memcpy(pdf, w.pdf, sizeof w.pdf);
}

}  // namespace Veltra::kernels::testing
