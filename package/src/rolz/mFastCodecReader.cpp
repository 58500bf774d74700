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
    rc_.owner = this;
    rc_.in = rc_.end = input_;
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
    }
    for (int k = 0; k < 4; ++k) rc_.offset = (rc_.offset << 8) | rc_.nextByte();
}

mFastCodecReader::InputSpan mFastCodecReader::refill() {
    uint32_t size = 0;
    if (source_) size = uint32_t(source_->read(input_, sizeof input_));
    return {input_, input_ + size};
}

void mFastCodecReader::fail(const char* what) {
    failed_ = true;
    mLogger::instance().log("ERROR", __FILE__, __LINE__, "rolz stream is damaged: %s at position %llu", what,
                            static_cast<unsigned long long>(bufp_));
}

namespace {

#define M_ROLZ_INLINE inline __attribute__((always_inline))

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

}  // namespace

M_ROLZ_INLINE uint32_t mFastCodecReader::decodeLength(RangeDecoder& rc, LengthModel& m, uint64_t x) {
    const uint32_t t = uint32_t(x & 1);
    if (rc.bit(m.choice[0], 5)) return rc.tree(m.low[t], 2, 5);
    if (rc.bit(m.choice[1], 5)) return 4 + rc.tree(m.mid[t], 4, 5);
    return 20 + rc.tree(m.high, 12, 5);
}

M_ROLZ_INLINE uint8_t mFastCodecReader::decodeLiteral(RangeDecoder& rc, uint32_t index, uint32_t state,
                                                       uint32_t rep0) {
    const uint32_t b1 = ring_[ringBack(index, 1)];
    const bool matched = (state & 3) != 0 && rep0 != 0;
    const uint32_t m = matched ? ring_[ringBack(index, rep0)] : 0;
    uint32_t node = 1;
    if (mixing_) {
        mixer_->begin(uint8_t(b1), ring_[ringBack(index, 2)], matched);
        for (int k = 7; k >= 0; --k) {
            const uint32_t mb = (m >> k) & 1;
            const uint32_t y = rc.mixedBit(mixer_->predict(node, mb));
            mixer_->update(y);
            node = 2 * node + y;
        }
        return uint8_t(node);
    }
    // A context's model starts as a copy of the order-0 model when first used (0 = unused).
    if (!matched) {
        uint16_t* o1 = lit1_ + b1 * 256;
        for (int k = 0; k < 8; ++k) {
            uint16_t& p1 = o1[node];
            uint32_t y;
            if (__builtin_expect(p1 != 0, 1)) {
                y = rc.bit(p1, 4);
            } else {
                uint16_t& p0 = lit0_[node];
                y = rc.bit(p0, 4);
                p1 = p0;
            }
            node = 2 * node + y;
        }
    } else {
        uint16_t* o1 = mlit1_ + b1 * 512;
        for (int k = 7; k >= 0; --k) {
            const uint32_t mb = (m >> k) & 1;
            uint16_t& p1 = o1[mb * 256 + node];
            uint32_t y;
            if (__builtin_expect(p1 != 0, 1)) {
                y = rc.bit(p1, 4);
            } else {
                uint16_t& p0 = mlit0_[mb * 256 + node];
                y = rc.bit(p0, 4);
                p1 = p0;
            }
            node = 2 * node + y;
        }
    }
    return uint8_t(node);
}

void mFastCodecReader::decodeUntil(uint64_t target) {
    RangeDecoder rc = rc_;
    uint8_t* const ring = ring_;
    const uint32_t bl = layout_.bufferLength;
    const uint32_t t = uint32_t(layout_.tableSize);
    uint32_t* const positions = positions_;
    const bool rolz = rolz_;
    uint64_t x = bufp_;
    uint32_t xi = bufIndex_;
    uint32_t state = state_;
    uint32_t rep[8];
    std::memcpy(rep, rep_, sizeof rep);

    const auto save = [&] {
        rc_ = rc;
        bufp_ = x;
        bufIndex_ = xi;
        state_ = state;
        std::memcpy(rep_, rep, sizeof rep);
    };
    const auto insert = [&](uint32_t c, uint32_t position) {
        uint32_t slot = nextSlot_[c];
        uint32_t* entry = positions + size_t(c) * t + slot;
        *entry = position;
        // A context's ring is written in order, each line long after its last use: the next line is
        // fetched ahead.
        __builtin_prefetch(entry + 16, 1);
        if (++slot == t) {
            slot = 0;
            full_[c] = true;
        }
        nextSlot_[c] = slot;
    };
    // A distance must point into what was decoded and is still in the ring.
    const auto distanceOk = [&](uint64_t d) { return d != 0 && d < bl && d <= x; };

    while (x < target) {
        const uint32_t context =
            !rolz ? 0 : xi >= 2 ? ring[xi - 1] | ((ring[xi - 2] & 0x40u) << 1) : rolzContext(xi);
        if (lit1_) {
            // The literal model of the previous byte is walked bit by bit; its lines load while the packet
            // kind is decoded.
            const char* model = reinterpret_cast<const char*>(lit1_ + size_t(ring[ringBack(xi, 1)]) * 256);
            for (int line = 0; line < 512; line += 64) __builtin_prefetch(model + line);
        }

        int kind;
        for (int32_t run = 0;; ++run) {
            if (rc.bit(kind_[(x & 3) * 64 + state * 4], 4)) {
                kind = (width_ > 0 && rc.bit(kind_[3], 3)) ? PKT_PIXEL : PKT_LITERAL;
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
        }

        uint32_t len = 1;
        switch (kind) {
        case PKT_LITERAL:
            ring[xi] = decodeLiteral(rc, xi, state, rep[0]);
            break;
        case PKT_PIXEL: {
            const int32_t p = predictPixel(x, xi);
            const uint32_t g = rc.tree(residual_[energy_], 4, 5);
            int32_t mag = kResidualOffset[g] + int32_t(rc.directBits(kResidualExtra[g]));
            if (mag != 0 && rc.bit(residualSign_, 5)) mag = -mag;
            ring[xi] = uint8_t((p + mag) & 255);
            updateImageStatistics(x, ring[xi]);
            break;
        }
        case PKT_SHORT_REP:
            if (!distanceOk(rep[0])) {
                save();
                fail("short repeat without a distance");
                return;
            }
            ring[xi] = ring[ringBack(xi, rep[0])];
            break;
        case PKT_REP_MATCH:
        case PKT_MATCH: {
            uint64_t d;
            if (kind == PKT_REP_MATCH) {
                len = decodeLength(rc, repLen_, x) + 2;
                uint32_t i = rc.tree(repIndex_[x & 3], 3, 5);
                d = rep[i];
                if (!distanceOk(d)) {
                    save();
                    fail("repeat distance out of range");
                    return;
                }
                for (; i > 0; --i) rep[i] = rep[i - 1];
            } else {
                len = decodeLength(rc, matchLen_, x) + 2;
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
                    if (v > (full_[context] ? t : nextSlot_[context])) {
                        save();
                        fail("rolz index out of range");
                        return;
                    }
                    int64_t k = int64_t(nextSlot_[context]) - int64_t(v);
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
            break;
        }
        }

        if (rolz) {
            insert(context, uint32_t(x));
            if (len > 1) {
                if (xi >= 1 && xi + len <= bl) {
                    const uint8_t* p = ring + xi;
                    for (uint32_t j = 1; j < len; ++j)
                        insert(p[j - 1] | ((p[int32_t(j) - 2] & 0x40u) << 1), uint32_t(x + j));
                } else {
                    for (uint32_t j = 1; j < len; ++j) insert(rolzContext(ringForward(xi, j)), uint32_t(x + j));
                }
            }
        }
        if (width_ > 0 && kind != PKT_PIXEL) {
            for (uint32_t j = 0; j < len; ++j) {
                const uint32_t idx = ringForward(xi, j);
                predictPixel(x + j, idx);
                updateImageStatistics(x + j, ring[idx]);
            }
        }
        x += len;
        xi = ringForward(xi, len);
        state = ((state & 3) << 2) | (kind == PKT_PIXEL ? 0u : uint32_t(kind));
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
