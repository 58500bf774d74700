/*
 * Derives the buffer and slot sizes from the window, and keeps the ring, the adaptive bit models
 * and the image predictor that the rolz reader decodes with. The constructor sets valid_ last, and
 * the reader decodes nothing without it. In image mode each byte needs predictPixel and then
 * updateImageStatistics, in stream order, because the second uses what the first left in the
 * fields. Changing a size, start value or rounding here changes how existing streams decode.
 */
#include <cstdlib>
#include <cstring>

#include "package/base/mString.h"
#include "package/rolz/mFastCodec.h"
#include "package/rolz/mLargeTable.h"
#include "package/rolz/mPwcmTools.h"

void mFastCodecAssertFailure(int line, const char* file, const char* condition) {
    throw mException(mString::format("Assert failure line %d, file '%s': %s\n\nMessage:\n", line, file,
                                     condition));
}

mFastCodecLayout mFastCodecLayout::compute(int32_t window, bool rolz) {
    mFastCodecLayout l;
    uint32_t length;
    if (rolz) {
        int32_t t = window >> 11;
        l.tableSize = t < 262144 ? t : 262144;
        // The reader's position table takes 256 contexts * 4 bytes = 1024 bytes per entry, which
        // comes out of the window. A 64 MiB window gives 32768 entries, so the table takes 32 MiB
        // and the ring gets the other 32 MiB plus 16384 bytes.
        length = uint32_t(int64_t(window) + 16384 - int64_t(l.tableSize) * 1024) & ~15u;
    } else {
        length = uint32_t(int64_t(window) + 16384) & ~15u;
    }
    l.bufferLength = length < 0x38400000u ? length : 0x38400000u;

    uint32_t limit = rolz ? uint32_t(l.tableSize) : l.bufferLength;
    uint32_t a = 1, b = 1;
    int32_t s = 0;
    // Slot s covers the 2^bits[s] values from base[s] on. Bases start at 1 (1, 3, 7, 11 with rolz)
    // because distance symbol 0 stands for value 0, so slot s is sent as symbol s + 1.
    while (b < limit && s < FAST_CODEC_MAX_SLOTS) {
        l.bits[s] = uint8_t(a);
        l.base[s] = b;
        b += 1u << a;
        if (rolz) {
            if (a < 11 && ((s < 128 && s % 16 == 0) || (s >= 128 && s % 8 == 0))) ++a;
        } else {
            if (a < 22 && s % 6 == 0) ++a;
        }
        ++s;
    }
    l.slotCount = s;
    l.base[s] = b;
    // Fits the last slot to the limit. With a limit of 32 its base is 31, and its width shrinks
    // from 2 bits to 0, as only value 31 is left.
    if (s > 0) {
        uint32_t bits = l.bits[s - 1];
        uint32_t lastBase = l.base[s - 1];
        while (bits < 31 && lastBase + (1u << bits) < limit) ++bits;
        while (bits > 0 && limit <= lastBase + (1u << (bits - 1))) --bits;
        l.bits[s - 1] = uint8_t(bits);
    }
    l.maxOffsetBucket = s + 1;
    // The tree needs a leaf for each of the slotCount + 1 symbols: 10 symbols give f = 8 and 4
    // levels, so 16 leaves. The reader must therefore still reject symbols past the last slot.
    int32_t f = 1;
    while (f * 2 < l.maxOffsetBucket) f *= 2;
    l.offsetTreeSize = f;
    int32_t levels = 1;
    for (int32_t x = f; x > 1; x >>= 1) ++levels;
    l.offsetTreeLevels = levels;
    return l;
}

bool mFastCodecLayout::isValidWindow(int64_t window, bool rolz) {
    // The range is checked before the cast to int32_t below, which could otherwise change the
    // value.
    if (window <= 0 || window > FAST_CODEC_MAX_WINDOW) return false;
    mFastCodecLayout l = compute(int32_t(window), rolz);
    if (rolz && l.tableSize < 2) return false;
    // Decoding may run past its target by most of a match, so the ring must hold both or
    // undelivered bytes would be overwritten.
    return l.bufferLength >= uint32_t(FAST_CODEC_LOOKAHEAD + FAST_CODEC_MAX_LENGTH) && l.slotCount > 0;
}

mFastCodecBase::mFastCodecBase(int32_t window, bool rolz, bool useMixingModel)
    : rolz_(rolz), mixing_(useMixingModel) {
    if (!mFastCodecLayout::isValidWindow(window, rolz)) return;
    layout_ = mFastCodecLayout::compute(window, rolz);
    ring_ = static_cast<uint8_t*>(mLargeTableAlloc(layout_.bufferLength));
    errors_ = static_cast<uint16_t*>(std::calloc(3 * 32768, sizeof(uint16_t)));
    if (!useMixingModel) {
        // Zero marks an order-1 model as unused; the reader then starts it from the order-0 model.
        // That is why resetModels leaves these two tables alone.
        lit1_ = static_cast<uint16_t*>(std::calloc(65536, sizeof(uint16_t)));
        mlit1_ = static_cast<uint16_t*>(std::calloc(131072, sizeof(uint16_t)));
    } else {
        mixer_ = std::make_unique<mPwcmLiteralModel>();
    }
    if (!ring_ || !errors_ || (!useMixingModel && (!lit1_ || !mlit1_))) return;
    resetModels();
    valid_ = true;
}

void mFastCodecBase::resetModels() {
    auto fill = [](uint16_t* p, size_t n) {
        // 1024 of 2048 is an even chance. A 0 bit raises the value: with shift 4 it goes to 1088,
        // and a 1 bit takes it to 960.
        for (size_t i = 0; i < n; ++i) p[i] = 1024;
    };
    fill(kind_, 256);
    // Fills the whole struct through its first array, so LengthModel must hold nothing but
    // uint16_t values and begin with choice.
    fill(&matchLen_.choice[0], sizeof(LengthModel) / 2);
    fill(&repLen_.choice[0], sizeof(LengthModel) / 2);
    fill(shortDist_, 16);
    fill(distSym_, 4 * 256);
    fill(&extra_[0][0], 6 * 8);
    fill(&repIndex_[0][0], 4 * 8);
    fill(lit0_, 256);
    fill(mlit0_, 512);
    fill(&residual_[0][0], 8 * 16);
    residualSign_ = 1024;
    std::memset(biasSum_, 0, sizeof biasSum_);
    std::memset(biasCount_, 0, sizeof biasCount_);
}

void mFastCodecBase::restartCoding() {
    // What the last stream wrote into the ring; the rest is still zero from the allocation.
    const uint64_t used = bufp_ < layout_.bufferLength ? bufp_ : layout_.bufferLength;
    std::memset(ring_, 0, size_t(used));
    resetModels();
    if (lit1_) std::memset(lit1_, 0, 65536 * sizeof(uint16_t));
    if (mlit1_) std::memset(mlit1_, 0, 131072 * sizeof(uint16_t));
    if (mixer_) mixer_ = std::make_unique<mPwcmLiteralModel>();
    std::memset(errors_, 0, 3 * 32768 * sizeof(uint16_t));
    bufp_ = 0;
    bufIndex_ = 0;
    state_ = 0;
    std::memset(rep_, 0, sizeof rep_);
    width_ = bpp_ = 0;
    p1_ = p2_ = p3_ = 0;
    energy_ = biasContext_ = predicted_ = 0;
}

mFastCodecBase::~mFastCodecBase() {
    mLargeTableFree(ring_);
    std::free(errors_);
    std::free(lit1_);
    std::free(mlit1_);
}

// Finds the last slot whose base is not above u. With rolz bases 1, 3, 7, 11, u = 9 gives slot 2
// with 2 as the extra bits. u = 0 also returns slot 0, so callers must handle it first.
int32_t mFastCodecBase::slotOf(uint32_t u) const {
    int32_t s = 0;
    while (s + 1 < layout_.slotCount && layout_.base[s + 1] <= u) ++s;
    return s;
}

namespace {

int32_t clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

}  // namespace

int32_t mFastCodecBase::predictPixel(uint64_t x, uint32_t i) {
    predicted_ = predictParts(x, i);
    return predicted_;
}

int32_t mFastCodecBase::predictParts(uint64_t x, uint32_t i) {
    const int64_t bl = layout_.bufferLength;
    auto at = [&](int64_t back) -> int32_t {
        int64_t j = int64_t(i) - back;
        while (j < 0) j += bl;
        while (j >= bl) j -= bl;
        return ring_[j];
    };
    const int32_t w = width_, b = bpp_;
    // P1: gradient-adjusted prediction with bias cancellation.
    if (b == 0) {
        p1_ = 128;
    } else {
        biasContext_ = 0;
        int32_t W = at(b);
        if (x < uint64_t(w)) {
            p1_ = W;
        } else {
            int32_t WW = at(2 * b), N = at(w), NN = at(2 * w), NW = at(w + b), NE = at(w - b),
                    NNW = at(2 * w + b);
            int32_t Wg = uint64_t(b) <= x ? W : 128;
            int32_t Ng = i >= uint32_t(w) ? N : 128;
            int32_t NWg = i >= uint32_t(w + b) ? NW : 128;
            int32_t NEg = i >= uint32_t(w - b) ? NE : 128;
            int32_t h = iabs(W - WW) + iabs(N - NW) + iabs(NE - N);
            int32_t v = iabs(W - NW) + iabs(N - NN) + iabs(NW - NNW);
            int32_t e = h + v;
            // The level picks one of 8 rows of bias contexts here and the residual model in the
            // reader; e = 30 gives level 3.
            energy_ = e <= 4 ? 0 : e <= 14 ? 1 : e <= 24 ? 2 : e <= 41 ? 3 : e <= 59 ? 4 : e <= 84 ? 5 : e <= 139 ? 6 : 7;
            int32_t g;
            if (v - h > 70) {
                g = Wg;
            } else if (h - v > 70) {
                g = Ng;
            } else {
                g = ((Ng + Wg) >> 1) + (NEg - NWg) / 4;
                if (v - h > 32) g = (Wg + g + 1) / 2;
                else if (v - h > 8) g = (Wg + 3 * g + 2) / 4;
                else if (h - v > 32) g = (Ng + g + 1) / 2;
                else if (h - v > 8) g = (Ng + 3 * g + 2) / 4;
            }
            int32_t tex = (Wg > g) | (Ng > g) << 1 | (NWg > g) << 2 | (NEg > g) << 3 | (WW > g) << 4 |
                          (NN > g) << 5 | (2 * W - WW > g) << 6 | (2 * N - NN > g) << 7;
            biasContext_ = energy_ * 256 + tex;
            int32_t count = biasCount_[biasContext_];
            // Adds the context's mean past error, rounded: sum 30 over count 8 adds (4 + 30) / 8 =
            // 4.
            if (count > 0 && e >= 16 && uint64_t(2 * w) < x) g += (count / 2 + biasSum_[biasContext_]) / count;
            p1_ = clamp255(g);
        }
    }
    if (b < 2) return p1_;

    // Predicts from the byte o places back plus the median of three differences. With d1 = 10, d2
    // = 4 and d3 = 8, 8 is added; the sum wraps at 256 instead of clamping.
    auto median = [&](int32_t o) {
        int32_t d1 = at(b) - at(b + o);
        int32_t d2 = at(w) - at(w + o);
        int32_t d3 = d1 + d2 - (at(w + b) - at(w + b + o));
        int32_t lo = d1 < d2 ? d1 : d2, hi = d1 < d2 ? d2 : d1;
        int32_t m = d3 < lo ? lo : (d3 > hi ? hi : d3);
        return (at(o) + m) & 255;
    };
    p2_ = median(1);
    const uint16_t* h1 = errors_;
    const uint16_t* h2 = errors_ + 32768;
    const uint16_t* h3 = errors_ + 65536;
    const int64_t ds[8] = {b, w + b, w, w - b, 2 * w, 2 * b, 2 * w + b, w + 2 * b};
    int64_t e1 = 0, e2 = 0, e3 = 0;
    for (int64_t d : ds) {
        uint32_t k = uint32_t(x - uint64_t(d)) & 0x7FFF;
        e1 += h1[k];
        e2 += h2[k];
        e3 += h3[k];
    }
    if (b == 2) {
        int64_t t = e1 + 2 * e2;
        if (t <= 5) return (p1_ + p2_ + 1) / 2;
        // Each prediction is weighted by the other's error, so the more accurate one counts more.
        // The test above also keeps t from being zero here.
        return int32_t((2 * e2 * p1_ + e1 * p2_ + t / 2) / t);
    }
    p3_ = median(2);
    while (e1 > 16384 || e2 > 16384 || e3 > 16384) {
        e1 >>= 1;
        e2 >>= 1;
        e3 >>= 1;
    }
    int64_t t = e1 * e2 + 4 * e2 * e3 + 2 * e1 * e3;
    if (t <= 5) return clamp255((p1_ + 4 * p2_ + 2 * p3_ + 3) / 7);
    // The weights are proportional to 4/e1, 2/e2 and 1/e3, so equal errors mix the three 4:2:1.
    return clamp255(int32_t((4 * e2 * e3 * p1_ + 2 * e1 * e3 * p2_ + e1 * e2 * p3_ + t / 2) / t));
}

void mFastCodecBase::updateImageStatistics(uint64_t x, uint8_t y) {
    if (bpp_ >= 2) {
        uint32_t k = uint32_t(x) & 0x7FFF;
        // The largest square, 255 * 255 = 65025, still fits in 16 bits.
        errors_[k] = uint16_t((y - p1_) * (y - p1_));
        errors_[32768 + k] = uint16_t((y - p2_) * (y - p2_));
        if (bpp_ >= 3) errors_[65536 + k] = uint16_t((y - p3_) * (y - p3_));
    }
    biasSum_[biasContext_] += y - predicted_;
    // Halving both keeps the mean roughly the same and lets newer errors weigh more.
    if (++biasCount_[biasContext_] > 32768) {
        biasSum_[biasContext_] >>= 1;
        biasCount_[biasContext_] >>= 1;
    }
}
