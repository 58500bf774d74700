// The daylight coefficients as the kernels read them (308 bytes): Perez sky coefficients and zenith values,
// the sun's frame and angular radius, its attenuated spectral radiance at 380..710 nm, and the logarithms of
// the sky and sunset colours.
#pragma once

#include <cstddef>
#include <cstdint>

namespace devicedata {

struct DaylightCoefficients {
    static constexpr int kSunSpectrumCount = 34;  // 380, 390, ..., 710 nm

    int32_t model;
    float power;
    float turbidity;
    float pad0;
    float perezY[5];
    float pad1;
    float perezX[5];
    float pad2;
    float perezChromaY[5];
    float zenithY;  // divided by the Perez function at the zenith, times the power
    float zenithX;
    float zenithChromaY;
    float sunTheta;  // zenith angle, clamped to 1.745
    float sunPhi;    // azimuth in [0, 2 pi)
    float cosSunRadius;
    float sunDirection[3];
    float sunTangent1[3];
    float sunTangent2[3];
    float sunSpectrum[kSunSpectrumCount];
    float sunAboveHorizon;  // 1 or 0
    float logSkyColor[3];     // -100 for a channel that is not positive
    float logSunsetColor[3];
};
static_assert(sizeof(DaylightCoefficients) == 77 * 4);
static_assert(offsetof(DaylightCoefficients, perezY) == 16);
static_assert(offsetof(DaylightCoefficients, perezX) == 40);
static_assert(offsetof(DaylightCoefficients, perezChromaY) == 64);
static_assert(offsetof(DaylightCoefficients, zenithY) == 84);
static_assert(offsetof(DaylightCoefficients, sunTheta) == 96);
static_assert(offsetof(DaylightCoefficients, cosSunRadius) == 104);
static_assert(offsetof(DaylightCoefficients, sunDirection) == 108);
static_assert(offsetof(DaylightCoefficients, sunSpectrum) == 144);
static_assert(offsetof(DaylightCoefficients, sunAboveHorizon) == 280);
static_assert(offsetof(DaylightCoefficients, logSkyColor) == 284);

}  // namespace devicedata
