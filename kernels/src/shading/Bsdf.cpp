// The BSDF lobes: Lambert and Oren-Nayar reflection with Lambertian transmission, Trowbridge-Reitz reflection
// over a diffuse base, and the smooth and rough dielectric (pbrt-v4's formulas for the microfacet parts).
#include "shading/Bsdf.h"

#include <algorithm>
#include <cmath>

#include "sampling/ConcentricDisc.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

namespace {

// Evaluates, samples and gives densities for a single scattering lobe, working in a local frame
// whose z is the shading normal. The public calls switch on kind_ and hand over to one lobe's
// helpers; sample() takes wo into the local frame, draws a direction there and turns it back to
// world space, with a shorter path for Lambert. A lobe's sampler and its density share one
// probability for choosing between parts, and must go on sharing it, or f * cos / pdf becomes
// biased. Perfectly specular parts appear only in the samplers, since no given pair of directions
// can hit them.
constexpr float kMinCos = 1e-7f;

// The probability of choosing part a over part b; 1 or 0 when one of them is absent.
float chooseProbability(float a, float b) {
    // The tests are written as !(x > 0) so that a NaN weight counts as absent too. With a = 0.3
    // and b = 0.1 the result is 0.75; when both are absent it is 0.
    if (!(a > 0.0f)) return 0.0f;
    if (!(b > 0.0f)) return 1.0f;
    return a / (a + b);
}

// ---- Diffuse

SampledSpectrum diffuseF(const DiffuseLobe& l, float A, float B, const Vec3f& wo, const Vec3f& wi) {
    if (!sameHemisphere(wo, wi)) return l.transmittance * kInvPi;
    // B is exactly 0 for a lobe without roughness, because onB_ then keeps its initial value, so
    // Lambert leaves before the trigonometry.
    if (B == 0.0f) return l.reflectance * kInvPi;
    // Oren-Nayar (qualitative model).
    const float sinI = std::sqrt(sin2Theta(wi)), sinO = std::sqrt(sin2Theta(wo));
    float maxCos = 0.0f;
    // Near the normal the azimuth is undefined and the divisions by the sines would blow up;
    // maxCos then stays 0 and only the A term is left.
    if (sinI > 1e-4f && sinO > 1e-4f) {
        const float cosPhiI = wi.x / sinI, sinPhiI = wi.y / sinI;
        const float cosPhiO = wo.x / sinO, sinPhiO = wo.y / sinO;
        // This is cos(phiI - phiO) from the addition formula, cut at 0 so that directions on
        // opposite azimuths add nothing.
        maxCos = std::max(0.0f, cosPhiI * cosPhiO + sinPhiI * sinPhiO);
    }
    float sinAlpha, tanBeta;
    // Alpha is the larger of the two angles to the normal and beta the smaller, so the direction
    // with the larger cosine supplies the tangent. In this branch the cosine of wi is above
    // another absolute value and cannot be 0; the other branch needs the floor, as both cosines
    // may be 0 there.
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
    // Weighs the two parts by what each is expected to return: the coat by its Fresnel reflectance
    // at wo, the base by the light left over.
    const float f = l.fresnel(absCosTheta(wo)).average();
    const float s = l.specular.average() * f;
    const float d = l.diffuse.average() * (1.0f - f);
    const float p = chooseProbability(s, d);
    // When both parts exist, neither gets less than a tenth of the samples, which bounds the
    // weight of a rarely chosen part. With specular 1, diffuse 0.5 and f = 0.04 the weights are
    // 0.04 and 0.48, so p = 0.077 is raised to 0.1. Exact 0 and 1 are kept, so an absent part is
    // not sampled.
    return p > 0.0f && p < 1.0f ? std::clamp(p, 0.1f, 0.9f) : p;
}

SampledSpectrum glossyF(const GlossyLobe& l, const Vec3f& wo, const Vec3f& wi) {
    if (!sameHemisphere(wo, wi) || wo.z <= 0.0f) return {};
    const float cosO = absCosTheta(wo), cosI = absCosTheta(wi);
    if (cosO == 0.0f || cosI == 0.0f) return {};
    SampledSpectrum base;
    if (!l.diffuse.isBlack()) {
        // Light crosses the coat twice, once along each direction, and each crossing keeps 1 - F.
        // At F = 0.04 both ways the base keeps about 0.92 of its colour.
        const SampledSpectrum in = SampledSpectrum(1.0f) - l.fresnel(cosI);
        const SampledSpectrum out = SampledSpectrum(1.0f) - l.fresnel(cosO);
        base = l.diffuse * in * out * kInvPi;
    }
    const TrowbridgeReitz mf(l.alpha);
    // A smooth coat is a delta that sampleLocal handles itself, so only the base has a value here.
    if (mf.effectivelySmooth() || l.specular.isBlack()) return base;
    Vec3f wm = wi + wo;
    if (lengthSquared(wm) == 0.0f) return base;
    wm = normalize(wm);
    const SampledSpectrum F = l.fresnel(dot(wo, wm));
    return base + l.specular * F * (mf.D(wm) * mf.G(wo, wi) / (4.0f * cosI * cosO));
}

// The density of the glossy sampler at wi (any hemisphere: a reflection about a visible normal may leave the
// upper hemisphere; such samples carry a zero value, so the density integrates to 1 over the sphere).
float glossyPdf(const GlossyLobe& l, const Vec3f& wo, const Vec3f& wi) {
    if (wo.z <= 0.0f) return 0.0f;
    const float ps = glossySpecularProbability(l, wo);
    // The base is drawn from the cosine distribution with the remaining probability. For a smooth
    // coat this is the whole density, because the mirror direction is drawn as a discrete event.
    float pdf = wi.z > 0.0f ? (1.0f - ps) * wi.z * kInvPi : 0.0f;
    const TrowbridgeReitz mf(l.alpha);
    if (ps > 0.0f && !mf.effectivelySmooth()) {
        Vec3f wm = wi + wo;
        if (lengthSquared(wm) > 0.0f) {
            wm = normalize(wm);
            const float c = dot(wo, wm);
            // The sampler draws wm and then reflects about it; 1 / (4 c) converts the density of
            // the normal into that of the reflected direction. Normals below the surface or facing
            // away from wo cannot be drawn.
            if (wm.z > 0.0f && c > 0.0f) pdf += ps * mf.pdf(wo, wm) / (4.0f * c);
        }
    }
    return pdf;
}

// ---- Dielectric

// The dielectric seen from wo's side: wo.z > 0 and eta the index beyond the surface over the index on wo's
// side (z mirrored when wo is below).
struct DielectricSide {
    Vec3f wo, wi;
    float eta;
};
DielectricSide dielectricSide(const DielectricLobe& l, const Vec3f& wo, const Vec3f& wi) {
    // Seen from below, an index ratio of 1.5 becomes 1 / 1.5 = 0.667, and both vectors are
    // mirrored so that callers can assume wo.z >= 0. Results must be mirrored back.
    if (wo.z >= 0.0f) return {wo, wi, l.eta};
    return {Vec3f{wo.x, wo.y, -wo.z}, Vec3f{wi.x, wi.y, -wi.z}, 1.0f / l.eta};
}

float reflectChance(const DielectricLobe& l, float R) {
    const float pr = R * l.reflection.maxValue(), pt = (1.0f - R) * l.transmission.maxValue();
    // Returns -1 when neither path carries light, which callers must test before using it as a
    // probability. With both tints white the result is R itself.
    return pr + pt > 0.0f ? pr / (pr + pt) : -1.0f;
}

SampledSpectrum dielectricF(const DielectricLobe& l, const Vec3f& woIn, const Vec3f& wiIn) {
    const TrowbridgeReitz mf(l.alpha);
    // Equal indices or a smooth surface leave only delta directions, whose value for a given pair
    // is zero.
    if (l.eta == 1.0f || mf.effectivelySmooth()) return {};
    const DielectricSide d = dielectricSide(l, woIn, wiIn);
    const Vec3f& wo = d.wo;
    const Vec3f& wi = d.wi;
    const float cosO = wo.z, cosI = wi.z;
    if (cosI == 0.0f || cosO == 0.0f) return {};
    if (cosI > 0.0f) {
        Vec3f wm = wo + wi;
        if (lengthSquared(wm) == 0.0f) return {};
        wm = normalize(wm);
        if (dot(wm, wo) <= 0.0f || dot(wm, wi) <= 0.0f) return {};
        const float F = fresnelDielectric(dot(wo, wm), d.eta);
        return l.reflection * (mf.D(wm) * mf.G(wo, wi) * F / (4.0f * cosI * cosO));
    }
    // For refraction the microfacet normal lies along wo + eta * wi, not along the plain half
    // vector; it is then turned to the upper side, as the distribution expects.
    Vec3f wm = wi * d.eta + wo;
    if (lengthSquared(wm) == 0.0f) return {};
    wm = faceForward(normalize(wm), Vec3f{0, 0, 1});
    // The facet must see wo on its front and wi on its back, otherwise this pair cannot come from
    // a refraction.
    if (dot(wm, wo) <= 0.0f || dot(wm, wi) >= 0.0f) return {};
    const float F = fresnelDielectric(dot(wo, wm), d.eta);
    const float denom = dot(wi, wm) + dot(wo, wm) / d.eta;
    float ft = mf.D(wm) * (1.0f - F) * mf.G(wo, wi) * std::fabs(dot(wi, wm) * dot(wo, wm) / (denom * denom * cosI * cosO));
    ft /= d.eta * d.eta;  // radiance crossing the interface
    return l.transmission * ft;
}

// The density of the rough dielectric sampler at wi, summed over the two ways to reach it: a reflection about
// normalize(wo + wi) and a refraction about normalize(wo + eta wi), each when that normal is one the sampler
// can draw. Samples that leave towards the wrong side carry a zero value, so the density integrates to 1.
float dielectricPdf(const DielectricLobe& l, const Vec3f& woIn, const Vec3f& wiIn) {
    const TrowbridgeReitz mf(l.alpha);
    if (l.eta == 1.0f || mf.effectivelySmooth()) return 0.0f;
    const DielectricSide d = dielectricSide(l, woIn, wiIn);
    const Vec3f& wo = d.wo;
    const Vec3f& wi = d.wi;
    if (wo.z == 0.0f) return 0.0f;
    float pdf = 0.0f;
    Vec3f wr = wo + wi;
    if (lengthSquared(wr) > 0.0f) {
        wr = normalize(wr);
        const float c = dot(wo, wr);
        if (wr.z > 0.0f && c > 0.0f) {
            // The chance of reflecting is computed at the facet's angle, not the surface's,
            // because sampleDielectric decides after drawing the facet.
            const float p = reflectChance(l, fresnelDielectric(c, d.eta));
            if (p > 0.0f) pdf += p * mf.pdf(wo, wr) / (4.0f * c);
        }
    }
    Vec3f wt = wo + wi * d.eta;
    if (lengthSquared(wt) > 0.0f) {
        wt = normalize(wt);
        if (wt.z < 0.0f) wt = -wt;
        const float co = dot(wo, wt), ci = dot(wi, wt);
        if (co > 0.0f && ci < 0.0f) {
            const float p = reflectChance(l, fresnelDielectric(co, d.eta));
            // The lower bound rejects the -1 of a lobe that carries nothing; p = 1 means the
            // sampler does not refract here, as under total internal reflection.
            if (p >= 0.0f && p < 1.0f) {
                const float denom = ci + co / d.eta;
                // The fraction is the Jacobian from facet normal to refracted direction, the
                // counterpart of 1 / (4 c) for reflection.
                pdf += (1.0f - p) * mf.pdf(wo, wt) * std::fabs(ci) / (denom * denom);
            }
        }
    }
    return pdf;
}

std::optional<BsdfSample> sampleDielectric(const DielectricLobe& l, const Vec3f& woIn, float uc, float u0,
                                           float u1) {
    const TrowbridgeReitz mf(l.alpha);
    const bool below = woIn.z < 0.0f;
    // Only wo and eta are used from this result; the direction passed as wi is a placeholder,
    // since none has been drawn yet.
    const DielectricSide d = dielectricSide(l, woIn, Vec3f{0, 0, 1});
    const Vec3f& wo = d.wo;
    auto unmirror = [below](Vec3f v) { return below ? Vec3f{v.x, v.y, -v.z} : v; };
    if (l.eta == 1.0f || mf.effectivelySmooth()) {
        // Smooth interface: specular reflection or transmission.
        const float R = fresnelDielectric(wo.z, d.eta);
        // With equal indices R is 0, so p is 0 and the ray goes straight on. Under total internal
        // reflection R is 1, so p is 1, or -1 if the reflection tint is black.
        const float p = reflectChance(l, R);
        if (p < 0.0f) return std::nullopt;
        BsdfSample s;
        if (uc < p) {
            s.wi = unmirror(reflectLocal(wo));
            // Dividing by the cosine cancels the cosine the integrator multiplies in. With white
            // tints p equals R, so f * cos / pdf is 1.
            s.f = l.reflection * (R / std::max(absCosTheta(s.wi), kMinCos));
            s.pdf = p;
            s.flags = BSDF_REFLECTION | BSDF_SPECULAR;
            return s;
        }
        float etap;
        Vec3f wt;
        if (!refract(wo, Vec3f{0, 0, 1}, d.eta, etap, wt)) return std::nullopt;
        s.wi = unmirror(wt);
        // The division by etap squared is the same radiance scaling that dielectricF applies, so
        // smooth and rough surfaces agree.
        s.f = l.transmission * ((1.0f - R) / std::max(absCosTheta(wt), kMinCos) / (etap * etap));
        s.pdf = 1.0f - p;
        s.flags = BSDF_TRANSMISSION | BSDF_SPECULAR;
        s.eta = etap;  // index beyond over index before
        return s;
    }
    // Rough interface: a visible normal, then reflection or refraction about it.
    const Vec3f wm = mf.sampleWm(wo, u0, u1);
    const float R = fresnelDielectric(dot(wo, wm), d.eta);
    const float p = reflectChance(l, R);
    if (p < 0.0f) return std::nullopt;
    BsdfSample s;
    Vec3f wi;
    if (uc < p) {
        wi = reflect(wo, wm);
        s.flags = BSDF_REFLECTION | BSDF_GLOSSY;
    } else {
        float etap;
        if (!refract(wo, wm, d.eta, etap, wi)) return std::nullopt;
        s.flags = BSDF_TRANSMISSION | BSDF_GLOSSY;
        s.eta = etap;
    }
    s.wi = unmirror(wi);
    // Value and density are computed from the unmirrored directions, because both helpers mirror
    // for themselves. The density covers both ways of reaching wi, not just the one drawn.
    s.f = dielectricF(l, woIn, s.wi);
    s.pdf = dielectricPdf(l, woIn, s.wi);
    if (!(s.pdf > 0.0f)) return std::nullopt;
    return s;
}

}  // namespace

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
            // An almost smooth coat is reported as specular by the same test the sampler uses, so
            // the flags match what sample() returns.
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
            // The cosine sample lies above the surface. It is flipped to reflect when wo is below,
            // or to transmit when wo is above; in the other two cases it is already on the right
            // side.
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
                    // The local wo.z is above 0 here and the mirror direction keeps that cosine,
                    // so the division cannot be by zero.
                    s.f = glossy_.specular * glossy_.fresnel(absCosTheta(wo)) * (1.0f / absCosTheta(s.wi));
                    s.pdf = ps;
                    s.flags = BSDF_REFLECTION | BSDF_SPECULAR;
                    return s;
                }
                const Vec3f wm = mf.sampleWm(wo, u0, u1);
                s.wi = reflect(wo, wm);  // may leave the upper hemisphere: then its value is 0
                s.flags = BSDF_REFLECTION | BSDF_GLOSSY;
            } else {
                s.wi = sampleCosineHemisphere(u0, u1);
                s.flags = BSDF_REFLECTION | BSDF_DIFFUSE;
            }
            // Whichever part was drawn, value and density are those of both parts together, so the
            // estimate stays correct where their directions overlap.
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

float Bsdf::diffuseReflectChance() const { return diffuseReflectProbability(diffuse_); }

std::optional<BsdfSample> Bsdf::sample(const Vec3f& wo, float uc, float u0, float u1) const {
    if (isLambert()) {
        // sampleLocal's diffuse branch, with only the local z of wo computed (the rest is not read).
        const float pr = diffuseReflectProbability(diffuse_);
        if (!(pr > 0.0f) && diffuse_.transmittance.isBlack()) return std::nullopt;
        const float cosO = dot(wo, frame_.z);
        if (cosO == 0.0f) return std::nullopt;
        BsdfSample s;
        Vec3f wi = sampleCosineHemisphere(u0, u1);
        const bool reflectSide = uc < pr;
        // The same flip as in sampleLocal, with cosO in place of the local wo.z; the two branches
        // must change together.
        if ((cosO < 0.0f) == reflectSide) wi.z = -wi.z;
        s.flags = (reflectSide ? BSDF_REFLECTION : BSDF_TRANSMISSION) | BSDF_DIFFUSE;
        s.pdf = (reflectSide ? pr : 1.0f - pr) * absCosTheta(wi) * kInvPi;
        s.f = lambertValue(cosO, wi.z);
        if (!(s.pdf > 0.0f)) return std::nullopt;
        s.wi = frame_.fromLocal(wi);
        return s;
    }
    std::optional<BsdfSample> s = sampleLocal(frame_.toLocal(wo), uc, u0, u1);
    // The sample is drawn in the local frame, so only its direction needs converting; value and
    // density do not depend on the frame.
    if (s) s->wi = frame_.fromLocal(s->wi);
    return s;
}

}  // namespace Veltra::kernels
