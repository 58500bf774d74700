// Texture node compilation: opcodes and operand words, default selection of empty inputs, sharing of entries,
// the dirt lists and the types without a compile rule.
#include "ShaderFixture.h"
#include "testsupport/LogCapture.h"

namespace shaders_test {
namespace {

using TextureEncodingTest = ShaderTest;

// Compiles small texture graphs and reads the resulting elements word by word. Word 0 holds the
// opcode; the other words hold packed flags or indices of other elements and table values, with
// the empty index where an operand is absent. A node's element is reserved before its inputs are
// compiled, and a node reached again gives back the index it already has. Dirt textures are
// collected in each entry's list on the way back up to the material. Tests that edit or reconnect
// nodes go through update() to get the new tables.
TEST_F(TextureEncodingTest, WTextureIsOneEntryWithOpcodeAndSevenEmptyWords) {
    Node* w = make(NT_TEX_W);
    const size_t before = system->nodes().size();
    const uint16_t i = compile(w);
    EXPECT_EQ(system->nodes().size(), before + 1);
    EXPECT_EQ(element(i), (ShaderNode{{OP_W, kNone, kNone, kNone, kNone, kNone, kNone, kNone}}));
}

TEST_F(TextureEncodingTest, TurbulenceFlagsArePackedIntoWordSixOverItsInitialBits) {
    struct Case {
        bool turbulence, invert;
        uint16_t word6;
    };
    // Word 6 starts as 0xFFFF and only its two lowest bits are replaced, turbulence in bit 0 and
    // invert in bit 1. Both off gives 0xFFFC, and invert alone gives 0xFFFE.
    for (const Case c : {Case{false, false, 0xFFFC}, Case{true, false, 0xFFFD}, Case{true, true, 0xFFFF},
                         Case{false, true, 0xFFFE}}) {
        Node* t = make(NT_TEX_TURBULENCE);
        setBool(t, P_TURBULENCE, c.turbulence, 0);
        setBool(t, P_INVERT, c.invert, 0);
        const uint16_t i = compile(t);
        EXPECT_EQ(word(i, 0), OP_TURBULENCE);
        EXPECT_EQ(word(i, 6), c.word6) << c.turbulence << c.invert;
    }
}

// An empty operand is encoded by the rule of its node type: noise and fractal types mark a missing
// offset as absent, while wave types point to the default texture. The offset also sits in word 1
// for the former and word 2 for the latter.
TEST_F(TextureEncodingTest, EmptyOffsetIsAbsentForNoiseFractalsButDefaultTextureForWaves) {
    struct Case {
        NodeType type;
        int offsetWord;
        bool absent;
    };
    for (const Case c : {Case{NT_TEX_TURBULENCE, 1, true}, Case{NT_TEX_MARBLE, 1, true},
                         Case{NT_TEX_RGFRACTAL, 1, true}, Case{NT_TEX_SAWWAVE, 2, false},
                         Case{NT_TEX_SINEWAVE, 2, false}, Case{NT_TEX_TRIANGLEWAVE, 2, false}}) {
        Node* t = make(c.type);
        // make() gives each pin its default input, so the offset has to be disconnected to become
        // empty.
        connect(t, P_OFFSET, nullptr);
        const uint16_t i = compile(t);
        EXPECT_EQ(word(i, c.offsetWord), c.absent ? kNone : system->defaults().texture) << c.type;
    }
    // An empty P_POWER beside the empty offset takes the default texture.
    Node* t = make(NT_TEX_TURBULENCE);
    connect(t, P_OFFSET, nullptr);
    connect(t, P_POWER, nullptr);
    const uint16_t i = compile(t);
    EXPECT_EQ(word(i, 1), kNone);
    EXPECT_EQ(word(i, 2), system->defaults().texture);
    // Makes sure that the two outcomes differ; otherwise the checks above could not tell them
    // apart.
    EXPECT_NE(system->defaults().texture, kNone);
}

TEST_F(TextureEncodingTest, TextureUsedTwiceByOneMixIsOneEntry) {
    Node* mix = make(NT_TEX_MIX);
    Node* shared = make(NT_TEX_CHECKS);
    connect(mix, P_TEXTURE1, shared);
    connect(mix, P_TEXTURE2, shared);
    const size_t before = system->nodes().size();
    const uint16_t i = compile(mix);
    EXPECT_EQ(word(i, 0), OP_MIX);
    // Both operands carry the same index because the second visit finds the entry made by the
    // first.
    EXPECT_EQ(word(i, 2), word(i, 3));
    EXPECT_EQ(word(word(i, 2), 0), OP_CHECKS);
    // One checks entry among the new elements (the others: the mix, its amount, the placement of the checks).
    int checksEntries = 0;
    for (size_t k = before; k < system->nodes().size(); ++k) checksEntries += word(uint16_t(k), 0) == OP_CHECKS;
    EXPECT_EQ(checksEntries, 1);
    // A node's own entry comes before the entries of its inputs.
    EXPECT_LT(i, word(i, 2));
}

TEST_F(TextureEncodingTest, OperandWordsOfMultiplyInvertAndFloatInputs) {
    Node* multiply = make(NT_TEX_MULTIPLY);
    Node* invert = make(NT_TEX_INVERT);
    connect(multiply, P_TEXTURE1, invert);
    Node* dirt = make(NT_TEX_DIRT);
    connect(invert, P_TEXTURE, dirt);
    dirt->pin(P_STRENGTH)->setFloat(0.25f, 0, false);
    const uint16_t m = compile(multiply);
    EXPECT_EQ(word(m, 0), OP_MULTIPLY);
    // Word 1 stays empty for multiply and invert, and their first texture is in word 2, the same
    // place a mix uses.
    EXPECT_EQ(word(m, 1), kNone);
    const uint16_t inv = word(m, 2);
    EXPECT_EQ(word(inv, 0), OP_INVERT);
    EXPECT_EQ(word(inv, 1), kNone);
    const uint16_t d = word(inv, 2);
    EXPECT_EQ(word(d, 0), OP_DIRT);
    EXPECT_FLOAT_EQ(floatAt(word(d, 1)), 0.25f);
    // An integer pin lands in the float table as a float.
    Node* random = make(NT_TEX_RANDOMCOLOR);
    random->pin(P_RANDOM_SEED)->setInt(7, 0, false);
    // Seed 7 is stored as 7.0f, so the element refers to an integer input in the same way as to a
    // float one.
    EXPECT_FLOAT_EQ(floatAt(word(compile(random), 1)), 7.0f);
    // A float input without an item stays absent.
    Node* noise = make(NT_TEX_NOISE);
    connect(noise, P_OMEGA, nullptr);
    // Disconnecting removes the default value node, and the word then holds the empty index
    // instead of a slot in the float table.
    EXPECT_EQ(word(compile(noise), 2), kNone);
}

// A flag edit must touch only the word its record is bound to. The expected element is the old one
// with a single word replaced, so a stray write to any other word fails as well.
TEST_F(TextureEncodingTest, ColorCorrectionInvertEditRewritesOnlyWordOne) {
    Node* cc = make(NT_TEX_COLORCORRECTION);
    Node* slot = make(NT_MAT_MIX);
    Node* material = make(NT_MAT_DIFFUSE);
    connect(material, P_DIFFUSE, cc);
    connect(slot, P_MATERIAL1, material);
    // Added with a pin so that the material keeps a place in the scene.
    system->addMaterial(material, slot->pin(P_MATERIAL1));
    const uint16_t i = entryIndex(cc);
    const ShaderNode before = element(i);
    const size_t size = system->nodes().size();
    EXPECT_EQ(before.words[1], 0);
    setBool(cc, P_INVERT, true);
    system->update(5);
    ShaderNode expected = before;
    expected.words[1] = 1;
    EXPECT_EQ(element(i), expected);
    EXPECT_EQ(system->nodes().size(), size);
}

// The node gets an entry and an empty element the first time, so it is not tried anew at each use.
// The result is the default of the current caller and not a stored one: 123 first, then 77.
TEST_F(TextureEncodingTest, TypeWithoutRuleReservesAnEmptyElementAndYieldsTheDefault) {
    Node* image = make(NT_PHASE_SCHLICK);  // no compile rule for it as a texture
    const size_t before = system->nodes().size();
    EXPECT_EQ(system->compileNode(nullptr, image, 123), 123);
    EXPECT_EQ(system->nodes().size(), before + 1);
    EXPECT_EQ(element(static_cast<uint16_t>(before)), ShaderNode::empty());
    // A later request with another default gets that default.
    EXPECT_EQ(system->compileNode(nullptr, image, 77), 77);
    EXPECT_EQ(system->nodes().size(), before + 1);
}

// Nothing to compile means no entry and no element. A linker with an empty input counts as nothing
// too, which is why the second call also gives its default.
TEST_F(TextureEncodingTest, EmptyInputsYieldTheDefaultWithoutElement) {
    const size_t before = system->nodes().size();
    EXPECT_EQ(system->compileNode(nullptr, nullptr, 42), 42);
    Node* linker = make(NT_OUT_TEXTURE);
    connect(linker, P_INPUT, nullptr);
    EXPECT_EQ(system->compileNode(nullptr, linker, 43), 43);
    EXPECT_EQ(system->nodes().size(), before);
}

TEST_F(TextureEncodingTest, LinkersResolveToTheNodeBehindThem) {
    Node* checks = make(NT_TEX_CHECKS);
    Node* linker = make(NT_OUT_TEXTURE);
    connect(linker, P_INPUT, checks);
    const uint16_t i = compile(linker);
    EXPECT_EQ(word(i, 0), OP_CHECKS);
    // Compiling the checks directly gives the same index, so the linker added no element of its
    // own in between.
    EXPECT_EQ(compile(checks), i);
}

// A linker leaves no element in the tables, yet its connection decides what is compiled. The
// system therefore has to watch the linkers it passes through, or this reconnection would go
// unnoticed.
TEST_F(TextureEncodingTest, ReconnectingALinkerOnTheWayMakesTheNextUpdateARebuild) {
    NodeGraph* group = addGraph(GT_STANDARD);
    Node* checks = add(NT_TEX_CHECKS, "", group);
    Node* linker = add(NT_OUT_TEXTURE, "", group);
    connect(linker, P_INPUT, checks);
    Node* material = make(NT_MAT_DIFFUSE);
    connect(material, P_DIFFUSE, linker);
    // Precondition: the pin's source is the linker itself, so compiling really has to pass through
    // it.
    ASSERT_EQ(material->pin(P_DIFFUSE)->source(), linker);
    system->compilePreviewGraph(material, 1);
    EXPECT_EQ(word(word(entryIndex(material), 2), 0), OP_CHECKS);
    EXPECT_FALSE(system->needsRebuild());
    connect(linker, P_INPUT, add(NT_TEX_W, "", group));
    EXPECT_TRUE(system->needsRebuild());
    system->update(2);
    // Word 2 of a diffuse element is its diffuse input. It is read again because the rebuild may
    // have moved both elements.
    const uint16_t diffuse = word(entryIndex(material), 2);
    // Stops the test here if the input is empty, since the next line would read far outside the
    // table.
    ASSERT_LT(diffuse, system->nodes().size());
    EXPECT_EQ(word(diffuse, 0), OP_W);
}

// Each parent takes over the dirt indices of its inputs, so the material knows its dirt textures
// without walking the graph again. The list then goes into words 4 to 7 of the info at the
// material's position.
TEST_F(TextureEncodingTest, DirtIndexTravelsUpThroughMixToMaterial) {
    Node* mix = make(NT_TEX_MIX);
    Node* dirt = make(NT_TEX_DIRT);
    connect(mix, P_TEXTURE1, dirt);
    Node* material = make(NT_MAT_DIFFUSE);
    connect(material, P_DIFFUSE, mix);
    const uint32_t position = addMaterial(material);
    const uint16_t d = entryIndex(dirt);
    EXPECT_TRUE(system->usesDirt());
    EXPECT_EQ(system->entryOf(mix)->dirtList, (DirtIndexList{d, kNone, kNone, kNone}));
    EXPECT_EQ(system->entryOf(material)->dirtList, (DirtIndexList{d, kNone, kNone, kNone}));
    const MaterialInfo& info = system->materialInfos()[position];
    EXPECT_EQ(info.words[4], d);
    EXPECT_EQ(info.words[5], kNone);
}

// The list has four places, filled depth first with the first input before the second. The left
// mix gives d1 and d2, the right one d3 and then d4; d5 finds the list full and is dropped.
TEST_F(TextureEncodingTest, FiveDirtTexturesKeepTheFirstFourInMergeOrder) {
    // multiply(mix(d1, d2), mix(d3, multiply(d4, d5)))
    Node* d[5];
    for (Node*& n : d) n = make(NT_TEX_DIRT);
    Node* left = make(NT_TEX_MIX);
    connect(left, P_TEXTURE1, d[0]);
    connect(left, P_TEXTURE2, d[1]);
    Node* inner = make(NT_TEX_MULTIPLY);
    connect(inner, P_TEXTURE1, d[3]);
    connect(inner, P_TEXTURE2, d[4]);
    Node* right = make(NT_TEX_MIX);
    connect(right, P_TEXTURE1, d[2]);
    connect(right, P_TEXTURE2, inner);
    Node* top = make(NT_TEX_MULTIPLY);
    connect(top, P_TEXTURE1, left);
    connect(top, P_TEXTURE2, right);
    Node* material = make(NT_MAT_DIFFUSE);
    connect(material, P_DIFFUSE, top);
    addMaterial(material);
    const DirtIndexList expected{entryIndex(d[0]), entryIndex(d[1]), entryIndex(d[2]), entryIndex(d[3])};
    EXPECT_EQ(system->entryOf(material)->dirtList, expected);
}

// The dirt texture is already compiled when the second parent reaches it. Its index must still be
// merged on this short path, or only the first parent would list it.
TEST_F(TextureEncodingTest, SharedDirtTextureIsMergedIntoEverySecondParent) {
    Node* dirt = make(NT_TEX_DIRT);
    Node* a = make(NT_TEX_INVERT);
    Node* b = make(NT_TEX_INVERT);
    connect(a, P_TEXTURE, dirt);
    connect(b, P_TEXTURE, dirt);
    compile(a);
    const size_t size = system->nodes().size();
    compile(b);
    EXPECT_EQ(system->nodes().size(), size + 1);  // only b's element
    EXPECT_EQ(system->entryOf(b)->dirtList[0], entryIndex(dirt));
}

// Reserving the entry by hand puts the mix in the state it has while its inputs are being
// compiled. A request for it must then return the reserved index, neither starting over nor
// falling back to the default 5.
TEST_F(TextureEncodingTest, CycleBackToANodeBeingCompiledEndsAtItsReservedIndex) {
    // The node model refuses cycles; reaching a node again through a second path must not recompile it.
    Node* mix = make(NT_TEX_MIX);
    Node* invert = make(NT_TEX_INVERT);
    connect(mix, P_TEXTURE1, invert);
    ShaderEntry* entry = nullptr;
    ASSERT_TRUE(system->findOrAddEntry(mix, entry, false));
    EXPECT_EQ(system->compileNode(nullptr, mix, 5), entry->index);
}

}  // namespace
}  // namespace shaders_test
