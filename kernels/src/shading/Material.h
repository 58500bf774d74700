// Shading a hit point from its material entries: the mix materials are resolved by one stochastic choice, the
// leaf material (diffuse, glossy, specular, portal) becomes a Bsdf at the path's wavelengths, after bump or
// normal mapping, with its opacity, emission and the flags the integrator acts on.
#pragma once

#include <cstdint>

#include "shading/Bsdf.h"
#include "shading/ShadingTables.h"
#include "shading/SurfaceInteraction.h"
#include "spectral/SampledWavelengths.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Bump heights are texture values in hundredths of a scene unit; normal maps are tangent-space RGB.
inline constexpr float kBumpHeightScale = 0.01f;
// Film widths are texture values in micrometres.
inline constexpr float kFilmWidthNanometres = 1000.0f;

enum ShadingFlags : uint32_t {
    SHADING_MATTE = 0x01,             // a matte (shadow-catching) diffuse surface
    SHADING_PORTAL = 0x02,            // a portal: rays pass through unchanged
    SHADING_FAKE_SHADOWS = 0x04,      // shadow rays pass a specular surface, tinted by its transmission
    SHADING_REFRACTION_ALPHA = 0x08,  // refracted camera paths count as transparent in the alpha channel
    SHADING_EMISSIVE = 0x10,          // the material has an emission entry
    SHADING_DISPERSIVE = 0x20,        // the index depends on the wavelength (secondary wavelengths were ended)
    SHADING_NO_MATERIAL = 0x40,       // the entry is not a material: the surface is black and opaque
};

struct ShadedSurface {
    Bsdf bsdf;                      // invalid for portals and missing materials
    SampledSpectrum emission;       // radiance leaving towards wo (before any emitter-table scaling)
    SampledSpectrum shadowTint{0};  // what fake shadows let through
    float opacity = 1.0f;           // probability that the ray stops here (stochastic pass-through)
    uint32_t flags = 0;
    uint16_t material = kNoShaderIndex;  // the leaf material entry chosen
    uint16_t medium = kNoShaderIndex;    // the medium entry of a transmitting material
    Vec3f shadingNormal{0, 0, 1};        // after bump and normal maps, on ng's side
};

// The material type of an entry's word 0 (MATERIAL_DIFFUSE, _GLOSSY, _SPECULAR, _MIX or _PORTAL), 0 for an entry
// that is not a material.
uint16_t materialType(const ShaderNode& node);

// The leaf material that a (possibly nested) mix resolves to for a uniform number in [0, 1); the number is
// rescaled at each choice so that nested mixes stay stratified. A mix picks its first material with the
// probability of its amount.
uint16_t resolveMaterial(const ShadingTables& tables, uint16_t entry, const SurfaceInteraction& surface,
                         float& u);

// True when resolveMaterial reads its uniform number for entry: the entry is a mix.
inline bool materialChooses(const ShadingTables& tables, uint16_t entry) {
    const ShaderNode* node = tables.node(entry);
    return node != nullptr && materialType(*node) == MATERIAL_MIX;
}

// The reflectances and transmittances of constant colour entries one path has lifted at its wavelengths: such
// an entry lifts to the same spectrum wherever the path meets it. Valid for one set of wavelengths (one path:
// ending the secondary wavelengths changes their densities, not the wavelengths).
struct LiftedColours {
    static constexpr int kEntries = 4;
    LiftedColours() {}  // the values are set with their entries: a path that lifts nothing clears nothing
    uint16_t entry[kEntries] = {kNoShaderIndex, kNoShaderIndex, kNoShaderIndex, kNoShaderIndex};
    union {
        SampledSpectrum value[kEntries];
    };
    int next = 0;  // the slot the next new entry takes (the oldest is replaced)
};

// Full shading of a hit. uMaterial chooses inside mixes. A dispersive specular material ends the secondary
// wavelengths of lambda. With `lifted`, constant colours already lifted on the path are taken from it.
ShadedSurface shadeSurface(const ShadingTables& tables, const SurfaceInteraction& surface,
                           SampledWavelengths& lambda, float uMaterial, LiftedColours* lifted = nullptr);

// The opacity of the material at a hit, for shadow rays (no Bsdf is built).
float materialOpacity(const ShadingTables& tables, const SurfaceInteraction& surface, float uMaterial);

// What a shadow ray meets at a hit (no Bsdf is built): 1 - opacity of the light passes untouched; a specular
// material with fake shadows lets the rest through tinted by its transmission, as if it did not refract, and
// the ray enters or leaves the medium the material encloses.
struct ShadowPassage {
    float opacity = 1.0f;
    bool fakeShadows = false;
    SampledSpectrum tint{0.0f};          // fake shadows: what passes the material itself
    uint16_t medium = kNoShaderIndex;    // fake shadows: the medium inside
};
ShadowPassage materialShadowPassage(const ShadingTables& tables, const SurfaceInteraction& surface,
                                    const SampledWavelengths& lambda, float uMaterial);

// True when no material that a material slot of "matinfo_tex" can resolve to (through its mixes) lets light
// through: none is a portal, has an opacity input or is specular with fake shadows. Shadow rays with alpha shadows may then stop at the first
// surface they meet, which gives the same transmittance as testing each surface's opacity.
bool everyMaterialOpaque(const ShadingTables& tables);

// True when the light of a material slot is the same all over its surfaces and towards every direction: its
// entry is no mix (whose choice may vary), and its emission, if any, has a constant colour (or none) and no
// distribution texture. The light found at one point of such a slot stands for all of them.
bool uniformEmission(const ShadingTables& tables, uint32_t materialSlot);

// The emitted radiance of an emission entry towards the surface's wo (two-sided): power x texture (x the black
// body of its temperature, normalised or not) x the distribution texture when it is not constant.
SampledSpectrum emissionRadiance(const ShadingTables& tables, uint16_t emissionEntry,
                                 const SurfaceInteraction& surface, const SampledWavelengths& lambda);

// The first entry of the material at a position of "matinfo_tex" (the material index of primitive records and
// material maps), or kNoShaderIndex.
uint16_t materialEntryOfInfo(const ShadingTables& tables, uint32_t materialIndex);

// The emission entry of a leaf material (diffuse materials carry one in word 7), or kNoShaderIndex.
uint16_t materialEmissionEntry(const ShadingTables& tables, uint16_t material);

}  // namespace Veltra::kernels
