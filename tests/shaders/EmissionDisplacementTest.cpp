// Emission and displacement entries: the emission flag word and operands, in-place edits of the bound pins,
// propagation of values the tables don't hold, and the displacement entry.
#include "ShaderFixture.h"

namespace shaders_test {
namespace {

class EmissionDisplacementTest : public ShaderTest {
protected:
    // A diffuse material emitting through the emission; the emission's entry index.
    uint16_t compileEmitter(Node* emission, Node** material = nullptr) {
        // The emission is compiled through the material it hangs on, so its entry can be looked up
        // only after addMaterial().
        Node* m = make(NT_MAT_DIFFUSE);
        connect(m, P_EMISSION, emission);
        addMaterial(m);
        if (material != nullptr) *material = m;
        return entryIndex(emission);
    }
    Node* makeImage() {
        Node* image = make(NT_TEX_IMAGE);
        // The bytes have to match the size set below: 2 x 2 pixels of 4 bytes.
        const unsigned char bytes[16] = {};
        image->attributes().attribute(A_BUFFER).setByteArray(makeRef<ConstRefArray<unsigned char>>(bytes, 16));
        image->attributes().attribute(A_SIZE).setInt2({2, 2});
        return image;
    }
};

// The cases separate the bits of word 0: 0x1 is set in each of them, 0x2 stands for normalize, 0x4
// for illumination and 0x10 for an image as distribution. Normalize and illumination with an image
// give 0x1 + 0x2 + 0x4 + 0x10 = 0x17.
TEST_F(EmissionDisplacementTest, BlackBodyFlagWord) {
    struct Case {
        bool normalize, illumination, imageDistribution;
        uint16_t word0;
    };
    for (const Case c : {Case{true, true, false, 0x7}, Case{true, true, true, 0x17}, Case{false, false, false, 0x1},
                         Case{false, true, false, 0x5}}) {
        Node* emission = make(NT_EMIS_BLACKBODY);
        setBool(emission, P_NORMALIZE, c.normalize, 0);
        setBool(emission, P_ILLUMINATION, c.illumination, 0);
        if (c.imageDistribution) connect(emission, P_DISTRIBUTION, makeImage());
        const uint16_t e = compileEmitter(emission);
        EXPECT_EQ(word(e, 0), c.word0) << c.normalize << c.illumination << c.imageDistribution;
        // Word 4 is in use for a black body, while the texture emission below leaves it at kNone.
        EXPECT_NE(word(e, 4), kNone);
        EXPECT_EQ(word(e, 7), kNone);
    }
}

TEST_F(EmissionDisplacementTest, TextureEmissionOperands) {
    Node* emission = make(NT_EMIS_TEXTURE);
    setBool(emission, P_ILLUMINATION, false, 0);
    Node* power = makeFloat(4.0f);
    connect(emission, P_POWER, power);
    Node* checks = make(NT_TEX_CHECKS);
    connect(emission, P_TEX_OR_EFF, checks);
    setInt(emission, P_LIGHT_PASS_ID, 3, 0);
    const uint16_t e = compileEmitter(emission);
    // With illumination off no bit is left: the 0x1 seen on black bodies is absent for a texture
    // emission.
    EXPECT_EQ(word(e, 0), 0);
    EXPECT_EQ(word(e, 4), kNone);
    // The operand is the index of the texture's own entry, so the checks node has to be compiled
    // as part of the emission.
    EXPECT_EQ(word(e, 2), entryIndex(checks));
    EXPECT_EQ(word(e, 5), 3);
    EXPECT_NE(word(e, 6), kNone);
    EXPECT_EQ(word(e, 7), kNone);
}

TEST_F(EmissionDisplacementTest, LightPassIdEditRewritesWordFiveInPlace) {
    Node* emission = make(NT_EMIS_BLACKBODY);
    const uint16_t e = compileEmitter(emission);
    EXPECT_EQ(word(e, 5), 1);
    // The node count is kept to show that the edit rewrites the word and appends no new entry, so
    // indices held elsewhere, such as e, stay valid.
    const size_t nodes = system->nodes().size();
    setInt(emission, P_LIGHT_PASS_ID, 6);
    system->update(2);
    EXPECT_EQ(word(e, 5), 6);
    EXPECT_EQ(system->nodes().size(), nodes);
}

TEST_F(EmissionDisplacementTest, MaterialWithEmissionGetsItsFlagAndPropagatedValuesReachItsRecord) {
    Node* emission = make(NT_EMIS_BLACKBODY);
    Node* material = nullptr;
    compileEmitter(emission, &material);
    const uint16_t m = entryIndex(material);
    EXPECT_EQ(word(m, 0) & MATERIAL_FLAG_EMISSION, MATERIAL_FLAG_EMISSION);
    // The material refers to its emission by entry index in word 7; the flag in word 0 says that
    // there is one.
    EXPECT_EQ(word(m, 7), entryIndex(emission));
    // The sampling rate is read from the material's record, so the edit has to travel from the
    // emission up to the material that uses it.
    emission->pin(P_SAMPLING_RATE)->setFloat(0.25f, 3, false);
    system->update(2);
    EXPECT_FLOAT_EQ(system->materialInfo(0)->emitter.samplingRate, 0.25f);

    // A material without emission is the counter-check that the flag isn't simply set on all of
    // them.
    Node* plain = make(NT_MAT_DIFFUSE);
    addMaterial(plain);
    EXPECT_EQ(word(entryIndex(plain), 0) & MATERIAL_FLAG_EMISSION, 0);
}

TEST_F(EmissionDisplacementTest, DisplacementIsOneEntryAndItsImageReachesTheMaterialRecord) {
    Node* displacement = make(NT_DISPLACEMENT);
    Node* image = makeImage();
    connect(displacement, P_TEXTURE, image);
    Node* material = make(NT_MAT_DIFFUSE);
    connect(material, P_DISPLACEMENT, displacement);
    const uint32_t position = addMaterial(material);
    // All operands stay kNone, even with a texture connected: the entry carries just its opcode,
    // and the details are kept in the material's record.
    EXPECT_EQ(element(entryIndex(displacement)),
              (ShaderNode{{OP_DISPLACEMENT, kNone, kNone, kNone, kNone, kNone, kNone, kNone}}));
    EXPECT_TRUE(system->materialInfo(position)->displacement.enabled);
    EXPECT_FALSE(system->materialInfo(position)->displacement.invert);
    // The texture's invert pin is not in the tables: its edit propagates to the material's record.
    setBool(image, P_INVERT, true);
    // The record changes only during update(), so the edit can't be seen before this call.
    system->update(2);
    EXPECT_TRUE(system->materialInfo(position)->displacement.invert);
}

}  // namespace
}  // namespace shaders_test
