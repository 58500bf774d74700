// Seeding and stepping of the LFSR113 generator.
#include "foundation/Lfsr113.h"

namespace Veltra {

namespace {

// State words below 2, 8, 16 and 128 would lose all their bits to the masks in next and stay at
// zero, so small ones are raised.
uint32_t atLeast(uint32_t value, uint32_t minimum, uint32_t raise) { return value < minimum ? value + raise : value; }

}  // namespace

// Each word is derived from the one before; seed 0 starts z[0] at 2. Ten results are discarded to
// mix the state.
void Lfsr113::seed(uint32_t seed) {
    z[0] = atLeast(seed * 69069u, 2u, 2u);
    z[1] = atLeast(z[0] * 69069u, 8u, 8u);
    z[2] = atLeast(z[1] * 69069u, 16u, 16u);
    z[3] = atLeast(z[2] * 69069u, 128u, 128u);
    for (int i = 0; i < 10; ++i) next();
}

uint32_t Lfsr113::next() {
    z[0] = ((z[0] & 0xFFFFFFFEu) << 18) ^ (((z[0] << 6) ^ z[0]) >> 13);
    z[1] = ((z[1] & 0xFFFFFFF8u) << 2) ^ (((z[1] << 2) ^ z[1]) >> 27);
    z[2] = ((z[2] & 0xFFFFFFF0u) << 7) ^ (((z[2] << 13) ^ z[2]) >> 21);
    z[3] = ((z[3] & 0xFFFFFF80u) << 13) ^ (((z[3] << 3) ^ z[3]) >> 12);
    return z[0] ^ z[1] ^ z[2] ^ z[3];
}

}  // namespace Veltra
