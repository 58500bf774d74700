#include <cstdlib>
#include <cstring>

#include "package/base/mLogger.h"
#include "package/rolz/mFastCodec.h"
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
    std::free(positions_);
}

void mFastCodecReader::start() {
    if (!valid_) {
        mLogger::instance().log("ERROR", __FILE__, __LINE__, "rolz reader: window refused");
        return;
    }
    if (rolz_) {
        positions_ = static_cast<uint32_t*>(std::calloc(size_t(256) * size_t(layout_.tableSize), 4));
        if (!positions_) {
            valid_ = false;
            mLogger::instance().log("ERROR", __FILE__, __LINE__, "rolz reader: out of memory");
            return;
        }
    }
    for (int k = 0; k < 4; ++k) code_ = (code_ << 8) | nextByte();
}

void mFastCodecReader::refill() {
    inPos_ = inSize_ = 0;
    if (source_) inSize_ = uint32_t(source_->read(input_, sizeof input_));
}

void mFastCodecReader::fail(const char* what) {
    failed_ = true;
    mLogger::instance().log("ERROR", __FILE__, __LINE__, "rolz stream is damaged: %s at position %llu", what,
                            static_cast<unsigned long long>(bufp_));
}

uint32_t mFastCodecReader::mixedBit(int p1) {
    uint32_t p0 = uint32_t(4096 - p1);
    if (p0 == 0) p0 = 1;
    uint32_t bound = low_ + ((high_ - low_) >> 12) * p0;
    uint32_t b = code_ > bound;
    if (b) low_ = bound + 1;
    else high_ = bound;
    normalise();
    return b;
}

uint32_t mFastCodecReader::decodeLength(LengthModel& m) {
    uint32_t t = uint32_t(bufp_ & 1);
    if (bit(m.choice[0], 5)) return tree(m.low[t], 2, 5);
    if (bit(m.choice[1], 5)) return 4 + tree(m.mid[t], 4, 5);
    return 20 + tree(m.high, 12, 5);
}

uint8_t mFastCodecReader::decodeLiteral(uint32_t index) {
    uint32_t b1 = ring_[ringBack(index, 1)];
    bool matched = (state_ & 3) != 0 && rep_[0] != 0;
    uint32_t m = matched ? ring_[ringBack(index, rep_[0])] : 0;
    uint32_t node = 1;
    if (mixing_) {
        mixer_->begin(uint8_t(b1), ring_[ringBack(index, 2)], matched);
        for (int k = 7; k >= 0; --k) {
            uint32_t mb = (m >> k) & 1;
            uint32_t y = mixedBit(mixer_->predict(node, mb));
            mixer_->update(y);
            node = 2 * node + y;
        }
        return uint8_t(node);
    }
    if (!matched) {
        uint16_t* o1 = lit1_ + b1 * 256;
        for (int k = 0; k < 8; ++k) {
            uint16_t& p1 = o1[node];
            uint32_t y;
            if (p1) {
                y = bit(p1, 4);
            } else {
                uint16_t& p0 = lit0_[node];
                y = bit(p0, 4);
                p1 = p0;
            }
            node = 2 * node + y;
        }
    } else {
        for (int k = 7; k >= 0; --k) {
            uint32_t mb = (m >> k) & 1;
            uint16_t& p1 = mlit1_[b1 * 512 + mb * 256 + node];
            uint32_t y;
            if (p1) {
                y = bit(p1, 4);
            } else {
                uint16_t& p0 = mlit0_[mb * 256 + node];
                y = bit(p0, 4);
                p1 = p0;
            }
            node = 2 * node + y;
        }
    }
    return uint8_t(node);
}

void mFastCodecReader::insertPosition(uint32_t context, uint64_t position) {
    const uint32_t t = uint32_t(layout_.tableSize);
    positions_[size_t(context) * t + nextSlot_[context]] = uint32_t(position);
    if (++nextSlot_[context] == t) nextSlot_[context] = 0;
    if (filled_[context] < t) ++filled_[context];
}

bool mFastCodecReader::decodePacket() {
    const uint64_t x = bufp_;
    const uint32_t xi = bufIndex_;
    const uint32_t context = rolz_ ? rolzContext(xi) : 0;

    int kind;
    for (int32_t run = 0;; ++run) {
        if (bit(kind_[(x & 3) * 64 + state_ * 4], 4)) {
            kind = (width_ > 0 && bit(kind_[3], 3)) ? PKT_PIXEL : PKT_LITERAL;
            break;
        }
        if (bit(kind_[state_ * 4 + 1], 5)) {
            kind = PKT_MATCH;
            break;
        }
        if (bit(kind_[state_ * 4 + 2], 5)) {
            kind = PKT_SHORT_REP;
            break;
        }
        if (escapeBit()) {
            kind = PKT_REP_MATCH;
            break;
        }
        if (run == kMaxImageParameterRun) {
            fail("endless image parameters");
            return false;
        }
        uint32_t n = directBits(3);
        uint32_t w = directBits(int(8 + n));
        uint32_t b = directBits(2);
        setImageParameters(int32_t(w), b ? int32_t(b) : 4);
    }

    // A distance must point into what was decoded and is still in the ring.
    auto distanceOk = [&](uint64_t d) { return d != 0 && d < layout_.bufferLength && d <= x; };

    uint32_t len = 1;
    switch (kind) {
    case PKT_LITERAL:
        ring_[xi] = decodeLiteral(xi);
        break;
    case PKT_PIXEL: {
        int32_t p = predictPixel(x, xi);
        uint32_t g = tree(residual_[energy_], 4, 5);
        int32_t mag = kResidualOffset[g] + int32_t(directBits(kResidualExtra[g]));
        if (mag != 0 && bit(residualSign_, 5)) mag = -mag;
        ring_[xi] = uint8_t((p + mag) & 255);
        updateImageStatistics(x, ring_[xi]);
        break;
    }
    case PKT_SHORT_REP:
        if (!distanceOk(rep_[0])) {
            fail("short repeat without a distance");
            return false;
        }
        ring_[xi] = ring_[ringBack(xi, rep_[0])];
        break;
    case PKT_REP_MATCH:
    case PKT_MATCH: {
        uint64_t d;
        if (kind == PKT_REP_MATCH) {
            len = decodeLength(repLen_) + 2;
            uint32_t i = tree(repIndex_[x & 3], 3, 5);
            d = rep_[i];
            if (!distanceOk(d)) {
                fail("repeat distance out of range");
                return false;
            }
            for (; i > 0; --i) rep_[i] = rep_[i - 1];
        } else {
            len = decodeLength(matchLen_) + 2;
            uint64_t v;
            if (len == 2) {
                v = 1 + tree(shortDist_, 4, 5);
            } else {
                uint32_t lc = len - 2 < 3 ? len - 2 : 3;
                uint32_t y = tree(distSym_ + lc * 256, layout_.offsetTreeLevels, 5);
                if (y == 0) {
                    v = 1;
                } else {
                    int32_t s = int32_t(y) - 1;
                    if (s >= layout_.slotCount) {
                        fail("distance symbol out of range");
                        return false;
                    }
                    int32_t bits = layout_.bits[s];
                    uint32_t e = 0;
                    if (s < 6) {
                        e = tree(extra_[s], bits, 5);
                    } else {
                        for (int k = 0; k < bits; ++k) e |= directBit() << k;
                    }
                    v = uint64_t(layout_.base[s]) + e + 1;
                }
            }
            if (rolz_) {
                const uint32_t t = uint32_t(layout_.tableSize);
                if (v > t || v > filled_[context]) {
                    fail("rolz index out of range");
                    return false;
                }
                int64_t k = int64_t(nextSlot_[context]) - int64_t(v);
                if (k < 0) k += t;
                d = uint32_t(uint32_t(x) - positions_[size_t(context) * t + size_t(k)]);
            } else {
                d = v;
            }
            if (!distanceOk(d)) {
                fail("match distance out of range");
                return false;
            }
            for (int i = 7; i > 0; --i) rep_[i] = rep_[i - 1];
        }
        rep_[0] = uint32_t(d);
        uint32_t src = ringBack(xi, uint32_t(d));
        uint32_t dst = xi;
        for (uint32_t j = 0; j < len; ++j) {
            ring_[dst] = ring_[src];
            dst = ringForward(dst, 1);
            src = ringForward(src, 1);
        }
        break;
    }
    }

    if (rolz_) {
        insertPosition(context, x);
        for (uint32_t j = 1; j < len; ++j) insertPosition(rolzContext(ringForward(xi, j)), x + j);
    }
    if (width_ > 0 && kind != PKT_PIXEL) {
        for (uint32_t j = 0; j < len; ++j) {
            uint32_t idx = ringForward(xi, j);
            predictPixel(x + j, idx);
            updateImageStatistics(x + j, ring_[idx]);
        }
    }
    bufp_ = x + len;
    bufIndex_ = ringForward(xi, len);
    state_ = ((state_ & 3) << 2) | (kind == PKT_PIXEL ? 0u : uint32_t(kind));
    return true;
}

template <class Sink>
uint64_t mFastCodecReader::deliver(uint64_t count, Sink sink) {
    if (!valid_) return 0;
    uint64_t delivered = 0;
    while (delivered < count) {
        uint64_t request = count - delivered;
        if (request > (uint64_t(1) << 31)) request = uint64_t(1) << 31;
        uint64_t target = request < uint64_t(FAST_CODEC_LOOKAHEAD) ? request : uint64_t(FAST_CODEC_LOOKAHEAD);
        while (!failed_ && bufp_ - readPos_ < target) decodePacket();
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
