// Spectral power distributions: regular storage, resampling of irregular data, shaping operations and
// the conversion of the visible spectrum to CIE XYZ.
#include "foundation/Spectrum.h"

#include <algorithm>
#include <cmath>

#include "CieTables.h"
#include "foundation/Log.h"

namespace {

// More grid points than any spectrum needs; guards the allocation against a tiny step.
constexpr double kMaxGridPoints = 1 << 24;

// The factors that scale the colour-matching sums to XYZ.
constexpr float kXyzFactor1 = 0.0010615712f;
constexpr float kXyzFactor2 = 4.406296f;

int cieIndex(int sample) { return 2 * (830 - (VisibleSpectrum::firstWavelength + sample)); }

}  // namespace

float* SPD::allocateSamples(unsigned n) {
    mSamples.assign(n, 0.0f);
    return mSamples.data();
}

void SPD::setRegular(const float* values, unsigned n, float start, float end) {
    float* samples = allocateSamples(n);
    std::copy(values, values + n, samples);
    mCount = n;
    mStart = start;
    mEnd = end;
    mStep = n >= 2 ? (end - start) / static_cast<float>(n - 1) : 0.0f;
    mInverseStep = n >= 2 ? 1.0f / mStep : 0.0f;
}

float SPD::sample(float wavelength) const {
    if (mCount < 2 || !(wavelength >= mStart && wavelength <= mEnd))
        return 0.0f;
    float t = (wavelength - mStart) * mInverseStep;
    if (!(t >= 0.0f))  // a grid of zero width
        t = 0.0f;
    const unsigned i = std::min(static_cast<unsigned>(t), mCount - 1);
    const float f = t - static_cast<float>(i);
    return f * mSamples[std::min(i + 1, mCount - 1)] + (1.0f - f) * mSamples[i];
}

void SPD::sampleMany(unsigned n, const float* wavelengths, float* out) const {
    for (unsigned i = 0; i < n; ++i)
        out[i] = sample(wavelengths[i]);
}

void SPD::normalize() {
    float largest = 0.0f;
    for (unsigned i = 0; i < mCount; ++i)
        if (mSamples[i] > largest)
            largest = mSamples[i];
    if (largest > 0.0f)
        scale(1.0f / largest);
}

void SPD::clampNegative() {
    for (unsigned i = 0; i < mCount; ++i)
        if (!(mSamples[i] > 0.0f))
            mSamples[i] = 0.0f;
}

void SPD::scale(float factor) {
    for (unsigned i = 0; i < mCount; ++i)
        mSamples[i] *= factor;
}

float SPD::mean() const {
    if (mCount == 0)
        return 0.0f;
    float sum = 0.0f;
    for (unsigned i = 0; i < mCount; ++i)
        sum += mSamples[i];
    return sum / static_cast<float>(mCount);
}

void SPD::blackbodySpectrum(float temperature) {
    if (mCount == 0)
        return;
    if (!(temperature > 0.0f) || std::isinf(temperature)) {
        logErrorFmt("Black body temperature must be above 0 K, not %g", static_cast<double>(temperature));
        return;
    }
    std::vector<float> planck;
    planck.reserve(mCount);
    float wavelength = mStart * 1e-9f;
    const float step = mStep * 1e-9f;
    float largest = 0.0f;
    for (unsigned k = 0; k < mCount; ++k) {
        const float b = std::pow(wavelength, -5.0f) * 3.74183e-16f * 4e-9f /
                        (std::exp(0.014388f / (wavelength * temperature)) - 1.0f);
        planck.push_back(b);
        largest = std::max(largest, b);
        wavelength += step;
    }
    if (!(largest > 0.0f)) {
        logErrorFmt("Black body spectrum at %g K is 0 on the whole grid", static_cast<double>(temperature));
        return;
    }
    const float inverse = 1.0f / largest;
    for (unsigned k = 0; k < mCount; ++k)
        mSamples[k] = (planck[k] * inverse) * mSamples[k];
}

bool IrregularSPD::set(const float* w, const float* v, unsigned n, int mode, float step) {
    if (n < 2 || w == nullptr || v == nullptr) {
        logErrorFmt("Spectrum resampling needs at least 2 points, got %u", n);
        return false;
    }
    if (!(step > 0.0f) || std::isinf(step)) {
        logErrorFmt("Spectrum resampling step must be above 0, not %g", static_cast<double>(step));
        return false;
    }
    for (unsigned j = 0; j < n; ++j)
        if (!std::isfinite(w[j]) || (j > 0 && !(w[j] > w[j - 1]))) {
            logErrorFmt("Spectrum wavelengths must be finite and strictly ascending (point %u)", j);
            return false;
        }
    const float first = w[0];
    const float last = w[n - 1];
    // A span that is a whole multiple of the step up to rounding gets no extra point.
    const double ratio = (static_cast<double>(last) - first) / step;
    const double steps = std::ceil(ratio - 1e-6);
    if (steps + 1 > kMaxGridPoints) {
        logErrorFmt("Spectrum resampling step %g is too small for the span %g to %g", static_cast<double>(step),
                    static_cast<double>(first), static_cast<double>(last));
        return false;
    }
    const unsigned m = static_cast<unsigned>(steps);

    std::vector<float> d, e;
    if (mode != LINEAR) {
        // Second derivatives of the natural spline (zero at both ends) by the tridiagonal sweep.
        d.assign(n, 0.0f);
        e.assign(n, 0.0f);
        for (unsigned k = 1; k + 1 < n; ++k) {
            const float s = (w[k] - w[k - 1]) / (w[k + 1] - w[k - 1]);
            const float p = s * d[k - 1] + 2.0f;
            d[k] = (s - 1.0f) / p;
            e[k] = (6.0f * ((v[k + 1] - v[k]) / (w[k + 1] - w[k]) - (v[k] - v[k - 1]) / (w[k] - w[k - 1])) /
                        (w[k + 1] - w[k - 1]) -
                    s * e[k - 1]) /
                   p;
        }
        d[n - 1] = 0.0f;
        for (unsigned k = n - 1; k-- > 0;)
            d[k] = d[k] * d[k + 1] + e[k];
    }

    std::vector<float> values(m + 1, 0.0f);
    unsigned j = 0;
    for (unsigned i = 0; i <= m; ++i) {
        const double position = static_cast<double>(first) + static_cast<double>(i) * step;
        // The point that stands for last up to rounding takes last's value.
        const float g = (i == m && position > last && position - last <= step * 1e-6) ? last : static_cast<float>(position);
        if (g < first || g > last)
            continue;
        if (mode == LINEAR) {
            while (g > w[j])
                ++j;
            if (g == w[j]) {
                values[i] = v[j];
            } else {
                const float u = (g - w[j - 1]) / (w[j] - w[j - 1]);
                values[i] = u * v[j] + (1.0f - u) * v[j - 1];
            }
        } else {
            while (j + 2 < n && g > w[j + 1])
                ++j;
            const float h = w[j + 1] - w[j];
            const float a = (w[j + 1] - g) / h;
            const float b = (g - w[j]) / h;
            const float value =
                a * v[j] + b * v[j + 1] + ((a * a * a - a) * d[j] + (b * b * b - b) * d[j + 1]) * (h * h) / 6.0f;
            values[i] = value < 0.0f ? 0.0f : value;
        }
    }

    float* samples = allocateSamples(m + 1);
    std::copy(values.begin(), values.end(), samples);
    mCount = m + 1;
    mStart = first;
    mStep = step;
    mEnd = static_cast<float>(static_cast<double>(first) + static_cast<double>(m) * step);
    mInverseStep = 1.0f / step;
    return true;
}

namespace {

std::array<float, 3> weightedXyz(const float* samples) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    for (int i = 0; i < VisibleSpectrum::sampleCount; ++i) {
        const int k = cieIndex(i);
        x += samples[i] * cieXBar[k];
        y += samples[i] * cieYBar[k];
        z += samples[i] * cieZBar[k];
    }
    return {x * kXyzFactor1 * kXyzFactor2, y * kXyzFactor1 * kXyzFactor2, z * kXyzFactor1 * kXyzFactor2};
}

}  // namespace

std::array<float, 3> VisibleSpectrum::toXyz() const { return weightedXyz(samples); }

std::array<float, 3> gaussianToXyz(const std::array<float, 3>& gaussian) {
    float samples[VisibleSpectrum::sampleCount];
    const float factor = -0.5f / (gaussian[1] * gaussian[1]);
    for (int i = 0; i < VisibleSpectrum::sampleCount; ++i) {
        const float offset = static_cast<float>(VisibleSpectrum::firstWavelength + i) - gaussian[0];
        samples[i] = std::exp(offset * offset * factor) * gaussian[2];
    }
    return weightedXyz(samples);
}

void VisibleSpectrum::lineColors(ColorF* out, const RgbColorSpace& space) const {
    for (int i = 0; i < sampleCount; ++i) {
        const int k = cieIndex(i);
        std::array<float, 3> xyz = {cieXBar[k], cieYBar[k], cieZBar[k]};
        for (float& c : xyz)
            c = c * kXyzFactor1 * kXyzFactor2 * 340.0f * 0.14285715f;
        out[i] = space.xyzToColor(xyz);
    }
}

void VisibleSpectrum::add(float x) {
    for (float& s : samples)
        s += x;
}

void VisibleSpectrum::addClamped(float x) {
    for (float& s : samples)
        s = std::min(1.0f, s + x);
}

void VisibleSpectrum::setRamp(int first, int end, float from, float to) {
    if (end <= first)
        return;
    if (first < 0 || end > sampleCount) {
        logErrorFmt("Spectrum ramp %d to %d lies outside the %d samples", first, end, sampleCount);
        return;
    }
    const int n = end - first;
    const float r = 1.0f / static_cast<float>(n);
    for (int k = 0; k < n; ++k) {
        const float t = static_cast<float>(k) * r;
        samples[first + k] = (1.0f - t) * from + t * to;
    }
}
