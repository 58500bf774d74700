/*
 * Checks the byte format that BMLWriter produces and BMLReader takes apart, and how the reader
 * behaves when a stream is cut short or declares more than it holds. Most tests write tokens into
 * a memory stream, take the bytes through written() and give them to a reader through a Source.
 * The reader is driven by next(), which yields the token type, or 0 at an end; tag and value are
 * then asked for that token. The content of a blob stays in the stream until it is read, skipped
 * by the following next() or given up with resetBlob().
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "package/base/mMemoryStream.h"
#include "package/container/BML.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the whole stream from its start and then puts the position back, so the caller can go on
// using the stream.
Bytes streamBytes(mMemoryStream& s) {
    Bytes out(static_cast<size_t>(s.size()));
    int64_t here = s.tell();
    s.seek(0, M_SEEK_SET);
    s.read(out.data(), out.size());
    s.seek(here, M_SEEK_SET);
    return out;
}

// Runs the given calls on a fresh writer and returns the bytes. The inner block ends the writer
// before the bytes are taken.
template <class Fn>
Bytes written(Fn fn) {
    mMemoryStream stream;
    {
        BMLWriter writer(&stream);
        fn(writer);
    }
    return streamBytes(stream);
}

// A reader over fixed bytes; the buffer must outlive the reader.
struct Source {
    explicit Source(Bytes b) : bytes(std::move(b)), stream(new mSimpleMemoryStream(bytes.data(), static_cast<int64_t>(bytes.size()))) {}
    ~Source() { stream->Release(); }
    // Must stay declared before the stream: members are initialised in this order, and the stream
    // is built from the address and size of these bytes.
    Bytes bytes;
    mSimpleMemoryStream* stream;
};

TEST(BMLTest, VarintByteTable) {
    struct U32 {
        uint32_t v;
        Bytes bytes;
    } u32[] = {
        {127, {0x7F}},
        {128, {0x80, 0x80}},
        {0x3FFF, {0xBF, 0xFF}},
        {0x4000, {0xC0, 0x40, 0x00}},
        {0x10000000, {0xF0, 0x10, 0x00, 0x00, 0x00}},
        {0xFFFFFFFF, {0xF0, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    // The leading 1 bits of the first byte tell how many bytes follow, and the value is stored
    // high byte first. One byte holds 7 bits, two hold 14 and three hold 21, so 127, 0x3FFF and
    // 0x4000 sit at the edges. 128 becomes 0x80 0x80: the two-byte mark, then the value.
    for (const U32& c : u32) {
        Bytes b = written([&](BMLWriter& w) { w.writeVarU32(c.v); });
        EXPECT_EQ(b, c.bytes) << c.v;
        Source src(b);
        BMLReader r(src.stream);
        EXPECT_EQ(r.readVarU32(), c.v);
    }

    struct U64 {
        uint64_t v;
        Bytes bytes;
    } u64[] = {
        {0x400000000ull, {0xF4, 0x00, 0x00, 0x00, 0x00}},
        {0xFFFFFFFFFFFFFFull, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0xFFFFFFFFFFFFFFFFull, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    // In the five-byte form the first byte still carries three value bits, so 0x400000000 is 0xF0
    // plus 4, then four zero bytes. 0xFE carries none and is followed by 56 bits, 0xFF by all 64.
    for (const U64& c : u64) {
        Bytes b = written([&](BMLWriter& w) { w.writeVarU64(c.v); });
        EXPECT_EQ(b, c.bytes) << c.v;
        Source src(b);
        BMLReader r(src.stream);
        EXPECT_EQ(r.readVarU64(), c.v);
    }

    struct S32 {
        int32_t v;
        Bytes bytes;
    } s32[] = {
        {0, {0x00}},
        {-1, {0x41}},
        {63, {0x3F}},
        {64, {0x80, 0x40}},
        {-64, {0xA0, 0x40}},
        {8192, {0xC0, 0x20, 0x00}},
        {std::numeric_limits<int32_t>::min(), {0xF4, 0x80, 0x00, 0x00, 0x00}},
    };
    // Signed values store a sign bit and a magnitude, the sign being the first bit after the
    // length mark. That leaves 6 bits in one byte, so 63 fits and 64 needs two; -64 differs from
    // 64 by the 0x20 in its first byte. The minimum has magnitude 2^31, which an int32_t cannot
    // hold, so it must not be negated as one.
    for (const S32& c : s32) {
        Bytes b = written([&](BMLWriter& w) { w.writeVarInt32(c.v); });
        EXPECT_EQ(b, c.bytes) << c.v;
        Source src(b);
        BMLReader r(src.stream);
        EXPECT_EQ(r.readVarInt32(), c.v);
    }

    struct S64 {
        int64_t v;
        Bytes bytes;
    } s64[] = {
        {-1, {0x41}},
        {std::numeric_limits<int64_t>::min(), {0xFF, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {0x1000000000000ll, {0xFE, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {-0xFFFFFFFFFFFFll, {0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0x3FFFFFFFFll, {0xF3, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    // For the widest signed form the first byte itself is the sign, 0xFE for plus and 0xFF for
    // minus, with eight bytes of magnitude after it. That is why 2^48 takes nine bytes here,
    // although an unsigned 0xFE is followed by only seven. -0xFFFFFFFFFFFF is the last to fit the
    // seven-byte form, whose mark is 0xFC plus the sign bit.
    for (const S64& c : s64) {
        Bytes b = written([&](BMLWriter& w) { w.writeVarInt64(c.v); });
        EXPECT_EQ(b, c.bytes) << c.v;
        Source src(b);
        BMLReader r(src.stream);
        EXPECT_EQ(r.readVarInt64(), c.v);
    }

    // A sign bit with magnitude 0 reads as 0.
    Source negZero(Bytes{0x40});
    BMLReader r(negZero.stream);
    EXPECT_EQ(r.readVarInt32(), 0);
}

TEST(BMLTest, HeaderBytes) {
    // A header is one varint holding (tag + 1) << 3 | type: tag 0 with string type 6 gives 0x0E,
    // and tag 1 with int32 type 2 gives 0x12. Tag 14 gives 0x79 and is the last to fit one byte.
    EXPECT_EQ(written([](BMLWriter& w) { w.writeString(0, "x"); })[0], 0x0E);
    EXPECT_EQ(written([](BMLWriter& w) { w.writeInt32(1, 0); })[0], 0x12);
    EXPECT_EQ(written([](BMLWriter& w) { w.writeInt32(2, 0); })[0], 0x1A);
    EXPECT_EQ(written([](BMLWriter& w) { w.beginElement(11); }), (Bytes{0x61}));
    EXPECT_EQ(written([](BMLWriter& w) { w.beginElement(14); }), (Bytes{0x79}));
    EXPECT_EQ(written([](BMLWriter& w) { w.endElement(); }), (Bytes{0x00}));

    // The two-varint header form: 0x06 then the tag.
    Source src(Bytes{0x06, 0x05, 0x02, 'h', 'i'});
    // A tag part of 0 cannot come from tag + 1 here, so it marks a tag stored in a varint of its
    // own: 0x06 is type 6, then come tag 5, length 2 and the text.
    BMLReader r(src.stream);
    EXPECT_EQ(r.next(), BML_STRING);
    EXPECT_EQ(r.tag(), 5u);
    EXPECT_STREQ(r.stringValue().c_str(), "hi");
}

TEST(BMLTest, TagsPastTheOneVarintRangeRoundTrip) {
    // 0x1FFFFFFE is the last tag for which (tag + 1) << 3 fits in 32 bits. One more overflows the
    // shift, and for 0xFFFFFFFF already tag + 1 wraps to 0.
    for (uint32_t tag : {0x1FFFFFFEu, 0x1FFFFFFFu, 0xFFFFFFFFu}) {
        Bytes b = written([&](BMLWriter& w) { w.writeInt32(tag, -7); });
        Source src(b);
        BMLReader r(src.stream);
        ASSERT_EQ(r.next(), BML_INT32) << tag;
        EXPECT_EQ(r.tag(), tag);
        EXPECT_EQ(r.int32Value(), -7);
    }
}

TEST(BMLTest, RandomRoundTripOfEveryTokenType) {
    std::mt19937_64 rng(12345);
    struct Token {
        int32_t type;
        uint32_t tag;
        int64_t i;
        double d;
        std::string s;
    };
    // Picks the bit width first, from 1 to 64, so short and long varints both turn up; plain
    // random numbers would nearly all be long. The shift stays within 0 to 63, and negating as
    // unsigned avoids signed overflow.
    auto anyInt64 = [&] {
        int bits = static_cast<int>(rng() % 64) + 1;
        uint64_t v = rng() >> (64 - bits);
        return static_cast<int64_t>(rng() & 1 ? 0 - v : v);
    };
    std::vector<Token> tokens;
    int depth = 0;
    for (int k = 0; k < 3000; ++k) {
        Token t{};
        // Shifts by 32 to 63, which leaves tags of at most 32 bits with widely varying lengths.
        t.tag = static_cast<uint32_t>(rng() >> (32 + rng() % 32));
        t.type = static_cast<int32_t>(rng() % 8);
        if (t.type == BML_FLOAT) t.type = BML_DOUBLE;  // the writer has no float
        // An end with nothing open becomes a new element, so depth never drops below 0. Elements
        // may still be open after the last token.
        if (t.type == BML_END && depth == 0) t.type = BML_ELEMENT;
        if (t.type == BML_ELEMENT) ++depth;
        if (t.type == BML_END) --depth;
        if (t.type == BML_INT32) t.i = static_cast<int32_t>(anyInt64());
        if (t.type == BML_INT64) t.i = anyInt64();
        // An integer scaled by a power of two between -100 and 99 is always finite, so the values
        // can be compared exactly.
        if (t.type == BML_DOUBLE) t.d = std::ldexp(static_cast<double>(anyInt64()), static_cast<int>(rng() % 200) - 100);
        if (t.type == BML_STRING || t.type == BML_BLOB) {
            size_t n = rng() % 300;
            // Any byte may occur, zeros included, which is why strings are written and compared
            // with an explicit length.
            for (size_t j = 0; j < n; ++j) t.s.push_back(static_cast<char>(rng()));
        }
        tokens.push_back(t);
    }
    mMemoryStream stream;
    {
        BMLWriter w(&stream);
        for (const Token& t : tokens) {
            switch (t.type) {
                case BML_END: w.endElement(); break;
                case BML_ELEMENT: w.beginElement(t.tag); break;
                case BML_INT32: w.writeInt32(t.tag, static_cast<int32_t>(t.i)); break;
                case BML_INT64: w.writeInt64(t.tag, t.i); break;
                case BML_DOUBLE: w.writeDouble(t.tag, t.d); break;
                case BML_STRING: w.writeString(t.tag, mString(t.s.data(), static_cast<int32_t>(t.s.size()))); break;
                case BML_BLOB: w.writeBlob(t.tag, t.s.data(), t.s.size()); break;
            }
        }
    }
    // The writer left the position at the end of the data, and the reader starts from wherever the
    // stream stands.
    stream.seek(0, M_SEEK_SET);
    BMLReader r(&stream);
    size_t index = 0;
    for (const Token& t : tokens) {
        SCOPED_TRACE(index++);
        ASSERT_EQ(r.next(), t.type);
        if (t.type == BML_END) continue;
        EXPECT_EQ(r.tag(), t.tag);
        if (t.type == BML_INT32) {
            EXPECT_EQ(r.int32Value(), t.i);
        } else if (t.type == BML_INT64) {
            EXPECT_EQ(r.int64Value(), t.i);
        } else if (t.type == BML_DOUBLE) {
            EXPECT_EQ(r.doubleValue(), t.d);
        } else if (t.type == BML_STRING) {
            EXPECT_EQ(std::string(r.stringValue().c_str(), r.stringValue().length()), t.s);
        }
        if (t.type == BML_BLOB) {
            ASSERT_EQ(r.blobLength(), t.s.size());
            if (index % 2) {  // every other blob is left for next to skip
                std::string got(t.s.size(), '\0');
                BMLReader::BMLBlobStream* blob = new BMLReader::BMLBlobStream(&r);
                EXPECT_EQ(blob->read(got.data(), got.size()), got.size());
                EXPECT_TRUE(blob->isEOF());
                blob->Release();
                EXPECT_EQ(got, t.s);
            }
        }
    }
    // Elements left open by the random sequence do not count as truncation, since the stream stops
    // between two tokens.
    EXPECT_EQ(r.next(), 0);
    EXPECT_FALSE(r.isTruncated());
}

TEST(BMLTest, FloatTokensDecode) {
    float f = 1.5f;
    Bytes b{0x0C};  // tag 0, type 4
    // The writer has no call for this type, so the token is put together by hand from the float's
    // bytes in memory.
    b.insert(b.end(), reinterpret_cast<uint8_t*>(&f), reinterpret_cast<uint8_t*>(&f) + 4);
    Source src(b);
    BMLReader r(src.stream);
    EXPECT_EQ(r.next(), BML_FLOAT);
    EXPECT_EQ(r.floatValue(), 1.5f);
}

TEST(BMLTest, EndOfStreamInsideAnElementReadsAsEnd) {
    Bytes b = written([](BMLWriter& w) {
        w.beginElement(3);
        w.beginElement(4);
        w.writeInt32(1, 5);
    });
    Source src(b);
    BMLReader r(src.stream);
    EXPECT_EQ(r.next(), BML_ELEMENT);
    // Neither element has an end token, so the skip runs through the inner one and its integer
    // until the data is used up.
    r.skipElement();  // stops at the end of the stream
    EXPECT_EQ(r.next(), 0);
    EXPECT_EQ(r.next(), 0);
    EXPECT_FALSE(r.isTruncated());
}

TEST(BMLTest, StreamEndingInsideATokenMarksTruncation) {
    Bytes full = written([](BMLWriter& w) { w.writeString(2, "hello world"); });
    Bytes cut(full.begin(), full.begin() + 7);  // header, length, 5 bytes
    Source src(cut);
    BMLReader r(src.stream);
    EXPECT_EQ(r.next(), BML_STRING);
    // The token keeps the 5 bytes that were there although its length says 11.
    EXPECT_STREQ(r.stringValue().c_str(), "hello");
    EXPECT_TRUE(r.isTruncated());
    EXPECT_EQ(r.next(), 0);

    Source varint(Bytes{0x1A, 0xC0});  // int32 with a 3-byte varint cut after 1 byte
    BMLReader r2(varint.stream);
    // The type is still reported, as the header was complete; only isTruncated() tells that the
    // value cannot be relied on.
    EXPECT_EQ(r2.next(), BML_INT32);
    EXPECT_TRUE(r2.isTruncated());
}

// A stream that can't tell its remaining size.
class Unsized : public mStream {
public:
    explicit Unsized(Bytes b) : bytes_(std::move(b)) {}
    // Gives fewer bytes than asked for near the end and 0 after it. pos_ never passes the size, so
    // the subtraction cannot wrap.
    uint64_t read(void* buffer, uint64_t n) override {
        uint64_t left = bytes_.size() - pos_;
        if (n > left) n = left;
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }

private:
    Bytes bytes_;
    size_t pos_ = 0;
};

TEST(BMLTest, HugeDeclaredLengthsAllocateNothingLarge) {
    // A string declaring 0xFFFFFFFF bytes in a 20-byte stream.
    Bytes b{0x0E, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 14; ++i) b.push_back(static_cast<uint8_t>('a' + i));
    ASSERT_EQ(b.size(), 20u);

    // ru_maxrss is the highest memory use so far, so the difference at the end shows how far the
    // reads pushed the peak. Reserving and filling the declared 4 GiB would go far past the limit
    // of 64 MiB.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    {
        Source src(b);
        BMLReader r(src.stream);
        EXPECT_EQ(r.next(), BML_STRING);
        EXPECT_EQ(r.stringValue().length(), 14);
        EXPECT_TRUE(r.isTruncated());
        EXPECT_EQ(r.next(), 0);
    }
    {
        Unsized* u = new Unsized(b);
        BMLReader r(u);
        // The reader holds a reference of its own, so the stream lives on until the reader is
        // destroyed.
        u->Release();
        EXPECT_EQ(r.next(), BML_STRING);
        EXPECT_EQ(r.stringValue().length(), 14);
        EXPECT_TRUE(r.isTruncated());
    }
    // A blob declaring 2^64 - 1 bytes: clamped on a seekable source, and the skip ends with the data.
    Bytes blob{0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    {
        Source src(blob);
        BMLReader r(src.stream);
        EXPECT_EQ(r.next(), BML_BLOB);
        // One header byte and nine length bytes leave 3 bytes of data.
        EXPECT_EQ(r.blobLength(), 3u);
        EXPECT_TRUE(r.isTruncated());
        EXPECT_EQ(r.next(), 0);
    }
    {
        Unsized* u = new Unsized(blob);
        BMLReader r(u);
        u->Release();
        EXPECT_EQ(r.next(), BML_BLOB);
        EXPECT_EQ(r.next(), 0);  // skipping ends when the data does
        EXPECT_TRUE(r.isTruncated());
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);  // KiB
}

TEST(BMLTest, BlobSkippingAndReset) {
    Bytes b = written([](BMLWriter& w) {
        w.writeBlob(1, "abcdef", 6);
        w.writeInt32(2, 9);
    });
    {
        Source src(b);
        BMLReader r(src.stream);
        EXPECT_EQ(r.next(), BML_BLOB);
        char two[2];
        EXPECT_EQ(r.readBlob(two, 2), 2u);
        EXPECT_EQ(r.next(), BML_INT32);  // the rest of the blob is skipped
        EXPECT_EQ(r.int32Value(), 9);
    }
    {
        Source src(b);
        BMLReader r(src.stream);
        EXPECT_EQ(r.next(), BML_BLOB);
        // Header, length and six bytes of content make 8, the start of the integer token.
        // resetBlob() then tells the reader that nothing of the blob is left to skip.
        src.stream->seek(8, M_SEEK_SET);  // the caller moved past the blob itself
        r.resetBlob();
        EXPECT_EQ(r.next(), BML_INT32);
        EXPECT_EQ(r.int32Value(), 9);
    }
    {
        Source src(b);
        BMLReader r(src.stream);
        EXPECT_EQ(r.next(), BML_BLOB);
        BMLReader::BMLBlobStream* blob = new BMLReader::BMLBlobStream(&r);
        mMemoryStream out;
        // The copy stops at the end of the blob, not at the 100 bytes asked for, so the integer
        // after it is left alone.
        EXPECT_EQ(blob->copyTo(&out, 100), 6u);
        EXPECT_TRUE(blob->isEOF());
        blob->Release();
        EXPECT_EQ(streamBytes(out), (Bytes{'a', 'b', 'c', 'd', 'e', 'f'}));
    }
}

TEST(BMLTest, BlobFromAShortStreamIsPaddedWithZeros) {
    uint8_t data[5] = {1, 2, 3, 4, 5};
    mSimpleMemoryStream* source = new mSimpleMemoryStream(data, 5);
    // The declared length stands before the content, so the writer has to supply all 10000 bytes
    // even though the source ends after 5; a shorter blob would swallow whatever token came next.
    Bytes b = written([&](BMLWriter& w) { w.writeBlobFromStream(0, source, 10000); });
    source->Release();
    Source src(b);
    BMLReader r(src.stream);
    ASSERT_EQ(r.next(), BML_BLOB);
    ASSERT_EQ(r.blobLength(), 10000u);
    std::vector<uint8_t> got(10000);
    EXPECT_EQ(r.readBlob(got.data(), got.size()), 10000u);
    EXPECT_EQ(std::memcmp(got.data(), data, 5), 0);
    for (size_t i = 5; i < got.size(); ++i) ASSERT_EQ(got[i], 0) << i;
}

TEST(BMLTest, ReaderAndWriterHoldTheirStream) {
    mMemoryStream* stream = new mMemoryStream();
    BMLWriter w(stream);
    // One reference from the creation and one taken by the writer.
    EXPECT_EQ(stream->refCount(), 2);
    // close() gives the reference back at once, although the writer itself lives to the end of the
    // test.
    w.close();
    EXPECT_EQ(stream->refCount(), 1);
    BMLReader r(stream);
    EXPECT_EQ(stream->Release(), 2);  // the reader keeps it alive
    EXPECT_EQ(r.next(), 0);
    r.close();
}

}  // namespace
