// The combined Tausworthe generator LFSR113 (four 32-bit words): the project's one source of pseudo-random
// 32-bit numbers for noise seeds, films, samplers and the device's random state.
#pragma once

#include <cstdint>

namespace Veltra {

struct Lfsr113 {
    uint32_t z[4] = {0, 0, 0, 0};

    // Seeds the four words by 69069 steps from seed, each raised to its minimum where it falls below it.
    void seed(uint32_t seed);
    // Advances the state by one step and returns the combined output.
    uint32_t next();
};

}  // namespace Veltra
