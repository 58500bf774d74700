// The rolz writer in every setting (lazy and optimal parse, with and without reduced offsets and the
// mixing literal model), its match finders, and image regions. Every stream is checked by the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "package/base/mMemoryStream.h"
#include "package/rolz/mFastCodec.h"
#include "package/rolz/mFastMatchFinder.h"
#include "package/rolz/mRolzMatchFinder.h"
#include "RolzTestData.h"

namespace fs = std::filesystem;
using namespace rolztest;

namespace {

struct Setting {
    int32_t level;
    bool rolz;
    bool mixing;
};

std::string describe(const Setting& s) {
    return "level " + std::to_string(s.level) + (s.rolz ? ", rolz" : ", plain") + (s.mixing ? ", mixing" : "");
}

// A writer built with the setting; the test drives it and the stream is complete when it goes.
struct Encoder {
    mReallocMemoryStream* out = new mReallocMemoryStream();
    mFastCodecWriter* writer;
    Encoder(const Setting& s, int32_t window = kWindow)
        : writer(new mFastCodecWriter(out, window, s.level, s.rolz, s.mixing)) {}
    ~Encoder() {
        delete writer;
        out->Release();
    }
    Bytes finish() {
        delete writer;
        writer = nullptr;
        return Bytes(out->buffer(), out->buffer() + out->size());
    }
    void write(const Bytes& b) { writer->write(b.data(), b.size()); }
};

Bytes compressWith(const Bytes& in, const Setting& s, int32_t window = kWindow) {
    Encoder e(s, window);
    e.write(in);
    return e.finish();
}

struct DecodedStream {
    Bytes bytes;
    bool failed = false;
};

DecodedStream decompressWith(const Bytes& stream, size_t n, const Setting& s, int32_t window = kWindow) {
    auto* src = new mSimpleMemoryStream(const_cast<uint8_t*>(stream.data()), int64_t(stream.size()));
    mFastCodecReader r(mFastCodecReader::Adopt, src, window, s.rolz, s.mixing);
    DecodedStream d;
    d.bytes.resize(n);
    EXPECT_EQ(r.read(d.bytes.data(), n), n);
    d.failed = r.failed();
    return d;
}

void expectRoundTrip(const Bytes& in, const Bytes& stream, const Setting& s, int32_t window = kWindow) {
    DecodedStream d = decompressWith(stream, in.size(), s, window);
    EXPECT_FALSE(d.failed);
    EXPECT_TRUE(d.bytes == in) << "first difference at "
                               << std::mismatch(in.begin(), in.end(), d.bytes.begin()).first - in.begin();
}

Bytes textSlice(size_t n) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator("/usr/share/common-licenses"))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    Bytes all;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        all.insert(all.end(), std::istreambuf_iterator<char>(in), {});
        if (all.size() >= n) break;
    }
    all.resize(std::min(all.size(), n));
    return all;
}

// Rows of interleaved pixels: smooth gradients per channel with a little noise.
Bytes gradientImage(int32_t widthPixels, int32_t height, int32_t bpp, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes img;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < widthPixels; ++x)
            for (int32_t c = 0; c < bpp; ++c)
                img.push_back(uint8_t((x * (c + 1) + y * (3 - c) + 40 * c) / 2 + int32_t(rng() % 5)));
    return img;
}

// ---------------------------------------------------------------------------------------------------
// Every setting round-trips through the reader

struct Input {
    const char* name;
    Bytes bytes;
    double maxRatio;  // largest compressed size as a share of the input
};

void expectSettingsRoundTrip(std::initializer_list<Setting> settings) {
    const Input inputs[] = {
        {"text", textSlice(120000), 0.45},
        {"random", randomBytes(60000, 1), 1.03},
        {"long repeats", repeated(5000, 120000, 2), 0.08},
    };
    for (const Setting& s : settings) {
        for (const Input& in : inputs) {
            SCOPED_TRACE(describe(s) + ", " + in.name);
            Bytes stream = compressWith(in.bytes, s);
            expectRoundTrip(in.bytes, stream, s);
            EXPECT_LT(double(stream.size()), in.maxRatio * double(in.bytes.size()));
        }
    }
}

TEST(RolzWriterSettings, LazyParseRoundTrips) {
    expectSettingsRoundTrip({{0, true, false}, {0, true, true}, {0, false, false}, {0, false, true}});
}

TEST(RolzWriterSettings, OptimalParseRoundTrips) {
    expectSettingsRoundTrip({{512, true, false}, {512, true, true}, {512, false, false}, {512, false, true}});
}

// Level 1 takes every repeat and match at once.
TEST(RolzWriterSettings, LowestOptimalLevelRoundTrips) {
    expectSettingsRoundTrip({{1, true, false}, {1, false, false}});
}

TEST(RolzWriterSettings, NegativeLevelParsesLazily) {
    Bytes in = textSlice(40000);
    Setting lazy{0, true, false}, negative{-3, true, false};
    Bytes stream = compressWith(in, negative);
    expectRoundTrip(in, stream, negative);
    EXPECT_TRUE(stream == compressWith(in, lazy));
}

// Repeats far beyond the reach of the tiny window, in both parses and modes.
TEST(RolzWriterSettings, TinyWindowsRoundTrip) {
    Bytes in = textSlice(60000);
    Bytes far = repeated(30000, 150000, 3);
    in.insert(in.end(), far.begin(), far.end());
    for (const Setting& s : {Setting{0, true, false}, Setting{0, false, false}, Setting{512, false, false}}) {
        SCOPED_TRACE(describe(s));
        expectRoundTrip(in, compressWith(in, s, kTinyWindow), s, kTinyWindow);
    }
}

// Small writes with flushes in between end the parse at arbitrary places.
TEST(RolzWriterSettings, PiecesAndFlushesRoundTrip) {
    Bytes in = textSlice(80000);
    Bytes more = repeated(3000, 30000, 4);
    in.insert(in.end(), more.begin(), more.end());
    for (const Setting& s : {Setting{0, true, false}, Setting{0, false, true}, Setting{512, false, false}}) {
        SCOPED_TRACE(describe(s));
        std::mt19937 rng(5);
        Encoder e(s);
        size_t at = 0;
        while (at < in.size()) {
            size_t n = std::min<size_t>(in.size() - at, rng() % 3 == 0 ? rng() % 10 : rng() % 30000);
            e.writer->write(in.data() + at, n);
            at += n;
            if (rng() % 3 == 0) e.writer->flush();
        }
        expectRoundTrip(in, e.finish(), s);
    }
}

// Records of unit bytes, each a copy of the last with a byte or two changed: many positions share long
// prefixes that part after a few dozen to a few hundred bytes.
Bytes editedRecords(size_t unit, size_t total, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes record = randomBytes(unit, seed + 1), out;
    while (out.size() < total) {
        Bytes r = record;
        for (uint32_t i = 0, n = 1 + rng() % 2; i < n; ++i) r[rng() % unit] = uint8_t(rng());
        if (rng() % 4 == 0) record = r;
        out.insert(out.end(), r.begin(), r.end());
    }
    out.resize(total);
    return out;
}

// A flush codes up to the last byte written, so the positions just before it are searched with matches
// cut short by the end of the data; what is written after it must still be found only where it repeats.
TEST(RolzWriterSettings, FlushesInsideLongRepeatsThenMoreDataRoundTrip) {
    const Setting settings[] = {{512, true, false},  {64, true, false}, {1, true, false},
                                {512, false, false}, {1, false, false}, {0, false, false}};
    struct Records {
        size_t unit;
        uint32_t seed;
    };
    for (const Records& c : {Records{40, 5}, Records{100, 5}, Records{300, 1}}) {
        const Bytes in = editedRecords(c.unit, 120000, uint32_t(c.unit) + c.seed * 1000);
        for (const Setting& s : settings) {
            SCOPED_TRACE(describe(s) + ", records of " + std::to_string(c.unit));
            std::mt19937 rng(uint32_t(c.unit) + 1 + c.seed);
            Encoder e(s);
            for (size_t at = 0; at < in.size();) {
                size_t n = std::min<size_t>(in.size() - at, 50 + rng() % 900);
                e.writer->write(in.data() + at, n);
                at += n;
                e.writer->flush();
            }
            expectRoundTrip(in, e.finish(), s);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Match finders: every reported match is real and reachable by the reader.

// Entry L of a finder's lengths names a match at least L long: holds(l, value) checks the longest length of
// each value reported; returns how many fail.
template <class Holds>
int64_t countFalseMatches(const std::vector<uint32_t>& out, int32_t longest, Holds holds) {
    int64_t bad = 0;
    for (int32_t l = longest, last = 0; l >= 2; --l) {
        const uint32_t v = out[l];
        if (int64_t(v) == last) continue;
        last = int32_t(v);
        if (!holds(l, v)) ++bad;
    }
    return bad;
}

constexpr uint32_t kRing = 65536;
constexpr uint32_t kLookahead = 16384;
constexpr int32_t kTable = 64;

// Input with repeats near and far, in a ring that holds all of it.
Bytes finderInput() {
    Bytes in = textSlice(20000);
    Bytes rep = repeated(700, 14000, 6);
    in.insert(in.end(), rep.begin(), rep.end());
    in.insert(in.end(), in.begin() + 1000, in.begin() + 9000);  // 8000 bytes at distance 33000
    in.resize(kRing);
    return in;
}

uint32_t contextAt(const Bytes& ring, uint32_t x) {
    uint8_t b1 = x >= 1 ? ring[x - 1] : 0, b2 = x >= 2 ? ring[x - 2] : 0;
    return b1 | ((b2 & 0x40u) << 1);
}

TEST(RolzWriterFinders, PlainFindersReportRealMatches) {
    Bytes ring = finderInput();
    struct Case {
        const char* name;
        std::unique_ptr<mFastMatchFinder> finder;
        int32_t shortest;  // shortest match it reports reliably
    };
    Case cases[3];
    cases[0] = {"binary tree, minimum 3", std::make_unique<mFastMatchFinder_BinTree>(ring.data(), kRing, kLookahead, 3, 500), 3};
    cases[1] = {"binary tree, minimum 4", std::make_unique<mFastMatchFinder_BinTree>(ring.data(), kRing, kLookahead, 4, 500), 4};
    cases[2] = {"hash chains", std::make_unique<mFastMatchFinder_HashTable>(ring.data(), kRing, kLookahead, 500), 4};
    const uint32_t end = 43000;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> out(FAST_CODEC_MAX_LENGTH + 1);
        int64_t longestSeen = 0, found = 0, bad = 0;
        for (uint32_t x = 0; x < end; ++x) {
            int32_t maxLength = int32_t(std::min<uint32_t>(FAST_CODEC_MAX_LENGTH, end - x));
            int32_t longest = c.finder->findMatches(x, x, maxLength, out.data());
            EXPECT_LE(longest, maxLength);
            longestSeen = std::max<int64_t>(longestSeen, longest);
            if (longest >= c.shortest) ++found;
            bad += countFalseMatches(out, longest, [&](int32_t l, uint32_t d) {
                return d != 0 && d <= x && d <= kRing - kLookahead &&
                       std::equal(ring.begin() + x, ring.begin() + x + l, ring.begin() + (x - d));
            });
        }
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(longestSeen, FAST_CODEC_MAX_LENGTH);  // inside the 8000-byte repeat
        EXPECT_GT(found, 30000);
    }
}

// Positions inserted in the reader's order: rolz indices name the reader's ring entries.
TEST(RolzWriterFinders, RolzFindersReportIndicesTheReaderResolves) {
    Bytes ring = finderInput();
    struct Case {
        const char* name;
        std::unique_ptr<mRolzMatchFinder> finder;
    };
    Case cases[2];
    cases[0] = {"binary tree", std::make_unique<mRolzMatchFinder_BinTree>(ring.data(), kRing, kLookahead, kTable)};
    cases[1] = {"hash chains", std::make_unique<mRolzMatchFinder_HashTable>(ring.data(), kRing, kLookahead, kTable, 50)};
    const uint32_t end = 43000;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<uint32_t>> rings(256);  // per context, positions in insertion order
        std::vector<uint32_t> out(FAST_CODEC_MAX_LENGTH + 1);
        int64_t found = 0, bad = 0;
        for (uint32_t x = 0; x < end; ++x) {
            uint32_t ctx = contextAt(ring, x);
            if (x % 7 == 3) {
                c.finder->insertOnly(ctx, x);  // stored, never found, but counted
            } else {
                int32_t maxLength = int32_t(std::min<uint32_t>(FAST_CODEC_MAX_LENGTH, end - x));
                int32_t longest = c.finder->findMatches(ctx, x, x, maxLength, out.data());
                if (longest >= 4) ++found;
                const auto& r = rings[ctx];
                bad += countFalseMatches(out, longest, [&](int32_t l, uint32_t v) {
                    if (v == 0 || v >= uint32_t(kTable) || v > r.size()) return false;
                    const uint32_t pos = r[r.size() - v];
                    return c.finder->positionOf(ctx, v) == pos &&
                           std::equal(ring.begin() + x, ring.begin() + x + l, ring.begin() + pos);
                });
            }
            rings[ctx].push_back(x);
        }
        EXPECT_EQ(bad, 0);
        EXPECT_GT(found, 15000);
    }
}

// As the writer searches around flushes: the positions before each flush point see only the bytes up to
// it, then the data goes on. Every reported match must hold in the final data, in every finder.
TEST(RolzWriterFinders, MatchesCutShortByAFlushLeaveLaterMatchesReal) {
    constexpr uint32_t kBig = 1 << 18;
    constexpr uint32_t end = 120000;
    Bytes ring = editedRecords(100, end, 7);
    ring.resize(kBig);
    std::mt19937 rng(8);
    std::vector<uint32_t> flushes;
    for (uint32_t p = 500; p < end; p += 50 + rng() % 900) flushes.push_back(p);
    // The bytes written when x is searched: up to the next flush point when it is near, else all.
    auto writtenAt = [&](uint32_t x) {
        auto f = std::upper_bound(flushes.begin(), flushes.end(), x);
        return f != flushes.end() && *f - x < 400 ? *f : end;
    };
    std::vector<uint32_t> out(FAST_CODEC_MAX_LENGTH + 1);

    struct RolzCase {
        const char* name;
        std::unique_ptr<mRolzMatchFinder> finder;
    };
    RolzCase rolzCases[3];
    rolzCases[0] = {"rolz tree", std::make_unique<mRolzMatchFinder_BinTree>(ring.data(), kBig, kLookahead, 8192)};
    rolzCases[1] = {"rolz tree, short stop", std::make_unique<mRolzMatchFinder_BinTree>(
                                                 ring.data(), kBig, kLookahead, 8192, 500,
                                                 mRolzMatchFinder_BinTree::kShortStopLength)};
    rolzCases[2] = {"rolz hash chains",
                    std::make_unique<mRolzMatchFinder_HashTable>(ring.data(), kBig, kLookahead, 8192, 50)};
    for (RolzCase& c : rolzCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<uint32_t>> rings(256);
        int64_t found = 0, bad = 0;
        for (uint32_t x = 0; x < end; ++x) {
            const uint32_t ctx = contextAt(ring, x), written = writtenAt(x);
            if (x + 2 < written) {
                int32_t maxLength = int32_t(std::min<uint32_t>(FAST_CODEC_MAX_LENGTH, written - x));
                int32_t longest = c.finder->findMatches(ctx, x, x, maxLength, out.data());
                if (longest >= 100) ++found;
                const auto& r = rings[ctx];
                bad += countFalseMatches(out, longest, [&](int32_t l, uint32_t v) {
                    return std::equal(ring.begin() + x, ring.begin() + x + l, ring.begin() + r[r.size() - v]);
                });
            } else {
                c.finder->insertOnly(ctx, x);
            }
            rings[ctx].push_back(x);
        }
        EXPECT_EQ(bad, 0);
        EXPECT_GT(found, 3000);
    }

    struct PlainCase {
        const char* name;
        std::unique_ptr<mFastMatchFinder> finder;
    };
    PlainCase plainCases[3];
    plainCases[0] = {"tree, minimum 3", std::make_unique<mFastMatchFinder_BinTree>(ring.data(), kBig, kLookahead, 3, 500)};
    plainCases[1] = {"tree, minimum 4", std::make_unique<mFastMatchFinder_BinTree>(ring.data(), kBig, kLookahead, 4, 500)};
    plainCases[2] = {"hash chains", std::make_unique<mFastMatchFinder_HashTable>(ring.data(), kBig, kLookahead, 500)};
    for (PlainCase& c : plainCases) {
        SCOPED_TRACE(c.name);
        int64_t found = 0, bad = 0;
        for (uint32_t x = 0; x < end; ++x) {
            const uint32_t written = writtenAt(x);
            if (x + 2 >= written) continue;  // not searched, and without reduced offsets not stored either
            int32_t maxLength = int32_t(std::min<uint32_t>(FAST_CODEC_MAX_LENGTH, written - x));
            int32_t longest = c.finder->findMatches(x, x, maxLength, out.data());
            if (longest >= 100) ++found;
            bad += countFalseMatches(out, longest, [&](int32_t l, uint32_t d) {
                return d != 0 && d <= x && std::equal(ring.begin() + x, ring.begin() + x + l, ring.begin() + (x - d));
            });
        }
        EXPECT_EQ(bad, 0);
        EXPECT_GT(found, 3000);
    }
}

// ---------------------------------------------------------------------------------------------------
// Image regions

TEST(RolzWriterImage, GradientImageDecodesExactlyAndCompressesBetter) {
    Bytes img = gradientImage(256, 96, 3, 7);
    for (const Setting& s : {Setting{512, true, false}, Setting{512, false, false}, Setting{0, true, false},
                             Setting{0, false, true}}) {
        SCOPED_TRACE(describe(s));
        Encoder e(s);
        ASSERT_TRUE(e.writer->addImageRegion(256 * 3, 3));
        e.write(img);
        Bytes withRegion = e.finish();
        expectRoundTrip(img, withRegion, s);
        Bytes without = compressWith(img, s);
        EXPECT_LT(double(withRegion.size()), 0.8 * double(without.size()));
    }
}

// Every pixel size, regions that start inside the data, a region ending image coding, rows wider than
// a packet can carry, and flushes between them.
TEST(RolzWriterImage, RegionsInsideOtherDataRoundTrip) {
    const Bytes text = textSlice(9000);
    for (int32_t bpp = 1; bpp <= 4; ++bpp) {
        for (const Setting& s : {Setting{512, true, false}, Setting{0, false, false}}) {
            SCOPED_TRACE(describe(s) + ", bpp " + std::to_string(bpp));
            Bytes img = gradientImage(300, 40, bpp, uint32_t(bpp));
            Bytes wide = gradientImage(9000 / bpp, 3, bpp, 9);
            Bytes all;
            Encoder e(s);
            auto put = [&](const Bytes& b) {
                e.write(b);
                all.insert(all.end(), b.begin(), b.end());
            };
            put(Bytes(text.begin(), text.begin() + 777));
            ASSERT_TRUE(e.writer->addImageRegion(300 * bpp, bpp));
            put(img);
            e.writer->flush();
            ASSERT_TRUE(e.writer->addImageRegion(0, bpp));
            put(text);
            ASSERT_TRUE(e.writer->addImageRegion(9000 / bpp * bpp, bpp));
            put(wide);
            put(img);
            expectRoundTrip(all, e.finish(), s);
        }
    }
}

// A region takes effect at the first block start at or after the position where it was added. A match
// longer than the level ends its block, so regions added anywhere inside one give the same stream.
TEST(RolzWriterImage, CodingSwitchesAtTheNextBlockStart) {
    const Setting s{512, true, false};
    Bytes data = randomBytes(3000, 8);
    // One match over 3002 ... 5999 (the first two bytes have other rolz contexts than at 0 and 1).
    data.insert(data.end(), data.begin(), data.end());
    Bytes img = gradientImage(200, 60, 3, 10);
    data.insert(data.end(), img.begin(), img.end());
    // Byte by byte, so that every writer codes (and refreshes its prices) at the same moments.
    auto withRegionAt = [&](size_t at) {
        Encoder e(s);
        for (size_t i = 0; i < data.size(); ++i) {
            if (i == at) {
                EXPECT_TRUE(e.writer->addImageRegion(600, 3));
            }
            e.writer->write(data.data() + i, 1);
        }
        return e.finish();
    };
    Bytes inside = withRegionAt(3100), later = withRegionAt(6200);
    EXPECT_TRUE(inside == withRegionAt(4500));
    EXPECT_TRUE(inside == withRegionAt(5999));
    EXPECT_FALSE(inside == later);
    for (const Bytes* stream : {&inside, &later}) expectRoundTrip(data, *stream, s);
}

// A packet carries bpp 1 to 4 and the predictor reads two rows back and a pixel ahead of the row
// above: other regions would code bytes the reader predicts differently, so they are refused.
TEST(RolzWriterImage, RegionsTheReaderCannotFollowAreRefused) {
    struct Case {
        int32_t window, width, bpp;
    };
    const Case refused[] = {
        {kWindow, 300, 0}, {kWindow, 300, 5}, {kWindow, 300, -1}, {kWindow, -3, 3},
        {kWindow, 3, 3},   {kWindow, 2, 4},   {kTinyWindow, 4000, 1},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE("width " + std::to_string(c.width) + ", bpp " + std::to_string(c.bpp));
        const Setting s{512, true, false};
        Bytes img = gradientImage(100, 60, 4, 11);
        Encoder e(s, c.window);
        EXPECT_FALSE(e.writer->addImageRegion(c.width, c.bpp));
        e.write(img);
        Bytes stream = e.finish();
        expectRoundTrip(img, stream, s, c.window);
        EXPECT_TRUE(stream == compressWith(img, s, c.window));  // nothing changed
    }
    // The widest rows the tiny window can follow: two rows and a pixel within its 4128 bytes of reach.
    const Setting s{0, true, false};
    Bytes img = gradientImage(1031, 24, 2, 12);
    Encoder e(s, kTinyWindow);
    EXPECT_FALSE(e.writer->addImageRegion(2064, 2));
    EXPECT_TRUE(e.writer->addImageRegion(2062, 2));
    e.write(img);
    expectRoundTrip(img, e.finish(), s, kTinyWindow);
}

// Far more regions in a row than the reader takes parameter packets without a byte between them.
TEST(RolzWriterImage, ManyRegionsAtOnePositionRoundTrip) {
    for (const Setting& s : {Setting{512, true, false}, Setting{0, false, false}}) {
        SCOPED_TRACE(describe(s));
        Bytes img = gradientImage(100, 50, 3, 13);
        Encoder e(s);
        for (int i = 0; i < 3000; ++i) ASSERT_TRUE(e.writer->addImageRegion(100 + i % 200, 1 + i % 4));
        ASSERT_TRUE(e.writer->addImageRegion(300, 3));
        e.write(img);
        expectRoundTrip(img, e.finish(), s);
    }
}

}  // namespace
