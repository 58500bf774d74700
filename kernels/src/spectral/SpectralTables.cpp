// Building the uploaded colour tables from the host's constant tables, lifting RGB to spectra with the basis
// spectra, and the XYZ and RGB estimates of sampled radiance.
#include "spectral/SpectralTables.h"

#include <algorithm>

namespace Veltra::kernels {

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

// Smits' combination of the basis spectra for one bin.
float smitsValue(const SpectralTables& t, float r, float g, float b, uint32_t bin) {
    auto B = [&](BasisSpectrum s) { return t.basis[s][bin]; };
    float v;
    if (r <= g && r <= b) {
        v = r * B(BASIS_WHITE);
        if (g <= b)
            v += (g - r) * B(BASIS_CYAN) + (b - g) * B(BASIS_BLUE);
        else
            v += (b - r) * B(BASIS_CYAN) + (g - b) * B(BASIS_GREEN);
    } else if (g <= r && g <= b) {
        v = g * B(BASIS_WHITE);
        if (r <= b)
            v += (r - g) * B(BASIS_MAGENTA) + (b - r) * B(BASIS_BLUE);
        else
            v += (b - g) * B(BASIS_MAGENTA) + (r - b) * B(BASIS_RED);
    } else {
        v = b * B(BASIS_WHITE);
        if (r <= g)
            v += (r - b) * B(BASIS_YELLOW) + (g - r) * B(BASIS_GREEN);
        else
            v += (g - b) * B(BASIS_YELLOW) + (r - g) * B(BASIS_RED);
    }
    return v * (1.0f / kBasisSpectrumScale);
}

}  // namespace

SampledSpectrum liftRgb(const SpectralTables& tables, RgbColor rgb, const SampledWavelengths& lambda) {
    const float r = std::max(rgb.r, 0.0f), g = std::max(rgb.g, 0.0f), b = std::max(rgb.b, 0.0f);
    if (r == g && g == b) return SampledSpectrum(r);
    if (tables.basis[0] == nullptr) return SampledSpectrum((r + g + b) / 3.0f);
    SampledSpectrum s;
    for (int i = 0; i < kSpectrumSamples; ++i)
        s[i] = std::max(0.0f, smitsValue(tables, r, g, b, basisBin(lambda.lambda[i])));
    return s;
}

SampledSpectrum liftReflectance(const SpectralTables& tables, RgbColor rgb, const SampledWavelengths& lambda) {
    rgb.r = std::clamp(rgb.r, 0.0f, 1.0f);
    rgb.g = std::clamp(rgb.g, 0.0f, 1.0f);
    rgb.b = std::clamp(rgb.b, 0.0f, 1.0f);
    return clampSpectrum(liftRgb(tables, rgb, lambda), 0.0f, 1.0f);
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
