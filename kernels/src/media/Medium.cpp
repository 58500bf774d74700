// Homogeneous media from their shader entries, the Schlick phase function and free-flight sampling over the
// majorant segments of a medium.
#include "kernels/media/Medium.h"

#include <algorithm>
#include <cmath>

#include "FreeFlightTracking.h"
#include "kernels/sampling/PrimarySampleSampler.h"
#include "shading/Material.h"
#include "shading/TextureEvaluation.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

using mediadetail::usableCoefficient;

// The stored colour, or black when the index has none, goes to the texture evaluation as its
// fallback.
RgbColor colourOf(const ShadingTables& tables, uint16_t textureEntry, uint16_t colourIndex, const TextureContext& at) {
    RgbColor fallback{0.0f, 0.0f, 0.0f};
    if (const ShaderColor* c = tables.color(colourIndex)) fallback = {c->x, c->y, c->z};
    return evaluateTexture(tables, textureEntry, at, fallback);
}

// k of the Schlick function for an asymmetry g (the usual cubic fit to Henyey-Greenstein), kept inside (-1, 1).
float schlickK(float g) {
    g = std::isfinite(g) ? std::clamp(g, -0.99f, 0.99f) : 0.0f;
    // The second clamp is needed even after the first: g = 0.99 gives 1.5345 - 0.5337 = 1.0008,
    // which is outside the range. With k held to 0.999 the divisors in the phase function and its
    // sampling stay above 0.
    return std::clamp(1.55f * g - 0.55f * g * g * g, -0.999f, 0.999f);
}

// The majorant segments of one medium as a media source of the tracking.
class HomogeneousSegments {
public:
    HomogeneousSegments(const BoundMedium& medium, const Vec3f& origin, const Vec3f& direction, float t0, float t1)
        : medium_(medium) {
        count_ = majorantSegments(medium, origin, direction, t0, t1, segments_, kMaxSegments);
    }
    // Hands out each segment once, so a source serves a single tracking pass.
    bool next(MajorantSegment& seg) {
        if (at_ >= count_) return false;
        seg = segments_[at_++];
        return true;
    }
    MediumProperties at(const Vec3f& p) const { return mediumPropertiesAt(medium_, p); }
    // There is one scatterer, so the random number has nothing to choose.
    float scatteringAsymmetry(float) const { return medium_.properties.g; }

private:
    static constexpr int kMaxSegments = 16;
    // Held by reference: the medium has to outlive the source.
    const BoundMedium& medium_;
    MajorantSegment segments_[kMaxSegments];
    int count_ = 0, at_ = 0;
};

}  // namespace

// Textures are evaluated once, at p, so the bound medium has the same coefficients everywhere. An
// entry without a node gives the default BoundMedium.
BoundMedium bindMedium(const ShadingTables& tables, uint16_t entry, const Vec3f& p, const SampledWavelengths& lambda) {
    BoundMedium m;
    const ShaderNode* node = tables.node(entry);
    if (node == nullptr) return m;
    const uint16_t* w = node->words;
    const ShaderNode* extension = tables.node(w[6]);
    const uint16_t absorptionColour = extension != nullptr ? extension->words[4] : kNoShaderIndex;
    const uint16_t scatteringColour = extension != nullptr ? extension->words[5] : kNoShaderIndex;

    SurfaceInteraction at;
    at.p = at.objectP = p;
    const TextureContext context = TextureContext::at(at);
    const float density = tables.floatValue(w[2], 1.0f);
    MediumProperties& props = m.properties;
    if (w[0] & MEDIUM_FLAG_ABSORPTION) {
        RgbColor a = colourOf(tables, w[1], absorptionColour, context);
        // The inversion comes before the density: a channel of 0.2 becomes 0.8, and the density
        // then scales the lifted colour.
        if (w[0] & MEDIUM_FLAG_INVERT_ABSORPTION) a = {1.0f - a.r, 1.0f - a.g, 1.0f - a.b};
        props.sigmaA = usableCoefficient(liftRgb(tables.spectral, a, lambda) * density);
    }
    if (w[0] & MEDIUM_FLAG_SCATTERING) {
        const RgbColor s = colourOf(tables, w[3], scatteringColour, context);
        props.sigmaS = usableCoefficient(liftRgb(tables.spectral, s, lambda) * density);
    }
    if ((w[0] & MEDIUM_FLAG_EMISSION) && w[4] != kNoShaderIndex) {
        props.emission = usableCoefficient(emissionRadiance(tables, w[4], at, lambda));
        m.emits = !props.emission.isBlack();
    }
    props.g = tables.floatValue(w[5], 0.0f);
    for (int i = 0; i < kSpectrumSamples; ++i) {
        // Two finite coefficients can still overflow in their sum. Such a channel is cleared in
        // both and in sigmaT, which keeps sigmaT equal to the sum that the tracking splits into
        // its event probabilities.
        const float t = props.sigmaA[i] + props.sigmaS[i];
        if (!std::isfinite(t)) props.sigmaA[i] = props.sigmaS[i] = 0.0f;
        m.sigmaT[i] = std::isfinite(t) ? t : 0.0f;
    }
    m.scatters = !props.sigmaS.isBlack();
    m.entry = entry;
    m.kind = m.sigmaT.isBlack() && !m.emits ? MediumKind::vacuum : MediumKind::homogeneous;
    return m;
}

int majorantSegments(const BoundMedium& medium, const Vec3f&, const Vec3f&, float t0, float t1,
                     MajorantSegment* segments, int maxSegments) {
    if (medium.kind != MediumKind::homogeneous || maxSegments < 1 || !(t1 > t0)) return 0;
    // The extinction is constant, so one segment covers the whole stretch, and marking it exact
    // tells the tracking that its majorant leaves no room for null collisions.
    segments[0] = {t0, t1, medium.sigmaT, true};
    return 1;
}

MediumProperties mediumPropertiesAt(const BoundMedium& medium, const Vec3f&) { return medium.properties; }

SampledSpectrum mediumTransmittance(const BoundMedium& medium, const Vec3f&, const Vec3f&, float t0, float t1) {
    if (medium.kind != MediumKind::homogeneous || !(t1 > t0)) return SampledSpectrum(1.0f);
    // An infinite distance times a zero coefficient would be NaN. With the cap the product is 0
    // and the transmittance 1.
    return exp(medium.sigmaT * -std::min(t1 - t0, 3.0e38f));
}

float schlickPhase(float g, float cosTheta) {
    const float k = schlickK(g);
    const float d = 1.0f - k * cosTheta;
    return (1.0f - k * k) / (4.0f * kPi * d * d);
}

float sampleSchlickPhase(float g, const Vec3f& d, Vec2f u, Vec3f& wi) {
    // For k = 0 the cosine below is 2 * u.x - 1, the isotropic case; for k = 0.5 and u.x = 0.5 it
    // is 0.5 / 1 = 0.5, so half the samples lie within 60 degrees of d. The divisor equals 1 + k *
    // (2 * u.x - 1) and is at least 1 - |k|.
    const float k = schlickK(g);
    // The inverse of the cumulative distribution of cos(theta) over [-1, 1].
    const float cosTheta = std::clamp((2.0f * u.x + k - 1.0f) / (2.0f * k * u.x - k + 1.0f), -1.0f, 1.0f);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = 2.0f * kPi * u.y;
    const Frame frame = Frame::fromZ(d);
    wi = normalize(frame.fromLocal({sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta}));
    // The directions are drawn in proportion to the phase function, so this one value is both the
    // density and the phase value, and their ratio is 1.
    return schlickPhase(g, cosTheta);
}

template <typename Sampler>
FreeFlight sampleFreeFlight(const BoundMedium& medium, const Vec3f& origin, const Vec3f& direction, float t0, float t1,
                            Sampler& sampler, SampledSpectrum& beta, SampledSpectrum& rU) {
    FreeFlight out;
    if (medium.isVacuum() || !(t1 > t0)) return out;
    if (medium.kind == MediumKind::homogeneous && !medium.scatters) {
        // Absorption only: the transmittance and the emission integral in closed form.
        const SampledSpectrum T = mediumTransmittance(medium, origin, direction, t0, t1);
        // With sigmaT made up of absorption alone, the emission along the stretch adds up to
        // emission * (1 - T): a coefficient of 0.5 over a length of 2 gives T = 0.37 and 0.63 of
        // the emission. It needs beta as it was at the start of the stretch, so it comes before
        // the attenuation.
        if (medium.emits) {
            SampledSpectrum absorbed(0.0f);
            for (int i = 0; i < kSpectrumSamples; ++i) absorbed[i] = medium.sigmaT[i] > 0.0f ? 1.0f - T[i] : 0.0f;
            const float r = rU.average();
            if (r > 0.0f) out.emitted = beta * absorbed * medium.properties.emission * (1.0f / r);
        }
        // Passing through is certain in this branch and draws no random number, so beta takes the
        // plain transmittance and rU stays as it is.
        beta *= T;
        return out;
    }

    HomogeneousSegments source(medium, origin, direction, t0, t1);
    return mediadetail::trackFreeFlight(source, origin, direction, medium.emits, sampler, beta, rU);
}

// The template's body is in this source file, so other translation units can link only to the
// samplers instantiated here. A new sampler type needs its own instantiation.
template FreeFlight sampleFreeFlight<ZSobolSampler>(const BoundMedium&, const Vec3f&, const Vec3f&, float, float,
                                                    ZSobolSampler&, SampledSpectrum&, SampledSpectrum&);
template FreeFlight sampleFreeFlight<PrimarySampleSampler>(const BoundMedium&, const Vec3f&, const Vec3f&, float,
                                                           float, PrimarySampleSampler&, SampledSpectrum&,
                                                           SampledSpectrum&);

}  // namespace Veltra::kernels
