// The displacement texture table: shared pyramids and offsets, removal, stamps of unchanged key sets, a
// cancelled update, run-independent layout, unreadable images and the snapshot copy.
#include <gtest/gtest.h>

#include <vector>

#include "DisplacementFixtures.h"
#include "geometry/DisplacementTextureTable.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace displacementfixtures;
using geometry::DisplacementTextureTable;

std::vector<unsigned int> indexOf(const DisplacementTextureTable& t) {
    // A table without an array reads as an empty vector, so the tests can compare contents without
    // checking for null.
    const auto shared = t.displacementIndex.shared();
    return shared ? std::vector<unsigned int>(shared->begin(), shared->end()) : std::vector<unsigned int>{};
}
std::vector<unsigned short> dataOf(const DisplacementTextureTable& t) {
    const auto shared = t.displacementData.shared();
    return shared ? std::vector<unsigned short>(shared->begin(), shared->end()) : std::vector<unsigned short>{};
}

TEST(DisplacementTable, MaterialsOnOneKeyShareAPyramidAndDisabledOnesGetZero) {
    DisplacementTextureTable table;
    const DisplacementMaterialData a = monoFloat({0.5f}, 1, 1, 1);
    // The copy refers to the same image buffer and has the same settings, so it has the same key
    // as a.
    DisplacementMaterialData b = a;
    DisplacementMaterialData off = monoFloat({0.25f}, 1, 1, 1);
    off.enabled = false;
    DisplacementMaterialData other = monoFloat({0.25f}, 1, 1, 2);
    table.update({other, a, off, b}, 5, nullptr);
    EXPECT_EQ(table.pyramids->size(), 2u);
    const std::vector<unsigned int> index = indexOf(table);
    ASSERT_EQ(index.size(), 4u);
    EXPECT_EQ(index[1], index[3]);
    // Zero is also the offset of the first pyramid, so the index alone does not tell a disabled
    // material from one that uses that pyramid.
    EXPECT_EQ(index[2], 0u);
    // The one-level pyramid takes 2 + 4 = 6 values and the two-level one 2 + 8 + 16 = 26. The
    // second user of the first key adds nothing.
    EXPECT_EQ(dataOf(table).size(), 6u + 26u);
    EXPECT_EQ(table.displacementData.stamp(), 5u);
    EXPECT_EQ(table.changeLevel, 5u);
    EXPECT_EQ(geometry::findDisplacementPyramid(table, a), geometry::findDisplacementPyramid(table, b));
    EXPECT_EQ(geometry::findDisplacementPyramid(table, off), nullptr);
}

TEST(DisplacementTable, RemovingAUserShiftsTheLaterOffsets) {
    DisplacementTextureTable table;
    const DisplacementMaterialData a = monoFloat({0.1f}, 1, 1, 2);  // 26 values
    const DisplacementMaterialData b = monoFloat({0.2f}, 1, 1, 1);  // 6 values
    const DisplacementMaterialData c = monoFloat({0.3f}, 1, 1, 1);
    table.update({a, b, c}, 1, nullptr);
    // An offset is the sum of the sizes before it: 0, then 26, then 26 + 6 = 32.
    EXPECT_EQ(indexOf(table), (std::vector<unsigned int>{0, 26, 32}));
    table.update({a, c}, 2, nullptr);
    // With b gone, c moves from 32 to 26. Offsets read before an update therefore do not hold
    // after it.
    EXPECT_EQ(indexOf(table), (std::vector<unsigned int>{0, 26}));
    EXPECT_EQ(dataOf(table).size(), 32u);
    EXPECT_EQ(table.pyramids->size(), 2u);

    // Changing only the invert flag is a new key: a new pyramid replaces the old one.
    DisplacementMaterialData inverted = c;
    inverted.invert = true;
    table.update({a, inverted}, 3, nullptr);
    EXPECT_EQ(table.pyramids->size(), 2u);
    // The inverted pyramid starts at 26, right after the 26 values of a, and its first entry is
    // the minimum of its level 0 pair.
    EXPECT_EQ(dataOf(table)[26], uint16_t(3 + uint32_t((1.0f - 0.3f) * 65530.0f)));

    // An empty list still counts as a change: the data is emptied and takes the new stamp.
    table.update(std::vector<DisplacementMaterialData>{}, 4, nullptr);
    EXPECT_TRUE(table.pyramids->empty());
    EXPECT_TRUE(dataOf(table).empty());
    EXPECT_EQ(table.displacementData.stamp(), 4u);
}

TEST(DisplacementTable, UnchangedKeySetKeepsTheDataArrayAndRestampsTheIndex) {
    DisplacementTextureTable table;
    const DisplacementMaterialData a = monoFloat({0.5f}, 1, 1, 1);
    table.update({a}, 1, nullptr);
    // The snapshot shares the arrays with the table, which is what the pointer comparison below
    // depends on.
    DisplacementMapSnapshot snapshot;
    table.copyTo(snapshot);
    // The set of keys is the same but there is one more material, so the index has to be built
    // again while the data keeps its array and its stamp.
    table.update({a, a}, 2, nullptr);
    EXPECT_EQ(table.displacementData.shared().get(), snapshot.values.table.get());
    EXPECT_EQ(table.displacementData.stamp(), 1u);
    EXPECT_EQ(table.displacementIndex.stamp(), 2u);
    // The snapshot keeps what it was given.
    EXPECT_EQ(snapshot.index.table->size(), 1u);
    EXPECT_EQ(snapshot.index.stamp, 1u);
    EXPECT_EQ(snapshot.changeLevel, 1u);
}

TEST(DisplacementTable, CancelAfterAPyramidLeavesTablesAndChangeLevelAsTheyWere) {
    DisplacementTextureTable table;
    const DisplacementMaterialData a = monoFloat({0.5f}, 1, 1, 1);
    table.update({a}, 1, nullptr);
    const std::vector<unsigned short> data = dataOf(table);
    // The flag is up before the update starts, and both listed textures are new keys, so there is
    // work left to cancel.
    const bool cancel = true;
    table.update({monoFloat({0.25f}, 1, 1, 1), monoFloat({0.75f}, 1, 1, 1)}, 2, &cancel);
    EXPECT_EQ(table.changeLevel, 1u);
    EXPECT_EQ(dataOf(table), data);
    // The cancelled call listed two materials. The index still has one entry, because nothing is
    // published from an update that did not finish.
    EXPECT_EQ(indexOf(table), std::vector<unsigned int>{0});
    EXPECT_EQ(table.displacementData.stamp(), 1u);
    EXPECT_EQ(table.displacementIndex.stamp(), 1u);
    // The entry without a user was not removed.
    EXPECT_NE(geometry::findDisplacementPyramid(table, a), nullptr);
}

TEST(DisplacementTable, LayoutDoesNotDependOnWhereTheBuffersLive) {
    // The same two textures, made in opposite orders, listed in the same order.
    const std::vector<float> first{0.1f, 0.9f}, second{0.6f, 0.2f};
    const DisplacementMaterialData a1 = monoFloat(first, 2, 1, 1);
    const DisplacementMaterialData b1 = monoFloat(second, 2, 1, 1);
    const DisplacementMaterialData b2 = monoFloat(second, 2, 1, 1);
    const DisplacementMaterialData a2 = monoFloat(first, 2, 1, 1);
    DisplacementTextureTable one, two;
    one.update({a1, b1}, 1, nullptr);
    two.update({a2, b2}, 1, nullptr);
    // Buffers allocated in opposite orders can have opposite address orders. Equal arrays show
    // that the layout follows the list and not the addresses.
    EXPECT_EQ(dataOf(one), dataOf(two));
    EXPECT_EQ(indexOf(one), indexOf(two));
}

TEST(DisplacementTable, ImageShorterThanItsSizeIsNotDisplacedAndReportedOnce) {
    testsupport::LogCapture log;
    DisplacementTextureTable table;
    const DisplacementMaterialData good = monoFloat({0.5f}, 1, 1, 1);
    // The two floats are 8 bytes, while a 4 x 4 float image needs 64, so building a pyramid would
    // read past the buffer.
    const DisplacementMaterialData shortImage = monoFloat({0.5f, 0.5f}, 4, 4, 1);
    table.update({good, shortImage}, 1, nullptr);
    table.update({good, shortImage}, 2, nullptr);
    // The second update sees the same unreadable image again, so its rejection has to be
    // remembered for the log to stay at one line.
    EXPECT_EQ(log.lines().size(), 1u);
    // Both entries are 0 for different reasons: the good image owns the first pyramid, and the
    // short one is treated like a disabled material.
    EXPECT_EQ(indexOf(table), (std::vector<unsigned int>{0, 0}));
    EXPECT_EQ(table.pyramids->size(), 1u);
    EXPECT_EQ(geometry::findDisplacementPyramid(table, shortImage), nullptr);
}

TEST(DisplacementTable, LevelCountIsClampedToOneToThirteen) {
    EXPECT_EQ(geometry::displacementLevels(monoFloat({0}, 1, 1, 0)), 1u);
    // The clamp has to be done on the signed value. Converted to unsigned first, -4 would be huge
    // and come out as 13.
    EXPECT_EQ(geometry::displacementLevels(monoFloat({0}, 1, 1, -4)), 1u);
    EXPECT_EQ(geometry::displacementLevels(monoFloat({0}, 1, 1, 13)), 13u);
    // The upper limit bounds memory as well as time: 13 levels already take 111,848,106 values of
    // 16 bits.
    EXPECT_EQ(geometry::displacementLevels(monoFloat({0}, 1, 1, 99)), 13u);
}

}  // namespace
