// Building the uploaded colour tables from the host's constant tables, lifting RGB to spectra with the basis
// spectra, and the XYZ and RGB estimates of sampled radiance.
#include "spectral/SpectralTables.h"

#include <algorithm>
#include <emmintrin.h>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

void buildTransferTables(const float* colorMatching, float* x, float* y, float* z) {
    float* out[3] = {x, y, z};
    double ySum = 0.0;
    double bins[3][kTransferEntries];
    for (uint32_t i = 0; i < kTransferEntries; ++i) {
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (uint32_t j = 0; j < 4; ++j) {
                // Entry k holds 830 - 0.5 k nm; the bin's samples are 380 + 2 i + 0.5 j nm (entry 900 is 380 nm).
                const uint32_t k = kFirstTransferEntry - 4 * i - j;
                sum += colorMatching[k * 4 + c];
            }
            bins[c][i] = sum / 4.0;
        }
        ySum += bins[1][i];
    }
    const double scale = ySum > 0.0 ? 1.0 / (ySum * kTransferBinWidth) : 0.0;
    for (int c = 0; c < 3; ++c)
        for (uint32_t i = 0; i < kTransferEntries; ++i) out[c][i] = static_cast<float>(bins[c][i] * scale);
}

void buildBasisSpectra(const float* first, const float* second, float* const out[7]) {
    for (uint32_t i = 0; i < kBasisSpectrumEntries; ++i) {
        for (int s = 0; s < 7; ++s) {
            const float* table = s < 4 ? first : second;
            const int column = s < 4 ? s : s - 4;
            out[s][i] = 0.5f * (table[(2 * i) * 4 + column] + table[(2 * i + 1) * 4 + column]);
        }
    }
}

namespace {

// Smits' combination of the basis spectra for one colour: the white spectrum times the smallest component plus
// two coloured spectra times the steps between the components. It depends only on the colour's order, so it
// is chosen once and then read at each wavelength.
struct SmitsCombination {
    float white, first, second;
    const float* firstSpectrum;
    const float* secondSpectrum;

    SmitsCombination(const SpectralTables& t, float r, float g, float b) {
        auto set = [&](float w, float a, BasisSpectrum sa, float c, BasisSpectrum sc) {
            white = w, first = a, second = c, firstSpectrum = t.basis[sa], secondSpectrum = t.basis[sc];
        };
        if (r <= g && r <= b) {
            if (g <= b) set(r, g - r, BASIS_CYAN, b - g, BASIS_BLUE);
            else set(r, b - r, BASIS_CYAN, g - b, BASIS_GREEN);
        } else if (g <= r && g <= b) {
            if (r <= b) set(g, r - g, BASIS_MAGENTA, b - r, BASIS_BLUE);
            else set(g, b - g, BASIS_MAGENTA, r - b, BASIS_RED);
        } else {
            if (r <= g) set(b, r - b, BASIS_YELLOW, g - r, BASIS_GREEN);
            else set(b, g - b, BASIS_YELLOW, r - g, BASIS_RED);
        }
    }

    // The combination at the basis bins of the eight wavelengths, each lane as at() would give it, negative
    // values (and NaN) as 0.
    SpectrumLanes atBins(const SpectralTables& t, const int (&bins)[kSpectrumSamples]) const {
        const float* w = t.basis[BASIS_WHITE];
        float whites[kSpectrumSamples], firsts[kSpectrumSamples], seconds[kSpectrumSamples];
        for (int i = 0; i < kSpectrumSamples; ++i) {
            whites[i] = w[bins[i]];
            firsts[i] = firstSpectrum[bins[i]];
            seconds[i] = secondSpectrum[bins[i]];
        }
        const SpectrumLanes v =
            (white * loadLanes(whites) + (first * loadLanes(firsts) + second * loadLanes(seconds))) *
            (1.0f / kBasisSpectrumScale);
        return v > 0.0f ? v : SpectrumLanes{};
    }
};

// basisBin of the eight wavelengths.
void basisBins(const SampledWavelengths& lambda, int (&bins)[kSpectrumSamples]) {
    for (int i = 0; i < kSpectrumSamples; ++i) bins[i] = static_cast<int>(basisBin(lambda.lambda[i]));
}

}  // namespace

SampledSpectrum liftRgb(const SpectralTables& tables, RgbColor rgb, const SampledWavelengths& lambda) {
    const float r = std::max(rgb.r, 0.0f), g = std::max(rgb.g, 0.0f), b = std::max(rgb.b, 0.0f);
    if (r == g && g == b) return SampledSpectrum(r);
    if (tables.basis[0] == nullptr) return SampledSpectrum((r + g + b) / 3.0f);
    int bins[kSpectrumSamples];
    basisBins(lambda, bins);
    return SampledSpectrum(SmitsCombination(tables, r, g, b).atBins(tables, bins));
}

SampledSpectrum liftReflectance(const SpectralTables& tables, RgbColor rgb, const SampledWavelengths& lambda) {
    rgb.r = std::clamp(rgb.r, 0.0f, 1.0f);
    rgb.g = std::clamp(rgb.g, 0.0f, 1.0f);
    rgb.b = std::clamp(rgb.b, 0.0f, 1.0f);
    if (rgb.r == rgb.g && rgb.g == rgb.b) return SampledSpectrum(rgb.r);
    if (tables.basis[0] == nullptr) return clampSpectrum(liftRgb(tables, rgb, lambda), 0.0f, 1.0f);
    int bins[kSpectrumSamples];
    basisBins(lambda, bins);
    // The lifted values are not negative (nor NaN): only the top of [0, 1] clips them.
    const SmitsCombination combination(tables, rgb.r, rgb.g, rgb.b);
    const SpectrumLanes lifted = combination.atBins(tables, bins);
    return SampledSpectrum(lifted < 1.0f ? lifted : SpectrumLanes{} + 1.0f);
}

XyzColor spectrumToXyz(const SpectralTables& tables, const SampledSpectrum& radiance,
                       const SampledWavelengths& lambda) {
    XyzColor c;
    for (int i = 0; i < kSpectrumSamples; ++i) {
        if (!(lambda.pdf[i] > 0.0f) || radiance[i] == 0.0f) continue;
        const uint32_t bin = transferBin(lambda.lambda[i]);
        const float w = radiance[i] / lambda.pdf[i];
        c.x += w * tables.transfer[0][bin];
        c.y += w * tables.transfer[1][bin];
        c.z += w * tables.transfer[2][bin];
    }
    const float n = 1.0f / kSpectrumSamples;
    c.x *= n;
    c.y *= n;
    c.z *= n;
    return c;
}

RgbColor xyzToRgb(const SpectralTables& tables, const XyzColor& xyz) {
    const auto& m = tables.xyzToRgb;
    return {m[0][0] * xyz.x + m[0][1] * xyz.y + m[0][2] * xyz.z, m[1][0] * xyz.x + m[1][1] * xyz.y + m[1][2] * xyz.z,
            m[2][0] * xyz.x + m[2][1] * xyz.y + m[2][2] * xyz.z};
}

}  // namespace Veltra::kernels
