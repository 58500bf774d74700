// Fresnel reflectance of dielectric interfaces: the unpolarised Fresnel equations, Cauchy's dispersion law,
// and the reflectance of a thin film over a dielectric base (Airy summation of the film's reflections).
#pragma once

#include <algorithm>
#include <cmath>

#include "spectral/SampledSpectrum.h"
#include "spectral/SampledWavelengths.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Reflectance at an interface of relative index eta = n_t / n_i for the cosine of the incident angle (a
// negative cosine means the ray arrives from the other side).
inline float fresnelDielectric(float cosI, float eta) {
    cosI = std::clamp(cosI, -1.0f, 1.0f);
    if (cosI < 0.0f) {
        eta = 1.0f / eta;
        cosI = -cosI;
    }
    const float sin2I = 1.0f - cosI * cosI;
    const float sin2T = sin2I / (eta * eta);
    if (sin2T >= 1.0f) return 1.0f;
    const float cosT = std::sqrt(std::max(0.0f, 1.0f - sin2T));
    const float rParl = (eta * cosI - cosT) / (eta * cosI + cosT);
    const float rPerp = (cosI - eta * cosT) / (cosI + eta * cosT);
    return 0.5f * (rParl * rParl + rPerp * rPerp);
}

// Cauchy's law n(lambda) = A + B / lambda^2 (lambda in micrometres), with A chosen so that n at the sodium d
// line (587.6 nm) is the given index.
inline float cauchyIndex(float indexAtD, float b, float lambdaNm) {
    const float l = lambdaNm * 1e-3f;
    constexpr float kD = 0.5876f;
    return indexAtD + b * (1.0f / (l * l) - 1.0f / (kD * kD));
}

// Reflectance of a non-absorbing film of thickness d (nm) and index filmEta over a base of index baseEta, in a
// medium of index 1, for the cosine of the incident angle and one wavelength (both polarisations averaged).
inline float thinFilmReflectance(float cosI, float thicknessNm, float filmEta, float baseEta, float lambdaNm) {
    cosI = std::clamp(std::fabs(cosI), 0.0f, 1.0f);
    const float sin2I = 1.0f - cosI * cosI;
    const float sin2F = sin2I / (filmEta * filmEta);
    if (sin2F >= 1.0f) return 1.0f;
    const float cosF = std::sqrt(1.0f - sin2F);
    const float sin2B = sin2I / (baseEta * baseEta);
    if (sin2B >= 1.0f) return 1.0f;
    const float cosB = std::sqrt(1.0f - sin2B);
    // Amplitude coefficients of the two interfaces.
    const float r12s = (cosI - filmEta * cosF) / (cosI + filmEta * cosF);
    const float r12p = (filmEta * cosI - cosF) / (filmEta * cosI + cosF);
    const float r23s = (filmEta * cosF - baseEta * cosB) / (filmEta * cosF + baseEta * cosB);
    const float r23p = (baseEta * cosF - filmEta * cosB) / (baseEta * cosF + filmEta * cosB);
    const float phase = 4.0f * 3.14159265358979f * filmEta * thicknessNm * cosF / lambdaNm;
    const float cp = std::cos(phase);
    auto airy = [cp](float a, float b) {
        const float num = a * a + b * b + 2.0f * a * b * cp;
        const float den = 1.0f + a * a * b * b + 2.0f * a * b * cp;
        return den > 0.0f ? num / den : 1.0f;
    };
    return std::clamp(0.5f * (airy(r12s, r23s) + airy(r12p, r23p)), 0.0f, 1.0f);
}

// The reflectance of a glossy coat at the path's wavelengths: plain Fresnel, or the thin film when it has a
// thickness.
struct CoatFresnel {
    float eta = 1.5f;
    float filmThickness = 0.0f;  // nm; 0 without a film
    float filmEta = 1.0f;
    float lambda[kSpectrumSamples] = {};

    SampledSpectrum operator()(float cosI) const {
        if (filmThickness <= 0.0f) return SampledSpectrum(fresnelDielectric(cosI, eta));
        SampledSpectrum f;
        for (int i = 0; i < kSpectrumSamples; ++i)
            f[i] = thinFilmReflectance(cosI, filmThickness, filmEta, eta, lambda[i]);
        return f;
    }
};

}  // namespace Veltra::kernels
