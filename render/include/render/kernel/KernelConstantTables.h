// The constant tables every render thread uploads when it prepares its device: the colour matching table, the
// two RGB basis spectra tables and the noise permutation. Built once per process, on first use.
#pragma once

#include <array>
#include <cstdint>

namespace Veltra {

struct KernelConstantTables {
    static constexpr uint32_t kColorMatchingEntries = 942;  // 830 nm down to 360 nm by 0.5 nm, then one more
    static constexpr uint32_t kBasisEntries = 64;
    static constexpr uint32_t kNoiseEntries = 1024;

    // (x-bar, y-bar, z-bar, 0) per entry; the last entry is half the 360 nm values.
    std::array<float, kColorMatchingEntries * 4> colorMatching{};
    // White, cyan, magenta, yellow per entry.
    std::array<float, kBasisEntries * 4> basisFirst{};
    // Red, green, blue, 0 per entry.
    std::array<float, kBasisEntries * 4> basisSecond{};
    // A 256-entry permutation repeated to 512 entries, stored twice.
    std::array<int32_t, kNoiseEntries> noise{};
};

// Built under a global mutex by the first caller in the process; afterwards only read.
const KernelConstantTables& kernelConstantTables();
// How many times the tables were built (1 once built).
int kernelConstantTableBuilds();

// XYZ of the flat spectrum of 1 through the transfer tables the colour kernels build from the colour matching
// table (380 to 720 nm, so Y is 1 and X and Z are near it but not 1).
std::array<double, 3> flatSpectrumXyz(const KernelConstantTables& tables);
// The XYZ-to-RGB matrix the render devices get: each row of the colour space's matrix scaled so that the flat
// spectrum, the one greys lift to, comes back as RGB (1, 1, 1).
void whiteBalancedXyzToRgb(const float (&matrix)[3][3], float (&out)[3][3]);

}  // namespace Veltra
