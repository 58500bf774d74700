// The one path sampler of the CPU program: it follows a camera ray through the scene (traversal, surface
// point, material), adds emitted and environment light with next-event estimation and multiple importance
// sampling (power heuristic) over the emitters and the environment, and continues by BSDF sampling with
// Russian roulette and the diffuse and glossy depth limits. Every render kernel calls it, with the sampler
// that suits it: the pixel's low-discrepancy samples, or a Markov chain's primary samples.
#pragma once

#include <cstdint>
#include <limits>

#include "kernels/camera/CameraRays.h"
#include "kernels/sampling/ZSobolSampler.h"
#include "kernels/scene/KernelScene.h"
#include "spectral/SampledWavelengths.h"

namespace Veltra::kernels {

// How light reaches a non-specular vertex. Rendering uses multiple importance sampling; the single
// strategies exist to check it.
enum class LightStrategy : uint8_t { multipleImportance, lightSamplingOnly, bsdfSamplingOnly };

inline constexpr float kNoDepth = std::numeric_limits<float>::infinity();

// What a path tells besides its radiance.
struct PathDetails {
    // Distance along the camera ray to the surface the camera path stopped at (surfaces it passed through do
    // not count); kNoDepth when it left the scene.
    float firstHitDistance = kNoDepth;
    // The part of the radiance that is direct light: emission and environment seen from the camera, and
    // light that reaches the first surface straight from an emitter or the environment.
    SampledSpectrum direct{0.0f};
};

struct PathResult {
    Rgb radiance;     // the film's RGB of the path's radiance
    float alpha = 0;  // 1 when the camera ray hit geometry
    Rgb direct;       // the film's RGB of the direct light within radiance
    float depth = kNoDepth;  // camera depth of the first surface the path stopped at
};

// The radiance along ray at the path's wavelengths (lambda may lose its secondary wavelengths on the way).
// Sampler is ZSobolSampler or PrimarySampleSampler.
template <typename Sampler>
SampledSpectrum samplePath(const KernelScene& scene, const CameraRay& ray, Sampler& sampler,
                           SampledWavelengths& lambda, float& alpha,
                           LightStrategy strategy = LightStrategy::multipleImportance, PathDetails* details = nullptr);

// One pixel sample with the film position's filter sample given: the film position by filter importance,
// then lens, time, eye and four wavelengths from the sampler, the path and its conversion to RGB; pixel (x, y)
// of the scene's film.
template <typename Sampler>
PathResult samplePixelWith(const KernelScene& scene, uint32_t x, uint32_t y, Vec2f filterSample, Sampler& sampler,
                           LightStrategy strategy = LightStrategy::multipleImportance);

// samplePixelWith over the pixel's low-discrepancy samples.
PathResult samplePixel(const KernelScene& scene, uint32_t x, uint32_t y, uint32_t sampleIndex, uint32_t seed,
                       LightStrategy strategy = LightStrategy::multipleImportance);

}  // namespace Veltra::kernels
