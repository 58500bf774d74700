// The rolz codec: an LZ77 coder with reduced-offset (ROLZ) matches, eight repeat distances, an optional
// predictor for interleaved 8-bit image rows and an adaptive binary range coder under all of it.
// mFastCodecBase holds the ring buffer, the derived tables and the models shared by both directions;
// mFastCodecReader decodes and mFastCodecWriter encodes. A stream has no header and no length: both sides
// must be built with the same window, rolz and mixing settings, and the reader must be told the size.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "package/base/mException.h"
#include "package/base/mStream.h"

constexpr int32_t FAST_CODEC_LOOKAHEAD = 16384;
constexpr int32_t FAST_CODEC_MAX_LENGTH = 4117;
constexpr int32_t FAST_CODEC_MAX_SLOTS = 255;
constexpr int32_t FAST_CODEC_IO_BUFFER = 16384;
// Windows above this are refused: the ring and position tables alone would pass 1 GiB.
constexpr int64_t FAST_CODEC_MAX_WINDOW = int64_t(1) << 30;

enum mFastCodecPacket {
    PKT_LITERAL = 0,
    PKT_SHORT_REP = 1,
    PKT_REP_MATCH = 2,
    PKT_MATCH = 3,
    PKT_PIXEL = 4,
    PKT_IMAGE_PARAMS = 5,
};

// Throws mException("Assert failure line %d, file '%s': %s\n\nMessage:\n").
[[noreturn]] void mFastCodecAssertFailure(int line, const char* file, const char* condition);
#define M_FAST_CODEC_ASSERT(cond, text)                                \
    do {                                                               \
        if (!(cond)) mFastCodecAssertFailure(__LINE__, __FILE__, text); \
    } while (0)

class mPwcmLiteralModel;

// The sizes a codec derives from its parameters; computed identically on both sides.
struct mFastCodecLayout {
    int32_t tableSize = 0;      // rolz only: remembered positions per context
    uint32_t bufferLength = 0;  // ring size
    int32_t slotCount = 0;      // S
    uint8_t bits[FAST_CODEC_MAX_SLOTS + 1] = {};
    uint32_t base[FAST_CODEC_MAX_SLOTS + 1] = {};  // base[S] is the running end
    int32_t maxOffsetBucket = 0;                   // S + 1 distance symbols
    int32_t offsetTreeSize = 0;                    // F: largest power of two below maxOffsetBucket
    int32_t offsetTreeLevels = 0;                  // log2(F) + 1

    static mFastCodecLayout compute(int32_t window, bool rolz);
    // Whether a codec built with these parameters can work: a usable slot table (rolz) and a ring that
    // holds one full decoding pass beyond what was handed out.
    static bool isValidWindow(int64_t window, bool rolz);
};

class mFastCodecBase : public mStream {
public:
    mFastCodecBase(int32_t window, bool rolz, bool useMixingModel);
    ~mFastCodecBase() override;

    const mFastCodecLayout& layout() const { return layout_; }
    // False when the window was refused; such an instance reads and writes nothing.
    bool isValid() const { return valid_; }

protected:
    struct LengthModel {
        uint16_t choice[2];
        uint16_t low[2][4];
        uint16_t mid[2][16];
        uint16_t high[4096];
    };

    uint32_t ringIndex(uint64_t position) const { return uint32_t(position % layout_.bufferLength); }
    // Ring index of the byte `back` positions before the one at ring index `index` (back < bufferLength).
    uint32_t ringBack(uint32_t index, uint32_t back) const {
        return index >= back ? index - back : index + layout_.bufferLength - back;
    }
    uint32_t ringForward(uint32_t index, uint32_t step) const {
        uint32_t i = index + step;
        return i >= layout_.bufferLength ? i - layout_.bufferLength : i;
    }
    // Context of the position whose ring index is given: the previous byte, with bit 7 set when bit 6
    // of the byte before it is set.
    uint32_t rolzContext(uint32_t index) const {
        uint8_t b1 = ring_[ringBack(index, 1)];
        uint8_t b2 = ring_[ringBack(index, 2)];
        return b1 | ((b2 & 0x40u) << 1);
    }
    // Slot of the coded distance u = v - 1 (u >= 1): base[s] <= u < base[s] + 2^bits[s].
    int32_t slotOf(uint32_t u) const;

    // Image predictor: prediction for the byte at absolute position x (ring index i); keeps P1, P2,
    // P3, the energy level and the bias context for the update that follows.
    int32_t predictPixel(uint64_t x, uint32_t i);
    // Updates the error histories and the bias tables with the byte placed at x.
    void updateImageStatistics(uint64_t x, uint8_t y);
    void setImageParameters(int32_t width, int32_t bpp) {
        width_ = width;
        bpp_ = bpp;
    }

    int32_t predictParts(uint64_t x, uint32_t i);

    // Every model to its starting value (the order-1 literal tables excepted).
    void resetModels();
    // The state of a fresh codec for the next stream, without new memory: the models, the image state
    // and the part of the ring the last stream used.
    void restartCoding();

    bool valid_ = false;
    bool rolz_;
    bool mixing_;
    mFastCodecLayout layout_;
    uint8_t* ring_ = nullptr;

    uint64_t bufp_ = 0;      // absolute position of the next byte
    uint32_t bufIndex_ = 0;  // its ring index
    uint32_t state_ = 0;
    uint32_t rep_[8] = {};

    // Models (11-bit probabilities of a 0).
    uint16_t kind_[256];
    LengthModel matchLen_;
    LengthModel repLen_;
    uint16_t shortDist_[16];
    uint16_t distSym_[4 * 256];
    uint16_t extra_[6][8];
    uint16_t repIndex_[4][8];
    uint16_t* lit1_ = nullptr;   // 65536, lazily filled (0 = unused)
    uint16_t lit0_[256];
    uint16_t* mlit1_ = nullptr;  // 131072, lazily filled
    uint16_t mlit0_[512];
    uint16_t residual_[8][16];
    uint16_t residualSign_;
    std::unique_ptr<mPwcmLiteralModel> mixer_;

    // Image state.
    int32_t width_ = 0;
    int32_t bpp_ = 0;
    int32_t p1_ = 0, p2_ = 0, p3_ = 0;
    int32_t energy_ = 0;
    int32_t biasContext_ = 0;
    int32_t predicted_ = 0;
    uint16_t* errors_ = nullptr;  // three histories of 32768
    int32_t biasSum_[2048];
    int32_t biasCount_[2048];
};

class mFastCodecReader : public mFastCodecBase {
public:
    enum AdoptTag { Adopt };
    // Takes a new reference on source.
    mFastCodecReader(mStream* source, int32_t window, bool rolz, bool useMixingModel);
    // Takes over the caller's reference on source.
    mFastCodecReader(AdoptTag, mStream* source, int32_t window, bool rolz, bool useMixingModel);
    ~mFastCodecReader() override;

    // Decodes another stream of the same settings from source (taking over the caller's reference), as a
    // new reader would, on the memory this one has.
    void restart(mStream* source);

    // Decodes exactly count bytes unless the stream is found corrupt; then only the bytes decoded
    // before the damage are delivered and failed() turns true.
    uint64_t read(void* buffer, uint64_t count) override;
    uint64_t copyTo(mStream* destination, uint64_t count) override;

    bool failed() const { return failed_; }

private:
    // Bytes a packet may take from the input without a check: the input is topped up before each packet
    // (a packet codes fewer than 64 decisions of at most 4 bytes each; an image-parameter run is topped
    // up per parameter packet).
    static constexpr int32_t kInputSlack = 512;

    void start();
    void resetHeads();
    template <class Sink>
    uint64_t deliver(uint64_t count, Sink sink);
    // Decodes packets into the ring until bufp_ reaches target or the stream is found damaged.
    void decodeUntil(uint64_t target);
    void fail(const char* what);
    // Moves the unread input from `in` to the front of the buffer and fills the rest from the source;
    // past the source's end the buffer holds zeros (what the coder reads there). Returns the new `in`.
    const uint8_t* refill(const uint8_t* in);

    mStream* source_ = nullptr;
    uint8_t input_[FAST_CODEC_IO_BUFFER + kInputSlack];
    const uint8_t* inputEnd_ = input_;
    // The range decoder between calls of decodeUntil (which keeps it in registers): the interval
    // [low, low + range], the code's offset in it and the next input byte.
    uint32_t low_ = 0, range_ = 0xFFFFFFFF, offset_ = 0;
    const uint8_t* in_ = input_;

    uint64_t readPos_ = 0;
    uint32_t readIndex_ = 0;
    bool failed_ = false;

    // Rolz position rings: 256 contexts of tableSize entries (context c's from c * tableSize on), the index
    // in positions_ of each context's next entry and whether its ring went round once (all its entries are
    // filled).
    uint32_t* positions_ = nullptr;
    uint32_t head_[256] = {};
    bool full_[256] = {};
};

class mRolzMatchFinder;
class mFastMatchFinder;

class mFastCodecWriter : public mFastCodecBase {
public:
    enum AdoptTag { Adopt };
    // level 0 (or below) selects the lazy parse; from 1 the optimal parse, which takes any repeat or
    // match longer than level (or of 256 bytes) at once. Takes a new reference on destination.
    mFastCodecWriter(mStream* destination, int32_t window, int32_t level, bool rolz, bool useMixingModel);
    // Takes over the caller's reference on destination.
    mFastCodecWriter(AdoptTag, mStream* destination, int32_t window, int32_t level, bool rolz,
                     bool useMixingModel);
    // Closes the stream when that was not done, then releases the destination.
    ~mFastCodecWriter() override;

    void write(const void* data, uint64_t count) override;
    // Codes every byte received so far; the stream is complete only after destruction.
    void flush() override;
    // Codes what is left and ends the stream; later writes fail. True when all output was written.
    bool close() override;

    // The bytes written after this call are rows of `width` bytes with `bpp` bytes per pixel (width 0
    // ends image coding). Coding switches at the next block start at or after the current write
    // position. Refused (false, nothing changes) unless bpp is 1 to 4, width is 0 or above bpp, and two
    // rows fit the reach of the ring; rows above 8192 bytes are coded as rows of 8192.
    bool addImageRegion(int32_t width, int32_t bpp);

private:
    struct Node;
    struct BitPrices;
    struct PriceCache;
    struct ImageRegion {
        uint64_t start;
        int32_t width;
        int32_t bpp;
    };
    // A match as the parse uses it: length, the value coded (rolz index or distance) and the distance.
    struct Match {
        int32_t len = 0;
        uint32_t offset = 0;
        uint32_t distance = 0;
    };

    void start();
    void encode(int32_t lookahead);
    void refreshPrices();
    void parseAndCodeBlock(int32_t blockLength);
    void encodeLazy(int32_t lookahead);
    // Codes the image parameters of the last region due at bufp, if any.
    void applyImageRegions();

    // Finder access for both modes; positions must be inserted in order, each once.
    int32_t findAt(uint64_t x, uint32_t xi, uint32_t context, int32_t maxLength, uint32_t* out);
    void insertAt(uint64_t x, uint32_t xi, uint32_t context, bool search);
    uint32_t distanceOf(uint32_t context, uint64_t x, uint32_t offset) const;
    Match lazyMatchAt(uint64_t x);
    void codeLazyByte();
    void codeLazyMatch(const Match& m);
    void imageStatistics(uint64_t x, uint32_t xi, uint32_t count);
    void advance(uint32_t len, int kind);

    // Range encoder.
    void emit(uint8_t b) {
        out_[outSize_++] = b;
        if (outSize_ == FAST_CODEC_IO_BUFFER) flushOutput();
    }
    void flushOutput();
    void normalise() {
        while ((low_ ^ high_) < (1u << 24)) {
            emit(uint8_t(high_ >> 24));
            low_ <<= 8;
            high_ = (high_ << 8) | 0xFF;
        }
    }
    void bit(uint16_t& p, int shift, uint32_t b) {
        uint32_t bound = low_ + ((high_ - low_) >> 11) * p;
        if (b) {
            low_ = bound + 1;
            p -= p >> shift;
        } else {
            high_ = bound;
            p += (2048 - p) >> shift;
        }
        normalise();
    }
    void directBit(uint32_t b) {
        uint32_t bound = low_ + ((high_ - low_) >> 1);
        if (b) low_ = bound + 1;
        else high_ = bound;
        normalise();
    }
    void directBits(uint32_t v, int n) {  // most significant first
        for (int k = n - 1; k >= 0; --k) directBit((v >> k) & 1);
    }
    void escapeBit(uint32_t b) {
        uint32_t bound = low_ + ((high_ - low_) >> 11);
        if (b) low_ = bound + 1;
        else high_ = bound;
        normalise();
    }
    void mixedBit(int p1, uint32_t b);
    void tree(uint16_t* models, int levels, int shift, uint32_t value) {
        uint32_t node = 1;
        for (int k = levels - 1; k >= 0; --k) {
            uint32_t b = (value >> k) & 1;
            bit(models[node], shift, b);
            node = 2 * node + b;
        }
    }
    void encodeKind(int kind);
    void encodeLength(LengthModel& m, uint32_t symbol);
    void encodeLiteral(uint8_t c);
    void encodeDistance(uint32_t v, uint32_t length);
    void encodeResidual(int32_t r, int32_t energy);
    void encodeMatch(uint32_t len, uint32_t offset, uint32_t distance);
    void encodeRepMatch(uint32_t len, uint32_t index);

    // Prices in 1/2048 bit.
    int32_t cost0(uint32_t p) const { return price_[p]; }
    int32_t cost1(uint32_t p) const { return price_[2048 - p]; }
    int32_t treePrice(const uint16_t* models, int levels, uint32_t value) const {
        int32_t sum = 0;
        uint32_t node = 1;
        for (int k = levels - 1; k >= 0; --k) {
            uint32_t b = (value >> k) & 1;
            sum += b ? cost1(models[node]) : cost0(models[node]);
            node = 2 * node + b;
        }
        return sum;
    }
    int32_t literalPrice(uint8_t c, uint8_t b1, uint8_t b2, bool matched, uint8_t m) const;
    int32_t lengthPrice(int which, uint32_t t, uint32_t symbol);
    int32_t distancePrice(uint32_t v, uint32_t length);
    // Distance symbol and the price of its extra bits for a match longer than 2.
    void distanceSlot(uint32_t v, uint32_t& symbol, int32_t& extra) const;
    int32_t distanceSymbolPrice(uint32_t length, uint32_t symbol);
    int32_t residualPrice(int32_t r, int32_t energy) const;

    mStream* destination_ = nullptr;
    int32_t level_;
    uint8_t out_[FAST_CODEC_IO_BUFFER];
    uint32_t outSize_ = 0;
    uint32_t low_ = 0, high_ = 0xFFFFFFFF;
    bool finished_ = false;

    uint64_t writePos_ = 0;
    uint32_t writeIndex_ = 0;
    uint64_t lastRefresh_ = 0;
    bool pricesStale_ = false;

    // Shared tables: price of a 0 bit by its probability (price of a 1 is price_[2048 - p]), and price of
    // a 1 bit by its 12-bit probability.
    const int16_t* price_ = nullptr;
    const int32_t* mixedPrice_ = nullptr;
    uint16_t slotLookup_[16384];
    uint32_t slotLookupSize_ = 0;

    std::unique_ptr<mRolzMatchFinder> rolzFinder_;
    std::unique_ptr<mFastMatchFinder> plainFinder_;
    uint64_t finderPos_ = 0;  // the lazy parse: positions below this are in the finder
    int32_t averageLiteral_ = 524288;  // the lazy parse: running price of a literal
    std::deque<ImageRegion> regions_;
    std::unique_ptr<Node[]> nodes_;
    std::unique_ptr<PriceCache> cache_;
    std::unique_ptr<uint32_t[]> matchOut_;  // rolz index per length
    std::unique_ptr<int32_t[]> path_;
};
