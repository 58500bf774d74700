// The level-by-level numbering of a finished build's records gives the arrays of the first-in first-out
// walk, on several workers, and refuses a tree with an abandoned record.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "../../geometry/src/BuildExecutor.h"
#include "../../geometry/src/BuildRecords.h"

namespace {

using NumberedRecord = geometry::detail::BuildRecord<3, int>;
using NumberedRecords = geometry::detail::BuildRecords<3, int>;
using NumberedNode = devicedata::BxhNode<3>;

// A random tree whose records are created in a random order, as parallel tasks create them: every record
// but the root is one of a pair of children, inner records name either child as queued first, leaves hold
// 0 to 6 items.
NumberedRecords randomRecordTree(int innerCount, unsigned seed) {
    std::mt19937 random(seed);
    NumberedRecords records;
    records.grow_by(1);
    std::vector<int32_t> open{0};
    static const int kItems[6] = {1, 2, 3, 4, 5, 6};
    for (int inner = 0; inner < innerCount; ++inner) {
        const size_t pick = std::uniform_int_distribution<size_t>(0, open.size() - 1)(random);
        const int32_t index = open[pick];
        open[pick] = open.back();
        open.pop_back();
        const int32_t children = geometry::detail::addChildRecords(records);
        NumberedRecord& record = records[static_cast<size_t>(index)];
        record.state = NumberedRecord::kInner;
        record.childRecord[0] = children;
        record.childRecord[1] = children + 1;
        record.firstQueued = static_cast<int32_t>(random() % 2);
        for (int side = 0; side < 2; ++side) {
            const float at = static_cast<float>(index) + 0.5f * static_cast<float>(side);
            record.childBox[side] = {{at, -at, 0.0f}, {at + 1.0f, 1.0f, 2.0f}};
        }
        open.push_back(children);
        open.push_back(children + 1);
    }
    for (int32_t index : open) {
        NumberedRecord& record = records[static_cast<size_t>(index)];
        record.state = NumberedRecord::kLeaf;
        record.leafCount = static_cast<int32_t>(random() % 7);
        record.leafItems = kItems;
    }
    return records;
}

size_t recordLeafLength(const NumberedRecord& record) {
    return record.leafCount == 0 ? 0 : static_cast<size_t>(record.leafCount) + 1;
}

bool sameNumberedNodes(const std::vector<NumberedNode>& a, const std::vector<NumberedNode>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(NumberedNode)) == 0;
}

TEST(RecordNumbering, LevelOrderIsTheQueueOrder) {
    struct Case {
        int innerCount;
        unsigned seed;
    };
    // One inner node, a small tree, and one whose widest levels span several chunks.
    for (const Case& c : {Case{1, 1u}, Case{40, 2u}, Case{12000, 3u}}) {
        const NumberedRecords records = randomRecordTree(c.innerCount, c.seed);
        std::vector<NumberedNode> queueNodes;
        std::vector<const NumberedRecord*> queueLeaves;
        std::vector<int32_t> queueStarts;
        size_t queueEntries = 0;
        ASSERT_TRUE((geometry::detail::numberRecords<3, int>(records, queueNodes, [&](const NumberedRecord& record) {
            const size_t length = recordLeafLength(record);
            if (length == 0) return int32_t{-1};
            queueLeaves.push_back(&record);
            queueStarts.push_back(static_cast<int32_t>(queueEntries));
            queueEntries += length;
            return ~queueStarts.back();
        })));

        geometry::detail::BuildExecutor executor(4);
        std::vector<NumberedNode> nodes;
        std::vector<geometry::detail::LeafSlot<3, int>> leaves;
        size_t entries = 0;
        ASSERT_TRUE((geometry::detail::numberRecordsLaidOut<3, int>(records, nodes, entries, leaves, recordLeafLength,
                                                                    executor)));
        EXPECT_TRUE(sameNumberedNodes(nodes, queueNodes)) << c.innerCount << " inner records";
        EXPECT_EQ(entries, queueEntries);
        ASSERT_EQ(leaves.size(), queueLeaves.size());
        for (size_t i = 0; i < leaves.size(); ++i) {
            EXPECT_EQ(leaves[i].record, queueLeaves[i]) << i;
            EXPECT_EQ(leaves[i].start, queueStarts[i]) << i;
        }
    }
}

TEST(RecordNumbering, AbandonedRecordFailsTheNumbering) {
    NumberedRecords records = randomRecordTree(300, 4u);
    // A canceled task leaves its record as it was created.
    for (size_t i = records.size(); i-- > 0;)
        if (records[i].state == NumberedRecord::kLeaf) {
            records[i] = NumberedRecord{};
            break;
        }
    geometry::detail::BuildExecutor executor(2);
    std::vector<NumberedNode> nodes;
    std::vector<geometry::detail::LeafSlot<3, int>> leaves;
    size_t entries = 0;
    EXPECT_FALSE((geometry::detail::numberRecordsLaidOut<3, int>(records, nodes, entries, leaves, recordLeafLength, executor)));
}

}  // namespace
