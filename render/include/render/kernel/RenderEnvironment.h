// The environment state of one environment kind in a render thread: the daylight model of a daylight
// environment, the 28-byte environment block for the device, the black flag and the importance-sampling stamp.
#pragma once

#include <cstdint>

#include "render/devicedata/EnvironmentLayout.h"
#include "render/kernel/DaylightModel.h"

class EnvironmentSettingsData;

namespace Veltra {

class RenderEnvironment {
public:
    RenderEnvironment() = default;

    // Takes a daylight or texture environment's values (daylight power x 0.6 for the new model, x 0.8 for the
    // old one); any other kind makes the environment black.
    void update(const EnvironmentSettingsData& settings);

    DaylightModel& daylightModel() { return daylight_; }
    // The block for the device; a black environment reports no texture and no daylight.
    EnvironmentSamplingParams getSamplingParams() const;
    bool isBlack() const { return black_; }
    void setBlack(bool black) { black_ = black; }
    // The low 32 bits of the settings' importance-sampling stamp.
    uint32_t environmentParam() const { return environmentParam_; }

    // The sun-and-sky block of the current daylight values.
    DaylightModelData sunSkyBlock();

private:
    DaylightModel daylight_;
    bool black_ = true;
    uint32_t environmentParam_ = 0;
    EnvironmentSamplingParams block_;
};

}  // namespace Veltra
