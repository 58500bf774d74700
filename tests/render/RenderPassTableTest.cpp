// The render pass table: row order, lookups by id and pin, fallbacks with their log lines, and the invariants
// the pass settings and exporters rely on.
#include "render/passes/RenderPassTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testsupport/LogCapture.h"

using namespace Veltra;

// Pins down the contents of the static pass table and the behaviour of the lookups built on it.
// The first tests read the rows directly for order, uniqueness and the rules that tie a row's
// fields together. The others go through the lookup functions with known and unknown keys, and
// capture the log, because the functions differ in how they fail: some fall back to beauty or null
// with an error line, while others return false and log nothing.
TEST(RenderPassTable, AllIdsInTableOrder) {
    uint32_t count = 0;
    const RenderPassId* ids = getAllRenderPassIds(count);
    // The ids 0 to 30 are 31 rows and the list from 1000 up adds 25, which makes 56. That second
    // list does not ascend, so the check fixes the row order itself and would fail on a table
    // sorted by id.
    ASSERT_EQ(count, 56u);
    std::vector<int> expected;
    for (int i = 0; i <= 30; ++i) expected.push_back(i);
    for (int id : {1000, 1008, 1001, 1015, 1003, 1002, 1005, 1006, 1011, 1004, 1009, 1017, 1014, 1012, 1013, 1007,
                   1010, 1016, 1018, 1019, 1020, 1021, 1022, 1023, 1024})
        expected.push_back(id);
    EXPECT_EQ(std::vector<int>(ids, ids + count), expected);
    uint32_t rows = 0;
    getRenderPassTable(&rows);
    EXPECT_EQ(rows, 56u);
}

TEST(RenderPassTable, InvariantsHoldForEveryRow) {
    uint32_t count = 0;
    const RenderPassDefinition* rows = getRenderPassTable(&count);
    std::set<int> ids, pins, greyscale;
    for (uint32_t i = 0; i < count; ++i) {
        const RenderPassDefinition& row = rows[i];
        EXPECT_TRUE(ids.insert(row.renderPassId).second) << row.name;
        // Uniqueness covers P_UNKNOWN too. Beauty holds it, as the pin lookups below show, so no
        // other row may, and a lookup by that pin has one answer.
        EXPECT_TRUE(pins.insert(row.pinId).second) << row.name;
        EXPECT_EQ(row.isInfo, row.renderPassId >= RENDER_PASS_INFO_OFFSET) << row.name;
        ASSERT_NE(row.groupName, nullptr);
        ASSERT_NE(row.blendingModeName, nullptr);
        if (row.isInfo) {
            EXPECT_EQ(row.blendingMode, BLENDING_MODE_NONE) << row.name;
            EXPECT_TRUE(row.group == RENDER_PASS_GROUP_INFO || row.group == RENDER_PASS_GROUP_MATERIAL) << row.name;
        } else if (row.renderPassId != RENDER_PASS_BEAUTY) {
            EXPECT_NE(row.pinId, P_UNKNOWN) << row.name;
            EXPECT_NE(row.blendingMode, BLENDING_MODE_NONE) << row.name;
        }
        // Collected here and compared as a whole after the loop, so a row that gains the flag by
        // mistake fails just like one that loses it.
        if (row.isGreyscale) greyscale.insert(row.renderPassId);
    }
    EXPECT_EQ(greyscale, (std::set<int>{RENDER_PASS_Z_DEPTH, RENDER_PASS_RENDER_LAYER_MASK,
                                        RENDER_PASS_AMBIENT_OCCLUSION, RENDER_PASS_OPACITY, RENDER_PASS_ROUGHNESS,
                                        RENDER_PASS_IOR}));
}

TEST(RenderPassTable, RowsCarryTheirExactTexts) {
    const RenderPassDefinition& reflection = getRenderPassDefinition(RENDER_PASS_REFLECTION);
    EXPECT_STREQ(reflection.description,
                 "Contains all samples where either direct or indirect light is reflected.directly or indirectly.");
    EXPECT_EQ(reflection.pinId, P_RENDER_PASS_REFLECTION);
    EXPECT_STREQ(reflection.blendingModeName, "Add");
    EXPECT_STREQ(reflection.groupName, "Beauty passes");
    EXPECT_STREQ(getRenderPassShortName(RENDER_PASS_DIFFUSE_FILTER), "DifF");
    EXPECT_STREQ(getRenderPassShortName(RENDER_PASS_DIFFUSE_FILTER_INFO), "DifFi");
    // The two passes share a display name, so the name alone cannot tell them apart; the short
    // names DifF and DifFi can.
    EXPECT_STREQ(getRenderPassName(RENDER_PASS_DIFFUSE_FILTER), getRenderPassName(RENDER_PASS_DIFFUSE_FILTER_INFO));
    EXPECT_STREQ(getRenderPassGroupName(RENDER_PASS_GROUP_MATERIAL), "Material passes");
    EXPECT_STREQ(getRenderPassBlendingModeName(BLENDING_MODE_MULTIPLY), "Multiply");
}

TEST(RenderPassTable, UnknownIdFallsBackToBeautyWithError) {
    testsupport::LogCapture log;
    const RenderPassDefinition& row = getRenderPassDefinition(static_cast<RenderPassId>(999));
    EXPECT_EQ(row.renderPassId, RENDER_PASS_BEAUTY);
    EXPECT_STREQ(getRenderPassName(static_cast<RenderPassId>(999)), "Beauty");
    EXPECT_STREQ(getRenderPassShortName(static_cast<RenderPassId>(999)), "Main");
    // One error line for each of the three lookups above: the name and short name functions report
    // the unknown id too, not just the definition lookup.
    EXPECT_EQ(log.count("render pass ID 999 not found"), 3);
}

TEST(RenderPassTable, UnknownEnumValuesGiveNullWithError) {
    testsupport::LogCapture log;
    EXPECT_EQ(getRenderPassGroupName(static_cast<RenderPassGroupId>(7)), nullptr);
    EXPECT_EQ(getRenderPassBlendingModeName(static_cast<BlendingModeId>(4)), nullptr);
    EXPECT_EQ(log.count("Enum id 7 not found"), 1);
    EXPECT_EQ(log.count("Enum id 4 not found"), 1);
}

TEST(RenderPassTable, PinLookups) {
    // The start values here and for pin below differ from the first expected results, so a lookup
    // that returned true without writing its output would fail.
    RenderPassId pass = RENDER_PASS_EMIT;
    EXPECT_TRUE(findRenderPassIdForPinId(P_UNKNOWN, pass));
    EXPECT_EQ(pass, RENDER_PASS_BEAUTY);
    EXPECT_TRUE(findRenderPassIdForPinId(P_RENDER_PASS_IOR, pass));
    EXPECT_EQ(pass, RENDER_PASS_IOR);

    PinId pin = P_RENDER_PASS_IOR;
    EXPECT_TRUE(findPinIdForRenderPassId(RENDER_PASS_BEAUTY, pin));
    EXPECT_EQ(pin, P_UNKNOWN);
    EXPECT_TRUE(findPinIdForRenderPassId(RENDER_PASS_Z_DEPTH, pin));
    EXPECT_EQ(pin, P_RENDER_PASS_Z_DEPTH);
    // Set to a real pin again to show that a failed lookup by id overwrites the output with
    // P_UNKNOWN. The failed lookup by pin further down does the opposite and leaves its output as
    // it was.
    pin = P_RENDER_PASS_IOR;
    EXPECT_FALSE(findPinIdForRenderPassId(static_cast<RenderPassId>(999), pin));
    EXPECT_EQ(pin, P_UNKNOWN);

    testsupport::LogCapture log;
    pass = RENDER_PASS_EMIT;
    // This lookup fails without a log line, so a caller can use it to ask whether a pin belongs to
    // a pass. pinIdToRenderPassId returns the id itself, so for the same pin it answers beauty and
    // reports the failure in the log.
    EXPECT_FALSE(findRenderPassIdForPinId(P_RENDER_PASSES_RAW, pass));
    EXPECT_EQ(pass, RENDER_PASS_EMIT);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(pinIdToRenderPassId(P_RENDER_PASSES_RAW), RENDER_PASS_BEAUTY);
    EXPECT_EQ(log.count("invalid pin ID 277"), 1);
    EXPECT_EQ(pinIdToRenderPassId(P_RENDER_PASS_SSS), RENDER_PASS_SSS);
}

TEST(RenderPassTable, LogsIdsAsBoxedTable) {
    testsupport::LogCapture log;
    // Six lines are logged: three for the head, one for each of the two ids and a closing border.
    // Rows count from 0 in the order given, and the names are right-aligned in 25 columns.
    logRenderPassIds({RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH});
    std::vector<std::string> expected = {
        "+-----+-------------------------+", "| idx | render pass             |",
        "+-----+-------------------------+", "|    0|                   Beauty|",
        "|    1|                  Z-depth|", "+-----+-------------------------+"};
    EXPECT_EQ(log.lines(), expected);
}
