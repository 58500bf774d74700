// The texture opcodes of the node encoding, evaluated at a hit point: value textures, the Gaussian spectrum,
// the procedural family (noise, turbulence, marble, ridged fractal, waves, checks), image textures through
// their projections, and the mapping and utility entries (mix, multiply, cosine mix, clamp, invert, colour
// correction, gradient, falloff, side, random colour, W).
#include "shading/TextureEvaluation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cuda_driver/CpuTextureFetch.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

namespace {

RgbColor grey(float v) { return {v, v, v}; }
// Plain average of the three channels, not a luminance weighting. It is how a colour becomes a
// scalar input, so (0.2, 0.4, 0.9) read as a float gives 0.5, and a grey comes back as its own
// value up to rounding.
float mean(const RgbColor& c) { return (c.r + c.g + c.b) * (1.0f / 3.0f); }
// t = 0 gives a and t = 1 gives b. t is not clamped, so values outside [0, 1] extrapolate; the
// saturation step of the colour correction uses this to go beyond the original colour.
RgbColor lerpRgb(float t, const RgbColor& a, const RgbColor& b) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
RgbColor mul(const RgbColor& a, const RgbColor& b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
RgbColor scale(const RgbColor& a, float s) { return {a.r * s, a.g * s, a.b * s}; }
// Uses floor rather than truncation, so the result keeps rising across zero: -0.25 gives 0.75. The
// saw and triangle waves depend on this to repeat evenly on negative coordinates.
float frac(float x) { return x - std::floor(x); }

// Applies the upper three rows of the matrix with the translation in the fourth column. There is
// no division by a homogeneous coordinate, so perspective has to come from mapProjection.
Vec3f transformPoint(const ShaderMatrix& m, const Vec3f& p) {
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
            m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}
// Walks a texture graph recursively for one hit point. color() dispatches on the opcode in word 0,
// and the remaining words are operands whose meaning depends on that opcode: entries to evaluate,
// indices into the constant tables, or plain flags. Inputs that are themselves textures go back
// through color() or floatOf() one level deeper, while placement goes through project(). The
// methods are const and keep no results, so an entry named twice is evaluated twice.
class Evaluator {
public:
    // Both arguments are held by reference, so they must outlive the evaluator. The entry points
    // below build one as a temporary inside a single expression.
    Evaluator(const ShadingTables& tables, const TextureContext& context, bool rawImages = false)
        : t_(tables), c_(context), raw_(rawImages) {}

    // Returns the caller's fallback for an absent entry, an unknown opcode or a colour index that
    // does not resolve, so each call site chooses the neutral value for its input.
    RgbColor color(uint16_t entry, RgbColor fallback, int depth) const {
        const ShaderNode* node = t_.node(entry);
        // The depth limit is what ends the recursion when entries refer back to each other. Every
        // recursive call must therefore pass a larger depth than it received.
        if (node == nullptr || depth > kMaxTextureDepth) return fallback;
        const uint16_t* w = node->words;
        switch (w[0]) {
            case OP_RGB: {
                const ShaderColor* c = t_.color(w[1]);
                return c != nullptr ? RgbColor{c->x, c->y, c->z} : fallback;
            }
            // A scalar constant whose index does not resolve falls back to the mean of the
            // fallback colour, so the result is grey even if the fallback was not.
            case OP_FLOAT: return grey(t_.floatValue(w[1], mean(fallback)));
            case OP_GAUSSIAN_SPECTRUM: return gaussian(w, depth);
            case OP_TURBULENCE: return turbulence(w, depth);
            case OP_SINE_WAVE:
            case OP_TRIANGLE_WAVE:
            case OP_SAW_WAVE: return wave(w, depth);
            case OP_CHECKS: {
                const Vec3f q = project(w[1], false);
                // The parity of the three cell numbers picks the colour. Testing the low bit also
                // works for negative sums, where a remainder would give -1: the point (-0.5, 0.5,
                // 0) lies in cells -1, 0 and 0, the sum is -1 and the result is black.
                const int s = static_cast<int>(std::floor(q.x)) + static_cast<int>(std::floor(q.y)) +
                              static_cast<int>(std::floor(q.z));
                return grey((s & 1) ? 0.0f : 1.0f);
            }
            case OP_INVERT: {
                const RgbColor v = color(w[2], grey(0.0f), depth + 1);
                return {1.0f - v.r, 1.0f - v.g, 1.0f - v.b};
            }
            case OP_MARBLE: return marble(w, depth);
            case OP_RIDGED_FRACTAL: return ridged(w, depth);
            case OP_COLOR_CORRECTION: return colorCorrection(w, depth);
            case OP_NOISE: return noiseTexture(w);
            case OP_SIDE: {
                const bool front = c_.surface == nullptr || c_.surface->frontFace;
                // Word 1 swaps the sides: with 1 the back reads white, otherwise the front does. A
                // context without a surface counts as a front hit.
                return grey((front != (w[1] == 1)) ? 1.0f : 0.0f);
            }
            case OP_IMAGE_LDR_RGBA:
            case OP_IMAGE_HDR_RGBA:
            case OP_FLOAT_IMAGE_LDR_MONO:
            case OP_FLOAT_IMAGE_HDR_MONO:
            case OP_ALPHA_IMAGE_LDR_RGBA:
            case OP_ALPHA_IMAGE_HDR_RGBA: return imageTexture(w, depth);
            case OP_MIX: {
                const float a = floatOf(w[1], 0.5f, depth);
                // The amount weights the entry in word 2, so 0 gives word 3 and 1 gives word 2. It
                // is not clamped here, unlike in the cosine mix below.
                return lerpRgb(a, color(w[3], grey(0), depth + 1), color(w[2], grey(0), depth + 1));
            }
            // Absent factors default to white, so a product with one missing input returns the
            // other input unchanged.
            case OP_MULTIPLY: return mul(color(w[2], grey(1), depth + 1), color(w[3], grey(1), depth + 1));
            case OP_COSINE_MIX: {
                const float a = floatOf(w[1], 0.5f, depth);
                // Eases the blend so that it flattens at both ends. An amount of 0.25 becomes 0.5
                // - 0.5 cos(45 degrees), about 0.146, while 0, 0.5 and 1 stay where they are.
                const float s = 0.5f - 0.5f * std::cos(kPi * std::clamp(a, 0.0f, 1.0f));
                return lerpRgb(s, color(w[3], grey(0), depth + 1), color(w[2], grey(0), depth + 1));
            }
            case OP_CLAMP: {
                const RgbColor v = color(w[1], grey(0), depth + 1);
                const RgbColor lo = color(w[2], grey(0), depth + 1);
                const RgbColor hi = color(w[3], grey(1), depth + 1);
                // std::clamp requires the lower bound not to exceed the upper, and both bounds are
                // textures that may cross. Raising the upper bound to the lower one keeps the call
                // defined: with bounds 0.6 and 0.2 the channel becomes 0.6.
                return {std::clamp(v.r, lo.r, std::max(lo.r, hi.r)), std::clamp(v.g, lo.g, std::max(lo.g, hi.g)),
                        std::clamp(v.b, lo.b, std::max(lo.b, hi.b))};
            }
            case OP_GRADIENT: return gradient(w, depth);
            case OP_FALLOFF: return falloff(w);
            case OP_DIRT: return dirt(w);
            case OP_RANDOM_COLOR: return randomColor(w);
            case OP_W: return grey(c_.surface != nullptr ? c_.surface->w : 0.0f);
            default: return fallback;
        }
    }

    // Evaluates an input as a scalar. It adds the recursion level itself, so callers pass their
    // own depth, not depth + 1.
    float floatOf(uint16_t entry, float fallback, int depth) const {
        return mean(color(entry, grey(fallback), depth + 1));
    }

private:
    // ---- Placement

    // The texture-space point of a projection record (entry), for a procedural (UVs not centred) or an image.
    Vec3f project(uint16_t entry, bool image) const {
        const ShaderNode* record = t_.node(entry);
        // Without a projection record, images use the first UV set and procedurals use the world
        // position, which is what the default branch of the switch returns.
        const uint16_t source = record != nullptr ? record->words[0] : (image ? 2 : 1);
        const uint16_t kind = record != nullptr ? record->words[1] : kNoShaderIndex;
        Vec3f q;
        bool uvSource = false;
        switch (source) {
            case 2: q = {c_.uv[0].x, c_.uv[0].y, 0.0f}, uvSource = true; break;
            case 256: q = {c_.uv[1].x, c_.uv[1].y, 0.0f}, uvSource = true; break;
            case 257: q = {c_.uv[2].x, c_.uv[2].y, 0.0f}, uvSource = true; break;
            case 3: q = c_.objectP; break;
            case 4: q = c_.surface != nullptr ? c_.surface->ns : Vec3f{0, 0, 1}; break;
            default: q = c_.p; break;
        }
        // Coordinates that are not UVs pass through two matrices: word 2 places the point in the
        // projection's space before the mapping, and word 3 transforms the mapped coordinates
        // afterwards. UV sources skip the first matrix and the mapping. A matrix index that does
        // not resolve leaves the point as it is.
        if (record != nullptr && !uvSource) {
            if (const ShaderMatrix* m = t_.matrix(record->words[2])) q = transformPoint(*m, q);
            q = mapProjection(kind, q);
        }
        if (record != nullptr) {
            if (const ShaderMatrix* m = t_.matrix(record->words[3])) {
                if (uvSource) {
                    // UV transforms act about the centre of the unit square.
                    q = transformPoint(*m, Vec3f{q.x - 0.5f, q.y - 0.5f, q.z}) + Vec3f{0.5f, 0.5f, 0.0f};
                } else {
                    q = transformPoint(*m, q);
                }
            }
        }
        return q;
    }

    // Turns a point in projection space into texture coordinates, with the third component
    // carrying a distance or depth. Unknown kinds, including the absent one, pass the point
    // through.
    Vec3f mapProjection(uint16_t kind, const Vec3f& q) const {
        switch (kind) {
            case 1: {  // spherical: longitude, latitude from the +y pole, distance
                const float r = length(q);
                // The direction -z lands at u = 0.5 and the seam, where u jumps between 0 and 1,
                // lies along +z. The cylindrical case uses the same convention.
                const float u = 0.5f + std::atan2(q.x, -q.z) * (0.5f * kInvPi);
                // Rounding can push the ratio slightly past 1, where acos returns NaN, hence the
                // clamp. At the origin there is no direction, so latitude takes the middle value
                // 0.5.
                const float v = r > 0.0f ? std::acos(std::clamp(q.y / r, -1.0f, 1.0f)) * kInvPi : 0.5f;
                return {u, 1.0f - v, r};
            }
            case 2: {  // cylindrical about y
                const float u = 0.5f + std::atan2(q.x, -q.z) * (0.5f * kInvPi);
                return {u, q.y + 0.5f, std::sqrt(q.x * q.x + q.z * q.z)};
            }
            case 3: {  // perspective along -z
                // Points on or behind the projector plane get a tiny positive depth instead of a
                // zero or negative one, so the divisions below stay finite for finite points and
                // the image does not reappear mirrored behind the projector.
                const float d = q.z < -1e-6f ? -q.z : 1e-6f;
                return {0.5f + 0.5f * q.x / d, 0.5f + 0.5f * q.y / d, d};
            }
            case 4: {  // box: the face the normal points to most
                Vec3f n = c_.surface != nullptr ? c_.surface->ns : Vec3f{0, 0, 1};
                const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
                // Ties go to x first and then to y, so an edge normal such as (0.7, 0.7, 0) still
                // selects one definite face. The sign of the normal flips the horizontal
                // coordinate on the x and z faces and the vertical one on the y faces, so that
                // opposite faces are not mirror images.
                if (ax >= ay && ax >= az) return {(n.x > 0 ? -q.z : q.z) + 0.5f, q.y + 0.5f, q.x};
                if (ay >= az) return {q.x + 0.5f, (n.y > 0 ? -q.z : q.z) + 0.5f, q.y};
                return {(n.z > 0 ? q.x : -q.x) + 0.5f, q.y + 0.5f, q.z};
            }
            default: return q;
        }
    }

    // The coordinate offset of a procedural (its P_OFFSET input, absent when 0xFFFE).
    Vec3f offsetPoint(uint16_t offsetEntry, const Vec3f& q, int depth) const {
        // The offset is itself a texture: its red, green and blue are added to x, y and z after
        // the projection, in texture space, so a noise input here distorts the pattern.
        if (offsetEntry == kNoShaderIndex) return q;
        const RgbColor o = color(offsetEntry, grey(0.0f), depth + 1);
        return q + Vec3f{o.r, o.g, o.b};
    }

    // ---- Procedurals

    RgbColor gaussian(const uint16_t* w, int depth) const {
        // Maps the inputs to nanometres: the centre covers 380 to 720 for inputs from 0 to 1, and
        // the width is 800 times its input. The defaults 0.5 and 0.2 give a peak at 550 with a
        // sigma of 160. The lower limit on sigma avoids a division by zero in k.
        const float centre = 380.0f + 340.0f * floatOf(w[1], 0.5f, depth);
        const float sigma = std::max(800.0f * floatOf(w[2], 0.2f, depth), 1e-3f);
        const float power = floatOf(w[3], 1.0f, depth);
        // Without the spectral tables there is nothing to integrate against, so the power is
        // returned as a neutral grey.
        if (t_.spectral.transfer[0] == nullptr) return grey(power);
        const float k = -0.5f / (sigma * sigma);
        const XyzColor xyz = integrateToXyz(t_.spectral, [&](float lambda) {
            const float d = lambda - centre;
            return power * std::exp(d * d * k);
        });
        return xyzToRgb(t_.spectral, xyz);
    }

    // Sum of `octaves` noise octaves, each twice the frequency and omega times the amplitude of the last,
    // normalised to [-1, 1] (or [0, 1] for absolute values).
    float fbm(Vec3f q, float omega, float octaves, bool absolute) const {
        // The octave count is truncated, so 5.9 runs five octaves, and it is capped at 16 to bound
        // the cost of one lookup. Zero octaves leave total at 0, which the return below maps to 0
        // instead of dividing.
        const int n = std::clamp(static_cast<int>(octaves), 0, 16);
        float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
        for (int i = 0; i < n; ++i) {
            const float v = perlinNoise(t_, q);
            sum += amplitude * (absolute ? std::fabs(v) : v);
            // Summing the amplitudes that were used gives the largest magnitude the sum can reach.
            // With omega 0.5 and three octaves that is 1 + 0.5 + 0.25 = 1.75.
            total += amplitude;
            amplitude *= omega;
            q = q * 2.0f;
        }
        return total > 0.0f ? sum / total : 0.0f;
    }

    // Signed noise is remapped from [-1, 1] to [0, 1], while absolute noise is already there.
    // Gamma, inversion and power follow in that order, and power comes last so that it can take
    // the result above 1.
    RgbColor turbulence(const uint16_t* w, int depth) const {
        const Vec3f q = offsetPoint(w[1], project(w[4], false), depth);
        const float power = floatOf(w[2], 1.0f, depth);
        const float omega = floatOf(w[3], 0.5f, depth);
        const float octaves = t_.floatValue(w[5], 5.0f);
        // The absent marker has to be tested before the flag bits. Its value 0xFFFE has bit 1 set,
        // so reading it as flags would turn inversion on for a node that has no flags.
        const bool absolute = w[6] != kNoShaderIndex && (w[6] & 0x1);
        const bool invert = w[6] != kNoShaderIndex && (w[6] & 0x2);
        const float gamma = t_.floatValue(w[7], 1.0f);
        const float n = fbm(q, omega, octaves, absolute);
        float v = absolute ? n : 0.5f + 0.5f * n;
        // Must come before the power function, which returns NaN for a negative base with a
        // fractional exponent.
        v = std::clamp(v, 0.0f, 1.0f);
        if (gamma > 0.0f && gamma != 1.0f) v = std::pow(v, gamma);
        if (invert) v = 1.0f - v;
        return grey(v * power);
    }

    RgbColor marble(const uint16_t* w, int depth) const {
        const Vec3f q = offsetPoint(w[1], project(w[4], false), depth);
        const float power = floatOf(w[2], 1.0f, depth);
        const float omega = floatOf(w[3], 0.5f, depth);
        const float octaves = t_.floatValue(w[5], 5.0f);
        const float variance = floatOf(w[6], 1.0f, depth);
        // Noise shifts the phase of a sine that runs along y with period 1. A variance of 0 gives
        // straight bands, and larger values bend them further. Here word 6 is a texture input, not
        // the flag word it is in the turbulence node.
        const float m = q.y + variance * fbm(q, omega, octaves, false);
        return grey(power * (0.5f + 0.5f * std::sin(2.0f * kPi * m)));
    }

    RgbColor ridged(const uint16_t* w, int depth) const {
        Vec3f q = offsetPoint(w[1], project(w[4], false), depth);
        const float power = floatOf(w[2], 1.0f, depth);
        const float lacunarity = floatOf(w[3], 0.5f, depth);
        const int n = std::clamp(static_cast<int>(t_.floatValue(w[5], 5.0f)), 0, 16);
        float sum = 0.0f, amplitude = 1.0f, total = 0.0f, weight = 1.0f;
        for (int i = 0; i < n; ++i) {
            // Folding the noise at zero turns its zero crossings into ridges of height 1, and
            // squaring sharpens them.
            float s = 1.0f - std::fabs(perlinNoise(t_, q));
            s *= s * weight;
            // Each octave is scaled by the height of the one before, so detail gathers on the
            // ridges. Noise of 0.5 gives a signal of 0.25 and a weight of 0.5 for the next octave;
            // a signal of 0 silences the remaining octaves at this point.
            weight = std::clamp(s * 2.0f, 0.0f, 1.0f);
            sum += amplitude * s;
            total += amplitude;
            // The input from word 3 scales the amplitude from one octave to the next; the
            // frequency step is fixed at 2.
            amplitude *= lacunarity;
            q = q * 2.0f;
        }
        return grey(power * (total > 0.0f ? std::clamp(sum / total, 0.0f, 1.0f) : 0.0f));
    }

    // Apart from the placement record, its parameters are constants read straight from the float
    // table, so it has no inputs to recurse into and takes no depth.
    RgbColor noiseTexture(const uint16_t* w) const {
        const uint16_t type = w[1];
        const float omega = t_.floatValue(w[2], 0.5f);
        const Vec3f q = project(w[3], false);
        const float octaves = t_.floatValue(w[4], 5.0f);
        const bool invert = w[5] == 1;
        const float gamma = t_.floatValue(w[6], 1.0f);
        const float contrast = t_.floatValue(w[7], 1.0f);
        float v;
        switch (type) {
            case 1: v = fbm(q, omega, octaves, true); break;  // turbulence
            case 2: {                                          // circular: rings of noisy radius
                const float r = length(Vec3f{q.x, q.y, 0.0f}) + 0.25f * fbm(q, omega, octaves, false);
                v = 0.5f + 0.5f * std::sin(2.0f * kPi * r);
                break;
            }
            case 3: v = fbm(q, omega, octaves, false) > 0.0f ? 1.0f : 0.0f; break;  // chips
            default: v = 0.5f + 0.5f * fbm(q, omega, octaves, false); break;        // Perlin
        }
        // Contrast stretches about mid grey, so a contrast of 2 moves 0.6 to 0.7 and leaves 0.5
        // alone. The clamp keeps the base of the gamma below from going negative.
        v = std::clamp((v - 0.5f) * contrast + 0.5f, 0.0f, 1.0f);
        if (gamma > 0.0f && gamma != 1.0f) v = std::pow(v, gamma);
        if (invert) v = 1.0f - v;
        return grey(v);
    }

    RgbColor wave(const uint16_t* w, int depth) const {
        const Vec3f q = project(w[1], false);
        const float x = q.x + floatOf(w[2], 0.0f, depth);
        switch (w[0]) {
            case OP_SINE_WAVE: return grey(0.5f + 0.5f * std::sin(2.0f * kPi * x));
            // Starts at 0, peaks at 1 for x = 0.5 and returns to 0: x = 0.75 gives 1 - |1.5 - 1| =
            // 0.5.
            case OP_TRIANGLE_WAVE: return grey(1.0f - std::fabs(2.0f * frac(x) - 1.0f));
            default: return grey(frac(x));
        }
    }

    // The order of the steps matters: inversion, hue, saturation, gamma, contrast, and last the
    // multiplication by the texture in word 2. Each step is skipped at its neutral setting, so a
    // node with default parameters only multiplies.
    RgbColor colorCorrection(const uint16_t* w, int depth) const {
        RgbColor v = color(w[3], grey(0.0f), depth + 1);
        if (w[1] == 1) v = {1.0f - v.r, 1.0f - v.g, 1.0f - v.b};
        const float saturation = t_.floatValue(w[4], 1.0f);
        const float hue = t_.floatValue(w[5], 0.0f);
        const float gamma = t_.floatValue(w[6], 1.0f);
        const float contrast = t_.floatValue(w[7], 0.0f);
        if (hue != 0.0f) {
            // Rotation about the grey axis by hue x 360 degrees.
            const float a = 2.0f * kPi * hue, c = std::cos(a), s = std::sin(a);
            // Every row of the rotation sums to c + 3k = 1, so greys keep their value. The
            // constant is 1 / sqrt(3), a component of the unit grey axis. A hue of 1/3 gives c =
            // -0.5 and k = r3 = 0.5, which turns pure red (1, 0, 0) into pure green (0, 1, 0).
            const float k = (1.0f - c) / 3.0f, r3 = s * 0.57735027f;
            const RgbColor o = v;
            v.r = o.r * (c + k) + o.g * (k - r3) + o.b * (k + r3);
            v.g = o.r * (k + r3) + o.g * (c + k) + o.b * (k - r3);
            v.b = o.r * (k - r3) + o.g * (k + r3) + o.b * (c + k);
        }
        // A saturation of 0 gives the grey mean, values between 0 and 1 fade towards it, and
        // values above 1 push the channels further apart. That can make a channel negative, as can
        // the hue rotation, so the gamma step limits its base to 0.
        if (saturation != 1.0f) v = lerpRgb(saturation, grey(mean(v)), v);
        if (gamma > 0.0f && gamma != 1.0f) {
            const float e = 1.0f / gamma;
            v = {std::pow(std::max(v.r, 0.0f), e), std::pow(std::max(v.g, 0.0f), e), std::pow(std::max(v.b, 0.0f), e)};
        }
        // Both 0, the default, and 1 mean no change. The result is limited below at 0 but not
        // above, so bright values survive.
        if (contrast > 0.0f && contrast != 1.0f) {
            auto cc = [contrast](float x) { return std::max(0.0f, (x - 0.5f) * contrast + 0.5f); };
            v = {cc(v.r), cc(v.g), cc(v.b)};
        }
        return mul(v, color(w[2], grey(1.0f), depth + 1));
    }

    // Dirt: the strength times the share of occluding geometry within the radius, about the normal (or its
    // opposite), with `details` rays; no tracer reads as open space.
    RgbColor dirt(const uint16_t* w) const {
        const SurfaceInteraction* s = c_.surface;
        if (s == nullptr || s->occlusion == nullptr) return grey(0.0f);
        const float strength = t_.floatValue(w[1], 1.0f);
        // At least one ray is traced and at most 64, which bounds the cost of a lookup whatever
        // the material asks for.
        const int rays = std::clamp(static_cast<int>(t_.floatValue(w[2], 4.0f)), 1, 64);
        const float radius = t_.floatValue(w[3], 1.0f);
        const Vec3f n = w[4] == 1 ? -s->ns : s->ns;
        const float tolerance = std::max(t_.floatValue(w[5], 0.0f), 0.0f);
        // The origin moves by the tolerance along the chosen normal, so with the flipped normal it
        // moves to the other side of the surface, the side the rays are sent into.
        const float occluded = s->occlusion->occludedFraction(c_.p + n * tolerance, n, radius, rays);
        return grey(std::clamp(strength * occluded, 0.0f, 1.0f));
    }

    // Hashes the object index, instance number and seed, without using the position, so all points
    // of one instance share a colour and the colour is the same on each evaluation. A different
    // seed reshuffles the colours of a scene.
    RgbColor randomColor(const uint16_t* w) const {
        const uint32_t seed = static_cast<uint32_t>(t_.floatValue(w[1], 0.0f));
        uint32_t h = (c_.surface != nullptr ? c_.surface->objectIndex * 0x9E3779B1u +
                                                  c_.surface->instanceNumber * 0x85EBCA77u
                                            : 0u) ^
                     (seed * 0xC2B2AE3Du);
        // Each call advances the shared state h, so the three channels come from successive hash
        // values and their order is part of the result. Only the top 24 bits are used: a float
        // holds them exactly, so the result stays below 1.
        auto next = [&h]() {
            h ^= h >> 16;
            h *= 0x7FEB352Du;
            h ^= h >> 15;
            h *= 0x846CA68Bu;
            h ^= h >> 16;
            return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
        };
        const float r = next(), g = next(), b = next();
        return {r, g, b};
    }

    // Looks up a baked ramp. The block does not store colours but references to the stops'
    // entries, which are evaluated here, so a stop can be a texture of its own.
    RgbColor gradient(const uint16_t* w, int depth) const {
        const uint16_t unit = w[1];
        const size_t offset = static_cast<size_t>(unit) * kGradientUnitFloats;
        // Checks that the whole block lies inside the table before anything is read from it, which
        // covers the fixed index ranges used below. The offset is computed as size_t so that the
        // product cannot wrap.
        if (unit == kNoShaderIndex || t_.gradients == nullptr || offset + kGradientBlockFloats > t_.gradientCount)
            return grey(0.0f);
        const float* block = t_.gradients + offset;
        const float x = std::clamp(floatOf(w[2], 0.0f, depth), 0.0f, 1.0f);
        if (w[3] == 1) {  // constant interpolation: 1,024 node indices
            uint16_t indices[2];
            const uint32_t j = std::min<uint32_t>(static_cast<uint32_t>(x * 1023.0f), 1023);
            // Two 16-bit indices share one float slot, so the pair containing j is copied out and
            // the low bit of j picks one. For j = 5 the copy starts at byte 8 and takes the second
            // index.
            std::memcpy(indices, reinterpret_cast<const std::byte*>(block) + 2 * (j & ~1u), sizeof(indices));
            return color(indices[j & 1u], grey(0.0f), depth + 1);
        }
        const float f = x * 255.0f;
        const uint32_t j = std::min<uint32_t>(static_cast<uint32_t>(f), 255);
        // In the interpolated layout each of the 256 texels is two floats: a blend weight, then a
        // slot whose bits hold the two stop entries. The bits are copied with memcpy because they
        // are not a float value.
        float weight = block[2 * j];
        uint32_t bits;
        std::memcpy(&bits, &block[2 * j + 1], sizeof(bits));
        if (j < 255) {
            // Blend towards the next texel's weight when both name the same pair of stops.
            uint32_t nextBits;
            std::memcpy(&nextBits, &block[2 * j + 3], sizeof(nextBits));
            // Weights are only comparable within one pair of stops. Where the pair changes, the
            // texel's own weight is kept, since blending across would mix in a weight that belongs
            // to other colours. At x = 0.5, f is 127.5 and the weight lies halfway between texels
            // 127 and 128.
            if (nextBits == bits) weight += (block[2 * j + 2] - weight) * (f - static_cast<float>(j));
        }
        const RgbColor high = color(static_cast<uint16_t>(bits >> 16), grey(0.0f), depth + 1);
        const RgbColor low = color(static_cast<uint16_t>(bits & 0xFFFFu), grey(0.0f), depth + 1);
        // A weight of 0 gives the entry in the upper 16 bits, and a weight of 1 the entry in the
        // lower 16 bits.
        return lerpRgb(weight, high, low);
    }

    // Reads a sampled curve by the angle between the shading normal and either the viewer or a
    // stored direction. An absent or out-of-range curve, or a context without a surface, gives
    // black.
    RgbColor falloff(const uint16_t* w) const {
        const uint16_t unit = w[3];
        const size_t offset = static_cast<size_t>(unit) * kGradientUnitFloats;
        if (unit == kNoShaderIndex || t_.gradients == nullptr || offset + kFalloffSamples > t_.gradientCount ||
            c_.surface == nullptr)
            return grey(0.0f);
        const float* curve = t_.gradients + offset;
        float cosA;
        // The stored direction takes three consecutive floats. If they do not fit inside the
        // table, the lookup uses the viewer direction instead.
        if (w[1] == 1 && w[2] + 3u <= t_.floatCount) {
            // Direction mode: the angle between the normal and the stored direction.
            const Vec3f d{t_.floats[w[2]], t_.floats[w[2] + 1], t_.floats[w[2] + 2]};
            cosA = std::fabs(dot(c_.surface->ns, d));
        } else {
            cosA = std::fabs(dot(c_.surface->ns, c_.surface->wo));
        }
        // Position 0 faces the normal, 1 is grazing.
        const float x = std::acos(std::clamp(cosA, 0.0f, 1.0f)) * (2.0f * kInvPi) * 255.0f;
        // Stopping at 254 leaves a right neighbour for the interpolation; at grazing incidence x
        // is 255, so i is 254, f is 1 and the last sample is returned. An angle of 60 degrees
        // gives x = 170.
        const uint32_t i = std::min<uint32_t>(static_cast<uint32_t>(x), 254);
        const float f = std::clamp(x - static_cast<float>(i), 0.0f, 1.0f);
        return grey(curve[i] + (curve[i + 1] - curve[i]) * f);
    }

    RgbColor imageTexture(const uint16_t* w, int depth) const {
        ImageKind kind;
        switch (w[0]) {
            case OP_IMAGE_LDR_RGBA:
            case OP_ALPHA_IMAGE_LDR_RGBA: kind = IMAGE_LDR_RGBA; break;
            case OP_FLOAT_IMAGE_LDR_MONO: kind = IMAGE_LDR_MONO; break;
            case OP_FLOAT_IMAGE_HDR_MONO: kind = IMAGE_HDR_MONO; break;
            default: kind = IMAGE_HDR_RGBA; break;
        }
        ImageView view;
        // An image that cannot be resolved or is empty reads as black, not as the caller's
        // fallback.
        if (!t_.image(w[1], kind, view) || view.pixels == nullptr || view.width == 0 || view.height == 0)
            return grey(0.0f);
        const ImageView* image = &view;
        const Vec3f q = project(w[4], true);
        const int border = w[5] == kNoShaderIndex ? 0 : (w[5] & IMAGE_BORDER_MODE_MASK);
        const bool invert = w[5] != kNoShaderIndex && (w[5] & IMAGE_FLAG_INVERT);
        const ImageSample s = sampleImage(*image, kind, q.x, q.y, border);
        // Raw mode returns the filtered texel before the alpha selection, gamma, inversion and
        // multiplier, though placement and border mode still apply.
        if (raw_) return {s.r, s.g, s.b};
        RgbColor v;
        if (w[0] == OP_ALPHA_IMAGE_LDR_RGBA || w[0] == OP_ALPHA_IMAGE_HDR_RGBA)
            v = grey(s.a);
        else
            v = {s.r, s.g, s.b};
        // Only the 8-bit kinds are decoded by gamma, 2.2 unless the node names another; half-float
        // images are used as stored. Decoding comes before inversion, so the inversion acts on the
        // decoded values.
        if (kind == IMAGE_LDR_RGBA || kind == IMAGE_LDR_MONO) {
            const float gamma = t_.floatValue(w[3], 2.2f);
            if (gamma > 0.0f && gamma != 1.0f) v = {std::pow(v.r, gamma), std::pow(v.g, gamma), std::pow(v.b, gamma)};
        }
        if (invert) v = {1.0f - v.r, 1.0f - v.g, 1.0f - v.b};
        return scale(v, floatOf(w[2], 1.0f, depth));
    }

    // References to the caller's data; nothing is copied or owned.
    const ShadingTables& t_;
    const TextureContext& c_;
    bool raw_;
};

// Texel (x, y) under a border mode; false for a texel outside a black or white border.
bool addressTexel(int mode, bool canWrap, int64_t& i, int64_t n) {
    // Wrapping an image that does not allow it on this axis falls back to clamping at the edge.
    // The decision is made per axis, so an image can repeat horizontally and clamp vertically.
    if (mode == 0 && !canWrap) mode = 3;
    switch (mode) {
        // The remainder takes the sign of the dividend in C++, so negative indices need one more
        // period: with n = 4, -1 becomes 3.
        case 0: i %= n; if (i < 0) i += n; return true;
        case 4: {
            // Mirrored repeat has period 2n, and the edge texel appears twice at each reflection.
            // With n = 4, index 4 maps to 3, and -1 becomes 7 and then 0.
            int64_t m = i % (2 * n);
            if (m < 0) m += 2 * n;
            i = m < n ? m : 2 * n - 1 - m;
            return true;
        }
        case 1:
        case 2: return i >= 0 && i < n;
        default: i = std::clamp<int64_t>(i, 0, n - 1); return true;
    }
}

// Fetches one texel after applying the border mode to both axes. Outside a black or white border
// all four channels, alpha included, take the border value. Mono kinds repeat their value across
// the colour channels with an alpha of 1.
ImageSample texel(const ImageView& image, ImageKind kind, int64_t x, int64_t y, int mode) {
    if (!addressTexel(mode, image.wrapX, x, image.width) || !addressTexel(mode, image.wrapY, y, image.height)) {
        const float b = mode == 2 ? 1.0f : 0.0f;
        return {b, b, b, b};
    }
    // Rows are stepped by the pitch, in bytes, which may be larger than the width times the texel
    // size. The product is widened to 64 bits so that large images do not overflow it.
    const std::byte* row = image.pixels + static_cast<uint64_t>(y) * image.pitch;
    switch (kind) {
        case IMAGE_LDR_RGBA: {
            const std::byte* p = row + 4 * x;
            constexpr float k = 1.0f / 255.0f;
            return {float(uint8_t(p[0])) * k, float(uint8_t(p[1])) * k, float(uint8_t(p[2])) * k, float(uint8_t(p[3])) * k};
        }
        case IMAGE_LDR_MONO: {
            const float v = float(uint8_t(row[x])) * (1.0f / 255.0f);
            return {v, v, v, 1.0f};
        }
        case IMAGE_HDR_RGBA: {
            uint16_t h[4];
            // Copied rather than read through a pointer cast, so the texel needs no particular
            // alignment.
            std::memcpy(h, row + 8 * x, sizeof(h));
            return {cpuHalfToFloat(h[0]), cpuHalfToFloat(h[1]), cpuHalfToFloat(h[2]), cpuHalfToFloat(h[3])};
        }
        case IMAGE_HDR_MONO: {
            uint16_t h;
            std::memcpy(&h, row + 2 * x, sizeof(h));
            const float v = cpuHalfToFloat(h);
            return {v, v, v, 1.0f};
        }
    }
    return {};
}

// Perlin's improved noise: gradient of a hashed corner.
float grad(int hash, float x, float y, float z) {
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}
// Quintic weight with zero first and second derivatives at 0 and 1, so the noise joins smoothly
// across cell borders; 0.5 maps to 0.5.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

}  // namespace

// Samples at (u, v) with v pointing up, while rows are stored from the top, hence the 1 - v.
// Non-finite coordinates return a default sample, since they cannot be converted to a texel index.
ImageSample sampleImage(const ImageView& image, ImageKind kind, float u, float v, int borderMode) {
    if (image.pixels == nullptr || image.width == 0 || image.height == 0 || !std::isfinite(u) || !std::isfinite(v))
        return {};
    if (!image.bilinear) {
        // Limits the coordinate before the integer conversion, which is undefined for values that
        // do not fit. u = 1 on a width of 4 gives index 4, which the border mode then resolves.
        const float px = std::floor(std::clamp(u * static_cast<float>(image.width), -1.0e9f, 1.0e9f));
        const float py = std::floor(std::clamp((1.0f - v) * static_cast<float>(image.height), -1.0e9f, 1.0e9f));
        return texel(image, kind, static_cast<int64_t>(px), static_cast<int64_t>(py), borderMode);
    }
    // Texel centres lie at half-integers, so half a texel is subtracted before taking the floor.
    // With a width of 4 and u = 0.5, x is 1.5, and texels 1 and 2 contribute half each.
    const float x = u * static_cast<float>(image.width) - 0.5f;
    const float y = (1.0f - v) * static_cast<float>(image.height) - 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    const int64_t i = static_cast<int64_t>(std::clamp(fx, -1.0e9f, 1.0e9f));
    const int64_t j = static_cast<int64_t>(std::clamp(fy, -1.0e9f, 1.0e9f));
    const float tx = x - fx, ty = y - fy;
    // Each of the four neighbours is addressed separately, so filtering across an edge blends with
    // the wrapped, mirrored, clamped or border texel as the mode requires.
    const ImageSample a = texel(image, kind, i, j, borderMode), b = texel(image, kind, i + 1, j, borderMode);
    const ImageSample c = texel(image, kind, i, j + 1, borderMode), d = texel(image, kind, i + 1, j + 1, borderMode);
    auto mix = [&](float p, float q, float r, float s) {
        return (p * (1 - tx) + q * tx) * (1 - ty) + (r * (1 - tx) + s * tx) * ty;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

// Gradient noise on the integer lattice, repeating every 256 units per axis and zero at lattice
// points. Without a permutation table of at least 512 entries it returns 0, so the textures built
// on it become flat instead of failing.
float perlinNoise(const ShadingTables& tables, const Vec3f& p) {
    if (tables.noisePermutation == nullptr || tables.noiseCount < 512) return 0.0f;
    const int32_t* perm = tables.noisePermutation;
    // The index sums below reach at most 255 + 255 + 1 = 511, which is why the table needs 512
    // entries. Masking the stored value to 0..255 is what keeps the nested sums within that limit.
    auto P = [perm](int i) { return perm[i & 511] & 255; };
    const float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    if (!std::isfinite(fx) || !std::isfinite(fy) || !std::isfinite(fz)) return 0.0f;
    const int X = static_cast<int>(static_cast<int64_t>(fx) & 255), Y = static_cast<int>(static_cast<int64_t>(fy) & 255),
              Z = static_cast<int>(static_cast<int64_t>(fz) & 255);
    const float x = p.x - fx, y = p.y - fy, z = p.z - fz;
    const float u = fade(x), v = fade(y), w = fade(z);
    // Hashes the eight cell corners by chaining lookups through x, y and z. A and B are the two x
    // sides, the second letter selects the y side, and adding 1 inside the blend below selects the
    // z side.
    const int A = P(X) + Y, AA = P(A) + Z, AB = P(A + 1) + Z;
    const int B = P(X + 1) + Y, BA = P(B) + Z, BB = P(B + 1) + Z;
    auto L = [](float t, float a, float b) { return a + t * (b - a); };
    const float n =
        L(w, L(v, L(u, grad(P(AA), x, y, z), grad(P(BA), x - 1, y, z)),
               L(u, grad(P(AB), x, y - 1, z), grad(P(BB), x - 1, y - 1, z))),
          L(v, L(u, grad(P(AA + 1), x, y, z - 1), grad(P(BA + 1), x - 1, y, z - 1)),
            L(u, grad(P(AB + 1), x, y - 1, z - 1), grad(P(BB + 1), x - 1, y - 1, z - 1))));
    return std::clamp(n, -1.0f, 1.0f);
}

namespace {

// The entries most materials name, answered before an evaluator is set up, with the evaluator's very values:
// none (the fallback), a constant colour and a constant value (a roughness or an opacity). False for every
// other entry.
bool constantEntry(const ShadingTables& tables, uint16_t entry, RgbColor fallback, RgbColor& out) {
    // These branches must give the same results as the matching cases of Evaluator::color at depth
    // 0. A change to how either constant is read has to be made in both places.
    const ShaderNode* node = tables.node(entry);
    if (node == nullptr) {
        out = fallback;
        return true;
    }
    if (node->words[0] == OP_FLOAT) {
        out = grey(tables.floatValue(node->words[1], mean(fallback)));
        return true;
    }
    if (node->words[0] != OP_RGB) return false;
    const ShaderColor* c = tables.color(node->words[1]);
    out = c != nullptr ? RgbColor{c->x, c->y, c->z} : fallback;
    return true;
}

}  // namespace

// Answers absent and constant entries directly and starts the recursion at depth 0 for the rest.
RgbColor evaluateTexture(const ShadingTables& tables, uint16_t entry, const TextureContext& context,
                         RgbColor fallback) {
    RgbColor constant;
    if (constantEntry(tables, entry, fallback, constant)) return constant;
    return Evaluator(tables, context).color(entry, fallback, 0);
}

// Evaluates with raw images, so an image entry returns its stored texel values. The flag reaches
// nested entries too, but has no effect on nodes other than images.
RgbColor evaluateTextureTexels(const ShadingTables& tables, uint16_t entry, const TextureContext& context,
                               RgbColor fallback) {
    return Evaluator(tables, context, true).color(entry, fallback, 0);
}

float evaluateFloatTexture(const ShadingTables& tables, uint16_t entry, const TextureContext& context,
                           float fallback) {
    RgbColor c;
    if (!constantEntry(tables, entry, {fallback, fallback, fallback}, c))
        c = Evaluator(tables, context).color(entry, {fallback, fallback, fallback}, 0);
    // The same averaging as floatOf, so an entry reads as the same scalar whether it is used
    // directly or as an input of another node.
    return mean(c);
}

}  // namespace Veltra::kernels
