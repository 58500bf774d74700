// The density the path's eight wavelengths are drawn from when the colour tables are bound, constant over each
// 2 nm transfer bin. With the film's channel responses (FilmResponse.h) each channel's band gets a fixed number
// of the eight wavelengths, drawn by its response. Without them: half the visible-range density, half the summed
// magnitude of the film's three RGB matching functions (the transfer tables through the XYZ-to-RGB matrix), so
// that wavelengths where the channels respond strongly, and with opposite signs, get more samples. Either way
// the estimate stays unbiased for what the film reads, since each wavelength is divided by its own density.
#pragma once

#include <cstdint>

#include "spectral/SampledWavelengths.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

struct SpectralTables;

inline constexpr uint32_t kWavelengthBins = 170;  // the transfer tables' bins
inline constexpr float kWavelengthBinWidth = 2.0f;
// Entries of the guide table that starts the search for a cumulative probability (a power of two, so that the
// entry of u is exactly floor(u * kWavelengthGuideEntries)).
inline constexpr uint32_t kWavelengthGuideEntries = 1024;

struct WavelengthDistribution {
    // The cumulative probability runs through the bins in the order of `order` (their own order, or the film
    // response's bands one after the other).
    float cdf[kWavelengthBins + 1] = {};  // cdf[0] = 0, cdf[kWavelengthBins] = 1
    uint8_t order[kWavelengthBins] = {};  // the bin at each position of the cumulative table
    float density[kWavelengthBins] = {};  // per nanometre, within each bin (indexed by bin)
    // guide[j]: the position of the cumulative table that holds the cumulative probability
    // j / kWavelengthGuideEntries, where the search for any u in [j, j + 1) / kWavelengthGuideEntries starts (a
    // few steps on, where a search of the whole cumulative table took eight unpredictable ones).
    uint8_t guide[kWavelengthGuideEntries] = {};
    bool valid = false;
};

// From the bound film response, else the transfer tables and matrix; invalid (sampling falls back to the visible density) when the
// transfer tables are missing or give no response.
void buildWavelengthDistribution(const SpectralTables& tables, WavelengthDistribution& out);
// The guide table of a distribution whose cumulative table is filled.
void buildWavelengthGuide(WavelengthDistribution& distribution);

// Eight wavelengths at u, u + 1/8, ..., u + 7/8 (wrapped) of the distribution's cumulative probability,
// each with its density; the visible-range sampling when the distribution is null or invalid.
SampledWavelengths sampleWavelengths(const WavelengthDistribution* distribution, float u);

}  // namespace Veltra::kernels
