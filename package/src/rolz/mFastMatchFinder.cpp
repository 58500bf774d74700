/*
 * Searches a ring buffer for earlier copies of the bytes at a position, either through binary
 * trees sorted by the bytes that follow or through chains of positions sharing a hash. A search
 * also inserts the position it starts from, so positions must come in ascending order, each once.
 * Table entries hold the position plus one, which leaves 0 free to mean empty. Distances back go
 * into an array indexed by match length, and the longest length found is returned.
 */
#include "package/rolz/mFastMatchFinder.h"

#include <new>

#include "package/rolz/mFastCodec.h"


// The mask must be a power of two less one. The shifts work on a signed value, so a fourth byte of
// 128 or more fills the high bits with ones; an unsigned shift would spread positions differently.
uint32_t mFastMatchFinder::hash4(uint32_t xi, uint32_t mask) const {
    int32_t v = int32_t(uint32_t(at(xi, 0)) | uint32_t(at(xi, 1)) << 8 | uint32_t(at(xi, 2)) << 16 |
                        uint32_t(at(xi, 3)) << 24);
    return uint32_t((v >> 19) ^ (v >> 7) ^ v) & mask;
}

// ---------------------------------------------------------------------------------------------------

mFastMatchFinder_BinTree::mFastMatchFinder_BinTree(const uint8_t* ring, uint32_t bufferLength, uint32_t lookahead,
                                                   int32_t minMatch, int32_t depth)
    : mFastMatchFinder(ring, bufferLength, lookahead), depth_(depth) {
    uint32_t heads = maxAge_ > 131072 ? 262144 : 131072;
    hashMask_ = heads - 1;
    heads_.reset(mZeroedTable<uint32_t>(heads));
    if (minMatch <= 3) hash3_.reset(mZeroedTable<uint32_t>(kHash3Size));
    // Two links per ring position: entry 2 * xi leads to strings sorting lower, entry 2 * xi + 1
    // to those sorting higher.
    children_.reset(mZeroedTable<uint32_t>(size_t(bufferLength) * 2));
}

int32_t mFastMatchFinder_BinTree::findMatches(uint64_t x, uint32_t xi, int32_t maxLength, uint32_t* lengths) {
    const uint32_t cur = uint32_t(x) + 1;
    int32_t best = 0;
    if (hash3_) {
        uint32_t w = uint32_t(at(xi, 0)) | uint32_t(at(xi, 1)) << 8 | uint32_t(at(xi, 2)) << 16;
        uint32_t& slot = hash3_[(w & 0x3FFFF) ^ (w >> 7)];
        // Unsigned subtraction gives the right distance even after 32-bit positions wrap: cur 3
        // and slot 4294967290 give 9.
        uint32_t age = cur - slot;
        if (slot != 0 && age != 0 && age <= maxAge_) {
            int32_t len = compare(back(xi, age), xi, maxLength);
            if (len >= 2) {
                if (lengths)
                    for (int32_t l = 1; l <= len; ++l) lengths[l] = age;
                best = len;
            }
        }
        slot = cur;
    }

    uint32_t& head = heads_[hash4(xi, hashMask_)];
    uint32_t m = head;
    head = cur;
    // The new position becomes the root. These two pointers mark the links still open on either
    // side; the walk hangs each candidate on one of them and finally closes both with 0, dropping
    // whatever it did not reach.
    uint32_t* smaller = &children_[size_t(xi) * 2];
    uint32_t* larger = smaller + 1;
    int32_t lenSmaller = 0, lenLarger = 0;
    const int32_t full = maxLength < kFullMatch ? maxLength : kFullMatch;

    for (int32_t depth = depth_; depth > 0; --depth) {
        uint32_t age = cur - m;
        // Beyond maxAge_ the ring bytes and links of a position may belong to a newer one, so the
        // walk must not follow it.
        if (m == 0 || age == 0 || age > maxAge_) break;
        uint32_t ci = back(xi, age);
        // The nodes left to visit sort between the last smaller and the last larger candidate, so
        // they share at least the shorter of those two prefixes with the new position.
        const int32_t len = mMeasureTreeCandidate(ring_, bufferLength_, xi, ci,
                                                  lenSmaller < lenLarger ? lenSmaller : lenLarger, full, maxLength,
                                                  lengths, age, best);
        uint32_t* cand = &children_[size_t(ci) * 2];
        if (len >= full) {
            // Cut short by the end of the data, the candidate's subtrees are ordered by bytes the new
            // position may not share once more data comes: the walk ends there, as when the depth runs out.
            // With no more data, later walks are cut shorter still and the order holds for them.
            if (full < kFullMatch && !dataEnded_) break;
            // The new node replaces the candidate in the tree.
            *smaller = cand[0];
            *larger = cand[1];
            return best;
        }
        if (at(ci, uint32_t(len)) < at(xi, uint32_t(len))) {
            *smaller = m;
            // The candidate and its lower subtree sort below the new position; only its higher
            // subtree can still hold nodes for both sides.
            smaller = &cand[1];
            lenSmaller = len;
            m = cand[1];
        } else {
            *larger = m;
            larger = &cand[0];
            lenLarger = len;
            m = cand[0];
        }
    }
    *smaller = 0;
    *larger = 0;
    return best;
}

// ---------------------------------------------------------------------------------------------------

mFastMatchFinder_HashTable::mFastMatchFinder_HashTable(const uint8_t* ring, uint32_t bufferLength,
                                                       uint32_t lookahead, int32_t depth)
    : mFastMatchFinder(ring, bufferLength, lookahead), depth_(depth) {
    uint32_t heads = maxAge_ > 131072 ? 131072 : 16384;
    hashMask_ = heads - 1;
    heads_.reset(mZeroedTable<uint32_t>(heads));
    chain_.reset(mZeroedTable<uint32_t>(bufferLength));
}

int32_t mFastMatchFinder_HashTable::compare(uint32_t a, uint32_t b, int32_t maxLength) const {
    M_FAST_CODEC_ASSERT(a < bufferLength_ && b < bufferLength_, "index1<buffer_length && index2<buffer_length");
    return mFastMatchFinder::compare(a, b, maxLength);
}

int32_t mFastMatchFinder_HashTable::findMatches(uint64_t x, uint32_t xi, int32_t maxLength, uint32_t* lengths) {
    const uint32_t cur = uint32_t(x) + 1;
    uint32_t& head = heads_[hash4(xi, hashMask_)];
    uint32_t m = head;
    head = cur;
    // Links to the previous head of the same hash, so a chain runs from newest to oldest.
    chain_[xi] = m;
    int32_t best = 0;
    for (int32_t depth = depth_; depth > 0; --depth) {
        uint32_t age = cur - m;
        if (m == 0 || age == 0 || age > maxAge_) break;
        uint32_t ci = back(xi, age);
        // A longer match must agree at index best, so one byte rejects most losers. The test
        // against maxLength comes first to keep that index inside the permitted length.
        if (best == 0 || (best < maxLength && at(ci, uint32_t(best)) == at(xi, uint32_t(best)))) {
            int32_t len = compare(ci, xi, maxLength);
            if (len > best) {
                // Shorter lengths keep their nearer distance: a match of 4 at age 10, then one of
                // 6 at age 50, leaves 10 in entries 1 to 4 and 50 in 5 and 6.
                if (lengths)
                    for (int32_t l = best + 1; l <= len; ++l) lengths[l] = age;
                best = len;
                if (best >= maxLength) break;
            }
        }
        m = chain_[ci];
    }
    return best;
}
