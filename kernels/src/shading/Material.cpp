// Material entries to Bsdfs: the words of the diffuse, glossy, specular, mix and portal entries (and the
// second entry of the first three), bump and normal mapping, opacity, emission and the integrator's flags.
#include "shading/Material.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "shading/TextureEvaluation.h"
#include "spectral/Blackbody.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

namespace {

// Turns the packed words of material entries into what a path needs at a hit: normal, Bsdf,
// opacity, emission, medium and flags. A lookup starts at the surface's material, follows mixes
// down with a random number in resolveMaterial, then reads the words by the type found, with some
// parameters in the entry right after it. shadeSurface does the full job, while materialOpacity
// and materialShadowPassage answer smaller questions; given the same uMaterial they pick the same
// branch, and must keep reading the same words. Missing entries mostly lead to defaults, not to
// errors.
constexpr uint16_t kNone = kNoShaderIndex;
constexpr int kMaxMixDepth = 16;

// The normal after bump mapping: heights at the point and one step along u and v.
Vec3f bumpedNormal(const ShadingTables& tables, uint16_t bump, const SurfaceInteraction& s) {
    const TextureContext here = TextureContext::at(s);
    const float h = evaluateFloatTexture(tables, bump, here) * kBumpHeightScale;
    constexpr float kStep = 0.0005f;
    auto shifted = [&](const Vec3f& dpd, int axis) {
        TextureContext c = here;
        c.p = s.p + dpd * kStep;
        c.objectP = s.objectP + dpd * kStep;  // object and world differ by a rigid map for small steps
        // Shifts every UV set by the same amount as the points, so the height difference is right
        // whichever coordinates the texture reads.
        for (Vec2f& uv : c.uv) (axis == 0 ? uv.x : uv.y) += kStep;
        return evaluateFloatTexture(tables, bump, c) * kBumpHeightScale;
    };
    // A forward difference gives the slope. If the height grows by 0.00005 over the step of
    // 0.0005, the slope is 0.1 and the tangent tilts by a tenth of the normal.
    const float dhdu = (shifted(s.dpdu, 0) - h) / kStep;
    const float dhdv = (shifted(s.dpdv, 1) - h) / kStep;
    const Vec3f dpdu = s.dpdu + s.ns * dhdu;
    const Vec3f dpdv = s.dpdv + s.ns * dhdv;
    Vec3f n = normalize(cross(dpdu, dpdv));
    // Parallel or zero tangents give no usable cross product; the negated test catches NaN as well
    // as zero and keeps the unbumped normal.
    if (!(lengthSquared(n) > 0.0f)) return s.ns;
    // The sign of the cross product depends on the handedness of the UV mapping, so the result is
    // turned to the side of the original normal.
    return faceForward(n, s.ns);
}

Vec3f normalMapped(const ShadingTables& tables, uint16_t map, const SurfaceInteraction& s, const Vec3f& ns) {
    // The fallback colour decodes to (0, 0, 1), the unchanged normal, so a map that cannot be read
    // has no effect.
    const RgbColor c = evaluateTextureTexels(tables, map, TextureContext::at(s), {0.5f, 0.5f, 1.0f});
    const Vec3f local = normalize(Vec3f{2.0f * c.r - 1.0f, 2.0f * c.g - 1.0f, 2.0f * c.b - 1.0f});
    // The map is applied around ns, which may already be bumped, with x along dpdu so that the red
    // channel tilts along u.
    const Frame f = Frame::fromZX(ns, s.dpdu);
    const Vec3f n = normalize(f.fromLocal(local));
    return lengthSquared(n) > 0.0f ? faceForward(n, ns) : ns;
}

}  // namespace

uint16_t materialType(const ShaderNode& node) {
    // The type sits in the low four bits, with flags above it. Portals are compared on the low
    // eight bits instead, with bit 0x10 either set or clear, and anything else gives 0, which
    // callers treat as no material.
    const uint16_t low = node.words[0] & 0x000F;
    if (low == MATERIAL_DIFFUSE || low == MATERIAL_GLOSSY || low == MATERIAL_SPECULAR || low == MATERIAL_MIX)
        return low;
    if ((node.words[0] & 0x00FF) == MATERIAL_PORTAL || (node.words[0] & 0x00FF) == (MATERIAL_PORTAL | 0x10))
        return MATERIAL_PORTAL;
    return 0;
}

uint16_t materialEntryOfInfo(const ShadingTables& tables, uint32_t materialIndex) {
    const MaterialInfo* info = tables.materialInfo(materialIndex);
    return info != nullptr ? info->words[0] : kNone;
}

uint16_t materialEmissionEntry(const ShadingTables& tables, uint16_t material) {
    const ShaderNode* node = tables.node(material);
    // Only a diffuse entry emits, and mixes are not followed, so callers pass an entry that is
    // already resolved. The word returned may itself be kNone.
    if (node == nullptr || materialType(*node) != MATERIAL_DIFFUSE || !(node->words[0] & MATERIAL_FLAG_EMISSION))
        return kNone;
    return node->words[7];
}

uint16_t resolveMaterial(const ShadingTables& tables, uint16_t entry, const SurfaceInteraction& surface, float& u) {
    // The limit stops mixes that refer to each other in a loop; a chain of sixteen mixes ends in
    // kNone.
    for (int depth = 0; depth < kMaxMixDepth; ++depth) {
        const ShaderNode* node = tables.node(entry);
        if (node == nullptr || materialType(*node) != MATERIAL_MIX) return entry;
        const float a = std::clamp(evaluateFloatTexture(tables, node->words[1], TextureContext::at(surface), 0.5f),
                                   0.0f, 1.0f);
        // The part of u not used by the choice is stretched back to [0, 1) for the next mix. With
        // a = 0.25, u = 0.1 takes words[2] and becomes 0.4, while u = 0.7 takes words[3] and
        // becomes 0.45 / 0.75 = 0.6.
        if (u < a) {
            entry = node->words[2];
            u = a > 0.0f ? u / a : 0.0f;
        } else {
            entry = node->words[3];
            u = a < 1.0f ? (u - a) / (1.0f - a) : 0.0f;
        }
        // Rounding in the division can reach 1, which would take the second branch even where a is
        // 1; the bound is the largest float below 1.
        u = std::clamp(u, 0.0f, 0.99999994f);
    }
    return kNone;
}

float materialOpacity(const ShadingTables& tables, const SurfaceInteraction& surface, float uMaterial) {
    // uMaterial is a copy here, so the rescaling does not reach the caller, who can pass the same
    // number to shadeSurface and get the same branch.
    const uint16_t m = resolveMaterial(tables, surface.material, surface, uMaterial);
    const ShaderNode* node = tables.node(m);
    if (node == nullptr) return 1.0f;
    const uint16_t type = materialType(*node);
    if (type == MATERIAL_PORTAL) return 0.0f;
    // Entries that are not materials, and those without the opacity flag, count as solid, so the
    // texture is read only when it matters.
    if (type == 0 || !(node->words[0] & MATERIAL_FLAG_OPACITY)) return 1.0f;
    return std::clamp(evaluateFloatTexture(tables, node->words[4], TextureContext::at(surface), 1.0f), 0.0f, 1.0f);
}

ShadowPassage materialShadowPassage(const ShadingTables& tables, const SurfaceInteraction& surface,
                                    const SampledWavelengths& lambda, float uMaterial) {
    ShadowPassage out;
    const uint16_t m = resolveMaterial(tables, surface.material, surface, uMaterial);
    const ShaderNode* node = tables.node(m);
    if (node == nullptr) return out;
    const uint16_t type = materialType(*node);
    if (type == MATERIAL_PORTAL) {
        out.opacity = 0.0f;
        return out;
    }
    if (type == 0) return out;
    const uint16_t* w = node->words;
    const TextureContext context = TextureContext::at(surface);
    if (w[0] & MATERIAL_FLAG_OPACITY)
        out.opacity = std::clamp(evaluateFloatTexture(tables, w[4], context, 1.0f), 0.0f, 1.0f);
    if (type == MATERIAL_SPECULAR && (w[0] & MATERIAL_FLAG_FAKE_SHADOWS)) {
        out.fakeShadows = true;
        // This is the same word that shadeSurface uses for the transmission colour, so the
        // shadow's tint matches the surface's.
        out.tint = liftReflectance(tables.spectral, evaluateTexture(tables, w[3], context, {1.0f, 1.0f, 1.0f}), lambda);
        const ShaderNode* second = tables.node(static_cast<uint16_t>(m + 1));
        if (second != nullptr) out.medium = second->words[0];
    }
    return out;
}

bool everyMaterialOpaque(const ShadingTables& tables) {
    if (tables.nodes == nullptr || tables.nodeCount == 0) return true;
    // Every entry a slot or a mix below it names, each looked at once.
    std::vector<bool> seen(tables.nodeCount, false);
    std::vector<uint16_t> pending;
    for (uint32_t i = 0; i < tables.materialInfoCount && tables.materialInfos != nullptr; ++i)
        pending.push_back(tables.materialInfos[i].words[0]);
    while (!pending.empty()) {
        const uint16_t entry = pending.back();
        pending.pop_back();
        const ShaderNode* node = tables.node(entry);
        // The node is tested first, so an entry without one is not used as an index into seen.
        if (node == nullptr || seen[entry]) continue;
        seen[entry] = true;
        const uint16_t type = materialType(*node);
        if (type == MATERIAL_MIX) {
            pending.push_back(node->words[2]);
            // Both branches are followed whatever the mix amount is, since that can vary over the
            // surface.
            pending.push_back(node->words[3]);
        } else if (type == MATERIAL_PORTAL || (type != 0 && (node->words[0] & MATERIAL_FLAG_OPACITY)) ||
                   (type == MATERIAL_SPECULAR && (node->words[0] & MATERIAL_FLAG_FAKE_SHADOWS))) {
            // The flag alone is enough, without reading the texture. The answer may therefore be
            // false for a scene that is in fact solid, but a flagged opacity is not overlooked.
            return false;
        }
    }
    return true;
}

bool uniformEmission(const ShadingTables& tables, uint32_t materialSlot) {
    const uint16_t entry = materialEntryOfInfo(tables, materialSlot);
    const ShaderNode* material = tables.node(entry);
    if (material == nullptr) return true;
    // A mix may choose different emitters from point to point, so it is reported as varying
    // without looking at its branches.
    if (materialType(*material) == MATERIAL_MIX) return false;
    const ShaderNode* emission = tables.node(materialEmissionEntry(tables, entry));
    if (emission == nullptr) return true;
    const uint16_t* w = emission->words;
    const ShaderNode* colour = tables.node(w[2]);
    // A missing colour node falls back to a constant in emissionRadiance and so counts as uniform;
    // only a plain RGB entry is known not to vary.
    if (colour != nullptr && colour->words[0] != OP_RGB) return false;
    return !(w[0] & EMISSION_FLAG_DISTRIBUTION) || w[3] == kNone;
}

SampledSpectrum emissionRadiance(const ShadingTables& tables, uint16_t emissionEntry, const SurfaceInteraction& surface,
                                 const SampledWavelengths& lambda) {
    const ShaderNode* node = tables.node(emissionEntry);
    if (node == nullptr) return {};
    const uint16_t* w = node->words;
    const TextureContext context = TextureContext::at(surface);
    const float power = tables.floatValue(w[1], 1.0f);
    // Zero, negative or NaN power gives black before any texture is evaluated.
    if (!(power > 0.0f)) return {};
    SampledSpectrum L = liftRgb(tables.spectral, evaluateTexture(tables, w[2], context, {1.0f, 1.0f, 1.0f}), lambda);
    // The blackbody spectrum multiplies the colour and does not replace it, so a white colour
    // leaves it untinted.
    if (w[0] & EMISSION_FLAG_BLACKBODY)
        L *= blackbodySpectrum(tables.spectral, tables.floatValue(w[4], 6500.0f), (w[0] & EMISSION_FLAG_NORMALIZE) != 0,
                               lambda);
    if ((w[0] & EMISSION_FLAG_DISTRIBUTION) && w[3] != kNone)
        L *= std::max(0.0f, evaluateFloatTexture(tables, w[3], context, 1.0f));
    return L * power;
}

namespace {

// liftReflectance of a colour entry at the context, through the path's lifted colours when it is a constant
// colour (an RGB entry whose colour the table holds).
SampledSpectrum liftedReflectance(const ShadingTables& tables, uint16_t entry, RgbColor fallback,
                                  const TextureContext& context, const SampledWavelengths& lambda,
                                  LiftedColours* lifted) {
    const ShaderNode* node = lifted != nullptr ? tables.node(entry) : nullptr;
    // Only constant colours may be kept: a texture's value changes with the context, and a missing
    // colour depends on the fallback, neither of which is part of the key.
    if (node == nullptr || node->words[0] != OP_RGB || tables.color(node->words[1]) == nullptr)
        return liftReflectance(tables.spectral, evaluateTexture(tables, entry, context, fallback), lambda);
    // The key is the entry alone, though the value also depends on lambda. One cache therefore
    // serves one set of wavelengths and must not be carried over to another.
    for (int i = 0; i < LiftedColours::kEntries; ++i)
        if (lifted->entry[i] == entry) return lifted->value[i];
    const int slot = lifted->next;
    // The slots are reused in a ring, so a new colour replaces the oldest one once all are filled.
    lifted->next = (slot + 1) % LiftedColours::kEntries;
    lifted->entry[slot] = entry;
    lifted->value[slot] = liftReflectance(tables.spectral, evaluateTexture(tables, entry, context, fallback), lambda);
    return lifted->value[slot];
}

}  // namespace

ShadedSurface shadeSurface(const ShadingTables& tables, const SurfaceInteraction& surface, SampledWavelengths& lambda,
                           float uMaterial, LiftedColours* lifted) {
    ShadedSurface out;
    out.shadingNormal = surface.ns;
    const uint16_t m = resolveMaterial(tables, surface.material, surface, uMaterial);
    out.material = m;
    const ShaderNode* node = tables.node(m);
    const uint16_t type = node != nullptr ? materialType(*node) : 0;
    if (type == 0 || type == MATERIAL_MIX) {
        out.flags |= SHADING_NO_MATERIAL;
        return out;
    }
    const uint16_t* w = node->words;
    if (type == MATERIAL_PORTAL) {
        out.flags |= SHADING_PORTAL;
        out.opacity = 0.0f;
        return out;
    }
    // The entry after the material holds its further parameters. It may be absent, so every read
    // of s is guarded by a null test.
    const ShaderNode* second = tables.node(static_cast<uint16_t>(m + 1));
    const uint16_t* s = second != nullptr ? second->words : nullptr;
    const TextureContext context = TextureContext::at(surface);

    if (w[0] & MATERIAL_FLAG_OPACITY)
        out.opacity = std::clamp(evaluateFloatTexture(tables, w[4], context, 1.0f), 0.0f, 1.0f);

    // Bump, then normal map.
    Vec3f ns = surface.ns;
    // Bump comes first because the normal map is then laid over the bumped normal; swapping the
    // two would lose the map, as bumpedNormal starts from the surface's own normal.
    if ((w[0] & MATERIAL_FLAG_BUMP) && w[5] != kNone) ns = bumpedNormal(tables, w[5], surface);
    if ((w[0] & MATERIAL_FLAG_NORMAL_MAP) && w[6] != kNone) ns = normalMapped(tables, w[6], surface, ns);
    // Lifts a normal that has tipped below the geometric surface to just above it. If the dot
    // product is -0.2, removing 1.01 times that component leaves -0.2 + 0.202 = 0.002 before
    // normalising.
    if (dot(ns, surface.ng) < 0.0f) ns = normalize(ns - surface.ng * (1.01f * dot(ns, surface.ng)));
    out.shadingNormal = ns;
    const Frame frame = Frame::fromZX(ns, surface.dpdu);

    switch (type) {
        case MATERIAL_DIFFUSE: {
            SampledSpectrum reflectance =
                liftedReflectance(tables, w[2], {0.7f, 0.7f, 0.7f}, context, lambda, lifted);
            SampledSpectrum transmittance(0.0f);
            if (w[3] != kNone) {
                transmittance = liftedReflectance(tables, w[3], {0, 0, 0}, context, lambda, lifted);
                // Reflection and transmission together never exceed 1.
                for (int i = 0; i < kSpectrumSamples; ++i) {
                    const float sum = reflectance[i] + transmittance[i];
                    // Scales both by the same factor, wavelength by wavelength, so their ratio is
                    // kept: 0.8 and 0.6 become 0.571 and 0.429.
                    if (sum > 1.0f) {
                        reflectance[i] /= sum;
                        transmittance[i] /= sum;
                    }
                }
                // The medium is taken only when the surface transmits, because otherwise no path
                // crosses it.
                if (s != nullptr) out.medium = s[0];
            }
            const float sigma = std::clamp(evaluateFloatTexture(tables, w[1], context, 0.0f), 0.0f, 1.0f);
            out.bsdf.setDiffuse(frame, reflectance, transmittance, sigma);
            if (w[0] & MATERIAL_FLAG_MATTE) out.flags |= SHADING_MATTE;
            if ((w[0] & MATERIAL_FLAG_EMISSION) && w[7] != kNone) {
                out.flags |= SHADING_EMISSIVE;
                out.emission = emissionRadiance(tables, w[7], surface, lambda);
            }
            break;
        }
        case MATERIAL_GLOSSY: {
            GlossyLobe lobe;
            lobe.diffuse = liftedReflectance(tables, w[2], {0.0f, 0.0f, 0.0f}, context, lambda, lifted);
            lobe.specular = liftedReflectance(tables, w[3], {1.0f, 1.0f, 1.0f}, context, lambda, lifted);
            lobe.alpha = TrowbridgeReitz::alphaOfRoughness(evaluateFloatTexture(tables, w[1], context, 0.0f));
            // The index is held just above 1, since at exactly 1 the coat would reflect nothing
            // except at grazing angles.
            lobe.fresnel.eta = std::max(tables.floatValue(w[7], 1.5f), 1.0001f);
            if (s != nullptr && (w[0] & MATERIAL_FLAG_THIN_FILM) && s[1] != kNone) {
                // A negative thickness becomes 0, which CoatFresnel reads as no film and answers
                // with plain Fresnel.
                lobe.fresnel.filmThickness =
                    std::max(0.0f, evaluateFloatTexture(tables, s[1], context, 0.0f)) * kFilmWidthNanometres;
                lobe.fresnel.filmEta = std::max(tables.floatValue(s[2], 1.45f), 1.0f);
                // Interference differs from wavelength to wavelength, so the lobe carries its own
                // copy. Without a film these stay zero and are not read.
                for (int i = 0; i < kSpectrumSamples; ++i) lobe.fresnel.lambda[i] = lambda.lambda[i];
            }
            out.bsdf = Bsdf(frame, lobe);
            break;
        }
        case MATERIAL_SPECULAR: {
            DielectricLobe lobe;
            lobe.reflection = liftedReflectance(tables, w[2], {1.0f, 1.0f, 1.0f}, context, lambda, lifted);
            lobe.transmission = liftedReflectance(tables, w[3], {1.0f, 1.0f, 1.0f}, context, lambda, lifted);
            lobe.alpha = w[7] != kNone ? TrowbridgeReitz::alphaOfRoughness(evaluateFloatTexture(tables, w[7], context, 0.0f))
                                       : 0.0f;
            float eta = std::max(tables.floatValue(w[1], 1.5f), 1.0f);
            if (s != nullptr && (w[0] & MATERIAL_FLAG_DISPERSION)) {
                const float b = tables.floatValue(s[3], 0.0f);
                if (b != 0.0f) {
                    // Each wavelength would refract in its own direction, so the path goes on with
                    // the first one only. This changes the caller's lambda, which later steps of
                    // the path must use.
                    lambda.terminateSecondary();
                    // The stored index belongs to the d line and is moved to the path's
                    // wavelength. With index 1.5, b = 0.01 and 450 nm it becomes 1.5 + 0.01 *
                    // (4.938 - 2.896) = 1.520.
                    eta = std::max(cauchyIndex(eta, b, lambda.lambda[0]), 1.0f);
                    out.flags |= SHADING_DISPERSIVE;
                }
            }
            // On a back-face hit the ray is leaving the object, so the ratio is inverted: 1.5
            // becomes 0.667, which makes total internal reflection possible.
            lobe.eta = surface.frontFace ? eta : 1.0f / eta;
            out.bsdf = Bsdf(frame, lobe);
            if (s != nullptr) out.medium = s[0];
            if (w[0] & MATERIAL_FLAG_FAKE_SHADOWS) {
                out.flags |= SHADING_FAKE_SHADOWS;
                out.shadowTint = lobe.transmission;
            }
            if (w[0] & MATERIAL_FLAG_REFRACTION_ALPHA) out.flags |= SHADING_REFRACTION_ALPHA;
            break;
        }
        default: break;
    }
    return out;
}

}  // namespace Veltra::kernels
