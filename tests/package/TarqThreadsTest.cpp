// The container's worker threads: files written with any thread count are the same bytes, readers
// decoding ahead deliver the same bytes, and damage ahead of the caller is reported only when reached.
// Chunk buffers are reused from chunk to chunk. Over a file, workers read the stored bytes themselves at
// their positions; a worker's failed read is read again by the reading thread.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <new>
#include <utility>
#include <random>

#include "TarqTestSupport.h"
#include "package/base/mFileStreamPosix.h"
#include "testsupport/TempDir.h"

using namespace tarqtest;

namespace {

constexpr int32_t kSegmentWindow = 1 << 16;
constexpr uint64_t kChunk = 4096;

Bytes noise(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(random());
    return b;
}

// Two chunked segments (one of them given the codec), an unchunked one between them, raw chunks, a flush
// in the middle of an entry, incompressible data and chunk values: every path of the writer, with far more
// chunks than threads.
Bytes mixedPackage(const char* codec, int32_t threads) {
    return buildPackage(TARQ_INDEX_LAST | TARQ_CHUNK_TABLE | TARQ_ENTRY_TABLE, nullptr, [&](mTarqWriter& w) {
        w.setThreadCount(threads);
        w.addSegment("file", TARQ_SEGMENT_DEFAULT);
        w.addSegment("side", TARQ_SEGMENT_DEFAULT);
        w.addSegment("plain", TARQ_SEGMENT_DEFAULT);
        ASSERT_TRUE(w.setSegmentCodec(codec, kChunk, kSegmentWindow, 0));
        ASSERT_TRUE(w.setSegmentCodec("lz4", kChunk / 2, 0, 1));
        writeEntry(w, "a", pattern(10 * kChunk + 17, 1));
        w.writeSegmentData("unchunked", 9, TARQ_CHUNK_INDEXED, 2, 0, 0);
        writeEntry(w, "noise", noise(3 * kChunk, 2));
        writeEntry(w, "side", pattern(5 * kChunk, 3), 1);
        TarqSegmentInfo* e = w.addEntry("flushed", 0, false);
        myTarqWriterStream* s = w.openEntryStream(e, TARQ_CHUNK_INDEXED);
        Bytes part = pattern(kChunk + 5, 4);
        s->write(part.data(), part.size());
        s->flush();
        s->write(part.data(), part.size());
        s->Release();
        TarqSegmentInfo* raw = w.addEntry("raw", 0, false);
        myTarqWriterStream* r = w.openEntryStream(raw, TARQ_CHUNK_INDEXED | TARQ_CHUNK_RAW);
        r->write(part.data(), part.size());
        r->Release();
        Bytes valued = pattern(2 * kChunk, 5);
        w.writeSegmentData(valued.data(), valued.size(), TARQ_CHUNK_INDEXED, 0, 2.5, 1.5);
        writeEntry(w, "tail", pattern(3 * kChunk + 1, 6));
    });
}

// Entry names and contents of a package of many small compressed chunks.
struct Chunked {
    std::vector<std::pair<std::string, Bytes>> entries;
    Bytes file;
};

Chunked chunkedPackage(const char* codec) {
    Chunked c;
    for (int i = 0; i < 6; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "e%d", i);
        c.entries.push_back({name, pattern(static_cast<size_t>(i * 3001 + 2 * kChunk), 20 + static_cast<uint32_t>(i))});
    }
    c.file = buildPackage(TARQ_INDEX_LAST | TARQ_CHUNK_TABLE | TARQ_ENTRY_TABLE, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", TARQ_SEGMENT_DEFAULT);
        ASSERT_TRUE(w.setSegmentCodec(codec, kChunk, kSegmentWindow, 0));
        for (const auto& [name, bytes] : c.entries) writeEntry(w, name.c_str(), bytes);
    });
    return c;
}

// A memory stream that remembers how far into the file it was read.
struct WatchedStream : mSimpleMemoryStream {
    using mSimpleMemoryStream::mSimpleMemoryStream;
    uint64_t read(void* buffer, uint64_t count) override {
        const uint64_t n = mSimpleMemoryStream::read(buffer, count);
        furthest = std::max(furthest, tell());
        return n;
    }
    int64_t furthest = 0;
};

// A file stream whose reads at one position fail, as a worker's read error would.
struct FailingReadAt : mFileStream_Posix {
    FailingReadAt(int fd, int64_t failAt) : mFileStream_Posix(fd), failAt(failAt) {}
    bool readAt(int64_t position, void* buffer, uint64_t count) override {
        if (position == failAt) {
            ++failures;
            return false;
        }
        return mFileStream_Posix::readAt(position, buffer, count);
    }
    const int64_t failAt;
    std::atomic<int> failures{0};
};

}  // namespace

class TarqThreadsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TarqThreadsTest, WorkersReadAFileAtPositionsAndTheReaderRetriesAFailedRead) {
    const Chunked c = chunkedPackage(GetParam());
    testsupport::TempDir dir;
    const std::string file = (dir / "package.tarq").string();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
    int64_t chunk3 = -1;
    {
        Opened probe(c.file);
        ASSERT_NE(probe.reader, nullptr);
        probe.reader->releaseBlock(probe.reader->acquireBlock(3, 0, 0));  // learns where the bytes lie
        chunk3 = probe.reader->getChunk(3, 0)->dataPosition;
    }
    for (const int64_t failAt : {int64_t(-1), chunk3}) {
        auto* stream = new FailingReadAt(::open(file.c_str(), O_RDONLY), failAt);
        stream->AddRef();
        mString error;
        mTarqReader* reader = mTarqReader::open(stream, 0, &error);
        ASSERT_NE(reader, nullptr) << error.c_str();
        reader->setThreadCount(4);
        for (const auto& [name, bytes] : c.entries)
            EXPECT_EQ(readEntry(reader, reader->findEntry(name.c_str(), 0), 1000), bytes) << name << " " << failAt;
        EXPECT_TRUE(reader->lastError().isEmpty()) << reader->lastError().c_str();
        if (failAt >= 0) {
            EXPECT_GT(stream->failures.load(), 0) << "chunk 3 was not read ahead by a worker";
        }
        reader->Release();
        stream->Release();
    }
}

TEST_P(TarqThreadsTest, WrittenBytesDoNotDependOnTheThreadCount) {
    const Bytes single = mixedPackage(GetParam(), 1);
    for (int32_t threads : {2, 3, 8}) EXPECT_EQ(mixedPackage(GetParam(), threads), single) << threads;

    // And the file reads back.
    Opened o(single);
    ASSERT_NE(o.reader, nullptr) << o.error.c_str();
    EXPECT_EQ(readEntry(o.reader, o.reader->findEntry("a", 0)), pattern(10 * kChunk + 17, 1));
    EXPECT_EQ(readEntry(o.reader, o.reader->findEntry("side", 1)), pattern(5 * kChunk, 3));
    EXPECT_EQ(readEntry(o.reader, o.reader->findEntry("tail", 0)), pattern(3 * kChunk + 1, 6));
}

namespace {

// Takes a fixed number of bytes, then fails every write; a throwing one first throws once, as a stream
// out of memory would.
class RefusingStream : public mStream {
public:
    RefusingStream(uint64_t room, bool throws) : room_(room), throws_(throws) {}
    void write(const void*, uint64_t count) override {
        if (count <= room_) {
            room_ -= count;
            return;
        }
        room_ = 0;
        noteWriteFailure();
        if (std::exchange(throws_, false)) throw std::bad_alloc();
    }

private:
    uint64_t room_;
    bool throws_;
};

}  // namespace

TEST_P(TarqThreadsTest, AFailedWriteOnAWorkerMakesCloseFail) {
    // Incompressible chunks, far more than threads: most records are written by the workers.
    const Bytes data = noise(40 * kChunk, 7);
    for (bool throws : {false, true})
        for (uint64_t room : {uint64_t(10 * kChunk), uint64_t(30 * kChunk)}) {
            SCOPED_TRACE(testing::Message() << (throws ? "throws" : "fails") << " after " << room);
            auto* file = new RefusingStream(room, throws);
            mTarqWriter* w = mTarqWriter::createShared(file, nullptr, TARQ_INDEX_LAST | TARQ_CHUNK_TABLE);
            w->setThreadCount(4);
            w->addSegment("file", TARQ_SEGMENT_DEFAULT);
            ASSERT_TRUE(w->setSegmentCodec(GetParam(), kChunk, kSegmentWindow, 0));
            w->writeSegmentData(data.data(), data.size(), TARQ_CHUNK_INDEXED, 0, 0, 0);
            EXPECT_EQ(w->close(), 0u);
            EXPECT_TRUE(w->failed());
            w->Release();
            file->Release();
        }
}

TEST_P(TarqThreadsTest, ReadingAheadDeliversTheSameBytesInAnyOrder) {
    const Chunked c = chunkedPackage(GetParam());
    Opened o(c.file);
    ASSERT_NE(o.reader, nullptr) << o.error.c_str();
    o.reader->setThreadCount(4);
    // Backwards, so that chunks decoded ahead are also dropped unused.
    for (auto it = c.entries.rbegin(); it != c.entries.rend(); ++it) {
        bool failed = true;
        EXPECT_EQ(readEntry(o.reader, o.reader->findEntry(it->first.c_str(), 0), 1000, &failed), it->second)
            << it->first;
        EXPECT_FALSE(failed);
    }
    // Seeks back and forth within one entry.
    const Bytes& last = c.entries.back().second;
    myTarqReaderStream* s = o.reader->openEntryStream(o.reader->findEntry(c.entries.back().first.c_str(), 0));
    for (int64_t at : {int64_t(last.size()) - 10, int64_t(0), int64_t(kChunk) * 2 + 7, int64_t(5)}) {
        s->seek(at, M_SEEK_SET);
        Bytes got(10);
        got.resize(s->read(got.data(), got.size()));
        EXPECT_EQ(got, Bytes(last.begin() + at, last.begin() + at + static_cast<int64_t>(got.size()))) << at;
        EXPECT_EQ(got.size(), 10u);
    }
    s->Release();
    EXPECT_TRUE(o.reader->lastError().isEmpty());
}

TEST_P(TarqThreadsTest, DamageAheadIsReportedWhenReachedAsWithoutThreads) {
    const Chunked c = chunkedPackage(GetParam());
    // Breaks the stored bytes of chunk 3.
    Bytes damaged = c.file;
    {
        Opened probe(c.file);
        ASSERT_NE(probe.reader, nullptr);
        probe.reader->releaseBlock(probe.reader->acquireBlock(3, 0, 0));  // learns where the bytes lie
        const TarqChunk* chunk = probe.reader->getChunk(3, 0);
        ASSERT_TRUE(chunk->storedCompressed);
        for (int64_t i = 0; i < chunk->storedLength; ++i) damaged[static_cast<size_t>(chunk->dataPosition + i)] ^= 0x5A;
    }
    mString expected;
    for (int32_t threads : {1, 4}) {
        Opened o(damaged);
        ASSERT_NE(o.reader, nullptr);
        o.reader->setThreadCount(threads);
        // The first entry lies before the damage: no error although chunk 3 was decoded ahead.
        bool failed = true;
        EXPECT_EQ(readEntry(o.reader, o.reader->findEntry("e0", 0), 1000, &failed), c.entries[0].second);
        EXPECT_FALSE(failed);
        EXPECT_TRUE(o.reader->lastError().isEmpty()) << threads << ": " << o.reader->lastError().c_str();
        EXPECT_EQ(o.reader->acquireBlock(3, 0, 0), nullptr) << threads;
        EXPECT_FALSE(o.reader->lastError().isEmpty());
        if (threads == 1)
            expected = o.reader->lastError();
        else
            EXPECT_STREQ(o.reader->lastError().c_str(), expected.c_str());
        // The chunks after it still read.
        TarqBlock* next = o.reader->acquireBlock(4, 0, 0);
        EXPECT_NE(next, nullptr);
        o.reader->releaseBlock(next);
    }
}

TEST_P(TarqThreadsTest, AcquiringAChunkReadsTheNextOnesAhead) {
    Chunked c = chunkedPackage(GetParam());
    int64_t ends[6] = {};  // end of each chunk's stored bytes
    {
        Opened probe(c.file);
        ASSERT_NE(probe.reader, nullptr);
        ASSERT_GE(probe.reader->getChunkCount(0), 6);
        for (int64_t k = 0; k < 6; ++k) {
            probe.reader->releaseBlock(probe.reader->acquireBlock(k, 0, 0));
            const TarqChunk* chunk = probe.reader->getChunk(k, 0);
            ASSERT_TRUE(chunk->storedCompressed);
            ends[k] = chunk->dataPosition + chunk->storedLength;
        }
    }
    for (int32_t threads : {1, 3}) {
        WatchedStream* file = new WatchedStream(c.file.data(), static_cast<int64_t>(c.file.size()));
        mTarqReader* reader = mTarqReader::open(file, 0);
        ASSERT_NE(reader, nullptr);
        reader->setThreadCount(threads);
        file->furthest = 0;
        TarqBlock* first = reader->acquireBlock(0, 0, 0);
        ASSERT_NE(first, nullptr);
        if (threads == 1)
            EXPECT_EQ(file->furthest, ends[0]);
        else
            EXPECT_EQ(file->furthest, ends[threads]);  // chunks 1 to 3 are on the workers
        // The chunks read ahead are handed out decoded.
        for (int64_t k = 1; k <= 4; ++k) {
            TarqBlock* b = reader->acquireBlock(k, 0, 0);
            ASSERT_NE(b, nullptr);
            const uint64_t at = static_cast<uint64_t>(k) * kChunk;
            Bytes expected;
            for (const auto& e : c.entries) expected.insert(expected.end(), e.second.begin(), e.second.end());
            EXPECT_TRUE(std::equal(b->bytes.get(), b->bytes.get() + b->size, expected.begin() + static_cast<long>(at)));
            reader->releaseBlock(b);
        }
        reader->releaseBlock(first);
        reader->Release();
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, TarqThreadsTest, ::testing::Values("lz4", "rolz"));

// Forward reading keeps one buffer for every chunk: a small chunk between large ones must not show bytes
// of its neighbours, and a damaged one none at all.
TEST(TarqSequentialBuffers, ChunksOfChangingSizesReadExactly) {
    const Bytes big = pattern(3 * kChunk, 7), small(300, 'x');
    Bytes file = buildPackage(TARQ_INDEX_LAST | TARQ_CHUNK_TABLE, nullptr, [&](mTarqWriter& w) {
        w.addSegment("file", TARQ_SEGMENT_DEFAULT);
        ASSERT_TRUE(w.setSegmentCodec("lz4", 3 * kChunk, 0, 0));
        for (const Bytes* b : {&big, &small, &big}) {
            w.writeSegmentData(b->data(), b->size(), TARQ_CHUNK_INDEXED, 0, 0, 0);
            w.flushSegment(0);
        }
    });
    Opened o(file);
    ASSERT_NE(o.reader, nullptr) << o.error.c_str();
    o.reader->seekChunk(0, 0);
    for (const Bytes* expected : {&big, &small, &big}) {
        o.reader->nextChunk();
        ASSERT_FALSE(o.reader->atEnd());
        Bytes got(4 * kChunk);
        got.resize(o.reader->readChunk(got.data(), got.size()));
        EXPECT_EQ(got, *expected);
    }
}
