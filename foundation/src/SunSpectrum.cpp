// The sun spectrum of the daylight model. The published absorption tables and solar spectrum are stored at
// twice their published sample density (each added point midway between its neighbours) and resampled
// linearly onto a 5 nm grid, built once under a mutex on first use.
#include "foundation/SunSpectrum.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "foundation/Spectrum.h"

namespace Veltra {

namespace {

const float kOzoneWavelengths[] = {300, 305, 310, 315, 320, 325, 330, 335, 340, 345, 350, 355, 445, 450, 455, 460,
                                   465, 470, 475, 480, 485, 490, 495, 500, 505, 510, 515, 520, 525, 530, 535, 540,
                                   545, 550, 555, 560, 565, 570, 575, 580, 585, 590, 595, 600, 605, 610, 620, 630,
                                   640, 650, 660, 670, 680, 690, 700, 710, 720, 730, 740, 750, 760, 770, 780, 790};
const float kOzoneValues[] = {10.0f,  4.8f,   2.7f,   1.35f,  0.8f,   0.38f,  0.16f,  0.075f, 0.04f,  0.019f, 0.007f,
                              0.0f,   0.003f, 0.003f, 0.004f, 0.006f, 0.008f, 0.009f, 0.012f, 0.014f, 0.017f, 0.021f,
                              0.025f, 0.03f,  0.035f, 0.04f,  0.045f, 0.048f, 0.057f, 0.063f, 0.07f,  0.075f, 0.08f,
                              0.085f, 0.095f, 0.103f, 0.11f,  0.12f,  0.122f, 0.12f,  0.118f, 0.115f, 0.12f,  0.125f,
                              0.13f,  0.12f,  0.105f, 0.09f,  0.079f, 0.067f, 0.057f, 0.048f, 0.036f, 0.028f, 0.023f,
                              0.018f, 0.014f, 0.011f, 0.01f,  0.009f, 0.007f, 0.004f, 0.0f,   0.0f};
const float kGasWavelengths[] = {759, 760, 770, 771};
const float kGasValues[] = {0.0f, 3.0f, 0.21f, 0.0f};
const float kWaterWavelengths[] = {689, 690, 700, 710, 720, 730, 740, 750, 760, 770, 780, 790, 800};
const float kWaterValues[] = {0.0f,  0.016f, 0.024f, 0.0125f, 1.0f,    0.87f,  0.061f,
                              0.001f, 1e-5f, 1e-5f,  0.0006f, 0.0175f, 0.036f};
// 380, 390, ..., 750 nm
const float kSolarValues[] = {165.5f, 162.3f, 211.2f, 258.8f, 258.2f, 242.3f, 267.6f, 296.6f, 305.4f, 300.6f,
                              306.6f, 288.3f, 287.1f, 278.2f, 271.0f, 272.3f, 263.6f, 255.0f, 250.6f, 253.1f,
                              253.5f, 251.3f, 246.3f, 241.7f, 236.8f, 232.1f, 228.2f, 223.4f, 219.7f, 215.3f,
                              211.0f, 207.3f, 202.4f, 198.7f, 194.3f, 190.7f, 186.3f, 182.6f};

static_assert(sizeof(kOzoneWavelengths) == sizeof(kOzoneValues));
static_assert(sizeof(kWaterWavelengths) == sizeof(kWaterValues));

// n published values become 2n - 1, the added ones the means of their neighbours.
std::vector<float> doubled(const float* values, size_t n) {
    std::vector<float> out;
    out.reserve(2 * n - 1);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) out.push_back(0.5f * (values[i - 1] + values[i]));
        out.push_back(values[i]);
    }
    return out;
}

void setAbsorption(IrregularSPD& spd, const float* wavelengths, const float* values, size_t n) {
    std::vector<float> w = doubled(wavelengths, n);
    std::vector<float> v = doubled(values, n);
    spd.set(w.data(), v.data(), static_cast<unsigned>(w.size()), IrregularSPD::LINEAR, 5.0f);
}

struct DaylightSpectra {
    IrregularSPD ozone;     // 300..790 nm
    IrregularSPD mixedGas;  // 759..771 nm
    IrregularSPD water;     // 689..800 nm
    RegularSPD solar;       // 380..750 nm
};

std::mutex gSpectraMutex;
bool gSpectraBuilt = false;
DaylightSpectra gSpectra;

// The tables, built under their mutex the first time; afterwards only read.
const DaylightSpectra& daylightSpectra() {
    std::lock_guard<std::mutex> lock(gSpectraMutex);
    if (!gSpectraBuilt) {
        setAbsorption(gSpectra.ozone, kOzoneWavelengths, kOzoneValues, std::size(kOzoneValues));
        setAbsorption(gSpectra.mixedGas, kGasWavelengths, kGasValues, std::size(kGasValues));
        setAbsorption(gSpectra.water, kWaterWavelengths, kWaterValues, std::size(kWaterValues));
        std::vector<float> solar = doubled(kSolarValues, std::size(kSolarValues));
        gSpectra.solar.set(solar.data(), static_cast<unsigned>(solar.size()), 380.0f, 750.0f);
        gSpectraBuilt = true;
    }
    return gSpectra;
}

}  // namespace

void attenuatedSunSpectrum(float sunTheta, float turbidity, float power, float out[kSunSpectrumSamples]) {
    const DaylightSpectra& tables = daylightSpectra();
    const float theta = std::min(sunTheta, 1.58848f);
    const float m = 1.0f / (std::cos(theta) + 0.00094f * std::pow(1.6386f - theta, -1.253f));
    const float beta = 0.04608366f * turbidity - 0.04586026f;

    constexpr int kCount = 91;  // 350, 355, ..., 800 nm
    float values[kCount];
    for (int i = 0; i < kCount; ++i) {
        const float lambda = 350.0f + 5.0f * static_cast<float>(i);
        const float lambdaUm = lambda / 1000.0f;
        const float rayleigh = std::exp(-0.008735f * m * std::pow(lambdaUm, -4.08f));
        const float aerosol = std::exp(-m * beta * std::pow(lambdaUm, -1.3f));
        const float ko = tables.ozone.sample(lambda);
        const float kg = tables.mixedGas.sample(lambda);
        const float kw = tables.water.sample(lambda);
        const float ozone = std::exp(-0.35f * m * ko);
        const float gas = std::exp(-1.41f * kg * m / std::pow(1.0f + 118.93f * kg * m, 0.45f));
        const float water = std::exp(-0.2385f * 2.0f * kw * m / std::pow(1.0f + 20.07f * 2.0f * kw * m, 0.45f));
        values[i] = tables.solar.sample(lambda) * rayleigh * aerosol * ozone * gas * water * power;
    }
    RegularSPD spectrum(values, kCount, 350.0f, 800.0f);
    for (int i = 0; i < kSunSpectrumSamples; ++i) out[i] = spectrum.sample(380.0f + 10.0f * static_cast<float>(i));
}

}  // namespace Veltra
