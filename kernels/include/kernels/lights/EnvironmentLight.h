// The environment as a light: its radiance in a direction and directions drawn for next-event estimation.
//
// A texture environment is the environment entry (opcode 301) at the block's texture reference: its texture
// (word 2) times its power (word 3), looked up at the direction's latitude-longitude coordinates. A daylight
// environment is the Perez sky of its sun-and-sky block, or the environment entry's texture in place of the
// sky when it has one, plus the sun. The sky part is sampled from the importance-sampling distribution of
// "sky_cdf_tex" (or uniformly over the sphere when there is none), the sun within its cone.
//
// Latitude-longitude coordinates (u, v) of a direction, v from the top (+y): theta = pi v, and u follows the
// spherical texture projection, u = 0.5 + atan2(x, -z) / 2 pi, so u = 0.5 looks along -z. An image texture
// with UV placement shows its image row 0 at the top and its centre column towards -z.
#pragma once

#include "kernels/lights/DaylightSky.h"
#include "render/devicedata/EnvironmentLayout.h"
#include "shading/ShadingTables.h"
#include "spectral/SampledWavelengths.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

struct EnvironmentView {
    EnvironmentSamplingParams block{};
    const float* distribution = nullptr;
    size_t distributionCount = 0;
    // The environment entry of the texture reference, kNoShaderIndex when there is none.
    uint16_t entry = kNoShaderIndex;
    DaylightView daylight;
    // A uniform environment of this radiance in place of the block's (the previews' white surround).
    bool uniform = false;
    RgbColor uniformRadiance{};
    bool black = true;
};

// Fills the entry, the daylight view (from sunSky when the block is a daylight one) and the black flag.
void prepareEnvironment(EnvironmentView& environment, const ShadingTables& tables, const DaylightModelData* sunSky);

Vec3f directionFromLatLong(Vec2f uv);
Vec2f latLongFromDirection(const Vec3f& direction);

inline bool environmentIsBlack(const EnvironmentView& environment) { return environment.black; }
// The linear RGB radiance of the sky part (texture or daylight sky, without the sun): what the importance
// distribution is built from.
RgbColor environmentSkyRadiance(const EnvironmentView& environment, const ShadingTables& tables,
                                const Vec3f& direction);
// Sky and sun at the path's wavelengths.
SampledSpectrum environmentSpectrum(const EnvironmentView& environment, const ShadingTables& tables,
                                    const Vec3f& direction, const SampledWavelengths& lambda);

// Solid-angle density of sampleEnvironment for direction.
float environmentPdf(const EnvironmentView& environment, const Vec3f& direction);
// A direction with its solid-angle density; false when the distribution gives none.
bool sampleEnvironment(const EnvironmentView& environment, Vec2f u, Vec3f& direction, float& pdf);

}  // namespace Veltra::kernels
