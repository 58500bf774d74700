// Pin tables: per-version sets, their indexes, the lookup reports and the fallback description.
#include <gtest/gtest.h>

#include "nodes/PinInfoTable.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

const NodePinInfo kPins[] = {
    {P_DIFFUSE, "Diffuse", "", "", TexturePinInfo(0.5f, 0.5f, 0.5f), true},
    {P_BUMP, "Bump", "", "", TexturePinInfo(false, 0.0f), false, 2000000, 3040000},
    {P_ROUGHNESS, "Roughness", "", "", TexturePinInfo(true, 0.1f), true, 3040000, 0xFFFFFFFF},
    {P_DIFFUSE, "Diffuse again", "", "", TexturePinInfo(0.1f), true},
};

TEST(PinInfoTableTest, SetsPerVersion) {
    const NodePinInfoTable table(kPins, 2);
    const NodePinInfoSet& old = table.setForVersion(2500000);
    ASSERT_EQ(old.count(), 2u);
    EXPECT_EQ(&old.info(1), &kPins[1]);
    EXPECT_TRUE(old.differsFromCurrent());
    const NodePinInfoSet& current = table.setForVersion(3040000);
    ASSERT_EQ(current.count(), 1u);
    EXPECT_EQ(&current.info(0), &kPins[0]);
    EXPECT_FALSE(current.differsFromCurrent());
    EXPECT_EQ(&table.setForVersion(2500000), &old);
    EXPECT_EQ(&old.table(), &table);
    EXPECT_FALSE(table.setForVersion(1000).differsFromCurrent());  // only the first is valid in both
    EXPECT_EQ(table.setForVersion(1000).count(), 1u);
}

TEST(PinInfoTableTest, IndexesByIdAndName) {
    const NodePinInfoTable table(kPins, 4);
    const NodePinInfoSet& set = table.setForVersion(3040000);
    ASSERT_EQ(set.count(), 3u);  // Diffuse, Roughness, Diffuse again
    EXPECT_EQ(set.positionOf(P_ROUGHNESS), 1u);
    EXPECT_EQ(set.positionOf(P_DIFFUSE), 0u);  // the first of an id wins
    EXPECT_EQ(set.positionOf("roughness"), 1u);
    EXPECT_EQ(set.positionOf("diffuse"), 0u);
    EXPECT_FALSE(set.positionOf(P_BUMP).has_value());
    EXPECT_FALSE(set.positionOf("bump").has_value());
}

TEST(PinInfoTableTest, EmptyTableGivesEmptySets) {
    const NodePinInfoTable table(nullptr, 3);
    EXPECT_EQ(table.count(), 0u);
    EXPECT_EQ(table.setForVersion(3040000).count(), 0u);
    EXPECT_FALSE(table.setForVersion(3040000).positionOf(P_DIFFUSE).has_value());
}

TEST(PinInfoTableTest, ReportsAndFallback) {
    testsupport::LogCapture log;
    reportInvalidPinId(P_BUMP);
    reportInvalidPinName("nothing");
    reportInvalidPinIndex(7);
    const NodePinInfoTable table(kPins, 2);
    const NodePinInfo& beyond = table[2];
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Tried to access pin via an invalid ID P_BUMP (18)",
                               "Tried to access pin via an invalid name 'nothing'",
                               "Tried to access pin via an invalid index 7",
                               "Tried to access attribute info via invalid index 2",
                           }));
    EXPECT_EQ(&beyond, &nullPinInfo);
    EXPECT_EQ(&table[1], &kPins[1]);
    EXPECT_EQ(nullPinInfo.id, P_UNKNOWN);
    EXPECT_EQ(nullPinInfo.type, PT_UNKNOWN);
    EXPECT_STREQ(nullPinInfo.name, "");
    EXPECT_STREQ(nullPinInfo.label, "");
    EXPECT_STREQ(nullPinInfo.description,
                 "Null attribute info used as fallback in case an attribute info can't be found");
    EXPECT_EQ(nullPinInfo.minVersion, 0u);
    EXPECT_EQ(nullPinInfo.endVersion, 0xFFFFFFFFu);
    EXPECT_TRUE(nullPinInfo.isValidIn(0xFFFFFFFEu));
}

}  // namespace
