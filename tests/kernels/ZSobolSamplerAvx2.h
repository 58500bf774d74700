// The AVX2 build's Sobol sampler for the tests (ZSobolSamplerAvx2.cpp): the values of a run of draws through one
// of its pixel caches, carried from draw to draw as a thread's pixel loop carries it. Call only where the
// processor runs the AVX2 build.
#pragma once

#include <cstdint>
#include <vector>

namespace Veltra::kernels::testing {

// One pixel sample: get2D's two values, then get1D's one, again and again until the sampler has reached
// `dimensions`.
struct SamplerDraw {
    uint32_t x, y, sample, dimensions;
};

std::vector<float> cachedSamplerValuesAvx2(const std::vector<SamplerDraw>& draws, uint32_t seed);

}  // namespace Veltra::kernels::testing
