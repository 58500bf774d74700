// The scattering function of one shaded point: one lobe kind (diffuse, glossy over a diffuse base, dielectric)
// with its parameters already evaluated at the path's wavelengths, in the shading frame. evaluate() gives the
// BSDF value without the cosine; sample() draws an incident direction with its value and density; pdf() the
// density of a direction. Directions point away from the surface (wo towards the viewer).
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "shading/Fresnel.h"
#include "shading/Microfacet.h"
#include "shading/ShadingMath.h"
#include "spectral/SampledSpectrum.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

enum BsdfFlags : uint32_t {
    BSDF_REFLECTION = 0x01,
    BSDF_TRANSMISSION = 0x02,
    BSDF_DIFFUSE = 0x04,
    BSDF_GLOSSY = 0x08,
    BSDF_SPECULAR = 0x10,
};

struct BsdfSample {
    SampledSpectrum f;   // BSDF value (for a specular lobe: the delta's weight divided by |cos wi|)
    Vec3f wi{0, 0, 0};   // world direction
    float pdf = 0.0f;    // solid-angle density (for a specular lobe: the discrete probability)
    uint32_t flags = 0;  // exactly one of reflection / transmission, one of diffuse / glossy / specular
    float eta = 1.0f;    // relative index crossed by a transmission, 1 otherwise

    bool isSpecular() const { return flags & BSDF_SPECULAR; }
    bool isTransmission() const { return flags & BSDF_TRANSMISSION; }
};

// Lambertian or Oren-Nayar reflection plus Lambertian transmission.
struct DiffuseLobe {
    SampledSpectrum reflectance;
    SampledSpectrum transmittance;
    float sigma = 0.0f;  // Oren-Nayar standard deviation of the facet angle (radians); 0 is Lambert
};

// Trowbridge-Reitz reflection with dielectric Fresnel (or a thin film) over a diffuse base; the base is
// weighted by the light the coat lets through on the way in and out, so the lobe never creates energy.
struct GlossyLobe {
    SampledSpectrum specular;
    SampledSpectrum diffuse;
    float alpha = 0.1f;
    CoatFresnel fresnel;
};

// Smooth or rough dielectric interface: reflection tinted by `reflection`, transmission by `transmission`.
struct DielectricLobe {
    SampledSpectrum reflection{1.0f};
    SampledSpectrum transmission{1.0f};
    float eta = 1.5f;  // inside over outside, for the path's first wavelength
    float alpha = 0.0f;
};

static_assert(std::is_trivially_copyable_v<DiffuseLobe> && std::is_trivially_copyable_v<GlossyLobe> &&
              std::is_trivially_copyable_v<DielectricLobe>);

class Bsdf {
public:
    enum class Kind : uint8_t { None, Diffuse, Glossy, Dielectric };

    Bsdf() : none_{} {}
    // Inline: every shaded vertex builds one.
    Bsdf(const Frame& shading, const DiffuseLobe& lobe) : frame_(shading), kind_(Kind::Diffuse), diffuse_(lobe) {
        if (lobe.sigma > 0.0f) {
            const float s2 = lobe.sigma * lobe.sigma;
            onA_ = 1.0f - s2 / (2.0f * (s2 + 0.33f));
            onB_ = 0.45f * s2 / (s2 + 0.09f);
        }
    }
    // Makes this BSDF a diffuse one in place, member by member: the same BSDF as Bsdf(shading, lobe), without a
    // lobe and a frame built aside and copied in as blocks (whose wide loads would wait on their narrow stores).
    void setDiffuse(const Frame& shading, const SampledSpectrum& reflectance, const SampledSpectrum& transmittance,
                    float sigma) {
        frame_.x = shading.x, frame_.y = shading.y, frame_.z = shading.z;
        kind_ = Kind::Diffuse;
        diffuse_.reflectance = reflectance;
        diffuse_.transmittance = transmittance;
        diffuse_.sigma = sigma;
        onA_ = 1.0f, onB_ = 0.0f;
        if (sigma > 0.0f) {
            const float s2 = sigma * sigma;
            onA_ = 1.0f - s2 / (2.0f * (s2 + 0.33f));
            onB_ = 0.45f * s2 / (s2 + 0.09f);
        }
    }
    Bsdf(const Frame& shading, const GlossyLobe& lobe) : frame_(shading), kind_(Kind::Glossy), glossy_(lobe) {}
    Bsdf(const Frame& shading, const DielectricLobe& lobe)
        : frame_(shading), kind_(Kind::Dielectric), dielectric_(lobe) {}

    Kind kind() const { return kind_; }
    bool valid() const { return kind_ != Kind::None; }
    // The lobe kinds the BSDF may sample (BsdfFlags).
    uint32_t flags() const;
    // True when every sample is a delta (no light sampling is useful).
    bool isSpecularOnly() const;
    const Frame& frame() const { return frame_; }

    SampledSpectrum evaluate(const Vec3f& wo, const Vec3f& wi) const {
        return evaluateLocal(frame_.toLocal(wo), frame_.toLocal(wi));
    }
    float pdf(const Vec3f& wo, const Vec3f& wi) const { return pdfLocal(frame_.toLocal(wo), frame_.toLocal(wi)); }
    // False when sample() gives the same for every uc: a diffuse lobe that only reflects or only transmits.
    bool choosesLobe() const {
        return kind_ != Kind::Diffuse || (!diffuse_.reflectance.isBlack() && !diffuse_.transmittance.isBlack());
    }
    // uc chooses the lobe part, (u0, u1) the direction.
    std::optional<BsdfSample> sample(const Vec3f& wo, float uc, float u0, float u1) const;

    // A Lambert lobe (diffuse without Oren-Nayar roughness) depends on the directions only through their
    // cosines to the shading normal (the local z of evaluate and pdf): value and density from those alone,
    // equal to evaluate() and pdf() bit for bit.
    bool isLambert() const { return kind_ == Kind::Diffuse && onB_ == 0.0f; }
    // The probability with which sample() reflects rather than transmits (diffuse lobes).
    float diffuseReflectChance() const;
    SampledSpectrum lambertValue(float cosO, float cosI) const {
        return (cosO * cosI > 0.0f ? diffuse_.reflectance : diffuse_.transmittance) * kInvPi;
    }
    static float lambertPdf(float reflectChance, float cosO, float cosI) {
        return (cosO * cosI > 0.0f ? reflectChance : 1.0f - reflectChance) * std::fabs(cosI) * kInvPi;
    }

    // The same in the local frame (z the shading normal); the sample's wi is local.
    SampledSpectrum evaluateLocal(const Vec3f& wo, const Vec3f& wi) const;
    float pdfLocal(const Vec3f& wo, const Vec3f& wi) const;
    std::optional<BsdfSample> sampleLocal(const Vec3f& wo, float uc, float u0, float u1) const;

    // Caustic blur: glossy and dielectric lobes become at least minAlpha rough (at most 1); diffuse lobes stay.
    void regularize(float minAlpha) {
        if (!(minAlpha > 0.0f)) return;
        const float a = minAlpha < 1.0f ? minAlpha : 1.0f;
        if (kind_ == Kind::Glossy && glossy_.alpha < a) glossy_.alpha = a;
        if (kind_ == Kind::Dielectric && dielectric_.alpha < a) dielectric_.alpha = a;
    }

    // The lobe of the BSDF's kind (only that one holds values).
    const DiffuseLobe& diffuse() const { return diffuse_; }
    const GlossyLobe& glossy() const { return glossy_; }
    const DielectricLobe& dielectric() const { return dielectric_; }

private:
    Frame frame_;
    Kind kind_ = Kind::None;
    float onA_ = 1.0f, onB_ = 0.0f;
    // One lobe per kind: the BSDF is built and copied once per vertex, so it holds only the one it has.
    union {
        char none_;
        DiffuseLobe diffuse_;
        GlossyLobe glossy_;
        DielectricLobe dielectric_;
    };
};

}  // namespace Veltra::kernels
