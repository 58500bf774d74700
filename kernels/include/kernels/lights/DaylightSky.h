// The daylight environment of "cuSunSky" / "cuVisibleSunSky": the Perez sky of the analytic daylight model
// (Preetham, Shirley and Smits 1999) from the uploaded coefficients, and the sun as a disc of its angular
// radius with the attenuated solar spectrum. Film radiance 1 stands for 31,831 cd/m^2, the luminance of a white
// diffuse surface under 100,000 lux, so that a white surface in full sun reads about 1 at power 1; the sun's
// irradiance does not change with its size.
#pragma once

#include "foundation/SunSpectrum.h"
#include "kernels/scene/KernelMath.h"
#include "render/devicedata/EnvironmentLayout.h"
#include "spectral/SampledWavelengths.h"
#include "spectral/SpectralTables.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Luminance in cd/m^2 of film radiance 1.
inline constexpr float kDaylightLuminanceUnit = 31830.989f;

struct DaylightView {
    DaylightModelData block{};
    bool present = false;
    // The sun: direction, frame of its cone and its spectral radiance in film units at 380, 390, ..., 710 nm;
    // no sun below the horizon.
    bool sun = false;
    Vec3f sunDirection{0, 1, 0};
    Vec3f sunTangent1{1, 0, 0};
    Vec3f sunTangent2{0, 0, 1};
    double oneMinusCosSun = 0;  // 1 - cos(angular radius), kept in double: it is about 1e-5
    float cosSun = 1;
    float sunSolidAngle = 0;
    float sunRadiance[kSunSpectrumSamples] = {};
    // The new daylight model's sky and sun tints (luminance 1), from the sky and sunset colours.
    RgbColor skyTint{1, 1, 1};
    RgbColor sunTint{1, 1, 1};
    bool tinted = false;
};

// Prepares the view of a sun-and-sky block (the sun spectrum is evaluated here, once per binding).
DaylightView prepareDaylight(const DaylightModelData& block);

// The sky's linear RGB radiance in direction (unit, y up); directions below the horizon see the horizon.
RgbColor daylightSky(const DaylightView& daylight, const SpectralTables& spectral, const Vec3f& direction);
// The sky's CIE xyY (luminance in cd/m^2) of the old model, for checks against the Perez formula.
XyzColor daylightSkyxyY(const DaylightView& daylight, const Vec3f& direction);

bool insideSun(const DaylightView& daylight, const Vec3f& direction);
// The sun's radiance at the path's wavelengths (inside its disc; callers test insideSun).
SampledSpectrum sunSpectrum(const DaylightView& daylight, const SampledWavelengths& lambda);
// A direction in the sun's cone, uniformly by solid angle (density 1 / sunSolidAngle).
Vec3f sampleSun(const DaylightView& daylight, Vec2f u);

}  // namespace Veltra::kernels
