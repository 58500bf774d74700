// Participating media as the path sampler sees them. A medium bound to a ray gives, per ray segment, a majorant
// of its extinction at the path's wavelengths and its coefficients at points along the segment; free-flight
// sampling (delta tracking against the majorant, with the hero-wavelength spectral MIS of pbrt-v4's volumetric
// path tracer) and transmittance are written once over that interface.
//
// Homogeneous media have one majorant segment equal to their extinction, so they need no null collisions,
// and purely absorbing ones are attenuated in closed form. Voxel-grid volumes (VoxelVolumes.h) are tracked by
// the same walk over their own majorant segments, added to those of the medium the path is in.
#pragma once

#include <cstdint>

#include "kernels/sampling/ZSobolSampler.h"
#include "kernels/scene/KernelMath.h"
#include "render/devicedata/ShaderLayout.h"
#include "spectral/SampledWavelengths.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

struct ShadingTables;

enum class MediumKind : uint8_t { vacuum, homogeneous };

// The coefficients of a medium at one point, at the path's eight wavelengths (per unit length).
struct MediumProperties {
    SampledSpectrum sigmaA;
    SampledSpectrum sigmaS;
    SampledSpectrum emission;  // radiance emitted per unit of absorption
    float g = 0.0f;            // Schlick asymmetry: > 0 forward scattering
};

// A medium bound for one path: the shader entry it came from and what the walks need of it.
struct BoundMedium {
    MediumKind kind = MediumKind::vacuum;
    uint16_t entry = kNoShaderIndex;
    // Homogeneous media: the coefficients everywhere; sigmaT is their sum with every channel that is zero or
    // not finite set to 0 (that channel is transmitted unchanged).
    MediumProperties properties;
    SampledSpectrum sigmaT;
    bool scatters = false;  // some channel has a scattering coefficient
    bool emits = false;

    bool isVacuum() const { return kind == MediumKind::vacuum; }
};

// A stretch [tMin, tMax) of a ray over which sigmaMaj bounds the extinction in every channel; exact when the
// extinction is sigmaMaj all along it.
struct MajorantSegment {
    float tMin = 0.0f;
    float tMax = 0.0f;
    SampledSpectrum sigmaMaj;
    bool exact = false;
};

// Binds the medium node `entry` of the shader tables (absorption, scattering and volume media) at the path's
// wavelengths; the textures of its inputs are evaluated at point p. Unknown entries bind as vacuum. Negative
// coefficients are raised to 0, so the albedo stays in [0, 1] and a medium never creates energy.
BoundMedium bindMedium(const ShadingTables& tables, uint16_t entry, const Vec3f& p, const SampledWavelengths& lambda);

// The majorant segments of the ray (origin, unit direction) between t0 and t1 through a medium, in ray order;
// returns their count (at most maxSegments; vacuum has none).
int majorantSegments(const BoundMedium& medium, const Vec3f& origin, const Vec3f& direction, float t0, float t1,
                     MajorantSegment* segments, int maxSegments);

// The medium's coefficients at a point.
MediumProperties mediumPropertiesAt(const BoundMedium& medium, const Vec3f& p);

// The transmittance of the medium along the ray between t0 and t1: closed form for homogeneous media.
SampledSpectrum mediumTransmittance(const BoundMedium& medium, const Vec3f& origin, const Vec3f& direction, float t0,
                                    float t1);

// The outcome of free-flight sampling along a ray segment through a medium.
struct FreeFlight {
    enum Event : uint8_t { passed, scattered, absorbed } event = passed;
    float t = 0.0f;                 // where the path scattered
    MediumProperties properties;    // the medium there (its g picks the scattered direction)
    SampledSpectrum emitted;        // light the medium emitted along the way, weighted and ready to add
};

// Delta tracking of the path through the medium between t0 and t1 (pbrt-v4's SampleT_maj with the
// volumetric path tracer's events): distances are drawn with the hero wavelength's majorant and the other
// wavelengths follow through the rescaled path probabilities rU (the contribution of a path is
// beta x L / average(rU)). beta and rU are updated for the event; a purely absorbing homogeneous medium is
// attenuated in closed form and never scatters. Draws a fixed number of sampler dimensions per majorant event.
// Sampler is ZSobolSampler or PrimarySampleSampler.
template <typename Sampler>
FreeFlight sampleFreeFlight(const BoundMedium& medium, const Vec3f& origin, const Vec3f& direction, float t0, float t1,
                            Sampler& sampler, SampledSpectrum& beta, SampledSpectrum& rU);

// The Schlick phase function (Blasi, Le Saec and Schlick 1993), a cheap fit of Henyey-Greenstein: the density
// of scattering from propagation direction d into wi, with cosTheta = dot(d, wi).
float schlickPhase(float g, float cosTheta);
// Draws wi about propagation direction d exactly by the phase function's density; returns that density.
float sampleSchlickPhase(float g, const Vec3f& d, Vec2f u, Vec3f& wi);

}  // namespace Veltra::kernels
