// The spectral quantity a path carries: one value per sampled wavelength (four per path), with the
// arithmetic the transport uses. Division by zero gives zero, so a terminated wavelength stays at zero.
#pragma once

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

namespace Veltra::kernels {

inline constexpr int kSpectrumSamples = 4;

// The four values are one SSE vector: a spectrum passes to and returns from functions in one register, and
// its arithmetic is one instruction per operation (each lane the same IEEE operation as one float).
using SpectrumLanes = float __attribute__((vector_size(16)));
// One lane written in place (a float that may alias the vector it lies in).
using SpectrumLane = float __attribute__((may_alias));

struct SampledSpectrum {
    SpectrumLanes v = {0.0f, 0.0f, 0.0f, 0.0f};

    constexpr SampledSpectrum() = default;
    constexpr explicit SampledSpectrum(float c) : v{c, c, c, c} {}
    constexpr SampledSpectrum(float a, float b, float c, float d) : v{a, b, c, d} {}
    explicit SampledSpectrum(SpectrumLanes lanes) : v(lanes) {}

    float& operator[](int i) { return reinterpret_cast<SpectrumLane*>(&v)[i]; }
    float operator[](int i) const { return v[i]; }

    SampledSpectrum& operator+=(const SampledSpectrum& o) {
        v += o.v;
        return *this;
    }
    SampledSpectrum& operator*=(const SampledSpectrum& o) {
        v *= o.v;
        return *this;
    }
    SampledSpectrum& operator*=(float s) {
        v *= s;
        return *this;
    }
    friend SampledSpectrum operator+(SampledSpectrum a, const SampledSpectrum& b) { return a += b; }
    friend SampledSpectrum operator-(SampledSpectrum a, const SampledSpectrum& b) {
        a.v -= b.v;
        return a;
    }
    friend SampledSpectrum operator*(SampledSpectrum a, const SampledSpectrum& b) { return a *= b; }
    friend SampledSpectrum operator*(SampledSpectrum a, float s) { return a *= s; }
    friend SampledSpectrum operator*(float s, SampledSpectrum a) { return a *= s; }
    // Component-wise quotient; 0 where the divisor is 0.
    friend SampledSpectrum operator/(SampledSpectrum a, const SampledSpectrum& b) {
        for (int i = 0; i < kSpectrumSamples; ++i) a[i] = b[i] != 0.0f ? a[i] / b[i] : 0.0f;
        return a;
    }
    friend SampledSpectrum operator/(SampledSpectrum a, float s) {
        return s != 0.0f ? a * (1.0f / s) : SampledSpectrum();
    }

    bool isBlack() const {
        // One comparison of the four values (NaN counts as not black, -0 as black).
        return _mm_movemask_ps(_mm_cmpneq_ps(__m128(v), _mm_setzero_ps())) == 0;
    }
    bool isFinite() const {
        for (int i = 0; i < kSpectrumSamples; ++i)
            if (!std::isfinite(v[i])) return false;
        return true;
    }
    float maxValue() const { return std::max(std::max(v[0], v[1]), std::max(v[2], v[3])); }
    float average() const { return 0.25f * (v[0] + v[1] + v[2] + v[3]); }
};

inline SampledSpectrum clampSpectrum(SampledSpectrum s, float lo, float hi) {
    for (int i = 0; i < kSpectrumSamples; ++i) s[i] = std::clamp(s[i], lo, hi);
    return s;
}

inline SampledSpectrum exp(const SampledSpectrum& s) {
    return {std::exp(s.v[0]), std::exp(s.v[1]), std::exp(s.v[2]), std::exp(s.v[3])};
}

inline SampledSpectrum sqrtSpectrum(const SampledSpectrum& s) {
    return {std::sqrt(s.v[0]), std::sqrt(s.v[1]), std::sqrt(s.v[2]), std::sqrt(s.v[3])};
}

}  // namespace Veltra::kernels
