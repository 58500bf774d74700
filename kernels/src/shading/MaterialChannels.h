// What the info channels show of a material at a hit: its filter colours (the diffuse, reflection, refraction
// and transmission colours as linear RGB), roughness, index of refraction, opacity and the light pass of its
// emission, read from the same entries that shading reads.
#pragma once

#include <cstdint>

#include "shading/ShadingTables.h"
#include "shading/SurfaceInteraction.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

struct MaterialChannels {
    RgbColor diffuse{0, 0, 0};
    RgbColor reflection{0, 0, 0};
    RgbColor refraction{0, 0, 0};
    RgbColor transmission{0, 0, 0};
    float roughness = 0.0f;
    float indexOfRefraction = 1.0f;
    float opacity = 1.0f;
    uint16_t lightPassId = 0;  // 0 without emission
};

// The channels of the leaf material that uMaterial chooses among the mixes of the surface's material.
MaterialChannels materialChannels(const ShadingTables& tables, const SurfaceInteraction& surface, float uMaterial);

}  // namespace Veltra::kernels
