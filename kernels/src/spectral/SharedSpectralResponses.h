// The film response and the wavelength distribution of the bound colour tables, built once for all the kernel
// calls that bind the same tables. A launch binds its scene for every chunk of blocks, and a render launches
// once per slice; the responses depend on the tables' values alone, so each call looks them up here instead of
// building them again.
#pragma once

#include <memory>

#include "spectral/FilmResponse.h"
#include "spectral/SpectralTables.h"
#include "spectral/WavelengthDistribution.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

struct SpectralResponses {
    FilmResponse filmResponse;           // of the tables
    WavelengthDistribution wavelengths;  // of the tables and filmResponse
};

// The responses of the tables' transfer tables, red, green and blue basis spectra and matrix (the inputs of
// buildFilmResponse and buildWavelengthDistribution), the same as those functions build: the ones built last
// when every input holds the same bits as then, else built now and kept for the next call. Safe from any
// thread; what it returns stays valid as long as the caller holds it.
std::shared_ptr<const SpectralResponses> sharedSpectralResponses(const SpectralTables& tables);

}  // namespace Veltra::kernels
