// Black bodies evaluated exactly by Planck's law at the sampled wavelengths. Normalised black bodies have
// luminance 1 whatever their temperature; unnormalised ones are scaled so that 6500 K has luminance 1, so that
// a hotter body is brighter.
#pragma once

#include "spectral/SampledSpectrum.h"
#include "spectral/SampledWavelengths.h"
#include "spectral/SpectralTables.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Spectral radiance of a black body (W / (m^2 sr m)) at a wavelength in nanometres and a temperature in
// kelvin; 0 for a temperature that is not above 0.
float planck(float lambdaNm, float kelvin);

// Luminance (Y of the transfer tables) of planck(., kelvin).
float blackbodyLuminance(const SpectralTables& tables, float kelvin);

// The black body of an emission at the path's wavelengths.
SampledSpectrum blackbodySpectrum(const SpectralTables& tables, float kelvin, bool normalize,
                                  const SampledWavelengths& lambda);

}  // namespace Veltra::kernels
