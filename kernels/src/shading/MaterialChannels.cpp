// Material values for the info channels.
#include "shading/MaterialChannels.h"

#include <algorithm>

#include "shading/Material.h"
#include "shading/TextureEvaluation.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// Resolves the mixes to one leaf entry, then copies that entry's textured colours and float values
// into a record that starts out black, opaque and with index 1. Early returns leave these defaults
// in place, so a missing entry reads as an opaque black surface.
MaterialChannels materialChannels(const ShadingTables& tables, const SurfaceInteraction& surface, float uMaterial) {
    MaterialChannels c;
    const uint16_t m = resolveMaterial(tables, surface.material, surface, uMaterial);
    const ShaderNode* node = tables.node(m);
    if (node == nullptr) return c;
    const uint16_t type = materialType(*node);
    const uint16_t* w = node->words;
    const TextureContext context = TextureContext::at(surface);
    auto rgbOf = [&](uint16_t entry, RgbColor fallback) { return evaluateTexture(tables, entry, context, fallback); };
    // A portal leaves before any word is read as a texture entry, so only its opacity differs from
    // the defaults.
    if (type == MATERIAL_PORTAL) {
        c.opacity = 0.0f;
        return c;
    }
    if (type == 0 || type == MATERIAL_MIX) return c;
    c.opacity = materialOpacity(tables, surface, uMaterial);
    // The meaning of a word depends on the type: word 7 is the emission entry for diffuse, the
    // index of refraction for glossy and the roughness for specular.
    switch (type) {
        case MATERIAL_DIFFUSE:
            c.diffuse = rgbOf(w[2], {0.7f, 0.7f, 0.7f});
            if (w[3] != kNoShaderIndex) c.transmission = rgbOf(w[3], {0, 0, 0});
            c.roughness = std::clamp(evaluateFloatTexture(tables, w[1], context, 0.0f), 0.0f, 1.0f);
            // A light pass of 0 does not prove that nothing is emitted: an emission entry without
            // a pass in word 5 gives 0 too.
            if ((w[0] & MATERIAL_FLAG_EMISSION) && w[7] != kNoShaderIndex)
                if (const ShaderNode* e = tables.node(w[7])) c.lightPassId = e->words[5] == kNoShaderIndex ? 0 : e->words[5];
            break;
        case MATERIAL_GLOSSY:
            c.diffuse = rgbOf(w[2], {0, 0, 0});
            c.reflection = rgbOf(w[3], {1, 1, 1});
            c.roughness = evaluateFloatTexture(tables, w[1], context, 0.0f);
            c.indexOfRefraction = tables.floatValue(w[7], 1.5f);
            break;
        case MATERIAL_SPECULAR:
            c.reflection = rgbOf(w[2], {1, 1, 1});
            c.refraction = rgbOf(w[3], {1, 1, 1});
            c.roughness = w[7] != kNoShaderIndex ? evaluateFloatTexture(tables, w[7], context, 0.0f) : 0.0f;
            c.indexOfRefraction = tables.floatValue(w[1], 1.5f);
            break;
        default: break;
    }
    return c;
}

}  // namespace Veltra::kernels
