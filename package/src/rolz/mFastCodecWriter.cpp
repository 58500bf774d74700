/*
 * Compresses bytes into range-coded packets: literals, pixels, matches, repeats of recent
 * distances and image parameters. write() copies input into a ring buffer and encode() consumes
 * it, holding back a look-ahead until flush() or close(). Above level 0, parseAndCodeBlock()
 * searches for the cheapest packet sequence using cached prices; at level 0, encodeLazy() picks
 * packets directly, peeking up to two positions ahead. Both feed one match finder in position
 * order and code against adaptive models selected by bufp_ and state_, which is why advance()
 * comes last for each packet.
 */
#include <climits>
#include <cmath>
#include <cstring>

#include "package/base/mLogger.h"
#include "package/rolz/mFastCodec.h"
#include "package/rolz/mFastMatchFinder.h"
#include "package/rolz/mPwcmTools.h"
#include "package/rolz/mRolzMatchFinder.h"

namespace {

constexpr int32_t kBlock = 4096;
// Node indices run past the block: an arc may start at node kBlock - 1 and span
// FAST_CODEC_MAX_LENGTH bytes, so this must exceed the sum of the two. path_ has the same size, as
// a path visits a node at most once.
constexpr int32_t kNodes = 8214;
constexpr int32_t kRefreshInterval = 256;
constexpr int32_t kSearchDepth = 500;
constexpr int32_t kLazyChainLimit = 50;
constexpr int32_t kLazySearched = 30;  // positions of a lazy match inserted with a search
constexpr int32_t kMaxImageWidth = 8192;
// The optimal parse takes a repeat or match of this length at once at any level: past it the prices of
// the other paths hardly ever win, and pricing every length of such a match at every position inside it
// costs more than the rest of the parse.
constexpr int32_t kNiceLength = 256;

constexpr uint8_t kResidualExtra[16] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
constexpr uint8_t kResidualOffset[16] = {0, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192};

// The price lookups run in the innermost loops of the parse.
#define M_PRICE_INLINE inline __attribute__((always_inline))

// Returns the last bucket whose offset does not exceed the magnitude. The loop needs a magnitude
// of at least 0 and then stops at bucket 0 at the latest. A magnitude of 20 gives bucket 8, which
// starts at 16 and has 3 extra bits, so it spans 16 to 23; bucket 15 spans 192 to 255.
int32_t residualBucket(int32_t magnitude) {
    int32_t g = 15;
    while (kResidualOffset[g] > magnitude) --g;
    return g;
}

}  // namespace

// One position of the block in the optimal parse. The kind, length, offset, distance and repeat
// index describe the arc that arrives here from node "from", not one that leaves, so the chosen
// path is read backwards.
struct mFastCodecWriter::Node {
    int32_t price;
    int32_t from;
    uint8_t kind;
    // Filled in, like rep, when the parse visits the node rather than when an arc reaches it:
    // until then a cheaper arc can still replace the current one.
    uint8_t state;
    uint8_t repIndex;
    uint8_t predicted;  // pixel: the prediction and its energy level
    uint8_t energy;
    uint16_t len;
    uint32_t offset;    // rolz index or plain distance of a match
    uint32_t distance;  // match distance
    uint32_t rep[8];
};

// The prices of single bits, the same for every writer: computed once.
struct mFastCodecWriter::BitPrices {
    int16_t zero[2049];      // price of a 0 bit by its 11-bit probability, in 1/2048 bit
    int32_t mixedOne[4097];  // price of a 1 bit by its 12-bit probability

    static const BitPrices& shared() {
        static const BitPrices prices;
        return prices;
    }

    // Builds both tables from logarithms of numbers below 512. Larger probabilities are shifted
    // down two bits at a time, and each such shift counts as 2 * 2048 in k; the dropped low bits
    // cost a little precision.
    BitPrices() {
        int32_t logTable[512];
        for (int32_t x = 1; x < 512; ++x) logTable[x] = int32_t(std::lround(2048.0 * std::log2(double(x))));
        logTable[0] = 0;
        for (int32_t p = 1; p < 2048; ++p) {
            int32_t x = p, k = 0;
            while (x > 511) {
                x >>= 2;
                k += 4096;
            }
            // The price is 2048 * (11 - log2(p)). For p = 1024 one shift leaves x = 256 and k =
            // 4096, so 22528 - 4096 - 16384 = 2048, exactly one bit. The largest value, 22528 at p
            // = 1, still fits an int16_t.
            zero[p] = int16_t(22528 - k - logTable[x]);
        }
        // The logarithm of 0 does not exist, so the end entries borrow their neighbours' prices
        // and any index from 0 to 2048 can be looked up.
        zero[0] = zero[1];
        zero[2048] = zero[2047];
        for (int32_t p = 1; p < 4096; ++p) {
            int32_t x = p, k = 0;
            while (x > 511) {
                x >>= 2;
                k += 4096;
            }
            // Same formula on a 12-bit scale: p = 2048 shifts twice to x = 128 with k = 8192, and
            // 24576 - 8192 - 14336 is again 2048.
            mixedOne[p] = 24576 - k - logTable[x];
        }
        mixedOne[0] = mixedOne[1];
        mixedOne[4096] = mixedOne[4095];
    }
};

// Snapshot of model costs used by both parses. Kind and repeat index prices are computed at each
// refresh; length and distance symbol entries are negative until first asked for, since few of
// them are needed between two refreshes.
struct mFastCodecWriter::PriceCache {
    int32_t kind[4][16][5];  // by packet kind (image parameters not priced)
    int32_t repIndex[4][8];
    int32_t lowLengths[2][2][20];  // [match, repeat][bufp & 1][symbol]
    int32_t highLengths[2][4096];
    int32_t symbols[4][256];
};

mFastCodecWriter::mFastCodecWriter(mStream* destination, int32_t window, int32_t level, bool rolz,
                                   bool useMixingModel)
    : mFastCodecBase(window, rolz, useMixingModel), destination_(destination), level_(level) {
    if (destination_) destination_->AddRef();
    start();
}

// Takes over the caller's reference to the destination, so there is no AddRef here, while the
// destructor releases it just as it does for the other constructor.
mFastCodecWriter::mFastCodecWriter(AdoptTag, mStream* destination, int32_t window, int32_t level, bool rolz,
                                   bool useMixingModel)
    : mFastCodecBase(window, rolz, useMixingModel), destination_(destination), level_(level) {
    start();
}

// Finishes the stream if the caller did not. The exception is swallowed because one leaving a
// destructor would end the program, and the reference is released after close() since that still
// writes to the destination.
mFastCodecWriter::~mFastCodecWriter() {
    try {
        close();
    } catch (const mException&) {
        // Already logged; the stream stays incomplete.
    }
    if (destination_) destination_->Release();
}

void mFastCodecWriter::start() {
    // A refused window leaves the finders, nodes and price cache unallocated, so the public entry
    // points test valid_ before they touch them.
    if (!valid_) {
        mLogger::instance().log("ERROR", __FILE__, __LINE__, "rolz writer: window refused");
        return;
    }

    const BitPrices& prices = BitPrices::shared();
    price_ = prices.zero;
    mixedPrice_ = prices.mixedOne;

    // The lookup covers offsets up to 16384, or the whole rolz table if that is smaller; larger
    // values go through slotOf() when they are priced or coded.
    uint32_t n = rolz_ && uint32_t(layout_.tableSize) < 16384u ? uint32_t(layout_.tableSize) : 16384u;
    slotLookupSize_ = n;
    slotLookup_[0] = 0;
    for (uint32_t u = 1; u < n; ++u) {
        // Entries hold the slot plus one, which is the distance symbol itself. Symbol 0 stands for
        // u = 0, an offset of 1, which has no slot.
        int32_t j = slotOf(u) + 1;
        M_FAST_CODEC_ASSERT(j < layout_.maxOffsetBucket, "j<max_offset_bucket");
        slotLookup_[u] = uint16_t(j);
    }

    const uint32_t bl = layout_.bufferLength;
    // Exactly one of the two finders is created, and findAt() relies on that: it uses the plain
    // finder whenever there is no rolz finder.
    if (rolz_ && level_ >= 1)
        rolzFinder_ = std::make_unique<mRolzMatchFinder_BinTree>(ring_, bl, FAST_CODEC_LOOKAHEAD, layout_.tableSize,
                                                                 mRolzMatchFinder_BinTree::searchDepthFor(level_),
                                                                 mRolzMatchFinder_BinTree::stopLengthFor(level_));
    else if (rolz_)
        rolzFinder_ = std::make_unique<mRolzMatchFinder_HashTable>(ring_, bl, FAST_CODEC_LOOKAHEAD,
                                                                   layout_.tableSize, kLazyChainLimit);
    else
        plainFinder_ = std::make_unique<mFastMatchFinder_BinTree>(ring_, bl, FAST_CODEC_LOOKAHEAD,
                                                                  level_ >= 1 ? 3 : 4, kSearchDepth);
    nodes_.reset(new Node[kNodes]);
    cache_ = std::make_unique<PriceCache>();
    matchOut_.reset(new uint32_t[FAST_CODEC_MAX_LENGTH + 1]());
    path_.reset(new int32_t[kNodes]);
}

void mFastCodecWriter::flushOutput() {
    if (outSize_ && destination_) {
        destination_->write(out_, outSize_);
        if (destination_->writeFailed()) noteWriteFailure();
    }
    // The buffer is emptied even without a destination or after a failed write, so coding can go
    // on; the failure is remembered and shows up in the result of close().
    outSize_ = 0;
}

// Accepts any amount of input by alternating between filling the look-ahead and coding. For the
// loop to advance, encode() must free room: above level 0 it may leave FAST_CODEC_MAX_LENGTH +
// kBlock - 1 bytes pending, so FAST_CODEC_LOOKAHEAD has to be larger than that.
void mFastCodecWriter::write(const void* data, uint64_t count) {
    if (!valid_ || finished_) {
        // Data after close() or on a refused window counts as a write failure; an empty write is
        // ignored.
        if (count) noteWriteFailure();
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(data);
    uint64_t taken = 0;
    while (taken < count) {
        uint64_t room = uint64_t(FAST_CODEC_LOOKAHEAD) - (writePos_ - bufp_);
        uint64_t m = count - taken < room ? count - taken : room;
        // The copy is split where the ring ends: "first" bytes fit before the end and the
        // remainder goes to the start.
        uint32_t first = layout_.bufferLength - writeIndex_;
        if (first > m) first = uint32_t(m);
        std::memcpy(ring_ + writeIndex_, in + taken, first);
        if (m > first) std::memcpy(ring_, in + taken + first, m - first);
        writePos_ += m;
        writeIndex_ = ringForward(writeIndex_, uint32_t(m));
        taken += m;
        // Keeping this many bytes back lets a match at the last coded position still see its full
        // possible length.
        encode(FAST_CODEC_MAX_LENGTH);
    }
}

// Codes all pending input, so matches near the end are cut short by the data written so far. The
// coder's last four bytes are left to close().
void mFastCodecWriter::flush() {
    if (valid_ && !finished_) encode(0);
}

bool mFastCodecWriter::close() {
    if (valid_ && !finished_) {
        // Set before the work so that an exception below does not make the destructor code the
        // rest a second time.
        finished_ = true;
        // The finder has to hear that no more data will come before the last positions are
        // searched.
        if (rolzFinder_) rolzFinder_->dataEnded();
        if (plainFinder_) plainFinder_->dataEnded();
        encode(0);
        // The final interval is settled by writing all four bytes of low_, highest first, and
        // flushOutput() then passes on whatever is still buffered.
        for (int k = 3; k >= 0; --k) emit(uint8_t(low_ >> (8 * k)));
        flushOutput();
    }
    return valid_ && !writeFailed();
}

// Codes pending input until at most "lookahead" bytes remain, or, above level 0, until less than a
// whole block is available beyond them. With a look-ahead of 0 it codes everything.
void mFastCodecWriter::encode(int32_t lookahead) {
    M_FAST_CODEC_ASSERT(lookahead <= FAST_CODEC_LOOKAHEAD, "lookahead<=FAST_CODEC_LOOKAHEAD");
    if (level_ < 1) {
        encodeLazy(lookahead);
        return;
    }
    bool firstBlock = true;
    while (writePos_ > bufp_ + uint64_t(lookahead)) {
        uint64_t r = writePos_ - (bufp_ + uint64_t(lookahead));
        // While more input may come, a short remainder waits for the next write; only a flush or
        // close codes a partial block.
        if (lookahead != 0 && r < uint64_t(kBlock)) break;
        int32_t block = r < uint64_t(kBlock) ? int32_t(r) : kBlock;
        // For the first 8192 bytes larger blocks are cut to 2048. Prices are refreshed only
        // between blocks, so this lets them follow the young models sooner.
        if (block > 2048 && bufp_ < 8192) block = 2048;
        // Comes before the refresh test because an applied region marks the prices stale.
        applyImageRegions();
        // A parse call may code as little as one byte, so the refresh depends on the distance
        // covered. After a refresh at 1000 the prices stay in use for blocks that start up to
        // 1256.
        if (firstBlock || pricesStale_ || bufp_ - lastRefresh_ > uint64_t(kRefreshInterval)) {
            refreshPrices();
            lastRefresh_ = bufp_;
            firstBlock = false;
        }
        parseAndCodeBlock(block);
    }
}

// Queues image parameters for the bytes written from now on, so it must be called before those
// bytes. Starts never decrease, which keeps the queue sorted. A width of 0 is accepted; otherwise
// a row must be longer than one pixel, and widths above kMaxImageWidth are clamped both here and
// when applied.
bool mFastCodecWriter::addImageRegion(int32_t width, int32_t bpp) {
    const int64_t rows = int64_t(width < kMaxImageWidth ? width : kMaxImageWidth);
    // The predictor reads two rows and a pixel back; the ring holds that much only behind the look-ahead.
    const int64_t reach = int64_t(layout_.bufferLength) - FAST_CODEC_LOOKAHEAD;
    if (!valid_ || finished_ || bpp < 1 || bpp > 4 || width < 0 || (width > 0 && width <= bpp) ||
        2 * rows + bpp > reach) {
        mLogger::instance().log("ERROR", __FILE__, __LINE__, "rolz writer: image region %d x %d refused", width,
                                bpp);
        return false;
    }
    regions_.push_back({writePos_, width, bpp});
    return true;
}

// Runs between packets, so a region takes effect at the first block or lazy step that begins at or
// after its start.
void mFastCodecWriter::applyImageRegions() {
    if (regions_.empty() || regions_.front().start > bufp_) return;
    // Only the last of the regions due now takes effect; one packet is enough.
    ImageRegion r = regions_.front();
    while (!regions_.empty() && regions_.front().start <= bufp_) {
        r = regions_.front();
        regions_.pop_front();
    }
    const uint32_t width = uint32_t(r.width < kMaxImageWidth ? r.width : kMaxImageWidth);
    // Finds the number of bits the width needs, at least 8, and sends the excess over 8 first. A
    // width of 640 needs 10 bits: 2 is written in 3 bits, then 640 in 10. The largest width, 8192,
    // needs 14, so n is at most 6 and fits its 3 bits.
    uint32_t k = 8;
    while ((1u << k) <= width) ++k;
    const uint32_t n = k - 8;
    encodeKind(PKT_IMAGE_PARAMS);
    directBits(n, 3);
    directBits(width, int(8 + n));
    // Two bits hold the pixel size, so 4 is written as 0.
    directBits(uint32_t(r.bpp) & 3, 2);
    setImageParameters(int32_t(width), r.bpp);
    pricesStale_ = true;  // kind prices depend on image mode
}

// Prices follow the decisions in encodeKind(). The first decision depends on the position modulo 4
// and the state, the later ones on the state alone, and the pixel flag is one model at index 3
// shared by all states.
void mFastCodecWriter::refreshPrices() {
    PriceCache& c = *cache_;
    for (uint32_t a = 0; a < 4; ++a) {
        for (uint32_t st = 0; st < 16; ++st) {
            uint16_t first = kind_[a * 64 + st * 4];
            int32_t lit = cost1(first);
            // The flag telling literals from pixels is coded in image mode only, so only then does
            // a literal pay for it.
            if (width_ > 0) lit += cost0(kind_[3]);
            int32_t f0 = cost0(first);
            c.kind[a][st][PKT_LITERAL] = lit;
            c.kind[a][st][PKT_PIXEL] = cost1(first) + cost1(kind_[3]);
            c.kind[a][st][PKT_MATCH] = f0 + cost1(kind_[st * 4 + 1]);
            int32_t m0 = f0 + cost0(kind_[st * 4 + 1]);
            c.kind[a][st][PKT_SHORT_REP] = m0 + cost1(kind_[st * 4 + 2]);
            c.kind[a][st][PKT_REP_MATCH] = m0 + cost0(kind_[st * 4 + 2]);
        }
        for (uint32_t i = 0; i < 8; ++i) c.repIndex[a][i] = treePrice(repIndex_[a], 3, i);
    }
    // Filling with 0xFF bytes turns each int32_t into -1, the mark for "not computed yet". Real
    // prices are never negative.
    std::memset(c.lowLengths, 0xFF, sizeof c.lowLengths);
    std::memset(c.highLengths, 0xFF, sizeof c.highLengths);
    std::memset(c.symbols, 0xFF, sizeof c.symbols);
    pricesStale_ = false;
}

// The symbol is the length minus 2. Symbols 0 to 3 use a 2-bit tree, 4 to 19 a 4-bit tree and the
// rest a 12-bit tree; the first two are kept per position parity t. Length 10 is symbol 8, entry 4
// of the middle tree. The result is cached until the next refresh.
M_PRICE_INLINE
int32_t mFastCodecWriter::lengthPrice(int which, uint32_t t, uint32_t symbol) {
    const LengthModel& m = which ? repLen_ : matchLen_;
    PriceCache& c = *cache_;
    if (symbol < 20) {
        int32_t& slot = c.lowLengths[which][t][symbol];
        if (slot < 0) {
            if (symbol < 4) slot = cost1(m.choice[0]) + treePrice(m.low[t], 2, symbol);
            else slot = cost0(m.choice[0]) + cost1(m.choice[1]) + treePrice(m.mid[t], 4, symbol - 4);
        }
        return slot;
    }
    int32_t& slot = c.highLengths[which][symbol - 20];
    if (slot < 0) slot = cost0(m.choice[0]) + cost0(m.choice[1]) + treePrice(m.high, 12, symbol - 20);
    return slot;
}

// Splits an offset, counted from 1, into its tree symbol and the price of its extra bits. These
// depend on the offset alone, so a caller can reuse them for several lengths.
M_PRICE_INLINE
void mFastCodecWriter::distanceSlot(uint32_t v, uint32_t& symbol, int32_t& extra) const {
    uint32_t u = v - 1;
    symbol = 0;
    extra = 0;
    if (u != 0) {
        int32_t s = u < slotLookupSize_ ? slotLookup_[u] - 1 : slotOf(u);
        symbol = uint32_t(s) + 1;
        int32_t bits = layout_.bits[s];
        // Slots below 6 code their extra bits with adaptive trees; the others use plain bits at a
        // full 2048 each.
        extra = s < 6 ? treePrice(extra_[s], bits, u - layout_.base[s]) : bits * 2048;
    }
}

// Lengths 3, 4 and 5 or more have separate symbol models, at lc 1, 2 and 3. The cache has one row
// for each.
M_PRICE_INLINE
int32_t mFastCodecWriter::distanceSymbolPrice(uint32_t length, uint32_t symbol) {
    uint32_t lc = length - 2 < 3 ? length - 2 : 3;
    int32_t& slot = cache_->symbols[lc][symbol];
    if (slot < 0) slot = treePrice(distSym_ + lc * 256, layout_.offsetTreeLevels, symbol);
    return slot;
}

// Length 2 has its own 4-bit tree, so its offset must lie between 1 and 16.
int32_t mFastCodecWriter::distancePrice(uint32_t v, uint32_t length) {
    if (length == 2) return treePrice(shortDist_, 4, v - 1);
    uint32_t symbol;
    int32_t extra;
    distanceSlot(v, symbol, extra);
    return distanceSymbolPrice(length, symbol) + extra;
}

// Adds up the price of the eight bits, highest first, with the contexts encodeLiteral() will use
// but without adapting a model. node starts at 1 and appends each bit, so it identifies the bits
// already seen.
M_PRICE_INLINE
int32_t mFastCodecWriter::literalPrice(uint8_t c, uint8_t b1, uint8_t b2, bool matched, uint8_t m) const {
    int32_t sum = 0;
    uint32_t node = 1;
    if (mixing_) {
        mixer_->begin(b1, b2, matched);
        for (int k = 7; k >= 0; --k) {
            uint32_t y = (c >> k) & 1, mb = matched ? (m >> k) & 1 : 0;
            int32_t p = mixer_->peek(node, mb);
            // The table holds prices of a 1 bit, so a 0 bit is looked up under the complementary
            // probability.
            sum += y ? mixedPrice_[p] : mixedPrice_[4096 - p];
            node = 2 * node + y;
        }
        return sum;
    }
    for (int k = 7; k >= 0; --k) {
        uint32_t y = (c >> k) & 1;
        uint16_t p;
        if (matched) {
            uint32_t mb = (m >> k) & 1;
            p = mlit1_[uint32_t(b1) * 512 + mb * 256 + node];
            if (!p) p = mlit0_[mb * 256 + node];
        } else {
            p = lit1_[uint32_t(b1) * 256 + node];
            // A zero entry means this context has not been coded yet; the price then comes from
            // the shared table, as the coding will.
            if (!p) p = lit0_[node];
        }
        sum += y ? cost1(p) : cost0(p);
        node = 2 * node + y;
    }
    return sum;
}

// Codes one bit with a 12-bit probability of 1. The lower part of the interval belongs to 0 and
// the upper to 1: p1 = 3072 leaves p0 = 1024, a quarter of the range, for a 0.
void mFastCodecWriter::mixedBit(int p1, uint32_t b) {
    uint32_t p0 = uint32_t(4096 - p1);
    // A zero bit must keep a share of the interval even when the mixer is certain of a 1.
    if (p0 == 0) p0 = 1;
    uint32_t bound = low_ + ((high_ - low_) >> 12) * p0;
    if (b) low_ = bound + 1;
    else high_ = bound;
    normalise();
}

// Writes the packet kind as a short prefix: 1 for literal or pixel, 01 for match, 001 for short
// repeat, 000 plus an escape bit for repeat match or image parameters. It reads bufp_ and state_
// as they stand before the packet.
void mFastCodecWriter::encodeKind(int kind) {
    uint16_t& first = kind_[(bufp_ & 3) * 64 + state_ * 4];
    if (kind == PKT_LITERAL || kind == PKT_PIXEL) {
        bit(first, 4, 1);
        if (width_ > 0) bit(kind_[3], 3, kind == PKT_PIXEL);
        return;
    }
    bit(first, 4, 0);
    bit(kind_[state_ * 4 + 1], 5, kind == PKT_MATCH);
    if (kind == PKT_MATCH) return;
    bit(kind_[state_ * 4 + 2], 5, kind == PKT_SHORT_REP);
    if (kind == PKT_SHORT_REP) return;
    escapeBit(kind == PKT_REP_MATCH);
}

// Must split the symbols exactly as lengthPrice() does. The parity comes from bufp_, which still
// points at the start of the packet.
void mFastCodecWriter::encodeLength(LengthModel& m, uint32_t symbol) {
    uint32_t t = uint32_t(bufp_ & 1);
    if (symbol < 4) {
        bit(m.choice[0], 5, 1);
        tree(m.low[t], 2, 5, symbol);
    } else if (symbol < 20) {
        bit(m.choice[0], 5, 0);
        bit(m.choice[1], 5, 1);
        tree(m.mid[t], 4, 5, symbol - 4);
    } else {
        bit(m.choice[0], 5, 0);
        bit(m.choice[1], 5, 0);
        tree(m.high, 12, 5, symbol - 20);
    }
}

// Codes a byte in the context of the one before it. If the last packet's kind left nonzero low
// bits in state_, the byte at the latest distance serves as extra context, bit by bit.
void mFastCodecWriter::encodeLiteral(uint8_t c) {
    uint8_t b1 = ring_[ringBack(bufIndex_, 1)];
    bool matched = (state_ & 3) != 0 && rep_[0] != 0;
    uint8_t m = matched ? ring_[ringBack(bufIndex_, rep_[0])] : 0;
    uint32_t node = 1;
    if (mixing_) {
        mixer_->begin(b1, ring_[ringBack(bufIndex_, 2)], matched);
        for (int k = 7; k >= 0; --k) {
            uint32_t y = (c >> k) & 1, mb = (m >> k) & 1;
            mixedBit(mixer_->predict(node, mb), y);
            mixer_->update(y);
            node = 2 * node + y;
        }
        return;
    }
    for (int k = 7; k >= 0; --k) {
        uint32_t y = (c >> k) & 1;
        uint16_t* p1;
        uint16_t* p0;
        if (matched) {
            uint32_t mb = (m >> k) & 1;
            p1 = &mlit1_[uint32_t(b1) * 512 + mb * 256 + node];
            p0 = &mlit0_[mb * 256 + node];
        } else {
            p1 = &lit1_[uint32_t(b1) * 256 + node];
            p0 = &lit0_[node];
        }
        // A context seen for the first time is coded with the shared model, and the adapted value
        // is then copied as its starting point. From then on the context adapts alone and the
        // shared model stays untouched by it.
        if (*p1) {
            bit(*p1, 4, y);
        } else {
            bit(*p0, 4, y);
            *p1 = *p0;
        }
        node = 2 * node + y;
    }
}

// Takes the same value as distancePrice(): a table index with rolz, a plain distance otherwise.
void mFastCodecWriter::encodeDistance(uint32_t v, uint32_t length) {
    if (length == 2) {
        tree(shortDist_, 4, 5, v - 1);
        return;
    }
    uint32_t lc = length - 2 < 3 ? length - 2 : 3;
    uint32_t u = v - 1;
    if (u == 0) {
        tree(distSym_ + lc * 256, layout_.offsetTreeLevels, 5, 0);
        return;
    }
    int32_t s = u < slotLookupSize_ ? slotLookup_[u] - 1 : slotOf(u);
    M_FAST_CODEC_ASSERT(s + 1 < layout_.maxOffsetBucket, "j<max_offset_bucket");
    tree(distSym_ + lc * 256, layout_.offsetTreeLevels, 5, uint32_t(s) + 1);
    int32_t bits = layout_.bits[s];
    uint32_t e = u - layout_.base[s];
    if (s < 6) {
        tree(extra_[s], bits, 5, e);
    } else {
        // Plain extra bits go out lowest first.
        for (int k = 0; k < bits; ++k) directBit((e >> k) & 1);
    }
}

int32_t mFastCodecWriter::residualPrice(int32_t r, int32_t energy) const {
    const int32_t mag = r < 0 ? -r : r;
    const int32_t g = residualBucket(mag);
    int32_t sum = treePrice(residual_[energy], 4, uint32_t(g)) + kResidualExtra[g] * 2048;
    if (mag) sum += r < 0 ? cost1(residualSign_) : cost0(residualSign_);
    return sum;
}

// Codes the bucket, then the position inside it, then the sign. A residual of -20 becomes bucket
// 8, the value 4 in 3 bits and a sign bit of 1. Zero has no sign, and residualPrice() counts the
// same parts.
void mFastCodecWriter::encodeResidual(int32_t r, int32_t energy) {
    const int32_t mag = r < 0 ? -r : r;
    const int32_t g = residualBucket(mag);
    tree(residual_[energy], 4, 5, uint32_t(g));
    directBits(uint32_t(mag - kResidualOffset[g]), kResidualExtra[g]);
    if (mag) bit(residualSign_, 5, r < 0);
}

// Moves the used distance to the front and shifts down those before it: index 2 turns a, b, c, d
// into c, a, b, d. The parse nodes repeat this step and must stay in agreement with it.
void mFastCodecWriter::encodeRepMatch(uint32_t len, uint32_t index) {
    encodeLength(repLen_, len - 2);
    tree(repIndex_[bufp_ & 3], 3, 5, index);
    uint32_t d = rep_[index];
    for (uint32_t i = index; i > 0; --i) rep_[i] = rep_[i - 1];
    rep_[0] = d;
}

// The offset is what gets coded, while the real distance enters the history, so repeats work the
// same with and without rolz. The oldest distance drops out.
void mFastCodecWriter::encodeMatch(uint32_t len, uint32_t offset, uint32_t distance) {
    encodeLength(matchLen_, len - 2);
    encodeDistance(offset, len);
    for (int i = 7; i > 0; --i) rep_[i] = rep_[i - 1];
    rep_[0] = distance;
}

// Ends a packet. state_ keeps the low two bits of the last two kinds, the newest in bits 0 and 1,
// hence 16 states. Calling this before the payload is coded would select the wrong models.
void mFastCodecWriter::advance(uint32_t len, int kind) {
    bufp_ += len;
    bufIndex_ = ringForward(bufIndex_, len);
    state_ = ((state_ & 3) << 2) | uint32_t(kind & 3);
}

// Searches position x and also enters it into the finder, so a position must not be passed twice.
int32_t mFastCodecWriter::findAt(uint64_t x, uint32_t xi, uint32_t context, int32_t maxLength, uint32_t* out) {
    if (rolzFinder_) return rolzFinder_->findMatches(context, x, xi, maxLength, out);
    return plainFinder_->findMatches(x, xi, maxLength, out);
}

// Enters a position without using its matches. With no search the plain finder is left alone.
void mFastCodecWriter::insertAt(uint64_t x, uint32_t xi, uint32_t context, bool search) {
    // A search needs the three bytes from x; without them a rolz position is only stored.
    if (search && x + 2 < writePos_) {
        uint64_t left = writePos_ - x;
        int32_t maxLength = left < uint64_t(FAST_CODEC_MAX_LENGTH) ? int32_t(left) : FAST_CODEC_MAX_LENGTH;
        findAt(x, xi, context, maxLength, nullptr);
    } else if (rolzFinder_) {
        rolzFinder_->insertOnly(context, x);
    }
}

// With rolz the offset is an index into the positions kept for the context, so it has to be
// resolved right after the search, before later positions are entered.
uint32_t mFastCodecWriter::distanceOf(uint32_t context, uint64_t x, uint32_t offset) const {
    return rolzFinder_ ? uint32_t(x) - rolzFinder_->positionOf(context, offset) : offset;
}

// Runs the predictor over bytes coded by matches or repeats, so that the statistics cover them
// too. The prediction itself is dropped; the call matters for what it leaves behind for the
// update.
void mFastCodecWriter::imageStatistics(uint64_t x, uint32_t xi, uint32_t count) {
    if (width_ <= 0) return;
    for (uint32_t j = 0; j < count; ++j) {
        uint32_t idx = ringForward(xi, j);
        predictPixel(x + j, idx);
        updateImageStatistics(x + j, ring_[idx]);
    }
}

// Finds the cheapest path forwards from node 0, then codes it. All models stay fixed during the
// search and adapt only in the coding loop at the end, so every arc is compared on the same
// prices.
void mFastCodecWriter::parseAndCodeBlock(int32_t blockLength) {
    Node* nd = nodes_.get();
    PriceCache& pc = *cache_;
    const uint32_t bl = layout_.bufferLength;
    const uint32_t repLimit = bl - uint32_t(FAST_CODEC_LOOKAHEAD);
    const uint32_t tableSize = uint32_t(layout_.tableSize);
    const bool image = width_ > 0;
    uint32_t* out = matchOut_.get();
    // Any repeat or match longer than the level is taken at once, and any of kNiceLength bytes.
    const int32_t nice = level_ < kNiceLength ? level_ + 1 : kNiceLength;

    nd[0].price = 0;
    nd[0].state = uint8_t(state_);
    std::memcpy(nd[0].rep, rep_, sizeof rep_);
    nd[1].price = INT32_MAX;
    int32_t end = 1;
    int32_t inserted = 0;   // positions of the block already in the finder
    int32_t predicted = 0;  // positions already run through the image predictor

    // Offers an arc to a target node. A target past "end" is accepted without comparison, and the
    // nodes skipped on the way are marked unreached. Otherwise the arc must be strictly cheaper,
    // so on a tie the earlier offer stays. Returns null if the arc lost.
    auto reach = [&](int32_t target, int32_t price, int kind, int32_t from, uint32_t len, uint32_t offset,
                     uint32_t distance, uint32_t repIndex) -> Node* {
        if (target > end) {
            for (int32_t j = end + 1; j < target; ++j) nd[j].price = INT32_MAX;
            end = target;
        } else if (price >= nd[target].price) {
            return nullptr;
        }
        Node& t = nd[target];
        t.price = price;
        t.from = from;
        t.kind = uint8_t(kind);
        t.len = uint16_t(len);
        t.offset = offset;
        t.distance = distance;
        t.repIndex = uint8_t(repIndex);
        return &t;
    };
    // An arc whose price before its last part already exceeds the target's cannot win.
    auto beaten = [&](int32_t target, int32_t partial) { return target <= end && partial > nd[target].price; };

    // The search may stop well before blockLength: once k equals "end" no arc passes over that
    // node, so all paths meet there and the choice up to it is final. Without any match this
    // happens after one byte.
    for (int32_t k = 0; k < blockLength && k < end; ++k) {
        Node& n = nd[k];
        if (k > 0) {
            // The state and distances after the arc that reached this node.
            const Node& f = nd[n.from];
            // All arcs into this node come from earlier nodes, so its best arc is settled by now
            // and the state can be derived from it.
            n.state = uint8_t(((f.state & 3) << 2) | (n.kind & 3));
            std::memcpy(n.rep, f.rep, sizeof n.rep);
            if (n.kind == PKT_REP_MATCH) {
                uint32_t d = n.rep[n.repIndex];
                for (uint32_t i = n.repIndex; i > 0; --i) n.rep[i] = n.rep[i - 1];
                n.rep[0] = d;
            } else if (n.kind == PKT_MATCH) {
                for (int i = 7; i > 0; --i) n.rep[i] = n.rep[i - 1];
                n.rep[0] = n.distance;
            }
        }
        const uint64_t x = bufp_ + uint64_t(k);
        const uint32_t xi = ringForward(bufIndex_, uint32_t(k));
        const uint32_t a = uint32_t(x & 3), t = uint32_t(x & 1);
        const uint32_t st = n.state;
        const uint8_t c = ring_[xi];
        const uint32_t context = rolz_ ? rolzContext(xi) : 0;
        const int32_t avail = int32_t(writePos_ - x < uint64_t(FAST_CODEC_MAX_LENGTH) ? writePos_ - x
                                                                                      : uint64_t(FAST_CODEC_MAX_LENGTH));
        const int32_t price = n.price;

        const bool matched = (st & 3) != 0 && n.rep[0] != 0;
        const uint8_t repByte = n.rep[0] ? ring_[ringBack(xi, n.rep[0])] : 0;
        // The literal arc is offered first and never skipped, which guarantees that the next node
        // has a price when the loop gets there.
        reach(k + 1,
              price + pc.kind[a][st][PKT_LITERAL] +
                  literalPrice(c, ring_[ringBack(xi, 1)], ring_[ringBack(xi, 2)], matched, repByte),
              PKT_LITERAL, k, 1, 0, 0, 0);
        if (n.rep[0] && repByte == c) reach(k + 1, price + pc.kind[a][st][PKT_SHORT_REP], PKT_SHORT_REP, k, 1, 0, 0, 0);
        if (image) {
            const int32_t p = predictPixel(x, xi);
            const int32_t q = energy_;
            Node* px = reach(k + 1, price + pc.kind[a][st][PKT_PIXEL] + residualPrice(int32_t(c) - p, q), PKT_PIXEL,
                             k, 1, 0, 0, 0);
            // The prediction is stored only if the pixel arc won. The coding loop needs it because
            // the predictor has moved on by then.
            if (px) {
                px->predicted = uint8_t(p);
                px->energy = uint8_t(q);
            }
            updateImageStatistics(x, c);
            predicted = k + 1;
        }

        bool stop = false;
        int32_t longestRep = 0;
        for (uint32_t i = 0; i < 8; ++i) {
            uint32_t d = n.rep[i];
            // Distances this long would reach ring bytes that the look-ahead may already have
            // overwritten.
            if (d == 0 || d >= repLimit) continue;
            // Most distances fail at once; only those sharing two bytes are measured.
            const uint32_t ri = ringBack(xi, d);
            if (avail < 2 || ring_[ri] != c || ring_[ringForward(ri, 1)] != ring_[ringForward(xi, 1)]) continue;
            int32_t len = mMatchCompare(ring_, bl, xi, ri, avail);
            if (len < 2) continue;
            if (len > longestRep) longestRep = len;
            // At level 32 a repeat of 33 bytes ends the search. The target must lie beyond "end":
            // there the price of 0 is compared with nothing, and the trace back starts from this
            // arc.
            if (len >= nice && k + len > end) {
                reach(k + len, 0, PKT_REP_MATCH, k, uint32_t(len), 0, 0, i);
                stop = true;
                break;
            }
            int32_t base = price + pc.kind[a][st][PKT_REP_MATCH] + pc.repIndex[a][i];
            for (int32_t l = 2; l <= len; ++l) {
                if (beaten(k + l, base)) continue;
                reach(k + l, base + lengthPrice(1, t, uint32_t(l - 2)), PKT_REP_MATCH, k, uint32_t(l), 0, 0, i);
            }
        }
        if (stop) break;

        // A search needs three bytes. Setting "inserted" here keeps the later loop from entering
        // this position again.
        if (x + 2 < writePos_) {
            int32_t longest = findAt(x, xi, context, avail, out);
            inserted = k + 1;
            if (longest >= 3) {
                int32_t len = longest < avail ? longest : avail;
                if (len >= nice && k + len > end) {
                    uint32_t v = out[len];
                    M_FAST_CODEC_ASSERT(!rolz_ || v < tableSize, "offset<table_size");
                    reach(k + len, 0, PKT_MATCH, k, uint32_t(len), v, distanceOf(context, x, v), 0);
                    break;
                }
                int32_t base = price + pc.kind[a][st][PKT_MATCH];
                uint32_t lastV = 0, lastD = 0, symbol = 0;
                int32_t extra = 0;
                // Lengths a repeat reaches are left to the repeat, which nearly always costs less.
                for (int32_t l = longestRep >= 2 ? longestRep + 1 : 2; l <= len; ++l) {
                    uint32_t v = out[l];
                    M_FAST_CODEC_ASSERT(!rolz_ || v < tableSize, "offset<table_size");
                    // The tree for length 2 has 4 bits and cannot express an offset above 16.
                    if (l == 2 && v > 16) continue;
                    int32_t withLength = base + lengthPrice(0, t, uint32_t(l - 2));
                    if (beaten(k + l, withLength)) continue;
                    // Neighbouring lengths often share an offset, so its distance, symbol and
                    // extra price are worked out once.
                    if (v != lastV) {
                        lastV = v;
                        lastD = distanceOf(context, x, v);
                        distanceSlot(v, symbol, extra);
                    }
                    int32_t dist = l == 2 ? treePrice(shortDist_, 4, v - 1)
                                          : distanceSymbolPrice(uint32_t(l), symbol) + extra;
                    reach(k + l, withLength + dist, PKT_MATCH, k, uint32_t(l), v, lastD, 0);
                }
            }
        } else {
            insertAt(x, xi, context, false);
            inserted = k + 1;
        }
    }

    // Positions the parse skipped still enter the finder and the image statistics, in order.
    for (int32_t k = inserted; k < end; ++k) {
        const uint32_t xi = ringForward(bufIndex_, uint32_t(k));
        insertAt(bufp_ + uint64_t(k), xi, rolz_ ? rolzContext(xi) : 0, true);
    }
    if (image) imageStatistics(bufp_ + uint64_t(predicted), ringForward(bufIndex_, uint32_t(predicted)),
                               uint32_t(end - predicted));

    // Trace the chosen path back from the furthest node, then code it forwards.
    int32_t* path = path_.get();
    int32_t count = 0;
    // The path is stored from the last node to the first, so the loop below walks it from its top
    // index down.
    for (int32_t j = end; j > 0; j = nd[j].from) path[count++] = j;
    for (int32_t q = count - 1; q >= 0; --q) {
        const Node& n = nd[path[q]];
        const int kind = n.kind;
        const uint32_t len = (kind == PKT_REP_MATCH || kind == PKT_MATCH) ? n.len : 1;
        // The order is fixed: kind, payload, then advance(), because the first two choose their
        // models from the position and state before the packet.
        encodeKind(kind);
        if (kind == PKT_LITERAL) {
            encodeLiteral(ring_[bufIndex_]);
        } else if (kind == PKT_PIXEL) {
            encodeResidual(int32_t(ring_[bufIndex_]) - n.predicted, n.energy);
        } else if (kind == PKT_REP_MATCH) {
            encodeRepMatch(len, n.repIndex);
        } else if (kind == PKT_MATCH) {
            M_FAST_CODEC_ASSERT(!rolz_ || (n.offset < tableSize && n.offset != 0),
                                "path[i].match_off<(uint32)table_size && path[i].match_off!=0");
            M_FAST_CODEC_ASSERT(n.distance != 0 && n.distance < bl && n.distance <= bufp_,
                                "lz_pos<bufp && bufp-lz_pos<buffer_length");
            encodeMatch(len, n.offset, n.distance);
        }
        advance(len, kind);
    }
}

// ---------------------------------------------------------------------------------------------------
// Lazy parse

mFastCodecWriter::Match mFastCodecWriter::lazyMatchAt(uint64_t x) {
    Match m;
    const uint32_t xi = ringForward(bufIndex_, uint32_t(x - bufp_));
    const uint32_t context = rolz_ ? rolzContext(xi) : 0;
    // Records that x is in the finder, so codeLazyMatch() can start after the positions already
    // peeked at.
    finderPos_ = x + 1;
    if (x + 2 >= writePos_) {
        insertAt(x, xi, context, false);
        return m;
    }
    const uint64_t left = writePos_ - x;
    const int32_t maxLength = left < uint64_t(FAST_CODEC_MAX_LENGTH) ? int32_t(left) : FAST_CODEC_MAX_LENGTH;
    uint32_t* out = matchOut_.get();
    const int32_t len = findAt(x, xi, context, maxLength, out);
    if (len < 2) return m;
    m.len = len;
    m.offset = out[len];
    M_FAST_CODEC_ASSERT(!rolz_ || m.offset < uint32_t(layout_.tableSize), "offset<table_size");
    m.distance = distanceOf(context, x, m.offset);
    return m;
}

// Codes one byte as a short repeat if it equals the byte at the latest distance, otherwise as a
// pixel in image mode or a literal outside it. Short repeats do not enter the literal average.
void mFastCodecWriter::codeLazyByte() {
    const uint64_t x = bufp_;
    const uint32_t xi = bufIndex_;
    const uint8_t c = ring_[xi];
    const uint32_t a = uint32_t(x & 3);
    const PriceCache& pc = *cache_;
    if (rep_[0] != 0 && ring_[ringBack(xi, rep_[0])] == c) {
        encodeKind(PKT_SHORT_REP);
        imageStatistics(x, xi, 1);
        advance(1, PKT_SHORT_REP);
        return;
    }
    int32_t cost;
    if (width_ > 0) {
        const int32_t p = predictPixel(x, xi);
        const int32_t r = int32_t(c) - p;
        // Priced before coding, since coding adapts the models the price is read from.
        cost = pc.kind[a][state_][PKT_PIXEL] + residualPrice(r, energy_);
        encodeKind(PKT_PIXEL);
        encodeResidual(r, energy_);
        updateImageStatistics(x, c);
        advance(1, PKT_PIXEL);
    } else {
        const bool matched = (state_ & 3) != 0 && rep_[0] != 0;
        const uint8_t m = matched ? ring_[ringBack(xi, rep_[0])] : 0;
        cost = pc.kind[a][state_][PKT_LITERAL] +
               literalPrice(c, ring_[ringBack(xi, 1)], ring_[ringBack(xi, 2)], matched, m);
        encodeKind(PKT_LITERAL);
        encodeLiteral(c);
        advance(1, PKT_LITERAL);
    }
    // Running average with a weight of 1/64 for the new cost: an average of 16384 and a cost of
    // 8192 give 16256. encodeLazy() compares matches against it.
    averageLiteral_ = (cost + 31 + 63 * averageLiteral_) >> 6;
}

// Codes a match at bufp_, as a repeat if its distance is among the four latest ones, which saves
// coding the offset. Then it brings the statistics and the finder up to the end of the match.
void mFastCodecWriter::codeLazyMatch(const Match& m) {
    const uint64_t x = bufp_;
    const uint32_t xi = bufIndex_;
    const uint32_t len = uint32_t(m.len);
    int index = -1;
    for (int i = 0; i < 4 && index < 0; ++i)
        if (rep_[i] == m.distance) index = i;
    int kind;
    if (index >= 0) {
        kind = PKT_REP_MATCH;
        encodeKind(kind);
        encodeRepMatch(len, uint32_t(index));
    } else {
        M_FAST_CODEC_ASSERT(m.distance <= x && uint64_t(m.distance) + FAST_CODEC_LOOKAHEAD <= layout_.bufferLength,
                            "lz_pos+buffer_length-FAST_CODEC_LOOKAHEAD>=bufp");
        M_FAST_CODEC_ASSERT(m.offset > 0, "offset>0");
        M_FAST_CODEC_ASSERT(m.offset < layout_.bufferLength, "offset<(int)buffer_length");
        M_FAST_CODEC_ASSERT(!rolz_ || m.offset < uint32_t(layout_.tableSize), "offset<table_size");
        kind = PKT_MATCH;
        encodeKind(kind);
        encodeMatch(len, m.offset, m.distance);
    }
    imageStatistics(x, xi, len);
    // The first positions of the match are searched into the finder, the rest only counted (rolz).
    for (uint64_t p = finderPos_ > x ? finderPos_ : x; p < x + len; ++p) {
        const uint32_t pi = ringForward(xi, uint32_t(p - x));
        const uint32_t context = rolz_ ? rolzContext(pi) : 0;
        // Past the first kLazySearched positions the plain finder receives nothing, while rolz
        // still stores each position so that its table indices stay complete.
        if (p - x < uint64_t(kLazySearched)) insertAt(p, pi, context, true);
        else if (rolzFinder_) rolzFinder_->insertOnly(context, p);
    }
    if (finderPos_ < x + len) finderPos_ = x + len;
    advance(len, kind);
}

// Codes one decision per round. A match is delayed by a byte or two if a clearly longer one starts
// there; each peek enters its position, and the match finally coded covers the peeked ones.
void mFastCodecWriter::encodeLazy(int32_t lookahead) {
    bool first = true;
    while (writePos_ > bufp_ + uint64_t(lookahead)) {
        applyImageRegions();
        if (first || pricesStale_ || bufp_ - lastRefresh_ > uint64_t(kRefreshInterval)) {
            refreshPrices();
            lastRefresh_ = bufp_;
            first = false;
        }
        const uint64_t x = bufp_;
        Match m = lazyMatchAt(x);
        if (m.len >= 4) {
            const int64_t cost = int64_t(cache_->kind[x & 3][state_][PKT_MATCH]) +
                                 lengthPrice(0, uint32_t(x & 1), uint32_t(m.len - 2)) +
                                 distancePrice(m.offset, uint32_t(m.len));
            // Drops a match unless the same bytes as literals would cost at least 9/8 of its
            // price. For length 4 and an average of 12288, that is 24 bits of literals, a match
            // above about 21.3 bits is dropped.
            if (8 * int64_t(m.len) * averageLiteral_ < 9 * cost) m.len = 0;
        }
        // The shortest match coded is 4 bytes with rolz and 5 without.
        if (m.len <= (rolz_ ? 3 : 4)) {
            codeLazyByte();
            continue;
        }
        const Match m1 = lazyMatchAt(x + 1);
        // Waiting costs a byte, so the next match must be at least two longer: against length 6, a
        // 7 is ignored and an 8 leads to a look at x + 2.
        if (m1.len <= m.len + 1) {
            codeLazyMatch(m);
            continue;
        }
        const Match m2 = lazyMatchAt(x + 2);
        codeLazyByte();
        // The third candidate must beat the second by at least three bytes: against 8, a 10 loses
        // and an 11 wins, at the cost of a second single byte.
        if (m2.len <= m1.len + 2) {
            codeLazyMatch(m1);
        } else {
            codeLazyByte();
            codeLazyMatch(m2);
        }
    }
}
