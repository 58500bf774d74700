// The out-of-core settings slot, its headless default and the float-to-bytes conversion.
#include "devices/OutOfCoreSettings.h"

#include <atomic>
#include <algorithm>
#include <cmath>

namespace Veltra {
namespace {

// Keeps one process-wide pointer to the settings in an atomic slot. Readers get the installed
// object or, while the slot holds null, a constant one that reports out-of-core off and zero
// limits.
class HeadlessOutOfCoreSettings final : public OutOfCoreSettings {
public:
    bool outOfCoreEnabled() const override { return false; }
    float outOfCoreRamLimit() const override { return 0.0f; }
    float outOfCoreGpuHeadroom() const override { return 0.0f; }
};

const HeadlessOutOfCoreSettings headlessSettings;
std::atomic<const OutOfCoreSettings*> installedSettings{nullptr};

}  // namespace

const OutOfCoreSettings& outOfCoreSettings() {
    const OutOfCoreSettings* settings = installedSettings.load();
    return settings ? *settings : headlessSettings;
}

// Returns the previous pointer, null if none was installed. The slot never deletes an object, so
// it must outlive the references handed out.
const OutOfCoreSettings* setOutOfCoreSettings(const OutOfCoreSettings* settings) {
    return installedSettings.exchange(settings);
}

uint64_t preferenceBytes(float value) {
    if (std::isnan(value) || value <= 0.0f) return 0;
    constexpr double limit = 9223372036854775808.0;  // 2^63
    const double clamped = std::min(static_cast<double>(value), limit);
    // Infinity also saturates here; smaller values truncate, so 1.9 gives 1.
    if (clamped >= limit) return uint64_t{1} << 63;
    return static_cast<uint64_t>(clamped);
}

}  // namespace Veltra
