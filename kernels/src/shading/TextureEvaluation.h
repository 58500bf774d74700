// Evaluation of the texture entries of "nodes_tex" at a hit point: every texture opcode of the node encoding
// (value, procedural, image, mapping and utility textures) yields a linear RGB value; float inputs read its
// mean. A missing or unknown entry reads as the caller's fallback, and recursion through entries is bounded so
// that a malformed table cannot loop.
#pragma once

#include <cstdint>

#include "shading/ShadingTables.h"
#include "shading/SurfaceInteraction.h"
#include "spectral/SpectralTables.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// The point a texture is evaluated at: the hit point itself or, for bump mapping, a point moved along the
// surface (position and UVs moved together).
struct TextureContext {
    const SurfaceInteraction* surface = nullptr;
    Vec3f p{0, 0, 0};
    Vec3f objectP{0, 0, 0};
    Vec2f uv[3] = {{0, 0}, {0, 0}, {0, 0}};

    static TextureContext at(const SurfaceInteraction& s) {
        TextureContext c;
        c.surface = &s;
        c.p = s.p;
        c.objectP = s.objectP;
        for (int i = 0; i < 3; ++i) c.uv[i] = s.uv[i];
        return c;
    }
};

inline constexpr int kMaxTextureDepth = 32;

RgbColor evaluateTexture(const ShadingTables& tables, uint16_t entry, const TextureContext& context,
                         RgbColor fallback = {0.0f, 0.0f, 0.0f});
float evaluateFloatTexture(const ShadingTables& tables, uint16_t entry, const TextureContext& context,
                           float fallback = 0.0f);
// As evaluateTexture, but image entries read their texels as stored (no gamma, power or inversion): the
// encoding of normal maps.
RgbColor evaluateTextureTexels(const ShadingTables& tables, uint16_t entry, const TextureContext& context,
                               RgbColor fallback = {0.0f, 0.0f, 0.0f});

// Perlin gradient noise in [-1, 1] over the permutation table (0 without a table).
float perlinNoise(const ShadingTables& tables, const Vec3f& p);

// A bilinear read of an image at (u, v) (v = 0 the top row) under an image entry's border mode (0 wrap,
// 1 black, 2 white, 3 clamp, 4 mirror); RGBA in [0, 1] for LDR kinds, as stored for HDR kinds.
struct ImageSample {
    float r = 0, g = 0, b = 0, a = 0;
};
ImageSample sampleImage(const ImageView& image, ImageKind kind, float u, float v, int borderMode);

}  // namespace Veltra::kernels
