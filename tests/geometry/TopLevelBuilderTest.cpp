// The top-level builder: fallbacks, leaf encoding, the large-box first split, leaf sizes by kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "HierarchyFixtures.h"

using namespace geometry;
using namespace hierarchytest;

namespace {

Box3 cube(float x, float y, float z, float size) { return {{x, y, z}, {x + size, y + size, z + size}}; }

// Each leaf's box positions, decoded from the complemented last id.
std::vector<std::vector<uint32_t>> decodeLeaves(const Bxh<3u>& bxh) {
    std::vector<std::vector<uint32_t>> leaves;
    bool nested = false;
    for (const auto& leaf : collectLeaves(bxh, &nested)) {
        std::vector<uint32_t> ids;
        // There is no separate terminator: the first negative id is the last of the leaf and still
        // names a box. The ids 3, ~5 are stored as 3, -6 and decode to 3 and 5.
        for (size_t i = static_cast<size_t>(leaf.start);; ++i) {
            const int32_t id = bxh.leafIds.at(i);
            ids.push_back(static_cast<uint32_t>(id < 0 ? ~id : id));
            if (id < 0) break;
        }
        leaves.push_back(ids);
    }
    return leaves;
}

}  // namespace

TEST(TopLevelBuilder, NoBoxGivesTheDefaultNode) {
    Bxh<3u> bxh;
    EXPECT_TRUE(bxh.buildTopLevel(std::vector<Box3>{}, kInstanceHierarchy));
    ASSERT_EQ(bxh.nodeCount(), 1u);
    const Bxh<3u>::Node expected;
    EXPECT_EQ(std::memcmp(&bxh.nodes[0], &expected, sizeof expected), 0);
    EXPECT_TRUE(bxh.leafIdsEmpty());
}

TEST(TopLevelBuilder, OneBoxGivesTheFallback) {
    Bxh<3u> bxh;
    const Box3 box = cube(1, 2, 3, 1);
    ASSERT_TRUE(bxh.buildTopLevel({box}, kInstanceHierarchy));
    ASSERT_EQ(bxh.nodeCount(), 1u);
    // Starting from a default node means that the fields not set below must keep their defaults
    // too, as the whole node is compared byte for byte.
    Bxh<3u>::Node expected;
    expected.childBounds[0] = box;
    expected.childBounds[1] = Box3{};
    expected.child[0] = expected.child[1] = -1;
    EXPECT_EQ(std::memcmp(&bxh.nodes[0], &expected, sizeof expected), 0);
    // Here -1 also reads as ~0, a leaf that holds just box 0.
    EXPECT_EQ(bxh.leafIds, std::vector<int32_t>{-1});
}

TEST(TopLevelBuilder, TwoInstancesGiveOneNodeAndTwoLeaves) {
    Bxh<3u> bxh;
    ASSERT_TRUE(bxh.buildTopLevel({cube(0, 0, 0, 1), cube(10, 0, 0, 1)}, kInstanceHierarchy));
    EXPECT_EQ(bxh.leafSize, 1);
    EXPECT_EQ(bxh.medianLeafSize, 1);
    ASSERT_EQ(bxh.nodeCount(), 1u);
    EXPECT_EQ(bxh.leafIds, (std::vector<int32_t>{~0, ~1}));
    // Child codes are complemented positions in leafIds, not box ids; the two coincide here
    // because box 0 is stored first and box 1 second.
    EXPECT_EQ(bxh.nodes[0].child[0], ~0);
    EXPECT_EQ(bxh.nodes[0].child[1], ~1);
    EXPECT_TRUE(sameBox(bxh.nodes[0].childBounds[1], cube(10, 0, 0, 1)));
}

TEST(TopLevelBuilder, LargeBoxIsSplitOffFirst) {
    std::vector<Box3> boxes;
    for (int i = 0; i < 20; ++i) boxes.push_back(cube(float(i % 5) * 2, float(i / 5) * 2, 0, 0.5f));
    // Inserted at position 7, so its id is 7. It spans 0 to 10 and encloses the small cubes, which
    // makes it equal to the overall bounds.
    boxes.insert(boxes.begin() + 7, cube(0, 0, 0, 10));
    Bxh<3u> bxh;
    ASSERT_TRUE(bxh.buildTopLevel(boxes, kInstanceHierarchy));
    const auto& root = bxh.nodes[0];
    EXPECT_TRUE(sameBox(root.childBounds[0], bxh.bounds));
    // The small cubes reach only 8.5, 6.5 and 0.5, yet their side carries the full bounds and not
    // a tighter box.
    EXPECT_TRUE(sameBox(root.childBounds[1], bxh.bounds));
    ASSERT_TRUE(root.isLeaf(0));
    EXPECT_EQ(bxh.leafIds.at(static_cast<size_t>(root.leafStart(0))), ~7);
    EXPECT_FALSE(root.isLeaf(1));
    // Every box once, complemented (one per leaf for instances).
    std::vector<int32_t> sorted = bxh.leafIds;
    // Ordering by the decoded id puts ~0 first, although it is the largest stored value.
    std::sort(sorted.begin(), sorted.end(), [](int32_t a, int32_t b) { return ~a < ~b; });
    for (int32_t i = 0; i < 21; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], ~i);
}

TEST(TopLevelBuilder, OtherKindsKeepLeavesOfFiveOrFifteen) {
    struct Case {
        const char* name;
        std::vector<Box3> boxes;
        size_t largestLeaf;
    };
    std::vector<Box3> fifteen(15, cube(1, 1, 1, 1));
    std::vector<Box3> sixteen(16, cube(1, 1, 1, 1));
    // Fifteen inseparable boxes just fit one leaf of 15; sixteen exceed it and are halved into 8
    // and 8.
    const Case cases[] = {{"scattered", randomBoxes(400, 3), 5}, {"fifteen identical", fifteen, 15},
                          {"sixteen identical", sixteen, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bxh<3u> bxh;
        ASSERT_TRUE(bxh.buildTopLevel(c.boxes, 7));
        EXPECT_EQ(bxh.leafSize, 5);
        EXPECT_EQ(bxh.medianLeafSize, 15);
        size_t largest = 0, total = 0;
        std::vector<int> seen(c.boxes.size(), 0);
        for (const auto& leaf : decodeLeaves(bxh)) {
            largest = std::max(largest, leaf.size());
            total += leaf.size();
            for (uint32_t id : leaf) ++seen.at(id);
        }
        EXPECT_EQ(largest, c.largestLeaf);
        // For the other cases this total, with each id seen at least once below, proves that no
        // box is listed twice. With fifteen identical boxes repeats are allowed.
        if (c.largestLeaf != 15) {
            EXPECT_EQ(total, c.boxes.size());
        }
        for (int s : seen) EXPECT_GE(s, 1);
    }
}

TEST(TopLevelBuilder, UvHierarchyOfBoxes) {
    std::vector<Box2> boxes;
    for (int i = 0; i < 50; ++i) boxes.push_back({{float(i), 0}, {float(i) + 0.5f, 1}});
    Bxh<2u> bxh;
    ASSERT_TRUE(bxh.buildTopLevel(boxes, kVolumeHierarchy));
    EXPECT_EQ(bxh.leafIds.size(), 50u);
    // A negative id ends its leaf, so 50 negative ids mean 50 leaves of one box, and a binary tree
    // over 50 leaves has 49 nodes.
    for (int32_t id : bxh.leafIds) EXPECT_LT(id, 0);
    EXPECT_EQ(bxh.nodeCount(), 49u);
}
