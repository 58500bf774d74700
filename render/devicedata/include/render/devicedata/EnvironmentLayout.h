// The environment blocks the kernels read: the 28-byte environment block ("cuEnvironment",
// "cuVisibleEnvironment") and the 168-byte sun-and-sky block ("cuSunSky", "cuVisibleSunSky").
#pragma once

#include <cstddef>
#include <cstdint>

namespace Veltra {

struct EnvironmentSamplingParams {
    uint16_t textureReference = 0xFFFF;  // 0xFFFF when black or of no known kind
    uint8_t daylight = 0;                // 1 for a daylight environment
    uint8_t reserved3 = 0;
    uint32_t distributionWidth = 0;      // 0: no importance sampling
    uint32_t distributionHeight = 0;
    uint16_t mediumReference = 0xFFFE;   // 0xFFFE: none
    uint8_t reserved14[2] = {0, 0};
    float mediumRadius = 0;
    float mediumRadiusSquared = 0;
    uint8_t visibleBackplate = 0;
    uint8_t visibleReflections = 0;
    uint8_t visibleRefractions = 0;
    uint8_t reserved27 = 0;
};
static_assert(sizeof(EnvironmentSamplingParams) == 28);
static_assert(offsetof(EnvironmentSamplingParams, distributionWidth) == 4);
static_assert(offsetof(EnvironmentSamplingParams, mediumReference) == 12);
static_assert(offsetof(EnvironmentSamplingParams, mediumRadius) == 16);
static_assert(offsetof(EnvironmentSamplingParams, visibleBackplate) == 24);

// The daylight coefficients without the sun spectrum: model, power, turbidity, the three Perez groups (each
// led by a 0), the zenith values, the sun's angles, angular radius and frame, and the colour logarithms.
struct DaylightModelData {
    int32_t model = 0;
    float power = 0;
    float turbidity = 0;
    float perez[3][6] = {};
    float zenith[3] = {};
    float sunTheta = 0;
    float sunPhi = 0;
    float cosSunRadius = 0;
    float sunFrame[9] = {};
    float logSkyColor[3] = {};
    float logSunsetColor[3] = {};
};
static_assert(sizeof(DaylightModelData) == 168);
static_assert(offsetof(DaylightModelData, zenith) == 84);
static_assert(offsetof(DaylightModelData, sunFrame) == 108);
static_assert(offsetof(DaylightModelData, logSkyColor) == 144);

}  // namespace Veltra
