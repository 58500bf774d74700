// Building the film's non-negative channel responses from the bound colour tables, and the film's RGB estimate
// of sampled radiance through them.
#include "spectral/FilmResponse.h"

#include <algorithm>
#include <cmath>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Each channel keeps its matching function only in the bins its own primary fills, then is scaled
// to integrate to 1. The flag for a usable result is cleared first and set last, so any early
// return leaves the response marked invalid, even when the object is reused. The film estimate
// reads the response through the tables, so the caller must bind it there before it has any
// effect.
void buildFilmResponse(const SpectralTables& tables, FilmResponse& out) {
    out.valid = false;
    const BasisSpectrum primaries[3] = {BASIS_RED, BASIS_GREEN, BASIS_BLUE};
    for (int c = 0; c < 3; ++c)
        if (tables.transfer[c] == nullptr || tables.basis[primaries[c]] == nullptr) return;
    for (int c = 0; c < 3; ++c) {
        const float* basis = tables.basis[primaries[c]];
        double sum = 0.0;
        for (uint32_t i = 0; i < kTransferEntries; ++i) {
            const float share = basis[kBasisBinOfTransferBin.bin[i]] * (1.0f / kBasisSpectrumScale);
            const double matching = double(tables.xyzToRgb[c][0]) * tables.transfer[0][i] +
                                    double(tables.xyzToRgb[c][1]) * tables.transfer[1][i] +
                                    double(tables.xyzToRgb[c][2]) * tables.transfer[2][i];
            // A matching value that is negative or NaN fails the comparison and becomes 0.
            const double response = share >= kWholeBinShare && matching > 0.0 ? matching : 0.0;
            out.channel[c][i] = float(response);
            sum += response * kTransferBinWidth;
        }
        // A channel that owns no bin sums to 0 and ends the build here, before the division.
        if (!(sum > 0.0) || !std::isfinite(sum)) return;
        for (uint32_t i = 0; i < kTransferEntries; ++i) out.channel[c][i] = float(out.channel[c][i] / sum);
    }
    out.valid = true;
}

RgbColor spectrumToRgb(const SpectralTables& tables, const SampledSpectrum& radiance, const SampledWavelengths& lambda) {
    const FilmResponse* response = tables.response;
    if (response == nullptr || !response->valid) return xyzToRgb(tables, spectrumToXyz(tables, radiance, lambda));
    RgbColor c;
    for (int i = 0; i < kSpectrumSamples; ++i) {
        // A zero density marks a terminated wavelength, and skipping it avoids dividing by zero.
        if (!(lambda.pdf[i] > 0.0f) || radiance[i] == 0.0f) continue;
        const uint32_t bin = transferBin(lambda.lambda[i]);
        const float w = radiance[i] / lambda.pdf[i];
        c.r += w * response->channel[0][bin];
        c.g += w * response->channel[1][bin];
        c.b += w * response->channel[2][bin];
    }
    // The mean is over eight even after termination: a first density of 0.004 has become 0.0005,
    // so its weight is eight times larger and the mean restores it.
    const float n = 1.0f / kSpectrumSamples;
    c.r *= n;
    c.g *= n;
    c.b *= n;
    return c;
}

}  // namespace Veltra::kernels
