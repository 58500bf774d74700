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

// Smits' RGB-to-spectrum basis (ten equal bins over the visible range), white, cyan, magenta, yellow, red,
// green, blue.
constexpr float kSmitsBasis[7][10] = {
    {1.0000f, 1.0000f, 0.9999f, 0.9993f, 0.9992f, 0.9998f, 1.0000f, 1.0000f, 1.0000f, 1.0000f},
    {0.9710f, 0.9426f, 1.0007f, 1.0007f, 1.0007f, 1.0007f, 0.1564f, 0.0000f, 0.0000f, 0.0000f},
    {1.0000f, 1.0000f, 0.9685f, 0.2229f, 0.0000f, 0.0458f, 0.8369f, 1.0000f, 1.0000f, 0.9959f},
    {0.0001f, 0.0000f, 0.1088f, 0.6651f, 1.0000f, 1.0000f, 0.9996f, 0.9586f, 0.9685f, 0.9840f},
    {0.1012f, 0.0515f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.8325f, 1.0149f, 1.0149f, 1.0149f},
    {0.0000f, 0.0000f, 0.0273f, 0.7937f, 1.0000f, 0.9418f, 0.1719f, 0.0000f, 0.0000f, 0.0025f},
    {1.0000f, 1.0000f, 0.8916f, 0.3323f, 0.0000f, 0.0000f, 0.0003f, 0.0369f, 0.0483f, 0.0496f},
};
constexpr float kBasisScale = 0.94112873f;
constexpr uint32_t kNoiseSeed = 0x1F2E3D4Cu;

// Each of the 64 entries takes the bin its centre falls in.
float basisValue(int spectrum, uint32_t entry) {
    const uint32_t bin = (entry * 10 + 5) / KernelConstantTables::kBasisEntries;
    return kSmitsBasis[spectrum][bin < 10 ? bin : 9] * kBasisScale;
}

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

}  // namespace Veltra
