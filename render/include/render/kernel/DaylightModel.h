// The daylight sky model: turns the sun direction, turbidity, power and colours of a daylight environment
// into the Perez sky coefficients, zenith values and attenuated sun spectrum the kernels evaluate.
#pragma once

#include <cstdint>

#include "foundation/VectorTypes.h"
#include "render/devicedata/DaylightLayout.h"

namespace Veltra {

class DaylightModel {
public:
    DaylightModel() = default;

    // Each setter stores the value and marks the model dirty when it differs (NaN always differs).
    void setSunDirection(float x, float y, float z);
    void setTurbidity(float turbidity);
    void setPower(float power);
    void setModel(int32_t model);
    void setSkyColor(float r, float g, float b);
    void setSunsetColor(float r, float g, float b);
    void setSunSize(float sunSize);

    bool dirty() const { return dirty_; }
    // Recomputes the coefficients when dirty.
    const devicedata::DaylightCoefficients& evaluate();

    // The luminance factor of the sunset fade for a sun zenith angle (radians), before clamping.
    static float sunsetFactor(float theta);

private:
    void evaluateSky();
    void evaluateSunSpectrum();

    Vec3<float> sunDirection_{0, 1, 0};
    float turbidity_ = 2.0f;
    float power_ = 1.0f;
    int32_t model_ = 0;
    Vec3<float> skyColor_{0, 0, 0};
    Vec3<float> sunsetColor_{0, 0, 0};
    float sunSize_ = 1.0f;
    bool dirty_ = true;
    devicedata::DaylightCoefficients coefficients_{};
};

}  // namespace Veltra
