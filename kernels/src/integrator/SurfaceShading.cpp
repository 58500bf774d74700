// The stand-in BSDFs: Lambert reflection and the smooth dielectric with exact Fresnel.
#include "kernels/integrator/SurfaceShading.h"

#include <algorithm>

namespace Veltra::kernels {
namespace {

const StandInMaterial kDefaultMaterial{};

Vec3f cosineHemisphere(Vec2f u) {
    const float r = std::sqrt(u.x), phi = 2.0f * kPi * u.y;
    return {r * std::cos(phi), r * std::sin(phi), std::sqrt(std::max(0.0f, 1.0f - u.x))};
}

// Unpolarised Fresnel reflectance for cosine cosI on the incident side and relative index eta (t over i).
float dielectricFresnel(float cosI, float eta, float& cosT) {
    const float sin2T = (1.0f - cosI * cosI) / (eta * eta);
    if (sin2T >= 1.0f) {
        cosT = 0.0f;
        return 1.0f;
    }
    cosT = std::sqrt(1.0f - sin2T);
    const float rs = (cosI - eta * cosT) / (cosI + eta * cosT);
    const float rp = (eta * cosI - cosT) / (eta * cosI + cosT);
    return 0.5f * (rs * rs + rp * rp);
}

}  // namespace

const StandInMaterial& SurfaceShading::material(uint32_t slot) const {
    return slot < materialCount ? materials[slot] : kDefaultMaterial;
}

Rgb SurfaceBsdf::evaluate(const Vec3f& wo, const Vec3f& wi, float& pdf) const {
    pdf = 0.0f;
    if (!hasNonSpecular()) return {};
    const Vec3f o = mFrame.toLocal(wo), i = mFrame.toLocal(wi);
    if (o.z <= 0.0f || i.z <= 0.0f) return {};
    pdf = i.z * kInvPi;
    return mMaterial->albedo * (i.z * kInvPi);
}

StandInSample SurfaceBsdf::sample(const Vec3f& wo, float uLobe, Vec2f u) const {
    StandInSample s;
    if (!mMaterial) return s;
    const Vec3f o = mFrame.toLocal(wo);
    if (mMaterial->kind == StandInKind::diffuse) {
        if (o.z <= 0.0f) return s;
        const Vec3f i = cosineHemisphere(u);
        if (i.z <= 0.0f) return s;
        s.wi = mFrame.fromLocal(i);
        s.pdf = i.z * kInvPi;
        s.weight = mMaterial->albedo;
        s.lobes = kLobeDiffuse;
        s.valid = true;
        return s;
    }
    // Smooth dielectric: the frame's normal faces the incoming ray; eta is inside over outside when entering.
    const float eta = mFrontFace ? mMaterial->ior : 1.0f / mMaterial->ior;
    const float cosI = std::fabs(o.z);
    float cosT = 0.0f;
    const float reflectance = dielectricFresnel(cosI, eta, cosT);
    if (uLobe < reflectance) {
        s.wi = mFrame.fromLocal({-o.x, -o.y, o.z});
        s.lobes = kLobeSpecular;
    } else {
        const float inv = 1.0f / eta;
        const Vec3f t{-o.x * inv, -o.y * inv, -cosT};
        s.wi = mFrame.fromLocal(t);
        s.lobes = kLobeSpecular | kLobeTransmission;
    }
    // Radiance, not importance: the 1/eta^2 scaling of transmitted radiance cancels over a closed path out of
    // and back into the same medium, and the white furnace needs it left out.
    s.weight = mMaterial->albedo;
    s.pdf = 0.0f;
    s.valid = true;
    return s;
}

}  // namespace Veltra::kernels
