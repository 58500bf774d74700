// Construction of the render device base: seeding of its random state from the monotonic clock and the
// object's address, and the generator step.
#include <ctime>

#include "render/device/RenderDevice.h"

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
    const uint32_t s = time ^ static_cast<uint32_t>(address);
    RandomState z;
    z[0] = s * 69069u;
    if (z[0] < 2) z[0] += 2;
    z[1] = z[0] * 69069u;
    if (z[1] < 8) z[1] += 8;
    z[2] = z[1] * 69069u;
    if (z[2] < 16) z[2] += 16;
    z[3] = z[2] * 69069u;
    if (z[3] < 128) z[3] += 128;
    for (int i = 0; i < 10; ++i) stepRandomState(z);
    return z;
}

void RenderDevice::stepRandomState(RandomState& z) {
    z[0] = ((z[0] & 0xFFFFFFFEu) << 18) ^ (((z[0] << 6) ^ z[0]) >> 13);
    z[1] = ((z[1] & 0xFFFFFFF8u) << 2) ^ (((z[1] << 2) ^ z[1]) >> 27);
    z[2] = ((z[2] & 0xFFFFFFF0u) << 7) ^ (((z[2] << 13) ^ z[2]) >> 21);
    z[3] = ((z[3] & 0xFFFFFF80u) << 13) ^ (((z[3] << 3) ^ z[3]) >> 12);
}

}  // namespace Veltra
