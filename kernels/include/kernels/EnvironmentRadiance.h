// Where the environment distribution gets its radiance from: a process-wide source that evaluates the
// environment of a "cuEnvironment" block along rows of the latitude-longitude distribution. The default is the
// render kernels' own evaluation of the environment's sky part (kernels/lights/EnvironmentLight.h); tests may
// install another. One source for both builds of the kernels (kernels/KernelBuild.h).
#pragma once

#include "cuda_driver/CpuKernels.h"
#include "render/devicedata/EnvironmentLayout.h"

#include <cstdint>
#include <functional>

namespace Veltra::kernels {

// Row segments of the distribution grid: pixel (x, y) stands for the direction at u = (x + 0.5) / width
// (longitude), v = (y + 0.5) / height (latitude from the top). rows segments of count pixels from (x0, y) on;
// rgb receives 3 x count linear values per row, row after row. False (after reporting a fault on the launch)
// when the environment cannot be read.
struct EnvironmentRow {
    uint32_t width = 0, height = 0;
    uint32_t y = 0, x0 = 0, count = 0;
    uint32_t rows = 1;
};
using EnvironmentRadianceSource = std::function<bool(const CpuKernelLaunch& launch,
                                                     const EnvironmentSamplingParams& environment,
                                                     const EnvironmentRow& row, float* rgb)>;

// Installs source for all later launches (an empty function restores the default).
void setEnvironmentRadianceSource(EnvironmentRadianceSource source);
// The installed source; empty for the default.
EnvironmentRadianceSource environmentRadianceSource();

}  // namespace Veltra::kernels
