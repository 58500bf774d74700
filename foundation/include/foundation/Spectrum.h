// Spectral power distributions sampled on an evenly spaced wavelength grid (nanometres), and the visible
// spectrum of 340 samples at 1 nm from 360 nm with its conversion to CIE XYZ.
#pragma once

#include <array>
#include <vector>

#include "foundation/Color.h"

class SPD {
public:
    SPD() = default;
    virtual ~SPD() = default;

    unsigned count() const { return mCount; }
    float start() const { return mStart; }
    float end() const { return mEnd; }
    float step() const { return mStep; }
    float inverseStep() const { return mInverseStep; }
    const float* samples() const { return mSamples.data(); }

    // Linear interpolation on the grid; 0 outside [start, end] and when there are fewer than 2 samples.
    float sample(float wavelength) const;
    void sampleMany(unsigned n, const float* wavelengths, float* out) const;

    // Divides by the largest sample (nothing changes when no sample is above 0).
    void normalize();
    // Samples not above 0 (NaN too) become 0.
    void clampNegative();
    void scale(float factor);
    // 0 for an empty distribution.
    float mean() const;
    // Weights the samples by Planck's law at the temperature (kelvin), normalised to 1 at its largest
    // value on the grid. A temperature that is not above 0 is refused with an error.
    void blackbodySpectrum(float temperature);

protected:
    // Replaces the samples by n uninitialised ones; the grid fields are the caller's to set.
    float* allocateSamples(unsigned n);
    // Stores n evenly spaced values from start to end.
    void setRegular(const float* values, unsigned n, float start, float end);

    unsigned mCount = 0;
    float mStart = 0.0f;
    float mEnd = 0.0f;
    float mStep = 0.0f;
    float mInverseStep = 0.0f;
    std::vector<float> mSamples;
};

class RegularSPD : public SPD {
public:
    RegularSPD() = default;
    RegularSPD(const float* values, unsigned n, float start, float end) { set(values, n, start, end); }
    void set(const float* values, unsigned n, float start, float end) { setRegular(values, n, start, end); }
};

class IrregularSPD : public SPD {
public:
    enum Mode { LINEAR = 0, SPLINE = 1 };

    IrregularSPD() = default;
    IrregularSPD(const float* wavelengths, const float* values, unsigned n, int mode, float step) {
        set(wavelengths, values, n, mode, step);
    }

    // Stores the values unchanged, as RegularSPD::set.
    void set(const float* values, unsigned n, float start, float end) { setRegular(values, n, start, end); }
    // Resamples the (wavelength, value) pairs onto first + i * step, i = 0 .. m, m = ceil((last - first) /
    // step), linearly for mode 0 and by a natural cubic spline otherwise (negative results become 0).
    // Grid points beyond the last wavelength get 0; the grid reported is the one computed: the given step,
    // end = first + m * step. Fewer than 2 points, a step that is not positive, or wavelengths that are not
    // strictly ascending are refused with an error and leave the object unchanged.
    bool set(const float* wavelengths, const float* values, unsigned n, int mode, float step);
};

// Gaussian spectrum: centre wavelength (nm), width (standard deviation, nm) and amplitude.
std::array<float, 3> gaussianToXyz(const std::array<float, 3>& gaussian);

struct VisibleSpectrum {
    static constexpr int sampleCount = 340;
    static constexpr int firstWavelength = 360;

    // Sample i belongs to the wavelength 360 + i nm.
    float samples[sampleCount] = {};

    std::array<float, 3> toXyz() const;
    // The colour of each of the 340 wavelengths in the space; does not read the samples.
    void lineColors(ColorF* out, const RgbColorSpace& space) const;
    void add(float x);
    // Every sample becomes min(1, sample + x).
    void addClamped(float x);
    // Samples first .. end - 1 ramp from `from` towards `to` (to itself is never written). A range outside
    // the samples is refused with an error.
    void setRamp(int first, int end, float from, float to);
};
