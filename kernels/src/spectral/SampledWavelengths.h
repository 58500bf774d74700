// The eight wavelengths a path carries, drawn with visible-range importance sampling: a density proportional
// to 1 / cosh^2(0.0072 (lambda - 538 nm)), cut to the range the colour matching tables cover, stratified by
// eighth periods of one uniform number. Dispersion keeps the first wavelength alone (terminateSecondary).
#pragma once

#include <cmath>

#include "spectral/SampledSpectrum.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// The wavelength range of the transfer and basis tables, in nanometres.
inline constexpr float kVisibleMinWavelength = 380.0f;
inline constexpr float kVisibleMaxWavelength = 720.0f;

namespace visibleSampling {
inline constexpr float kCentre = 538.0f;
inline constexpr float kRate = 0.0072f;
inline float tanhAt(float lambda) { return std::tanh(kRate * (lambda - kCentre)); }
// atanh(t) / kRate for |t| < 1 as one logarithm (cheaper than atanh's log1p; t stays away from +-1 here).
inline float inverseTanhOver(float t) { return (0.5f / kRate) * std::log((1.0f + t) / (1.0f - t)); }
// The distribution's ends, computed once.
inline const float kLowEnd = tanhAt(kVisibleMinWavelength);
inline const float kHighEnd = tanhAt(kVisibleMaxWavelength);
}  // namespace visibleSampling

// The density of sampleVisibleWavelength over [380, 720] nm; 0 outside.
inline float visibleWavelengthPdf(float lambda) {
    using namespace visibleSampling;
    if (!(lambda >= kVisibleMinWavelength && lambda <= kVisibleMaxWavelength)) return 0.0f;
    const float span = kHighEnd - kLowEnd;
    const float c = std::cosh(kRate * (lambda - kCentre));
    return kRate / (span * c * c);
}

// The wavelength at cumulative probability u in [0, 1).
inline float sampleVisibleWavelength(float u) {
    using namespace visibleSampling;
    const float t = kLowEnd + u * (kHighEnd - kLowEnd);
    const float lambda = kCentre + inverseTanhOver(t);
    return std::fmin(std::fmax(lambda, kVisibleMinWavelength), kVisibleMaxWavelength);
}

struct SampledWavelengths {
    float lambda[kSpectrumSamples] = {};
    float pdf[kSpectrumSamples] = {};

    // Eight wavelengths at u, u + 1/8, ..., u + 7/8 (wrapped), each with its visible-range density. The
    // density comes from the inverted tanh value itself: 1 / cosh^2 = 1 - tanh^2, which saves a cosh per
    // wavelength (a wavelength the range clamps gets the density at the clamped value).
    static SampledWavelengths sampleVisible(float u) {
        using namespace visibleSampling;
        const float span = kHighEnd - kLowEnd;
        float lambdas[kSpectrumSamples], pdfs[kSpectrumSamples];
        for (int i = 0; i < kSpectrumSamples; ++i) {
            float ui = u + static_cast<float>(i) / kSpectrumSamples;
            if (ui >= 1.0f) ui -= 1.0f;
            const float t = kLowEnd + ui * span;
            const float lambda = kCentre + inverseTanhOver(t);
            if (lambda >= kVisibleMinWavelength && lambda <= kVisibleMaxWavelength) {
                lambdas[i] = lambda;
                pdfs[i] = kRate * (1.0f - t * t) / span;
            } else {
                lambdas[i] = std::fmin(std::fmax(lambda, kVisibleMinWavelength), kVisibleMaxWavelength);
                pdfs[i] = visibleWavelengthPdf(lambdas[i]);
            }
        }
        // Each row written whole: the lifting reads the wavelengths eight at a time, and a wide read of values
        // stored one by one would wait for them.
        SampledWavelengths w;
        storeLanes(w.lambda, loadLanes(lambdas));
        storeLanes(w.pdf, loadLanes(pdfs));
        return w;
    }

    // Eight evenly stratified wavelengths with the uniform density over the range.
    static SampledWavelengths sampleUniform(float u) {
        SampledWavelengths w;
        const float span = kVisibleMaxWavelength - kVisibleMinWavelength;
        for (int i = 0; i < kSpectrumSamples; ++i) {
            float ui = u + static_cast<float>(i) / kSpectrumSamples;
            if (ui >= 1.0f) ui -= 1.0f;
            w.lambda[i] = kVisibleMinWavelength + ui * span;
            w.pdf[i] = 1.0f / span;
        }
        return w;
    }

    SampledSpectrum pdfs() const { return SampledSpectrum(loadLanes(pdf)); }

    // Keeps only the first wavelength, which then stands for all eight (its density divided by eight).
    void terminateSecondary() {
        if (secondaryTerminated()) return;
        for (int i = 1; i < kSpectrumSamples; ++i) pdf[i] = 0.0f;
        pdf[0] /= kSpectrumSamples;
    }
    bool secondaryTerminated() const {
        for (int i = 1; i < kSpectrumSamples; ++i)
            if (pdf[i] != 0.0f) return false;
        return true;
    }
};

}  // namespace Veltra::kernels
