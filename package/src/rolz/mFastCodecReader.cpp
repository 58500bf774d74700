// The rolz decoder. decodeUntil is the hot loop: the range decoder's state lives in locals (registers)
// while packets are decoded, the input is topped up once per packet so that single bytes are read
// without a check, and matches are copied in blocks where they neither wrap the ring nor overlap.
#include <bit>
#include <cstdlib>
#include <cstring>

#include "package/base/mLogger.h"
#include "package/rolz/mFastCodec.h"
#include "package/rolz/mLargeTable.h"
#include "package/rolz/mPwcmTools.h"

namespace {

constexpr uint8_t kResidualExtra[16] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
constexpr uint8_t kResidualOffset[16] = {0, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192};
// An encoder sends one image-parameter packet per image region; far more in a row without a byte
// between them only come from damaged input (and would otherwise never end).
constexpr int32_t kMaxImageParameterRun = 1024;
// Extra-bit fields up to this width have their run of position entries fetched while the bits decode.
constexpr int32_t kPrefetchBits = 6;

#define M_ROLZ_INLINE inline __attribute__((always_inline))

// A model after its bit, by adaptation shift (3 to 5), model and bit: next[shift - 3][2 * p + bit]. One
// load after the bit instead of both outcomes computed before it and one selected.
struct AdaptTables {
    uint16_t next[3][4096];
    constexpr AdaptTables() : next() {
        for (int shift = 3; shift <= 5; ++shift)
            for (uint32_t p = 0; p < 2048; ++p) {
                next[shift - 3][2 * p] = uint16_t(p + ((2048 - p) >> shift));
                next[shift - 3][2 * p + 1] = uint16_t(p - (p >> shift));
            }
    }
};
constexpr AdaptTables kAdapt;

// The range decoder as decodeUntil uses it: a value type whose fields the compiler keeps in registers.
// The interval is [low, high] and code the value read so far, in it. The caller guarantees that enough
// input follows `in` for every byte a packet can take.
struct RangeDecoder {
    uint32_t low, high, code;
    const uint8_t* in;

    uint32_t width() const { return high - low; }
    // Shifts out the top byte while both ends of the interval share it.
    M_ROLZ_INLINE void normalise() {
        while (__builtin_expect((low ^ high) < (1u << 24), 0)) {
            low <<= 8;
            high = (high << 8) | 0xFF;
            code = (code << 8) | *in++;
        }
    }
    // Splits the interval after low + split (the part of a 0) and selects, with conditional moves, the
    // outcome, the new end and `extra` (0 to 2) more values (each becomes its ifOne when the bit is 1):
    // the coded bits of literals and distances are too random for a branch.
    template <int extra>
    M_ROLZ_INLINE uint32_t take(uint32_t split, uint32_t& first, uint32_t firstIfOne, uint32_t& second,
                                uint32_t secondIfOne) {
        const uint32_t last0 = low + split, first1 = last0 + 1;
        uint32_t l = low, h = high, v = first, w = second;
#if defined(__x86_64__)
        uint8_t b;
#define M_ROLZ_TAKE_HEAD "cmpl %[last0], %[code]\n\tseta %[b]\n\tcmova %[first1], %[l]\n\tcmovbe %[last0], %[h]"
        if constexpr (extra == 0) {
            asm(M_ROLZ_TAKE_HEAD
                : [l] "+r"(l), [h] "+r"(h), [b] "=&q"(b)
                : [code] "r"(code), [last0] "r"(last0), [first1] "r"(first1)
                : "cc");
        } else if constexpr (extra == 1) {
            asm(M_ROLZ_TAKE_HEAD "\n\tcmova %[v1], %[v]"
                : [l] "+r"(l), [h] "+r"(h), [v] "+r"(v), [b] "=&q"(b)
                : [code] "r"(code), [last0] "r"(last0), [first1] "r"(first1), [v1] "r"(firstIfOne)
                : "cc");
        } else {
            asm(M_ROLZ_TAKE_HEAD "\n\tcmova %[v1], %[v]\n\tcmova %[w1], %[w]"
                : [l] "+r"(l), [h] "+r"(h), [v] "+r"(v), [w] "+r"(w), [b] "=&q"(b)
                : [code] "r"(code), [last0] "r"(last0), [first1] "r"(first1), [v1] "r"(firstIfOne),
                  [w1] "r"(secondIfOne)
                : "cc");
        }
#undef M_ROLZ_TAKE_HEAD
#else
        const uint32_t b = code > last0;
        l = b ? first1 : l;
        h = b ? h : last0;
        v = b ? firstIfOne : v;
        w = b ? secondIfOne : w;
#endif
        low = l;
        high = h;
        if constexpr (extra >= 1) first = v;
        if constexpr (extra >= 2) second = w;
        normalise();
        return b;
    }
    M_ROLZ_INLINE uint32_t take(uint32_t split) {
        uint32_t unused = 0;
        return take<0>(split, unused, 0, unused, 0);
    }
    M_ROLZ_INLINE uint32_t bit(uint16_t& p, int shift) {
        const uint32_t pv = p;
        const uint32_t b = take((width() >> 11) * pv);
        p = kAdapt.next[shift - 3][2 * pv + b];
        return b;
    }
    // A bit with the model in slot, whose value pv the caller has loaded; the bit picks the next model,
    // child0 or child1, both loaded beforehand so that the next split does not wait for a load that
    // depends on this bit. child receives the one picked.
    M_ROLZ_INLINE uint32_t bitThen(uint16_t& slot, uint32_t pv, int shift, uint32_t child0, uint32_t child1,
                                   uint32_t& child) {
        child = child0;
        uint32_t unused = 0;
        const uint32_t b = take<1>((width() >> 11) * pv, child, child1, unused, 0);
        slot = kAdapt.next[shift - 3][2 * pv + b];
        return b;
    }
    M_ROLZ_INLINE uint32_t directBit() { return take(width() >> 1); }
    M_ROLZ_INLINE uint32_t directBits(int n) {  // most significant first
        uint32_t v = 0;
        for (int k = 0; k < n; ++k) v = (v << 1) | directBit();
        return v;
    }
    M_ROLZ_INLINE uint32_t escapeBit() { return take(width() >> 11); }
    M_ROLZ_INLINE uint32_t mixedBit(int p1) {  // p1: probability of a 1 in 1/4096
        uint32_t p0 = uint32_t(4096 - p1);
        if (p0 == 0) p0 = 1;
        return take((width() >> 12) * p0);
    }
    M_ROLZ_INLINE uint32_t tree(uint16_t* models, int levels, int shift) {
        uint32_t node = 1;
        uint32_t p = models[1];
        for (int k = 1; k < levels; ++k)
            node = 2 * node + bitThen(models[node], p, shift, models[2 * node], models[2 * node + 1], p);
        node = 2 * node + bit(models[node], shift);
        return node - (1u << levels);
    }
};

M_ROLZ_INLINE void copy8(uint8_t* dst, const uint8_t* src) {
    uint64_t v;
    std::memcpy(&v, src, 8);
    std::memcpy(dst, &v, 8);
}

M_ROLZ_INLINE void copy4(uint8_t* dst, const uint8_t* src) {
    uint32_t v;
    std::memcpy(&v, src, 4);
    std::memcpy(dst, &v, 4);
}

// dst[j] = dst[j - d] for j < len, in order (an LZ77 match within one piece of the ring, d >= 1); never
// touches a byte past dst + len.
M_ROLZ_INLINE void copyMatch(uint8_t* dst, uint32_t d, uint32_t len) {
    const uint8_t* src = dst - d;
    if (d >= 8) {
        if (len >= 8) {
            uint32_t j = 0;
            for (; j + 8 <= len; j += 8) copy8(dst + j, src + j);
            // The last word ends at the match end; the bytes it reads are final since d >= 8.
            if (j < len) copy8(dst + len - 8, src + len - 8);
        } else if (len >= 4) {
            copy4(dst, src);
            copy4(dst + len - 4, src + len - 4);
        } else {
            for (uint32_t j = 0; j < len; ++j) dst[j] = src[j];
        }
        return;
    }
    if (d == 1) {
        std::memset(dst, src[0], len);
        return;
    }
    // A short period: the first bytes one by one up to a multiple of d of at least 8, then words at that
    // distance, which repeats the same pattern.
    const uint32_t period = d * ((8 + d - 1) / d);
    const uint32_t head = len < period ? len : period;
    for (uint32_t j = 0; j < head; ++j) dst[j] = src[j];
    if (len <= period) return;
    uint32_t j = period;
    for (; j + 8 <= len; j += 8) copy8(dst + j, dst + j - period);
    // dst[j] = dst[j - period] holds from j = period on only.
    if (j < len && len - 8 >= period) copy8(dst + len - 8, dst + len - 8 - period);
    else
        for (; j < len; ++j) dst[j] = dst[j - period];
}

M_ROLZ_INLINE void prefetchLines(const void* p, int bytes) {
    const char* c = static_cast<const char*>(p);
    for (int line = 0; line < bytes; line += 64) __builtin_prefetch(c + line);
}

// The literal decoders run on their own registers: inside the packet loop the coder's state would be
// spilled. A context's order-1 model starts as a copy of the order-0 model when first used (0 = unused);
// the two models the next bit may use are loaded before this one is decoded.
M_ROLZ_INLINE uint32_t plainLiteral(RangeDecoder& coder, uint16_t* o1, uint16_t* o0) {
    RangeDecoder rc = coder;
    uint32_t node = 1;
    uint32_t p1 = o1[1];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        uint32_t y;
        if (__builtin_expect(p1 != 0, 1)) {
            if (k < 7) y = rc.bitThen(o1[node], p1, 4, o1[2 * node], o1[2 * node + 1], p1);
            else y = rc.bit(o1[node], 4);
        } else {
            uint16_t& p0 = o0[node];
            y = rc.bit(p0, 4);
            o1[node] = p0;
            if (k < 7) p1 = o1[2 * node + y];
        }
        node = 2 * node + y;
    }
    coder = rc;
    return node;
}

__attribute__((noinline)) uint32_t decodePlainLiteral(RangeDecoder& coder, uint16_t* o1, uint16_t* o0) {
    return plainLiteral(coder, o1, o0);
}

// A matched literal's models also follow the bits of the byte m at the latest distance: the upper half
// of a context's models where that bit is 1.
__attribute__((noinline)) uint32_t decodeMatchedLiteral(RangeDecoder& coder, uint16_t* o1, uint16_t* o0, uint32_t m) {
    RangeDecoder rc = coder;
    uint32_t node = 1;
    uint32_t p1 = o1[((m >> 7) & 1) * 256 + 1];
#pragma GCC unroll 8
    for (int k = 7; k >= 0; --k) {
        const uint32_t index = ((m >> k) & 1) * 256 + node;
        const uint32_t children = k > 0 ? ((m >> (k - 1)) & 1) * 256 + 2 * node : 0;
        uint32_t y;
        if (__builtin_expect(p1 != 0, 1)) {
            if (k > 0) y = rc.bitThen(o1[index], p1, 4, o1[children], o1[children + 1], p1);
            else y = rc.bit(o1[index], 4);
        } else {
            uint16_t& p0 = o0[index];
            y = rc.bit(p0, 4);
            o1[index] = p0;
            if (k > 0) p1 = o1[children + y];
        }
        node = 2 * node + y;
    }
    coder = rc;
    return node;
}

// Remembers the positions x .. x + n - 1 of a packet whose bytes are p[0 .. n - 1] (p[-2] and p[-1] are the
// two bytes before it) in their contexts' rings of t entries. head[c] is the index in positions of context c's
// next entry. Positions are taken two at a time: the head of one context would otherwise be loaded only after
// the entry of the one before was stored, a serial chain through memory. The bytes roll through registers.
template <bool kPowerOfTwo>
M_ROLZ_INLINE void insertPacket(uint32_t* positions, uint32_t* head, bool* full, uint32_t t, const uint8_t* p,
                                const uint8_t* s, uint32_t n, uint32_t x) {
    // The entry after h in context c's ring.
    const auto advance = [&](uint32_t h, uint32_t c) {
        uint32_t next = h + 1;
        bool wrapped;
        if constexpr (kPowerOfTwo) wrapped = (next & (t - 1)) == 0;
        else wrapped = next == (c + 1) * t;
        if (__builtin_expect(wrapped, 0)) {
            next -= t;
            full[c] = true;
        }
        return next;
    };
    const auto insertPair = [&](uint32_t c1, uint32_t c2) {
        const uint32_t h1 = head[c1];
        uint32_t h2 = head[c2];
        const uint32_t n1 = advance(h1, c1);
        if (__builtin_expect(c1 == c2, 0)) h2 = n1;
        const uint32_t n2 = advance(h2, c2);
        head[c1] = n1;
        head[c2] = n2;
        positions[h1] = x;
        positions[h2] = x + 1;
        x += 2;
        // A context's ring is written in order, each line long after its last use: the next line is
        // fetched ahead.
        __builtin_prefetch(positions + h1 + 16, 1);
        __builtin_prefetch(positions + h2 + 16, 1);
    };
    const uint8_t* const end = p + n;
    const uint8_t* q = p;
    // Eight contexts at a time from two words: bit 6 of each byte before the previous one moves to bit 7
    // of its byte, which no carry crosses. The words are read from s, a copy of the packet's bytes (a
    // match's source): a word over the bytes a match has just stored would wait until they reach the cache.
    for (; end - q >= 8; q += 8) {
        uint64_t w1, w2;
        if (q == p) {
            uint64_t w;
            std::memcpy(&w, s, 8);
            if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
            w1 = (w << 8) | p[-1];
            w2 = (w << 16) | (uint64_t(p[-1]) << 8) | p[-2];
            if constexpr (std::endian::native == std::endian::big) {
                w1 = __builtin_bswap64(w1);
                w2 = __builtin_bswap64(w2);
            }
        } else {
            std::memcpy(&w1, s + (q - p) - 1, 8);
            std::memcpy(&w2, s + (q - p) - 2, 8);
        }
        uint64_t c = w1 | ((w2 & 0x4040404040404040ull) << 1);
        if constexpr (std::endian::native == std::endian::big) c = __builtin_bswap64(c);
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            insertPair(uint32_t(c & 255), uint32_t((c >> 8) & 255));
            c >>= 16;
        }
    }
    uint32_t b2 = q[-2], b1 = q[-1];
    for (; q + 1 < end; q += 2) {
        const uint32_t b0 = q[0];
        const uint32_t c1 = b1 | ((b2 & 0x40u) << 1), c2 = b0 | ((b1 & 0x40u) << 1);
        b2 = b0;
        b1 = q[1];
        insertPair(c1, c2);
    }
    if (q < end) {
        const uint32_t c = b1 | ((b2 & 0x40u) << 1);
        const uint32_t h = head[c];
        positions[h] = x;
        head[c] = advance(h, c);
    }
}

// What a run of literals needs of the reader.
struct LiteralRun {
    uint8_t* ring;
    uint32_t bufferLength;
    uint16_t* kind;
    uint16_t* lit1;
    uint16_t* lit0;
    uint32_t* positions;
    uint32_t* head;
    bool* full;
    uint32_t t;
};

// The packets after a literal while they are literals, on this function's own registers (for streams
// without the image predictor, with the order-1 literal tables and rolz positions): after a literal no
// literal is matched. Stops at target (false) or at a packet whose first kind decision it decoded as 0,
// not a literal (true). topUp(in) returns the input with a packet's worth of bytes after it.
template <bool kPowerOfTwo, class TopUp>
__attribute__((noinline)) bool decodeLiteralRun(const LiteralRun& r, RangeDecoder& coder, uint64_t& position,
                                                uint32_t& index, uint32_t& packetState, uint64_t target,
                                                TopUp topUp) {
    RangeDecoder rc = coder;
    uint64_t x = position;
    uint32_t xi = index, state = packetState;
    const uint32_t bl = r.bufferLength, t = r.t;
    uint32_t b1 = r.ring[xi >= 1 ? xi - 1 : bl - 1], b2 = r.ring[xi >= 2 ? xi - 2 : xi + bl - 2];
    bool stopped = false;
    while (x < target) {
        rc.in = topUp(rc.in);
        prefetchLines(r.lit1 + b1 * 256, 512);
        if (!rc.bit(r.kind[(x & 3) * 64 + state * 4], 4)) {
            stopped = true;
            break;
        }
        const uint32_t byte = plainLiteral(rc, r.lit1 + b1 * 256, r.lit0) & 255;
        r.ring[xi] = uint8_t(byte);
        const uint32_t c = b1 | ((b2 & 0x40u) << 1);
        uint32_t h = r.head[c];
        r.positions[h] = uint32_t(x);
        ++h;
        bool wrapped;
        if constexpr (kPowerOfTwo) wrapped = (h & (t - 1)) == 0;
        else wrapped = h == (c + 1) * t;
        if (__builtin_expect(wrapped, 0)) {
            h -= t;
            r.full[c] = true;
        }
        r.head[c] = h;
        b2 = b1;
        b1 = byte;
        ++x;
        if (__builtin_expect(++xi == bl, 0)) xi = 0;
        state = (state & 3) << 2;
    }
    coder = rc;
    position = x;
    index = xi;
    packetState = state;
    return stopped;
}

}  // namespace

mFastCodecReader::mFastCodecReader(mStream* source, int32_t window, bool rolz, bool useMixingModel)
    : mFastCodecBase(window, rolz, useMixingModel), source_(source) {
    if (source_) source_->AddRef();
    start();
}

mFastCodecReader::mFastCodecReader(AdoptTag, mStream* source, int32_t window, bool rolz, bool useMixingModel)
    : mFastCodecBase(window, rolz, useMixingModel), source_(source) {
    start();
}

mFastCodecReader::~mFastCodecReader() {
    if (source_) source_->Release();
    mLargeTableFree(positions_);
}

void mFastCodecReader::start() {
    if (!valid_) {
        mLogger::instance().log("ERROR", __FILE__, __LINE__, "rolz reader: window refused");
        return;
    }
    if (rolz_) {
        positions_ = static_cast<uint32_t*>(mLargeTableAlloc(size_t(256) * size_t(layout_.tableSize) * 4));
        if (!positions_) {
            valid_ = false;
            mLogger::instance().log("ERROR", __FILE__, __LINE__, "rolz reader: out of memory");
            return;
        }
        resetHeads();
    }
    in_ = refill(input_);
    for (int k = 0; k < 4; ++k) offset_ = (offset_ << 8) | *in_++;
}

void mFastCodecReader::resetHeads() {
    for (uint32_t c = 0; c < 256; ++c) head_[c] = c * uint32_t(layout_.tableSize);
}

void mFastCodecReader::restart(mStream* source) {
    if (source_) source_->Release();
    source_ = source;
    if (!valid_) return;
    restartCoding();
    inputEnd_ = input_;
    low_ = 0;
    range_ = 0xFFFFFFFF;
    offset_ = 0;
    readPos_ = 0;
    readIndex_ = 0;
    failed_ = false;
    resetHeads();
    std::memset(full_, 0, sizeof full_);
    in_ = refill(input_);
    for (int k = 0; k < 4; ++k) offset_ = (offset_ << 8) | *in_++;
}

const uint8_t* mFastCodecReader::refill(const uint8_t* in) {
    const size_t kept = size_t(inputEnd_ - in);
    std::memmove(input_, in, kept);
    uint8_t* end = input_ + kept;
    uint8_t* const limit = input_ + sizeof input_;
    while (source_ && end < limit) {
        const uint64_t got = source_->read(end, uint64_t(limit - end));
        if (got == 0) break;
        end += got;
    }
    if (limit - end < kInputSlack) {
        inputEnd_ = end;
    } else {
        // The source has ended: the coder reads zeros from here on.
        std::memset(end, 0, size_t(limit - end));
        inputEnd_ = limit;
    }
    return input_;
}

void mFastCodecReader::fail(const char* what) {
    failed_ = true;
    mLogger::instance().log("ERROR", __FILE__, __LINE__, "rolz stream is damaged: %s at position %llu", what,
                            static_cast<unsigned long long>(bufp_));
}

void mFastCodecReader::decodeUntil(uint64_t target) {
    RangeDecoder rc{low_, low_ + range_, low_ + offset_, in_};
    uint8_t* const ring = ring_;
    const uint32_t bl = layout_.bufferLength;
    const uint32_t t = uint32_t(layout_.tableSize);
    const bool tPowerOfTwo = (t & (t - 1)) == 0;
    uint32_t* const positions = positions_;
    uint32_t* const head = head_;
    const bool rolz = rolz_;
    const bool tables = lit1_ != nullptr;  // the order-1 literal tables (no mixing model)
    bool image = width_ > 0;                // changes with an image-parameter packet only
    uint64_t x = bufp_;
    uint32_t xi = bufIndex_;
    uint32_t state = state_;
    uint32_t rep[8];
    std::memcpy(rep, rep_, sizeof rep);

    const auto save = [&] {
        low_ = rc.low;
        range_ = rc.width();
        offset_ = rc.code - rc.low;
        in_ = rc.in;
        bufp_ = x;
        bufIndex_ = xi;
        state_ = state;
        std::memcpy(rep_, rep, sizeof rep);
    };
    const auto topUp = [&] {
        if (__builtin_expect(inputEnd_ - rc.in < kInputSlack, 0)) rc.in = refill(rc.in);
    };
    const LiteralRun literals{ring, bl, kind_, lit1_, lit0_, positions, head, full_, t};
    const auto topUpInput = [this](const uint8_t* in) {
        return __builtin_expect(inputEnd_ - in < kInputSlack, 0) ? refill(in) : in;
    };
    // The packet's first kind decision was decoded (as 0) by a run of literals.
    bool notLiteral = false;
    // Remembers position in the ring of context c.
    const auto insert = [&](uint32_t c, uint32_t position) {
        uint32_t h = head[c];
        positions[h] = position;
        if (__builtin_expect(++h == (c + 1) * t, 0)) {
            h -= t;
            full_[c] = true;
        }
        head[c] = h;
    };
    // A distance must point into what was decoded and is still in the ring.
    const auto distanceOk = [&](uint64_t d) { return d != 0 && d < bl && d <= x; };

    while (x < target) {
        uint32_t b1, b2;
        if (__builtin_expect(xi >= 2, 1)) {
            b1 = ring[xi - 1];
            b2 = ring[xi - 2];
        } else {
            b1 = ring[xi >= 1 ? xi - 1 : bl - 1];
            b2 = ring[xi + bl - 2];
        }
        const uint32_t context = !rolz ? 0 : b1 | ((b2 & 0x40u) << 1);
        const bool matched = (state & 3) != 0 && rep[0] != 0;
        if (tables && !notLiteral) {
            // The literal model of the previous byte is walked bit by bit; its lines load while the packet
            // kind is decoded.
            if (matched) prefetchLines(mlit1_ + b1 * 512, 1024);
            else prefetchLines(lit1_ + b1 * 256, 512);
        }

        int kind;
        for (int32_t run = 0;; ++run) {
            topUp();
            if (notLiteral) {
                notLiteral = false;
            } else if (rc.bit(kind_[(x & 3) * 64 + state * 4], 4)) {
                kind = (image && rc.bit(kind_[3], 3)) ? PKT_PIXEL : PKT_LITERAL;
                break;
            }
            if (rc.bit(kind_[state * 4 + 1], 5)) {
                kind = PKT_MATCH;
                break;
            }
            if (rc.bit(kind_[state * 4 + 2], 5)) {
                kind = PKT_SHORT_REP;
                break;
            }
            if (rc.escapeBit()) {
                kind = PKT_REP_MATCH;
                break;
            }
            if (run == kMaxImageParameterRun) {
                save();
                fail("endless image parameters");
                return;
            }
            const uint32_t n = rc.directBits(3);
            const uint32_t w = rc.directBits(int(8 + n));
            const uint32_t b = rc.directBits(2);
            setImageParameters(int32_t(w), b ? int32_t(b) : 4);
            image = width_ > 0;
        }

        uint32_t len = 1;
        // The packet's bytes where insertPacket reads them.
        const uint8_t* source = ring + xi;
        if (kind == PKT_LITERAL) {
            uint32_t node = 1;
            if (!tables) {
                const uint32_t m = matched ? ring[ringBack(xi, rep[0])] : 0;
                mixer_->begin(uint8_t(b1), ring[ringBack(xi, 2)], matched);
                for (int k = 7; k >= 0; --k) {
                    const uint32_t y = rc.mixedBit(mixer_->predict(node, (m >> k) & 1));
                    mixer_->update(y);
                    node = 2 * node + y;
                }
            } else if (!matched) {
                node = decodePlainLiteral(rc, lit1_ + b1 * 256, lit0_);
            } else {
                node = decodeMatchedLiteral(rc, mlit1_ + b1 * 512, mlit0_, ring[ringBack(xi, rep[0])]);
            }
            ring[xi] = uint8_t(node);
        } else if (kind == PKT_MATCH || kind == PKT_REP_MATCH) {
            uint64_t d;
            const uint32_t lt = uint32_t(x & 1);
            LengthModel& lm = kind == PKT_MATCH ? matchLen_ : repLen_;
            if (rc.bit(lm.choice[0], 5)) len = rc.tree(lm.low[lt], 2, 5);
            else if (rc.bit(lm.choice[1], 5)) len = 4 + rc.tree(lm.mid[lt], 4, 5);
            else len = 20 + rc.tree(lm.high, 12, 5);
            len += 2;
            if (kind == PKT_REP_MATCH) {
                uint32_t i = rc.tree(repIndex_[x & 3], 3, 5);
                d = rep[i];
                if (!distanceOk(d)) {
                    save();
                    fail("repeat distance out of range");
                    return;
                }
                // The distance used moves to the front (a fixed number of conditional moves: the index
                // is too random for a loop's exit branch).
#pragma GCC unroll 8
                for (uint32_t k = 7; k > 0; --k) rep[k] = k <= i ? rep[k - 1] : rep[k];
            } else {
                uint64_t v;
                if (len == 2) {
                    v = 1 + rc.tree(shortDist_, 4, 5);
                } else {
                    const uint32_t lc = len - 2 < 3 ? len - 2 : 3;
                    const uint32_t y = rc.tree(distSym_ + lc * 256, layout_.offsetTreeLevels, 5);
                    if (y == 0) {
                        v = 1;
                    } else {
                        const int32_t s = int32_t(y) - 1;
                        if (s >= layout_.slotCount) {
                            save();
                            fail("distance symbol out of range");
                            return;
                        }
                        const int32_t bits = layout_.bits[s];
                        const uint32_t span = 1u << bits;
                        if (rolz && bits <= kPrefetchBits && layout_.base[s] + span <= t) {
                            // The entry lies in a run of `span` entries of the context's ring, known only
                            // after the extra bits: the run's lines are fetched meanwhile (one more than
                            // span / 16 for a run that does not start a line).
                            const uint32_t back = layout_.base[s] + span;
                            const uint32_t slot = head[context] - context * t;
                            uint32_t k = slot >= back ? slot - back : slot + t - back;
                            const uint32_t* row = positions + size_t(context) * t;
                            for (uint32_t n = 0; n <= span; n += 16, k = k + 16 < t ? k + 16 : k + 16 - t)
                                __builtin_prefetch(row + k);
                        }
                        uint32_t e = 0;
                        if (s < 6) {
                            e = rc.tree(extra_[s], bits, 5);
                        } else {
                            for (int k = 0; k < bits; ++k) e |= rc.directBit() << k;
                        }
                        v = uint64_t(layout_.base[s]) + e + 1;
                    }
                }
                if (rolz) {
                    const uint32_t slot = head[context] - context * t;
                    if (v > (full_[context] ? t : slot)) {
                        save();
                        fail("rolz index out of range");
                        return;
                    }
                    int64_t k = int64_t(slot) - int64_t(v);
                    if (k < 0) k += t;
                    d = uint32_t(uint32_t(x) - positions[size_t(context) * t + size_t(k)]);
                } else {
                    d = v;
                }
                if (!distanceOk(d)) {
                    save();
                    fail("match distance out of range");
                    return;
                }
                for (int i = 7; i > 0; --i) rep[i] = rep[i - 1];
            }
            rep[0] = uint32_t(d);
            const uint32_t dist = uint32_t(d);
            if (xi + len <= bl && xi >= dist) {
                copyMatch(ring + xi, dist, len);
                source = ring + xi - dist;
            } else if (xi + len <= bl && xi + bl - dist + len <= bl) {
                // The source lies after the destination, both in one piece: the old bytes are copied.
                std::memmove(ring + xi, ring + (xi + bl - dist), len);
            } else {
                uint32_t src = ringBack(xi, dist);
                uint32_t dst = xi;
                for (uint32_t j = 0; j < len; ++j) {
                    ring[dst] = ring[src];
                    dst = ringForward(dst, 1);
                    src = ringForward(src, 1);
                }
            }
        } else if (kind == PKT_SHORT_REP) {
            if (!distanceOk(rep[0])) {
                save();
                fail("short repeat without a distance");
                return;
            }
            ring[xi] = ring[ringBack(xi, rep[0])];
        } else {  // PKT_PIXEL
            const int32_t p = predictPixel(x, xi);
            const uint32_t g = rc.tree(residual_[energy_], 4, 5);
            int32_t mag = kResidualOffset[g] + int32_t(rc.directBits(kResidualExtra[g]));
            if (mag != 0 && rc.bit(residualSign_, 5)) mag = -mag;
            ring[xi] = uint8_t((p + mag) & 255);
            updateImageStatistics(x, ring[xi]);
        }

        if (rolz) {
            if (xi >= 2 && xi + len <= bl) {
                if (tPowerOfTwo) insertPacket<true>(positions, head, full_, t, ring + xi, source, len, uint32_t(x));
                else insertPacket<false>(positions, head, full_, t, ring + xi, source, len, uint32_t(x));
            } else {
                insert(context, uint32_t(x));
                for (uint32_t j = 1; j < len; ++j) insert(rolzContext(ringForward(xi, j)), uint32_t(x + j));
            }
        }
        if (image && kind != PKT_PIXEL) {
            for (uint32_t j = 0; j < len; ++j) {
                const uint32_t idx = ringForward(xi, j);
                predictPixel(x + j, idx);
                updateImageStatistics(x + j, ring[idx]);
            }
        }
        x += len;
        xi = ringForward(xi, len);
        state = ((state & 3) << 2) | (kind == PKT_PIXEL ? 0u : uint32_t(kind));
        if (kind == PKT_LITERAL && tables && rolz && !image) {
            uint64_t runX = x;
            uint32_t runIndex = xi, runState = state;
            notLiteral = tPowerOfTwo
                             ? decodeLiteralRun<true>(literals, rc, runX, runIndex, runState, target, topUpInput)
                             : decodeLiteralRun<false>(literals, rc, runX, runIndex, runState, target, topUpInput);
            x = runX;
            xi = runIndex;
            state = runState;
        }
    }
    save();
}

template <class Sink>
uint64_t mFastCodecReader::deliver(uint64_t count, Sink sink) {
    if (!valid_) return 0;
    uint64_t delivered = 0;
    while (delivered < count) {
        uint64_t request = count - delivered;
        if (request > (uint64_t(1) << 31)) request = uint64_t(1) << 31;
        uint64_t target = request < uint64_t(FAST_CODEC_LOOKAHEAD) ? request : uint64_t(FAST_CODEC_LOOKAHEAD);
        if (!failed_ && bufp_ - readPos_ < target) decodeUntil(readPos_ + target);
        uint64_t c = bufp_ - readPos_;
        if (c > count - delivered) c = count - delivered;
        if (c == 0) break;
        uint32_t first = layout_.bufferLength - readIndex_;
        if (first > c) first = uint32_t(c);
        sink(ring_ + readIndex_, first);
        if (c > first) sink(ring_, c - first);
        readPos_ += c;
        readIndex_ = ringForward(readIndex_, uint32_t(c));
        delivered += c;
    }
    return delivered;
}

uint64_t mFastCodecReader::read(void* buffer, uint64_t count) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    return deliver(count, [&](const uint8_t* p, uint64_t n) {
        std::memcpy(out, p, n);
        out += n;
    });
}

uint64_t mFastCodecReader::copyTo(mStream* destination, uint64_t count) {
    return deliver(count, [&](const uint8_t* p, uint64_t n) {
        if (destination) destination->write(p, n);
    });
}
