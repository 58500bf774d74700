// The container's byte format, the writer's chunking and the reader's index handling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "TarqTestSupport.h"
#include "testsupport/TempDir.h"

using namespace tarqtest;

namespace {

// Alternating keys and values, ended by nullptr.
const char* const kSystemProperties[] = {"veltra_version", "3040000", nullptr};

// A package with one property, one segment and one ten-byte entry. The flags value 13 (8 + 4 + 1)
// puts the index and its footer at the end, while the index-first test uses 14 (8 + 4 + 2).
Bytes systemExample() {
    return buildPackage(13, kSystemProperties, [](mTarqWriter& w) {
        EXPECT_EQ(w.addSegment("file", 1), 0);
        writeEntry(w, "project.vls", toBytes("0123456789"));
    });
}

bool contains(const Bytes& hay, const Bytes& needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

}  // namespace

// The expected bytes are spelled out section by section and serve twice: the writer's output must
// equal them, and the reader opens them instead of that output. An error made alike in writer and
// reader is therefore still caught.
TEST(TarqFormatTest, HandBuiltSystemPackageMatchesWriterAndReadsBack) {
    Bytes header = {0x0E, 0x02, 'T', 'Q', 0x12, 0x01, 0x1A, 0x1D};
    Bytes props = concat({{0x61, 0x5E, 0x0E}, toBytes("veltra_version"), {0x66, 0x07}, toBytes("3040000"), {0x00}});
    Bytes chunk = concat({{0x3F, 0x0A}, toBytes("0123456789")});
    Bytes segments = concat({{0x79, 0x79, 0x1E, 0x04}, toBytes("file"), {0x3B, 0x01, 0x43, 0x0A, 0x00, 0x00}});
    Bytes chunks = {0x71, 0x71, 0x33, 0x00, 0x53, 0x0A, 0x00, 0x00};
    Bytes entries = concat({{0x69, 0x69, 0x23, 0x00, 0x33, 0x0A, 0x3E, 0x0B}, toBytes("project.vls"), {0x00, 0x00}});
    // The footer carries the length of the three index tables together; the chunk data before them
    // does not count.
    uint32_t indexLength = static_cast<uint32_t>(segments.size() + chunks.size() + entries.size());
    Bytes expected = concat({header, props, chunk, segments, chunks, entries, footer(indexLength)});

    EXPECT_EQ(systemExample(), expected);

    Opened o(expected);
    ASSERT_NE(o.reader, nullptr) << o.error.c_str();
    // The header holds 0x1D = 29, which is the 13 given to buildPackage plus 16.
    EXPECT_EQ(o.reader->flags(), 0x1D);
    EXPECT_EQ(o.reader->version(), 1);
    EXPECT_STREQ(o.reader->fileProperty("veltra_version").c_str(), "3040000");
    EXPECT_EQ(o.reader->getSegmentCount(), 1);
    EXPECT_STREQ(o.reader->getSegment(0)->name.c_str(), "file");
    EXPECT_EQ(o.reader->dataBase(), static_cast<int64_t>(header.size() + props.size()));
    const TarqSegmentInfo* e = o.reader->findEntry("project.vls", 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(readEntry(o.reader, e), toBytes("0123456789"));
}

// The properties sit in front of the data and stay readable, but the index is found through the
// footer. One variant flips a bit in the footer's last byte, the other cuts its 8 bytes off; both
// must still open, with zero segments, and lookups in segment 0 must find nothing.
TEST(TarqFormatTest, FileWithoutUsableFooterHasPropertiesButNoEntries) {
    Bytes good = systemExample();
    Bytes wrongTag = good;
    wrongTag.back() ^= 0x01;
    Bytes noFooter(good.begin(), good.end() - 8);
    for (const Bytes& bytes : {wrongTag, noFooter}) {
        Opened o(bytes);
        ASSERT_NE(o.reader, nullptr);
        EXPECT_STREQ(o.reader->fileProperty("veltra_version").c_str(), "3040000");
        EXPECT_EQ(o.reader->getSegmentCount(), 0);
        EXPECT_EQ(o.reader->getEntryCount(0), 0);
        EXPECT_EQ(o.reader->findEntry("project.vls", 0), nullptr);
    }
}

TEST(TarqFormatTest, NotAContainerHeaderIsRefused) {
    Bytes good = systemExample();
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    } cases[] = {{"magic", 2, 'X'}, {"magic tag", 0, 0x16}, {"version type", 4, 0x13}, {"flags tag", 6, 0x22}};
    for (const Case& c : cases) {
        Bytes bad = good;
        bad[c.at] = c.value;
        Opened o(bad);
        EXPECT_EQ(o.reader, nullptr) << c.what;
    }
    Opened empty(Bytes{});
    EXPECT_EQ(empty.reader, nullptr);
}

TEST(TarqFormatTest, IndexFirstLayoutReadsForwardAndRandomly) {
    Bytes a = pattern(3000, 1), b = pattern(20, 2);
    // Flags 14 choose the index-first layout. Without properties the table begins at offset 8,
    // directly after the 8 header bytes.
    Bytes file = buildPackage(2 | 4 | 8, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", 1);
        writeEntry(w, "a", a);
        writeEntry(w, "b", b);
    });
    // Header, then the segment table right away; no footer.
    EXPECT_EQ(file[8], 0x79);
    EXPECT_NE(Bytes(file.end() - 4, file.end()), Bytes({0x04, 0x11, 0x5A, 0x9F}));

    Opened o(file);
    ASSERT_NE(o.reader, nullptr) << o.error.c_str();
    EXPECT_EQ(readEntry(o.reader, o.reader->findEntry("a", 0)), a);
    EXPECT_EQ(readEntry(o.reader, o.reader->findEntry("b", 0)), b);
    // Chunk positions count from the first byte after the index.
    EXPECT_EQ(file[static_cast<size_t>(o.reader->dataBase())], 0x3F);

    mSimpleMemoryStream* s = new mSimpleMemoryStream(file.data(), static_cast<int64_t>(file.size()));
    mTarqReaderSequential* seq = mTarqReaderSequential::open(s);
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->getEntryCount(0), 2);
    Bytes forward;
    int chunks = 0;
    // nextChunk() has to come before the first read, and atEnd() turns true only once it steps
    // past the last chunk. The 700-byte buffer is smaller than the first chunk, so its 3000 bytes
    // take at least five reads (4 * 700 + 200) before a read returns 0.
    for (seq->nextChunk(); !seq->atEnd(); seq->nextChunk()) {
        uint8_t buffer[700];
        for (uint64_t n; (n = seq->readChunk(buffer, sizeof buffer)) > 0;) forward.insert(forward.end(), buffer, buffer + n);
        ++chunks;
    }
    EXPECT_EQ(chunks, 2);
    EXPECT_EQ(forward, concat({a, b}));
    seq->Release();
}

// seekChunk() stops in front of the chunk, and nextChunk() then enters it. Seeking to chunk 5 of a
// two-chunk segment puts the reader at its end at once, and seeking back to 0 clears that state,
// so the end is not final.
TEST(TarqFormatTest, SeekChunkRestartsForwardReading) {
    Bytes a = pattern(100, 3), b = pattern(50, 4);
    Opened o(buildPackage(13, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", 1);
        writeEntry(w, "a", a);
        writeEntry(w, "b", b);
    }));
    ASSERT_NE(o.reader, nullptr);
    o.reader->seekChunk(1, 0);
    EXPECT_EQ(o.reader->nextChunk(), 0);
    ASSERT_FALSE(o.reader->atEnd());
    Bytes got(80);
    got.resize(o.reader->readChunk(got.data(), got.size()));
    EXPECT_EQ(got, b);
    o.reader->nextChunk();
    EXPECT_TRUE(o.reader->atEnd());
    o.reader->seekChunk(5, 0);
    EXPECT_TRUE(o.reader->atEnd());
    o.reader->seekChunk(0, 0);
    EXPECT_FALSE(o.reader->atEnd());
    o.reader->nextChunk();
    got.assign(200, 0);
    got.resize(o.reader->readChunk(got.data(), got.size()));
    EXPECT_EQ(got, a);
}

TEST(TarqFormatTest, SegmentAndParameterEncodings) {
    Bytes file = buildPackage(13, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", 1);
        w.addSegment(7, 1);
        // The last argument is the segment's index, 1, not its number, 7.
        EXPECT_TRUE(w.setSegmentCodec("lz4", 4096, 0, 1));
        writeEntry(w, "x", pattern(10, 5), 1);
    });
    // A numbered segment writes int32 tag 2; segment 1's chunk table starts 71 1A 01.
    EXPECT_TRUE(contains(file, {0x79, 0x1A, 0x07, 0x2E, 0x03, 'l', 'z', '4'}));
    EXPECT_TRUE(contains(file, {0x71, 0x1A, 0x01}));
    // Parameter tag 100 = 4096.
    EXPECT_TRUE(contains(file, {0x37, 0x04, 0x83, 0x2A, 0x90, 0x00}));
    Opened o(file);
    ASSERT_NE(o.reader, nullptr);
    EXPECT_EQ(o.reader->getSegment(1)->number, 7);
    EXPECT_EQ(o.reader->getSegment(1)->chunkSize, 4096);
    EXPECT_TRUE(o.reader->getSegment(1)->compressed);
    // Parameters come as a BMLReader that the caller deletes. Segment 0 had no codec set, so it
    // has none and yields null.
    BMLReader* params = o.reader->getSegmentParameters(1);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->next(), BML_INT32);
    EXPECT_EQ(params->tag(), 100u);
    delete params;
    EXPECT_EQ(o.reader->getSegmentParameters(0), nullptr);
}

// Names compare as signed bytes with the terminator as 0. C3 is 195 - 256 = -61, so the accented
// name comes even before the empty one; then 'S' (83) precedes 's' (115), and "scene" ends where
// "scene2" goes on with '2'.
TEST(TarqFormatTest, EntryNamesSortAndMatchBytewise) {
    const char* names[] = {"scene", "Scene", "\xC3\xA9t\xC3\xA9", "scene2", ""};
    Opened o(buildPackage(13, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", 1);
        for (const char* n : names) writeEntry(w, n, toBytes(n));
    }));
    ASSERT_NE(o.reader, nullptr);
    ASSERT_EQ(o.reader->getEntryCount(0), 5);
    const char* order[] = {"\xC3\xA9t\xC3\xA9", "", "Scene", "scene", "scene2"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(o.reader->getEntry(i, 0)->name.c_str(), order[i]) << i;
    for (const char* n : names) {
        const TarqSegmentInfo* e = o.reader->findEntry(n, 0);
        ASSERT_NE(e, nullptr) << n;
        EXPECT_EQ(readEntry(o.reader, e), toBytes(n));
    }
    EXPECT_EQ(o.reader->findEntry("SCENE", 0), nullptr);
    EXPECT_EQ(o.reader->findEntry("scene", 1), nullptr);
}

TEST(TarqFormatTest, PropertiesOfSegmentsAndEntries) {
    Opened o(buildPackage(13, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", 1);
        // Set out of order and "a" twice: the later value replaces the earlier, which leaves two
        // properties sorted by key.
        w.setSegmentProperty("b", "2", 0);
        w.setSegmentProperty("a", "1", 0);
        w.setSegmentProperty("a", "one", 0);
        TarqSegmentInfo* e = w.addEntry("e", 0, false);
        w.setEntryProperty(e, "mime", "text/plain");
        w.setEntryProperty(e, "\xC3\xBC", "umlaut");
        // A null entry is ignored, so e still ends up with two properties.
        w.setEntryProperty(nullptr, "x", "y");
        TarqSegmentInfo* f = w.addEntry("f", 0, false);
        w.setEntryProperty(f, "mime", "image/jpeg");
    }));
    ASSERT_NE(o.reader, nullptr);
    EXPECT_EQ(o.reader->getSegmentPropertyCount(0), 2);
    EXPECT_STREQ(o.reader->getSegmentPropertyKey(0, 0).c_str(), "a");
    EXPECT_STREQ(o.reader->getSegmentPropertyValue(0, 0).c_str(), "one");
    EXPECT_STREQ(o.reader->getSegmentProperty("b", 0).c_str(), "2");
    EXPECT_STREQ(o.reader->getSegmentProperty("c", 0).c_str(), "");
    const TarqSegmentInfo* e = o.reader->findEntry("e", 0);
    ASSERT_EQ(o.reader->getEntryPropertyCount(e), 2);
    // Bytes from 0x80 up sort before ASCII.
    EXPECT_STREQ(o.reader->getEntryPropertyKey(e, 0).c_str(), "\xC3\xBC");
    EXPECT_STREQ(o.reader->getEntryPropertyValue(e, 1).c_str(), "text/plain");
    EXPECT_STREQ(o.reader->getEntryProperty(o.reader->findEntry("f", 0), "mime").c_str(), "image/jpeg");
    EXPECT_STREQ(o.reader->getEntryPropertyKey(e, 2).c_str(), "");
}

// Without a codec, each write() call becomes a chunk: 10, 5 and 3 bytes make three. A 2-byte
// prefix precedes the data, so chunk 1 starts at 10 + 2 = 12, and entry b begins in chunk 2 at
// offset 0 because a took chunks 0 and 1.
TEST(TarqWriterTest, RawSegmentWritesOneChunkPerCall) {
    Bytes file = buildPackage(13, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", 1);
        TarqSegmentInfo* e = w.addEntry("a", 0, false);
        myTarqWriterStream* s = w.openEntryStream(e, 1);
        s->write("0123456789", 10);
        s->write("abcde", 5);
        s->Release();
        // An entry takes one stream only; a second is refused even after the first was released.
        EXPECT_EQ(w.openEntryStream(e, 1), nullptr);
        EXPECT_EQ(e->length, 15);
        writeEntry(w, "b", toBytes("xyz"));
    });
    Opened o(file);
    ASSERT_NE(o.reader, nullptr);
    ASSERT_EQ(o.reader->getChunkCount(0), 3);
    EXPECT_EQ(o.reader->getChunk(0, 0)->position, 0);
    EXPECT_EQ(o.reader->getChunk(1, 0)->position, 12);
    EXPECT_EQ(o.reader->getChunk(2, 0)->dataSize, 3);
    const TarqSegmentInfo* a = o.reader->findEntry("a", 0);
    EXPECT_EQ(a->length, 15);
    EXPECT_EQ(readEntry(o.reader, a, 4), toBytes("0123456789abcde"));
    const TarqSegmentInfo* b = o.reader->findEntry("b", 0);
    EXPECT_EQ(b->firstChunk, 2);
    EXPECT_EQ(b->offset, 0);
    // Entry row of b: tag 3 = 2, no tag 4, tag 5 = 3.
    EXPECT_TRUE(contains(file, {0x23, 0x02, 0x33, 0x03, 0x3E, 0x01, 'b'}));
}

// With a codec, data from successive entries fills 65536-byte chunks. The first entry leaves
// 100000 - 65536 = 34464 bytes in chunk 1, so the second starts at 34464 and the third at 35464.
// The 38464 bytes there still fit, which makes two chunks.
TEST(TarqWriterTest, ChunkedSegmentCutsWholeChunks) {
    Bytes big = pattern(100000, 6);
    Bytes noise(3000);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    Opened o(buildPackage(13, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", 1);
        ASSERT_TRUE(w.setSegmentCodec("lz4", 65536, 0, 0));
        writeEntry(w, "big", big);
        writeEntry(w, "small", Bytes(1000, 'q'));
        // Opened while 1000 bytes wait in the chunk buffer.
        writeEntry(w, "noise", noise);
    }));
    ASSERT_NE(o.reader, nullptr);
    const TarqSegmentInfo* small = o.reader->findEntry("small", 0);
    EXPECT_EQ(small->firstChunk, 1);
    EXPECT_EQ(small->offset, 34464);
    EXPECT_EQ(o.reader->findEntry("noise", 0)->offset, 35464);
    ASSERT_EQ(o.reader->getChunkCount(0), 2);
    EXPECT_EQ(o.reader->getChunk(0, 0)->dataSize, 65536);
    EXPECT_EQ(o.reader->getChunk(1, 0)->dataSize, 34464 + 1000 + 3000);
    EXPECT_EQ(readEntry(o.reader, o.reader->findEntry("big", 0)), big);
    EXPECT_EQ(readEntry(o.reader, small), Bytes(1000, 'q'));
    EXPECT_EQ(readEntry(o.reader, o.reader->findEntry("noise", 0)), noise);
    EXPECT_TRUE(o.reader->getChunk(0, 0)->storedCompressed);
}

// 5000 bytes make chunks of 4096 and 904. When compression does not pay, a chunk is kept as is,
// and its stored length then equals the data size.
TEST(TarqWriterTest, IncompressibleChunksAreStoredRaw) {
    Bytes noise(5000);
    uint32_t x = 7;
    // Takes the top 8 bits of the generator state, since the low bits of such a sequence repeat
    // after short periods.
    for (uint8_t& b : noise) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    Bytes file = buildPackage(13, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", 1);
        w.setSegmentCodec("lz4", 4096, 0, 0);
        writeEntry(w, "n", noise);
    });
    Opened o(file);
    ASSERT_NE(o.reader, nullptr);
    EXPECT_EQ(readEntry(o.reader, o.reader->findEntry("n", 0)), noise);
    for (int64_t c = 0; c < 2; ++c) {
        EXPECT_FALSE(o.reader->getChunk(c, 0)->storedCompressed) << c;
        EXPECT_EQ(o.reader->getChunk(c, 0)->storedLength, o.reader->getChunk(c, 0)->dataSize);
    }
    // No chunk record carries tag 5.
    EXPECT_FALSE(contains(file, {0x33, 0x90, 0x00, 0x3F}));
}

// close() runs with the entry stream still open, and a second call returns the same total. A write
// after that marks both stream and writer as failed, after which close() returns 0, yet the bytes
// already in the file stay unchanged.
TEST(TarqWriterTest, CloseWritesOnceAndRefusesLateWrites) {
    mMemoryStream* file = new mMemoryStream();
    // createShared() leaves the caller its own reference, which lets the test read the stream
    // after w is released and drop it last.
    mTarqWriter* w = mTarqWriter::createShared(file, kSystemProperties, 13);
    w->addSegment("file", 1);
    TarqSegmentInfo* e = w->addEntry("a", 0, false);
    myTarqWriterStream* s = w->openEntryStream(e, 1);
    s->write("abc", 3);
    uint64_t total = w->close();
    EXPECT_EQ(total, static_cast<uint64_t>(file->size()));
    EXPECT_EQ(w->close(), total);
    Bytes first = contents(*file);
    s->write("late", 4);
    EXPECT_TRUE(s->writeFailed());
    EXPECT_TRUE(w->failed());
    EXPECT_EQ(w->close(), 0u);
    s->Release();
    w->Release();
    EXPECT_EQ(contents(*file), first);
    file->Release();

    mMemoryStream* other = new mMemoryStream();
    // Flags 1 and 2 contradict each other, as they select the two index positions, so no writer is
    // created.
    EXPECT_EQ(mTarqWriter::createShared(other, nullptr, 1 | 2 | 4 | 8), nullptr);
    EXPECT_EQ(mTarqWriter::create(nullptr, nullptr, 13), nullptr);
    other->Release();
}

TEST(TarqWriterTest, WriterRefusesOutOfRangeCodecSettings) {
    buildPackage(13, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", 1);
        // Chunk sizes of zero and of one byte over 64 MiB are refused, as are -1 and 16 for the
        // third argument with "rolz". Segments 3 and 4 do not exist, since only one was added.
        EXPECT_FALSE(w.setSegmentCodec("lz4", 0, 0, 0));
        EXPECT_FALSE(w.setSegmentCodec("lz4", (64u << 20) + 1, 0, 0));
        EXPECT_FALSE(w.setSegmentCodec("rolz", 65536, -1, 0));
        EXPECT_FALSE(w.setSegmentCodec("rolz", 65536, 16, 0));
        EXPECT_FALSE(w.setSegmentCodec("lz4", 65536, 0, 3));
        EXPECT_FALSE(w.setIndexCodec("rolz", 0));
        EXPECT_EQ(w.addEntry("x", 4, false), nullptr);
    });
}

namespace {

// Accepts a fixed number of bytes, then records every write as failed.
class FailingStream : public mStream {
public:
    explicit FailingStream(uint64_t room) : room_(room) {}
    // A write goes through whole or not at all. With room for 10, a write of 8 leaves 2, and one
    // of 5 then fails and sets the room to 0, so later writes of one byte or more fail as well.
    // write() returns nothing, so the failure is passed on through noteWriteFailure().
    void write(const void*, uint64_t count) override {
        if (count > room_) {
            room_ = 0;
            noteWriteFailure();
        } else {
            room_ -= count;
        }
    }

private:
    uint64_t room_;
};

}  // namespace

// The first pass has room to spare and yields the full size, from which two of the failing rooms
// are derived. With no codec set the data goes out as is, so the total exceeds 200000.
TEST(TarqWriterTest, WriteFailuresReachClose) {
    Bytes data = pattern(200000, 8);
    FailingStream* roomy = new FailingStream(1u << 20);
    mTarqWriter* w = mTarqWriter::createShared(roomy, kSystemProperties, 13);
    w->addSegment("file", 1);
    writeEntry(*w, "a", data);
    uint64_t total = w->close();
    EXPECT_GT(total, 200000u);
    EXPECT_FALSE(w->failed());
    w->Release();
    roomy->Release();

    // Failing in the header, in the chunk, and in the index or footer.
    for (uint64_t room : {uint64_t(0), uint64_t(10), total / 2, total - 1}) {
        // With total - 1 a single byte does not fit, so a failure at the very end must still turn
        // the result of close() into 0.
        FailingStream* file = new FailingStream(room);
        mTarqWriter* fw = mTarqWriter::createShared(file, kSystemProperties, 13);
        fw->addSegment("file", 1);
        writeEntry(*fw, "a", data);
        EXPECT_EQ(fw->close(), 0u) << room;
        EXPECT_TRUE(fw->failed()) << room;
        fw->Release();
        file->Release();
    }
}

TEST(TarqWriterTest, FullDeviceMakesCloseFail) {
    // On Linux /dev/full opens normally, but writing to it fails with ENOSPC. The test releases
    // only the writer here, because create() takes the stream over, in contrast to createShared().
    mFileStream* file = mOpenFileStream("/dev/full", M_STREAM_WRITE);
    if (!file) GTEST_SKIP() << "no /dev/full";
    mTarqWriter* w = mTarqWriter::create(file, kSystemProperties, 13);
    ASSERT_NE(w, nullptr);
    w->addSegment("file", 1);
    writeEntry(*w, "a", pattern(1000, 9));
    EXPECT_EQ(w->close(), 0u);
    w->Release();
}

namespace {

// Counts the bytes written, and where each write-back was started.
class WriteBackStream : public mStream {
public:
    void write(const void*, uint64_t count) override { written += count; }
    void startWriteBack() override { startedAt.push_back(written); }
    uint64_t written = 0;
    std::vector<uint64_t> startedAt;
};

}  // namespace

TEST(TarqWriterTest, WriteBackStartsEvery4MiBAsTheDataGoes) {
    // Incompressible chunks of 1 MiB: each reaches the target as it is, about 1 MiB at a time.
    Bytes noise(10u << 20);
    uint32_t x = 3;
    for (uint8_t& b : noise) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    auto* file = new WriteBackStream();
    mTarqWriter* w = mTarqWriter::createShared(file, nullptr, 13);
    w->addSegment("file", 1);
    ASSERT_TRUE(w->setSegmentCodec("lz4", 1u << 20, 0, 0));
    writeEntry(*w, "n", noise);
    EXPECT_GT(w->close(), noise.size());
    w->Release();
    // Marks fall at about 4 and 8 MiB; the next would need 12, which 10 MiB of data does not
    // reach. Chunks go out whole, so a mark may come up to about 1 MiB late, which gives the upper
    // bounds of 5 and 9 MiB.
    ASSERT_EQ(file->startedAt.size(), 2u);
    EXPECT_GE(file->startedAt[0], 4u << 20);
    EXPECT_LT(file->startedAt[0], 5u << 20);
    EXPECT_GE(file->startedAt[1] - file->startedAt[0], 4u << 20);
    EXPECT_LT(file->startedAt[1], 9u << 20);
    file->Release();
}
