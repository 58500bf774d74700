// Storage of the program's render seed.
#include "render/settings/RenderSeed.h"

#include <atomic>

namespace Veltra {

namespace {
std::atomic<uint32_t> currentSeed{kDefaultRenderSeed};
}

uint32_t renderSeed() { return currentSeed.load(); }
void setRenderSeed(uint32_t seed) { currentSeed.store(seed); }

}  // namespace Veltra
