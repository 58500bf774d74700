// Material compilers: the entries word by word, the word-0 flags, and the geometry record kept current by the
// flags, emitter, edge-rounding, displacement and mix records.
#include "ShaderFixture.h"
#include "testsupport/LogCapture.h"

namespace shaders_test {
namespace {

using MaterialCompilerTest = ShaderTest;

TEST_F(MaterialCompilerTest, MaterialsWithTheirDefaultInputsCompileWithoutMessages) {
    // The capture starts before compile(1), so messages from setting up the defaults count as well
    // as those from the five materials. Comparing with an empty list prints the stray lines when
    // the test fails.
    testsupport::LogCapture log;
    system->compile(1);
    for (const NodeType type : {NT_MAT_DIFFUSE, NT_MAT_GLOSSY, NT_MAT_SPECULAR, NT_MAT_MIX, NT_MAT_PORTAL})
        addMaterial(make(type));
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(MaterialCompilerTest, MaterialInfoFlagsAreRewrittenAlsoWithoutObserver) {
    Node* material = make(NT_MAT_SPECULAR);
    Node* roughness = makeFloat(0.0f);
    connect(material, P_ROUGHNESS, roughness);
    const uint32_t position = addMaterial(material);
    // In words[2] of a material info the value 2 means specular only and the value 1 means smooth.
    // No observer is set in this test, so the rewrite after the edit can't depend on there being
    // one to notify.
    EXPECT_EQ(system->materialInfos()[position].words[2] & 2, 2);
    setValue(roughness, 0.3f);
    system->update(2);
    EXPECT_EQ(system->materialInfos()[position].words[2] & 2, 0);
}

TEST_F(MaterialCompilerTest, DiffuseEntriesAndTheMediumWordOfTransmission) {
    Node* plain = make(NT_MAT_DIFFUSE);
    addMaterial(plain);
    const uint16_t m = entryIndex(plain);
    EXPECT_EQ(word(m, 0), MATERIAL_DIFFUSE);
    EXPECT_EQ(word(m, 3), kNone);   // no transmission
    EXPECT_EQ(word(m, 5), kNone);   // no bump
    EXPECT_EQ(word(m, 7), kNone);   // no emission
    EXPECT_EQ(element(m + 1), ShaderNode::empty());  // S.w0 stays empty without transmission
    // Word 2 is an index, so the inner call finds the entry of the diffuse input and the outer one
    // reads that entry's opcode: the default input is an RGB node.
    EXPECT_EQ(word(word(m, 2), 0), OP_RGB);

    Node* lit = make(NT_MAT_DIFFUSE);
    connect(lit, P_TRANSMISSION, makeFloat(0.5f));
    Node* medium = make(NT_MED_SCATTERING);
    connect(lit, P_MEDIUM, medium);
    addMaterial(lit);
    const uint16_t l = entryIndex(lit);
    EXPECT_EQ(word(word(l, 3), 0), OP_FLOAT);
    // A diffuse material takes two elements in a row, and the medium's index goes into word 0 of
    // the second. The plain material above leaves that element empty, as it has no transmission.
    EXPECT_EQ(word(l + 1, 0), entryIndex(medium));
}

TEST_F(MaterialCompilerTest, PortalWordZeroFollowsItsEnabledPin) {
    for (const bool enabled : {true, false}) {
        Node* portal = make(NT_MAT_PORTAL);
        setBool(portal, P_ENABLED, enabled, 0);
        const uint32_t position = addMaterial(portal);
        const uint16_t m = entryIndex(portal);
        // The two values differ in the bit 0x0010 alone, so a disabled portal still has 0x0020 in
        // word 0.
        EXPECT_EQ(word(m, 0), enabled ? 0x0030 : 0x0020);
        // The three texture words of a portal share the one zero entry of the defaults instead of
        // getting entries of their own.
        const uint16_t zero = system->defaults().zeroTexture;
        EXPECT_EQ(word(m, 2), zero);
        EXPECT_EQ(word(m, 3), zero);
        EXPECT_EQ(word(m, 4), zero);
        const MaterialGeometryRecord& r = *system->materialInfo(position);
        EXPECT_EQ(r.specularOnly, 1);
        // An enabled portal has emitter kind 2, where an emission node gives kind 1 (see the mix
        // test). Disabling it clears kind, power and sampling rate together, but the portal stays
        // specular only.
        EXPECT_EQ(r.emitter.kind, enabled ? 2 : 0);
        EXPECT_FLOAT_EQ(r.emitter.power, enabled ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(r.emitter.samplingRate, enabled ? 1.0f : 0.0f);
        // 3 is specular only (2) plus smooth (1), with the portal enabled or not.
        EXPECT_EQ(system->materialInfos()[position].words[2], 3);
    }
}

TEST_F(MaterialCompilerTest, ConstantBumpIsDroppedAndATextureBumpSetsItsFlag) {
    Node* constant = make(NT_MAT_DIFFUSE);
    connect(constant, P_BUMP, makeFloat(0.3f));
    addMaterial(constant);
    // A constant height has no slope to bend the normal, so its node is left out: the word stays
    // kNone and the flag clear, just as with nothing connected.
    EXPECT_EQ(word(entryIndex(constant), 5), kNone);
    EXPECT_EQ(word(entryIndex(constant), 0) & MATERIAL_FLAG_BUMP, 0);

    Node* textured = make(NT_MAT_DIFFUSE);
    Node* checks = make(NT_TEX_CHECKS);
    connect(textured, P_BUMP, checks);
    addMaterial(textured);
    EXPECT_EQ(word(entryIndex(textured), 5), entryIndex(checks));
    EXPECT_EQ(word(entryIndex(textured), 0) & MATERIAL_FLAG_BUMP, MATERIAL_FLAG_BUMP);
}

TEST_F(MaterialCompilerTest, OpacityFlagFollowsTheOpacityValue) {
    Node* material = make(NT_MAT_GLOSSY);
    Node* opacity = makeFloat(1.0f);
    connect(material, P_OPACITY, opacity);
    addMaterial(material);
    const uint16_t m = entryIndex(material);
    EXPECT_EQ(word(m, 0) & MATERIAL_FLAG_OPACITY, 0);
    setValue(opacity, 0.5f);
    system->update(2);
    EXPECT_EQ(word(m, 0) & MATERIAL_FLAG_OPACITY, MATERIAL_FLAG_OPACITY);
    // The low four bits of word 0 hold the material type. A flag edit must change its own bit and
    // leave these alone, or the entry would turn into another material.
    EXPECT_EQ(word(m, 0) & 0x000F, MATERIAL_GLOSSY);
    setValue(opacity, 1.0f);
    system->update(3);
    EXPECT_EQ(word(m, 0) & MATERIAL_FLAG_OPACITY, 0);
    // Any other node as opacity sets the flag once.
    Node* other = make(NT_MAT_GLOSSY);
    connect(other, P_OPACITY, make(NT_TEX_CHECKS));
    addMaterial(other);
    EXPECT_EQ(word(entryIndex(other), 0) & MATERIAL_FLAG_OPACITY, MATERIAL_FLAG_OPACITY);
}

TEST_F(MaterialCompilerTest, DispersionFlagIsSetInPlaceWithoutARebuild) {
    Node* material = make(NT_MAT_SPECULAR);
    addMaterial(material);
    const uint16_t m = entryIndex(material);
    EXPECT_EQ(word(m, 0) & MATERIAL_FLAG_DISPERSION, 0);
    const size_t nodes = system->nodes().size();
    material->pin(P_DISPERSION_COEFFICIENT_B)->setFloat(0.02f, 3, false);
    // Asked before update, because an update carries out a pending rebuild and clears the request;
    // afterwards the answer would be false either way.
    EXPECT_FALSE(system->needsRebuild());
    system->update(4);
    EXPECT_EQ(word(m, 0) & MATERIAL_FLAG_DISPERSION, MATERIAL_FLAG_DISPERSION);
    EXPECT_EQ(system->nodes().size(), nodes);
    // The coefficient sits in the float table, and word 3 of the material's second element holds
    // its index. The edit must reach both this value and the flag in word 0.
    EXPECT_FLOAT_EQ(floatAt(word(m + 1, 3)), 0.02f);
}

TEST_F(MaterialCompilerTest, SpecularBoolsArePackedIntoWordZero) {
    Node* material = make(NT_MAT_SPECULAR);
    setBool(material, P_FAKE_SHADOWS, true, 0);
    setBool(material, P_REFRACTION_ALPHA, false, 0);
    addMaterial(material);
    const uint16_t m = entryIndex(material);
    // The mask takes in both bits while only the first is expected, so the check fails if fake
    // shadows is missing and also if refraction alpha is set by mistake.
    EXPECT_EQ(word(m, 0) & (MATERIAL_FLAG_FAKE_SHADOWS | MATERIAL_FLAG_REFRACTION_ALPHA), MATERIAL_FLAG_FAKE_SHADOWS);
    setBool(material, P_REFRACTION_ALPHA, true);
    system->update(2);
    EXPECT_EQ(word(m, 0) & MATERIAL_FLAG_REFRACTION_ALPHA, MATERIAL_FLAG_REFRACTION_ALPHA);
}

TEST_F(MaterialCompilerTest, GlossyWithZeroRoughnessAndDiffuseIsSpecularOnlyUntilRoughnessRises) {
    RecordingObserver observer;
    system->setObserver(&observer);
    // The mix only lends its two pins and is not added itself. Adding one material under two
    // different pins gives it two positions, so an edit has two material infos to bring up to
    // date.
    Node* slots = make(NT_MAT_MIX);
    Node* material = make(NT_MAT_GLOSSY);
    Node* roughness = makeFloat(0.0f);
    connect(material, P_ROUGHNESS, roughness);
    connect(material, P_DIFFUSE, makeFloat(0.0f));
    connect(slots, P_MATERIAL1, material);
    connect(slots, P_MATERIAL2, material);
    const uint32_t p0 = system->addMaterial(material, slots->pin(P_MATERIAL1));
    const uint32_t p1 = system->addMaterial(material, slots->pin(P_MATERIAL2));
    EXPECT_EQ(system->materialInfo(p0)->specularOnly, 1);
    // The smooth value is read from the record rather than assumed, so the checks on words[2] pin
    // down the specular-only bit: if smooth is 1, the word goes from 3 to 1.
    const uint16_t smooth = system->materialInfo(p0)->smooth;
    EXPECT_EQ(system->materialInfos()[p0].words[2], 2 | smooth);
    setValue(roughness, 0.1f);
    system->update(5);
    EXPECT_FALSE(system->needsRebuild());
    EXPECT_EQ(system->materialInfo(p0)->specularOnly, 0);
    EXPECT_EQ(system->materialInfos()[p0].words[2], smooth);
    EXPECT_EQ(system->materialInfos()[p1].words[2], smooth);
    // The observer must hear of both positions, once and in the order they were added. A repeated
    // or missing notice would change the list.
    EXPECT_EQ(observer.positions, (std::vector<uint64_t>{p0, p1}));
}

TEST_F(MaterialCompilerTest, DiffuseSpecularOnlyDependsOnMatte) {
    for (const bool matte : {true, false}) {
        Node* material = make(NT_MAT_DIFFUSE);
        connect(material, P_DIFFUSE, makeFloat(0.0f));
        connect(material, P_TRANSMISSION, makeFloat(0.0f));
        setBool(material, P_MATTE, matte, 0);
        const uint32_t position = addMaterial(material);
        // With diffuse and transmission both zero nothing but the specular part is left, so the
        // record says specular only. Matte overrides this and keeps the value at 0 for the same
        // inputs.
        EXPECT_EQ(system->materialInfo(position)->specularOnly, matte ? 0 : 1);
        EXPECT_EQ(word(entryIndex(material), 0) & MATERIAL_FLAG_MATTE, matte ? MATERIAL_FLAG_MATTE : 0);
    }
}

TEST_F(MaterialCompilerTest, MixAveragesTheEmitterOfItsChildren) {
    Node* mix = make(NT_MAT_MIX);
    Node* emitting = make(NT_MAT_DIFFUSE);
    Node* emission = make(NT_EMIS_BLACKBODY);
    emission->pin(P_POWER)->setFloat(10.0f, 0, false);
    emission->pin(P_SAMPLING_RATE)->setFloat(1.0f, 0, false);
    setBool(emission, P_ILLUMINATION, true, 0);
    connect(emitting, P_EMISSION, emission);
    connect(mix, P_MATERIAL1, emitting);
    connect(mix, P_MATERIAL2, make(NT_MAT_GLOSSY));
    const uint32_t position = addMaterial(mix);
    const uint16_t m = entryIndex(mix);
    EXPECT_EQ(word(m, 0), MATERIAL_MIX);
    EXPECT_EQ(word(m, 2), entryIndex(emitting));
    EXPECT_EQ(word(entryIndex(emitting), 0) & MATERIAL_FLAG_EMISSION, MATERIAL_FLAG_EMISSION);
    EXPECT_EQ(word(entryIndex(emitting), 7), entryIndex(emission));
    const MaterialGeometryRecord& r = *system->materialInfo(position);
    // The kind is not averaged: one emitting child is enough to make the mix an emitter of kind 1.
    EXPECT_EQ(r.emitter.kind, 1);
    // The glossy child has no emission and counts as 0, so the power is (10 + 0) / 2 = 5 and the
    // sampling rate (1 + 0) / 2 = 0.5.
    EXPECT_FLOAT_EQ(r.emitter.power, 5.0f);
    EXPECT_FLOAT_EQ(r.emitter.samplingRate, 0.5f);
    // A changed child reaches the mix through its record: the mix takes the larger edge rounding.
    emitting->pin(P_EDGES_ROUNDING)->setFloat(0.5f, 3, false);
    system->update(2);
    EXPECT_FLOAT_EQ(system->materialInfo(position)->edgeRounding, 0.5f);
}

TEST_F(MaterialCompilerTest, NodeOfAnotherTypeCompilesToTheDefaultMaterial) {
    Node* checks = make(NT_TEX_CHECKS);
    // Starts as null so that the assertion below proves compileMaterial filled it in, before the
    // record behind it is read.
    ShaderEntry* entry = nullptr;
    EXPECT_EQ(system->compileMaterial(checks, 1, entry), 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->geometryRecord->specularOnly, 0);
    // The call returns the level it was given, here 2 after 1, although the node was not edited in
    // between.
    EXPECT_EQ(system->compileMaterial(checks, 2, entry), 2);
}

// An image texture holding a few pixels, for the displacement records.
Node* makeImage(ShaderTest& t, Node* image) {
    // Four bytes for 2 x 2 pixels is one byte per pixel. The values don't matter to the tests, but
    // buffer and size must be set before the material is compiled, because a displacement whose
    // image has no pixels stays disabled.
    const unsigned char pixels[4] = {1, 2, 3, 4};
    image->attributes().attribute(A_BUFFER).setByteArray(makeRef<ConstRefArray<unsigned char>>(pixels, 4));
    image->attributes().attribute(A_SIZE).setInt2({2, 2});
    (void)t;
    return image;
}

TEST_F(MaterialCompilerTest, DisplacementOffsetFollowsBlackLevelAmountAndInvert) {
    for (const bool invert : {false, true}) {
        Node* material = make(NT_MAT_DIFFUSE);
        Node* displacement = make(NT_DISPLACEMENT);
        Node* image = makeImage(*this, make(NT_TEX_FLOATIMAGE));
        setBool(image, P_INVERT, invert, 0);
        connect(displacement, P_TEXTURE, image);
        displacement->pin(P_AMOUNT)->setFloat(0.5f, 0, false);
        displacement->pin(P_BLACK_LEVEL)->setFloat(0.2f, 0, false);
        connect(material, P_DISPLACEMENT, displacement);
        const uint32_t position = addMaterial(material);
        const DisplacementMaterialData& d = system->materialInfo(position)->displacement;
        EXPECT_TRUE(d.enabled);
        EXPECT_FLOAT_EQ(d.amount, 0.5f);
        // The offset is minus the black level times the amount: -0.2 * 0.5 = -0.1. Inverting the
        // image turns the black level into 1 - 0.2 = 0.8, which gives -0.8 * 0.5 = -0.4.
        EXPECT_FLOAT_EQ(d.offset, invert ? -0.4f : -0.1f);
        EXPECT_EQ(d.invert, invert);
        EXPECT_EQ(d.imageSize, (Vec2<int>{2, 2}));
        // The six values are two rows of three, with the translation last in the row: u' = 1u + 0v
        // + 0 and v' = 0u + 1v + 0, the identity.
        EXPECT_EQ(d.uvTransform, (std::array<float, 6>{1, 0, 0, 0, 1, 0}));
    }
}

TEST_F(MaterialCompilerTest, DisplacementUvTransformIsTheInverseAroundTheImageCentre) {
    Node* material = make(NT_MAT_DIFFUSE);
    Node* displacement = make(NT_DISPLACEMENT);
    Node* image = makeImage(*this, make(NT_TEX_IMAGE));
    image->pin(P_TRANSFORM)->inputNode()->attributes().attribute(A_SCALE).setFloat2({2.0f, 1.0f});
    // The scale was written straight into the transform node's attribute. This makes sure that the
    // pin already reports it; otherwise the checks below would fail for a reason that has nothing
    // to do with the inversion.
    ASSERT_FLOAT_EQ(image->pin(P_TRANSFORM)->getMatrix().m[0][0], 2.0f);
    connect(displacement, P_TEXTURE, image);
    connect(material, P_DISPLACEMENT, displacement);
    const DisplacementMaterialData& d = system->materialInfo(addMaterial(material))->displacement;
    // u' = (u - 0.5) / 2 + 0.5
    EXPECT_FLOAT_EQ(d.uvTransform[0], 0.5f);
    // 0.5 - 0.5 / 2 = 0.25, so u = 1 goes to 0.75 and the centre u = 0.5 stays where it is. The
    // scale in v is 1, which leaves the second row the identity.
    EXPECT_FLOAT_EQ(d.uvTransform[2], 0.25f);
    EXPECT_FLOAT_EQ(d.uvTransform[4], 1.0f);
    EXPECT_FLOAT_EQ(d.uvTransform[5], 0.0f);
}

TEST_F(MaterialCompilerTest, DisplacementWithoutPixelsStaysDisabled) {
    Node* material = make(NT_MAT_DIFFUSE);
    Node* displacement = make(NT_DISPLACEMENT);
    connect(displacement, P_TEXTURE, make(NT_TEX_IMAGE));
    connect(material, P_DISPLACEMENT, displacement);
    // The image node is connected but has been given no buffer and no size. The material must
    // still compile and get a record, with the displacement merely switched off.
    EXPECT_FALSE(system->materialInfo(addMaterial(material))->displacement.enabled);
}

}  // namespace
}  // namespace shaders_test
