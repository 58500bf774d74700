// The preferences the device layer reads for out-of-core memory (A_OUT_OF_CORE_ENABLED,
// A_OUT_OF_CORE_RAM_LIMIT, A_OUT_OF_CORE_GPU_HEADROOM), behind one small interface. The application installs
// the one backed by its local preferences; until then the headless default answers: off, limits of 0.
#pragma once

#include <cstdint>

namespace Veltra {

class OutOfCoreSettings {
public:
    virtual ~OutOfCoreSettings() = default;
    virtual bool outOfCoreEnabled() const = 0;
    // Bytes, as the preference floats hold them.
    virtual float outOfCoreRamLimit() const = 0;
    virtual float outOfCoreGpuHeadroom() const = 0;
};

// The installed settings, or the headless default.
const OutOfCoreSettings& outOfCoreSettings();
// Installs settings (null restores the default); returns the ones installed before, or null for the default.
const OutOfCoreSettings* setOutOfCoreSettings(const OutOfCoreSettings* settings);

// A preference float as a byte count: clamped to [0, 2^63]; NaN gives 0.
uint64_t preferenceBytes(float value);

}  // namespace Veltra
