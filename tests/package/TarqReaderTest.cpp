// The random-access reader: block geometry, the cache, seeking, round trips, foreign lz4 data and damaged
// files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "TarqTestSupport.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestData.h"

using namespace tarqtest;

namespace {

// With no codec set, the entry is stored as a single raw chunk whatever its size, so offsets in
// the chunk equal offsets in data. The flags 13 are 1 | 4 | 8, which puts the index last.
Bytes oneRawChunk(const Bytes& data) {
    return buildPackage(13, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", 1);
        writeEntry(w, "e", data);
    });
}

}  // namespace

TEST(TarqReaderTest, RawChunkBlockGeometry) {
    // A raw chunk is served in blocks of 65536 bytes, and a short remainder joins the block before
    // it. In 200000 bytes the third block starts at 131072 and takes the last 3392 bytes along:
    // 65536 + 3392 = 68928. For 140000 the remainder of 8928 is joined too, while remainders of
    // 16384 and 16385 stay blocks of their own. A chunk of 10000 is one block.
    struct Case {
        size_t chunk;
        int64_t offset;
        int64_t blockStart;
        int64_t blockSize;
    } cases[] = {
        {200000, 0, 0, 65536},          {200000, 65535, 0, 65536},      {200000, 65536, 65536, 65536},
        {200000, 131072, 131072, 68928}, {200000, 199999, 131072, 68928}, {140000, 135000, 65536, 74464},
        {140000, 65536, 65536, 74464},  {10000, 9999, 0, 10000},        {81920, 70000, 65536, 16384},
        {81921, 81920, 65536, 16385},
    };
    for (const Case& c : cases) {
        Opened o(oneRawChunk(pattern(c.chunk, 1)));
        ASSERT_NE(o.reader, nullptr);
        TarqBlock* b = o.reader->acquireBlock(0, c.offset, 0);
        ASSERT_NE(b, nullptr) << c.chunk << " " << c.offset;
        EXPECT_EQ(b->offset, c.blockStart) << c.chunk << " " << c.offset;
        EXPECT_EQ(b->size, c.blockSize) << c.chunk << " " << c.offset;
        EXPECT_EQ(std::memcmp(b->bytes.get(), pattern(c.chunk, 1).data() + b->offset, static_cast<size_t>(b->size)), 0);
        o.reader->releaseBlock(b);
        // An offset equal to the chunk size is already outside and gives null, not an empty block.
        // A first argument of 1 matches nothing in a file with one segment and one chunk.
        EXPECT_EQ(o.reader->acquireBlock(0, static_cast<int64_t>(c.chunk), 0), nullptr);
        EXPECT_EQ(o.reader->acquireBlock(0, -1, 0), nullptr);
        EXPECT_EQ(o.reader->acquireBlock(1, 0, 0), nullptr);
    }
}

TEST(TarqReaderTest, ReadAcrossTwoBlocksHoldsOnlyTheSecond) {
    Bytes data = pattern(200000, 2);
    Opened o(oneRawChunk(data));
    ASSERT_NE(o.reader, nullptr);
    myTarqReaderStream* s = o.reader->openEntryStream(o.reader->findEntry("e", 0));
    // Ten bytes from 65530 take 6 from the first block and 4 from the one at 65536. One read call
    // must join them, and the stream must let go of the first block when it moves on.
    s->seek(65530, M_SEEK_SET);
    uint8_t got[10];
    ASSERT_EQ(s->read(got, 10), 10u);
    EXPECT_EQ(Bytes(got, got + 10), Bytes(data.begin() + 65530, data.begin() + 65540));
    ASSERT_NE(s->heldBlock(), nullptr);
    EXPECT_EQ(s->heldBlock()->offset, 65536);
    EXPECT_EQ(s->tell(), 65540);
    s->Release();
}

TEST(TarqReaderTest, SeekClampsAndReadsFromTheNewPosition) {
    Bytes data = pattern(1000, 3);
    Opened o(oneRawChunk(data));
    ASSERT_NE(o.reader, nullptr);
    // Positions are clamped to 0 and the entry length. INT64_MAX from the end is the delicate one:
    // 1000 + INT64_MAX does not fit in 64 bits, so the limit has to be applied without forming
    // that sum.
    struct Case {
        int64_t offset;
        int32_t origin;
        int64_t position;
        size_t available;
    } cases[] = {{0, M_SEEK_END, 1000, 0},   {-10, M_SEEK_END, 990, 10}, {-5, M_SEEK_SET, 0, 1000},
                 {5000, M_SEEK_SET, 1000, 0}, {INT64_MIN, M_SEEK_CUR, 0, 1000}, {INT64_MAX, M_SEEK_END, 1000, 0}};
    for (const Case& c : cases) {
        myTarqReaderStream* s = o.reader->openEntryStream(o.reader->findEntry("e", 0));
        // Gives M_SEEK_CUR a base other than 0 and makes sure that the second seek really moves
        // the position.
        s->seek(500, M_SEEK_SET);
        s->seek(c.offset, c.origin);
        EXPECT_EQ(s->tell(), c.position) << c.offset;
        Bytes got(2000);
        // Asks for more than the entry holds, so the read comes back short. That sets the end mark
        // but is not a failure, even when nothing was left to read.
        got.resize(s->read(got.data(), got.size()));
        EXPECT_EQ(got.size(), c.available) << c.offset;
        EXPECT_EQ(got, Bytes(data.end() - static_cast<long>(c.available), data.end()));
        EXPECT_TRUE(s->isEOF());
        EXPECT_FALSE(s->failed());
        s->Release();
    }
    EXPECT_EQ(o.reader->openEntryStream(nullptr), nullptr);
}

TEST(TarqReaderTest, EntryRunsFromOneChunkIntoTheNext) {
    // A chunked segment without a codec stores fixed-size raw chunks.
    Bytes lead = pattern(3 * 4096 + 1000, 4), tail = pattern(5000, 5);
    Opened o(buildPackage(13, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", 1);
        ASSERT_TRUE(w.setSegmentCodec("none", 4096, 0, 0));
        writeEntry(w, "lead", lead);
        writeEntry(w, "tail", tail);
    }));
    ASSERT_NE(o.reader, nullptr);
    const TarqSegmentInfo* e = o.reader->findEntry("tail", 0);
    EXPECT_EQ(e->firstChunk, 3);
    EXPECT_EQ(e->offset, 1000);
    EXPECT_EQ(readEntry(o.reader, e, 777), tail);
    myTarqReaderStream* s = o.reader->openEntryStream(e);
    // Position 4000 lies 4000 - 3096 = 904 bytes into chunk 4, so the stream must reach a chunk
    // other than the entry's first without reading up to it.
    s->seek(4000, M_SEEK_SET);
    uint8_t got[200];
    ASSERT_EQ(s->read(got, 200), 200u);
    EXPECT_EQ(Bytes(got, got + 200), Bytes(tail.begin() + 4000, tail.begin() + 4200));
    EXPECT_EQ(s->heldBlock()->chunk, 4);
    s->Release();
}

TEST(TarqReaderTest, EmptyEntryAfterTheLastChunk) {
    Opened o(buildPackage(13, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", 1);
        w.setSegmentCodec("lz4", 4096, 0, 0);
        writeEntry(w, "data", pattern(8192, 6));
        w.addEntry("empty", 0, false);
    }));
    ASSERT_NE(o.reader, nullptr);
    const TarqSegmentInfo* e = o.reader->findEntry("empty", 0);
    // The 8192 bytes fill chunks 0 and 1 exactly, so the empty entry points at chunk 2, which does
    // not exist. Opening, seeking and reading it must not try to load that chunk.
    EXPECT_EQ(e->firstChunk, 2);
    myTarqReaderStream* s = o.reader->openEntryStream(e);
    s->seek(10, M_SEEK_SET);
    EXPECT_EQ(s->tell(), 0);
    uint8_t b;
    EXPECT_EQ(s->read(&b, 1), 0u);
    EXPECT_TRUE(s->isEOF());
    EXPECT_FALSE(s->failed());
    s->Release();
}

TEST(TarqReaderTest, BudgetHasAFloorAndCoversTwoChunks) {
    Bytes plain = oneRawChunk(pattern(10, 7));
    Opened zero(plain, 0);
    // The floor is two blocks of 65536 bytes. A larger request is taken as it is, and a segment
    // with larger chunks raises the floor to two of them: 2 * 1048576 = 2097152, even when the
    // segment has no entries.
    EXPECT_EQ(zero.reader->budget(), 131072u);
    Opened large(plain, 16u << 20);
    EXPECT_EQ(large.reader->budget(), 16u << 20);
    Opened chunked(buildPackage(13, nullptr, [&](mTarqWriter& w) {
                       w.addSegment("file", 1);
                       w.setSegmentCodec("lz4", 1048576, 0, 0);
                   }),
                   0);
    ASSERT_NE(chunked.reader, nullptr);
    EXPECT_EQ(chunked.reader->budget(), 2097152u);
}

TEST(TarqReaderTest, ReleasedBlocksStayCachedWithinTheBudget) {
    Bytes data = pattern(600000, 8);
    Opened o(buildPackage(13, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", 1);
        w.setSegmentCodec("lz4", 65536, 0, 0);
        writeEntry(w, "e", data);
    }));
    ASSERT_NE(o.reader, nullptr);
    TarqBlock* first = o.reader->acquireBlock(0, 10, 0);
    ASSERT_NE(first, nullptr);
    // Makes sure that the block comes from decoding. A compressed chunk is served whole, which is
    // why its size is the full 65536.
    ASSERT_TRUE(o.reader->getChunk(0, 0)->storedCompressed);
    EXPECT_EQ(first->size, 65536);
    // The bytes are copied while the block is held. After its release it may leave the cache, so
    // first must not be followed once other chunks have been read.
    Bytes firstBytes(first->bytes.get(), first->bytes.get() + first->size);
    o.reader->releaseBlock(first);
    EXPECT_EQ(o.reader->cachedBytes(), 65536u);
    TarqBlock* again = o.reader->acquireBlock(0, 60000, 0);
    // The same pointer shows that the chunk was found in the cache and not decoded again: offsets
    // 10 and 60000 are in the same block.
    EXPECT_EQ(again, first);
    o.reader->releaseBlock(again);

    // Reading everything pushes the first chunk out of the 128 KiB budget; it decodes the same again.
    EXPECT_EQ(readEntry(o.reader, o.reader->findEntry("e", 0), 5000), data);
    EXPECT_LE(o.reader->cachedBytes(), o.reader->budget());
    TarqBlock* decoded = o.reader->acquireBlock(0, 0, 0);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(Bytes(decoded->bytes.get(), decoded->bytes.get() + decoded->size), firstBytes);
    o.reader->releaseBlock(decoded);
}

namespace {

// A memory stream that counts its reads.
struct CountingStream : mSimpleMemoryStream {
    using mSimpleMemoryStream::mSimpleMemoryStream;
    // Counts calls, not bytes, and passes the request on unchanged, so the reader sees the same
    // data as with the plain memory stream.
    uint64_t read(void* buffer, uint64_t count) override {
        ++reads;
        return mSimpleMemoryStream::read(buffer, count);
    }
    int64_t reads = 0;
};

}  // namespace

TEST(TarqReaderTest, AChunkIsFoundAndReadInAFewCallsOfTheStream) {
    // A chunk record is read at once, not token by token (each token byte was a call of the stream: on a
    // file, a system call).
    const Bytes data = pattern(40 * 4096, 10);
    Bytes file = buildPackage(13, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", 1);
        w.setSegmentCodec("lz4", 4096, 0, 0);
        writeEntry(w, "e", data);
    });
    auto* stream = new CountingStream(file.data(), static_cast<int64_t>(file.size()));
    mString error;
    // The reader takes the stream over, and releasing the reader at the end is enough. The counter
    // must therefore be looked at before that.
    mTarqReader* reader = mTarqReader::open(stream, 0, &error);
    ASSERT_NE(reader, nullptr) << error.c_str();
    ASSERT_EQ(reader->getChunkCount(0), 40);
    // Opening reads the header and the index through the same stream; those calls are left out of
    // the count.
    const int64_t before = stream->reads;
    EXPECT_EQ(readEntry(reader, reader->findEntry("e", 0), 4096), data);
    // Allows two calls for each of the 40 chunks, 80 in total. Reading a record's tokens byte by
    // byte would go past that.
    EXPECT_LE(stream->reads - before, 2 * 40);
    reader->Release();
}

TEST(TarqReaderTest, ManyStreamsShareOneReader) {
    Bytes data = pattern(300000, 9);
    Opened o(oneRawChunk(data));
    ASSERT_NE(o.reader, nullptr);
    const TarqSegmentInfo* e = o.reader->findEntry("e", 0);
    // The streams stay open together, and each keeps the block of its last read. The step of 7919
    // spreads them over the chunk, so its five blocks, 300000 bytes in all, are held at the same
    // time. That is more than the 128 KiB budget, and held blocks cannot be dropped.
    std::vector<myTarqReaderStream*> streams;
    for (int i = 0; i < 5000; ++i) {
        myTarqReaderStream* s = o.reader->openEntryStream(e);
        s->seek((i * 7919) % 300000, M_SEEK_SET);
        uint8_t b;
        ASSERT_EQ(s->read(&b, 1), 1u);
        ASSERT_EQ(b, data[static_cast<size_t>((i * 7919) % 300000)]);
        streams.push_back(s);
    }
    for (myTarqReaderStream* s : streams) s->Release();
    // Checked only after the streams are released: the blocks that went over the budget must leave
    // the cache by then.
    EXPECT_LE(o.reader->cachedBytes(), o.reader->budget());
}

// Names are looked up through a hash of the index: every name finds its own entry, including two whose
// hashes are the same ("e19770" and "e70023"), and near misses find none.
TEST(TarqReaderTest, EntriesAreFoundByName) {
    std::vector<std::string> names = {"e19770", "e70023", "a", "a/b", "a/b/c.xml", ""};
    for (int i = 0; i < 3000; ++i) names.push_back("dir" + std::to_string(i % 7) + "/entry_" + std::to_string(i));
    Opened o(buildPackage(13, nullptr, [&](mTarqWriter& w) {
        // Each entry contains its own index as text, so a lookup that lands on the wrong entry
        // shows in the content too. The empty string is an ordinary name here.
        w.addSegment("file", 1);
        for (size_t i = 0; i < names.size(); ++i) writeEntry(w, names[i].c_str(), toBytes(std::to_string(i)));
    }));
    ASSERT_NE(o.reader, nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
        const TarqSegmentInfo* e = o.reader->findEntry(names[i].c_str(), 0);
        ASSERT_NE(e, nullptr) << names[i];
        EXPECT_STREQ(e->name.c_str(), names[i].c_str());
        EXPECT_EQ(readEntry(o.reader, e), toBytes(std::to_string(i))) << names[i];
    }
    // The misses are prefixes, extensions and neighbours of real names. "dir0/entry_1" pairs an
    // existing number with the wrong directory, as 1 % 7 puts it in dir1, and 3000 is one past the
    // last number.
    for (const char* missing : {"e", "e1977", "e197700", "e70024", "a/", "dir0/entry_", "dir0/entry_1", "dir1/entry_3000"})
        EXPECT_EQ(o.reader->findEntry(missing, 0), nullptr) << missing;
    // The name exists in segment 0, but the file has no segment 1, which must give null as well.
    EXPECT_EQ(o.reader->findEntry("a", 1), nullptr);
}

TEST(TarqReaderTest, Lz4ChunksMadeByAnotherToolDecode) {
    std::string bytes = testsupport::readFileBytes(testsupport::testDataPath("lz4_chunks.tarq"));
    ASSERT_FALSE(bytes.empty());
    Opened o(toBytes(bytes));
    ASSERT_NE(o.reader, nullptr) << o.error.c_str();
    EXPECT_STREQ(o.reader->fileProperty("maker").c_str(), "python3-lz4");
    EXPECT_EQ(o.reader->getEntryCount(0), 42);

    // The expected contents are rebuilt here by the rules the data file was made with, so a change
    // to either needs the same change in the other. The text comes to 222890 bytes and spans
    // several chunks.
    std::string a;
    for (int i = 0; i < 8000; ++i) a += "line " + std::to_string(i) + " of the text entry\n";
    Bytes b(70000);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i * 7 + (i >> 9)) % 251);
    // The pattern shifts by one every 512 bytes: at i = 512 the value is (3584 + 1) % 251 = 71.
    EXPECT_EQ(readEntry(o.reader, o.reader->findEntry("a.txt", 0), 3000), toBytes(a));
    EXPECT_EQ(readEntry(o.reader, o.reader->findEntry("b.bin", 0)), b);
    // Without this check the test could pass on chunks stored raw and say nothing about lz4
    // decoding.
    EXPECT_TRUE(o.reader->getChunk(0, 0)->storedCompressed);
    EXPECT_EQ(o.reader->findEntry("empty/file07.txt", 0)->length, 0);
}

// Every codec, index place and index codec, with entry sizes around the block and chunk sizes, written
// in random pieces.
class TarqRoundTripTest : public ::testing::TestWithParam<std::tuple<const char*, int32_t, const char*>> {};

TEST_P(TarqRoundTripTest, ReadsBackByteExactly) {
    const auto [codec, place, indexCodec] = GetParam();
    // The sizes step over the 65536-byte chunk size by one on each side, and add an empty entry
    // and one that covers many chunks.
    const size_t sizes[] = {0, 1, 65535, 65536, 65537, (1u << 20) + 3};
    // The fixed seed gives the same piece sizes in each run, so a failing case can be repeated.
    std::mt19937 random(42);
    std::vector<Bytes> contents;
    for (size_t i = 0; i < std::size(sizes); ++i) contents.push_back(pattern(sizes[i], static_cast<uint32_t>(i + 10)));
    Bytes file = buildPackage(place | 4 | 8, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", 1);
        if (*codec) {
            ASSERT_TRUE(w.setSegmentCodec(codec, 65536, 1 << 18, 0));
        }
        if (*indexCodec) {
            ASSERT_TRUE(w.setIndexCodec(indexCodec, 1 << 18));
        }
        for (size_t i = 0; i < contents.size(); ++i) {
            TarqSegmentInfo* e = w.addEntry(mString::format("entry%zu", i), 0, false);
            myTarqWriterStream* s = w.openEntryStream(e, 1);
            size_t done = 0;
            while (done < contents[i].size()) {
                // Pieces run from 1 to 150000 bytes, so one write can cross more than one chunk
                // boundary. Taking the smaller of the two keeps the last piece inside the content.
                size_t piece = std::min<size_t>(contents[i].size() - done, random() % 150000 + 1);
                s->write(contents[i].data() + done, piece);
                done += piece;
            }
            s->Release();
        }
    });
    Opened o(file);
    ASSERT_NE(o.reader, nullptr) << o.error.c_str();
    ASSERT_EQ(o.reader->getEntryCount(0), static_cast<int64_t>(contents.size()));
    for (size_t i = 0; i < contents.size(); ++i) {
        const TarqSegmentInfo* e = o.reader->findEntry(mString::format("entry%zu", i), 0);
        ASSERT_NE(e, nullptr) << i;
        // Starts as true so that the check below passes only if readEntry really reports success.
        bool failed = true;
        EXPECT_EQ(readEntry(o.reader, e, random() % 90000 + 1, &failed), contents[i]) << i;
        EXPECT_FALSE(failed) << i;
    }
    if (*codec) {
        EXPECT_TRUE(o.reader->getChunk(0, 0)->storedCompressed);
    }
    // A compressed index holds tags 0, 1 (and 101 for rolz) and 2 in place of its rows.
    if (*indexCodec) {
        // The head byte follows the token rule for tag 0: (0 + 1) * 8 + 6, with 6 as the string
        // type, then the length and the name. The segment's own codec name is under tag 4, whose
        // head is 0x2E, so it cannot be mistaken for this one.
        Bytes tag = concat({{0x0E, static_cast<uint8_t>(std::strlen(indexCodec))}, toBytes(indexCodec)});
        EXPECT_NE(std::search(file.begin(), file.end(), tag.begin(), tag.end()), file.end());
    }
}

INSTANTIATE_TEST_SUITE_P(Matrix, TarqRoundTripTest,
                         ::testing::Combine(::testing::Values("", "lz4", "rolz"), ::testing::Values(1, 2),
                                            ::testing::Values("", "lz4", "rolz")),
                         [](const auto& info) {
                             // Test names must not have empty parts that look alike, so an empty
                             // codec is spelled "raw"; no codec, place 1 and a rolz index give
                             // "raw_last_rolz".
                             auto name = [](const char* c) { return std::string(*c ? c : "raw"); };
                             return name(std::get<0>(info.param)) + (std::get<1>(info.param) == 1 ? "_last_" : "_first_") +
                                    name(std::get<2>(info.param));
                         });
