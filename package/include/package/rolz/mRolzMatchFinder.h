// Match finders of the rolz writer in reduced-offset mode. Every position is inserted into the ring of
// its ROLZ context (256 contexts of tableSize positions each), in the order the reader inserts them. A
// match is reported as a rolz index: how many insertions into the context lie between the match and the
// searched position (1 = the latest one before it), the value the reader looks up in its own ring.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "package/rolz/mLargeTable.h"

// Length of the common prefix of the bytes at ring indices a and b, up to maxLength, across the ring.
inline int32_t mMatchCompare(const uint8_t* ring, uint32_t bufferLength, uint32_t a, uint32_t b,
                             int32_t maxLength) {
    int32_t n = 0;
    if (maxLength <= 0) return 0;
    if (a + uint32_t(maxLength) <= bufferLength && b + uint32_t(maxLength) <= bufferLength) {
        const uint8_t* p = ring + a;
        const uint8_t* q = ring + b;
        while (n + 8 <= maxLength) {
            uint64_t u, v;
            std::memcpy(&u, p + n, 8);
            std::memcpy(&v, q + n, 8);
            if (u != v) return n + (__builtin_ctzll(u ^ v) >> 3);
            n += 8;
        }
        while (n < maxLength && p[n] == q[n]) ++n;
        return n;
    }
    while (n < maxLength && ring[a] == ring[b]) {
        ++n;
        if (++a == bufferLength) a = 0;
        if (++b == bufferLength) b = 0;
    }
    return n;
}

// Measures a binary-tree candidate at ring index ci against the searched index xi, going on from the common
// prefix len they are known to share, up to full bytes; a full match is extended up to maxLength for the
// report when lengths is given. A length above best records value for every new length and raises best.
// Returns the length within full, which steers the tree walk.
inline int32_t mMeasureTreeCandidate(const uint8_t* ring, uint32_t bufferLength, uint32_t xi, uint32_t ci,
                                     int32_t len, int32_t full, int32_t maxLength, uint32_t* lengths, uint32_t value,
                                     int32_t& best) {
    const auto wrap = [bufferLength](uint32_t i) { return i >= bufferLength ? i - bufferLength : i; };
    len += mMatchCompare(ring, bufferLength, wrap(ci + uint32_t(len)), wrap(xi + uint32_t(len)), full - len);
    if (len > best) {
        int32_t reported = len;
        if (len >= full && lengths && maxLength > full)
            reported += mMatchCompare(ring, bufferLength, wrap(ci + uint32_t(len)), wrap(xi + uint32_t(len)),
                                      maxLength - len);
        if (lengths)
            for (int32_t l = best + 1; l <= reported; ++l) lengths[l] = value;
        best = reported;
    }
    return len;
}

using mMatchFinderFree = mLargeTableDeleter;

// count zeroed elements for a table freed with mMatchFinderFree; fresh pages stay untouched until they are
// used.
template <class T>
T* mZeroedTable(size_t count) {
    return mLargeTableArray<T>(count);
}

class mRolzMatchFinder {
public:
    static constexpr int32_t kContexts = 256;
    static constexpr int32_t kHashSize = 16384;

    virtual ~mRolzMatchFinder() = default;

    // Inserts position x (ring index xi) into context c and returns the longest match length (up to
    // maxLength); with an output, entry L receives the rolz index of the best match at least L long.
    virtual int32_t findMatches(uint32_t c, uint64_t x, uint32_t xi, int32_t maxLength, uint32_t* lengths) = 0;
    // Inserts x into context c without making it findable.
    virtual void insertOnly(uint32_t c, uint64_t x) = 0;
    // Position (low 32 bits) of the entry v insertions before the latest one of context c.
    virtual uint32_t positionOf(uint32_t c, uint32_t v) const = 0;
    // No byte follows those written so far: a match cut short by their end is as long as it will ever be.
    void dataEnded() { dataEnded_ = true; }

    int32_t compare(uint32_t a, uint32_t b, int32_t maxLength) const {
        return mMatchCompare(ring_, bufferLength_, a, b, maxLength);
    }

protected:
    // ring is the codec's ring buffer of bufferLength bytes; matches are searched at most
    // bufferLength - lookahead bytes back.
    mRolzMatchFinder(const uint8_t* ring, uint32_t bufferLength, uint32_t lookahead, int32_t tableSize);

    // Ring slot of the entry numbered `number` in context c (one of the last tableSize).
    size_t slotOf(uint32_t c, uint32_t number) const {
        uint32_t back = next_[c] - number;  // 1 ... tableSize
        int64_t s = int64_t(slot_[c]) - back;
        if (s < 0) s += tableSize_;
        return size_t(c) * tableSize_ + size_t(s);
    }
    // Ring slot of the entry v insertions before the latest one of context c (v < tableSize).
    size_t slotBefore(uint32_t c, uint32_t v) const { return slotOf(c, next_[c] - 1 - v); }
    uint32_t nextNumber(uint32_t c) const { return next_[c]; }
    // Takes the next entry of context c; returns its number and ring slot.
    uint32_t take(uint32_t c, size_t& slot) {
        slot = size_t(c) * tableSize_ + slot_[c];
        if (++slot_[c] == tableSize_) slot_[c] = 0;
        return next_[c]++;
    }
    uint32_t crc(uint8_t b) const { return crc_[b]; }
    uint8_t at(uint32_t i, uint32_t k) const {
        uint32_t j = i + k;
        return ring_[j >= bufferLength_ ? j - bufferLength_ : j];
    }

    const uint8_t* ring_;
    uint32_t bufferLength_;
    uint32_t maxAge_;
    uint32_t tableSize_;
    bool dataEnded_ = false;
    std::unique_ptr<uint32_t[], mMatchFinderFree> heads_;  // kContexts x kHashSize entry numbers

private:
    uint32_t next_[kContexts];  // number of the next entry (0 means none)
    uint32_t slot_[kContexts];  // ring slot of the next entry
    uint32_t crc_[256];
};

// Per context a hash of three bytes into binary trees of the context's last tableSize positions.
class mRolzMatchFinder_BinTree : public mRolzMatchFinder {
public:
    static constexpr int32_t kMaxDepth = 500;
    static constexpr int32_t kFullMatch = 257;
    static constexpr int32_t kShortStopLevel = 512;
    static constexpr int32_t kShortStopLength = 128;

    // The depth of the tree walk and the length at which it stops: the encoder's level, how long a match
    // must be to be taken at once, sets both (see searchDepthFor and stopLengthFor); kMaxDepth and
    // kFullMatch without a level. A walk stops at the first candidate that shares stopLength bytes with the
    // searched position; the new position takes its place in the tree, and the match is measured in full.
    mRolzMatchFinder_BinTree(const uint8_t* ring, uint32_t bufferLength, uint32_t lookahead, int32_t tableSize,
                             int32_t depth = kMaxDepth, int32_t stopLength = kFullMatch);
    // 16 nodes plus one per 32 of the level, up to kMaxDepth: deeper walks find hardly any better match.
    static int32_t searchDepthFor(int32_t level);
    // kFullMatch, and a shorter length from the highest levels on (kShortStopLevel).
    static int32_t stopLengthFor(int32_t level);

    int32_t findMatches(uint32_t c, uint64_t x, uint32_t xi, int32_t maxLength, uint32_t* lengths) override;
    void insertOnly(uint32_t c, uint64_t x) override;
    uint32_t positionOf(uint32_t c, uint32_t v) const override;

private:
    struct Node {
        uint32_t left, right, pos;
    };
    uint32_t storeNode(uint32_t c, uint64_t x);
    // Fetches node m of context c into the cache when it is one of the last tableSize entries before the
    // entry numbered `number` (0 is no node).
    // Always inlined: a call of a function whose only effect is a prefetch counts as free of effects, and
    // the compiler may drop it before it would be inlined.
    __attribute__((always_inline)) void prefetchNode(uint32_t c, uint32_t number, uint32_t m) const {
        if (m != 0 && number - m < tableSize_) __builtin_prefetch(&nodes_[slotOf(c, m)]);
    }

    int32_t depth_;
    int32_t stopLength_;
    std::unique_ptr<Node[], mMatchFinderFree> nodes_;
};

// Per context a hash of five bytes into chains of the context's last tableSize positions, followed for
// at most chainLimit candidates.
class mRolzMatchFinder_HashTable : public mRolzMatchFinder {
public:
    mRolzMatchFinder_HashTable(const uint8_t* ring, uint32_t bufferLength, uint32_t lookahead, int32_t tableSize,
                               int32_t chainLimit);

    int32_t findMatches(uint32_t c, uint64_t x, uint32_t xi, int32_t maxLength, uint32_t* lengths) override;
    void insertOnly(uint32_t c, uint64_t x) override;
    uint32_t positionOf(uint32_t c, uint32_t v) const override;

private:
    int32_t chainLimit_;
    std::unique_ptr<uint32_t[], mMatchFinderFree> positions_;  // kContexts x tableSize
    std::unique_ptr<uint16_t[], mMatchFinderFree> deltas_;     // to the previous entry with the same hash
};
