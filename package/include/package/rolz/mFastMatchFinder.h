// Match finders of the rolz writer without reduced offsets: matches are reported as plain distances
// (the searched position minus the match position), at most bufferLength - lookahead back.
#pragma once

#include <cstdint>
#include <memory>

#include "package/rolz/mRolzMatchFinder.h"

class mFastMatchFinder {
public:
    virtual ~mFastMatchFinder() = default;

    // Inserts position x (ring index xi) and returns the longest match length (up to maxLength); with an
    // output, entry L receives the distance of the best match at least L long.
    virtual int32_t findMatches(uint64_t x, uint32_t xi, int32_t maxLength, uint32_t* lengths) = 0;
    virtual int32_t compare(uint32_t a, uint32_t b, int32_t maxLength) const {
        return mMatchCompare(ring_, bufferLength_, a, b, maxLength);
    }
    // No byte follows those written so far: a match cut short by their end is as long as it will ever be.
    void dataEnded() { dataEnded_ = true; }

protected:
    mFastMatchFinder(const uint8_t* ring, uint32_t bufferLength, uint32_t lookahead)
        : ring_(ring), bufferLength_(bufferLength), maxAge_(bufferLength - lookahead) {}

    uint8_t at(uint32_t i, uint32_t k) const {
        uint32_t j = i + k;
        return ring_[j >= bufferLength_ ? j - bufferLength_ : j];
    }
    uint32_t back(uint32_t i, uint32_t d) const { return i >= d ? i - d : i + bufferLength_ - d; }
    uint32_t hash4(uint32_t xi, uint32_t mask) const;

    const uint8_t* ring_;
    uint32_t bufferLength_;
    uint32_t maxAge_;
    bool dataEnded_ = false;
};

// One binary tree over every position of the ring, entered through a four-byte hash; with minimum match
// 3 a three-byte table adds a nearer short match.
class mFastMatchFinder_BinTree : public mFastMatchFinder {
public:
    static constexpr int32_t kFullMatch = 1025;
    static constexpr uint32_t kHash3Size = 262144;

    mFastMatchFinder_BinTree(const uint8_t* ring, uint32_t bufferLength, uint32_t lookahead, int32_t minMatch,
                             int32_t depth);

    int32_t findMatches(uint64_t x, uint32_t xi, int32_t maxLength, uint32_t* lengths) override;

private:
    int32_t depth_;
    uint32_t hashMask_;
    // Positions are kept as (position + 1), 0 meaning none.
    std::unique_ptr<uint32_t[], mMatchFinderFree> heads_;
    std::unique_ptr<uint32_t[], mMatchFinderFree> hash3_;
    std::unique_ptr<uint32_t[], mMatchFinderFree> children_;  // left, right per ring index
};

// Four-byte hash chains over every position of the ring.
class mFastMatchFinder_HashTable : public mFastMatchFinder {
public:
    mFastMatchFinder_HashTable(const uint8_t* ring, uint32_t bufferLength, uint32_t lookahead, int32_t depth);

    int32_t findMatches(uint64_t x, uint32_t xi, int32_t maxLength, uint32_t* lengths) override;
    int32_t compare(uint32_t a, uint32_t b, int32_t maxLength) const override;

private:
    int32_t depth_;
    uint32_t hashMask_;
    std::unique_ptr<uint32_t[], mMatchFinderFree> heads_;  // position + 1, 0 meaning none
    std::unique_ptr<uint32_t[], mMatchFinderFree> chain_;  // previous position + 1 with the same hash
};
