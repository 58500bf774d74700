// The hierarchy node format: sizes and offsets, the default node, child reference encodings.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "geometry/Bxh.h"

using geometry::Bxh;

TEST(BxhFormat, NodeSizesAndOffsets) {
    using Node3 = Bxh<3u>::Node;
    using Node2 = Bxh<2u>::Node;
    // Two boxes of 24 bytes, two 4-byte child references and two 4-byte fields fill 64 bytes
    // without padding.
    EXPECT_EQ(sizeof(Node3), 64u);
    EXPECT_EQ(offsetof(Node3, childBounds), 0u);
    EXPECT_EQ(offsetof(Node3, child), 48u);
    EXPECT_EQ(offsetof(Node3, instanceOffset), 56u);
    EXPECT_EQ(offsetof(Node3, motionFlag), 60u);
    EXPECT_EQ(sizeof(Node2), 48u);
    EXPECT_EQ(offsetof(Node2, child), 32u);
    EXPECT_EQ(offsetof(Node2, instanceOffset), 40u);
    EXPECT_EQ(offsetof(Node2, motionFlag), 44u);
}

TEST(BxhFormat, DefaultNodeIsByteExact) {
    const Bxh<3u>::Node node;
    unsigned char bytes[64];
    std::memcpy(bytes, &node, 64);
    for (int i = 0; i < 48; ++i) EXPECT_EQ(bytes[i], 0) << i;
    // In little-endian order these are 0x7FFFFFFF for both child references, -1 for instanceOffset
    // and 0 for motionFlag.
    const unsigned char tail[16] = {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes + 48, tail, 16), 0);
}

TEST(BxhFormat, ChildReferencesCountSixteenByteUnits) {
    Bxh<3u>::Node node3;
    node3.setChild(0, 5);
    // A 64-byte node is 4 units of 16 bytes, so node 5 is stored as 20.
    EXPECT_EQ(node3.child[0], 20);
    EXPECT_EQ(node3.childIndex(0), 5);
    EXPECT_FALSE(node3.isLeaf(0));
    node3.setLeaf(1, 7);
    // The complement of a start is negative, here -8, so even start 0 becomes -1 and stays
    // distinct from child node 0.
    EXPECT_EQ(node3.child[1], ~7);
    EXPECT_TRUE(node3.isLeaf(1));
    EXPECT_EQ(node3.leafStart(1), 7);

    Bxh<2u>::Node node2;
    node2.setChild(1, 5);
    // A two-dimensional node is 48 bytes, or 3 units, so node 5 is stored as 15.
    EXPECT_EQ(node2.child[1], 15);
    EXPECT_EQ(node2.childIndex(1), 5);
}
