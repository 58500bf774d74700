// The AVX2 build's wavelength sampling for the tests (WavelengthSamplingAvx2.cpp): eight wavelengths and
// densities at u of a distribution laid out as the baseline's WavelengthDistribution. Call only where the
// processor runs the AVX2 build.
#pragma once

namespace Veltra::kernels::testing {

void sampleWavelengthsAvx2(const void* distribution, float u, float lambda[8], float pdf[8]);

}  // namespace Veltra::kernels::testing
