#include "package/rolz/mRolzMatchFinder.h"

#include <cstdlib>
#include <cstring>

#include "package/rolz/mFastCodec.h"

mRolzMatchFinder_BinTree::mRolzMatchFinder_BinTree(const uint8_t* ring, uint32_t bufferLength,
                                                   uint32_t lookahead, int32_t tableSize)
    : ring_(ring), bufferLength_(bufferLength), maxAge_(bufferLength - lookahead), tableSize_(uint32_t(tableSize)) {
    heads_.reset(new uint32_t[size_t(256) * kHashSize]());
    nodes_.reset(new Node[size_t(256) * tableSize_]);
    for (int i = 0; i < 256; ++i) {
        next_[i] = 1;
        slot_[i] = 0;
        uint32_t c = uint32_t(i) << 24;
        for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        crc_[i] = c;
    }
}

uint32_t mRolzMatchFinder_BinTree::storeNode(uint32_t c, uint64_t x) {
    uint32_t number = next_[c];
    Node& n = nodes_[size_t(c) * tableSize_ + slot_[c]];
    n.left = n.right = 0;
    n.pos = uint32_t(x);
    if (++slot_[c] == tableSize_) slot_[c] = 0;
    ++next_[c];
    return number;
}

void mRolzMatchFinder_BinTree::insertOnly(uint32_t c, uint64_t x) { storeNode(c, x); }

uint32_t mRolzMatchFinder_BinTree::positionOf(uint32_t c, uint32_t v) const {
    int64_t s = int64_t(slot_[c]) - 1 - int64_t(v);
    if (s < 0) s += tableSize_;
    return nodes_[size_t(c) * tableSize_ + size_t(s)].pos;
}

int32_t mRolzMatchFinder_BinTree::compare(uint32_t a, uint32_t b, int32_t maxLength) const {
    int32_t n = 0;
    if (maxLength <= 0) return 0;
    if (a + uint32_t(maxLength) <= bufferLength_ && b + uint32_t(maxLength) <= bufferLength_) {
        const uint8_t* p = ring_ + a;
        const uint8_t* q = ring_ + b;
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
    while (n < maxLength && ring_[a] == ring_[b]) {
        ++n;
        if (++a == bufferLength_) a = 0;
        if (++b == bufferLength_) b = 0;
    }
    return n;
}

int32_t mRolzMatchFinder_BinTree::findMatches(uint32_t c, uint64_t x, uint32_t xi, int32_t maxLength,
                                              uint32_t* lengths) {
    auto at = [&](uint32_t i, uint32_t k) {
        uint32_t j = i + k;
        return ring_[j >= bufferLength_ ? j - bufferLength_ : j];
    };
    uint32_t h = ((crc_[at(xi, 2)] >> 13) ^ (crc_[at(xi, 1)] >> 7) ^ crc_[at(xi, 0)]) & (kHashSize - 1);
    uint32_t& head = heads_[size_t(c) * kHashSize + h];
    uint32_t m = head;
    const uint32_t number = storeNode(c, x);
    head = number;
    Node& fresh = node(c, number);
    uint32_t* smaller = &fresh.left;
    uint32_t* larger = &fresh.right;
    int32_t lenSmaller = 0, lenLarger = 0, best = 0;
    const int32_t full = maxLength < kFullMatch ? maxLength : kFullMatch;

    for (int32_t depth = kMaxDepth; depth > 0; --depth) {
        uint32_t v = number - m;
        if (m == 0 || v == 0 || v >= tableSize_) break;
        Node& cand = node(c, m);
        uint32_t age = uint32_t(x) - cand.pos;
        if (age == 0 || age > maxAge_) break;
        uint32_t ci = xi >= age ? xi - age : xi + bufferLength_ - age;
        int32_t len = lenSmaller < lenLarger ? lenSmaller : lenLarger;
        uint32_t ai = xi + uint32_t(len), bi = ci + uint32_t(len);
        if (ai >= bufferLength_) ai -= bufferLength_;
        if (bi >= bufferLength_) bi -= bufferLength_;
        len += compare(bi, ai, full - len);
        if (len > best) {
            int32_t reported = len;
            if (len >= full && lengths && maxLength > full) {
                uint32_t ae = xi + uint32_t(len), be = ci + uint32_t(len);
                if (ae >= bufferLength_) ae -= bufferLength_;
                if (be >= bufferLength_) be -= bufferLength_;
                reported += compare(be, ae, maxLength - len);
            }
            if (lengths)
                for (int32_t l = best + 1; l <= reported; ++l) lengths[l] = v;
            best = reported;
        }
        if (len >= full) {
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
