// The colour tables the kernels get uploaded and what transport does with them: the transfer tables
// "TRANSFER_X/Y/Z" (170 bins of 2 nm from 380 nm, normalised so that a constant spectrum of 1 has Y = 1),
// the seven RGB basis spectra "WHITE" .. "BLUE" (32 bins from 380 to 720 nm, the range of Smits' basis, of
// kBasisBinEdges; the stored values of the constant tables), and "cuXyzToRgbMatrix". The build functions turn
// the host's constant tables into the uploaded forms; the colour initialisation kernels call them.
#pragma once

#include <cstdint>

#include "spectral/SampledSpectrum.h"
#include "spectral/SampledWavelengths.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

inline constexpr uint32_t kTransferEntries = 170;
inline constexpr float kTransferBinWidth = 2.0f;
inline constexpr uint32_t kBasisSpectrumEntries = 32;
// The basis bins' edges in nanometres, on the transfer bins' 2 nm grid, as tools/colour/make_basis_spectra
// searched them: narrow where the primaries meet (the blue-green crossing near 490 nm and the green-red one
// near 585 nm) and shaped so that the primaries own whole bins where they cancel each other's responses (red
// the violet end, blue the far red), so that light passed between walls of two primaries keeps little.
inline constexpr uint16_t kBasisBinEdges[kBasisSpectrumEntries + 1] = {
    380, 410, 414, 444, 454, 464, 476, 486, 490, 494, 498, 502, 532, 534, 552, 566, 576,
    580, 582, 586, 588, 590, 592, 594, 596, 600, 606, 614, 626, 642, 672, 684, 720};
// The basis spectra are uploaded multiplied by this factor; lifting divides it out again.
inline constexpr float kBasisSpectrumScale = 0.94112873f;
// Entries of the host's colour matching table: 830 nm down to 360 nm by 0.5 nm, then one more.
inline constexpr uint32_t kColorMatchingEntries = 942;
// The entry of the table's first wavelength, kVisibleMinWavelength (the row number the host passes with it).
inline constexpr uint32_t kFirstTransferEntry = uint32_t(2.0f * (830.0f - kVisibleMinWavelength));
static_assert(kFirstTransferEntry == 900);

enum BasisSpectrum : int { BASIS_WHITE, BASIS_CYAN, BASIS_MAGENTA, BASIS_YELLOW, BASIS_RED, BASIS_GREEN, BASIS_BLUE };

struct XyzColor {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
struct RgbColor {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

struct WavelengthDistribution;
struct FilmResponse;

// Views of the uploaded tables (any may be null only in tests that do not use it).
struct SpectralTables {
    const float* transfer[3] = {nullptr, nullptr, nullptr};  // kTransferEntries floats each
    const float* basis[7] = {};                              // kBasisSpectrumEntries floats each
    float xyzToRgb[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // row 0 first
    // The density camera paths draw their wavelengths from, built from the tables above where they are
    // bound; null: the visible-range density.
    const WavelengthDistribution* wavelengths = nullptr;
    // The film's non-negative channel responses built from the tables above where they are bound; null: the
    // film reads radiance through XYZ and the matrix.
    const FilmResponse* response = nullptr;
};

// From the host colour matching table (kColorMatchingEntries x (x, y, z, 0)): each bin is the mean of its four
// half-nanometre samples, all divided by the sum of the y bins times the bin width.
void buildTransferTables(const float* colorMatching, float* x, float* y, float* z);
// From the two host basis tables (64 entries of white, cyan, magenta, yellow and of red, green, blue, 0): each
// of the 32 bins is the mean of two neighbouring entries. out[k] receives spectrum k of BasisSpectrum.
void buildBasisSpectra(const float* first, const float* second, float* const out[7]);

inline uint32_t transferBin(float lambda) {
    const float f = (lambda - kVisibleMinWavelength) * (1.0f / kTransferBinWidth);
    if (!(f > 0.0f)) return 0;
    const uint32_t i = static_cast<uint32_t>(f);
    return i < kTransferEntries ? i : kTransferEntries - 1;
}
constexpr bool basisBinEdgesFit() {
    if (kBasisBinEdges[0] != kVisibleMinWavelength || kBasisBinEdges[kBasisSpectrumEntries] != kVisibleMaxWavelength)
        return false;
    for (uint32_t k = 0; k < kBasisSpectrumEntries; ++k)
        if (kBasisBinEdges[k + 1] <= kBasisBinEdges[k] || kBasisBinEdges[k] % 2 != 0) return false;
    return true;
}
static_assert(basisBinEdgesFit(), "basis bins cover the range in whole transfer bins");

// The basis bin of each transfer bin.
struct BasisBinTable {
    uint8_t bin[kTransferEntries] = {};
    constexpr BasisBinTable() {
        uint32_t k = 0;
        for (uint32_t i = 0; i < kTransferEntries; ++i) {
            const float lo = kVisibleMinWavelength + static_cast<float>(i) * kTransferBinWidth;
            while (k + 1 < kBasisSpectrumEntries && lo >= static_cast<float>(kBasisBinEdges[k + 1])) ++k;
            bin[i] = static_cast<uint8_t>(k);
        }
    }
};
inline constexpr BasisBinTable kBasisBinOfTransferBin{};
inline uint32_t basisBin(float lambda) { return kBasisBinOfTransferBin.bin[transferBin(lambda)]; }

// The spectrum of a linear RGB value at the path's wavelengths. Greys lift to the constant spectrum of their
// value; colours combine the basis spectra (Smits' construction). Negative components count as 0.
SampledSpectrum liftRgb(const SpectralTables& tables, RgbColor rgb, const SampledWavelengths& lambda);
// liftRgb limited to [0, 1], for reflectances and transmittances.
SampledSpectrum liftReflectance(const SpectralTables& tables, RgbColor rgb, const SampledWavelengths& lambda);

// The estimate of CIE XYZ from a radiance sampled at the path's wavelengths (a terminated wavelength counts
// nothing).
XyzColor spectrumToXyz(const SpectralTables& tables, const SampledSpectrum& radiance,
                       const SampledWavelengths& lambda);
RgbColor xyzToRgb(const SpectralTables& tables, const XyzColor& xyz);
// XYZ of a spectrum given as a function over the tables' bins (evaluated at each bin centre); for colours
// that are defined by a spectrum (the Gaussian spectrum texture).
template <typename SpectrumFunction>
XyzColor integrateToXyz(const SpectralTables& tables, SpectrumFunction&& spectrum) {
    XyzColor c;
    for (uint32_t i = 0; i < kTransferEntries; ++i) {
        const float value = spectrum(kVisibleMinWavelength + (static_cast<float>(i) + 0.5f) * kTransferBinWidth) *
                            kTransferBinWidth;
        c.x += value * tables.transfer[0][i];
        c.y += value * tables.transfer[1][i];
        c.z += value * tables.transfer[2][i];
    }
    return c;
}

}  // namespace Veltra::kernels
