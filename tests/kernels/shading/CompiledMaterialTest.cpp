// Materials and textures compiled by the shader system's own compilers and shaded from its tables: the kernels
// read the words where the compilers put them.
#include "ShaderFixture.h"
#include "ShadingFixture.h"
#include "shading/Material.h"
#include "shading/TextureEvaluation.h"

namespace shaders_test {
namespace {

using namespace Veltra::kernels;

// Each test builds a node graph with the shader fixture's helpers, lets the system compile it into
// its own tables, and then points the kernels' tables at that storage instead of copying it. The
// expected values are therefore the numbers set on the nodes.
class CompiledMaterialTest : public ShaderTest {
protected:
    Veltra::kernels::testing::SpectralFixture spectral;
    ShadingTables tables;

    // The first element of a table and its size (null and 0 for an empty table).
    template <typename T>
    static const T* first(const VersionedTable<T>& table, uint32_t& count) {
        // The count is written even for an empty table, and the first element is addressed only
        // when there is one.
        count = uint32_t(table.size());
        return count > 0 ? &table[0] : nullptr;
    }
    const ShadingTables& view() {
        // Starting from a fresh value returns fields not assigned below to their defaults. The
        // counts are snapshots, so this has to run again after anything more is compiled.
        tables = ShadingTables{};
        tables.nodes = first(system->nodes(), tables.nodeCount);
        tables.materialInfos = first(system->materialInfos(), tables.materialInfoCount);
        tables.colors = first(system->colors(), tables.colorCount);
        tables.floats = first(system->floats(), tables.floatCount);
        tables.matrices = first(system->matrices(), tables.matrixCount);
        tables.gradients = first(system->gradients(), tables.gradientCount);
        tables.spectral = spectral.tables;
        return tables;
    }
    Node* rgb(float r, float g, float b) {
        Node* n = make(NT_TEX_RGB);
        n->attributes().attribute(A_VALUE).setFloat3({r, g, b});
        return n;
    }
    // Takes a position in the material info table, as addMaterial returns it, not a node entry.
    // The number u decides which side of a mix is shaded.
    ShadedSurface shadeAt(uint32_t position, float u = 0.5f) {
        // Has to come before the entry lookup below, which already reads the refreshed tables.
        view();
        SurfaceInteraction s;
        s.material = materialEntryOfInfo(tables, position);
        s.wo = normalize(Vec3f{0.2f, 0.0f, 1.0f});
        // A fresh local set for each call, because shading a dispersive material can end the
        // secondary wavelengths of the set it is given.
        SampledWavelengths lambda = SampledWavelengths::sampleVisible(0.3f);
        return shadeSurface(tables, s, lambda, u);
    }
};

TEST_F(CompiledMaterialTest, DiffuseGlossyAndSpecularReadTheirCompiledWords) {
    system->compile(1);
    Node* diffuse = make(NT_MAT_DIFFUSE);
    connect(diffuse, P_DIFFUSE, rgb(0.3f, 0.3f, 0.3f));
    connect(diffuse, P_ROUGHNESS, makeFloat(0.4f));
    const uint32_t d = addMaterial(diffuse);

    Node* glossy = make(NT_MAT_GLOSSY);
    connect(glossy, P_ROUGHNESS, makeFloat(0.2f));
    connect(glossy, P_DIFFUSE, rgb(0.1f, 0.1f, 0.1f));
    glossy->pin(P_INDEX)->setFloat(1.7f, 3, false);
    const uint32_t g = addMaterial(glossy);

    Node* specular = make(NT_MAT_SPECULAR);
    specular->pin(P_INDEX)->setFloat(1.33f, 3, false);
    setBool(specular, P_FAKE_SHADOWS, true, 0);
    const uint32_t s = addMaterial(specular);

    const ShadedSurface a = shadeAt(d);
    ASSERT_EQ(a.bsdf.kind(), Bsdf::Kind::Diffuse);
    EXPECT_FLOAT_EQ(a.bsdf.diffuse().reflectance[0], 0.3f);
    EXPECT_FLOAT_EQ(a.bsdf.diffuse().sigma, 0.4f);
    EXPECT_TRUE(a.bsdf.diffuse().transmittance.isBlack());

    const ShadedSurface b = shadeAt(g);
    ASSERT_EQ(b.bsdf.kind(), Bsdf::Kind::Glossy);
    EXPECT_FLOAT_EQ(b.bsdf.glossy().alpha, 0.2f);
    EXPECT_FLOAT_EQ(b.bsdf.glossy().fresnel.eta, 1.7f);
    EXPECT_FLOAT_EQ(b.bsdf.glossy().diffuse[2], 0.1f);
    // The glossy node was given no film, so its thickness must read as zero.
    EXPECT_EQ(b.bsdf.glossy().fresnel.filmThickness, 0.0f);

    const ShadedSurface c = shadeAt(s);
    ASSERT_EQ(c.bsdf.kind(), Bsdf::Kind::Dielectric);
    EXPECT_FLOAT_EQ(c.bsdf.dielectric().eta, 1.33f);
    EXPECT_TRUE(c.flags & SHADING_FAKE_SHADOWS);
    // No dispersion coefficient was set on this node; the mix test below sets one and expects the
    // flag.
    EXPECT_FALSE(c.flags & SHADING_DISPERSIVE);
}

TEST_F(CompiledMaterialTest, MixDispersionOpacityAndEmission) {
    system->compile(1);
    Node* first = make(NT_MAT_DIFFUSE);
    connect(first, P_DIFFUSE, rgb(1.0f, 1.0f, 1.0f));
    Node* emission = make(NT_EMIS_TEXTURE);
    emission->pin(P_POWER)->setFloat(4.0f, 0, false);
    connect(emission, P_TEX_OR_EFF, rgb(0.5f, 0.5f, 0.5f));
    connect(first, P_EMISSION, emission);
    connect(first, P_OPACITY, makeFloat(0.25f));
    Node* second = make(NT_MAT_SPECULAR);
    second->pin(P_DISPERSION_COEFFICIENT_B)->setFloat(0.02f, 3, false);
    Node* mix = make(NT_MAT_MIX);
    connect(mix, P_AMOUNT, makeFloat(0.3f));
    connect(mix, P_MATERIAL1, first);
    connect(mix, P_MATERIAL2, second);
    const uint32_t m = addMaterial(mix);

    // The amount 0.3 is the share of the first material: u = 0.2 lies below it and picks the
    // diffuse one, while u = 0.6 further down picks the specular one.
    const ShadedSurface a = shadeAt(m, 0.2f);
    ASSERT_EQ(a.bsdf.kind(), Bsdf::Kind::Diffuse);
    EXPECT_FLOAT_EQ(a.opacity, 0.25f);
    EXPECT_TRUE(a.flags & SHADING_EMISSIVE);
    // Power 4 times the texture's 0.5 gives 2. The opacity of 0.25 is reported separately and does
    // not scale the emission.
    EXPECT_FLOAT_EQ(a.emission[0], 2.0f);

    const ShadedSurface b = shadeAt(m, 0.6f);
    ASSERT_EQ(b.bsdf.kind(), Bsdf::Kind::Dielectric);
    EXPECT_TRUE(b.flags & SHADING_DISPERSIVE);
}

TEST_F(CompiledMaterialTest, CompiledGradientBlendsItsEnds) {
    system->compile(1);
    Node* g = make(NT_TEX_GRADIENT);
    connect(g, P_MIN, rgb(1.0f, 0.0f, 0.0f));
    connect(g, P_MAX, rgb(0.0f, 0.0f, 1.0f));
    connect(g, P_INPUT, makeFloat(0.25f));
    // This compiles a bare texture, so the result is used directly as a node entry, without a
    // lookup in the info table. The tables are viewed afterwards so that they include it.
    const uint16_t entry = compile(g);
    view();
    const RgbColor c = evaluateTexture(tables, entry, TextureContext::at(SurfaceInteraction{}));
    // At input 0.25 the blend is 0.75 of the red end and 0.25 of the blue end.
    EXPECT_NEAR(c.r, 0.75f, 5e-3f);
    EXPECT_NEAR(c.b, 0.25f, 5e-3f);
}

}  // namespace
}  // namespace shaders_test
