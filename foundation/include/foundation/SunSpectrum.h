// The sun's spectral radiance after the atmosphere, as the analytic daylight model of Preetham, Shirley and
// Smits (1999) gives it: the extraterrestrial solar spectrum attenuated by Rayleigh and aerosol scattering and
// by ozone, mixed-gas and water-vapour absorption along the air mass of the sun's zenith angle. The render
// core's daylight model and the render kernels both evaluate it from the same published tables.
#pragma once

namespace Veltra {

inline constexpr int kSunSpectrumSamples = 34;  // 380, 390, ..., 710 nm

// The attenuated sun radiance times power at 380, 390, ..., 710 nm for a sun at zenith angle theta (radians;
// clamped to 1.58848, just below the horizon) and the sky turbidity.
void attenuatedSunSpectrum(float theta, float turbidity, float power, float out[kSunSpectrumSamples]);

}  // namespace Veltra
