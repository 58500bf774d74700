// The one path sampler of the CPU program: it follows a camera ray through the scene (traversal, surface
// point, material, the participating media along the way), adds emitted and environment light with next-event
// estimation and multiple importance sampling (power heuristic) over the emitters and the environment, and
// continues by BSDF or phase-function sampling with Russian roulette and the depth limits. Path tracing and
// direct lighting (with ambient occlusion or diffuse GI) are two settings of it; every render kernel calls it.
#pragma once

#include <cstdint>

#include "kernels/camera/CameraRays.h"
#include "kernels/sampling/ZSobolSampler.h"
#include "kernels/scene/KernelScene.h"
#include "kernels/scene/SurfacePoint.h"
#include "shading/SurfaceInteraction.h"
#include "spectral/SampledWavelengths.h"

namespace Veltra::kernels {

// How light reaches a non-specular vertex. Rendering uses multiple importance sampling; the single
// strategies exist to check it.
enum class LightStrategy : uint8_t { multipleImportance, lightSamplingOnly, bsdfSamplingOnly };

struct PathResult {
    Rgb radiance;     // the film's RGB of the path's radiance
    float alpha = 0;  // 1 when the camera ray hit geometry
    bool counted = true;  // false: the sample does not count at its pixel (a baking texel outside the UVs)
};

// The radiance along ray at the path's wavelengths (lambda may lose its secondary wavelengths on the way).
// The scene's integration mode chooses path tracing or direct lighting.
SampledSpectrum samplePath(const KernelScene& scene, const CameraRay& ray, ZSobolSampler& sampler,
                           SampledWavelengths& lambda, float& alpha,
                           LightStrategy strategy = LightStrategy::multipleImportance);

// The camera sample of one pixel sample (film position by filter importance, lens, time, eye, four
// wavelengths) and its ray, drawn from the sampler's first dimensions; every pass of a pixel sample starts so,
// so an info pass and the beauty pass see the same surface for the same sample index. With subsampling f the
// film is the full film reduced f times, its pixels covering the full film's view; baking cameras find their
// ray through the scene's UV hierarchy.
CameraRay pixelSampleRay(const KernelScene& scene, uint32_t x, uint32_t y, ZSobolSampler& sampler,
                         SampledWavelengths& lambda);

// The camera sample of pixel (x, y) of the scene's film followed by the path and its conversion to RGB. A
// pixel's samples drawn one after another may share a sampler cache (the same values, less hashing).
PathResult samplePixel(const KernelScene& scene, uint32_t x, uint32_t y, uint32_t sampleIndex, uint32_t seed,
                       LightStrategy strategy = LightStrategy::multipleImportance,
                       ZSobolPixelCache* samplerCache = nullptr);

// What the shading sees of a surface point: frames facing the viewer direction wo, the material of its slot.
SurfaceInteraction surfaceInteractionAt(const KernelScene& scene, const SurfacePoint& p, const Vec3f& wo);

}  // namespace Veltra::kernels
