// Storage of the program's render seed, and the text form that the environment gives it in.
#include "render/settings/RenderSeed.h"

#include <atomic>
#include <charconv>

namespace Veltra {

namespace {
std::atomic<uint32_t> currentSeed{kDefaultRenderSeed};
}

uint32_t renderSeed() { return currentSeed.load(); }
void setRenderSeed(uint32_t seed) { currentSeed.store(seed); }

bool parseRenderSeed(std::string_view text, uint32_t& seed) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    seed = value;
    return true;
}

}  // namespace Veltra
