// Sampling consistency of every lobe: a chi-square test of sampled directions against the density, the density
// integrating to 1 over the sphere, reciprocity of reflection, energy conservation, and the estimator of the
// sampled lobe matching the numerically integrated albedo.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "MicrofacetReference.h"
#include "SamplingStatistics.h"
#include "shading/Bsdf.h"

namespace Veltra::kernels {
namespace {

using namespace testing;

// Holds a factory instead of a finished lobe, so each test builds its own Bsdf from the case and
// nothing a test does to one can reach another.
struct LobeCase {
    std::string name;
    std::function<Bsdf()> make;
    // The sign picks the side of the surface: 0.7 is used as outgoing(0.7), while -0.7 becomes
    // -outgoing(0.7) and looks at the lobe from below.
    std::vector<float> cosines;  // outgoing directions to test
};

// The last argument is the diffuse roughness, and 0 is what makes the lobe a Lambert one.
// LobeEnergy expects the 0.8 given here back as the albedo, so change both together.
Bsdf lambert() { return Bsdf(Frame{}, DiffuseLobe{SampledSpectrum(0.8f), SampledSpectrum(0.0f), 0.0f}); }
// With the defaults only the specular part is left, without a film.
Bsdf glossy(float alpha, float diffuse = 0.0f, float film = 0.0f) {
    GlossyLobe l;
    l.specular = SampledSpectrum(1.0f);
    l.diffuse = SampledSpectrum(diffuse);
    l.alpha = alpha;
    l.fresnel.eta = 1.5f;
    l.fresnel.filmThickness = film;
    l.fresnel.filmEta = 1.33f;
    // Sample i gets 420 + 40 i, so the first four lie at 420, 460, 500 and 540. A film interferes
    // differently at each wavelength, and equal entries would hide a mix-up between samples.
    for (int i = 0; i < kSpectrumSamples; ++i) l.fresnel.lambda[i] = 420.0f + 40.0f * i;
    return Bsdf(Frame{}, l);
}
// The index is relative to the side the lobe's z axis points to: 1.5 has the denser medium below,
// 1 / 1.5 has it above. An alpha of 0 gives the smooth lobe that CausticBlur starts from.
Bsdf roughDielectric(float alpha, float eta) {
    DielectricLobe l;
    l.alpha = alpha;
    l.eta = eta;
    return Bsdf(Frame{}, l);
}

// The leaving case uses steep directions on purpose. Going from index 1.5 to 1, the critical angle
// has the cosine sqrt(1 - 1 / 2.25), about 0.745, so 0.95 and 0.8 can both still refract at the
// mean surface.
std::vector<LobeCase> lobeCases() {
    return {
        {"Lambert", lambert, {0.9f, 0.3f}},
        {"OrenNayar", [] { return Bsdf(Frame{}, DiffuseLobe{SampledSpectrum(0.8f), SampledSpectrum(0.0f), 0.6f}); },
         {0.9f, 0.3f}},
        {"DiffuseTransmission",
         [] { return Bsdf(Frame{}, DiffuseLobe{SampledSpectrum(0.5f), SampledSpectrum(0.3f), 0.0f}); }, {0.7f}},
        {"Ggx005", [] { return glossy(0.05f); }, {0.9f, 0.4f}},
        {"Ggx03", [] { return glossy(0.3f); }, {0.9f, 0.4f}},
        {"Ggx08", [] { return glossy(0.8f); }, {0.9f, 0.2f}},
        {"GgxOverDiffuse", [] { return glossy(0.3f, 0.6f); }, {0.8f, 0.3f}},
        {"GgxThinFilm", [] { return glossy(0.3f, 0.2f, 350.0f); }, {0.7f}},
        {"RoughDielectricEntering", [] { return roughDielectric(0.3f, 1.5f); }, {0.9f, 0.4f}},
        {"RoughDielectricLeaving", [] { return roughDielectric(0.3f, 1.0f / 1.5f); }, {0.95f, 0.8f}},
        {"RoughDielectricFromBelow", [] { return roughDielectric(0.5f, 1.5f); }, {-0.7f}},
    };
}

class LobeSampling : public ::testing::TestWithParam<LobeCase> {};

// Bins what sampleLocal draws and compares the counts with what pdfLocal predicts. Even a right
// sampler falls below 0.01 for about one random sequence in a hundred, so a harmless change in how
// the numbers are used can tip a single case.
TEST_P(LobeSampling, SampledDirectionsFollowTheDensity) {
    const LobeCase& c = GetParam();
    const Bsdf bsdf = c.make();
    for (float cosO : c.cosines) {
        const Vec3f wo = cosO >= 0.0f ? outgoing(cosO) : -outgoing(-cosO);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        const Sampler sampler = [&](std::mt19937& rng) {
            // Declarators are evaluated from left to right, so each number keeps its role on every
            // compiler: the first chooses the lobe, the other two the direction. Inside an
            // argument list the order would be unspecified.
            const float a = u(rng), b = u(rng), d = u(rng);
            return bsdf.sampleLocal(wo, a, b, d);
        };
        const Density pdf = [&](const Vec3f& wi) { return bsdf.pdfLocal(wo, wi); };
        const double p = chiSquarePValue(sampler, pdf, 100000, 7u + uint32_t(cosO * 1000.0f));
        EXPECT_GT(p, 0.01) << c.name << " at cos " << cosO;
    }
}

TEST_P(LobeSampling, DensityIntegratesToOneAndMatchesEachSample) {
    const LobeCase& c = GetParam();
    const Bsdf bsdf = c.make();
    for (float cosO : c.cosines) {
        const Vec3f wo = cosO >= 0.0f ? outgoing(cosO) : -outgoing(-cosO);
        const double integral = integrateSphere([&](const Vec3f& wi) { return bsdf.pdfLocal(wo, wi); }, 400, -wo);
        EXPECT_NEAR(integral, 1.0, 1e-3) << c.name << " at cos " << cosO;
        // Each sample reports the density and value that pdf() and evaluate() give for its direction.
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int n = 0; n < 200; ++n) {
            const auto s = bsdf.sampleLocal(wo, u(rng), u(rng), u(rng));
            if (!s) continue;
            // The tolerance is relative above 1 and absolute below it: a density of 50 may differ
            // by 0.05, one of 0.2 by 0.001. Narrow lobes reach high densities, where a fixed bound
            // would only measure float rounding.
            EXPECT_NEAR(s->pdf, bsdf.pdfLocal(wo, s->wi), 1e-3f * std::max(1.0f, s->pdf)) << c.name;
            const SampledSpectrum f = bsdf.evaluateLocal(wo, s->wi);
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(s->f[k], f[k], 1e-3f * std::max(1.0f, f[k])) << c.name;
        }
    }
}

// The case name becomes part of the test name, and googletest accepts only unique names of
// letters, digits and underscores there. A new case needs a name without spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Lobes, LobeSampling, ::testing::ValuesIn(lobeCases()),
                         [](const ::testing::TestParamInfo<LobeCase>& info) { return info.param.name; });

// Both directions lie above the surface, so the rough dielectric takes part with its reflection
// only; its transmission follows another rule, tested next.
TEST(LobeReciprocity, ReflectionIsSymmetricInItsDirections) {
    const std::vector<Bsdf> lobes = {lambert(),
                                     Bsdf(Frame{}, DiffuseLobe{SampledSpectrum(0.8f), SampledSpectrum(0.0f), 0.7f}),
                                     glossy(0.05f), glossy(0.3f), glossy(0.8f, 0.5f), glossy(0.3f, 0.4f, 500.0f),
                                     roughDielectric(0.3f, 1.5f)};
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (size_t k = 0; k < lobes.size(); ++k) {
        for (int n = 0; n < 300; ++n) {
            // The arc cosine of a uniform number makes the cosine itself uniform in [0, 1), which
            // spreads the directions evenly over the upper hemisphere.
            const Vec3f a = direction(std::acos(u(rng)), 2.0 * M_PI * u(rng));
            const Vec3f b = direction(std::acos(u(rng)), 2.0 * M_PI * u(rng));
            const SampledSpectrum fab = lobes[k].evaluateLocal(a, b), fba = lobes[k].evaluateLocal(b, a);
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(fab[i], fba[i], 1e-4f * std::max(1.0f, fab[i])) << "lobe " << k;
        }
    }
}

TEST(LobeReciprocity, TransmissionObeysTheIndexScaledSymmetry) {
    // Radiance BTDFs: f(o, i) / n(o)^2 = f(i, o) / n(i)^2 with n the index of each direction's side.
    const float eta = 1.5f;
    const Bsdf outside = roughDielectric(0.4f, eta);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int checked = 0;
    for (int n = 0; n < 400; ++n) {
        const Vec3f o = direction(std::acos(u(rng)), 2.0 * M_PI * u(rng));          // outside (index 1)
        const Vec3f i = -direction(std::acos(u(rng)), 2.0 * M_PI * u(rng));         // inside (index eta)
        const float foi = outside.evaluateLocal(o, i)[0];
        const float fio = outside.evaluateLocal(i, o)[0];
        // Pairs that no microfacet can join are zero both ways and say nothing. A pair that is
        // zero in one order only is kept and has to pass the comparison.
        if (foi == 0.0f && fio == 0.0f) continue;
        // For eta 1.5 the factor is 2.25: a value of 0.4 from outside needs 0.9 with the
        // directions exchanged.
        EXPECT_NEAR(foi / 1.0f, fio / (eta * eta), 1e-4f * std::max(1.0f, foi));
        ++checked;
    }
    // Without this count the test would pass even if every pair were skipped.
    EXPECT_GT(checked, 50);
}

// Albedo (integral of f cos) by quadrature over the sphere.
double albedo(const Bsdf& b, const Vec3f& wo) {
    // Reads spectrum sample 0 only, which stands for the whole lobe as long as its values are the
    // same at every wavelength. The absolute cosine lets transmitted directions count as well.
    return integrateSphere([&](const Vec3f& wi) { return b.evaluateLocal(wo, wi)[0] * std::fabs(wi.z); }, 200, -wo);
}

TEST(LobeEnergy, GlossyOverWhiteDiffuseNeverReflectsMoreThanArrives) {
    for (float alpha : {0.05f, 0.3f, 1.0f})
        for (float cosO : {1.0f, 0.5f, 0.05f}) {
            const double a = albedo(glossy(alpha, 1.0f), outgoing(cosO));
            EXPECT_LE(a, 1.0) << alpha << " " << cosO;
            // The lower bound applies to the cosines 1 and 0.5; at the grazing 0.05 only the upper
            // bound is required.
            if (cosO > 0.2f) {
                EXPECT_GT(a, 0.6) << alpha << " " << cosO;  // the base still shows
            }
        }
    // Lambert and Oren-Nayar keep the albedo they are given at normal view.
    EXPECT_NEAR(albedo(lambert(), outgoing(1.0f)), 0.8, 2e-3);
    const double on = albedo(Bsdf(Frame{}, DiffuseLobe{SampledSpectrum(1.0f), SampledSpectrum(0.0f), 1.0f}),
                             outgoing(0.5f));
    // This check is one-sided: a white base at full roughness may lose energy but must not gain
    // any.
    EXPECT_LE(on, 1.0);
}

// Compares the lobe with the reference twice: first its values alone by quadrature, then values,
// directions and densities together through the estimator f cos / pdf. If only the second fails,
// look at the sampling.
TEST(GlossyFurnaceReference, SampledEstimateMatchesTheIntegratedSingleScatteringAlbedo) {
    const float alpha = 0.3f;
    const Bsdf b = glossy(alpha);
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (float cosO : {0.95f, 0.6f, 0.3f}) {
        const Vec3f wo = outgoing(cosO);
        const double ref = reference::glossyReflectionAlbedo(cosO, alpha, 1.5, 256);
        EXPECT_NEAR(albedo(b, wo), ref, 2e-3 * std::max(ref, 0.05));
        double sum = 0.0;
        const int n = 40000;
        for (int k = 0; k < n; ++k) {
            const auto s = b.sampleLocal(wo, u(rng), u(rng), u(rng));
            // A failed sample adds nothing but still counts in n. Dividing by the successful ones
            // alone would raise the estimate above the albedo.
            if (s && s->pdf > 0.0f) sum += s->f[0] * std::fabs(s->wi.z) / s->pdf;
        }
        EXPECT_NEAR(sum / n, ref, 0.02 * ref) << cosO;
    }
    // With a perfect reflector the loss is what the rough surface scatters below the horizon or masks (GGX's
    // long tails: about 13 % at alpha 0.3), and larger at grazing.
    const double head = reference::glossyReflectionAlbedo(0.95, alpha, 0.0, 256);
    const double grazing = reference::glossyReflectionAlbedo(0.2, alpha, 0.0, 256);
    // The loss is 1 - 0.8726 = 0.1274, the 13 % named above.
    EXPECT_NEAR(head, 0.8726, 2e-3);
    EXPECT_LT(head, 1.0);
    EXPECT_LT(grazing, head);
}

TEST(SmoothDielectric, ChoosesByFresnelAndRefractsBySnellsLaw) {
    const float eta = 1.5f;
    DielectricLobe l;
    l.eta = eta;
    const Bsdf b(Frame{}, l);
    const Vec3f wo = outgoing(0.6f);
    const float R = fresnelDielectric(0.6f, eta);
    EXPECT_TRUE(b.isSpecularOnly());
    // The lobe number is compared with R, about 0.065 here: 0.5 R lies below it and reflects,
    // while 0.5 + 0.5 R, about 0.53, lies halfway between R and 1 and refracts.
    const auto reflected = b.sampleLocal(wo, 0.5f * R, 0.3f, 0.3f);
    ASSERT_TRUE(reflected);
    EXPECT_TRUE(reflected->flags & BSDF_REFLECTION);
    // For a smooth lobe the pdf is the probability of the choice, not a density over directions.
    // The value carries the same R divided by the cosine, so the weight f cos / pdf comes to 1.
    EXPECT_NEAR(reflected->pdf, R, 1e-6f);
    EXPECT_NEAR(reflected->f[0] * reflected->wi.z / reflected->pdf, 1.0f, 1e-5f);
    const auto refracted = b.sampleLocal(wo, 0.5f + 0.5f * R, 0.3f, 0.3f);
    ASSERT_TRUE(refracted);
    EXPECT_TRUE(refracted->flags & BSDF_TRANSMISSION);
    EXPECT_NEAR(refracted->eta, eta, 1e-6f);
    const float sinO = std::sqrt(1.0f - 0.36f), sinT = std::sqrt(1.0f - refracted->wi.z * refracted->wi.z);
    // The sine 0.8 outside becomes 0.8 / 1.5 = 0.533 inside.
    EXPECT_NEAR(sinO, eta * sinT, 1e-5f);
    EXPECT_LT(refracted->wi.z, 0.0f);
    EXPECT_NEAR(refracted->wi.x / sinT, -1.0f, 1e-5f);  // the azimuth turns round
    // Radiance entering the denser medium is compressed by 1 / eta^2.
    EXPECT_NEAR(refracted->f[0] * std::fabs(refracted->wi.z) / refracted->pdf, 1.0f / (eta * eta), 1e-5f);
    // Beyond the critical angle from inside, everything is reflected.
    DielectricLobe inside;
    inside.eta = 1.0f / eta;
    // The sine is sqrt(1 - 0.09) = 0.954, and 1.5 times that is 1.43, so no refracted direction
    // exists. The lobe number 0.99 would choose refraction if reflection had any chance below 1.
    const auto tir = Bsdf(Frame{}, inside).sampleLocal(outgoing(0.3f), 0.99f, 0.5f, 0.5f);
    ASSERT_TRUE(tir);
    EXPECT_TRUE(tir->flags & BSDF_REFLECTION);
    EXPECT_FLOAT_EQ(tir->pdf, 1.0f);
    // Index 1 passes straight through.
    DielectricLobe clear;
    clear.eta = 1.0f;
    const auto through = Bsdf(Frame{}, clear).sampleLocal(wo, 0.2f, 0.5f, 0.5f);
    ASSERT_TRUE(through);
    // Equal indices reflect nothing, so even a low lobe number such as 0.2 transmits.
    EXPECT_NEAR(through->wi.x, -wo.x, 1e-6f);
    EXPECT_NEAR(through->wi.z, -wo.z, 1e-6f);
}

// A BSDF that says it chooses no lobe samples the same whatever its lobe number (the path sampler then
// draws none); one with a reflecting and a transmitting part picks between them by it.
TEST(LobeChoice, OnlyBsdfsThatChooseALobeDependOnTheLobeNumber) {
    struct Case {
        const char* name;
        Bsdf bsdf;
        bool chooses;
    };
    const SampledSpectrum none(0.0f), some(0.4f);
    const Case cases[] = {
        {"diffuse reflection", Bsdf(Frame{}, DiffuseLobe{some, none, 0.0f}), false},
        {"Oren-Nayar reflection", Bsdf(Frame{}, DiffuseLobe{some, none, 0.5f}), false},
        {"diffuse transmission", Bsdf(Frame{}, DiffuseLobe{none, some, 0.0f}), false},
        {"diffuse reflection and transmission", Bsdf(Frame{}, DiffuseLobe{some, some, 0.0f}), true},
        {"glossy over diffuse", glossy(0.3f, 0.5f), true},
        {"rough dielectric", roughDielectric(0.3f, 1.5f), true},
    };
    const Vec3f wo = normalize(Vec3f{0.3f, -0.2f, 0.9f});
    for (const Case& c : cases) {
        EXPECT_EQ(c.bsdf.choosesLobe(), c.chooses) << c.name;
        // Lobes that do choose may give another direction for each number, so the comparison below
        // holds only for the others.
        if (c.chooses) continue;
        const std::optional<BsdfSample> first = c.bsdf.sample(wo, 0.0f, 0.3f, 0.7f);
        ASSERT_TRUE(first) << c.name;
        for (float uc : {0.25f, 0.5f, 0.999f}) {
            const std::optional<BsdfSample> s = c.bsdf.sample(wo, uc, 0.3f, 0.7f);
            ASSERT_TRUE(s) << c.name;
            // The two direction numbers stay at 0.3 and 0.7 throughout, so any difference comes
            // from the lobe number; hence exact equality.
            EXPECT_EQ(s->wi.z, first->wi.z) << c.name << ", uc " << uc;
            EXPECT_EQ(s->pdf, first->pdf) << c.name << ", uc " << uc;
            EXPECT_EQ(s->flags, first->flags) << c.name << ", uc " << uc;
        }
    }
    const Bsdf both(Frame{}, DiffuseLobe{some, some, 0.0f});
    EXPECT_NE(both.sample(wo, 0.1f, 0.3f, 0.7f)->flags, both.sample(wo, 0.9f, 0.3f, 0.7f)->flags);
}

TEST(BsdfFrame, WorldDirectionsGoThroughTheShadingFrame) {
    const Vec3f n = normalize(Vec3f{0.3f, -0.5f, 0.8f});
    const Bsdf b(Frame::fromZ(n), DiffuseLobe{SampledSpectrum(0.5f), SampledSpectrum(0.0f), 0.0f});
    const Vec3f wo = normalize(n + Vec3f{0.2f, 0.1f, 0.0f});
    const auto s = b.sample(wo, 0.3f, 0.7f, 0.2f);
    ASSERT_TRUE(s);
    EXPECT_GT(dot(s->wi, n), 0.0f);
    EXPECT_NEAR(s->pdf, dot(s->wi, n) * kInvPi, 1e-5f);
    EXPECT_NEAR(b.evaluate(wo, s->wi)[0], 0.5f * kInvPi, 1e-6f);
    // Has to be exactly zero, in value and in density, below a surface that only reflects.
    EXPECT_EQ(b.evaluate(wo, -s->wi)[0], 0.0f);  // no transmission
    EXPECT_EQ(b.pdf(wo, -s->wi), 0.0f);
}


// Lambert lobes take a shortcut through the cosines to the shading normal: their samples, values and
// densities are those of the local-frame lobe bit for bit, on both sides, with and without transmission.
TEST(BsdfFrame, LambertShortcutsGiveTheLocalFramesValuesExactly) {
    const Vec3f n = normalize(Vec3f{0.3f, -0.5f, 0.8f});
    const Frame frame = Frame::fromZX(n, Vec3f{1.0f, 0.2f, -0.1f});
    // Neighbouring samples differ, so a swapped lane shows. Reflection and transmission together
    // stay at or below 0.9, and the transmission is zero in samples 2 and 7.
    const SampledSpectrum r(SpectrumLanes{0.6f, 0.5f, 0.4f, 0.3f, 0.65f, 0.55f, 0.45f, 0.35f}),
        t(SpectrumLanes{0.2f, 0.1f, 0.0f, 0.3f, 0.25f, 0.15f, 0.05f, 0.0f});
    for (const DiffuseLobe& lobe : {DiffuseLobe{r, SampledSpectrum(0.0f), 0.0f}, DiffuseLobe{r, t, 0.0f},
                                    DiffuseLobe{SampledSpectrum(0.0f), t, 0.0f}}) {
        const Bsdf b(frame, lobe);
        ASSERT_TRUE(b.isLambert());
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int i = 0; i < 200; ++i) {
            // The components run from -1 to 1, so directions come from both sides of the surface.
            const Vec3f wo = normalize(Vec3f{2 * u(rng) - 1, 2 * u(rng) - 1, 2 * u(rng) - 1});
            const float uc = u(rng), u0 = u(rng), u1 = u(rng);
            const auto fast = b.sample(wo, uc, u0, u1);
            const auto local = b.sampleLocal(frame.toLocal(wo), uc, u0, u1);
            // Both paths must also fail on the same inputs.
            ASSERT_EQ(bool(fast), bool(local));
            if (!fast) continue;
            const Vec3f wi = frame.fromLocal(local->wi);
            EXPECT_EQ(fast->wi.x, wi.x);
            EXPECT_EQ(fast->wi.y, wi.y);
            EXPECT_EQ(fast->wi.z, wi.z);
            EXPECT_EQ(fast->pdf, local->pdf);
            EXPECT_EQ(fast->flags, local->flags);
            const float cosO = dot(wo, frame.z), cosI = dot(fast->wi, frame.z);
            for (int k = 0; k < kSpectrumSamples; ++k) {
                EXPECT_EQ(fast->f[k], local->f[k]);
                EXPECT_EQ(b.lambertValue(cosO, cosI)[k], b.evaluate(wo, fast->wi)[k]);
                // Negating the cosine is exact in floating point and equals the cosine of -wi, so
                // this tests the opposite side of the surface without any rounding allowance.
                EXPECT_EQ(b.lambertValue(cosO, -cosI)[k], b.evaluate(wo, -fast->wi)[k]);
            }
            EXPECT_EQ(Bsdf::lambertPdf(b.diffuseReflectChance(), cosO, cosI), b.pdf(wo, fast->wi));
            EXPECT_EQ(Bsdf::lambertPdf(b.diffuseReflectChance(), cosO, -cosI), b.pdf(wo, -fast->wi));
        }
    }
    // Any roughness rules the shortcut out, since the value then depends on more than the two
    // cosines.
    EXPECT_FALSE(Bsdf(frame, DiffuseLobe{r, SampledSpectrum(0.0f), 0.5f}).isLambert());
}
// Caustic blur: a smooth lobe becomes a rough one of at least the blur's roughness; rougher lobes, diffuse
// lobes and a blur of 0 change nothing.
TEST(CausticBlur, RegularizedLobesAreAtLeastTheBlurRough) {
    struct Case {
        const char* name;
        Bsdf bsdf;
        float blur;
        // The expected values follow max(alpha, min(blur, 1)): 0.5 with blur 0.2 stays 0.5, and
        // 0.1 with blur 3 becomes 1.
        float alpha;     // the lobe's roughness afterwards
        uint32_t flags;  // its lobe kinds afterwards
    };
    const uint32_t reflect = BSDF_REFLECTION, both = BSDF_REFLECTION | BSDF_TRANSMISSION;
    const Case cases[] = {
        {"smooth dielectric", roughDielectric(0.0f, 1.5f), 0.3f, 0.3f, both | BSDF_GLOSSY},
        {"smooth gloss", glossy(0.0f), 0.2f, 0.2f, reflect | BSDF_GLOSSY},
        {"rougher gloss", glossy(0.5f), 0.2f, 0.5f, reflect | BSDF_GLOSSY},
        {"no blur", roughDielectric(0.0f, 1.5f), 0.0f, 0.0f, both | BSDF_SPECULAR},
        {"blur beyond 1", glossy(0.1f), 3.0f, 1.0f, reflect | BSDF_GLOSSY},
    };
    // Taken by value because regularize changes the lobe in place and the table is const.
    for (Case c : cases) {
        c.bsdf.regularize(c.blur);
        // The roughness is read from the lobe the Bsdf holds; the table has only glossy and
        // dielectric ones, so a case of another kind would need its own branch.
        const float alpha = c.bsdf.kind() == Bsdf::Kind::Glossy ? c.bsdf.glossy().alpha : c.bsdf.dielectric().alpha;
        EXPECT_EQ(alpha, c.alpha) << c.name;
        EXPECT_EQ(c.bsdf.flags(), c.flags) << c.name;
    }
    Bsdf diffuse = lambert();
    diffuse.regularize(0.5f);
    // A diffuse lobe has no alpha to compare, so its unchanged flags are the check.
    EXPECT_EQ(diffuse.flags(), uint32_t(BSDF_REFLECTION | BSDF_DIFFUSE));
}

}  // namespace
}  // namespace Veltra::kernels
