// The program's render seed: the one value every per-render random stream starts from, so the same scene,
// seed and sample count give the same image. A constant unless a test or the command line sets it.
#pragma once

#include <cstdint>
#include <string_view>

namespace Veltra {

inline constexpr uint32_t kDefaultRenderSeed = 0x5EED1234u;

uint32_t renderSeed();
void setRenderSeed(uint32_t seed);

// The environment variable that sets the render seed for tests and benchmarks.
inline constexpr const char* kRenderSeedVariable = "VELTRA_RENDER_SEED";
// A decimal integer from 0 to 4294967295, nothing around it; false (seed untouched) otherwise.
bool parseRenderSeed(std::string_view text, uint32_t& seed);

}  // namespace Veltra
