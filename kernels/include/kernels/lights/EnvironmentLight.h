// The environment as a light: its radiance in a direction, and directions drawn from its importance-sampling
// distribution ("sky_cdf_tex") or uniformly over the sphere when it has none. Directions map to the
// latitude-longitude square as theta = pi v from +y and phi = 2 pi u from +x towards +z.
#pragma once

#include "kernels/scene/KernelScene.h"
#include "spectral/SampledWavelengths.h"

namespace Veltra::kernels {

Vec3f directionFromLatLong(Vec2f uv);
Vec2f latLongFromDirection(const Vec3f& direction);

bool environmentIsBlack(const EnvironmentView& environment);
Rgb environmentRadiance(const EnvironmentView& environment, const Vec3f& direction);
// The same lifted to the path's wavelengths.
SampledSpectrum environmentSpectrum(const EnvironmentView& environment, const SpectralTables& spectral,
                                    const Vec3f& direction, const SampledWavelengths& lambda);

// Solid-angle density of sampleEnvironment for direction.
float environmentPdf(const EnvironmentView& environment, const Vec3f& direction);
// A direction with its solid-angle density; false when the distribution gives none.
bool sampleEnvironment(const EnvironmentView& environment, Vec2f u, Vec3f& direction, float& pdf);

}  // namespace Veltra::kernels
