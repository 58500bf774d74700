/*
 * Cuts the data of each segment into chunks, compresses them where a codec is set, and writes them
 * as tagged records followed or preceded by the tables that describe them. Data enters through
 * writeSegmentData, directly or through an entry stream, and flushChunk either writes a record at
 * once or queues it for the worker pool. Queued chunks are compressed in any order but written in
 * the order they were cut; their positions reach the chunk table later, on the calling thread.
 * Everything shares one output stream, which one thread at a time may use. close() drains the
 * queue and writes the tables, after which further data is refused.
 */
#include "package/container/TarqWriter.h"

#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <utility>

#include "TarqChunkJob.h"
#include "TarqCodec.h"
#include "package/container/TarqBytes.h"

// ---- buffered output ----

mTarqBufferedOutputStream::mTarqBufferedOutputStream(mStream* target)
    : target_(target), buffer_(new uint8_t[kBufferSize]) {}

// Gives back the reference to the target without flushing; buffered bytes get there only through
// flush(), which the writer's close() calls before this stream is released.
mTarqBufferedOutputStream::~mTarqBufferedOutputStream() {
    if (target_) target_->Release();
}

// The one path to the target. written_ advances even when there is no target, so size() and tell()
// keep counting, and write-back is started each time another kWriteBackStep bytes have gone out.
void mTarqBufferedOutputStream::writeTarget(const void* data, uint64_t count) {
    if (count == 0) return;
    if (target_) target_->write(data, count);
    written_ += static_cast<int64_t>(count);
    if (target_ && written_ - writeBackAt_ >= kWriteBackStep) {
        target_->startWriteBack();
        writeBackAt_ = written_;
    }
}

void mTarqBufferedOutputStream::write(const void* data, uint64_t count) {
    if (memoryMode_) {
        mMemoryStream::write(data, count);
        return;
    }
    // The comparison is strict, so a write that would exactly fill the buffer takes the path below
    // and buffered_ stays under kBufferSize.
    if (static_cast<uint64_t>(buffered_) + count < static_cast<uint64_t>(kBufferSize)) {
        std::memcpy(buffer_.get() + buffered_, data, count);
        buffered_ += static_cast<int32_t>(count);
        return;
    }
    // The older buffered bytes must go out before the new ones to keep stream order. The new data
    // then skips the buffer altogether, whatever its size.
    writeTarget(buffer_.get(), static_cast<uint64_t>(buffered_));
    buffered_ = 0;
    writeTarget(data, count);
}

// Empties whichever store the current mode uses: the memory pages or the small buffer. The other
// one is left alone, which close() relies on to choose which part of the file goes out first.
void mTarqBufferedOutputStream::flush() {
    if (memoryMode_) {
        // copyTo hands the pages over in pieces that end at the page boundaries.
        int64_t end = mMemoryStream::size();
        // memoryFlushed_ marks how much of the memory has been handed over already, so a second
        // flush sends only what was added since.
        mMemoryStream::seek(memoryFlushed_, M_SEEK_SET);
        // Passes the copied pieces to writeTarget. Going through write() instead would append them
        // to the memory again, as memory mode is still on.
        struct Forward : mStream {
            mTarqBufferedOutputStream* owner;
            void write(const void* data, uint64_t count) override { owner->writeTarget(data, count); }
        } forward;
        forward.owner = this;
        mMemoryStream::copyTo(&forward, static_cast<uint64_t>(end - memoryFlushed_));
        memoryFlushed_ = end;
        return;
    }
    writeTarget(buffer_.get(), static_cast<uint64_t>(buffered_));
    buffered_ = 0;
}

// Counts the bytes in every place they can be, so the position stays continuous when the mode
// changes or the buffer is emptied. Chunk positions are derived from it.
int64_t mTarqBufferedOutputStream::size() { return memoryBytes() + buffered_ + written_; }

int64_t mTarqBufferedOutputStream::tell() { return size(); }

// Output only grows at its end, so a seek request is ignored.
void mTarqBufferedOutputStream::seek(int64_t, int32_t) {}

// ---- entry stream ----

myTarqWriterStream::myTarqWriterStream(mTarqWriter* writer, int64_t segment, TarqSegmentInfo* entry,
                                       int32_t chunkFlags)
    : writer_(writer), segment_(segment), entry_(entry), chunkFlags_(chunkFlags) {
    // The stream may outlive its user's own reference to the writer; holding one keeps the writer,
    // and with it the entry record that entry_ points to, alive.
    writer_->AddRef();
}

myTarqWriterStream::~myTarqWriterStream() { writer_->Release(); }

void myTarqWriterStream::write(const void* data, uint64_t count) {
    // Data offered after close() is dropped by the writer, so it is reported as a failure here and
    // must not be added to the entry's length, which the tables already hold.
    bool late = writer_->isClosed();
    writer_->writeSegmentData(data, count, chunkFlags_, segment_, 0, 0);
    if (late)
        noteWriteFailure();
    else
        entry_->length += static_cast<int64_t>(count);
}

void myTarqWriterStream::flush() { writer_->flushSegment(segment_); }

// ---- writer ----

struct mTarqWriter::TarqSegment {
    int64_t index = 0;
    mString name;
    int32_t number = 0;
    int32_t flags = TARQ_SEGMENT_DEFAULT;
    mString codecName;
    int32_t codecNumber = 0;
    uint64_t chunkSize = 0;
    int32_t window = 0;
    bool chunked = false;
    std::unique_ptr<TarqCodec> codec;

    // These three totals are updated by writeChunkRecord, possibly on a worker thread. They are
    // read for the segment table only after completeAllChunks().
    int64_t chunksWritten = 0;
    int64_t storedBytes = 0;
    double largestValueA = 0;

    std::unique_ptr<uint8_t[]> parameters;
    int32_t parameterLength = 0;

    // Rows are added on the calling thread when a chunk is cut, with the position filled in later
    // by setChunkPosition.
    std::vector<TarqChunk> chunks;
    // Sorted by name (byte order); the records are owned by entryRecords (a replaced record stays valid for
    // its holder). A tree, not a sorted array: entries come in any order, thousands per package.
    struct NameLess {
        bool operator()(const mString& a, const mString& b) const { return mStringCompare(a, b) < 0; }
    };
    std::map<mString, TarqSegmentInfo*, NameLess> entries;
    std::vector<std::unique_ptr<TarqSegmentInfo>> entryRecords;
    TarqPropertyList properties;

    // The chunk being filled, and the compressed form of a chunk coded on the caller's thread.
    TarqBytes chunkBuffer;
    uint64_t chunkCapacity = 0;
    // Bytes waiting in chunkBuffer. Zero means that no chunk is open and that the next write sets
    // the flags and values below.
    uint64_t fill = 0;
    TarqBytes compressed;
    uint64_t compressedCapacity = 0;
    // Flags and values of the open chunk, taken from the write that started it; later writes that
    // join the chunk do not change them.
    int32_t chunkFlags = 0;
    double valueA = 0;
    double valueB = 0;
};

// One chunk on its way through the pool. pending_ owns it while unwritten_ holds a plain pointer,
// so it may be reused only once written is set; its buffers are kept for the next chunk.
struct mTarqWriter::PendingChunk {
    TarqSegment* segment = nullptr;
    ChunkMeta meta;
    TarqBytes data;
    uint64_t dataCapacity = 0;
    uint64_t dataSize = 0;
    TarqBytes compressed;
    uint64_t compressedCapacity = 0;
    uint64_t compressedSize = 0;
    // Set by the worker: the compressed form is smaller than the data.
    bool compressedOk = false;
    std::unique_ptr<TarqChunkJob> job;
    // Under the writer's write lock.
    bool ready = false;
    bool written = false;
    // Set by the thread that wrote the record.
    int64_t position = 0;
};

namespace {

constexpr int32_t kParameterCapacity = 65536;

// Compresses the n bytes into out (grown as needed); true when the result is smaller than the data, which
// is stored as it is otherwise.
bool compressSmaller(TarqCodec& codec, const uint8_t* data, uint64_t n, TarqBytes& out, uint64_t& capacity,
                     uint64_t& written) {
    // An empty chunk must be turned away first, since n - 1 would wrap around.
    if (n == 0 || !tarqReserveBytes(out, capacity, n)) return false;
    // The output limit enforces "smaller": for 100 bytes of data the codec gets room for 99, so a
    // result of 100 or more counts as failure.
    return codec.compress(data, n, out.get(), n - 1, written);
}

// Writes into a segment's parameter buffer from its current length and stores the new length back.
class myFormatDataStream : public mSimpleMemoryStream {
public:
    myFormatDataStream(uint8_t* buffer, int32_t* length)
        : mSimpleMemoryStream(buffer, kParameterCapacity), length_(length) {
        seek(*length, M_SEEK_SET);
    }
    // The length becomes visible to the segment only here, so the stream has to be destroyed
    // before parameterLength is read.
    ~myFormatDataStream() override { *length_ = static_cast<int32_t>(tell()); }

private:
    int32_t* length_;
};

}  // namespace

bool mTarqWriter::PropKey::operator<(const PropKey& other) const {
    // Sorting by entry first puts all properties of one entry next to each other, which the entry
    // table depends on. std::less gives a total order even for pointers to unrelated objects.
    if (entry != other.entry) return std::less<const TarqSegmentInfo*>()(entry, other.entry);
    return mStringCompare(key, other.key) < 0;
}

mTarqWriter::mTarqWriter(mStream* file, int32_t flags)
    : out_(new mTarqBufferedOutputStream(file)), bml_(new BMLWriter(out_)), flags_(flags) {}

// Takes over the caller's reference to file on success. On a null result the reference still
// belongs to the caller.
mTarqWriter* mTarqWriter::create(mStream* file, const char* const* properties, int32_t flags) {
    if (!file) return nullptr;
    if ((flags & TARQ_INDEX_LAST) && (flags & TARQ_INDEX_FIRST)) return nullptr;
    bool hasProperties = properties && properties[0] && properties[1];
    if (hasProperties) flags |= TARQ_PROPERTIES;
    mTarqWriter* w = new mTarqWriter(file, flags);
    w->bml_->writeString(0, "TQ");
    w->bml_->writeInt32(1, kTarqFormatVersion);
    w->bml_->writeInt32(2, flags);
    if (hasProperties) {
        w->bml_->beginElement(TARQ_TAG_PROPERTIES);
        // The list is key, value, key, value and ends at the first null, so a last key without a
        // value is ignored.
        for (const char* const* p = properties; p[0] && p[1]; p += 2) {
            w->bml_->writeString(10, p[0]);
            w->bml_->writeString(11, p[1]);
        }
        w->bml_->endElement();
    }
    // Memory mode begins only after the header, which therefore stays in the ordinary buffer.
    // Chunks are then held back until close() has put the tables behind the header.
    if (flags & TARQ_INDEX_FIRST) w->out_->setMemoryMode(true);
    // Chunk positions are counted from here, not from the start of the file, so they do not depend
    // on the length of the header or of tables placed before the chunks.
    w->dataBase_ = w->out_->tell();
    return w;
}

// For callers that keep their own reference: an extra one is taken for the writer and given back
// if create() refuses the flags.
mTarqWriter* mTarqWriter::createShared(mStream* file, const char* const* properties, int32_t flags) {
    if (!file) return nullptr;
    file->AddRef();
    mTarqWriter* w = create(file, properties, flags);
    if (!w) file->Release();
    return w;
}

mTarqWriter::~mTarqWriter() {
    close();
    // The pool goes after close() has drained it and before the members its jobs use. bml_ writes
    // to out_, so it is destroyed before that stream is released.
    workers_.reset();
    bml_.reset();
    out_->Release();
}

bool mTarqWriter::failed() const {
    if (lateWrite_ || workerWriteFailed_.load(std::memory_order_acquire)) return true;
    // With chunks under way a worker may be writing to the file: its failures arrive through the flag.
    return pending_.empty() && out_->failed();
}

// The window is checked for "rolz" only. A name that is not a codec is accepted too, and the
// tables are then written uncompressed.
bool mTarqWriter::setIndexCodec(const mString& name, int32_t window) {
    if (name == mString("rolz") && !tarqRolzWindowValid(window)) return false;
    indexCodec_ = name;
    indexWindow_ = window;
    return true;
}

// Gives null for an index out of range; callers turn that into a refusal or do nothing.
mTarqWriter::TarqSegment* mTarqWriter::segmentAt(int64_t segment) const {
    if (segment < 0 || segment >= static_cast<int64_t>(segments_.size())) return nullptr;
    return segments_[static_cast<size_t>(segment)].get();
}

int64_t mTarqWriter::addSegment(const mString& name, int32_t flags) {
    auto s = std::make_unique<TarqSegment>();
    s->index = static_cast<int64_t>(segments_.size());
    s->name = name;
    s->flags = flags;
    // Segments are held by pointer, so their addresses survive growth of the vector; chunks under
    // way keep such addresses.
    segments_.push_back(std::move(s));
    return segments_.back()->index;
}

// A numbered segment keeps an empty name, which is what makes the segment table write its number
// instead.
int64_t mTarqWriter::addSegment(int32_t number, int32_t flags) {
    int64_t index = addSegment(mString(), flags);
    segments_.back()->number = number;
    return index;
}

bool mTarqWriter::setSegmentCodec(const mString& name, uint64_t chunkSize, int32_t window, int64_t segment) {
    TarqSegment* s = segmentAt(segment);
    // A chunk size of zero would keep the loop in writeSegmentData from ever advancing.
    if (!s || chunkSize == 0 || chunkSize > static_cast<uint64_t>(kTarqMaxChunkSize)) return false;
    if (name == mString("rolz") && !tarqRolzWindowValid(window)) return false;
    // Chunks under way still use the segment's old codec.
    completeAllChunks();
    s->codecName = name;
    s->chunkSize = chunkSize;
    s->window = window;
    s->chunked = true;
    if (!tarqReserveBytes(s->chunkBuffer, s->chunkCapacity, chunkSize)) return false;
    s->fill = 0;
    // If this gives null, the segment is still cut into chunks of chunkSize, but flushChunk stores
    // them as they are.
    s->codec = tarqMakeCodec(name, window);
    return true;
}

// Changes only what the segment table says. No codec is created and chunking is not turned on.
void mTarqWriter::setSegmentCodecName(const mString& name, int64_t segment) {
    if (TarqSegment* s = segmentAt(segment)) s->codecName = name;
}

void mTarqWriter::setSegmentCodecNumber(int32_t number, int64_t segment) {
    if (TarqSegment* s = segmentAt(segment)) s->codecNumber = number;
}

void mTarqWriter::setSegmentProperty(const mString& key, const mString& value, int64_t segment) {
    if (TarqSegment* s = segmentAt(segment)) s->properties.set(key, value);
}

// Without chunking each call becomes one record. With it, calls are joined and split to chunkSize:
// with size 100 and 60 bytes waiting, a write of 250 adds 40 to finish the open chunk, sends two
// chunks of 100 straight from the caller's memory and leaves 10 in the buffer.
void mTarqWriter::writeSegmentData(const void* data, uint64_t length, int32_t chunkFlags, int64_t segment,
                                   double valueA, double valueB) {
    TarqSegment* s = segmentAt(segment);
    if (!s) return;
    if (closed_) {
        // The index is written: a chunk now would land after it, unlisted.
        lateWrite_ = true;
        return;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // A chunk is either raw or open to compression as a whole, so a change of that flag ends the
    // open chunk under its old flags. Other flag changes do not end it.
    if (((chunkFlags ^ s->chunkFlags) & TARQ_CHUNK_RAW) && s->fill > 0) {
        flushChunk(*s, s->chunkBuffer.get(), s->fill);
        s->fill = 0;
    }
    if (s->fill == 0) {
        s->chunkFlags = chunkFlags;
        s->valueA = valueA;
        s->valueB = valueB;
    }
    if (!s->chunked) {
        // Chunks under way come first in the file.
        completeAllChunks();
        const ChunkMeta meta = takeChunkMeta(*s, length);
        setChunkPosition(*s, meta, writeChunkRecord(*s, meta, p, length, 0));
        return;
    }
    uint64_t taken = 0;
    while (taken < length) {
        uint64_t rest = length - taken;
        bool flushed = false;
        // Whole chunks skip the buffer, but only when nothing is waiting there; otherwise they
        // would overtake earlier bytes.
        if (s->fill == 0 && rest >= s->chunkSize) {
            flushChunk(*s, p + taken, s->chunkSize);
            taken += s->chunkSize;
            flushed = true;
        } else {
            uint64_t piece = s->chunkSize - s->fill < rest ? s->chunkSize - s->fill : rest;
            std::memcpy(s->chunkBuffer.get() + s->fill, p + taken, piece);
            s->fill += piece;
            taken += piece;
            if (s->fill == s->chunkSize) {
                flushChunk(*s, s->chunkBuffer.get(), s->fill);
                s->fill = 0;
                flushed = true;
            }
        }
        if (flushed) {
            s->chunkFlags = chunkFlags;
            // valueA belongs to the chunk in which the write began; the chunks that follow from
            // the same write carry 0, which writeChunkRecord leaves out.
            s->valueA = 0;
        }
    }
}

// Ends the open chunk early, so it comes out shorter than chunkSize. With a pool this only queues
// it; the bytes need not have reached the file on return.
void mTarqWriter::flushSegment(int64_t segment) {
    TarqSegment* s = segmentAt(segment);
    if (!s || s->fill == 0 || closed_) return;
    flushChunk(*s, s->chunkBuffer.get(), s->fill);
    s->fill = 0;
}

// Callers reset fill themselves afterwards. With a pool the segment's buffer may be swapped, so a
// pointer to chunkBuffer taken before the call must not be used after it.
void mTarqWriter::flushChunk(TarqSegment& s, const uint8_t* data, uint64_t n) {
    const bool compress = !(s.chunkFlags & TARQ_CHUNK_RAW) && s.codec;
    if (!workers_) {
        const ChunkMeta meta = takeChunkMeta(s, n);
        uint64_t written = 0;
        if (compress && compressSmaller(*s.codec, data, n, s.compressed, s.compressedCapacity, written)) {
            setChunkPosition(s, meta, writeChunkRecord(s, meta, s.compressed.get(), written, n));
            return;
        }
        setChunkPosition(s, meta, writeChunkRecord(s, meta, data, n, 0));
        return;
    }
    std::unique_ptr<PendingChunk> chunk;
    if (!spare_.empty()) {
        chunk = std::move(spare_.back());
        spare_.pop_back();
    } else {
        chunk = std::make_unique<PendingChunk>();
    }
    chunk->segment = &s;
    // Taken now, on the calling thread, because the segment's flags and values are overwritten for
    // the next chunk while this one is still waiting.
    chunk->meta = takeChunkMeta(s, n);
    if (data == s.chunkBuffer.get()) {
        // The filled chunk buffer goes to the worker as it is; the segment fills the chunk's old one next.
        std::swap(chunk->data, s.chunkBuffer);
        std::swap(chunk->dataCapacity, s.chunkCapacity);
        // A new chunk brings no buffer in the swap, and a reused one may come from a segment with
        // smaller chunks, so room for a full chunk has to be ensured.
        if (!tarqReserveBytes(s.chunkBuffer, s.chunkCapacity, s.chunkSize)) throw std::bad_alloc();
    } else {
        if (!tarqReserveBytes(chunk->data, chunk->dataCapacity, n)) throw std::bad_alloc();
        // The caller's memory is only good until the call returns, so the worker needs its own
        // copy.
        std::memcpy(chunk->data.get(), data, n);
    }
    chunk->dataSize = n;
    chunk->compressedOk = false;
    chunk->ready = false;
    chunk->written = false;
    PendingChunk* job = chunk.get();
    if (compress) {
        // Several jobs may use this one codec object at the same time, so compress() has to work
        // from more than one thread at once.
        TarqCodec* codec = s.codec.get();
        chunk->job = std::make_unique<TarqChunkJob>([this, job, codec] {
            try {
                job->compressedOk = compressSmaller(*codec, job->data.get(), job->dataSize, job->compressed,
                                                    job->compressedCapacity, job->compressedSize);
            } catch (...) {
                // Out of memory: the chunk is stored as it is.
                job->compressedOk = false;
            }
            chunkReady(*job);
        });
    }
    {
        std::lock_guard<std::mutex> guard(writeLock_);
        // The chunk has to be in the list before its job can finish; otherwise chunkReady would
        // not find it, and completeOldestChunk could wait for it without end. The order of this
        // list is the order in the file.
        unwritten_.push_back(job);
    }
    pending_.push_back(std::move(chunk));
    if (job->job)
        workers_->addSingleItemTask(*job->job);
    else
        chunkReady(*job);
    // Enough chunks under way to keep every worker busy, and no more: each holds a copy of its data.
    while (pending_.size() > static_cast<size_t>(threads_) + 2) completeOldestChunk();
}

void mTarqWriter::chunkReady(PendingChunk& chunk) {
    std::unique_lock<std::mutex> lock(writeLock_);
    chunk.ready = true;
    writeReadyChunks(lock);
}

void mTarqWriter::writeReadyChunks(std::unique_lock<std::mutex>& lock) {
    // One thread at a time writes, in the order of the chunks; a chunk made ready meanwhile is written by
    // that thread too.
    if (writing_) return;
    // With writing_ set, this thread alone uses out_ and bml_, so the lock can be dropped during
    // the write and other workers can still mark chunks ready. If B is ready before A, B's thread
    // finds A in front and leaves; A's thread later writes both.
    writing_ = true;
    while (!unwritten_.empty() && unwritten_.front()->ready) {
        PendingChunk* chunk = unwritten_.front();
        unwritten_.pop_front();
        lock.unlock();
        bool ok = true;
        try {
            if (chunk->compressedOk)
                chunk->position = writeChunkRecord(*chunk->segment, chunk->meta, chunk->compressed.get(),
                                                   chunk->compressedSize, chunk->dataSize);
            else
                chunk->position =
                    writeChunkRecord(*chunk->segment, chunk->meta, chunk->data.get(), chunk->dataSize, 0);
            ok = !out_->failed();
        } catch (...) {
            // Out of memory in a file kept in memory, or a stream that throws: the file is lost.
            ok = false;
        }
        if (!ok) workerWriteFailed_.store(true, std::memory_order_release);
        lock.lock();
        // Set even when the write failed, or the waiting thread would never wake. From here on the
        // chunk may be reused, so this thread must not touch it again.
        chunk->written = true;
        chunkWritten_.notify_all();
    }
    writing_ = false;
}

// Runs on the calling thread and waits until the front chunk of pending_ is in the file, then
// fills in its table row and recycles its buffers.
void mTarqWriter::completeOldestChunk() {
    std::unique_ptr<PendingChunk> chunk = std::move(pending_.front());
    pending_.pop_front();
    {
        std::unique_lock<std::mutex> lock(writeLock_);
        chunkWritten_.wait(lock, [&] { return chunk->written; });
    }
    // Done here and not by the worker, because takeChunkMeta may be growing the same vector on the
    // calling thread.
    setChunkPosition(*chunk->segment, chunk->meta, chunk->position);
    // The job's worker may still be writing the chunks after it: the job is waited for later, its buffers
    // are free now.
    if (chunk->job) {
        // Moving the job out also leaves the recycled chunk without one, which flushChunk relies
        // on when it decides between the pool and an immediate chunkReady. With 4 threads up to 12
        // such jobs are kept.
        doneJobs_.push_back(std::move(chunk->job));
        while (doneJobs_.size() > 2 * (static_cast<size_t>(threads_) + 2)) finishOldestJob();
    }
    if (spare_.size() < static_cast<size_t>(threads_) + 2) spare_.push_back(std::move(chunk));
}

void mTarqWriter::finishOldestJob() {
    // The job object must outlive its run on the worker, so it is removed only after the wait.
    workers_->waitForTask(*doneJobs_.front());
    doneJobs_.pop_front();
}

// When this returns, no worker uses the output stream, a codec or a segment's totals, so the
// calling thread may use or replace them.
void mTarqWriter::completeAllChunks() {
    while (!pending_.empty()) completeOldestChunk();
    while (!doneJobs_.empty()) finishOldestJob();
}

// The old pool must be idle before it is replaced. With a count of 1 there is no pool and
// flushChunk compresses and writes on the calling thread.
void mTarqWriter::setThreadCount(int32_t threads) {
    completeAllChunks();
    spare_.clear();
    threads_ = tarqWorkerCount(threads);
    workers_.reset(threads_ > 1 ? new WorkerThreadPool(static_cast<unsigned>(threads_)) : nullptr);
}

mTarqWriter::ChunkMeta mTarqWriter::takeChunkMeta(TarqSegment& s, uint64_t dataSize) {
    ChunkMeta meta;
    meta.chunkFlags = s.chunkFlags;
    meta.valueA = s.valueA;
    meta.valueB = s.valueB;
    if ((s.chunkFlags & TARQ_CHUNK_INDEXED) && !(s.flags & TARQ_SEGMENT_UNINDEXED)) {
        TarqChunk c;
        c.segment = s.index;
        c.valueA = s.valueA;
        c.dataSize = static_cast<int64_t>(dataSize);
        // The row is remembered by index, since a pointer into the vector would not survive its
        // growth. Rows thus follow the order of cutting, whichever worker finishes first.
        meta.tableIndex = static_cast<int64_t>(s.chunks.size());
        s.chunks.push_back(c);
    }
    return meta;
}

void mTarqWriter::setChunkPosition(TarqSegment& s, const ChunkMeta& meta, int64_t position) {
    if (meta.tableIndex >= 0) s.chunks[static_cast<size_t>(meta.tableIndex)].position = position;
}

// Writes one record and returns where it starts. An uncompressed size of 0 means the bytes are
// stored as they are; fields holding the default or zero are left out, and the data blob comes
// last.
int64_t mTarqWriter::writeChunkRecord(TarqSegment& s, const ChunkMeta& meta, const uint8_t* stored,
                                      uint64_t storedLength, uint64_t uncompressed) {
    // Must be read before the first field is written, as the position is that of the whole record.
    const int64_t position = out_->tell() - dataBase_;
    if (s.index != 0) bml_->writeInt32(2, static_cast<int32_t>(s.index));
    if (meta.chunkFlags != TARQ_CHUNK_INDEXED) bml_->writeInt32(3, meta.chunkFlags);
    if (meta.valueA > 0) bml_->writeDouble(4, meta.valueA);
    if (meta.valueB > 0) bml_->writeDouble(7, meta.valueB);
    if (uncompressed) bml_->writeInt64(5, static_cast<int64_t>(uncompressed));
    bml_->writeBlob(6, stored, storedLength);
    s.chunksWritten += 1;
    s.storedBytes += static_cast<int64_t>(storedLength);
    if (meta.valueA > s.largestValueA) s.largestValueA = meta.valueA;
    return position;
}

// Notes where the next byte of the segment will land: with 3 chunks in the table and 40 bytes
// waiting, that is chunk 3 at offset 40. Gives null when the package has no entry table or the
// segment is unindexed.
TarqSegmentInfo* mTarqWriter::addEntry(const mString& name, int64_t segment, bool noChunkIndex) {
    TarqSegment* s = segmentAt(segment);
    if (!s || !(flags_ & TARQ_ENTRY_TABLE) || (s->flags & TARQ_SEGMENT_UNINDEXED)) return nullptr;
    auto record = std::make_unique<TarqSegmentInfo>();
    record->segment = s->index;
    record->firstChunk = noChunkIndex ? 0 : static_cast<int64_t>(s->chunks.size());
    record->offset = static_cast<int64_t>(s->fill);
    record->name = name;
    record->noChunkIndex = noChunkIndex;
    TarqSegmentInfo* entry = record.get();
    s->entryRecords.push_back(std::move(record));
    // A repeated name replaces the earlier entry in lookups and in the table; the earlier record
    // is kept only for those who still hold its pointer.
    s->entries.insert_or_assign(name, entry);
    return entry;
}

void mTarqWriter::setEntryProperty(TarqSegmentInfo* entry, const mString& key, const mString& value) {
    if (!entry) return;
    entryProperties_.set(PropKey{entry, key}, value);
}

TarqSegmentInfo* mTarqWriter::findEntry(const mString& name, int64_t segment) {
    TarqSegment* s = segmentAt(segment);
    if (!s) return nullptr;
    auto found = s->entries.find(name);
    return found != s->entries.end() ? found->second : nullptr;
}

myTarqWriterStream* mTarqWriter::openEntryStream(TarqSegmentInfo* entry, int32_t chunkFlags) {
    if (!entry || entry->length > 0) return nullptr;
    TarqSegment* s = segmentAt(entry->segment);
    if (!s) return nullptr;
    // The first write would end the open chunk on such a flag change anyway. Doing it before the
    // position is taken keeps the entry from pointing at the end of the old chunk instead of the
    // start of the new one.
    if (((chunkFlags ^ s->chunkFlags) & TARQ_CHUNK_RAW) && s->fill > 0) {
        flushChunk(*s, s->chunkBuffer.get(), s->fill);
        s->fill = 0;
    }
    // Replaces the position from addEntry, since other data may have been added to the segment in
    // between.
    entry->firstChunk = static_cast<int64_t>(s->chunks.size());
    entry->offset = static_cast<int64_t>(s->fill);
    return new myTarqWriterStream(this, s->index, entry, chunkFlags);
}

// ---- close and the index ----

uint64_t mTarqWriter::close() {
    // A second call, such as the one from the destructor, writes nothing and repeats the result:
    // the total size, or 0 after a failure.
    if (closed_) return failed() ? 0 : total_;
    for (auto& s : segments_)
        if (s->fill > 0) {
            flushChunk(*s, s->chunkBuffer.get(), s->fill);
            s->fill = 0;
        }
    completeAllChunks();
    // Ends the holding back of chunks, so the tables go to the ordinary buffer and can be sent
    // ahead of them.
    out_->setMemoryMode(false);
    int64_t indexStart = out_->tell();
    writeIndexTable(TARQ_TAG_SEGMENT_TABLE);
    if (flags_ & TARQ_CHUNK_TABLE) writeIndexTable(TARQ_TAG_CHUNK_TABLE);
    if (flags_ & TARQ_ENTRY_TABLE) writeIndexTable(TARQ_TAG_ENTRY_TABLE);
    if (flags_ & TARQ_INDEX_LAST) {
        uint32_t length = static_cast<uint32_t>(out_->tell() - indexStart);
        uint8_t footer[8];
        // Both values are stored low byte first: a table length of 300 becomes 44, 1, 0, 0. The
        // length does not include these 8 bytes.
        for (int k = 0; k < 4; ++k) {
            footer[k] = static_cast<uint8_t>(length >> (8 * k));
            footer[4 + k] = static_cast<uint8_t>(kTarqFooterTag >> (8 * k));
        }
        out_->write(footer, 8);
        out_->flush();
    } else {
        // The order of the flushes decides the layout: first the buffer with the header and
        // tables, then the chunks held in memory. Without TARQ_INDEX_FIRST no chunks were held
        // back, and they already precede the tables.
        out_->flush();
        out_->setMemoryMode(true);
        out_->flush();
        out_->setMemoryMode(false);
    }
    if (mStream* target = out_->target()) target->flush();
    // Set only after the last chunks are out, because flushSegment and writeSegmentData refuse
    // work once it is true.
    closed_ = true;
    total_ = static_cast<uint64_t>(out_->size());
    return failed() ? 0 : total_;
}

void mTarqWriter::writeIndexTable(uint32_t tag) {
    bml_->beginElement(tag);
    std::unique_ptr<TarqCodec> codec = tarqIsCodecName(indexCodec_) ? tarqMakeCodec(indexCodec_, indexWindow_) : nullptr;
    if (!codec) {
        writeTableContent(*bml_, tag);
        bml_->endElement();
        return;
    }
    mMemoryStream* content = new mMemoryStream();
    {
        // The table is built in memory first, as its full size must be known for compression. The
        // inner scope ends this writer before the content is measured and read.
        BMLWriter w(content);
        writeTableContent(w, tag);
    }
    std::vector<uint8_t> plain(static_cast<size_t>(content->size()));
    content->seek(0, M_SEEK_SET);
    content->read(plain.data(), plain.size());
    content->Release();
    TarqBytes packed;
    uint64_t capacity = 0, packedSize = 0;
    if (compressSmaller(*codec, plain.data(), plain.size(), packed, capacity, packedSize)) {
        bml_->writeString(0, indexCodec_);
        bml_->writeInt64(1, static_cast<int64_t>(plain.size()));
        if (indexCodec_ == mString("rolz")) bml_->writeInt32(101, indexWindow_);
        bml_->writeBlob(2, packed.get(), packedSize);
    } else {
        // Compression did not make it smaller, so the finished bytes go into the open element
        // directly, giving the same content as the path without a codec. This needs bml_ to have
        // passed on the element's start already.
        out_->write(plain.data(), plain.size());
    }
    bml_->endElement();
}

// Writes one element per segment, even for a segment with no chunks or entries. The same code
// serves the direct and the compressed form, depending on which writer it is given.
void mTarqWriter::writeTableContent(BMLWriter& w, uint32_t tag) {
    for (auto& sp : segments_) {
        TarqSegment& s = *sp;
        w.beginElement(tag);
        if (tag == TARQ_TAG_SEGMENT_TABLE) {
            if (!s.name.isEmpty())
                w.writeString(2, s.name);
            else
                w.writeInt32(2, s.number);
            if (s.flags != TARQ_SEGMENT_DEFAULT) w.writeInt32(3, s.flags);
            if (!s.codecName.isEmpty())
                w.writeString(4, s.codecName);
            else if (s.codecNumber != 0)
                w.writeInt32(4, s.codecNumber);
            if (!s.codecName.isEmpty()) {
                if (!s.parameters) s.parameters.reset(new uint8_t[kParameterCapacity]);
                myFormatDataStream* params = new myFormatDataStream(s.parameters.get(), &s.parameterLength);
                {
                    // This writer must end and params be released before parameterLength is tested
                    // below, as the length is stored on destruction.
                    BMLWriter pw(params);
                    pw.writeInt32(TARQ_PARAM_CHUNK_SIZE, static_cast<int32_t>(s.chunkSize));
                    if (s.codecName == mString("rolz")) pw.writeInt32(TARQ_PARAM_WINDOW, s.window);
                }
                params->Release();
            }
            if (s.parameterLength > 0) w.writeBlob(5, s.parameters.get(), static_cast<uint64_t>(s.parameterLength));
            if (s.chunksWritten > 0) w.writeInt64(6, s.chunksWritten);
            if (s.storedBytes > 0) w.writeInt64(7, s.storedBytes);
            if (s.largestValueA > 0) w.writeDouble(8, s.largestValueA);
            for (uint64_t i = 0; i < s.properties.count(); ++i) {
                w.writeString(10, s.properties[i].first);
                w.writeString(11, s.properties[i].second);
            }
        } else if (tag == TARQ_TAG_CHUNK_TABLE) {
            if (s.index != 0) w.writeInt32(2, static_cast<int32_t>(s.index));
            // Positions are written as steps from the previous chunk of the same segment: 0, 1000,
            // 2500 become 0, 1000, 1500. The step is written for each chunk, even when it is 0, so
            // it marks where a new row begins.
            int64_t previous = 0;
            for (const TarqChunk& c : s.chunks) {
                w.writeInt64(5, c.position - previous);
                previous = c.position;
                if (c.valueA > 0) w.writeDouble(7, c.valueA);
                if (c.dataSize > 0) w.writeInt64(9, c.dataSize);
            }
        } else {
            if (s.index != 0) w.writeInt32(2, static_cast<int32_t>(s.index));
            for (const auto& item : s.entries) {
                const TarqSegmentInfo* e = item.second;
                // Left out for entries without a chunk index, which sets them apart from entries
                // that really start in chunk 0.
                if (!e->noChunkIndex) w.writeInt64(3, e->firstChunk);
                if (e->offset > 0) w.writeInt64(4, e->offset);
                if (e->length > 0) w.writeInt64(5, e->length);
                w.writeString(6, e->name);
                uint64_t p = entryProperties_.lowerBound(PropKey{e, mString()});
                // Keys sort by signed bytes, so some sort before the empty key: start at the entry's first.
                while (p > 0 && entryProperties_[p - 1].first.entry == e) --p;
                // The entry's properties lie side by side in key order, so the loop stops at the
                // first one of another entry; an entry without properties writes none.
                for (; p < entryProperties_.count() && entryProperties_[p].first.entry == e; ++p) {
                    w.writeString(10, entryProperties_[p].first.key);
                    w.writeString(11, entryProperties_[p].second);
                }
            }
        }
        w.endElement();
    }
}
