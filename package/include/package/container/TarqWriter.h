// The container writer: header and properties at once, chunk records as entry data arrives, the index and
// footer at close.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "package/base/mMemoryStream.h"
#include "package/container/BML.h"
#include "package/container/TarqFormat.h"

// Buffers every write in 64 KiB before it reaches the target; in memory mode the bytes collect in memory
// pages until a flush. The target's write failures are remembered. Every 4 MiB that reach the target, its
// write-back to the device is started: the closing flush then waits for little more than the last of them.
class mTarqBufferedOutputStream : public mMemoryStream {
public:
    static constexpr int32_t kBufferSize = 65536;
    static constexpr int64_t kWriteBackStep = int64_t(4) << 20;

    // Takes over the caller's reference on the target.
    explicit mTarqBufferedOutputStream(mStream* target);
    ~mTarqBufferedOutputStream() override;

    void write(const void* data, uint64_t count) override;
    // Memory mode: the memory contents go to the target; else the buffered bytes do. The target itself is
    // not flushed.
    void flush() override;
    // Bytes in memory, in the buffer and written to the target.
    int64_t size() override;
    int64_t tell() override;
    void seek(int64_t offset, int32_t origin) override;

    void setMemoryMode(bool on) { memoryMode_ = on; }
    bool memoryMode() const { return memoryMode_; }
    mStream* target() const { return target_; }
    // Whether a write to the target failed so far.
    bool failed() const { return target_ == nullptr || target_->writeFailed(); }

private:
    void writeTarget(const void* data, uint64_t count);
    int64_t memoryBytes() { return mMemoryStream::size() - memoryFlushed_; }

    mStream* target_;
    int64_t written_ = 0;
    // written_ when the target's write-back was last started.
    int64_t writeBackAt_ = 0;
    bool memoryMode_ = false;
    // Memory bytes below this position were flushed already.
    int64_t memoryFlushed_ = 0;
    std::unique_ptr<uint8_t[]> buffer_;
    int32_t buffered_ = 0;
};

class mTarqWriter;
class TarqChunkJob;
class WorkerThreadPool;

// The stream of one entry: what is written goes to the entry's segment and counts toward its length.
class myTarqWriterStream : public mStream {
public:
    myTarqWriterStream(mTarqWriter* writer, int64_t segment, TarqSegmentInfo* entry, int32_t chunkFlags);
    ~myTarqWriterStream() override;

    void write(const void* data, uint64_t count) override;
    void flush() override;

private:
    mTarqWriter* writer_;
    int64_t segment_;
    TarqSegmentInfo* entry_;
    int32_t chunkFlags_;
};

class mTarqWriter : public mRefCountedV {
public:
    struct PropKey {
        const TarqSegmentInfo* entry = nullptr;
        mString key;
        bool operator<(const PropKey& other) const;
    };

    // Null for a null stream, or for flags 1 and 2 together; takes over the caller's reference on success.
    // properties: null or key, value, key, value, ... up to the first null key or value.
    static mTarqWriter* create(mStream* file, const char* const* properties, int32_t flags);
    // The same, taking a reference of its own on the stream.
    static mTarqWriter* createShared(mStream* file, const char* const* properties, int32_t flags);

    ~mTarqWriter() override;

    // "lz4" or "rolz" compress each index table that shrinks; other names leave the index plain. False when
    // the name is a codec but the window is out of range.
    bool setIndexCodec(const mString& name, int32_t window);
    // Finishes the file once: waiting chunks, index, footer. Returns the bytes written to the file, or 0
    // when any write to it failed (every later call returns the same).
    uint64_t close();
    // Whether a write to the file, or a write after close, failed.
    bool failed() const;

    int64_t addSegment(const mString& name, int32_t flags);
    int64_t addSegment(int32_t number, int32_t flags);
    int64_t getSegmentCount() const { return static_cast<int64_t>(segments_.size()); }
    // Cuts the segment into chunks of chunkSize compressed with the codec. False (nothing changes) for a
    // segment out of range, a chunk size outside 1 .. kTarqMaxChunkSize or an invalid rolz window.
    bool setSegmentCodec(const mString& name, uint64_t chunkSize, int32_t window, int64_t segment);
    void setSegmentCodecName(const mString& name, int64_t segment);
    void setSegmentCodecNumber(int32_t number, int64_t segment);
    void setSegmentProperty(const mString& key, const mString& value, int64_t segment);
    void writeSegmentData(const void* data, uint64_t length, int32_t chunkFlags, int64_t segment, double valueA,
                          double valueB);
    // Writes the segment's waiting bytes as a chunk.
    void flushSegment(int64_t segment);

    TarqSegmentInfo* addEntry(const mString& name, int64_t segment, bool noChunkIndex);
    void setEntryProperty(TarqSegmentInfo* entry, const mString& key, const mString& value);
    TarqSegmentInfo* findEntry(const mString& name, int64_t segment);
    // Null for a null entry or one that already has a length.
    myTarqWriterStream* openEntryStream(TarqSegmentInfo* entry, int32_t chunkFlags);

    int32_t flags() const { return flags_; }
    bool isClosed() const { return closed_; }

    // Chunks are compressed on this many worker threads (a negative count: one per core; 0 or 1: on the
    // caller's thread) and written in order, by the worker that finishes the oldest chunk not yet written,
    // so the file is the same for every count. Waits for the chunks under way before it changes anything.
    void setThreadCount(int32_t threads);
    int32_t threadCount() const { return threads_; }

private:
    struct TarqSegment;
    struct PendingChunk;
    // What a chunk record carries besides its bytes.
    struct ChunkMeta {
        int32_t chunkFlags = 0;
        double valueA = 0;
        double valueB = 0;
        // Index of the chunk's entry in the segment's chunk table, -1 when it is not indexed.
        int64_t tableIndex = -1;
    };

    mTarqWriter(mStream* file, int32_t flags);
    TarqSegment* segmentAt(int64_t segment) const;
    void flushChunk(TarqSegment& s, const uint8_t* data, uint64_t n);
    // The record of the segment's current chunk state; a new chunk-table entry when it is indexed.
    ChunkMeta takeChunkMeta(TarqSegment& s, uint64_t dataSize);
    // The chunk's entry in the segment's chunk table, when it is indexed, takes the record's position.
    void setChunkPosition(TarqSegment& s, const ChunkMeta& meta, int64_t position);
    // Returns the record's position in the data.
    int64_t writeChunkRecord(TarqSegment& s, const ChunkMeta& meta, const uint8_t* stored, uint64_t storedLength,
                             uint64_t uncompressed);
    // A chunk under way is ready to be written: its worker is done, or it is stored as it is.
    void chunkReady(PendingChunk& chunk);
    // Writes the ready chunks at the head of unwritten_ unless another thread is writing them already.
    void writeReadyChunks(std::unique_lock<std::mutex>& lock);
    // Waits until the oldest chunk under way is written, then takes it back.
    void completeOldestChunk();
    // Waits until the oldest job of a written chunk has left the workers, and drops it.
    void finishOldestJob();
    void completeAllChunks();
    void writeIndexTable(uint32_t tag);
    void writeTableContent(BMLWriter& w, uint32_t tag);

    mTarqBufferedOutputStream* out_;
    std::unique_ptr<BMLWriter> bml_;
    int32_t flags_;
    std::vector<std::unique_ptr<TarqSegment>> segments_;
    int64_t dataBase_ = 0;
    mList<mPair<PropKey, mString>> entryProperties_;
    mString indexCodec_;
    int32_t indexWindow_ = 0;
    bool closed_ = false;
    bool lateWrite_ = false;
    uint64_t total_ = 0;

    int32_t threads_ = 1;
    std::unique_ptr<WorkerThreadPool> workers_;
    // Chunks handed to the workers, oldest first, and buffers of finished ones for reuse (the caller's).
    std::deque<std::unique_ptr<PendingChunk>> pending_;
    std::vector<std::unique_ptr<PendingChunk>> spare_;
    // Jobs of written chunks, oldest first: the worker of one may still be writing later chunks.
    std::deque<std::unique_ptr<TarqChunkJob>> doneJobs_;
    // Guards the chunks' ready and written states, unwritten_ and writing_. While chunks are under way
    // the file (out_, bml_) and the segments' written counts belong to the thread writing them.
    std::mutex writeLock_;
    std::condition_variable chunkWritten_;
    // Chunks under way not yet written, oldest first.
    std::deque<PendingChunk*> unwritten_;
    bool writing_ = false;
    // A write by a worker failed (or threw): close fails.
    std::atomic<bool> workerWriteFailed_{false};
};
