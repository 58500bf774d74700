// Constants and records shared by the container reader and writer.
#pragma once

#include <cstdint>

#include "package/base/mList.h"
#include "package/base/mString.h"

// File flags of the header.
enum : int32_t {
    TARQ_INDEX_LAST = 1,
    TARQ_INDEX_FIRST = 2,
    TARQ_CHUNK_TABLE = 4,
    TARQ_ENTRY_TABLE = 8,
    TARQ_PROPERTIES = 0x10,
};

// Chunk flags.
enum : int32_t {
    TARQ_CHUNK_INDEXED = 1,
    TARQ_CHUNK_RAW = 2,
};

// Segment flags: 2 = chunks not indexed, no entries, never compressed.
enum : int32_t {
    TARQ_SEGMENT_DEFAULT = 1,
    TARQ_SEGMENT_UNINDEXED = 2,
};

constexpr uint32_t kTarqFooterTag = 0x9F5A1104u;
constexpr int32_t kTarqFormatVersion = 1;

// Element tags.
enum : uint32_t {
    TARQ_TAG_PROPERTIES = 11,
    TARQ_TAG_ENTRY_TABLE = 12,
    TARQ_TAG_CHUNK_TABLE = 13,
    TARQ_TAG_SEGMENT_TABLE = 14,
};

// Segment parameter tags.
enum : uint32_t {
    TARQ_PARAM_CHUNK_SIZE = 100,
    TARQ_PARAM_WINDOW = 101,
};

// Limits on sizes read from a file (and accepted by the writer). A compressed chunk is never larger than
// its segment's chunk size, and no segment has a larger chunk size than this.
constexpr int64_t kTarqMaxChunkSize = 64ll << 20;
// The byte length of the index, and of any one compressed index table once decoded.
constexpr int64_t kTarqMaxIndexSize = 64ll << 20;

// A chunk as the index lists it.
struct TarqChunk {
    int64_t segment = 0;
    // Offset of the chunk record from the data base.
    int64_t position = 0;
    double valueA = 0;
    // Uncompressed size of a compressed chunk, else its stored size; 0 when the chunk table gave none.
    int64_t dataSize = 0;
    // Learned by the reader on the first visit of the record: file position of the blob's first byte
    // (0 until then), the blob length, whether the record carried an uncompressed size, its flags.
    int64_t dataPosition = 0;
    int64_t storedLength = 0;
    bool storedCompressed = false;
    int32_t flags = TARQ_CHUNK_INDEXED;
};

// One entry: its bytes start at offset in the segment's chunk firstChunk and run for length bytes.
struct TarqSegmentInfo {
    int64_t segment = 0;
    int64_t firstChunk = 0;
    int64_t offset = 0;
    int64_t length = 0;
    mString name;
    // The entry came (or is written) without a first-chunk token.
    bool noChunkIndex = false;
};

using TarqPropertyList = mList<mPair<mString, mString>>;

// The value of a key in a sorted property list, or the empty string.
inline mString tarqPropertyValue(const TarqPropertyList& list, const mString& key) {
    const mString* value = list.find(key);
    return value ? *value : mString();
}

struct TarqHeaderInfo {
    int32_t version = 0;
    int32_t flags = 0;
    TarqPropertyList properties;
};
