// Building the constant kernel tables: the CIE 1931 colour matching functions as the kernels index them, the
// RGB-to-spectrum basis spectra and the noise permutation.
#include "render/kernel/KernelConstantTables.h"

#include <memory>
#include <mutex>
#include <numeric>

#include "foundation/CieColorMatching.h"
#include "foundation/Lfsr113.h"

namespace Veltra {

namespace {

// The RGB basis spectra over the 32 bins the lifting reads (kBasisBinEdges), white, cyan, magenta, yellow, red,
// green, blue: spectra in [0, 1] whose RGB through the renderer's colour tables and its white-balanced colour
// space is their colour, red, green and blue sharing out the flat spectrum in nearly whole bins so that their
// products keep almost nothing of the other channels, as tools/colour/make_basis_spectra computes them.
constexpr float kBasisSpectra[7][32] = {
    // white
    {1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f,
     1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f,
     1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f,
     1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f},
    // cyan
    {0.000000f, 0.225646f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f,
     1.000000f, 1.000000f, 1.000000f, 1.000000f, 0.908568f, 1.000000f, 1.000000f, 1.000000f,
     1.000000f, 1.000000f, 0.000000f, 1.000000f, 1.000000f, 0.992292f, 0.000000f, 0.000000f,
     0.000000f, 0.000000f, 0.000000f, 0.000000f, 0.000000f, 0.005811f, 1.000000f, 0.882611f},
    // magenta
    {1.000000f, 0.825626f, 0.997375f, 1.000000f, 1.000000f, 1.000000f, 0.000000f, 1.000000f,
     1.000000f, 1.000000f, 1.000000f, 0.000000f, 0.205191f, 0.000000f, 0.000000f, 0.000000f,
     0.000000f, 0.000000f, 1.000000f, 0.000000f, 0.000000f, 0.025983f, 1.000000f, 1.000000f,
     1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 0.994189f, 1.000000f, 0.996174f},
    // yellow
    {1.000000f, 0.948728f, 0.002625f, 0.000000f, 0.000000f, 0.000000f, 1.000000f, 0.000000f,
     0.000000f, 0.000000f, 0.000000f, 1.000000f, 0.886241f, 1.000000f, 1.000000f, 1.000000f,
     1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 0.981725f, 1.000000f, 1.000000f,
     1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 0.000000f, 0.121215f},
    // red
    {1.000000f, 0.774354f, 0.000000f, 0.000000f, 0.000000f, 0.000000f, 0.000000f, 0.000000f,
     0.000000f, 0.000000f, 0.000000f, 0.000000f, 0.091432f, 0.000000f, 0.000000f, 0.000000f,
     0.000000f, 0.000000f, 1.000000f, 0.000000f, 0.000000f, 0.007708f, 1.000000f, 1.000000f,
     1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 0.994189f, 0.000000f, 0.117389f},
    // green
    {0.000000f, 0.174374f, 0.002625f, 0.000000f, 0.000000f, 0.000000f, 1.000000f, 0.000000f,
     0.000000f, 0.000000f, 0.000000f, 1.000000f, 0.794809f, 1.000000f, 1.000000f, 1.000000f,
     1.000000f, 1.000000f, 0.000000f, 1.000000f, 1.000000f, 0.974017f, 0.000000f, 0.000000f,
     0.000000f, 0.000000f, 0.000000f, 0.000000f, 0.000000f, 0.005811f, 0.000000f, 0.003826f},
    // blue
    {0.000000f, 0.051272f, 0.997375f, 1.000000f, 1.000000f, 1.000000f, 0.000000f, 1.000000f,
     1.000000f, 1.000000f, 1.000000f, 0.000000f, 0.113759f, 0.000000f, 0.000000f, 0.000000f,
     0.000000f, 0.000000f, 0.000000f, 0.000000f, 0.000000f, 0.018275f, 0.000000f, 0.000000f,
     0.000000f, 0.000000f, 0.000000f, 0.000000f, 0.000000f, 0.000000f, 1.000000f, 0.878785f},
};
constexpr float kBasisScale = 0.94112873f;
constexpr uint32_t kNoiseSeed = 0x1F2E3D4Cu;

// The 64 entries hold each bin twice: the colour kernels average neighbouring entries into the bins.
float basisValue(int spectrum, uint32_t entry) { return kBasisSpectra[spectrum][entry / 2] * kBasisScale; }

void build(KernelConstantTables& t) {
    for (uint32_t i = 0; i + 1 < KernelConstantTables::kColorMatchingEntries; ++i) {
        t.colorMatching[i * 4 + 0] = cieXBar[i];
        t.colorMatching[i * 4 + 1] = cieYBar[i];
        t.colorMatching[i * 4 + 2] = cieZBar[i];
    }
    const uint32_t last = KernelConstantTables::kColorMatchingEntries - 1;
    for (uint32_t c = 0; c < 3; ++c) t.colorMatching[last * 4 + c] = 0.5f * t.colorMatching[(last - 1) * 4 + c];

    for (uint32_t e = 0; e < KernelConstantTables::kBasisEntries; ++e) {
        for (int s = 0; s < 4; ++s) t.basisFirst[e * 4 + s] = basisValue(s, e);
        for (int s = 0; s < 3; ++s) t.basisSecond[e * 4 + s] = basisValue(4 + s, e);
    }

    std::array<int32_t, 256> permutation;
    std::iota(permutation.begin(), permutation.end(), 0);
    Lfsr113 random;
    random.seed(kNoiseSeed);
    for (uint32_t i = 255; i > 0; --i) std::swap(permutation[i], permutation[random.next() % (i + 1)]);
    for (uint32_t i = 0; i < KernelConstantTables::kNoiseEntries; ++i) t.noise[i] = permutation[i % 256];
}

std::mutex gTablesMutex;
std::unique_ptr<KernelConstantTables> gTables;
int gBuilds = 0;

}  // namespace

const KernelConstantTables& kernelConstantTables() {
    std::lock_guard<std::mutex> lock(gTablesMutex);
    if (gTables == nullptr) {
        auto tables = std::make_unique<KernelConstantTables>();
        build(*tables);
        gTables = std::move(tables);
        ++gBuilds;
    }
    return *gTables;
}

int kernelConstantTableBuilds() {
    std::lock_guard<std::mutex> lock(gTablesMutex);
    return gBuilds;
}

std::array<double, 3> flatSpectrumXyz(const KernelConstantTables& tables) {
    // The transfer tables' 170 bins of 2 nm take entries 900 (380 nm) down to 221 (719.5 nm), four each, and are
    // normalised by the sum of the y entries: the flat spectrum's XYZ is the ratio of the sums.
    constexpr uint32_t kFirst = 900, kCount = 170 * 4;
    double sums[3] = {0.0, 0.0, 0.0};
    for (uint32_t k = kFirst + 1 - kCount; k <= kFirst; ++k)
        for (int c = 0; c < 3; ++c) sums[c] += tables.colorMatching[k * 4 + c];
    return {sums[0] / sums[1], 1.0, sums[2] / sums[1]};
}

void whiteBalancedXyzToRgb(const float (&matrix)[3][3], float (&out)[3][3]) {
    const std::array<double, 3> white = flatSpectrumXyz(kernelConstantTables());
    for (int r = 0; r < 3; ++r) {
        const double w = matrix[r][0] * white[0] + matrix[r][1] * white[1] + matrix[r][2] * white[2];
        for (int c = 0; c < 3; ++c) out[r][c] = static_cast<float>(w > 0.0 ? matrix[r][c] / w : matrix[r][c]);
    }
}

}  // namespace Veltra
