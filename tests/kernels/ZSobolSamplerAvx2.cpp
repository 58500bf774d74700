// The AVX2 build's Sobol sampler, reached from the baseline tests: this file is compiled for x86-64-v3 into the
// AVX2 build's namespace.
#undef VELTRA_KERNELS_ISA
#define VELTRA_KERNELS_ISA avx2
#include "ZSobolSamplerAvx2.h"

#include "kernels/sampling/ZSobolSampler.h"

namespace Veltra::kernels::testing {

std::vector<float> cachedSamplerValuesAvx2(const std::vector<SamplerDraw>& draws, uint32_t seed) {
    std::vector<float> values;
    avx2::ZSobolPixelCache cache;
    for (const SamplerDraw& d : draws) {
        avx2::ZSobolSampler sampler(d.x, d.y, d.sample, seed, &cache);
        while (sampler.dimension() < d.dimensions) {
            const avx2::Vec2f u = sampler.get2D();
            values.push_back(u.x);
            values.push_back(u.y);
            values.push_back(sampler.get1D());
        }
    }
    return values;
}

}  // namespace Veltra::kernels::testing
