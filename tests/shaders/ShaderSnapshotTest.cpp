// Snapshots of the compiled tables (shared arrays and stamps, the image table that is always there, the
// one-byte form) and the material info words written per material position.
#include "ShaderFixture.h"
#include "foundation/HalfFloat.h"

namespace shaders_test {
namespace {

using ShaderSnapshotTest = ShaderTest;

// Checks what a snapshot of the shader system holds and what the material info words say. Filling
// a snapshot hands over references to the system's arrays with their stamps, so it copies no
// table, and a later edit moves the system to a new array while the snapshot keeps the old one.
// The serialized form carries one flag byte and none of the tables. The info words are read per
// material position, with ids that start over at each full compile.
TEST_F(ShaderSnapshotTest, FillWithoutImagesCreatesTheEmptyImageTableTheSystemThenHolds) {
    // Precondition: nothing with an image has been compiled, so the system has no image array yet.
    ASSERT_EQ(system->images().shared(), nullptr);
    const uint64_t stamp = system->images().stamp();
    ShaderSystemData data;
    system->fillShaderSystemData(data);
    ASSERT_NE(data.images.table, nullptr);
    EXPECT_TRUE(data.images.table->empty());
    EXPECT_EQ(data.images.table.get(), system->images().shared().get());
    // Creating the empty array is not a change of content, so the stamp stays and a reader
    // comparing stamps sees nothing new.
    EXPECT_EQ(system->images().stamp(), stamp);
    EXPECT_EQ(data.images.stamp, stamp);
}

TEST_F(ShaderSnapshotTest, TwoFillsShareArraysAndAnEditLaterLeavesBothUnchanged) {
    Node* value = makeFloat(0.25f);
    // Stamps the tables with level 3, which the snapshots then carry; the edit below moves only
    // the float table to 4.
    system->compile(3);
    const uint16_t n = compile(value);
    const uint16_t slot = word(n, 1);
    ShaderSystemData first;
    ShaderSystemData second;
    system->fillShaderSystemData(first);
    system->fillShaderSystemData(second);
    EXPECT_EQ(first.changeLevel, 3u);
    EXPECT_EQ(first.floats.table.get(), second.floats.table.get());
    EXPECT_EQ(first.nodes.table.get(), second.nodes.table.get());
    EXPECT_EQ(first.floats.stamp, second.floats.stamp);
    EXPECT_EQ(first.floats.table.get(), system->floats().shared().get());

    setValue(value, 0.75f);
    system->update(4);
    EXPECT_FLOAT_EQ((*first.floats.table)[slot], 0.25f);
    EXPECT_FLOAT_EQ((*second.floats.table)[slot], 0.25f);
    EXPECT_FLOAT_EQ(floatAt(slot), 0.75f);
    EXPECT_NE(system->floats().shared().get(), first.floats.table.get());
    EXPECT_EQ(system->floats().stamp(), 4u);
    EXPECT_EQ(first.floats.stamp, 3u);
    // Tables nobody wrote are still shared with the system.
    EXPECT_EQ(first.nodes.table.get(), system->nodes().shared().get());
}

TEST_F(ShaderSnapshotTest, ByteFormIsTheDirtFlagOnly) {
    ShaderSystemData data;
    system->compile(1);
    compile(make(NT_TEX_DIRT));
    system->fillShaderSystemData(data);
    ASSERT_EQ(data.serializedSize(), 1u);
    // The second byte is a guard: it must still be 0xAA after writing, which proves that one byte
    // was written.
    uint8_t bytes[2] = {0xAA, 0xAA};
    uint8_t* out = bytes;
    data.serialize(out);
    EXPECT_EQ(out, bytes + 1);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0xAA);

    // Any non-zero byte sets the flag; nothing else is read.
    ShaderSystemData fresh;
    // A value other than 1, to show that the flag is normalised: 0x02 is read as true and written
    // back as 1 below.
    const uint8_t in[1] = {0x02};
    const uint8_t* cursor = in;
    fresh.deserialize(cursor);
    EXPECT_EQ(cursor, in + 1);
    EXPECT_TRUE(fresh.usesDirt);
    EXPECT_EQ(fresh.changeLevel, 0u);
    EXPECT_EQ(fresh.nodes.table, nullptr);
    EXPECT_EQ(fresh.images.table, nullptr);
    // The assignment rewinds the cursor to the start of the buffer and passes it on as the
    // reference that serialize() advances.
    fresh.serialize(out = bytes);
    EXPECT_EQ(bytes[0], 1);
}

// Word 2 packs two flags, bit 0 for smooth and bit 1 for specular-only, and word 3 is the edge
// rounding as a half float. Smooth with roughness 0 gives 1 + 2 = 3, and a rounding of 1.0 is
// 0x3C00.
TEST_F(ShaderSnapshotTest, MaterialInfoFlagWordAndEdgeRounding) {
    struct Case {
        bool smooth;
        float roughness;  // 0 makes a specular material specular-only
        float rounding;
        uint16_t word2, word3;
    };
    for (const Case c : {Case{true, 0.3f, 0.0f, 1, 0}, Case{true, 0.0f, 1.0f, 3, 0x3C00},
                         Case{false, 0.0f, 0.5f, 2, floatToHalf(0.5f)}, Case{false, 0.3f, 0.0f, 0, 0}}) {
        Node* material = make(NT_MAT_SPECULAR);
        setBool(material, P_SMOOTH, c.smooth, 0);
        connect(material, P_ROUGHNESS, makeFloat(c.roughness));
        material->pin(P_EDGES_ROUNDING)->setFloat(c.rounding, 0, false);
        const uint32_t position = addMaterial(material);
        EXPECT_EQ(system->materialInfos()[position].words[2], c.word2) << c.smooth << c.roughness;
        EXPECT_EQ(system->materialInfos()[position].words[3], c.word3) << c.rounding;
    }
}

TEST_F(ShaderSnapshotTest, MaterialIdsCountDistinctNodesFromOneAfterEachFullCompile) {
    Node* a = make(NT_MAT_DIFFUSE);
    Node* b = make(NT_MAT_GLOSSY);
    system->compile(1);
    const uint32_t pa = addMaterial(a);
    const uint32_t pb = addMaterial(b);
    // The same node at a second position: it gets a new position but keeps id 1, and both
    // positions are listed as users of its one record.
    const uint32_t pa2 = addMaterial(a);
    const auto& infos = system->materialInfos();
    EXPECT_EQ(infos[pa].words[1], 1);
    EXPECT_EQ(infos[pb].words[1], 2);
    EXPECT_EQ(infos[pa2].words[1], 1);
    EXPECT_EQ(infos[pa2].words[0], infos[pa].words[0]);
    const ShaderEntry* entry = system->entryOf(a);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->geometryRecord->users, (std::vector<uint64_t>{pa, pa2}));
    // Words 4 to 7 hold the dirt list, which is empty for a material without dirt textures.
    for (int w = 4; w < 8; ++w) EXPECT_EQ(infos[pa].words[w], kNone);
    system->compile(2);
    // The glossy material had id 2 before; as the first one added after compile(2) it now gets 1.
    EXPECT_EQ(system->materialInfos()[addMaterial(b)].words[1], 1);
}

}  // namespace
}  // namespace shaders_test
