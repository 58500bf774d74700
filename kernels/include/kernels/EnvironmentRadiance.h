// Where the environment distribution gets its radiance from: a process-wide source that evaluates the
// environment of a "cuEnvironment" block along one row of the latitude-longitude distribution. The render
// kernels' scene view installs the full environment evaluation; until one is installed the environment's
// texture reference is read as a half-float RGBA image ("image_texture_64RGBA_" + reference).
#pragma once

#include "cuda_driver/CpuKernels.h"
#include "render/devicedata/EnvironmentLayout.h"

#include <cstdint>
#include <functional>

namespace Veltra::kernels {

// One row segment of the distribution grid: pixel (x, y) stands for the direction at u = (x + 0.5) / width
// (longitude), v = (y + 0.5) / height (latitude from the top). rgb receives 3 x count linear values. False
// (after reporting a fault on the launch) when the environment cannot be read.
struct EnvironmentRow {
    uint32_t width = 0, height = 0;
    uint32_t y = 0, x0 = 0, count = 0;
};
using EnvironmentRadianceSource = std::function<bool(const CpuKernelLaunch& launch,
                                                     const EnvironmentSamplingParams& environment,
                                                     const EnvironmentRow& row, float* rgb)>;

// Installs source for all later launches (an empty function restores the image reading).
void setEnvironmentRadianceSource(EnvironmentRadianceSource source);
EnvironmentRadianceSource environmentRadianceSource();

}  // namespace Veltra::kernels
