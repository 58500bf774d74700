// Materials from their entries: the diffuse, glossy, specular, mix and portal words become the right lobe with
// the right parameters; mixes choose once and stay consistent in sampling; bump and normal maps tilt the
// shading normal; opacity, emission and the integrator's flags follow the flag words.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "SamplingStatistics.h"
#include "ShadingFixture.h"
#include "shading/Material.h"
#include "spectral/Blackbody.h"

namespace Veltra::kernels {
namespace {

using testing::SpectralFixture;
using testing::TableBuilder;
using testing::N;

// A material word: type and flags.
constexpr uint16_t operator|(ShaderOpcode type, MaterialWordFlags flag) { return uint16_t(uint16_t(type) | uint16_t(flag)); }

// A hit seen from a direction tilted off the z axis but above the surface. Tests also use its wo
// alone, where the material number does not matter.
SurfaceInteraction hit(uint16_t material) {
    SurfaceInteraction s;
    s.material = material;
    s.wo = normalize(Vec3f{0.3f, 0.1f, 0.9f});
    return s;
}

// In ascending order, so index 0 is the bluest and index 3 the reddest. The checks on the shadow
// tint, the black body and dispersion rely on this.
const SampledWavelengths kLambda{{450.0f, 520.0f, 590.0f, 660.0f}, {0.01f, 0.01f, 0.01f, 0.01f}};

// Tests append entries to the builder and keep the returned indices as references between entries.
// The kernels see those entries through tables, which must be viewed again after entries are
// added.
class MaterialTest : public ::testing::Test {
protected:
    SpectralFixture spectral;
    TableBuilder b;
    // Wavelengths are taken by value, so a caller cannot see whether shading ended some of them; a
    // test that needs to know calls shadeSurface itself.
    ShadedSurface shade(uint16_t material, float u = 0.5f, SampledWavelengths lambda = kLambda,
                        SurfaceInteraction s = SurfaceInteraction{}) {
        // An interaction that already names a material wins, and the material argument is then
        // ignored. Otherwise a standard hit on that material is built.
        if (s.material == N) s = hit(material);
        // Viewed anew on each call, since entries may have been added or replaced since the last
        // one. This also drops material infos a test has set on tables.
        tables = b.view(&spectral.tables);
        return shadeSurface(tables, s, lambda, u);
    }
    ShadingTables tables;

    // A diffuse material and its second entry.
    uint16_t diffuse(uint16_t word0, uint16_t roughness, uint16_t colour, uint16_t transmission = N,
                     uint16_t opacity = N, uint16_t emission = N, uint16_t medium = N) {
        // The two entries must be adjacent, because the second is found by its position after the
        // first. Callers' inputs are evaluated before this call, so the entries they add cannot
        // fall in between. The two N words before the emission are the bump and normal maps.
        const uint16_t m = b.add({word0, roughness, colour, transmission, opacity, N, N, emission});
        b.add({medium});
        return m;
    }
};

TEST_F(MaterialTest, DiffuseBecomesLambertOrOrenNayarWithItsFlags) {
    const uint16_t lambert = diffuse(MATERIAL_DIFFUSE, b.value(0.0f), b.rgb(0.5f, 0.5f, 0.5f));
    const uint16_t rough = diffuse(MATERIAL_DIFFUSE | MATERIAL_FLAG_MATTE, b.value(0.6f), b.rgb(0.5f, 0.5f, 0.5f));
    const ShadedSurface a = shade(lambert);
    ASSERT_EQ(a.bsdf.kind(), Bsdf::Kind::Diffuse);
    // Exact equality: a plain material must raise no flag at all, not merely lack a particular
    // one.
    EXPECT_EQ(a.flags, 0u);
    EXPECT_EQ(a.opacity, 1.0f);
    EXPECT_EQ(a.material, lambert);
    const Vec3f up{0, 0, 1};
    // A Lambert lobe is its reflectance over pi whatever the directions: 0.5 / pi is about 0.159.
    EXPECT_NEAR(a.bsdf.evaluate(hit(0).wo, up)[0], 0.5f * kInvPi, 1e-6f);
    const ShadedSurface r = shade(rough);
    EXPECT_EQ(r.flags, uint32_t(SHADING_MATTE));
    EXPECT_FLOAT_EQ(r.bsdf.diffuse().sigma, 0.6f);
    // Oren-Nayar darkens the view towards the normal compared to Lambert.
    EXPECT_LT(r.bsdf.evaluate(up, up)[0], 0.5f * kInvPi);
}

// A path's lifted colours stand in for lifting a constant colour again: the lobes are those of shading without
// them, for more colours than they hold (older ones are replaced), shared colours, a colour entry whose colour
// is not in the table (it lifts its material's fallback) and a textured colour.
TEST_F(MaterialTest, LiftedColoursGiveTheSameLobesAsLiftingAgain) {
    // This one entry is used by three materials below: as a diffuse colour, as the input of an
    // inversion and as a glossy colour.
    const uint16_t shared = b.rgb(0.7f, 0.2f, 0.1f);
    const uint16_t outside = b.add({OP_RGB, 999});
    std::vector<uint16_t> materials;
    // Six different colours, and for odd i a transmission colour as well, so that a single
    // material can need two lifts.
    for (int i = 0; i < 6; ++i)
        materials.push_back(diffuse(MATERIAL_DIFFUSE, N, b.rgb(0.1f * float(i), 0.5f, 0.9f - 0.1f * float(i)),
                                    i % 2 ? b.rgb(0.05f, 0.1f * float(i), 0.02f) : N));
    materials.push_back(diffuse(MATERIAL_DIFFUSE, N, shared));
    materials.push_back(diffuse(MATERIAL_DIFFUSE, N, outside));
    // The inversion makes this a computed colour rather than a plain colour entry, although its
    // input is one.
    materials.push_back(diffuse(MATERIAL_DIFFUSE, N, b.add({OP_INVERT, N, shared})));
    materials.push_back(b.add({MATERIAL_GLOSSY, N, shared, b.rgb(0.9f, 0.8f, 0.7f), N, N, N, N}));
    b.add({N});
    tables = b.view(&spectral.tables);
    // Kept across all draws, so later materials meet colours lifted for earlier ones. That is
    // valid only because each draw uses the same wavelengths, on which a lifted colour depends.
    LiftedColours lifted;
    std::mt19937 rng(3);
    // The fixed seed makes the sequence repeatable. Sixty draws from ten materials bring repeats
    // as well as replacements.
    for (int i = 0; i < 60; ++i) {
        const uint16_t m = materials[rng() % materials.size()];
        // Reset for each draw, so both calls start from the same wavelengths.
        SampledWavelengths lambda = kLambda;
        const ShadedSurface plain = shadeSurface(tables, hit(m), lambda, 0.5f);
        const ShadedSurface through = shadeSurface(tables, hit(m), lambda, 0.5f, &lifted);
        ASSERT_EQ(plain.bsdf.kind(), through.bsdf.kind());
        for (int k = 0; k < kSpectrumSamples; ++k) {
            if (plain.bsdf.kind() == Bsdf::Kind::Diffuse) {
                // Compared for equality, not nearness: a reused colour must be the very number
                // that lifting gives.
                EXPECT_EQ(plain.bsdf.diffuse().reflectance[k], through.bsdf.diffuse().reflectance[k]) << m;
                EXPECT_EQ(plain.bsdf.diffuse().transmittance[k], through.bsdf.diffuse().transmittance[k]) << m;
            } else {
                EXPECT_EQ(plain.bsdf.glossy().diffuse[k], through.bsdf.glossy().diffuse[k]) << m;
                EXPECT_EQ(plain.bsdf.glossy().specular[k], through.bsdf.glossy().specular[k]) << m;
            }
        }
    }
    // Index 7 is the entry with the colour outside the table: six materials come from the loop,
    // then the shared one, then this.
    EXPECT_NE(shade(materials[7]).bsdf.diffuse().reflectance[0], 0.0f);  // the fallback, not black
}

TEST_F(MaterialTest, DiffuseTransmissionNeverExceedsOneAndNamesItsMedium) {
    const uint16_t m = diffuse(MATERIAL_DIFFUSE, b.value(0.0f), b.rgb(0.8f, 0.8f, 0.8f), b.rgb(0.6f, 0.6f, 0.6f), N, N, 42);
    const ShadedSurface s = shade(m);
    // Reflectance and transmittance add up to 0.8 + 0.6 = 1.4, so both are divided by 1.4. That
    // gives about 0.571 and 0.429, which sum to one and keep their ratio.
    EXPECT_NEAR(s.bsdf.diffuse().reflectance[0], 0.8f / 1.4f, 1e-6f);
    EXPECT_NEAR(s.bsdf.diffuse().transmittance[0], 0.6f / 1.4f, 1e-6f);
    // The medium is word 0 of the second entry, so this also checks that the second entry is
    // found.
    EXPECT_EQ(s.medium, 42);
    EXPECT_TRUE(s.bsdf.flags() & BSDF_TRANSMISSION);
}

TEST_F(MaterialTest, GlossyReadsRoughnessIndexAndThinFilm) {
    // Inputs first: the material's two entries are consecutive.
    const uint16_t roughness = b.value(0.3f), diffuseColour = b.rgb(0.2f, 0.2f, 0.2f), white = b.rgb(1, 1, 1);
    const uint16_t film = b.value(0.25f);
    const uint16_t m = b.add({MATERIAL_GLOSSY | MATERIAL_FLAG_THIN_FILM, roughness, diffuseColour, white, N, N, N,
                              b.addFloat(1.8f)});
    // A call to addFloat may stand between the two entries because it fills the float table, not
    // the nodes. Adding the film's thickness texture here instead would separate them.
    b.add({N, film, b.addFloat(1.33f)});
    const ShadedSurface s = shade(m);
    ASSERT_EQ(s.bsdf.kind(), Bsdf::Kind::Glossy);
    const GlossyLobe& l = s.bsdf.glossy();
    EXPECT_FLOAT_EQ(l.alpha, 0.3f);
    EXPECT_FLOAT_EQ(l.fresnel.eta, 1.8f);
    // The thickness texture's 0.25 arrives in the lobe multiplied by 1000.
    EXPECT_FLOAT_EQ(l.fresnel.filmThickness, 250.0f);
    EXPECT_FLOAT_EQ(l.fresnel.filmEta, 1.33f);
    EXPECT_FLOAT_EQ(l.diffuse[0], 0.2f);
    // The film colours the reflection: the four wavelengths see different reflectances.
    const SampledSpectrum f = l.fresnel(0.8f);
    EXPECT_GT(f.maxValue() - std::min(std::min(f[0], f[1]), std::min(f[2], f[3])), 0.02f);
    // Without the flag the plain Fresnel of the index.
    b.set(m, testing::entry({MATERIAL_GLOSSY, roughness, diffuseColour, white, N, N, N, 0}));
    EXPECT_EQ(shade(m).bsdf.glossy().fresnel.filmThickness, 0.0f);
}

TEST_F(MaterialTest, SpecularIsADielectricWithDispersionFakeShadowsAndRefractionAlpha) {
    // The index is a position in the float table, whereas the colours are texture entries. The
    // last word, the roughness, is N here, which leaves a purely specular lobe.
    const uint16_t m = b.add({uint16_t(MATERIAL_SPECULAR | MATERIAL_FLAG_FAKE_SHADOWS | MATERIAL_FLAG_REFRACTION_ALPHA),
                              b.addFloat(1.5f), b.rgb(1, 1, 1), b.rgb(0.9f, 0.7f, 0.5f), N, N, N, N});
    // Word 0 is the medium and word 3 the position of the dispersion coefficient, here zero.
    b.add({7, N, N, b.addFloat(0.0f)});
    ShadedSurface s = shade(m);
    ASSERT_EQ(s.bsdf.kind(), Bsdf::Kind::Dielectric);
    EXPECT_TRUE(s.bsdf.isSpecularOnly());
    EXPECT_FLOAT_EQ(s.bsdf.dielectric().eta, 1.5f);
    EXPECT_EQ(s.medium, 7);
    EXPECT_EQ(s.flags, uint32_t(SHADING_FAKE_SHADOWS | SHADING_REFRACTION_ALPHA));
    EXPECT_GT(s.shadowTint[3], s.shadowTint[0]);  // the warm tint lets long wavelengths through
    // Seen from inside, the relative index is inverted.
    SurfaceInteraction inside = hit(m);
    // The hit is on the back face, so light passes from the material outwards and the ratio
    // becomes 1 / 1.5, about 0.667.
    inside.frontFace = false;
    EXPECT_FLOAT_EQ(shade(m, 0.5f, kLambda, inside).bsdf.dielectric().eta, 1.0f / 1.5f);

    // Dispersion: the index follows Cauchy's law at the first wavelength and the others end.
    const uint16_t d = b.add({uint16_t(MATERIAL_SPECULAR | MATERIAL_FLAG_DISPERSION), b.addFloat(1.5f), b.rgb(1, 1, 1),
                              b.rgb(1, 1, 1), N, N, N, b.value(0.2f)});
    b.add({N, N, N, b.addFloat(0.01f)});
    // Shading is called directly here because it changes the wavelengths passed to it, and shade()
    // would change only its own copy. One lobe holds one index, so under dispersion it can serve
    // one wavelength only, and the others are ended.
    SampledWavelengths lambda = kLambda;
    tables = b.view(&spectral.tables);
    s = shadeSurface(tables, hit(d), lambda, 0.5f);
    EXPECT_TRUE(lambda.secondaryTerminated());
    EXPECT_TRUE(s.flags & SHADING_DISPERSIVE);
    EXPECT_NEAR(s.bsdf.dielectric().eta, cauchyIndex(1.5f, 0.01f, 450.0f), 1e-6f);
    EXPECT_GT(s.bsdf.dielectric().eta, 1.5f);  // blue bends more
    // The roughness word of this second material names a texture of 0.2, so the lobe is rough
    // where the first one was purely specular.
    EXPECT_FLOAT_EQ(s.bsdf.dielectric().alpha, 0.2f);
}

TEST_F(MaterialTest, MixChoosesByAmountAndNestedMixesStayStratified) {
    const uint16_t white = diffuse(MATERIAL_DIFFUSE, b.value(0), b.rgb(1, 1, 1));
    const uint16_t grey = diffuse(MATERIAL_DIFFUSE, b.value(0), b.rgb(0.5f, 0.5f, 0.5f));
    const uint16_t black = diffuse(MATERIAL_DIFFUSE, b.value(0), b.rgb(0, 0, 0));
    const uint16_t inner = b.add({MATERIAL_MIX, b.value(0.5f), grey, black});
    // White gets u below 0.25. The rest is stretched back to the full range before the inner mix
    // uses it: 0.6 becomes (0.6 - 0.25) / 0.75 = 0.467, below 0.5 and so grey, while 0.7 becomes
    // 0.6 and so black. Without the stretch, 0.6 would already give black.
    const uint16_t mix = b.add({MATERIAL_MIX, b.value(0.25f), white, inner});
    tables = b.view(&spectral.tables);
    struct Pick {
        float u;
        uint16_t material;
    };
    for (const Pick& p : {Pick{0.1f, white}, Pick{0.3f, grey}, Pick{0.6f, grey}, Pick{0.7f, black}, Pick{0.95f, black}}) {
        // A copy, because resolving rewrites the number. What comes back must still lie in [0, 1)
        // to serve for another choice.
        float u = p.u;
        EXPECT_EQ(resolveMaterial(tables, mix, hit(mix), u), p.material) << p.u;
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
    }
    // The choice made for shading is the one the sample uses: value and density of one material.
    const ShadedSurface s = shade(mix, 0.1f);
    // The surface reports the material that was chosen, not the mix entry that was hit.
    EXPECT_EQ(s.material, white);
    EXPECT_FLOAT_EQ(s.bsdf.diffuse().reflectance[0], 1.0f);
    // A mix that refers to itself ends as no material instead of looping.
    const uint16_t loop = b.add({MATERIAL_MIX, b.value(0.5f), 0, 0});
    b.set(loop, testing::entry({MATERIAL_MIX, 0, loop, loop}));
    EXPECT_TRUE(shade(loop).flags & SHADING_NO_MATERIAL);
}

TEST_F(MaterialTest, MixSamplingFollowsTheWeightedDensityOfItsMaterials) {
    const uint16_t matte = diffuse(MATERIAL_DIFFUSE, b.value(0), b.rgb(0.8f, 0.8f, 0.8f));
    const uint16_t shiny = b.add({MATERIAL_GLOSSY, b.value(0.3f), b.rgb(0, 0, 0), b.rgb(1, 1, 1), N, N, N, b.addFloat(1.5f)});
    // Fills the place of the glossy material's second entry. Without it, the amount added for the
    // mix below would be read as that entry.
    b.add(ShaderNode::empty());
    const uint16_t mix = b.add({MATERIAL_MIX, b.value(0.4f), matte, shiny});
    tables = b.view(&spectral.tables);
    SurfaceInteraction s = hit(mix);
    const Vec3f wo = s.wo;
    // Both materials are shaded on their own to obtain the densities that the mixture is compared
    // with.
    const ShadedSurface a = shade(matte), g = shade(shiny);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const testing::Sampler sampler = [&](std::mt19937& rng) {
        SampledWavelengths lambda = kLambda;
        // A new u for each sample makes the choice of material part of the random experiment. With
        // a fixed u the directions would follow one material instead of the mixture.
        const ShadedSurface shaded = shadeSurface(tables, s, lambda, u(rng));
        const float x = u(rng), y = u(rng), z = u(rng);
        return shaded.bsdf.sample(wo, x, y, z);
    };
    // The amount 0.4 is the probability of the first material, so the directions drawn over many
    // choices have the density 0.4 matte + 0.6 shiny.
    const testing::Density pdf = [&](const Vec3f& wi) { return 0.4f * a.bsdf.pdf(wo, wi) + 0.6f * g.bsdf.pdf(wo, wi); };
    EXPECT_GT(testing::chiSquarePValue(sampler, pdf, 100000, 99), 0.01);
    // The weights sum to one and each lobe's density integrates to one over the sphere, so the
    // mixture must too.
    EXPECT_NEAR(testing::integrateSphere(pdf, 300, -wo), 1.0, 1e-3);
}

TEST_F(MaterialTest, PortalsOpacityAndMissingMaterials) {
    const uint16_t portal = b.add({MATERIAL_PORTAL | MATERIAL_FLAG_ENABLED, N, 0, 0, 0});
    ShadedSurface s = shade(portal);
    EXPECT_EQ(s.flags, uint32_t(SHADING_PORTAL));
    EXPECT_FALSE(s.bsdf.valid());
    // A portal has no lobe and lets everything through, hence zero opacity with an invalid Bsdf.
    EXPECT_EQ(s.opacity, 0.0f);

    const uint16_t seeThrough = diffuse(MATERIAL_DIFFUSE | MATERIAL_FLAG_OPACITY, b.value(0), b.rgb(1, 1, 1), N, b.value(0.3f));
    const uint16_t opaque = diffuse(MATERIAL_DIFFUSE, b.value(0), b.rgb(1, 1, 1), N, b.value(0.3f));
    EXPECT_FLOAT_EQ(shade(seeThrough).opacity, 0.3f);
    EXPECT_FLOAT_EQ(shade(opaque).opacity, 1.0f);  // no flag: the word is not read
    tables = b.view(&spectral.tables);
    // The separate opacity query must agree with full shading, both for the opacity texture and
    // for the portal.
    EXPECT_FLOAT_EQ(materialOpacity(tables, hit(seeThrough), 0.5f), 0.3f);
    EXPECT_FLOAT_EQ(materialOpacity(tables, hit(portal), 0.5f), 0.0f);

    const uint16_t texture = b.rgb(1, 0, 0);
    // A valid entry that holds a texture is not a material and must be reported as missing, not
    // read as one.
    EXPECT_TRUE(shade(texture).flags & SHADING_NO_MATERIAL);
    // The interaction carries 9999, which is not N, so shade() keeps it and the lookup meets an
    // index beyond the table.
    EXPECT_TRUE(shade(N, 0.5f, kLambda, hit(9999)).flags & SHADING_NO_MATERIAL);
}

TEST_F(MaterialTest, EmissionFromBlackBodiesAndTextures) {
    const uint16_t power = b.addFloat(2.0f), temperature = b.addFloat(3000.0f);
    // Power and temperature are positions in the float table, while the colour and the
    // distribution are texture entries. The colour is white here, so that only the black body and
    // the power shape the result.
    const uint16_t bb = b.add({EMISSION_FLAG_BLACKBODY | EMISSION_FLAG_NORMALIZE, power, b.rgb(1, 1, 1), N, temperature, 0, 0});
    const uint16_t tex = b.add({0, b.addFloat(3.0f), b.rgb(0.5f, 0.5f, 0.5f), N, N, 0, 0});
    const uint16_t shaped = b.add({EMISSION_FLAG_DISTRIBUTION, b.addFloat(3.0f), b.rgb(0.5f, 0.5f, 0.5f), b.value(0.25f), N, 0, 0});
    const uint16_t lamp = diffuse(MATERIAL_DIFFUSE | MATERIAL_FLAG_EMISSION, b.value(0), b.rgb(0.5f, 0.5f, 0.5f), N, N, tex);
    tables = b.view(&spectral.tables);
    const SurfaceInteraction s = hit(lamp);
    const SampledSpectrum e = emissionRadiance(tables, bb, s, kLambda);
    const SampledSpectrum expected = blackbodySpectrum(spectral.tables, 3000.0f, true, kLambda) * 2.0f;
    // The tolerance is relative, one part in ten thousand, so that it suits the differing values
    // at the four wavelengths.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(e[i], expected[i], 1e-4f * expected[i]);
    EXPECT_GT(e[3], e[0]);  // 3000 K is red
    // Power 3 times colour 0.5 gives 1.5; the distribution texture of the shaped light multiplies
    // this by 0.25, giving 0.375.
    EXPECT_FLOAT_EQ(emissionRadiance(tables, tex, s, kLambda)[1], 1.5f);
    EXPECT_FLOAT_EQ(emissionRadiance(tables, shaped, s, kLambda)[1], 0.375f);
    EXPECT_TRUE(emissionRadiance(tables, N, s, kLambda).isBlack());

    const ShadedSurface shaded = shade(lamp);
    EXPECT_TRUE(shaded.flags & SHADING_EMISSIVE);
    EXPECT_FLOAT_EQ(shaded.emission[2], 1.5f);
    // The lookup returns the entry of the emission itself, not its radiance.
    EXPECT_EQ(materialEmissionEntry(tables, lamp), tex);
    EXPECT_EQ(materialEmissionEntry(tables, diffuse(MATERIAL_DIFFUSE, 0, 0)), N);
}

TEST_F(MaterialTest, BumpAndNormalMapsTiltTheShadingNormal) {
    // Height = 0.5 frac(u) (saw wave over UV set 1, power 0.5 through a multiply): slope 0.5 per unit of u, in
    // hundredths of a scene unit.
    const uint16_t uv = b.add({2, N, N, N});
    const uint16_t saw = b.add({OP_SAW_WAVE, uv, b.value(0.0f)});
    const uint16_t height = b.add({OP_MULTIPLY, N, saw, b.value(0.5f)});
    const uint16_t bumped = b.add({MATERIAL_DIFFUSE | MATERIAL_FLAG_BUMP, b.value(0), b.rgb(1, 1, 1), N, N, height, N, N});
    b.add(ShaderNode::empty());
    SurfaceInteraction s = hit(bumped);
    // At u = 0.3 the saw wave is on its straight rise, well away from the jump at whole numbers,
    // where a slope would mean nothing.
    s.uv[0] = {0.3f, 0.3f};
    const Vec3f n = shade(bumped, 0.5f, kLambda, s).shadingNormal;
    // The slope of 0.5 times a hundredth is 0.005. Height rising along u tilts the normal back
    // towards negative x.
    EXPECT_NEAR(n.x, -0.005f, 2e-4f);
    EXPECT_NEAR(n.y, 0.0f, 1e-5f);
    EXPECT_NEAR(length(n), 1.0f, 1e-5f);

    // A 1 x 1 normal map (192, 128, 255): the tangent-space normal (0.5, 0, 1) leans along dpdu.
    const uint16_t code = b.addImage(IMAGE_LDR_RGBA, 1, 1, {std::byte(192), std::byte(128), std::byte(255), std::byte(255)});
    const uint16_t map = b.add({OP_IMAGE_LDR_RGBA, code, b.value(1.0f), b.addFloat(2.2f), uv, 0, 1, 1});
    const uint16_t mapped = b.add({MATERIAL_DIFFUSE | MATERIAL_FLAG_NORMAL_MAP, b.value(0), b.rgb(1, 1, 1), N, N, N, map, N});
    // Takes the place of the material's second entry, as for the bumped material above.
    b.add(ShaderNode::empty());
    s = hit(mapped);
    const Vec3f m = shade(mapped, 0.5f, kLambda, s).shadingNormal;
    // A byte v maps to 2v / 255 - 1, so 192 gives 0.506 and 128 gives 0.004. After normalising, x
    // is about 0.451 and z about 0.892.
    const Vec3f expected = normalize(Vec3f{2.0f * 192 / 255 - 1, 2.0f * 128 / 255 - 1, 1.0f});  // gamma not applied
    EXPECT_NEAR(m.x, expected.x, 1e-4f);
    EXPECT_NEAR(m.z, expected.z, 1e-4f);
    // The Bsdf is built about the new normal.
    EXPECT_NEAR(dot(shade(mapped, 0.5f, kLambda, s).bsdf.frame().z, m), 1.0f, 1e-5f);
}

TEST_F(MaterialTest, InfoTableNamesTheFirstEntry) {
    const uint16_t m = diffuse(MATERIAL_DIFFUSE, b.value(0), b.rgb(1, 1, 1));
    // Word 0 of an info is the material's first entry. The first info names none, so a lookup that
    // ignored the position would fail here.
    const MaterialInfo infos[2] = {{{N, 1, 0, 0, N, N, N, N}}, {{m, 2, 0, 0, N, N, N, N}}};
    tables = b.view(&spectral.tables);
    tables.materialInfos = infos;
    tables.materialInfoCount = 2;
    EXPECT_EQ(materialEntryOfInfo(tables, 1), m);
    // Position 2 equals the count and is the first one past the end, so it yields N instead of a
    // read beyond the array.
    EXPECT_EQ(materialEntryOfInfo(tables, 2), N);
}

// Shadow rays with alpha shadows stop at the first hit only when no material a slot can resolve to lets light
// through: a portal, an opacity input or a specular material with fake shadows anywhere below a slot's mixes
// counts; materials no slot names do not.
TEST_F(MaterialTest, EveryMaterialOpaqueLooksThroughTheSlotsAndTheirMixes) {
    const uint16_t white = b.rgb(1, 1, 1);
    const uint16_t plain = diffuse(MATERIAL_DIFFUSE, b.value(0), white);
    const uint16_t glossy = b.add({MATERIAL_GLOSSY, N, white});
    const uint16_t cutOut = diffuse(MATERIAL_DIFFUSE | MATERIAL_FLAG_OPACITY, b.value(0), white, N, b.value(0.3f));
    const uint16_t portal = b.add({MATERIAL_PORTAL | MATERIAL_FLAG_ENABLED, N, 0, 0, 0});
    // The mixes are nested so that the cut-out in the next one can be found only by following both
    // levels down.
    const uint16_t opaqueMix = b.add({MATERIAL_MIX, b.value(0.5f), plain, glossy});
    const uint16_t deepMix = b.add({MATERIAL_MIX, b.value(0.5f), opaqueMix, cutOut});
    const uint16_t portalMix = b.add({MATERIAL_MIX, b.value(0.5f), plain, portal});
    const uint16_t glass = b.add({MATERIAL_SPECULAR, b.addFloat(1.5f), white, white});
    const uint16_t fakeShadows = b.add({MATERIAL_SPECULAR | MATERIAL_FLAG_FAKE_SHADOWS, b.addFloat(1.5f), white, white});
    const uint16_t loop = b.add({MATERIAL_MIX, b.value(0.5f), 0, 0});
    // One side leads back to the mix itself and the other to an opaque material, so the search
    // must end and still answer opaque.
    b.set(loop, testing::entry({MATERIAL_MIX, 0, loop, plain}));
    const struct {
        const char* name;
        std::vector<uint16_t> slots;
        bool opaque;
    } cases[] = {
        {"no slots", {}, true},
        {"plain materials", {plain, glossy}, true},
        {"a mix of opaque ones", {opaqueMix}, true},
        {"a cut-out", {plain, cutOut}, false},
        {"a cut-out below two mixes", {deepMix}, false},
        {"a portal", {portal}, false},
        {"a portal in a mix", {portalMix}, false},
        {"glass", {glass}, true},
        {"glass with fake shadows", {glass, fakeShadows}, false},
        {"a mix naming itself", {loop}, true},
        {"missing entries and textures", {N, 9999, white}, true},
    };
    for (const auto& c : cases) {
        std::vector<MaterialInfo> infos;
        // Each slot becomes one info whose word 0 names the material; only materials reached from
        // these infos may affect the answer.
        for (const uint16_t slot : c.slots) infos.push_back({{slot, N, N, N, N, N, N, N}});
        tables = b.view(&spectral.tables);
        // Set after the view, which replaces the whole of tables. The pointer borrows the vector's
        // storage, so the vector has to live until the check below.
        tables.materialInfos = infos.data();
        tables.materialInfoCount = uint32_t(infos.size());
        EXPECT_EQ(everyMaterialOpaque(tables), c.opaque) << c.name;
    }
}

// A light sample may stand for every point of a slot only when nothing of the slot's light varies: a mix, a
// colour texture that is not constant or a distribution texture each rule it out.
TEST_F(MaterialTest, UniformEmissionOnlyWithoutMixesAndVaryingTextures) {
    const uint16_t white = b.rgb(1, 1, 1);
    // White and black squares: the colour depends on where the light is sampled.
    const uint16_t checks = b.add({OP_CHECKS, white, b.rgb(0, 0, 0), N, N, N, N, N});
    const uint16_t power = b.addFloat(3.0f);
    const auto lamp = [&](uint16_t emission) {
        return diffuse(MATERIAL_DIFFUSE | MATERIAL_FLAG_EMISSION, b.value(0), white, N, N, emission);
    };
    const uint16_t constant = lamp(b.add({0, power, white, N, N, 0, 0}));
    // A missing colour entry cannot vary over the surface, so it counts as constant.
    const uint16_t noColour = lamp(b.add({0, power, N, N, N, 0, 0}));
    const uint16_t blackBody = lamp(b.add({EMISSION_FLAG_BLACKBODY, power, white, N, b.addFloat(3000.0f), 0, 0}));
    const uint16_t checked = lamp(b.add({0, power, checks, N, N, 0, 0}));
    const uint16_t shaped = lamp(b.add({EMISSION_FLAG_DISTRIBUTION, power, white, b.value(0.25f), N, 0, 0}));
    // The flag without a distribution texture leaves nothing that varies. Together with the case
    // before it, this shows that flag and texture must both be present.
    const uint16_t unshaped = lamp(b.add({EMISSION_FLAG_DISTRIBUTION, power, white, N, N, 0, 0}));
    const uint16_t dark = diffuse(MATERIAL_DIFFUSE, b.value(0), white);
    // One side emits and the other does not, so the light at a point depends on the side chosen,
    // even though each side is uniform by itself.
    const uint16_t mix = b.add({MATERIAL_MIX, b.value(0.5f), constant, dark});
    const struct {
        const char* name;
        uint16_t entry;
        bool uniform;
    } cases[] = {
        {"constant colour", constant, true},     {"no colour entry", noColour, true},
        {"black body", blackBody, true},         {"checked colour", checked, false},
        {"distribution", shaped, false},         {"distribution flag alone", unshaped, true},
        {"no emission", dark, true},             {"a mix", mix, false},
        {"no material", N, true},
    };
    for (const auto& c : cases) {
        // A table of one slot, local to this round of the loop; the tables point to it only until
        // the check at the end of the round.
        const MaterialInfo info{{c.entry, N, N, N, N, N, N, N}};
        tables = b.view(&spectral.tables);
        tables.materialInfos = &info;
        tables.materialInfoCount = 1;
        // The argument is the slot's position in the info table, not the material's entry.
        EXPECT_EQ(uniformEmission(tables, 0), c.uniform) << c.name;
    }
}

}  // namespace
}  // namespace Veltra::kernels
