// Planck's law at the sampled wavelengths, with the luminance of a temperature kept per thread for the last
// temperature asked, since the emitters of a scene rarely have more than a few.
#include "spectral/Blackbody.h"

#include <cmath>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

namespace {
// Radiance comes from Planck's law in double precision, narrowed to float, and luminance is that
// radiance summed against the Y transfer bins. blackbodySpectrum divides the first by the second,
// so the radiance's units cancel. The cache spares repeated calls the sum over the bins.
constexpr double kPlanck = 6.62606957e-34;
constexpr double kLight = 299792458.0;
constexpr double kBoltzmann = 1.3806488e-23;
constexpr float kReferenceKelvin = 6500.0f;
}  // namespace

float planck(float lambdaNm, float kelvin) {
    if (!(kelvin > 0.0f) || !(lambdaNm > 0.0f)) return 0.0f;
    const double l = lambdaNm * 1e-9;
    const double l5 = l * l * l * l * l;
    // expm1 keeps its digits for small exponents, where exp(x) - 1 would cancel.
    const double e = std::expm1(kPlanck * kLight / (l * kBoltzmann * kelvin));
    return static_cast<float>(2.0 * kPlanck * kLight * kLight / (l5 * e));
}

float blackbodyLuminance(const SpectralTables& tables, float kelvin) {
    struct Cached {
        const float* table = nullptr;
        float kelvin = -1.0f;
        float luminance = 0.0f;
    };
    thread_local Cached cache[2];
    for (const Cached& c : cache)
        if (c.table == tables.transfer[1] && c.kelvin == kelvin) return c.luminance;
    double y = 0.0;
    for (uint32_t i = 0; i < kTransferEntries; ++i) {
        const float lambda = kVisibleMinWavelength + (static_cast<float>(i) + 0.5f) * kTransferBinWidth;
        y += static_cast<double>(planck(lambda, kelvin)) * tables.transfer[1][i] * kTransferBinWidth;
    }
    // A miss drops the older entry, so two temperatures used in turn both stay cached.
    cache[1] = cache[0];
    cache[0] = {tables.transfer[1], kelvin, static_cast<float>(y)};
    return cache[0].luminance;
}

SampledSpectrum blackbodySpectrum(const SpectralTables& tables, float kelvin, bool normalize,
                                  const SampledWavelengths& lambda) {
    if (!(kelvin > 0.0f)) return {};
    const float luminance = blackbodyLuminance(tables, normalize ? kelvin : kReferenceKelvin);
    // A normalised body at 100 K has radiance below float's range in every bin: its luminance is
    // 0, and black is returned instead of dividing by it.
    if (!(luminance > 0.0f)) return {};
    SampledSpectrum s;
    for (int i = 0; i < kSpectrumSamples; ++i) s[i] = planck(lambda.lambda[i], kelvin) / luminance;
    return s;
}

}  // namespace Veltra::kernels
