// Damaged and hostile containers fail cleanly: a refused open or a stream that reports failure, never a
// crash, wrong bytes or an allocation sized by the file's claims.
#include <gtest/gtest.h>

#include <string>

#include "TarqTestSupport.h"

using namespace tarqtest;

namespace {

// The handmade files begin with these three tokens. Tags 0 and 1 are the same in each of them, so
// a file that fails does so for what follows the header.
Bytes header(int32_t flags) {
    return tokens([&](BMLWriter& w) {
        w.writeString(0, "TQ");
        w.writeInt32(1, 1);
        w.writeInt32(2, flags);
    });
}

// A file with flags 0x0D: the chunk records, then the index tables and the footer.
Bytes indexLast(const Bytes& records, const Bytes& index) {
    // The footer gets the byte length of the tables exactly as passed in, so damage placed inside
    // a table leaves the outer layout correct. The order counts as well: a chunk position of 0
    // leads to the first record, right behind the header.
    return concat({header(0x0D), records, index, footer(static_cast<uint32_t>(index.size()))});
}

// A null codec leaves out both the codec token and its parameters, so chunkSize and window matter
// only when a codec is set. hasWindow is kept apart from window so that a file can carry any
// window value, 0 and negatives included, or have no window token at all.
struct SegmentShape {
    const char* codec = nullptr;
    int32_t chunkSize = 0;
    int32_t window = 0;
    bool hasWindow = false;
};

Bytes segmentTable(const SegmentShape& shape) {
    return tokens([&](BMLWriter& w) {
        // The outer element is the table and the inner one its single row, both under the same
        // tag. The chunk and entry tables nest the same way with tags 13 and 12.
        w.beginElement(14);
        w.beginElement(14);
        w.writeString(2, "file");
        if (shape.codec) {
            w.writeString(4, shape.codec);
            // The codec parameters are a token stream of their own, packed into the blob of tag 5.
            // Tag numbers mean something only in their own place: 5 is this blob here, but the
            // position in chunkTable, the length in entryTable and the uncompressed size in
            // compressedRecord.
            Bytes params = tokens([&](BMLWriter& p) {
                p.writeInt32(100, shape.chunkSize);
                if (shape.hasWindow) p.writeInt32(101, shape.window);
            });
            w.writeBlob(5, params.data(), params.size());
        }
        w.endElement();
        w.endElement();
    });
}

// Describes one chunk by its position and its uncompressed size. Both are signed 64-bit values
// written as given, so a test can declare a chunk that its record does not back up.
Bytes chunkTable(int64_t delta, int64_t size) {
    return tokens([&](BMLWriter& w) {
        w.beginElement(13);
        w.beginElement(13);
        w.writeInt64(5, delta);
        w.writeInt64(9, size);
        w.endElement();
        w.endElement();
    });
}

// Describes one entry named "e", the name the tests look up. The offset counts from the start of
// the chunk, and nothing here checks that offset plus length stays inside it.
Bytes entryTable(int64_t offset, int64_t length) {
    return tokens([&](BMLWriter& w) {
        w.beginElement(12);
        w.beginElement(12);
        w.writeInt64(3, 0);
        w.writeInt64(4, offset);
        w.writeInt64(5, length);
        w.writeString(6, "e");
        w.endElement();
        w.endElement();
    });
}

// Without a size token before the blob, the stored bytes are the chunk's content as they are.
Bytes rawRecord(const Bytes& data) {
    return tokens([&](BMLWriter& w) { w.writeBlob(6, data.data(), data.size()); });
}

// The size token has to come before the blob, since a reader going through the record in order
// needs the size before it reaches the stored bytes. The size is independent of both the stored
// bytes and the chunk table, so it can contradict either.
Bytes compressedRecord(int64_t uncompressed, const Bytes& stored) {
    return tokens([&](BMLWriter& w) {
        w.writeInt64(5, uncompressed);
        w.writeBlob(6, stored.data(), stored.size());
    });
}

// Reads every entry of segment 0; an entry read without failure must be the original.
void readEverything(mTarqReader* reader, const std::vector<std::pair<std::string, Bytes>>* originals) {
    // Goes through each segment the reader reports. The content check is skipped when originals is
    // null; the reads themselves still have to come to an end.
    for (int64_t s = 0; s < reader->getSegmentCount(); ++s) {
        for (int64_t i = 0; i < reader->getEntryCount(s); ++i) {
            const TarqSegmentInfo* e = reader->getEntry(i, s);
            bool failed = false;
            Bytes got = readEntry(reader, e, 3000, &failed);
            // A failed read may have delivered part of an entry, so its bytes are not compared. A
            // read that reports success gets no such allowance: a short result counts as wrong.
            if (failed || !originals) continue;
            for (const auto& [name, data] : *originals) {
                // Matching goes by name alone, which suits a package that stores the same content
                // under the same name in each segment. A name that is not among the originals is
                // not compared.
                if (name == e->name.c_str()) {
                    EXPECT_EQ(got, data) << name;
                }
            }
        }
    }
}

}  // namespace

TEST(TarqHostileTest, TruncatedAtEveryByteFailsCleanly) {
    std::vector<std::pair<std::string, Bytes>> originals = {
        {"a", pattern(700, 1)}, {"b", pattern(5000, 2)}, {"c", Bytes()}, {"d", pattern(3, 4)}};
    const char* const props[] = {"veltra_version", "3040000", nullptr};
    // The two flag sets differ in where the index goes: 1 puts it after the chunks and 2 before
    // them. A cut therefore removes the index first in one layout and chunk data first in the
    // other.
    for (int32_t flags : {1 | 4 | 8, 2 | 4 | 8}) {
        Bytes file = buildPackage(flags, props, [&](mTarqWriter& w) {
            w.addSegment("file", 1);
            w.addSegment("packed", 1);
            w.setSegmentCodec("lz4", 2048, 0, 1);
            w.setIndexCodec("lz4", 0);
            for (const auto& [name, data] : originals) {
                writeEntry(w, name.c_str(), data, 0);
                writeEntry(w, name.c_str(), data, 1);
            }
        });
        int opened = 0;
        // The cut runs from an empty file to one that lacks just its last byte. The complete file
        // is checked separately after the loop.
        for (size_t cut = 0; cut < file.size(); ++cut) {
            Opened o(Bytes(file.begin(), file.begin() + static_cast<long>(cut)));
            if (!o.reader) continue;
            ++opened;
            readEverything(o.reader, &originals);

            Bytes prefix(file.begin(), file.begin() + static_cast<long>(cut));
            mSimpleMemoryStream* s = new mSimpleMemoryStream(prefix.data(), static_cast<int64_t>(prefix.size()));
            // On success the sequential reader takes over the stream, and releasing the reader is
            // enough. When open returns null the stream still belongs to the test, which must
            // release it.
            mTarqReaderSequential* seq = mTarqReaderSequential::open(s);
            if (!seq) {
                s->Release();
                continue;
            }
            uint8_t buffer[512];
            // Nothing is compared here. The loop passes if a chunk that breaks off ends readChunk
            // with 0 and nextChunk still reaches atEnd, so a reader that stops making progress
            // would hang the test.
            for (seq->nextChunk(); !seq->atEnd(); seq->nextChunk())
                while (seq->readChunk(buffer, sizeof buffer) > 0) {
                }
            seq->Release();
        }
        // If no shortened file opened, the reads above would have been skipped and the loop would
        // prove nothing about them.
        EXPECT_GT(opened, 0) << flags;
        Opened whole(file);
        ASSERT_NE(whole.reader, nullptr) << flags;
        // The count of 4 includes the empty entry "c", which has to be listed although it has no
        // data.
        EXPECT_EQ(whole.reader->getEntryCount(1), 4);
        readEverything(whole.reader, &originals);
    }
}

namespace {

// Cut down to 32 bits this value becomes 0, so a size that passes through a narrower type turns
// into a different one and changes the result.
constexpr int64_t k4GiB = int64_t(1) << 32;

// A blob token whose declared length exceeds the bytes that follow.
Bytes blobClaiming(uint64_t length, const Bytes& bytes) {
    return concat({tokens([&](BMLWriter& w) {
                       // The token head is written by hand because writeBlob would store the true
                       // length. The head is the tag plus one, times eight, plus the type; for tag
                       // 6 that is 56 plus BML_BLOB.
                       w.writeVarU32((6 + 1) * 8 + BML_BLOB);
                       w.writeVarU64(length);
                   }),
                   bytes});
}

}  // namespace

TEST(TarqHostileTest, ClaimedSizesBeyondTheDataFailTheRead) {
    Bytes ten = pattern(10, 5);
    Bytes noise = pattern(40, 6);
    SegmentShape raw;
    // Chunks of this segment may hold up to 65536 bytes, which the 65537-byte case exceeds by one.
    // Its record and its chunk table agree, so just this limit is left to refuse it.
    SegmentShape lz4{"lz4", 65536};
    auto rolz = [](int32_t window) { return SegmentShape{"rolz", 65536, window, true}; };
    struct Case {
        const char* what;
        Bytes file;
        // The bytes handed out before the failure. The 4 GiB entry delivers 10, because its one
        // chunk is intact and the data ends after it; in the other cases the first chunk already
        // fails. In the compression bound case, 8 bytes of content can take at most 8 + 8/255 + 16
        // = 24 bytes in lz4, but 40 are stored.
        size_t delivered;
    } cases[] = {
        {"4 GiB blob", indexLast(blobClaiming(k4GiB, ten), concat({segmentTable(raw), chunkTable(0, 10), entryTable(0, 10)})), 0},
        {"4 GiB entry", indexLast(rawRecord(ten), concat({segmentTable(raw), chunkTable(0, 10), entryTable(0, k4GiB)})), 10},
        {"4 GiB raw chunk", indexLast(rawRecord(ten), concat({segmentTable(raw), chunkTable(0, k4GiB), entryTable(0, k4GiB)})), 0},
        {"chunk past the file", indexLast(rawRecord(ten), concat({segmentTable(raw), chunkTable(1 << 20, 10), entryTable(0, 10)})), 0},
        {"4 GiB compressed chunk",
         indexLast(compressedRecord(k4GiB, noise), concat({segmentTable(lz4), chunkTable(0, k4GiB), entryTable(0, 100)})), 0},
        {"chunk larger than the chunk size",
         indexLast(compressedRecord(65537, noise), concat({segmentTable(lz4), chunkTable(0, 65537), entryTable(0, 100)})), 0},
        {"lz4 garbage", indexLast(compressedRecord(100, noise), concat({segmentTable(lz4), chunkTable(0, 100), entryTable(0, 100)})), 0},
        {"record disagrees with the table",
         indexLast(compressedRecord(200, noise), concat({segmentTable(lz4), chunkTable(0, 100), entryTable(0, 100)})), 0},
        {"stored bytes beyond any compression bound",
         indexLast(compressedRecord(8, noise), concat({segmentTable(lz4), chunkTable(0, 8), entryTable(0, 8)})), 0},
        {"negative rolz window",
         indexLast(compressedRecord(100, noise), concat({segmentTable(rolz(-1)), chunkTable(0, 100), entryTable(0, 100)})), 0},
        {"tiny rolz window",
         indexLast(compressedRecord(100, noise), concat({segmentTable(rolz(16)), chunkTable(0, 100), entryTable(0, 100)})), 0},
        {"huge rolz window",
         indexLast(compressedRecord(100, noise), concat({segmentTable(rolz(1 << 30)), chunkTable(0, 100), entryTable(0, 100)})), 0},
    };
    for (const Case& c : cases) {
        Opened o(c.file);
        // These files must open: what they claim is found out when the chunk is read, unlike the
        // index damage in the next test.
        ASSERT_NE(o.reader, nullptr) << c.what << ": " << o.error.c_str();
        const TarqSegmentInfo* e = o.reader->findEntry("e", 0);
        ASSERT_NE(e, nullptr) << c.what;
        bool failed = false;
        Bytes got = readEntry(o.reader, e, 4096, &failed);
        EXPECT_TRUE(failed) << c.what;
        EXPECT_EQ(got.size(), c.delivered) << c.what;
        EXPECT_FALSE(o.reader->lastError().isEmpty()) << c.what;
        // A claimed size must not show up in the cache: one chunk of 65536 bytes is the most that
        // may remain, even where the file declares 4 GiB.
        EXPECT_LE(o.reader->cachedBytes(), 65536u) << c.what;
        // Runs the same damaged chunk through the chunk-by-chunk calls of the same reader, after a
        // failure has already been recorded. The loop has to end.
        o.reader->seekChunk(0, 0);
        o.reader->nextChunk();
        uint8_t buffer[256];
        while (o.reader->readChunk(buffer, sizeof buffer) > 0) {
        }
    }
}

TEST(TarqHostileTest, IndexBeyondTheLimitsIsRefused) {
    Bytes ten = pattern(10, 7);
    Bytes plain = concat({segmentTable({}), chunkTable(0, 10), entryTable(0, 10)});
    // Writes an entry table in compressed form: codec name, uncompressed length, optional window
    // and the stored bytes, in place of rows. A window of 0 means that the token is left out.
    auto compressedTable = [](const char* codec, int64_t length, int32_t window, const Bytes& stored) {
        return tokens([&](BMLWriter& w) {
            w.beginElement(12);
            w.writeString(0, codec);
            w.writeInt64(1, length);
            if (window) w.writeInt32(101, window);
            w.writeBlob(2, stored.data(), stored.size());
            w.endElement();
        });
    };
    Bytes segmentRows = concat({segmentTable({}), chunkTable(0, 10)});
    Bytes good = indexLast(rawRecord(ten), plain);
    Bytes hugeFooter = good;
    // Sets the first and fourth of the last eight bytes. Whichever end of the length is stored
    // first, the value becomes at least 0xF0000000.
    hugeFooter[hugeFooter.size() - 8] = 0xF0, hugeFooter[hugeFooter.size() - 5] = 0xFF;
    // Declares an index as long as the whole file, which is eight bytes more than precede the
    // footer.
    Bytes longFooter = concat({Bytes(good.begin(), good.end() - 8), footer(static_cast<uint32_t>(good.size()))});
    Bytes overflow = tokens([&](BMLWriter& w) {
        w.beginElement(13);
        w.beginElement(13);
        // Positions add up from one token to the next, so the second one takes the sum past
        // INT64_MAX.
        w.writeInt64(5, INT64_MAX);
        w.writeInt64(5, INT64_MAX);
        w.endElement();
        w.endElement();
    });
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"chunk size beyond the limit", indexLast(rawRecord(ten), concat({segmentTable({"lz4", 1 << 30}), chunkTable(0, 10)}))},
        {"negative chunk size", indexLast(rawRecord(ten), concat({segmentTable({"rolz", -5}), chunkTable(0, 10)}))},
        {"huge compressed table", indexLast(rawRecord(ten), concat({segmentRows, compressedTable("lz4", int64_t(1) << 40, 0, ten)}))},
        {"negative compressed table", indexLast(rawRecord(ten), concat({segmentRows, compressedTable("lz4", -1, 0, ten)}))},
        {"damaged lz4 table", indexLast(rawRecord(ten), concat({segmentRows, compressedTable("lz4", 30, 0, ten)}))},
        {"rolz table with a negative window", indexLast(rawRecord(ten), concat({segmentRows, compressedTable("rolz", 30, -5, ten)}))},
        {"index length beyond the limit", hugeFooter},
        {"index length beyond the file", longFooter},
        {"negative entry length", indexLast(rawRecord(ten), concat({segmentTable({}), chunkTable(0, 10), entryTable(0, -1)}))},
        {"negative entry offset", indexLast(rawRecord(ten), concat({segmentTable({}), chunkTable(0, 10), entryTable(-4, 1)}))},
        {"entry end overflows", indexLast(rawRecord(ten), concat({segmentTable({}), chunkTable(0, 10), entryTable(INT64_MAX, 2)}))},
        {"chunk position overflows", indexLast(rawRecord(ten), concat({segmentTable({}), overflow}))},
    };
    // The undamaged file has to open, or the refusals below could come from the way the files are
    // built.
    ASSERT_NE(Opened(good).reader, nullptr);
    for (const Case& c : cases) {
        Opened o(c.file);
        EXPECT_EQ(o.reader, nullptr) << c.what;
        // A refusal must also leave a message; a null reader alone is not enough.
        EXPECT_FALSE(o.error.isEmpty()) << c.what;
    }
}

TEST(TarqHostileTest, UnknownIndexCodecSkipsTheTable) {
    Bytes ten = pattern(10, 8);
    Bytes table = tokens([&](BMLWriter& w) {
        w.beginElement(12);
        w.writeString(0, "zip");
        // The declared gigabyte must neither be allocated nor cause a refusal, since a table in an
        // unknown codec is passed over as a whole. The chunk table before it stays in force, so
        // one chunk and no entries are found.
        w.writeInt64(1, 1 << 30);
        w.writeBlob(2, ten.data(), ten.size());
        w.endElement();
    });
    Opened o(indexLast(rawRecord(ten), concat({segmentTable({}), chunkTable(0, 10), table})));
    ASSERT_NE(o.reader, nullptr) << o.error.c_str();
    EXPECT_EQ(o.reader->getChunkCount(0), 1);
    EXPECT_EQ(o.reader->getEntryCount(0), 0);
}

TEST(TarqHostileTest, ChunkRecordsReadTheSameWhateverTheirLength) {
    // The tokens before a record's blob are read from its first bytes at once, and token by token where
    // they run longer: both readings take and refuse the same records.
    const Bytes ten = pattern(10, 7);
    // Tag 9 is not used in a chunk record, so this text has to be skipped. Its 300 bytes push the
    // tokens behind it beyond what is read at once.
    const std::string longText(300, 'k');
    SegmentShape raw;
    const Bytes index = concat({segmentTable(raw), chunkTable(0, 10), entryTable(0, 10)});
    const struct {
        const char* what;
        Bytes record;
        // Decides all the checks below: a readable record gives ten bytes and no error, any other
        // one sets both the failure flag and the message. The last case claims 1 MiB, which
        // reaches past even the index and footer behind the ten bytes.
        bool readable;
    } cases[] = {
        {"plain", rawRecord(ten), true},
        {"an unknown token longer than the first bytes",
         tokens([&](BMLWriter& w) {
             w.writeString(9, longText.c_str());
             w.writeBlob(6, ten.data(), ten.size());
         }),
         true},
        {"size -1", tokens([&](BMLWriter& w) {
             w.writeInt64(5, -1);
             w.writeBlob(6, ten.data(), ten.size());
         }),
         false},
        {"size -1 after a long token", tokens([&](BMLWriter& w) {
             w.writeString(9, longText.c_str());
             w.writeInt64(5, -1);
             w.writeBlob(6, ten.data(), ten.size());
         }),
         false},
        {"blob past the file", blobClaiming(1 << 20, ten), false},
    };
    for (const auto& c : cases) {
        Opened o(indexLast(c.record, index));
        ASSERT_NE(o.reader, nullptr) << c.what << ": " << o.error.c_str();
        bool failed = false;
        const Bytes got = readEntry(o.reader, o.reader->findEntry("e", 0), 4096, &failed);
        EXPECT_EQ(failed, !c.readable) << c.what;
        EXPECT_EQ(o.reader->lastError().isEmpty(), c.readable) << c.what << ": " << o.reader->lastError().c_str();
        if (c.readable) {
            EXPECT_EQ(got, ten) << c.what;
        }
    }
}
