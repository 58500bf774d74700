// Update records: packed bits under a mask, value entries appended once per pass, colours, and updateItem.
#include "ShaderFixture.h"
#include "testsupport/LogCapture.h"

namespace shaders_test {
namespace {

using ShaderUpdateRecordTest = ShaderTest;

// Exercises the records that tie a pin or value node to a place in the compiled tables. Binding
// writes the current value at once and leaves a record on the pin's value node, so that a later
// change of that node rewrites the same place. The tests drive this by hand through an entry they
// reserve, or through whole materials followed by an edit and update(). Null items, unsuitable
// types, unknown items and pins a type lacks must leave the tables as they were.
TEST_F(ShaderUpdateRecordTest, BoolBoundUnderAMaskKeepsTheOtherBits) {
    Node* material = make(NT_MAT_DIFFUSE);
    ShaderEntry* entry = nullptr;
    ASSERT_TRUE(system->findOrAddEntry(material, entry, true));
    const uint16_t i = entry->index;
    for (const bool on : {true, false}) {
        // Bit 0 lies outside the mask and must survive. Binding true gives 0x0001 | 0x2000 =
        // 0x2001, and binding false leaves 0x0001.
        system->setNodeWord(i, 0, 0x0001);
        setBool(material, P_MATTE, on, 0);
        system->bindPinBits(*entry, 0, P_MATTE, 0x2000);
        EXPECT_EQ(word(i, 0), on ? 0x2001 : 0x0001);
    }
    // The record sits on the pin's value node and rewrites the bits when it changes.
    Node* matteValue = material->pin(P_MATTE)->inputNode();
    ASSERT_NE(system->entryOf(matteValue), nullptr);
    EXPECT_FALSE(system->entryOf(matteValue)->updates.empty());
}

// Packing into bits is for pins with whole values. A float pin has no such form, so neither the
// element nor the info map may change.
TEST_F(ShaderUpdateRecordTest, BindingAFloatPinWritesAndRegistersNothing) {
    Node* material = make(NT_MAT_DIFFUSE);
    ShaderEntry* entry = nullptr;
    ASSERT_TRUE(system->findOrAddEntry(material, entry, true));
    const ShaderNode before = element(entry->index);
    system->bindPinBits(*entry, 0, P_EDGES_ROUNDING, 0x00FF);
    EXPECT_EQ(element(entry->index), before);
    // No entry for the pin's value node means that no record was left behind either.
    EXPECT_EQ(system->entryOf(material->pin(P_EDGES_ROUNDING)->inputNode()), nullptr);
}

TEST_F(ShaderUpdateRecordTest, EnumBitsAreShiftedToTheMasksLowestBit) {
    Node* noise = make(NT_TEX_NOISE);
    noise->pin(P_NOISE_TYPE)->setInt(2, 0, false);
    ShaderEntry* entry = nullptr;
    ASSERT_TRUE(system->findOrAddEntry(noise, entry, false));
    system->setNodeWord(entry->index, 3, 0x0000);
    system->bindPinBits(*entry, 3, P_NOISE_TYPE, 0x00F0);
    // The lowest bit of 0x00F0 is bit 4, so the enum value 2 is stored as 2 << 4 = 0x20.
    EXPECT_EQ(word(entry->index, 3), 0x0020);
}

// The first call appends the value and remembers its index for the item; later calls in the same
// pass return that index. Without this, a value shared by many inputs would use up one slot per
// use.
TEST_F(ShaderUpdateRecordTest, FloatValueIsAppendedOncePerPass) {
    Node* value = make(NT_FLOAT);
    value->attributes().attribute(A_VALUE).setFloat(2.5f);
    const size_t before = system->floats().size();
    const uint16_t first = system->addFloatValue(value, kNone);
    EXPECT_EQ(system->addFloatValue(value, kNone), first);
    EXPECT_EQ(system->floats().size(), before + 1);
    EXPECT_FLOAT_EQ(floatAt(first), 2.5f);
    // A null item returns the caller's default unchanged and takes no slot.
    EXPECT_EQ(system->addFloatValue(nullptr, 99), 99);
    EXPECT_EQ(system->floats().size(), before + 1);
}

TEST_F(ShaderUpdateRecordTest, RgbValueAppendsItsColourWithZeroFourth) {
    Node* rgb = make(NT_TEX_RGB);
    rgb->attributes().attribute(A_VALUE).setFloat3({0.2f, 0.4f, 0.6f});
    const uint16_t i = system->addRgbValue(rgb, kNone);
    // The table stores four components while the attribute has three, so the last is filled with
    // 0.
    EXPECT_EQ(system->colors()[i], (Vec4<float>{0.2f, 0.4f, 0.6f, 0.0f}));
    EXPECT_EQ(system->addRgbValue(nullptr, 12), 12);
    // A node of another type has no RGB value to append, so it is treated like a null item and
    // gives the default.
    EXPECT_EQ(system->addRgbValue(make(NT_TEX_CHECKS), 13), 13);
}

TEST_F(ShaderUpdateRecordTest, UnknownItemIsLoggedAndChangesNothing) {
    Node* stranger = make(NT_TEX_CHECKS);
    // Holding the array also sharpens the check: any write would now go to a copy, so an unchanged
    // pointer shows that nothing was written.
    const RefPtr<RefVector<ShaderNode>> nodes = system->nodes().shared();
    const uint64_t stamp = system->nodes().stamp();
    testsupport::LogCapture log;
    system->updateItem(stranger);
    EXPECT_EQ(log.count("Couldn't find shader update node in info map."), 1);
    EXPECT_EQ(system->nodes().shared().get(), nodes.get());
    EXPECT_EQ(system->nodes().stamp(), stamp);
}

// Both materials refer to one element by index, so a single write to the float table reaches both.
// Nothing in the materials' own elements has to change.
TEST_F(ShaderUpdateRecordTest, SharedFloatTextureIsOneElementSeenByBothMaterials) {
    Node* roughness = makeFloat(0.3f);
    Node* a = make(NT_MAT_GLOSSY);
    Node* b = make(NT_MAT_GLOSSY);
    connect(a, P_ROUGHNESS, roughness);
    connect(b, P_ROUGHNESS, roughness);
    addMaterial(a);
    addMaterial(b);
    // Word 1 of a glossy element is its roughness input, and word 1 of that float element is the
    // slot in the float table.
    const uint16_t ta = word(entryIndex(a), 1);
    EXPECT_EQ(word(entryIndex(b), 1), ta);
    const uint16_t f = word(ta, 1);
    setValue(roughness, 0.6f);
    system->update(3);
    EXPECT_FLOAT_EQ(floatAt(f), 0.6f);
}

TEST_F(ShaderUpdateRecordTest, ColourEditRewritesTheColourInPlace) {
    Node* material = make(NT_MAT_DIFFUSE);
    addMaterial(material);
    Node* colour = material->pin(P_DIFFUSE)->inputNode();
    // The diffuse pin's default input is itself an RGB texture node, so it has its own element and
    // colour slot that an edit can reach.
    ASSERT_EQ(colour->type(), NT_TEX_RGB);
    const uint16_t c = word(entryIndex(colour), 1);
    const size_t colours = system->colors().size();
    Attribute& a = colour->attributes().attribute(A_VALUE);
    a.setFloat3({0.1f, 0.2f, 0.3f});
    colour->attributes().markDirty(a.changed());
    colour->evaluate(false, true);
    system->update(4);
    EXPECT_EQ(system->colors()[c], (Vec4<float>{0.1f, 0.2f, 0.3f, 0.0f}));
    // An unchanged size shows that the edit reused its slot. Appending instead would let the table
    // grow with every edit.
    EXPECT_EQ(system->colors().size(), colours);
}

TEST_F(ShaderUpdateRecordTest, UnchangedRecordCallsNoObserverAndLeavesMaterialInfos) {
    RecordingObserver observer;
    system->setObserver(&observer);
    Node* material = make(NT_MAT_DIFFUSE);
    addMaterial(material);
    const uint64_t stamp = system->materialInfos().stamp();
    // The edge rounding stays the same value: the record runs but does not change.
    setValue(material->pin(P_EDGES_ROUNDING)->inputNode(), 0.0f);
    material->pin(P_EDGES_ROUNDING)->inputNode()->evaluate(false, true);
    // Called directly rather than through update(), so the record runs whether or not the
    // evaluation queued the item.
    system->updateItem(material->pin(P_EDGES_ROUNDING)->inputNode());
    EXPECT_TRUE(observer.positions.empty());
    EXPECT_EQ(system->materialInfos().stamp(), stamp);
}

// One compiled node can stand at several positions, and its record's users list them. A change of
// the record must rewrite the info words of each position and report each one, in ascending order.
TEST_F(ShaderUpdateRecordTest, ChangeReachingAMaterialAtThreePositionsNotifiesEachInOrder) {
    RecordingObserver observer;
    system->setObserver(&observer);
    Node* material = make(NT_MAT_DIFFUSE);
    for (int k = 0; k < 3; ++k) addMaterial(material);
    material->pin(P_EDGES_ROUNDING)->setFloat(1.0f, 3, false);
    system->update(9);
    EXPECT_EQ(observer.positions, (std::vector<uint64_t>{0, 1, 2}));
    // 0x3C00 is 1.0 as a half float, written for each position and not just the first.
    for (uint32_t p = 0; p < 3; ++p) EXPECT_EQ(system->materialInfos()[p].words[3], 0x3C00);
    EXPECT_FLOAT_EQ(observer.records.back().edgeRounding, 1.0f);
}

// An invalid pin is reported and skipped, so a wrong id in a compile rule costs one input rather
// than the whole compile.
TEST_F(ShaderUpdateRecordTest, PinIdTheTypeLacksIsLoggedAndWritesNothing) {
    Node* checks = make(NT_TEX_CHECKS);
    ShaderEntry* entry = nullptr;
    ASSERT_TRUE(system->findOrAddEntry(checks, entry, false));
    const ShaderNode before = element(entry->index);
    testsupport::LogCapture log;
    // The mask covers the whole word, so any write at all would show in the comparison below.
    system->bindPinBits(*entry, 1, P_INVERT, 0xFFFF);
    EXPECT_TRUE(log.contains("Tried to access pin via an invalid ID"));
    EXPECT_EQ(element(entry->index), before);
    // The same id gives a null result here, so callers have to check before they use it.
    EXPECT_EQ(system->addPinDependency(*entry, P_INVERT, ShaderUpdateRecord{}), nullptr);
}

}  // namespace
}  // namespace shaders_test
