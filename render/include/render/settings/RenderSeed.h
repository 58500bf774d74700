// The program's render seed: the one value every per-render random stream starts from, so the same scene,
// seed and sample count give the same image. A constant unless a test or the command line sets it.
#pragma once

#include <cstdint>

namespace Veltra {

inline constexpr uint32_t kDefaultRenderSeed = 0x5EED1234u;

uint32_t renderSeed();
void setRenderSeed(uint32_t seed);

}  // namespace Veltra
