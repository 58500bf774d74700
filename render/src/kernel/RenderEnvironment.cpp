// Updating a render thread's environment state from the environment settings, and the blocks it gives the device.
#include "render/kernel/RenderEnvironment.h"

#include <algorithm>

#include "nodes/ModelTypes.h"
#include "render/settings/EnvironmentSettings.h"

namespace Veltra {

// Copies the settings into the block and the daylight model. The daylight coefficients are not
// computed here but on the next sunSkyBlock call.
void RenderEnvironment::update(const EnvironmentSettingsData& s) {
    const bool daylight = s.envType == NT_ENV_DAYLIGHT;
    const bool texture = s.envType == NT_ENV_TEXTURE;
    // Any other environment type renders as black. The early return leaves the visibility flags,
    // environmentParam_ and the daylight model at their previous values.
    if (!daylight && !texture) {
        black_ = true;
        block_.distributionWidth = block_.distributionHeight = 0;
        block_.textureReference = 0xFFFF;
        block_.daylight = 0;
        block_.mediumReference = 0xFFFE;
        block_.mediumRadius = block_.mediumRadiusSquared = 0.0f;
        return;
    }
    black_ = s.isBlack;
    environmentParam_ = static_cast<uint32_t>(s.cdfStamp);
    // Negative sizes become 0; cast directly, -1 would turn into 4294967295.
    block_.distributionWidth = static_cast<uint32_t>(std::max(0, s.cdfResolution.x));
    block_.distributionHeight = static_cast<uint32_t>(std::max(0, s.cdfResolution.y));
    block_.mediumReference = static_cast<uint16_t>(s.shaderTag);
    block_.mediumRadius = s.mediumRadius;
    block_.mediumRadiusSquared = s.mediumRadius * s.mediumRadius;
    block_.visibleBackplate = s.visibleBackplate ? 1 : 0;
    block_.visibleReflections = s.visibleReflections ? 1 : 0;
    block_.visibleRefractions = s.visibleRefractions ? 1 : 0;
    // The block keeps the real reference even when the environment is black; getSamplingParams
    // masks it.
    block_.textureReference = static_cast<uint16_t>(s.shaderEntry);
    block_.daylight = daylight ? 1 : 0;
    // A texture environment leaves the model alone, so returning to the same daylight settings
    // needs no new evaluation.
    if (daylight) {
        daylight_.setSunDirection(s.sunDirection.x, s.sunDirection.y, s.sunDirection.z);
        daylight_.setTurbidity(s.turbidity);
        // The factor depends on the model: a power of 1 becomes 0.8 for model 0 and 0.6 for the
        // others.
        daylight_.setPower(s.power * (s.model != 0 ? 0.6f : 0.8f));
        daylight_.setModel(s.model);
        daylight_.setSkyColor(s.skyColor.x, s.skyColor.y, s.skyColor.z);
        daylight_.setSunsetColor(s.sunsetColor.x, s.sunsetColor.y, s.sunsetColor.z);
        daylight_.setSunSize(s.sunSize);
    }
}

// Works on a copy, so hiding the texture and daylight of a black environment does not alter the
// stored block.
EnvironmentSamplingParams RenderEnvironment::getSamplingParams() const {
    EnvironmentSamplingParams copy = block_;
    if (black_) {
        copy.textureReference = 0xFFFF;
        copy.daylight = 0;
    }
    return copy;
}

// Not const, because evaluate may recompute the coefficients after a change.
DaylightModelData RenderEnvironment::sunSkyBlock() {
    const devicedata::DaylightCoefficients& c = daylight_.evaluate();
    DaylightModelData data;
    data.model = c.model;
    data.power = c.power;
    data.turbidity = c.turbidity;
    // The order luminance, x, y must match the zenith values below. Each group's five coefficients
    // go to elements 1 to 5; element 0 is not written here.
    const float* groups[3] = {c.perezY, c.perezX, c.perezChromaY};
    for (int g = 0; g < 3; ++g) std::copy(groups[g], groups[g] + 5, data.perez[g] + 1);
    data.zenith[0] = c.zenithY;
    data.zenith[1] = c.zenithX;
    data.zenith[2] = c.zenithChromaY;
    data.sunTheta = c.sunTheta;
    data.sunPhi = c.sunPhi;
    data.cosSunRadius = c.cosSunRadius;
    // The frame is nine floats in a row: sun direction, first tangent, second tangent.
    std::copy(c.sunDirection, c.sunDirection + 3, data.sunFrame);
    std::copy(c.sunTangent1, c.sunTangent1 + 3, data.sunFrame + 3);
    std::copy(c.sunTangent2, c.sunTangent2 + 3, data.sunFrame + 6);
    std::copy(c.logSkyColor, c.logSkyColor + 3, data.logSkyColor);
    std::copy(c.logSunsetColor, c.logSunsetColor + 3, data.logSunsetColor);
    return data;
}

}  // namespace Veltra
