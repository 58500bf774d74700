/*
 * Tests the packet codec from three directions: derived layout sizes, round trips through the real
 * writer and reader, and streams built bit by bit with ScriptEncoder. compress and decompress
 * carry the round trips, and both must be given the same window and mode flags. ScriptEncoder
 * keeps its own copy of the models and the decoded data, so a script yields a coded stream
 * together with the bytes the reader must deliver. The damage tests feed refused, random, cut or
 * altered streams and accept either a full count or a reported failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "package/base/mMemoryStream.h"
#include "package/rolz/mFastCodec.h"
#include "package/rolz/mPwcmTools.h"
#include "RolzTestData.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;
using namespace rolztest;

namespace {

constexpr int32_t kSmallWindow = 256 << 10;
// Its context rings are 48 entries long, not a power of two.
constexpr int32_t kOddTableWindow = 100000;

// The writer lives in an inner scope so that it is destroyed before the buffer is read; whatever
// it still holds back has to reach the stream first. The bytes are copied out before Release,
// because the buffer belongs to the memory stream.
Bytes compress(const Bytes& in, int32_t window = kWindow, bool mixing = false, bool rolz = true) {
    auto* out = new mReallocMemoryStream();
    {
        mFastCodecWriter w(out, window, 512, rolz, mixing);
        w.write(in.data(), in.size());
    }
    Bytes bytes(out->buffer(), out->buffer() + out->size());
    out->Release();
    return bytes;
}

struct Decoded {
    Bytes bytes;
    uint64_t count = 0;
    bool failed = false;
};

// Window, rolz and mixing must repeat the values given to compress. The source is adopted by the
// reader, so it is not released here. On a short read the bytes past count stay zero from the
// resize, which is why callers look at count and failed and not at the size of bytes.
Decoded decompress(const Bytes& stream, size_t n, int32_t window = kWindow, bool rolz = true, bool mixing = false) {
    auto* src = new mSimpleMemoryStream(const_cast<uint8_t*>(stream.data()), int64_t(stream.size()));
    mFastCodecReader r(mFastCodecReader::Adopt, src, window, rolz, mixing);
    Decoded d;
    d.bytes.resize(n);
    d.count = r.read(d.bytes.data(), n);
    d.failed = r.failed();
    return d;
}

// Joins the system's licence texts into one compressible input. Directory order is unspecified, so
// the paths are sorted to give the same corpus on each run of a machine. Symbolic links to files
// pass is_regular_file too, so a linked text is appended again. A missing directory makes the
// iterator throw.
Bytes licenceCorpus() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator("/usr/share/common-licenses"))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    Bytes all;
    for (const auto& f : files) {
        std::string s = testsupport::readFileBytes(f);
        all.insert(all.end(), s.begin(), s.end());
    }
    return all;
}

// ---------------------------------------------------------------------------------------------------
// Derived sizes

TEST(RolzLayout, LargestRolzTable) {
    // Both rolz windows with an asserted table size give window / 2048 entries: 512 MiB gives
    // 262144 and 16 MiB gives 8192. The ring then gets the window plus 16384 less 1024 per table
    // entry, here 268451840 bytes.
    auto l = mFastCodecLayout::compute(512 << 20, true);
    EXPECT_EQ(l.tableSize, 262144);
    EXPECT_EQ(l.bufferLength, uint32_t((512 << 20) + 16384 - 262144 * 1024));
    EXPECT_EQ(l.slotCount, 254);
    EXPECT_EQ(l.bits[253], 6);
    // Symbol 0 stands for the nearest candidate and symbol s + 1 for slot s, so 254 slots need 255
    // symbols and a tree of 8 levels. With 114 slots the 115 symbols fit 7 levels, hence the tree
    // size of 64 there.
    EXPECT_EQ(l.maxOffsetBucket, 255);
    EXPECT_EQ(l.offsetTreeSize, 128);
    EXPECT_EQ(l.offsetTreeLevels, 8);
    // Slot 0 has 1 bit, 1 to 16 have 2, 17 to 32 have 3, 113 to 128 have 9, then 8 of 10, then 11.
    EXPECT_EQ(l.bits[0], 1);
    EXPECT_EQ(l.bits[1], 2);
    EXPECT_EQ(l.bits[16], 2);
    EXPECT_EQ(l.bits[17], 3);
    EXPECT_EQ(l.bits[128], 9);
    EXPECT_EQ(l.bits[129], 10);
    EXPECT_EQ(l.bits[136], 10);
    EXPECT_EQ(l.bits[137], 11);
    // The last slot reaches table_size - 1 with the fewest bits.
    EXPECT_GE(l.base[253] + (1u << l.bits[253]), 262144u);
    EXPECT_LT(l.base[253] + (1u << (l.bits[253] - 1)), 262144u);
}

TEST(RolzLayout, PlainBufferOf81920) {
    auto l = mFastCodecLayout::compute(65536, false);
    EXPECT_EQ(l.bufferLength, 81920u);
    EXPECT_EQ(l.slotCount, 72);
    // Bases apply to the value less one. Slot 0 starts at 1 and covers 1 to 2, slot 1 covers 3 to
    // 6, and slot 7 is the first with eight values, 27 to 34.
    const uint32_t bases[] = {1, 3, 7, 11, 15, 19, 23, 27, 35, 43};
    for (int s = 0; s < 10; ++s) EXPECT_EQ(l.base[s], bases[s]) << "slot " << s;
    EXPECT_EQ(l.offsetTreeSize, 64);
    EXPECT_EQ(l.maxOffsetBucket, 73);
}

TEST(RolzLayout, LargestPlainBuffer) {
    // Window plus 16384, the rule that gives 81920 for 65536, would not fit a signed 32-bit
    // integer here. The length stops at 0x38400000, which is 900 MiB, and the 255 slots plus
    // symbol 0 fill all 256 leaves of the tree.
    auto l = mFastCodecLayout::compute(0x7FFFFFFF, false);
    EXPECT_EQ(l.bufferLength, 0x38400000u);
    EXPECT_EQ(l.slotCount, 255);
    EXPECT_EQ(l.bits[254], 29);
    EXPECT_EQ(l.offsetTreeSize, 128);
}

TEST(RolzLayout, SixteenMegabyteRolzWindow) {
    auto l = mFastCodecLayout::compute(kWindow, true);
    EXPECT_EQ(l.tableSize, 8192);
    EXPECT_EQ(l.bufferLength, uint32_t((8 << 20) + 16384));
    EXPECT_EQ(l.slotCount, 114);
    EXPECT_EQ(l.bits[113], 6);
    EXPECT_EQ(l.maxOffsetBucket, 115);
    EXPECT_EQ(l.offsetTreeSize, 64);
}

// The upper limit is inclusive: 1 << 30 passes and one more does not. The lower limit depends on
// the mode, and both sides of a boundary are listed where possible, such as 4100 and 4128 for
// plain distances.
TEST(RolzLayout, WindowsThatCannotWorkAreRefused) {
    struct Case {
        int64_t window;
        bool rolz;
        bool valid;
    };
    const Case cases[] = {
        {0, true, false},           {-5, true, false},          {4095, true, false},
        {8192, true, false},        {kTinyWindow, true, true},  {kWindow, true, true},
        {int64_t(1) << 30, true, true}, {(int64_t(1) << 30) + 1, true, false}, {4100, false, false},
        {4128, false, true},        {65536, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mFastCodecLayout::isValidWindow(c.window, c.rolz), c.valid) << c.window << " rolz " << c.rolz;
}

TEST(RolzLayout, RefusedWindowReadsAndWritesNothing) {
    Bytes zeros(16, 0);
    auto d = decompress(zeros, 100, 4096);
    EXPECT_EQ(d.count, 0u);

    auto* out = new mReallocMemoryStream();
    {
        mFastCodecWriter w(out, 4096, 512, true, false);
        EXPECT_FALSE(w.isValid());
        w.write("abc", 3);
        EXPECT_FALSE(w.close());
    }
    // Checked after the writer is gone, so that bytes emitted by its destructor would be noticed
    // as well as bytes from write or close.
    EXPECT_EQ(out->size(), 0);
    out->Release();
}

// ---------------------------------------------------------------------------------------------------
// Empty stream

TEST(RolzEmpty, NoInputGivesFourZeroBytes) {
    // With nothing coded the lower bound of the range is still 0, and the stream is just the four
    // bytes of that bound. ScriptEncoder::finish ends a stream in the same way.
    EXPECT_EQ(compress({}), Bytes(4, 0));
    EXPECT_EQ(compress({}, kTinyWindow), Bytes(4, 0));
}

TEST(RolzEmpty, ZeroStreamNeverHangs) {
    Bytes zeros(4, 0);
    auto* src = new mSimpleMemoryStream(zeros.data(), 4);
    mFastCodecReader r(mFastCodecReader::Adopt, src, kWindow, true, false);
    uint8_t buf[64];
    // A read of zero bytes must not touch the packet decoder, or it would already run into the
    // refusal tested below. The last read shows that a failure is final.
    EXPECT_EQ(r.read(buf, 0), 0u);
    EXPECT_FALSE(r.failed());
    // All-zero code decodes as an endless run of image-parameter packets: refused, not spun on.
    EXPECT_EQ(r.read(buf, sizeof buf), 0u);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.read(buf, sizeof buf), 0u);
}

// ---------------------------------------------------------------------------------------------------
// Round trips

struct RoundTripCase {
    const char* name;
    Bytes (*make)();
    double maxRatio;  // largest compressed size as a share of the input
};

const RoundTripCase kRoundTrips[] = {
    {"empty", [] { return Bytes(); }, 0},
    {"one byte", [] { return Bytes{0x5A}; }, 0},
    {"8212 bytes", [] { return randomBytes(8212, 1); }, 1.1},
    {"8213 bytes", [] { return repeated(700, 8213, 2); }, 0.2},
    {"10 MiB of zeros", [] { return Bytes(10 << 20, 0); }, 0.0002},
    {"1 MiB random", [] { return randomBytes(1 << 20, 3); }, 1.04},
    {"licence texts", [] { return licenceCorpus(); }, 0.2},
    {"repeats of 600", [] { return repeated(600, 50000, 4); }, 0.03},
    {"repeats of 5000", [] { return repeated(5000, 60000, 5); }, 0.1},
    {"repeat longer than 4117", [] {
         // The 9000 random bytes come back at distance 12000 and take at least three matches, as
         // one reaches 4117 at most. The input has 21100 bytes, so the limit is 10550: room for
         // the 9100 random bytes once, but not for a second copy coded as literals.
         Bytes a = randomBytes(9000, 6), out = randomBytes(100, 7);
         out.insert(out.end(), a.begin(), a.end());
         out.insert(out.end(), 3000, 'x');
         out.insert(out.end(), a.begin(), a.end());
         return out;
     }, 0.5},
};

TEST(RolzRoundTrip, TableOfInputs) {
    for (const RoundTripCase& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        Bytes in = c.make();
        Bytes stream = compress(in);
        auto d = decompress(stream, in.size());
        EXPECT_EQ(d.count, in.size());
        EXPECT_FALSE(d.failed);
        EXPECT_TRUE(d.bytes == in);
        if (c.maxRatio > 0) {
            EXPECT_LT(double(stream.size()), c.maxRatio * double(in.size()));
        }
    }
}

TEST(RolzRoundTrip, SmallAndTinyWindows) {
    Bytes in = licenceCorpus();
    Bytes far = repeated(30000, 200000, 9);  // repeats beyond the tiny window's reach
    // The same window goes to both sides, since it fixes the ring and table sizes that the coded
    // indices refer to.
    for (int32_t window : {kSmallWindow, kTinyWindow, kOddTableWindow}) {
        SCOPED_TRACE(window);
        for (const Bytes* b : {&in, &far}) {
            auto d = decompress(compress(*b, window), b->size(), window);
            EXPECT_FALSE(d.failed);
            EXPECT_TRUE(d.bytes == *b);
        }
    }
}

TEST(RolzRoundTrip, PlainDistances) {
    Bytes in = licenceCorpus();
    Bytes far = repeated(30000, 200000, 15);
    in.insert(in.end(), far.begin(), far.end());
    for (int32_t window : {65536, kSmallWindow}) {
        SCOPED_TRACE(window);
        Bytes stream = compress(in, window, false, false);
        auto d = decompress(stream, in.size(), window, false);
        EXPECT_FALSE(d.failed);
        EXPECT_TRUE(d.bytes == in);
        EXPECT_LT(stream.size(), in.size() / 3);
    }
}

TEST(RolzRoundTrip, MixingLiteralModel) {
    Bytes in = licenceCorpus();
    // Cuts the corpus; a corpus shorter than this would be filled up with zeros instead.
    in.resize(120000);
    Bytes stream = compress(in, kWindow, true);
    auto d = decompress(stream, in.size(), kWindow, true, true);
    EXPECT_FALSE(d.failed);
    EXPECT_TRUE(d.bytes == in);
    // The flag is not in the stream: a reader without the model decodes something else.
    auto wrong = decompress(stream, in.size(), kWindow, true, false);
    EXPECT_FALSE(wrong.bytes == in);
}

// Writes in random pieces, with flushes in between when asked.
Bytes compressInPieces(const Bytes& in, uint32_t seed, bool flushes) {
    std::mt19937 rng(seed);
    auto* out = new mReallocMemoryStream();
    {
        mFastCodecWriter w(out, kWindow, 512, true, false);
        size_t at = 0;
        while (at < in.size()) {
            size_t n = std::min<size_t>(in.size() - at, rng() % 3 == 0 ? rng() % 20 : rng() % 40000);
            w.write(in.data() + at, n);
            at += n;
            if (flushes && rng() % 4 == 0) w.flush();
        }
    }
    Bytes bytes(out->buffer(), out->buffer() + out->size());
    out->Release();
    return bytes;
}

TEST(RolzRoundTrip, PiecesAndFlushesDecodeToTheSameBytes) {
    Bytes in = licenceCorpus();
    Bytes more = repeated(5000, 40000, 10);
    in.insert(in.end(), more.begin(), more.end());
    for (bool flushes : {false, true}) {
        SCOPED_TRACE(flushes ? "with flushes" : "pieces only");
        Bytes stream = compressInPieces(in, 11, flushes);
        auto d = decompress(stream, in.size());
        EXPECT_FALSE(d.failed);
        EXPECT_TRUE(d.bytes == in);
    }
}

// The first half is drawn by read and the remainder by copyTo on the same reader, so copyTo has to
// continue exactly where read stopped, possibly in the middle of a match.
TEST(RolzRoundTrip, ReadAndCopyToDeliverInAnyPieces) {
    Bytes in = licenceCorpus();
    Bytes stream = compress(in);
    auto* src = new mSimpleMemoryStream(stream.data(), int64_t(stream.size()));
    mFastCodecReader r(src, kWindow, true, false);  // takes its own reference
    // The opposite of the Adopt form in decompress: the reader holds a reference of its own, so
    // the caller's one is given up here and the source lives on until the reader is destroyed.
    src->Release();
    Bytes got;
    std::mt19937 rng(12);
    uint8_t buf[50000];
    while (got.size() < in.size() / 2) {
        size_t n = std::min<size_t>(in.size() / 2 - got.size(), rng() % sizeof buf);
        ASSERT_EQ(r.read(buf, n), n);
        got.insert(got.end(), buf, buf + n);
    }
    auto* sink = new mReallocMemoryStream();
    uint64_t rest = in.size() - got.size();
    EXPECT_EQ(r.copyTo(sink, rest), rest);
    got.insert(got.end(), sink->buffer(), sink->buffer() + sink->size());
    sink->Release();
    EXPECT_TRUE(got == in);
}

TEST(RolzRoundTrip, WriteAfterCloseFails) {
    auto* out = new mReallocMemoryStream();
    // The writer owns the adopted stream, so there is no Release here. The buffer stays readable
    // below because w lives to the end of the test.
    mFastCodecWriter w(mFastCodecWriter::Adopt, out, kWindow, 512, true, false);
    w.write("abcabcabc", 9);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.writeFailed());
    w.write("x", 1);
    EXPECT_TRUE(w.writeFailed());
    Bytes stream(out->buffer(), out->buffer() + out->size());
    auto d = decompress(stream, 9);
    EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), "abcabcabc");
}

// ---------------------------------------------------------------------------------------------------
// Hand-scripted packet streams, coded by an encoder written here from the stream format alone.

class ScriptEncoder {
public:
    ScriptEncoder(int32_t window, bool rolz) : layout_(mFastCodecLayout::compute(window, rolz)), rolz_(rolz) {
        // Probabilities count in 2048ths, so 1024 means even odds. The order-1 literal tables
        // start at 0 instead, which marks an entry as not used yet.
        std::fill(std::begin(kind_), std::end(kind_), 1024);
        for (Lengths* l : {&matchLen_, &repLen_}) {
            l->choice[0] = l->choice[1] = 1024;
            l->low.assign(8, 1024);
            l->mid.assign(32, 1024);
            l->high.assign(4096, 1024);
        }
        shortDist_.assign(16, 1024);
        distSym_.assign(4 * 256, 1024);
        extra_.assign(6 * 8, 1024);
        repIdx_.assign(32, 1024);
        lit1_.assign(65536, 0);
        lit0_.assign(256, 1024);
        mlit1_.assign(131072, 0);
        mlit0_.assign(512, 1024);
        residual_.assign(8 * 16, 1024);
        positions_.resize(256);
    }

    void literal(uint8_t c) {
        uint32_t x = pos();
        kind(PKT_LITERAL);
        uint8_t b1 = at(x, 1);
        // The low two bits of state_ hold the kind of the last packet that produced data. If they
        // are not zero and a distance is known, the byte at that distance helps to pick the model.
        bool matched = (state_ & 3) != 0 && rep_[0] != 0;
        uint8_t m = matched ? at(x, rep_[0]) : 0;
        uint32_t node = 1;
        for (int k = 7; k >= 0; --k) {
            uint32_t y = (c >> k) & 1, mb = (m >> k) & 1;
            uint16_t& p1 = matched ? mlit1_[b1 * 512 + mb * 256 + node] : lit1_[b1 * 256 + node];
            uint16_t& p0 = matched ? mlit0_[mb * 256 + node] : lit0_[node];
            // An unused order-1 entry borrows the order-0 probability and takes over its adapted
            // value. From then on only the order-1 entry is used and adapted. It cannot fall back
            // to 0, since p >> 4 is 0 once p is below 16.
            if (p1) {
                bit(p1, 4, y);
            } else {
                bit(p0, 4, y);
                p1 = p0;
            }
            node = 2 * node + y;
        }
        place({c}, PKT_LITERAL);
    }
    void shortRep() {
        uint32_t x = pos();
        kind(PKT_SHORT_REP);
        if (rep_[0] == 0) broken_ = true;
        else place({at(x, rep_[0])}, PKT_SHORT_REP);
    }
    // A literal coded without being recorded (after a broken packet).
    void literalRaw(uint8_t c) {
        uint32_t node = 1;
        bit(kind_[0], 4, 1);
        for (int k = 7; k >= 0; --k) {
            uint32_t y = (c >> k) & 1;
            bit(lit0_[node], 4, y);
            node = 2 * node + y;
        }
    }
    bool broken() const { return broken_; }
    // Length comes before index in the stream. The distance used moves to the front: index 2 of a,
    // b, c, d leaves c, a, b, d. A stored 0 means the entry was never set.
    void rep(uint32_t i, uint32_t len) {
        uint32_t x = pos();
        kind(PKT_REP_MATCH);
        length(repLen_, len - 2);
        tree(&repIdx_[(x & 3) * 8], 3, 5, i);
        uint32_t d = rep_[i];
        if (d == 0) {
            broken_ = true;
            return;
        }
        for (uint32_t j = i; j > 0; --j) rep_[j] = rep_[j - 1];
        rep_[0] = d;
        copy(d, len, PKT_REP_MATCH);
    }
    // In rolz mode v counts back through the positions recorded for the current context, with 1
    // the most recent; in plain mode it is the distance itself. A length of 2 uses a 4-bit tree,
    // so v must then lie in 1 to 16.
    void match(uint32_t v, uint32_t len) {
        uint32_t x = pos();
        kind(PKT_MATCH);
        length(matchLen_, len - 2);
        if (len == 2) {
            tree(shortDist_.data(), 4, 5, v - 1);
        } else {
            // The length picks the symbol model: 3 uses row 1, 4 uses row 2, and 5 or more use row
            // 3.
            uint32_t lc = std::min<uint32_t>(len - 2, 3);
            // With the plain layout for 65536, v = 9 gives u = 8. The last base not above 8 is 7,
            // so s = 2, the symbol is 3 and the rest e is 1. For v = 1 the symbol is 0 and no
            // further bits follow.
            uint32_t u = v - 1, sym = 0;
            int s = -1;
            if (u != 0) {
                s = 0;
                while (s + 1 < layout_.slotCount && layout_.base[s + 1] <= u) ++s;
                sym = uint32_t(s) + 1;
            }
            tree(&distSym_[lc * 256], layout_.offsetTreeLevels, 5, sym);
            if (s >= 0) {
                uint32_t e = u - layout_.base[s];
                // The six lowest slots code the rest through adaptive trees, highest bit first.
                // Higher slots send plain bits, lowest bit first; reversing either order would
                // change the stream format.
                if (s < 6) tree(&extra_[s * 8], layout_.bits[s], 5, e);
                else
                    for (int k = 0; k < layout_.bits[s]; ++k) direct((e >> k) & 1);
            }
        }
        uint32_t d = v;
        if (rolz_) {
            const auto& list = positions_[context(x)];
            // The current position is not in the list yet, because place records it later. Any
            // entry found therefore lies at least one byte back.
            if (v > list.size()) {
                broken_ = true;
                return;
            }
            d = x - list[list.size() - v];
        }
        if (d > x) {
            broken_ = true;
            return;
        }
        // Unlike rep, a match always pushes its distance, even if it is already stored, and the
        // oldest of the eight drops out.
        for (int j = 7; j > 0; --j) rep_[j] = rep_[j - 1];
        rep_[0] = d;
        copy(d, len, PKT_MATCH);
    }
    // Only within the first `width` bytes of the stream, where a pixel is predicted from its left
    // neighbour and the energy level is still 0.
    void pixel(int r) {
        uint32_t x = pos();
        kind(PKT_PIXEL);
        uint32_t mag = uint32_t(std::abs(r));
        static const uint32_t kOffset[16] = {0, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192};
        static const int kExtra[16] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
        // Splits the magnitude into a group and extra bits: 100 falls in group 13, which starts at
        // 96, and the rest 4 goes out in 5 bits. Group 15 ends at 255, the largest magnitude that
        // can be coded.
        uint32_t g = 15;
        while (kOffset[g] > mag) --g;
        tree(&residual_[0], 4, 5, g);
        for (int k = kExtra[g] - 1; k >= 0; --k) direct(((mag - kOffset[g]) >> k) & 1);
        if (mag) bit(sign_, 5, r < 0);
        // The sum wraps modulo 256, so a residual may pass either end of the byte range. Before
        // any data the neighbour reads as 0.
        place({uint8_t((at(x, uint32_t(bpp_)) + r) & 255)}, 0);
    }
    void imageParams(uint32_t width, uint32_t bpp) {
        kind(PKT_IMAGE_PARAMS);
        // The width takes n + 8 bits, with n sent in three bits. A width of 300 gives n = 1 and 9
        // bits; 32767 gives n = 7 and 15 bits, the largest that fits. No data is placed, so state_
        // stays as it was.
        uint32_t n = 0;
        while ((1u << (n + 8)) <= width) ++n;
        for (int k = 2; k >= 0; --k) direct((n >> k) & 1);
        for (int k = int(n) + 7; k >= 0; --k) direct((width >> k) & 1);
        for (int k = 1; k >= 0; --k) direct((bpp >> k) & 1);
        width_ = width;
        bpp_ = bpp;
    }

    // Sends the whole lower bound, which lies inside the final range and so decodes to the packets
    // coded. It appends to out_, so it is meant to be called once, after the last packet.
    Bytes finish() {
        for (int k = 3; k >= 0; --k) out_.push_back(uint8_t(low_ >> (8 * k)));
        return out_;
    }
    const Bytes& expected() const { return data_; }
    size_t contextSize(uint32_t c) const { return positions_[c].size(); }
    uint32_t pos() const { return uint32_t(data_.size()); }

private:
    struct Lengths {
        uint16_t choice[2];
        std::vector<uint16_t> low, mid, high;
    };

    uint8_t at(uint32_t x, uint32_t back) const { return back <= x ? data_[x - back] : 0; }
    // Combines the previous byte with bit 6 of the one before it, moved to bit 7. After "th" that
    // is 0x68 | 0x80 = 0xE8. A previous byte of 0x80 or more already has bit 7 set, so there the
    // older byte makes no difference.
    uint32_t context(uint32_t x) const { return at(x, 1) | ((at(x, 2) & 0x40) << 1); }
    // Emits the top byte once both bounds agree on it, as later coding can no longer change it.
    // Afterwards low_ is strictly below high_, so the next split leaves room for both bit values.
    void normalise() {
        while ((low_ ^ high_) < (1u << 24)) {
            out_.push_back(uint8_t(high_ >> 24));
            low_ <<= 8;
            high_ = (high_ << 8) | 0xFF;
        }
    }
    // p is the chance of a 0, which takes the lower part of the range. From 1024 with shift 4, a 1
    // leads to 960 and a 0 to 1088. The rounding of the shift keeps p away from 0 and 2048, so
    // neither part can become empty.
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
    // Splits without a model: a 0 gets 1 / 2^shift of the range. Shift 1 gives an even bit.
    void fixed(uint32_t shift, uint32_t b) {
        uint32_t bound = low_ + ((high_ - low_) >> shift);
        if (b) low_ = bound + 1;
        else high_ = bound;
        normalise();
    }
    void direct(uint32_t b) { fixed(1, b); }
    // Walks from node 1, highest bit first, so m needs 2^levels entries and entry 0 stays unused.
    void tree(uint16_t* m, int levels, int shift, uint32_t v) {
        uint32_t node = 1;
        for (int k = levels - 1; k >= 0; --k) {
            uint32_t b = (v >> k) & 1;
            bit(m[node], shift, b);
            node = 2 * node + b;
        }
    }
    // sym is the length less 2. Lengths 2 to 5 use the low tree, 6 to 21 the middle one and 22 to
    // 4117 the high one; 19 gives 17 and is sent as 13 in the middle tree. Low and middle have
    // separate trees for even and odd positions, the high tree is shared.
    void length(Lengths& l, uint32_t sym) {
        uint32_t t = pos() & 1;
        if (sym < 4) {
            bit(l.choice[0], 5, 1);
            tree(&l.low[t * 4], 2, 5, sym);
        } else if (sym < 20) {
            bit(l.choice[0], 5, 0);
            bit(l.choice[1], 5, 1);
            tree(&l.mid[t * 16], 4, 5, sym - 4);
        } else {
            bit(l.choice[0], 5, 0);
            bit(l.choice[1], 5, 0);
            tree(l.high.data(), 12, 5, sym - 20);
        }
    }
    // The first bit parts literals and pixels from the rest and depends on position and state; the
    // later ones depend on the state alone or on nothing.
    void kind(int k) {
        uint16_t& first = kind_[(pos() & 3) * 64 + state_ * 4];
        if (k == PKT_LITERAL || k == PKT_PIXEL) {
            bit(first, 4, 1);
            if (width_ > 0) bit(kind_[3], 3, k == PKT_PIXEL);
            return;
        }
        bit(first, 4, 0);
        bit(kind_[state_ * 4 + 1], 5, k == PKT_MATCH);
        if (k == PKT_MATCH) return;
        bit(kind_[state_ * 4 + 2], 5, k == PKT_SHORT_REP);
        if (k == PKT_SHORT_REP) return;
        // The last choice is fixed and lopsided: image parameters take the 0 with 1 / 2048 of the
        // range and so cost 11 bits, while a repeat match costs next to nothing.
        fixed(11, k == PKT_REP_MATCH);
    }
    // A length beyond the distance reads bytes that the copy itself produces: distance 2 and
    // length 5 after "ab" gives "ababa".
    void copy(uint32_t d, uint32_t len, int k) {
        Bytes b;
        uint32_t x = pos();
        for (uint32_t j = 0; j < len; ++j) b.push_back(j < d ? data_[x - d + j] : b[j - d]);
        place(b, k);
    }
    // Records every byte, including those inside matches, under the context in front of it, so the
    // position must be stored before the byte is appended. The lists are never trimmed, so scripts
    // must keep v within the reader's table size themselves.
    void place(const Bytes& b, int k) {
        for (uint8_t c : b) {
            uint32_t x = pos();
            positions_[context(x)].push_back(x);
            data_.push_back(c);
        }
        // Shifts once per packet, not per byte, and keeps the kinds of the last two packets in
        // four bits.
        state_ = ((state_ & 3) << 2) | uint32_t(k);
    }

    mFastCodecLayout layout_;
    bool rolz_;
    uint32_t low_ = 0, high_ = 0xFFFFFFFF;
    Bytes out_, data_;
    // One list for each of the 256 contexts, oldest position first, so recency is counted from the
    // back.
    std::vector<std::vector<uint32_t>> positions_;
    uint32_t state_ = 0, rep_[8] = {};
    uint32_t width_ = 0, bpp_ = 0;
    // Four position phases by 16 states by 4 flags. Only the first flag uses the phase; entry 3 is
    // the pixel flag.
    uint16_t kind_[256];
    Lengths matchLen_, repLen_;
    std::vector<uint16_t> shortDist_, distSym_, extra_, repIdx_, lit1_, lit0_, mlit1_, mlit0_, residual_;
    uint16_t sign_ = 1024;
    bool broken_ = false;
};

// Returns void because the ASSERT macros need it. They leave only this function, and the byte loop
// stops at the first difference instead of reporting each one.
void expectDecodes(ScriptEncoder& e, int32_t window, bool rolz) {
    ASSERT_FALSE(e.broken()) << "the script refers to data that does not exist";
    Bytes stream = e.finish();
    auto d = decompress(stream, e.expected().size(), window, rolz);
    EXPECT_FALSE(d.failed);
    ASSERT_EQ(d.count, e.expected().size());
    for (size_t i = 0; i < d.bytes.size(); ++i)
        ASSERT_EQ(d.bytes[i], e.expected()[i]) << "first difference at " << i;
}

// Every packet kind, all rep indices and the length classes, with rolz.
TEST(RolzScripted, PacketKindsLengthsAndRepIndices) {
    ScriptEncoder e(kWindow, true);
    // Image mode on the first bytes: pixels predicted from the left neighbour.
    e.imageParams(300, 1);
    // Some residuals wrap: after 12, -100 gives 168, and 200 then gives 112.
    for (int r : {7, 0, 1, -1, 5, -100, 200, 33, -3})
        e.pixel(r);
    e.literal('A');
    e.imageParams(0, 4);  // bpp 4 travels as 0; width 0 ends image mode
    const char* text = "the quick brown fox jumps over the lazy dog; 0123456789";
    for (const char* p = text; *p; ++p) e.literal(uint8_t(*p));
    for (uint32_t len : {3u, 5u, 19u, 20u, 4117u, 2u}) {
        e.literal('t');
        e.literal('h');
        e.match(1, len);  // most recent position of the context
        e.literal('z');   // a matched literal after a match
        e.shortRep();
    }
    // Eight matches in a row push eight distances, so each repeat index used below is set. Indices
    // up to 9 exist by now because the text and the earlier rounds have recorded enough positions
    // after "th".
    for (int i = 0; i < 8; ++i) {
        e.literal('t');
        e.literal('h');
        e.match(uint32_t(2 + i), 4);
        e.literal(uint8_t('a' + i));
    }
    for (uint32_t i = 0; i < 8; ++i) {
        for (uint32_t len : {2u, 3u, 5u, 19u, 20u, 4117u}) {
            e.rep(i, len);
            e.literal(uint8_t('0' + i));
        }
    }
    e.shortRep();
    expectDecodes(e, kWindow, true);
}

// Input whose every byte has bit 6 clear, so a position's context is simply the previous byte: after
// each separator byte the context is the separator's.
void fillContext(ScriptEncoder& e, uint8_t separator, size_t pairs, uint32_t seed) {
    std::mt19937 rng(seed);
    for (size_t i = 0; i < pairs; ++i) {
        e.literal(separator);
        e.literal(uint8_t(rng() & 0xBF));
    }
}

// Takes the first, last and middle value of each slot and adds 1, since slots hold the value less
// one. The last slot may reach past the limit, so such values are dropped. The final 1 covers
// symbol 0, which belongs to no slot.
std::vector<uint32_t> slotBandValues(const mFastCodecLayout& l, uint32_t limit) {
    std::vector<uint32_t> vs;
    for (int s = 0; s < l.slotCount; ++s) {
        uint32_t lo = l.base[s], hi = l.base[s] + (1u << l.bits[s]) - 1;
        for (uint32_t u : {lo, hi, lo + (hi - lo) / 2})
            if (u + 1 <= limit) vs.push_back(u + 1);
    }
    vs.push_back(1);
    return vs;
}

TEST(RolzScripted, RolzIndicesInEverySlotBand) {
    ScriptEncoder e(kWindow, true);
    const auto l = mFastCodecLayout::compute(kWindow, true);
    const uint8_t sep = 0x05;
    fillContext(e, sep, 9000, 13);  // more than table_size positions in context 0x05
    ASSERT_GT(e.contextSize(sep), size_t(l.tableSize));
    auto vs = slotBandValues(l, uint32_t(l.tableSize));
    ASSERT_GT(vs.size(), size_t(3 * 100));
    for (uint32_t v : vs) {
        e.literal(sep);
        // Odd values up to 16 use length 2, the only ones its 4-bit tree can hold. The others vary
        // from 3 to 7 and so reach all three symbol models. The literal 0x11 has bit 6 clear, so
        // the next separator leads to context 0x05 again.
        e.match(v, v <= 16 && v % 2 ? 2 : 3 + v % 5);
        e.literal(0x11);
    }
    expectDecodes(e, kWindow, true);
}

TEST(RolzScripted, PlainDistancesInEverySlotBand) {
    const int32_t window = 65536;
    ScriptEncoder e(window, false);
    const auto l = mFastCodecLayout::compute(window, false);
    fillContext(e, 0x05, 45000, 14);  // 90000 bytes, more than the ring
    // The greatest distance tried is one less than the ring length, 81919, which the 90000 bytes
    // written before make reachable.
    auto vs = slotBandValues(l, l.bufferLength - 1);
    ASSERT_GT(vs.size(), size_t(3 * 70));
    for (uint32_t v : vs) {
        e.match(v, v <= 16 && v % 2 ? 2 : 3 + v % 7);
        e.literal(0x12);
    }
    expectDecodes(e, window, false);
}

// ---------------------------------------------------------------------------------------------------
// Damaged input

TEST(RolzDamaged, RefusesWhatPointsOutsideDecodedData) {
    struct Case {
        const char* name;
        bool rolz;
        void (*script)(ScriptEncoder&);
        size_t good;  // bytes before the bad packet
    };
    // In the second case the list is empty although a 'q' came before: position 1 was recorded
    // under 0x71, as nothing preceded the first byte, while after "qq" the context is 0x71 | 0x80
    // = 0xF1. In the fourth, the match of 3 sets only entry 0, so index 1 is still 0 after five
    // bytes.
    const Case cases[] = {
        {"distance beyond the start", false, [](ScriptEncoder& e) { e.literal('a'); e.literal('b'); e.match(5, 3); }, 2},
        {"rolz index never filled", true, [](ScriptEncoder& e) { e.literal('q'); e.literal('q'); e.match(1, 3); }, 2},
        {"repeat without a distance", true, [](ScriptEncoder& e) { e.literal('a'); e.rep(0, 3); }, 1},
        {"repeat index never set", false,
         [](ScriptEncoder& e) { e.literal('a'); e.literal('a'); e.match(1, 3); e.rep(1, 4); }, 5},
        {"short repeat without a distance", true, [](ScriptEncoder& e) { e.literal('a'); e.shortRep(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptEncoder e(kWindow, c.rolz);
        c.script(e);
        ASSERT_TRUE(e.broken());
        ASSERT_EQ(e.expected().size(), c.good);
        for (int k = 0; k < 20; ++k) e.literalRaw('x');  // whatever follows is never reached
        Bytes stream = e.finish();
        // Asks for more than the good bytes, so the reader has to attempt the bad packet. The
        // literals added after it keep the input from simply running out at that point.
        auto d = decompress(stream, c.good + 50, kWindow, c.rolz);
        EXPECT_TRUE(d.failed);
        EXPECT_EQ(d.count, c.good);
        d.bytes.resize(c.good);
        EXPECT_TRUE(d.bytes == e.expected());
    }
}

TEST(RolzDamaged, RandomStreamsNeverFault) {
    for (int32_t window : {kWindow, kSmallWindow, kTinyWindow}) {
        for (bool rolz : {true, false}) {
            if (!mFastCodecLayout::isValidWindow(window, rolz)) continue;
            for (uint32_t seed = 0; seed < 6; ++seed) {
                SCOPED_TRACE(testing::Message() << "window " << window << " rolz " << rolz << " seed " << seed);
                Bytes garbage = randomBytes(2000 + seed * 3000, seed + 100);
                auto d = decompress(garbage, 300000, window, rolz, seed == 5);
                // Garbage may happen to decode to the full length, so only a short count without a
                // reported failure is wrong. The last seed also runs the mixing model.
                EXPECT_TRUE(d.count == 300000 || d.failed);
            }
        }
    }
}

// Image mode with rows wider than the smallest ring, then garbage: every neighbour read stays inside.
TEST(RolzDamaged, ImageModeGarbageNeverFaults) {
    for (int32_t window : {kWindow, kTinyWindow}) {
        for (uint32_t width : {1u, 3u, 300u, 8192u, 32767u}) {
            for (uint32_t bpp : {1u, 2u, 3u, 4u}) {
                SCOPED_TRACE(testing::Message() << window << " " << width << " " << bpp);
                ScriptEncoder e(window, true);
                for (int i = 0; i < 40; ++i) e.literal(uint8_t(i * 37));
                e.imageParams(width, bpp);
                for (int i = 0; i < 40; ++i) e.pixel(i - 20);
                Bytes stream = e.finish();
                // Removes the four closing bytes from finish, so the random tail directly
                // continues the coded packets while image mode is on. The 40 literals at the front
                // must still come out.
                stream.resize(stream.size() - 4);
                Bytes tail = randomBytes(20000, width + bpp);
                stream.insert(stream.end(), tail.begin(), tail.end());
                auto d = decompress(stream, 200000, window, true);
                EXPECT_TRUE(d.count == 200000 || d.failed);
                EXPECT_GE(d.count, 40u);
            }
        }
    }
}

TEST(RolzDamaged, TruncatedStreamsNeverFault) {
    Bytes in = licenceCorpus();
    in.resize(150000);
    for (int32_t window : {kWindow, kSmallWindow, kTinyWindow}) {
        SCOPED_TRACE(window);
        Bytes stream = compress(in, window);
        // Lengths 0, 1 and 3 are shorter than even an empty stream, and size - 5 cuts one byte
        // more than the closing four.
        for (size_t keep : {size_t(0), size_t(1), size_t(3), stream.size() / 7, stream.size() / 2, stream.size() - 5}) {
            Bytes cut(stream.begin(), stream.begin() + std::ptrdiff_t(keep));
            auto d = decompress(cut, in.size() + 1000, window);
            EXPECT_TRUE(d.count == in.size() + 1000 || d.failed);
        }
        // Flipped bits in the middle.
        Bytes bent = stream;
        // The first third stays intact, so the reader has real history and adapted models when the
        // altered bytes arrive. The content is not compared, only the count or failure.
        for (size_t i = bent.size() / 3; i < bent.size(); i += 97) bent[i] ^= 0x5A;
        auto d = decompress(bent, in.size(), window);
        EXPECT_TRUE(d.count == in.size() || d.failed);
    }
}

// ---------------------------------------------------------------------------------------------------
// Mixing literal model

TEST(RolzMixing, SquashAndStretch) {
    EXPECT_EQ(mPwcmSquash(0), 2047);  // the formula's value
    EXPECT_EQ(mPwcmSquash(2048), 4095);
    EXPECT_EQ(mPwcmSquash(-2048), 0);
    EXPECT_EQ(mPwcmSquash(-2047), 1);
    EXPECT_EQ(mPwcmSquash(128), 2549);
    EXPECT_EQ(mPwcmStretch(4095), 2047);
    // Near the ends several inputs share one output, so stretch cannot return every d. It gives
    // the smallest one, and only squash after stretch leads back to the same value.
    for (int d = -2047; d <= 2047; d += 13) {
        int p = mPwcmSquash(d);
        EXPECT_LE(mPwcmStretch(p), d);  // the first d reaching p
        EXPECT_EQ(mPwcmSquash(mPwcmStretch(p)), p);
    }
}

TEST(RolzMixing, FirstPredictionIsSquashOfZero) {
    mPwcmLiteralModel m;
    m.begin(0, 0, false);
    // All weights 0: pm = squash(0) = 2047; the estimator starts at c[j] of the bucket of 2047.
    int p = m.predict(1, 0);
    EXPECT_GT(p, 1000);
    EXPECT_LT(p, 3000);
    mPwcmLiteralModel other;
    other.begin(0, 0, true);
    EXPECT_EQ(other.predict(1, 0), p);  // matched and plain share the mixer and estimator
}

}  // namespace
