// The binary-tree match finder of the rolz writer: per ROLZ context a hash of three bytes into 16384
// heads and a ring of the context's last tableSize positions as tree nodes. A match is reported as a
// rolz index: how many insertions into the context lie between the match and the searched position
// (1 = the latest one before it), the value the reader looks up in its own position ring.
#pragma once

#include <cstdint>
#include <memory>

class mRolzMatchFinder_BinTree {
public:
    static constexpr int32_t kHashSize = 16384;
    static constexpr int32_t kMaxDepth = 500;
    static constexpr int32_t kFullMatch = 257;

    // ring is the codec's ring buffer of bufferLength bytes; matches are searched at most
    // bufferLength - lookahead bytes back.
    mRolzMatchFinder_BinTree(const uint8_t* ring, uint32_t bufferLength, uint32_t lookahead, int32_t tableSize);

    // Inserts position x (ring index xi) into context c and returns the longest match length (up to
    // maxLength); with an output, entry L receives the rolz index of the best match at least L long.
    // The three bytes from x must be valid.
    int32_t findMatches(uint32_t c, uint64_t x, uint32_t xi, int32_t maxLength, uint32_t* lengths);
    // Inserts x into context c without linking it into a tree.
    void insertOnly(uint32_t c, uint64_t x);
    // Position (low 32 bits) of the node v insertions before the latest one of context c.
    uint32_t positionOf(uint32_t c, uint32_t v) const;
    // Length of the common prefix of the bytes at ring indices a and b, up to maxLength.
    int32_t compare(uint32_t a, uint32_t b, int32_t maxLength) const;

private:
    struct Node {
        uint32_t left, right, pos;
    };
    Node& node(uint32_t c, uint32_t number) {
        uint32_t back = next_[c] - number;  // 1 ... tableSize
        int64_t s = int64_t(slot_[c]) - back;
        if (s < 0) s += tableSize_;
        return nodes_[size_t(c) * tableSize_ + size_t(s)];
    }
    uint32_t storeNode(uint32_t c, uint64_t x);

    const uint8_t* ring_;
    uint32_t bufferLength_;
    uint32_t maxAge_;
    uint32_t tableSize_;
    std::unique_ptr<uint32_t[]> heads_;
    std::unique_ptr<Node[]> nodes_;
    uint32_t next_[256];  // number of the next node (0 means none)
    uint32_t slot_[256];  // ring slot of the next node
    uint32_t crc_[256];
};
