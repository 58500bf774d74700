// The spectral quantity a path carries: one value per sampled wavelength (eight per path), with the
// arithmetic the transport uses. Division by zero gives zero, so a terminated wavelength stays at zero.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

inline constexpr int kSpectrumSamples = 8;

// The eight values are one 32-byte vector: in the AVX2 build one register and one instruction per operation,
// in the baseline build two SSE halves (each lane the same IEEE operation as one float in both).
using SpectrumLanes = float __attribute__((vector_size(32)));
using SpectrumMask = int __attribute__((vector_size(32)));
// One lane written in place (a float that may alias the vector it lies in).
using SpectrumLane = float __attribute__((may_alias));

// Eight floats loaded as one vector, and stored whole (a wide read of values stored one by one waits for them).
inline SpectrumLanes loadLanes(const float* f) {
    SpectrumLanes v;
    std::memcpy(&v, f, sizeof v);
    return v;
}
inline void storeLanes(float* f, SpectrumLanes v) { std::memcpy(f, &v, sizeof v); }

// Whether any lane of a comparison's mask is set.
inline bool anyLane(SpectrumMask m) {
#ifdef __AVX__
    return !_mm256_testz_si256(__m256i(m), __m256i(m));
#else
    const __m128i* halves = reinterpret_cast<const __m128i*>(&m);
    return _mm_movemask_epi8(_mm_or_si128(_mm_loadu_si128(halves), _mm_loadu_si128(halves + 1))) != 0;
#endif
}

struct SampledSpectrum {
    SpectrumLanes v = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

    constexpr SampledSpectrum() = default;
    constexpr explicit SampledSpectrum(float c) : v{c, c, c, c, c, c, c, c} {}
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
        // One comparison of the eight values (NaN counts as not black, -0 as black).
        return !anyLane(v != 0.0f);
    }
    bool isFinite() const {
        for (int i = 0; i < kSpectrumSamples; ++i)
            if (!std::isfinite(v[i])) return false;
        return true;
    }
    float maxValue() const {
        return std::max(std::max(std::max(v[0], v[1]), std::max(v[2], v[3])),
                        std::max(std::max(v[4], v[5]), std::max(v[6], v[7])));
    }
    float average() const { return 0.125f * (((v[0] + v[1]) + (v[2] + v[3])) + ((v[4] + v[5]) + (v[6] + v[7]))); }
};

inline SampledSpectrum clampSpectrum(SampledSpectrum s, float lo, float hi) {
    for (int i = 0; i < kSpectrumSamples; ++i) s[i] = std::clamp(s[i], lo, hi);
    return s;
}

inline SampledSpectrum exp(SampledSpectrum s) {
    for (int i = 0; i < kSpectrumSamples; ++i) s[i] = std::exp(s.v[i]);
    return s;
}

inline SampledSpectrum sqrtSpectrum(SampledSpectrum s) {
    for (int i = 0; i < kSpectrumSamples; ++i) s[i] = std::sqrt(s.v[i]);
    return s;
}

}  // namespace Veltra::kernels
