// The container readers: mTarqReaderSequential reads forward only (header, properties, an index before the
// data, then chunk after chunk); mTarqReader adds the index at the end and seekable entry streams served
// from a cache of blocks.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "package/base/mList.h"
#include "package/base/mStream.h"
#include "package/container/BML.h"
#include "package/container/TarqBytes.h"
#include "package/container/TarqFormat.h"

class TarqCodec;
class WorkerThreadPool;

// A segment as the index describes it.
struct TarqSegment {
    int64_t index = 0;
    mString name;
    int32_t number = 0;
    int32_t flags = TARQ_SEGMENT_DEFAULT;
    mString codecName;
    int32_t codecNumber = 0;
    int64_t chunkCount = 0;
    int64_t storedBytes = 0;
    double largestValueA = 0;
    std::vector<uint8_t> parameters;
    int64_t chunkSize = 0;
    int32_t window = 0;
    std::vector<TarqChunk> chunks;
    // Sorted by name; the records are owned by the reader.
    mList<mPair<mString, TarqSegmentInfo*>> entries;
    // The entries by name hash, filled once the index is read: open addressing over a power-of-two count
    // of slots, each an entry's position + 1 (0: free). Small enough to stay cached between lookups; left
    // empty when a name holds a zero byte.
    std::vector<uint32_t> nameSlots;
    TarqPropertyList properties;
    // The flags lack 2 and the codec is "lz4" or "rolz".
    bool compressed = false;
};

// A piece of a chunk's uncompressed bytes: 64 KiB of a raw chunk, or a whole decoded chunk.
struct TarqBlock {
    int32_t refCount = 1;
    int64_t segment = 0;
    int64_t chunk = 0;
    int64_t offset = 0;
    int64_t size = 0;
    TarqBytes bytes;
    // The bytes are one of the reader's chunk buffers, which go back to its pool.
    bool pooled = false;
};

class mTarqReaderSequential : public mRefCountedV {
public:
    struct PropKey {
        const TarqSegmentInfo* entry = nullptr;
        mString key;
        bool operator<(const PropKey& other) const;
    };

    // Null for a null stream, a stream that holds no container header, or an index that fails its checks
    // (error, when given, says why); then the caller keeps its reference, which is taken over on success.
    // The stream must stand at the container's first byte.
    static mTarqReaderSequential* open(mStream* stream, mString* error = nullptr);
    static mTarqReaderSequential* openShared(mStream* stream, mString* error = nullptr);
    // The header and, with flag 0x10, the file properties; false when it is not a container header.
    static bool readHeader(mStream* stream, TarqHeaderInfo& info);

    ~mTarqReaderSequential() override;

    int32_t flags() const { return flags_; }
    int32_t version() const { return version_; }
    const TarqPropertyList& fileProperties() const { return fileProperties_; }
    mString fileProperty(const mString& key) const { return tarqPropertyValue(fileProperties_, key); }

    int64_t getSegmentCount() const { return static_cast<int64_t>(segments_.size()); }
    const TarqSegment* getSegment(int64_t segment) const;
    // A new reader over the segment's parameter bytes, owned by the caller; null when there are none.
    BMLReader* getSegmentParameters(int64_t segment) const;
    mString getSegmentProperty(const mString& key, int64_t segment) const;
    int64_t getSegmentPropertyCount(int64_t segment) const;
    mString getSegmentPropertyKey(int64_t index, int64_t segment) const;
    mString getSegmentPropertyValue(int64_t index, int64_t segment) const;

    int64_t getChunkCount(int64_t segment) const;
    const TarqChunk* getChunk(int64_t index, int64_t segment) const;

    int64_t getEntryCount(int64_t segment) const;
    // The index-th entry in name order.
    const TarqSegmentInfo* getEntry(int64_t index, int64_t segment) const;
    const TarqSegmentInfo* findEntry(const mString& name, int64_t segment) const;

    mString getEntryProperty(const TarqSegmentInfo* entry, const mString& key) const;
    int64_t getEntryPropertyCount(const TarqSegmentInfo* entry) const;
    mString getEntryPropertyKey(const TarqSegmentInfo* entry, int64_t index) const;
    mString getEntryPropertyValue(const TarqSegmentInfo* entry, int64_t index) const;

    // Reads the next chunk record up to its blob; returns its segment. At the end of the records (or on a
    // damaged record) returns 0 and sets the end flag.
    int64_t nextChunk();
    bool atEnd() const { return atEnd_; }
    // The current chunk's bytes, decoded when stored compressed in a compressed segment. A chunk that
    // fails to decode reads nothing and sets the error.
    uint64_t readChunk(void* buffer, uint64_t n);

    // The last damage found while reading, or the empty string.
    const mString& lastError() const { return lastError_; }

protected:
    mTarqReaderSequential(mStream* stream, int32_t version, int32_t flags);

    // Reads what follows the header: properties, and with flag 2 the index. False when the index is
    // refused.
    bool readFront();
    // Reads the index tables from the token reader, starting with the next token.
    bool readIndex(BMLReader& r);
    bool readIndexTables(BMLReader& r, int depth);
    bool readSegmentElement(BMLReader& r);
    bool readChunkElement(BMLReader& r);
    bool readEntryElement(BMLReader& r);
    bool finishIndex();
    // Decodes stored bytes with a codec into exactly outSize bytes.
    bool decodeBlob(const mString& codec, int32_t window, const uint8_t* stored, uint64_t storedSize, uint8_t* out,
                    uint64_t outSize);
    void setError(const mString& message) { lastError_ = message; }
    void resetChunk();
    // A fresh token reader at the source's current position.
    void restartTokens();

    std::unique_ptr<BMLReader> bml_;
    mStream* source_;
    int32_t version_;
    int32_t flags_;
    std::vector<std::unique_ptr<TarqSegment>> segments_;
    // Stay in place while more are added (the entry lists point at them).
    std::deque<TarqSegmentInfo> entryRecords_;
    mList<mPair<PropKey, mString>> entryProperties_;
    TarqPropertyList fileProperties_;

    // The current chunk of forward reading.
    int64_t chunkSegment_ = 0;
    int64_t chunkSize_ = 0;
    int32_t chunkFlags_ = TARQ_CHUNK_INDEXED;
    double chunkValueA_ = 0;
    double chunkValueB_ = 0;
    bool chunkHasSize_ = false;
    bool decoded_ = false;
    // The decoded chunk: its buffer is kept from chunk to chunk and only ever grows.
    TarqBytes decodeBuffer_;
    uint64_t decodeCapacity_ = 0;
    uint64_t decodeLength_ = 0;
    uint64_t decodePosition_ = 0;
    // The stored bytes of the current compressed chunk, kept the same way.
    TarqBytes storedBuffer_;
    uint64_t storedCapacity_ = 0;
    bool decodeFailed_ = false;
    bool atEnd_ = false;
    // The codec of the last blob decoded on this thread, kept for the next one of the same kind.
    std::unique_ptr<TarqCodec> blobCodec_;
    mString blobCodecName_;
    int32_t blobCodecWindow_ = 0;

    // Index records read so far, for the limits.
    int64_t indexBytes_ = 0;
    int64_t chunkRecords_ = 0;
    mString lastError_;

private:
    TarqSegment* segmentAt(int64_t segment) const;
    uint64_t entryPropertyStart(const TarqSegmentInfo* entry) const;
};

class myTarqReaderStream;

class mTarqReader : public mTarqReaderSequential {
public:
    static constexpr uint64_t kMinBudget = 131072;
    static constexpr int64_t kBlockSize = 65536;

    // As mTarqReaderSequential::open; also finds the index through the footer. budget: bytes of released
    // blocks kept cached.
    static mTarqReader* open(mSeekableStream* stream, uint64_t budget, mString* error = nullptr);
    static mTarqReader* openShared(mSeekableStream* stream, uint64_t budget, mString* error = nullptr);

    ~mTarqReader() override;

    // Positions forward reading at a chunk's record; past the segment's chunks sets the end flag.
    void seekChunk(int64_t chunk, int64_t segment);
    // Null for a null entry.
    myTarqReaderStream* openEntryStream(const TarqSegmentInfo* entry);

    // The block holding offset of the chunk, with a new reference; null when there is none or the chunk
    // cannot be read (see lastError).
    TarqBlock* acquireBlock(int64_t chunk, int64_t offset, int64_t segment);
    void releaseBlock(TarqBlock* block);
    // The chunk's uncompressed size, reading its record when the chunk table gave none; -1 when the
    // record cannot be read.
    int64_t chunkDataSize(int64_t chunk, int64_t segment);

    uint64_t budget() const { return budget_; }
    uint64_t cachedBytes() const { return cached_; }
    int64_t dataBase() const { return dataBase_; }

    // Compressed chunks following the one acquired are decoded ahead on this many worker threads (a
    // negative count: one per core; 0 or 1: none, every chunk is decoded when acquired). What is read
    // never depends on the count.
    void setThreadCount(int32_t threads);
    int32_t threadCount() const { return threads_; }

private:
    friend class myTarqReaderStream;
    static constexpr int64_t kRingSize = 4096;
    struct Prefetch;

    struct Cell {
        std::atomic<int64_t> sequence{0};
        TarqBlock* block = nullptr;
    };

    mTarqReader(mSeekableStream* stream, int32_t version, int32_t flags);
    bool readBack();
    bool visitChunk(TarqChunk& c);
    bool readExact(int64_t position, uint8_t* out, int64_t n);
    void insertBlock(TarqBlock* block);
    bool dequeueOne();
    void deleteBlock(TarqBlock* block);
    // A chunk buffer of the pool, else of the process's spare buffers (bufferSize_ bytes, contents
    // undefined), or null when out of memory; *fresh tells whether it is new memory (not faulted in yet).
    TarqBytes takeBuffer(bool* fresh = nullptr);
    void returnBuffer(TarqBytes buffer);
    // A record for a chunk to decode ahead, kept from an earlier chunk where there is one.
    std::unique_ptr<Prefetch> takePrefetch();
    // Keeps a finished record (its chunk buffer goes back to the pool).
    void retirePrefetch(std::unique_ptr<Prefetch> f);
    // Checks a compressed chunk's sizes and grows out to hold its stored bytes; false with the error set.
    bool reserveStoredChunk(const TarqSegment& s, const TarqChunk& c, int64_t dataSize, TarqBytes& out,
                            uint64_t& capacity);
    // Reads the stored bytes of a compressed chunk into out (grown as needed); false with the error set.
    bool readStoredChunk(const TarqSegment& s, const TarqChunk& c, int64_t dataSize, TarqBytes& out,
                         uint64_t& capacity);
    // Starts decoding the compressed chunks after chunk on the workers, quietly skipping any that cannot
    // be read (acquiring them reports why).
    void readAhead(int64_t chunk, int64_t segment);
    bool isCachedOrAhead(int64_t chunk, int64_t segment) const;
    void finishPrefetch(Prefetch& f);

    mSeekableStream* seekable_;
    int64_t dataBase_ = 0;
    std::vector<TarqBlock*> blocks_;
    std::unique_ptr<Cell[]> ring_;
    alignas(64) std::atomic<int64_t> enqueuePos_{0};
    alignas(64) std::atomic<int64_t> dequeuePos_{0};
    uint64_t budget_ = kMinBudget;
    uint64_t cached_ = 0;

    // Chunk buffers, all of the largest chunk size of the compressed segments.
    int64_t bufferSize_ = 0;
    std::vector<TarqBytes> spareBuffers_;
    std::vector<std::unique_ptr<Prefetch>> sparePrefetches_;
    int32_t threads_ = 1;
    std::unique_ptr<WorkerThreadPool> workers_;
    // Chunks decoding ahead, in the order they were started.
    std::deque<std::unique_ptr<Prefetch>> ahead_;
};

class myTarqReaderStream : public mSeekableStream {
public:
    // Takes a reference on the reader.
    myTarqReaderStream(mTarqReader* reader, const TarqSegmentInfo* entry);
    ~myTarqReaderStream() override;

    bool isEOF() override { return position_ >= length_; }
    // Fewer than count bytes only at the end of the entry, or when its chunks are missing or damaged
    // (then failed() is true).
    uint64_t read(void* buffer, uint64_t count) override;
    int64_t size() override { return length_; }
    int64_t tell() override { return position_; }
    // Clamped to [0, size].
    void seek(int64_t offset, int32_t origin) override;

    bool failed() const { return failed_; }
    const TarqBlock* heldBlock() const { return block_; }

private:
    mTarqReader* reader_;
    const TarqSegmentInfo* entry_;
    int64_t segment_;
    int64_t chunk_;
    int64_t offset_;
    TarqBlock* block_ = nullptr;
    int64_t position_ = 0;
    int64_t length_;
    bool failed_ = false;
};
