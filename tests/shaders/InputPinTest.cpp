// Input pins: the flag bits that tell whether a value input differs from its constant, kept right through
// value edits, and colour pins whose Vec4 entry belongs to their owner.
#include "ShaderFixture.h"

namespace shaders_test {
namespace {

using InputPinTest = ShaderTest;

TEST_F(InputPinTest, OpacityFlagFollowsAFloatValueWithoutRecompile) {
    Node* material = make(NT_MAT_DIFFUSE);
    Node* opacity = makeFloat(1.0f);
    connect(material, P_OPACITY, opacity);
    addMaterial(material);
    const uint16_t m = entryIndex(material);
    // An opacity of 1 equals the constant, so the flag is clear although a node is connected. Word
    // 4 points to that node's entry even so.
    EXPECT_EQ(word(m, 0) & MATERIAL_FLAG_OPACITY, 0);
    EXPECT_EQ(word(m, 4), entryIndex(opacity));
    // Taken before the edits and compared at the end: turning the flag on and off must rewrite
    // word 0 in place, and a recompile that appended entries would raise this count.
    const size_t nodes = system->nodes().size();
    setValue(opacity, 0.5f);
    system->update(2);
    EXPECT_EQ(word(m, 0) & MATERIAL_FLAG_OPACITY, MATERIAL_FLAG_OPACITY);
    setValue(opacity, 1.0f);
    system->update(3);
    EXPECT_EQ(word(m, 0) & MATERIAL_FLAG_OPACITY, 0);
    EXPECT_EQ(system->nodes().size(), nodes);
    EXPECT_FALSE(system->needsRebuild());
}

TEST_F(InputPinTest, ThinFilmFlagComparesWithZero) {
    // The constant is 0 here, not the 1 of opacity. A fresh material for both widths tests the
    // flag as compiled, with no update in between.
    for (const float width : {0.0f, 0.2f}) {
        Node* material = make(NT_MAT_GLOSSY);
        connect(material, P_FILM_WIDTH, makeFloat(width));
        addMaterial(material);
        EXPECT_EQ(word(entryIndex(material), 0) & MATERIAL_FLAG_THIN_FILM, width == 0.0f ? 0 : MATERIAL_FLAG_THIN_FILM);
    }
}

TEST_F(InputPinTest, ATextureOnOpacitySetsTheFlagForGood) {
    Node* material = make(NT_MAT_DIFFUSE);
    Node* checks = make(NT_TEX_CHECKS);
    connect(material, P_OPACITY, checks);
    addMaterial(material);
    const uint16_t m = entryIndex(material);
    EXPECT_EQ(word(m, 0) & MATERIAL_FLAG_OPACITY, MATERIAL_FLAG_OPACITY);
    // Matte is another bit of word 0, so the edit touches the same word. A texture has no single
    // value to compare with the constant, and the opacity bit must come through the rewrite.
    setBool(material, P_MATTE, true);
    system->update(2);
    EXPECT_EQ(word(m, 0) & MATERIAL_FLAG_OPACITY, MATERIAL_FLAG_OPACITY);
}

TEST_F(InputPinTest, ColourPinFollowsItsValueNode) {
    Node* emission = make(NT_EMIS_TEXTURE);
    Node* rgb = make(NT_TEX_RGB);
    rgb->attributes().attribute(A_VALUE).setFloat3({0.1f, 0.2f, 0.3f});
    connect(emission, P_TEX_OR_EFF, rgb);
    Node* material = make(NT_MAT_DIFFUSE);
    connect(material, P_EMISSION, emission);
    addMaterial(material);
    // Word 6 holds the index of the emission's Vec4 entry. It is read once and used again after
    // the edit, so the second check also proves that the colour is rewritten in the same slot.
    const uint16_t c = word(entryIndex(emission), 6);
    EXPECT_EQ(colorAt(c), (Vec4<float>{0.1f, 0.2f, 0.3f, 0.0f}));
    Attribute& a = rgb->attributes().attribute(A_VALUE);
    a.setFloat3({0.4f, 0.5f, 0.6f});
    rgb->attributes().markDirty(a.changed());
    rgb->evaluate(false, true);
    system->update(2);
    EXPECT_EQ(colorAt(c), (Vec4<float>{0.4f, 0.5f, 0.6f, 0.0f}));
}

TEST_F(InputPinTest, OwnersFallingBackToTheDefaultColourGetEntriesOfTheirOwn) {
    const uint16_t fallback = system->defaults().diffuseColor;
    ASSERT_NE(fallback, kNone);
    const Vec4<float> fallbackColour = colorAt(fallback);
    Node* a = make(NT_EMIS_BLACKBODY);
    Node* b = make(NT_EMIS_TEXTURE);
    Node* checks = make(NT_TEX_TURBULENCE);  // no colour value: both fall back
    connect(a, P_TEX_OR_EFF, checks);
    connect(b, P_TEX_OR_EFF, checks);
    Node* ma = make(NT_MAT_DIFFUSE);
    Node* mb = make(NT_MAT_DIFFUSE);
    connect(ma, P_EMISSION, a);
    connect(mb, P_EMISSION, b);
    addMaterial(ma);
    addMaterial(mb);
    const uint16_t ca = word(entryIndex(a), 6);
    const uint16_t cb = word(entryIndex(b), 6);
    // Had an owner stored the fallback's index or the other owner's, its colour write would land
    // in a slot that others read. Three different indices rule that out before the edit below
    // tries it.
    EXPECT_NE(ca, fallback);
    EXPECT_NE(cb, fallback);
    EXPECT_NE(ca, cb);
    const Vec4<float> colourB = colorAt(cb);
    setBool(checks, P_INVERT, true);  // an edit of the pin's item runs both owners' colour writes
    system->update(2);
    EXPECT_EQ(colorAt(fallback), fallbackColour);
    EXPECT_EQ(colorAt(cb), colourB);
}

}  // namespace
}  // namespace shaders_test
