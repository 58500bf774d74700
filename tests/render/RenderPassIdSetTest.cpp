// The ordered render pass id set: insertion order, uniqueness, removal and the set operations.
#include <gtest/gtest.h>

#include <vector>

#include "RenderPassIdList.h"
#include "render/settings/RenderPassIdSet.h"

using Veltra::RenderPassId;

namespace {

// Exercises the set through its iteration order, read back with listed, and through the results of
// add and remove, which tell whether the set changed. Order and membership have to stay in step
// through removal, swap and copy, so the tests look at both. setOf adds the ids in turn, so the
// order of its argument becomes the iteration order.
RenderPassIdSet setOf(std::vector<int> ids) {
    RenderPassIdSet set;
    for (int id : ids) set.add(static_cast<RenderPassId>(id));
    return set;
}

using render_test::listed;

TEST(RenderPassIdSet, KeepsTheFirstInsertionOrderAndEachIdOnce) {
    const RenderPassId ids[] = {static_cast<RenderPassId>(3), static_cast<RenderPassId>(1),
                                static_cast<RenderPassId>(3), static_cast<RenderPassId>(2)};
    // The second 3 is dropped, so four input ids leave three, with 3 at its first place.
    RenderPassIdSet set(ids, 4);
    EXPECT_EQ(listed(set), (std::vector<int>{3, 1, 2}));
    EXPECT_FALSE(set.add(static_cast<RenderPassId>(1)));
    EXPECT_TRUE(set.add(static_cast<RenderPassId>(0)));
    EXPECT_EQ(listed(set), (std::vector<int>{3, 1, 2, 0}));
}

TEST(RenderPassIdSet, RemoveKeepsTheOrderOfTheOthersAndRefusesAbsentIds) {
    RenderPassIdSet set = setOf({3, 1, 2});
    EXPECT_TRUE(set.remove(static_cast<RenderPassId>(1)));
    EXPECT_EQ(listed(set), (std::vector<int>{3, 2}));
    EXPECT_FALSE(set.contains(static_cast<RenderPassId>(1)));
    EXPECT_FALSE(set.remove(static_cast<RenderPassId>(7)));
    EXPECT_EQ(listed(set), (std::vector<int>{3, 2}));
    // A removed id can come back, at the end.
    EXPECT_TRUE(set.add(static_cast<RenderPassId>(1)));
    EXPECT_EQ(listed(set), (std::vector<int>{3, 2, 1}));
}

TEST(RenderPassIdSet, SetOperationsFollowTheFirstOperandsOrder) {
    struct Case {
        std::vector<int> a, b, intersection, difference;
        bool aSubsetOfB;
    };
    // In the first row a is 5, 1, 9 and b is 9, 5: the intersection is 5, 9 in a's order, and 1 is
    // left for the difference. An empty set counts as a subset, even of another empty one.
    const Case cases[] = {
        {{5, 1, 9}, {9, 5}, {5, 9}, {1}, false},
        {{}, {9, 5}, {}, {}, true},
        {{}, {}, {}, {}, true},
        {{9, 5}, {5, 1, 9}, {9, 5}, {}, true},
    };
    for (const Case& c : cases) {
        const RenderPassIdSet a = setOf(c.a), b = setOf(c.b);
        EXPECT_EQ(listed(RenderPassIdSet::intersection(a, b)), c.intersection);
        EXPECT_EQ(listed(RenderPassIdSet::difference(a, b)), c.difference);
        EXPECT_EQ(a.isSubsetOf(b), c.aSubsetOfB);
    }
}

TEST(RenderPassIdSet, SwapAndCopyCarryBothTheListAndTheMembership) {
    RenderPassIdSet a = setOf({4, 2});
    RenderPassIdSet b = setOf({7});
    a.swap(b);
    EXPECT_EQ(listed(a), (std::vector<int>{7}));
    EXPECT_TRUE(b.contains(static_cast<RenderPassId>(4)));
    // This add returns false because 2 came over with the swap; a list swapped without its
    // membership would let 2 in a second time.
    EXPECT_FALSE(b.add(static_cast<RenderPassId>(2)));
    RenderPassIdSet copy = b;
    // Removing 4 from the copy must leave it in b, so the two share no state.
    EXPECT_TRUE(copy.remove(static_cast<RenderPassId>(4)));
    EXPECT_TRUE(b.contains(static_cast<RenderPassId>(4)));
    EXPECT_TRUE(setOf({1, 2}).sameIds(setOf({2, 1})));
}

}  // namespace
