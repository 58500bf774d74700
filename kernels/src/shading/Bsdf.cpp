// The BSDF lobes: Lambert and Oren-Nayar reflection with Lambertian transmission, Trowbridge-Reitz reflection
// over a diffuse base, and the smooth and rough dielectric (pbrt-v4's formulas for the microfacet parts).
#include "shading/Bsdf.h"

#include <algorithm>
#include <cmath>

namespace Veltra::kernels {

namespace {

constexpr float kMinCos = 1e-7f;

// The probability of choosing part a over part b; 1 or 0 when one of them is absent.
float chooseProbability(float a, float b) {
    if (!(a > 0.0f)) return 0.0f;
    if (!(b > 0.0f)) return 1.0f;
    return a / (a + b);
}

// ---- Diffuse

SampledSpectrum diffuseF(const DiffuseLobe& l, float A, float B, const Vec3f& wo, const Vec3f& wi) {
    if (!sameHemisphere(wo, wi)) return l.transmittance * kInvPi;
    if (B == 0.0f) return l.reflectance * kInvPi;
    // Oren-Nayar (qualitative model).
    const float sinI = std::sqrt(sin2Theta(wi)), sinO = std::sqrt(sin2Theta(wo));
    float maxCos = 0.0f;
    if (sinI > 1e-4f && sinO > 1e-4f) {
        const float cosPhiI = wi.x / sinI, sinPhiI = wi.y / sinI;
        const float cosPhiO = wo.x / sinO, sinPhiO = wo.y / sinO;
        maxCos = std::max(0.0f, cosPhiI * cosPhiO + sinPhiI * sinPhiO);
    }
    float sinAlpha, tanBeta;
    if (absCosTheta(wi) > absCosTheta(wo)) {
        sinAlpha = sinO;
        tanBeta = sinI / absCosTheta(wi);
    } else {
        sinAlpha = sinI;
        tanBeta = sinO / std::max(absCosTheta(wo), kMinCos);
    }
    return l.reflectance * (kInvPi * (A + B * maxCos * sinAlpha * tanBeta));
}

float diffuseReflectProbability(const DiffuseLobe& l) {
    return chooseProbability(l.reflectance.maxValue(), l.transmittance.maxValue());
}

// ---- Glossy

float glossySpecularProbability(const GlossyLobe& l, const Vec3f& wo) {
    const float f = l.fresnel(absCosTheta(wo)).average();
    const float s = l.specular.average() * f;
    const float d = l.diffuse.average() * (1.0f - f);
    const float p = chooseProbability(s, d);
    return p > 0.0f && p < 1.0f ? std::clamp(p, 0.1f, 0.9f) : p;
}

SampledSpectrum glossyF(const GlossyLobe& l, const Vec3f& wo, const Vec3f& wi) {
    if (!sameHemisphere(wo, wi) || wo.z <= 0.0f) return {};
    const float cosO = absCosTheta(wo), cosI = absCosTheta(wi);
    if (cosO == 0.0f || cosI == 0.0f) return {};
    SampledSpectrum base;
    if (!l.diffuse.isBlack()) {
        const SampledSpectrum in = SampledSpectrum(1.0f) - l.fresnel(cosI);
        const SampledSpectrum out = SampledSpectrum(1.0f) - l.fresnel(cosO);
        base = l.diffuse * in * out * kInvPi;
    }
    const TrowbridgeReitz mf(l.alpha);
    if (mf.effectivelySmooth() || l.specular.isBlack()) return base;
    Vec3f wm = wi + wo;
    if (lengthSquared(wm) == 0.0f) return base;
    wm = normalize(wm);
    const SampledSpectrum F = l.fresnel(dot(wo, wm));
    return base + l.specular * F * (mf.D(wm) * mf.G(wo, wi) / (4.0f * cosI * cosO));
}

float glossyPdf(const GlossyLobe& l, const Vec3f& wo, const Vec3f& wi) {
    if (!sameHemisphere(wo, wi) || wo.z <= 0.0f) return 0.0f;
    const float ps = glossySpecularProbability(l, wo);
    float pdf = (1.0f - ps) * absCosTheta(wi) * kInvPi;
    const TrowbridgeReitz mf(l.alpha);
    if (ps > 0.0f && !mf.effectivelySmooth()) {
        Vec3f wm = wi + wo;
        if (lengthSquared(wm) > 0.0f) {
            wm = faceForward(normalize(wm), Vec3f{0, 0, 1});
            pdf += ps * mf.pdf(wo, wm) / (4.0f * std::fabs(dot(wo, wm)));
        }
    }
    return pdf;
}

// ---- Dielectric

SampledSpectrum dielectricF(const DielectricLobe& l, const Vec3f& wo, const Vec3f& wi) {
    const TrowbridgeReitz mf(l.alpha);
    if (l.eta == 1.0f || mf.effectivelySmooth()) return {};
    const float cosO = cosTheta(wo), cosI = cosTheta(wi);
    const bool reflect = cosI * cosO > 0.0f;
    float etap = 1.0f;
    if (!reflect) etap = cosO > 0.0f ? l.eta : 1.0f / l.eta;
    Vec3f wm = wi * etap + wo;
    if (cosI == 0.0f || cosO == 0.0f || lengthSquared(wm) == 0.0f) return {};
    wm = faceForward(normalize(wm), Vec3f{0, 0, 1});
    // Microfacets that face away on either side are back-facing.
    if (dot(wm, wi) * cosI < 0.0f || dot(wm, wo) * cosO < 0.0f) return {};
    const float F = fresnelDielectric(dot(wo, wm), l.eta);
    if (reflect)
        return l.reflection * (mf.D(wm) * mf.G(wo, wi) * F / std::fabs(4.0f * cosI * cosO));
    const float denom = dot(wi, wm) + dot(wo, wm) / etap;
    const float d2 = denom * denom * cosI * cosO;
    float ft = mf.D(wm) * (1.0f - F) * mf.G(wo, wi) * std::fabs(dot(wi, wm) * dot(wo, wm) / d2);
    ft /= etap * etap;  // radiance crossing the interface
    return l.transmission * ft;
}

float dielectricPdf(const DielectricLobe& l, const Vec3f& wo, const Vec3f& wi) {
    const TrowbridgeReitz mf(l.alpha);
    if (l.eta == 1.0f || mf.effectivelySmooth()) return 0.0f;
    const float cosO = cosTheta(wo), cosI = cosTheta(wi);
    const bool reflect = cosI * cosO > 0.0f;
    float etap = 1.0f;
    if (!reflect) etap = cosO > 0.0f ? l.eta : 1.0f / l.eta;
    Vec3f wm = wi * etap + wo;
    if (cosI == 0.0f || cosO == 0.0f || lengthSquared(wm) == 0.0f) return 0.0f;
    wm = faceForward(normalize(wm), Vec3f{0, 0, 1});
    if (dot(wm, wi) * cosI < 0.0f || dot(wm, wo) * cosO < 0.0f) return 0.0f;
    const float R = fresnelDielectric(dot(wo, wm), l.eta);
    const float pr = R * l.reflection.maxValue(), pt = (1.0f - R) * l.transmission.maxValue();
    if (!(pr + pt > 0.0f)) return 0.0f;
    if (reflect) return mf.pdf(wo, wm) / (4.0f * std::fabs(dot(wo, wm))) * pr / (pr + pt);
    const float denom = dot(wi, wm) + dot(wo, wm) / etap;
    const float dwmDwi = std::fabs(dot(wi, wm)) / (denom * denom);
    return mf.pdf(wo, wm) * dwmDwi * pt / (pr + pt);
}

std::optional<BsdfSample> sampleDielectric(const DielectricLobe& l, const Vec3f& wo, float uc, float u0,
                                           float u1) {
    const TrowbridgeReitz mf(l.alpha);
    if (l.eta == 1.0f || mf.effectivelySmooth()) {
        // Smooth interface: specular reflection or transmission.
        const float R = fresnelDielectric(cosTheta(wo), l.eta);
        const float pr = R * l.reflection.maxValue(), pt = (1.0f - R) * l.transmission.maxValue();
        if (!(pr + pt > 0.0f)) return std::nullopt;
        BsdfSample s;
        if (uc < pr / (pr + pt)) {
            s.wi = reflectLocal(wo);
            s.f = l.reflection * (R / std::max(absCosTheta(s.wi), kMinCos));
            s.pdf = pr / (pr + pt);
            s.flags = BSDF_REFLECTION | BSDF_SPECULAR;
            return s;
        }
        float etap;
        if (!refract(wo, Vec3f{0, 0, 1}, l.eta, etap, s.wi)) return std::nullopt;
        s.f = l.transmission * ((1.0f - R) / std::max(absCosTheta(s.wi), kMinCos) / (etap * etap));
        s.pdf = pt / (pr + pt);
        s.flags = BSDF_TRANSMISSION | BSDF_SPECULAR;
        s.eta = etap;
        return s;
    }
    // Rough interface: a visible normal, then reflection or refraction about it.
    Vec3f wm = mf.sampleWm(wo.z < 0.0f ? -wo : wo, u0, u1);
    if (wo.z < 0.0f) wm = -wm;
    const float R = fresnelDielectric(dot(wo, wm), l.eta);
    const float pr = R * l.reflection.maxValue(), pt = (1.0f - R) * l.transmission.maxValue();
    if (!(pr + pt > 0.0f)) return std::nullopt;
    BsdfSample s;
    if (uc < pr / (pr + pt)) {
        s.wi = reflect(wo, wm);
        if (!sameHemisphere(wo, s.wi)) return std::nullopt;
        s.flags = BSDF_REFLECTION | BSDF_GLOSSY;
    } else {
        float etap;
        if (!refract(wo, wm, l.eta, etap, s.wi)) return std::nullopt;
        if (sameHemisphere(wo, s.wi) || s.wi.z == 0.0f) return std::nullopt;
        s.flags = BSDF_TRANSMISSION | BSDF_GLOSSY;
        s.eta = etap;
    }
    s.f = dielectricF(l, wo, s.wi);
    s.pdf = dielectricPdf(l, wo, s.wi);
    if (!(s.pdf > 0.0f)) return std::nullopt;
    return s;
}

}  // namespace

Bsdf::Bsdf(const Frame& shading, const DiffuseLobe& lobe) : frame_(shading), kind_(Kind::Diffuse), diffuse_(lobe) {
    if (lobe.sigma > 0.0f) {
        const float s2 = lobe.sigma * lobe.sigma;
        onA_ = 1.0f - s2 / (2.0f * (s2 + 0.33f));
        onB_ = 0.45f * s2 / (s2 + 0.09f);
    }
}

Bsdf::Bsdf(const Frame& shading, const GlossyLobe& lobe) : frame_(shading), kind_(Kind::Glossy), glossy_(lobe) {}

Bsdf::Bsdf(const Frame& shading, const DielectricLobe& lobe)
    : frame_(shading), kind_(Kind::Dielectric), dielectric_(lobe) {}

uint32_t Bsdf::flags() const {
    switch (kind_) {
        case Kind::Diffuse: {
            uint32_t f = 0;
            if (!diffuse_.reflectance.isBlack()) f |= BSDF_REFLECTION | BSDF_DIFFUSE;
            if (!diffuse_.transmittance.isBlack()) f |= BSDF_TRANSMISSION | BSDF_DIFFUSE;
            return f;
        }
        case Kind::Glossy: {
            uint32_t f = BSDF_REFLECTION;
            if (!glossy_.diffuse.isBlack()) f |= BSDF_DIFFUSE;
            if (!glossy_.specular.isBlack())
                f |= TrowbridgeReitz(glossy_.alpha).effectivelySmooth() ? BSDF_SPECULAR : BSDF_GLOSSY;
            return f;
        }
        case Kind::Dielectric: {
            uint32_t f = dielectric_.eta == 1.0f ? BSDF_TRANSMISSION : BSDF_REFLECTION | BSDF_TRANSMISSION;
            f |= TrowbridgeReitz(dielectric_.alpha).effectivelySmooth() || dielectric_.eta == 1.0f ? BSDF_SPECULAR
                                                                                                 : BSDF_GLOSSY;
            return f;
        }
        case Kind::None: break;
    }
    return 0;
}

bool Bsdf::isSpecularOnly() const {
    const uint32_t f = flags();
    return f != 0 && (f & (BSDF_DIFFUSE | BSDF_GLOSSY)) == 0;
}

SampledSpectrum Bsdf::evaluateLocal(const Vec3f& wo, const Vec3f& wi) const {
    switch (kind_) {
        case Kind::Diffuse: return diffuseF(diffuse_, onA_, onB_, wo, wi);
        case Kind::Glossy: return glossyF(glossy_, wo, wi);
        case Kind::Dielectric: return dielectricF(dielectric_, wo, wi);
        case Kind::None: break;
    }
    return {};
}

float Bsdf::pdfLocal(const Vec3f& wo, const Vec3f& wi) const {
    switch (kind_) {
        case Kind::Diffuse: {
            const float pr = diffuseReflectProbability(diffuse_);
            return (sameHemisphere(wo, wi) ? pr : 1.0f - pr) * absCosTheta(wi) * kInvPi;
        }
        case Kind::Glossy: return glossyPdf(glossy_, wo, wi);
        case Kind::Dielectric: return dielectricPdf(dielectric_, wo, wi);
        case Kind::None: break;
    }
    return 0.0f;
}

std::optional<BsdfSample> Bsdf::sampleLocal(const Vec3f& wo, float uc, float u0, float u1) const {
    switch (kind_) {
        case Kind::Diffuse: {
            const float pr = diffuseReflectProbability(diffuse_);
            if (!(pr > 0.0f) && diffuse_.transmittance.isBlack()) return std::nullopt;
            if (wo.z == 0.0f) return std::nullopt;
            BsdfSample s;
            s.wi = sampleCosineHemisphere(u0, u1);
            const bool reflectSide = uc < pr;
            if ((wo.z < 0.0f) == reflectSide) s.wi.z = -s.wi.z;
            s.flags = (reflectSide ? BSDF_REFLECTION : BSDF_TRANSMISSION) | BSDF_DIFFUSE;
            s.pdf = (reflectSide ? pr : 1.0f - pr) * absCosTheta(s.wi) * kInvPi;
            s.f = diffuseF(diffuse_, onA_, onB_, wo, s.wi);
            if (!(s.pdf > 0.0f)) return std::nullopt;
            return s;
        }
        case Kind::Glossy: {
            if (wo.z <= 0.0f) return std::nullopt;
            const float ps = glossySpecularProbability(glossy_, wo);
            const TrowbridgeReitz mf(glossy_.alpha);
            BsdfSample s;
            if (uc < ps) {
                if (mf.effectivelySmooth()) {
                    s.wi = reflectLocal(wo);
                    s.f = glossy_.specular * glossy_.fresnel(absCosTheta(wo)) * (1.0f / absCosTheta(s.wi));
                    s.pdf = ps;
                    s.flags = BSDF_REFLECTION | BSDF_SPECULAR;
                    return s;
                }
                const Vec3f wm = mf.sampleWm(wo, u0, u1);
                s.wi = reflect(wo, wm);
                if (!sameHemisphere(wo, s.wi)) return std::nullopt;
                s.flags = BSDF_REFLECTION | BSDF_GLOSSY;
            } else {
                s.wi = sampleCosineHemisphere(u0, u1);
                s.flags = BSDF_REFLECTION | BSDF_DIFFUSE;
            }
            s.f = glossyF(glossy_, wo, s.wi);
            s.pdf = glossyPdf(glossy_, wo, s.wi);
            if (!(s.pdf > 0.0f)) return std::nullopt;
            return s;
        }
        case Kind::Dielectric: return sampleDielectric(dielectric_, wo, uc, u0, u1);
        case Kind::None: break;
    }
    return std::nullopt;
}

std::optional<BsdfSample> Bsdf::sample(const Vec3f& wo, float uc, float u0, float u1) const {
    std::optional<BsdfSample> s = sampleLocal(frame_.toLocal(wo), uc, u0, u1);
    if (s) s->wi = frame_.fromLocal(s->wi);
    return s;
}

}  // namespace Veltra::kernels
