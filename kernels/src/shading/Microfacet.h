// The isotropic Trowbridge-Reitz (GGX) microfacet distribution with Smith's height-correlated masking and
// the sampling of visible normals (Heitz 2018), in the local shading frame.
#pragma once

#include <algorithm>
#include <cmath>

#include "shading/ShadingMath.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

class TrowbridgeReitz {
public:
    explicit TrowbridgeReitz(float alpha) : alpha_(std::max(alpha, 1e-4f)) {}

    // The width parameter of a material roughness: the roughness itself, limited to [0, 1].
    static float alphaOfRoughness(float roughness) {
        const float r = std::clamp(roughness, 0.0f, 1.0f);
        return r;
    }
    // Below this width the lobe is treated as a perfectly smooth (delta) surface.
    static constexpr float kSmoothAlpha = 1e-3f;

    float alpha() const { return alpha_; }
    bool effectivelySmooth() const { return alpha_ < kSmoothAlpha; }

    float D(const Vec3f& wm) const {
        const float c2 = cos2Theta(wm);
        if (!(c2 > 0.0f)) return 0.0f;
        const float t2 = sin2Theta(wm) / c2;
        if (std::isinf(t2)) return 0.0f;
        const float a2 = alpha_ * alpha_;
        const float e = 1.0f + t2 / a2;
        return 1.0f / (kPi * a2 * c2 * c2 * e * e);
    }
    float lambda(const Vec3f& w) const {
        const float c2 = cos2Theta(w);
        if (!(c2 > 0.0f)) return 0.0f;
        const float t2 = sin2Theta(w) / c2;
        if (std::isinf(t2)) return 0.0f;
        return 0.5f * (std::sqrt(1.0f + alpha_ * alpha_ * t2) - 1.0f);
    }
    float G1(const Vec3f& w) const { return 1.0f / (1.0f + lambda(w)); }
    float G(const Vec3f& wo, const Vec3f& wi) const { return 1.0f / (1.0f + lambda(wo) + lambda(wi)); }

    // Density of visible normals seen from w.
    float visibleD(const Vec3f& w, const Vec3f& wm) const {
        const float c = absCosTheta(w);
        if (c == 0.0f) return 0.0f;
        return G1(w) / c * D(wm) * std::fabs(dot(w, wm));
    }
    float pdf(const Vec3f& w, const Vec3f& wm) const { return visibleD(w, wm); }

    // A visible normal seen from w for two uniform numbers.
    Vec3f sampleWm(const Vec3f& w, float u0, float u1) const {
        Vec3f wh = normalize(Vec3f{alpha_ * w.x, alpha_ * w.y, w.z});
        if (wh.z < 0.0f) wh = -wh;
        const Vec3f t1 = wh.z < 0.99999f ? normalize(cross(Vec3f{0, 0, 1}, wh)) : Vec3f{1, 0, 0};
        const Vec3f t2 = cross(wh, t1);
        // Uniform disk point, warped to the visible half of the projected hemisphere.
        const float r = std::sqrt(u0), phi = 2.0f * kPi * u1;
        float px = r * std::cos(phi), py = r * std::sin(phi);
        const float h = std::sqrt(std::max(0.0f, 1.0f - px * px));
        const float s = 0.5f * (1.0f + wh.z);
        py = (1.0f - s) * h + s * py;
        const float pz = std::sqrt(std::max(0.0f, 1.0f - px * px - py * py));
        const Vec3f nh = t1 * px + t2 * py + wh * pz;
        return normalize(Vec3f{alpha_ * nh.x, alpha_ * nh.y, std::max(1e-6f, nh.z)});
    }

private:
    float alpha_;
};

}  // namespace Veltra::kernels
