// Construction of the render device base: seeding of its random state from the monotonic clock and the
// object's address, and the generator step, both through the project's one LFSR113 generator.
#include <ctime>

#include "render/device/RenderDevice.h"

#include "foundation/Lfsr113.h"

namespace Veltra {
namespace {

uint32_t monotonicTimeLow32() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t nanoseconds = static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
    return static_cast<uint32_t>(nanoseconds);
}

}  // namespace

RenderDevice::RenderDevice() : randomState_(std::make_unique<RandomState>()) {
    *randomState_ = seededRandomState(monotonicTimeLow32(), reinterpret_cast<uintptr_t>(this));
}

RenderDevice::RenderDevice(uint32_t time, uint64_t address)
    : randomState_(std::make_unique<RandomState>(seededRandomState(time, address))) {}

RenderDevice::RandomState RenderDevice::seededRandomState(uint32_t time, uint64_t address) {
    Lfsr113 generator;
    generator.seed(time ^ static_cast<uint32_t>(address));
    return {generator.z[0], generator.z[1], generator.z[2], generator.z[3]};
}

void RenderDevice::stepRandomState(RandomState& z) {
    Lfsr113 generator{{z[0], z[1], z[2], z[3]}};
    generator.next();
    z = {generator.z[0], generator.z[1], generator.z[2], generator.z[3]};
}

}  // namespace Veltra
