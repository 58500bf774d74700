// The render pass settings: the records' byte forms and equality, the defaults, and the four setters on a real
// render passes node.
#include <gtest/gtest.h>

#include <vector>

#include "RenderPassIdList.h"
#include "RenderSettingsFixture.h"
#include "render/settings/RenderPassSettings.h"

using namespace Veltra;

namespace {

using render_test::SettingsSceneTest;

// Checks the pass settings at two levels. The records are written to bytes, read back and compared
// without a scene. The setters are then run on a render passes node: pins are edited, the setters
// are refreshed with a rising level, and the stamp from getData shows which records changed. One
// node feeds all four setters, so a stamp that stays behind shows that an edit left that record
// alone. bytesOf also checks that a record writes exactly the size it announces.
template <typename Record>
std::vector<uint8_t> bytesOf(const Record& record) {
    // Four spare bytes let a record that writes slightly too much be caught by the cursor check
    // below, where an exact buffer would be overrun. The resize then cuts them off.
    std::vector<uint8_t> bytes(record.serializedSize() + 4, 0xEE);
    uint8_t* cursor = bytes.data();
    record.serialize(cursor);
    EXPECT_EQ(cursor - bytes.data(), static_cast<ptrdiff_t>(record.serializedSize()));
    bytes.resize(record.serializedSize());
    return bytes;
}

using render_test::listed;

TEST(RenderPassRecords, BeautyDataIsTheFlagTheCountAndTheIdsLittleEndian) {
    RenderPassBeautyData beauty;
    beauty.passes.add(RENDER_PASS_BEAUTY);
    beauty.passes.add(RENDER_PASS_DIFFUSE);
    // Thirteen bytes: the motion blur flag, which is on by default, then the count 2, then the ids
    // 0 and 3 at four bytes each.
    EXPECT_EQ(bytesOf(beauty), (std::vector<uint8_t>{0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0x03, 0, 0, 0}));

    // The count is 3 and the ids are 7, 1000 (0xE8, 0x03) and 7 again. The cursor must pass all 17
    // bytes although the set ends up with two ids, or data after the record would be read from the
    // wrong place.
    const std::vector<uint8_t> repeated{0x00, 0x03, 0, 0, 0, 0x07, 0, 0, 0, 0xE8, 0x03, 0, 0, 0x07, 0, 0, 0};
    RenderPassBeautyData read;
    read.passes.add(RENDER_PASS_EMIT);
    const uint8_t* cursor = repeated.data();
    read.deserialize(cursor);
    EXPECT_EQ(cursor, repeated.data() + repeated.size());
    EXPECT_FALSE(read.motionBlur);
    EXPECT_EQ(listed(read.passes), (std::vector<int>{7, 1000}));  // the old list is gone, the repeat added once
}

TEST(RenderPassRecords, InfoDataIsSixteenParameterBytesAndReadingKeepsThePassList) {
    RenderPassInfoData info;
    info.params.uvSet = 2;
    info.params.aoDistance = 1.0f;
    info.params.aoAlphaShadows = true;
    info.params.bump = true;
    info.params.opacityThreshold = 0.5f;
    info.passes.add(static_cast<RenderPassId>(1011));
    const std::vector<uint8_t> bytes = bytesOf(info);
    // In order: uvSet as four bytes, 1.0f as 0x3F800000 with the low byte first, four single bytes
    // that begin with aoAlphaShadows and end with bump, and 0.5f as 0x3F000000. Pass 1011 leaves
    // no trace in the bytes, so reading cannot restore it and leaves the reader's own list alone.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 1, 0, 0, 1, 0x00, 0x00, 0x00, 0x3F}));

    RenderPassInfoData read;
    read.passes.add(static_cast<RenderPassId>(1000));
    const uint8_t* cursor = bytes.data();
    read.deserialize(cursor);
    EXPECT_EQ(cursor, bytes.data() + 16);
    EXPECT_EQ(read.params.bytes(), info.params.bytes());
    EXPECT_EQ(listed(read.passes), (std::vector<int>{1000}));
}

TEST(RenderPassRecords, EqualityIgnoresTheOrderOfThePassLists) {
    RenderPassBeautyData a, b;
    a.passes.add(RENDER_PASS_EMIT);
    a.passes.add(RENDER_PASS_DIFFUSE);
    b.passes.add(RENDER_PASS_DIFFUSE);
    b.passes.add(RENDER_PASS_EMIT);
    EXPECT_TRUE(a == b);
    b.motionBlur = false;
    EXPECT_FALSE(a == b);

    RenderPassInfoData c, d;
    d.params.aoDistance = -0.0f;  // equal as a number, not as bytes
    EXPECT_FALSE(c == d);
}

TEST(RenderPassRecords, TargetDataIsOneLittleEndianInt) {
    RenderPassTargetData target;
    target.infoMaxSamples = 0x01020304;
    EXPECT_EQ(bytesOf(target), (std::vector<uint8_t>{4, 3, 2, 1}));
}

using RenderPassSetters = SettingsSceneTest;

TEST_F(RenderPassSetters, WithoutANodeTheBeautyListIsTheBeautyPassWithMotionBlurAndNoInfoPasses) {
    RenderPassBeautySetter beauty;
    RenderPassInfoSetter info;
    beauty.setSourceItem(nullptr);
    info.setSourceItem(nullptr);
    beauty.refresh(3);
    info.refresh(3);
    int64_t stamp = 0;
    RefPtr<const RenderPassBeautyData> beautyData = beauty.getData(stamp);
    EXPECT_EQ(stamp, 3);
    EXPECT_TRUE(beautyData->motionBlur);
    EXPECT_EQ(listed(beautyData->passes), (std::vector<int>{RENDER_PASS_BEAUTY}));
    EXPECT_TRUE(info.getData(stamp)->passes.empty());
}

// On a render passes node with its pass pins; disabled until the node type declares them.
class RenderPassSettersOnANode : public SettingsSceneTest {
protected:
    // root is a member of the base class, so it already exists when this initialiser calls add.
    Node* passes = add(NT_RENDER_PASSES);
    RenderPassBeautySetter beauty;
    RenderPassInfoSetter info;
    RenderPassTargetSetter target;
    RenderPassTonemapSetter tonemap;
    int64_t level = 0;

    void refreshAll() {
        // The level rises before the refreshes, so the first call in a test stamps 1 and the
        // second 2; the expected stamps below rely on these numbers.
        ++level;
        for (RenderSettingsBase* settings :
             std::initializer_list<RenderSettingsBase*>{&beauty, &info, &target, &tonemap})
            settings->setSourceItem(passes);
        beauty.refresh(level);
        info.refresh(level);
        target.refresh(level);
        tonemap.refresh(level);
    }
    template <typename Settings>
    static int64_t stampOf(const Settings& settings) {
        // getData hands back the stamp through its reference argument; the record it returns is
        // not needed here.
        int64_t stamp = 0;
        settings.getData(stamp);
        return stamp;
    }
    void enable(PinId id) { pin(passes, id).setBool(true, 3, false); }
};

TEST_F(RenderPassSettersOnANode, BeautyPassesComeInDeclaredPinOrderNotInClickOrder) {
    refreshAll();
    // Diffuse is switched on before emit, yet emit is expected first, because the list follows the
    // declared pins. Beauty leads the list without being switched on.
    enable(P_RENDER_PASS_DIFFUSE);
    enable(P_RENDER_PASS_EMIT);
    refreshAll();
    int64_t stamp = 0;
    EXPECT_EQ(listed(beauty.getData(stamp)->passes),
              (std::vector<int>{RENDER_PASS_BEAUTY, RENDER_PASS_EMIT, RENDER_PASS_DIFFUSE}));
    EXPECT_EQ(stamp, 2);
}

TEST_F(RenderPassSettersOnANode, PostProcessingPassGoesToTheTonemapRecordOnly) {
    refreshAll();
    const int64_t beautyStamp = stampOf(beauty);
    enable(P_RENDER_PASS_POST_PROCESSING);
    refreshAll();
    int64_t stamp = 0;
    EXPECT_EQ(listed(beauty.getData(stamp)->passes), (std::vector<int>{RENDER_PASS_BEAUTY}));
    EXPECT_EQ(stamp, beautyStamp);
    EXPECT_TRUE(tonemap.getData(stamp)->postProcessingPass);
    EXPECT_EQ(stamp, 2);
}

TEST_F(RenderPassSettersOnANode, MotionVectorPassIsAnInfoPassAndTurnsMotionBlurOff) {
    refreshAll();
    enable(P_RENDER_PASS_MOTION_VECTOR);
    refreshAll();
    int64_t stamp = 0;
    // One pin changes two records: beauty loses its motion blur and info gains id 1011, so both
    // move to stamp 2.
    EXPECT_FALSE(beauty.getData(stamp)->motionBlur);
    EXPECT_EQ(stamp, 2);
    EXPECT_EQ(listed(info.getData(stamp)->passes), (std::vector<int>{1011}));
    EXPECT_EQ(stamp, 2);
}

TEST_F(RenderPassSettersOnANode, ChangingOnlyTheZDepthRangeMovesOnlyTheTonemapStamp) {
    refreshAll();
    pin(passes, P_Z_DEPTH_MAX).setFloat(42.0f, 3, false);
    refreshAll();
    // Beauty and info are refreshed at level 2 as well, but their values are the same as before,
    // so they keep stamp 1.
    EXPECT_EQ(stampOf(beauty), 1);
    EXPECT_EQ(stampOf(info), 1);
    int64_t stamp = 0;
    EXPECT_FLOAT_EQ(tonemap.getData(stamp)->zDepthMax, 42.0f);
    EXPECT_EQ(stamp, 2);
    // The target setter does not read that pin, so the edit does not even make it dirty.
    EXPECT_EQ(stampOf(target), 1);
}

TEST_F(RenderPassSettersOnANode, InfoPassesComeInDeclaredPinOrder) {
    // The pins are switched on in the reverse of their declared order, so a list in click order
    // would read 1011, 1000.
    enable(P_RENDER_PASS_MOTION_VECTOR);
    enable(P_RENDER_PASS_GEOMETRIC_NORMAL);
    refreshAll();
    int64_t stamp = 0;
    // The geometric normal pass (1000) is declared before the motion vector pass (1011).
    EXPECT_EQ(listed(info.getData(stamp)->passes), (std::vector<int>{1000, 1011}));
}

}  // namespace
