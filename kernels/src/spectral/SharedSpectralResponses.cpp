// The responses built last, and the check that a call's tables are the ones they were built from.
#include "spectral/SharedSpectralResponses.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

// A lookup compares the caller's tables by value with the copies kept beside the last responses,
// and on a mismatch copies the inputs and builds both responses anew. The mutex covers only
// reading and replacing the shared pointer, so comparing and building run outside it. This works
// because a built object is not modified once it is published.
constexpr BasisSpectrum kPrimaries[3] = {BASIS_RED, BASIS_GREEN, BASIS_BLUE};

// The inputs the responses were built from, copied (the bound tables may be rewritten in place).
struct BuiltResponses {
    // Tells an unbound table from a bound one that holds zeros.
    bool transferBound[3] = {};
    float transfer[3][kTransferEntries] = {};
    bool primaryBound[3] = {};
    float primary[3][kBasisSpectrumEntries] = {};
    float xyzToRgb[3][3] = {};
    SpectralResponses responses;
};

bool sameTable(bool bound, const float* copy, const float* table, uint32_t count) {
    // Bits are compared, not values: 0 and -0 differ, which costs only a rebuild.
    return bound == (table != nullptr) && (table == nullptr || std::memcmp(copy, table, count * sizeof(float)) == 0);
}

bool builtFrom(const BuiltResponses& built, const SpectralTables& tables) {
    for (int c = 0; c < 3; ++c)
        if (!sameTable(built.transferBound[c], built.transfer[c], tables.transfer[c], kTransferEntries) ||
            !sameTable(built.primaryBound[c], built.primary[c], tables.basis[kPrimaries[c]], kBasisSpectrumEntries))
            return false;
    return std::memcmp(built.xyzToRgb, tables.xyzToRgb, sizeof built.xyzToRgb) == 0;
}

std::shared_ptr<const BuiltResponses> buildResponses(const SpectralTables& tables) {
    auto built = std::make_shared<BuiltResponses>();
    for (int c = 0; c < 3; ++c) {
        if ((built->transferBound[c] = tables.transfer[c] != nullptr))
            std::copy_n(tables.transfer[c], kTransferEntries, built->transfer[c]);
        const float* basis = tables.basis[kPrimaries[c]];
        if ((built->primaryBound[c] = basis != nullptr)) std::copy_n(basis, kBasisSpectrumEntries, built->primary[c]);
    }
    std::memcpy(built->xyzToRgb, tables.xyzToRgb, sizeof built->xyzToRgb);
    SpectralTables inputs = tables;
    buildFilmResponse(inputs, built->responses.filmResponse);
    // The film response must be complete and bound before the wavelength distribution is built,
    // since that takes it as an input; binding it in a local copy leaves the caller's tables
    // untouched.
    inputs.response = &built->responses.filmResponse;
    buildWavelengthDistribution(inputs, built->responses.wavelengths);
    return built;
}

std::mutex lastBuiltMutex;
std::shared_ptr<const BuiltResponses> lastBuilt;

}  // namespace

std::shared_ptr<const SpectralResponses> sharedSpectralResponses(const SpectralTables& tables) {
    std::shared_ptr<const BuiltResponses> built;
    {
        std::lock_guard lock(lastBuiltMutex);
        built = lastBuilt;
    }
    if (!built || !builtFrom(*built, tables)) {
        // Threads that miss together each build their own copy, and the last one stored is kept.
        built = buildResponses(tables);
        std::lock_guard lock(lastBuiltMutex);
        lastBuilt = built;
    }
    // The returned pointer shares ownership of the whole built object, so it outlives a
    // replacement of lastBuilt.
    return {built, &built->responses};
}

}  // namespace Veltra::kernels
