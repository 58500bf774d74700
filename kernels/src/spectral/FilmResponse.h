// The film's channel responses: how much each wavelength of a path sample adds to the film's red, green and
// blue. The colour matching functions through the XYZ-to-RGB matrix go negative (red between blue and green,
// green at both ends), so a sample that carries light only there adds a negative value, and converged images of
// saturated colours keep noise below zero. These responses are never negative: each channel answers only where
// its own basis spectrum holds the whole flat spectrum (so the other primaries, which are zero there, add
// nothing to it), shaped there like its matching function and normalised so that the flat spectrum is white.
// Every colour lifted from RGB, and every product of such colours along a path, is constant over the basis
// bins and reads as its RGB value there: the film's answer is exact for them, with no clamp and no bias.
#pragma once

#include <cstdint>

#include "spectral/SampledSpectrum.h"
#include "spectral/SampledWavelengths.h"
#include "spectral/SpectralTables.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// A basis bin belongs to a channel when the channel's basis spectrum holds the whole flat spectrum there (to
// rounding): a bin the others share even a little of (0.997 and 0.994 in two of them) would let those others
// into the channel.
inline constexpr float kWholeBinShare = 0.9999f;

struct FilmResponse {
    // Per channel and transfer bin, per nanometre: the estimate of a channel is the mean over the sample's
    // wavelengths of radiance x response / density.
    float channel[3][kTransferEntries] = {};
    bool valid = false;
};

// From the bound transfer tables, XYZ-to-RGB matrix and basis spectra; invalid (the film then takes the
// matching functions) when one of them is missing or a channel owns no bin.
void buildFilmResponse(const SpectralTables& tables, FilmResponse& out);

// The film's RGB estimate of a radiance sampled at the path's wavelengths: through the tables' film response
// when it is bound and valid, otherwise through XYZ and the matrix. A terminated wavelength counts nothing.
RgbColor spectrumToRgb(const SpectralTables& tables, const SampledSpectrum& radiance, const SampledWavelengths& lambda);

}  // namespace Veltra::kernels
