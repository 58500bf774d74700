// The colour tables the host copies into "TRANSFER_X/Y/Z" and "WHITE" .. "BLUE": kInitSpectrum1 resamples the
// render core's colour matching table onto the kernels' wavelength grid, kInitSpectrum2 bins the two basis
// spectra tables. The resampling itself is the spectral code's (spectral/SpectralTables.h).
#include "program/KernelRegistrar.h"
#include "spectral/SpectralTables.h"
#include "utility/UtilityAccess.h"
#include "utility/UtilityGroups.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

constexpr uint32_t basisSourceEntries = 64;

// (source, int32 900 = the entry of the grid's first wavelength, x, y, z): one block.
void initSpectrum1(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    if (range.begin != 0) return;
    if (launch.parameterAs<int32_t>(1) != int32_t(kFirstTransferEntry))
        return launch.reportFault("the colour matching table's first row is not the one the tables start at");
    const float* source = requiredSpan<const float>(launch, launch.parameterAs<uint64_t>(0), kColorMatchingEntries * 4);
    float* out[3];
    for (int k = 0; k < 3; ++k) out[k] = requiredSpan<float>(launch, launch.parameterAs<uint64_t>(2 + k), kTransferEntries);
    if (!source || !out[0] || !out[1] || !out[2]) return;
    buildTransferTables(source, out[0], out[1], out[2]);
}

// (first, second, white, cyan, magenta, yellow, red, green, blue): one block.
void initSpectrum2(const CpuKernelLaunch& launch, const CpuBlockRange& range) {
    if (range.begin != 0) return;
    const float* first = requiredSpan<const float>(launch, launch.parameterAs<uint64_t>(0), basisSourceEntries * 4);
    const float* second = requiredSpan<const float>(launch, launch.parameterAs<uint64_t>(1), basisSourceEntries * 4);
    float* out[7];
    bool ok = first && second;
    for (int k = 0; k < 7; ++k) {
        out[k] = requiredSpan<float>(launch, launch.parameterAs<uint64_t>(2 + k), kBasisSpectrumEntries);
        ok = ok && out[k];
    }
    if (ok) buildBasisSpectra(first, second, out);
}

}  // namespace

void registerColourTableKernels(KernelRegistrar& registrar) {
    registrar.add("kInitSpectrum1", {8, 4, 8, 8, 8}, initSpectrum1);
    registrar.add("kInitSpectrum2", {8, 8, 8, 8, 8, 8, 8, 8, 8}, initSpectrum2);
}

}  // namespace Veltra::kernels
