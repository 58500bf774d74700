// The one path sampler of the CPU program: it follows a camera ray through the scene (traversal, surface
// point, material, the participating media along the way), adds emitted and environment light with next-event
// estimation and multiple importance sampling (power heuristic) over the emitters and the environment, and
// continues by BSDF or phase-function sampling with Russian roulette and the depth limits. Path tracing and
// direct lighting (with ambient occlusion or diffuse GI) are two settings of it; every render kernel calls it,
// with the sampler that suits it: the pixel's low-discrepancy samples, or a Markov chain's primary samples.
#pragma once

#include <cstdint>
#include <limits>

#include "kernels/camera/CameraRays.h"
#include "kernels/sampling/ZSobolSampler.h"
#include "kernels/scene/KernelScene.h"
#include "kernels/scene/SurfacePoint.h"
#include "shading/SurfaceInteraction.h"
#include "spectral/SampledWavelengths.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// How light reaches a non-specular vertex. Rendering uses multiple importance sampling; the single
// strategies exist to check it.
enum class LightStrategy : uint8_t { multipleImportance, lightSamplingOnly, bsdfSamplingOnly };

inline constexpr float kNoDepth = std::numeric_limits<float>::infinity();

// What a path tells besides its radiance.
struct PathDetails {
    // Distance along the camera ray to the point the camera ray stopped at (a surface, or where a medium
    // scattered it; surfaces it passed through do not count); kNoDepth when it left the scene.
    float firstHitDistance = kNoDepth;
    // The part of the radiance that is direct light: what is added without the GI clamp (emission and
    // environment seen from the camera or the first bounce, light sampled from the first vertex).
    SampledSpectrum direct{0.0f};
};

struct PathResult {
    Rgb radiance;     // the film's RGB of the path's radiance
    float alpha = 0;  // 1 when the camera ray hit geometry
    Rgb direct;       // the film's RGB of the direct light within radiance
    float depth = kNoDepth;  // camera depth of the point the camera ray stopped at
    bool counted = true;  // false: the sample does not count at its pixel (a baking texel outside the UVs)
};

// The radiance along ray at the path's wavelengths (lambda may lose its secondary wavelengths on the way).
// The scene's integration mode chooses path tracing or direct lighting. Sampler is ZSobolSampler or
// PrimarySampleSampler.
template <typename Sampler>
SampledSpectrum samplePath(const KernelScene& scene, const CameraRay& ray, Sampler& sampler,
                           SampledWavelengths& lambda, float& alpha,
                           LightStrategy strategy = LightStrategy::multipleImportance, PathDetails* details = nullptr);

// The camera sample of one pixel sample (film position by filter importance, lens, time, eye, eight
// wavelengths) and its ray, drawn from the sampler's first dimensions; every pass of a pixel sample starts so,
// so an info pass and the beauty pass see the same surface for the same sample index. With subsampling f the
// film is the full film reduced f times, its pixels covering the full film's view; baking cameras find their
// ray through the scene's UV hierarchy.
CameraRay pixelSampleRay(const KernelScene& scene, uint32_t x, uint32_t y, ZSobolSampler& sampler,
                         SampledWavelengths& lambda);

// One pixel sample with the film position's filter sample given: the rest of the camera sample (lens, time,
// eye, eight wavelengths) from the sampler, the path and its conversion to RGB; pixel (x, y) of the scene's film.
// Without `details` the result's direct light and depth are left at their defaults (radiance and alpha are
// the same either way).
template <typename Sampler>
PathResult samplePixelWith(const KernelScene& scene, uint32_t x, uint32_t y, Vec2f filterSample, Sampler& sampler,
                           LightStrategy strategy = LightStrategy::multipleImportance, bool details = true);

// samplePixelWith over the pixel's low-discrepancy samples, the filter sample first. A pixel's samples drawn
// one after another may share a sampler cache (the same values, less hashing).
PathResult samplePixel(const KernelScene& scene, uint32_t x, uint32_t y, uint32_t sampleIndex, uint32_t seed,
                       LightStrategy strategy = LightStrategy::multipleImportance,
                       ZSobolPixelCache* samplerCache = nullptr, bool details = true);

// What the shading sees of a surface point: frames facing the viewer direction wo, the material of its slot.
SurfaceInteraction surfaceInteractionAt(const KernelScene& scene, const SurfacePoint& p, const Vec3f& wo);

}  // namespace Veltra::kernels
