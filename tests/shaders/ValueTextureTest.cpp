// Value textures: the float and colour entries, values copied unclamped, and edits that rewrite only their
// own table element (copy-on-write while a snapshot holds the table).
#include "ShaderFixture.h"

namespace shaders_test {
namespace {

using ValueTextureTest = ShaderTest;

TEST_F(ValueTextureTest, RgbTextureIsOneEntryAndItsColourWithFourthComponentZero) {
    Node* rgb = make(NT_TEX_RGB);
    rgb->attributes().attribute(A_VALUE).setFloat3({0.2f, 0.4f, 0.6f});
    const uint16_t n = compile(rgb);
    const uint16_t c = word(n, 1);
    // The entry holds the opcode and, in word 1, the index of its colour. The other six words stay
    // kNone, so comparing the whole element also catches a stray write to any of them.
    EXPECT_EQ(element(n), (ShaderNode{{OP_RGB, c, kNone, kNone, kNone, kNone, kNone, kNone}}));
    EXPECT_EQ(colorAt(c), (Vec4<float>{0.2f, 0.4f, 0.6f, 0.0f}));
}

TEST_F(ValueTextureTest, FloatsOutsideTheUnitRangeAreStoredUnchangedAndEqualValuesGetTwoEntries) {
    for (const float v : {1.5f, -0.2f}) {
        const uint16_t n = compile(makeFloat(v));
        EXPECT_EQ(word(n, 0), OP_FLOAT);
        // Exact equality is intended: the value is copied, so neither 1.5 nor -0.2 may be clamped
        // or rounded.
        EXPECT_EQ(floatAt(word(n, 1)), v);
    }
    const uint16_t a = compile(makeFloat(0.5f));
    const uint16_t b = compile(makeFloat(0.5f));
    // Entries belong to nodes, not values. If two nodes holding 0.5 shared one float, editing one
    // would change the other.
    EXPECT_NE(word(a, 1), word(b, 1));
}

TEST_F(ValueTextureTest, ColourEditRewritesOnlyItsEntry) {
    Node* rgb = make(NT_TEX_RGB);
    rgb->attributes().attribute(A_VALUE).setFloat3({0.1f, 0.1f, 0.1f});
    Node* other = make(NT_TEX_RGB);
    other->attributes().attribute(A_VALUE).setFloat3({0.9f, 0.8f, 0.7f});
    const uint16_t n = compile(rgb);
    compile(other);
    // These are deep copies. Holding only the shared table would make update() copy it, which is a
    // different path from the one tested here.
    const std::vector<Vec4<float>> colorsBefore(system->colors().shared()->begin(), system->colors().shared()->end());
    const std::vector<ShaderNode> nodesBefore(system->nodes().shared()->begin(), system->nodes().shared()->end());

    Attribute& a = rgb->attributes().attribute(A_VALUE);
    a.setFloat3({0.3f, 0.5f, 0.7f});
    rgb->attributes().markDirty(a.changed());
    rgb->evaluate(false, true);
    system->update(7);
    for (size_t i = 0; i < colorsBefore.size(); ++i) {
        // Word 1 of the node gives the one colour row that may differ after the edit.
        if (i == word(n, 1)) {
            EXPECT_EQ(colorAt(static_cast<uint16_t>(i)), (Vec4<float>{0.3f, 0.5f, 0.7f, 0.0f}));
        } else {
            EXPECT_EQ(colorAt(static_cast<uint16_t>(i)), colorsBefore[i]) << i;
        }
    }
    // The node keeps its colour index, so a colour edit leaves the node table alone.
    EXPECT_EQ(std::vector<ShaderNode>(system->nodes().shared()->begin(), system->nodes().shared()->end()),
              nodesBefore);
    // The stamp is the level that was passed to update().
    EXPECT_EQ(system->colors().stamp(), 7u);
}

TEST_F(ValueTextureTest, EditWhileASnapshotHoldsTheTableCopiesIt) {
    Node* value = makeFloat(0.4f);
    const uint16_t f = word(compile(value), 1);
    // From here on, held shares the float table, so the next edit has to go into a copy.
    ShaderSystemData held;
    system->fillShaderSystemData(held);
    setValue(value, 0.6f);
    system->update(2);
    EXPECT_FLOAT_EQ((*held.floats.table)[f], 0.4f);
    EXPECT_FLOAT_EQ(floatAt(f), 0.6f);
    EXPECT_NE(held.floats.stamp, system->floats().stamp());
    // The sizes match because the edit replaces an element and appends none.
    EXPECT_EQ(held.floats.table->size(), system->floats().size());
}

}  // namespace
}  // namespace shaders_test
