#include "package/rolz/mRolzMatchFinder.h"

#include <cstring>
#include <new>

mRolzMatchFinder::mRolzMatchFinder(const uint8_t* ring, uint32_t bufferLength, uint32_t lookahead,
                                   int32_t tableSize)
    : ring_(ring), bufferLength_(bufferLength), maxAge_(bufferLength - lookahead), tableSize_(uint32_t(tableSize)) {
    heads_.reset(mZeroedTable<uint32_t>(size_t(kContexts) * kHashSize));
    for (int i = 0; i < 256; ++i) {
        next_[i] = 1;
        slot_[i] = 0;
        uint32_t c = uint32_t(i) << 24;
        for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        crc_[i] = c;
    }
}

// ---------------------------------------------------------------------------------------------------

int32_t mRolzMatchFinder_BinTree::searchDepthFor(int32_t level) {
    const int32_t depth = 16 + (level > 0 ? level / 32 : 0);
    return depth < kMaxDepth ? depth : kMaxDepth;
}

int32_t mRolzMatchFinder_BinTree::stopLengthFor(int32_t level) {
    // At the highest levels a walk that goes on past long candidates mostly keeps old positions in the
    // tree beside newer ones with the same bytes; stopping there and replacing them leaves the nearer
    // (cheaper) positions findable, and the walks shorter.
    return level >= kShortStopLevel ? kShortStopLength : kFullMatch;
}

mRolzMatchFinder_BinTree::mRolzMatchFinder_BinTree(const uint8_t* ring, uint32_t bufferLength,
                                                   uint32_t lookahead, int32_t tableSize, int32_t depth,
                                                   int32_t stopLength)
    : mRolzMatchFinder(ring, bufferLength, lookahead, tableSize), depth_(depth),
      stopLength_(stopLength < 1 ? 1 : stopLength) {
    nodes_.reset(mZeroedTable<Node>(size_t(kContexts) * tableSize_));
}

uint32_t mRolzMatchFinder_BinTree::storeNode(uint32_t c, uint64_t x) {
    size_t slot;
    uint32_t number = take(c, slot);
    Node& n = nodes_[slot];
    n.left = n.right = 0;
    n.pos = uint32_t(x);
    // A context's nodes are taken in order, each long after its last use: the next ones are fetched ahead.
    __builtin_prefetch(&n + 6, 1);
    return number;
}

void mRolzMatchFinder_BinTree::insertOnly(uint32_t c, uint64_t x) { storeNode(c, x); }

uint32_t mRolzMatchFinder_BinTree::positionOf(uint32_t c, uint32_t v) const { return nodes_[slotBefore(c, v)].pos; }

int32_t mRolzMatchFinder_BinTree::findMatches(uint32_t c, uint64_t x, uint32_t xi, int32_t maxLength,
                                              uint32_t* lengths) {
    uint32_t h = ((crc(at(xi, 2)) >> 13) ^ (crc(at(xi, 1)) >> 7) ^ crc(at(xi, 0))) & (kHashSize - 1);
    uint32_t& head = heads_[size_t(c) * kHashSize + h];
    {
        // Positions are searched in order: the tree head of the one after the next is fetched ahead, and
        // the root node of the next one (whose head was fetched one search earlier). Their bytes may not
        // have arrived yet; then the hints are merely useless.
        const uint32_t c1 = at(xi, 0) | ((at(xi, bufferLength_ - 1) & 0x40u) << 1);
        const uint32_t h1 = ((crc(at(xi, 3)) >> 13) ^ (crc(at(xi, 2)) >> 7) ^ crc(at(xi, 1))) & (kHashSize - 1);
        const uint32_t c2 = at(xi, 1) | ((at(xi, 0) & 0x40u) << 1);
        const uint32_t h2 = ((crc(at(xi, 4)) >> 13) ^ (crc(at(xi, 3)) >> 7) ^ crc(at(xi, 2))) & (kHashSize - 1);
        __builtin_prefetch(&heads_[size_t(c2) * kHashSize + h2]);
        prefetchNode(c1, nextNumber(c1), heads_[size_t(c1) * kHashSize + h1]);
    }
    uint32_t m = head;
    const uint32_t number = storeNode(c, x);
    head = number;
    Node& fresh = nodes_[slotOf(c, number)];
    uint32_t* smaller = &fresh.left;
    uint32_t* larger = &fresh.right;
    int32_t lenSmaller = 0, lenLarger = 0, best = 0;
    const int32_t full = maxLength < stopLength_ ? maxLength : stopLength_;

    for (int32_t depth = depth_; depth > 0; --depth) {
        uint32_t v = number - m;
        if (m == 0 || v == 0 || v >= tableSize_) break;
        Node& cand = nodes_[slotOf(c, m)];
        // The walk goes on at one of the two children, known only once the candidate's bytes (far away
        // in the ring) are compared: both are fetched meanwhile.
        prefetchNode(c, number, cand.left);
        prefetchNode(c, number, cand.right);
        uint32_t age = uint32_t(x) - cand.pos;
        if (age == 0 || age > maxAge_) break;
        uint32_t ci = xi >= age ? xi - age : xi + bufferLength_ - age;
        const int32_t len = mMeasureTreeCandidate(ring_, bufferLength_, xi, ci,
                                                  lenSmaller < lenLarger ? lenSmaller : lenLarger, full, maxLength,
                                                  lengths, v, best);
        if (len >= full) {
            // Cut short by the end of the data, the candidate's subtrees are ordered by bytes the new
            // position may not share once more data comes: the walk ends there, as when the depth runs out.
            // With no more data, later walks are cut shorter still and the order holds for them.
            if (full < stopLength_ && !dataEnded_) break;
            // The new node replaces the candidate in the tree.
            *smaller = cand.left;
            *larger = cand.right;
            return best;
        }
        if (at(ci, uint32_t(len)) < at(xi, uint32_t(len))) {
            *smaller = m;
            smaller = &cand.right;
            lenSmaller = len;
            m = cand.right;
        } else {
            *larger = m;
            larger = &cand.left;
            lenLarger = len;
            m = cand.left;
        }
    }
    *smaller = 0;
    *larger = 0;
    return best;
}

// ---------------------------------------------------------------------------------------------------

mRolzMatchFinder_HashTable::mRolzMatchFinder_HashTable(const uint8_t* ring, uint32_t bufferLength,
                                                       uint32_t lookahead, int32_t tableSize, int32_t chainLimit)
    : mRolzMatchFinder(ring, bufferLength, lookahead, tableSize), chainLimit_(chainLimit) {
    positions_.reset(mZeroedTable<uint32_t>(size_t(kContexts) * tableSize_));
    deltas_.reset(mZeroedTable<uint16_t>(size_t(kContexts) * tableSize_));
}

void mRolzMatchFinder_HashTable::insertOnly(uint32_t c, uint64_t x) {
    size_t slot;
    take(c, slot);
    positions_[slot] = uint32_t(x);
    deltas_[slot] = 0;
}

uint32_t mRolzMatchFinder_HashTable::positionOf(uint32_t c, uint32_t v) const {
    return positions_[slotBefore(c, v)];
}

int32_t mRolzMatchFinder_HashTable::findMatches(uint32_t c, uint64_t x, uint32_t xi, int32_t maxLength,
                                                uint32_t* lengths) {
    uint32_t h = ((crc(at(xi, 4)) >> 17) ^ (crc(at(xi, 3)) >> 13) ^ (crc(at(xi, 2)) >> 9) ^
                  (crc(at(xi, 1)) >> 5) ^ crc(at(xi, 0))) &
                 (kHashSize - 1);
    uint32_t& head = heads_[size_t(c) * kHashSize + h];
    uint32_t m = head;
    size_t slot;
    const uint32_t number = take(c, slot);
    positions_[slot] = uint32_t(x);
    deltas_[slot] = m != 0 && number - m < 65536 ? uint16_t(number - m) : 0;
    head = number;

    int32_t best = 0;
    for (int32_t n = 0; n < chainLimit_ && m != 0; ++n) {
        uint32_t v = number - m;
        if (v == 0 || v >= tableSize_) break;
        size_t s = slotOf(c, m);
        uint32_t age = uint32_t(x) - positions_[s];
        if (age == 0 || age > maxAge_) break;
        uint32_t ci = xi >= age ? xi - age : xi + bufferLength_ - age;
        // Only a candidate that beats the best so far is compared in full.
        if (best == 0 || (best < maxLength && at(ci, uint32_t(best)) == at(xi, uint32_t(best)))) {
            int32_t len = compare(ci, xi, maxLength);
            if (len > best) {
                if (lengths)
                    for (int32_t l = best + 1; l <= len; ++l) lengths[l] = v;
                best = len;
                if (best >= maxLength) break;
            }
        }
        uint32_t d = deltas_[s];
        if (d == 0) break;
        m -= d;
    }
    return best;
}
