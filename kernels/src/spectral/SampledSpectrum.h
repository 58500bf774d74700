// The spectral quantity a path carries: one value per sampled wavelength (four per path), with the
// arithmetic the transport uses. Division by zero gives zero, so a terminated wavelength stays at zero.
#pragma once

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <xmmintrin.h>

namespace Veltra::kernels {

inline constexpr int kSpectrumSamples = 4;

struct SampledSpectrum {
    float v[kSpectrumSamples] = {0.0f, 0.0f, 0.0f, 0.0f};

    constexpr SampledSpectrum() = default;
    constexpr explicit SampledSpectrum(float c) : v{c, c, c, c} {}
    constexpr SampledSpectrum(float a, float b, float c, float d) : v{a, b, c, d} {}

    constexpr float& operator[](int i) { return v[i]; }
    constexpr float operator[](int i) const { return v[i]; }

    constexpr SampledSpectrum& operator+=(const SampledSpectrum& o) {
        for (int i = 0; i < kSpectrumSamples; ++i) v[i] += o.v[i];
        return *this;
    }
    constexpr SampledSpectrum& operator*=(const SampledSpectrum& o) {
        for (int i = 0; i < kSpectrumSamples; ++i) v[i] *= o.v[i];
        return *this;
    }
    constexpr SampledSpectrum& operator*=(float s) {
        for (float& x : v) x *= s;
        return *this;
    }
    friend constexpr SampledSpectrum operator+(SampledSpectrum a, const SampledSpectrum& b) { return a += b; }
    friend constexpr SampledSpectrum operator-(SampledSpectrum a, const SampledSpectrum& b) {
        for (int i = 0; i < kSpectrumSamples; ++i) a.v[i] -= b.v[i];
        return a;
    }
    friend constexpr SampledSpectrum operator*(SampledSpectrum a, const SampledSpectrum& b) { return a *= b; }
    friend constexpr SampledSpectrum operator*(SampledSpectrum a, float s) { return a *= s; }
    friend constexpr SampledSpectrum operator*(float s, SampledSpectrum a) { return a *= s; }
    // Component-wise quotient; 0 where the divisor is 0.
    friend constexpr SampledSpectrum operator/(SampledSpectrum a, const SampledSpectrum& b) {
        for (int i = 0; i < kSpectrumSamples; ++i) a.v[i] = b.v[i] != 0.0f ? a.v[i] / b.v[i] : 0.0f;
        return a;
    }
    friend constexpr SampledSpectrum operator/(SampledSpectrum a, float s) {
        return s != 0.0f ? a * (1.0f / s) : SampledSpectrum();
    }

    constexpr bool isBlack() const {
        if (!std::is_constant_evaluated()) {
            // One comparison of the four values (NaN counts as not black, -0 as black, as below).
            return _mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(v), _mm_setzero_ps())) == 0;
        }
        for (float x : v)
            if (x != 0.0f) return false;
        return true;
    }
    bool isFinite() const {
        for (float x : v)
            if (!std::isfinite(x)) return false;
        return true;
    }
    constexpr float maxValue() const { return std::max(std::max(v[0], v[1]), std::max(v[2], v[3])); }
    constexpr float average() const { return 0.25f * (v[0] + v[1] + v[2] + v[3]); }
};

inline SampledSpectrum clampSpectrum(SampledSpectrum s, float lo, float hi) {
    for (float& x : s.v) x = std::clamp(x, lo, hi);
    return s;
}

inline SampledSpectrum exp(const SampledSpectrum& s) {
    return {std::exp(s.v[0]), std::exp(s.v[1]), std::exp(s.v[2]), std::exp(s.v[3])};
}

inline SampledSpectrum sqrtSpectrum(const SampledSpectrum& s) {
    return {std::sqrt(s.v[0]), std::sqrt(s.v[1]), std::sqrt(s.v[2]), std::sqrt(s.v[3])};
}

}  // namespace Veltra::kernels
