/*
 * Implements three streams in memory: one made of pages, one over a buffer of fixed size and one
 * over a single block that grows by realloc. Two helpers do the range work for them all:
 * clampedTarget() keeps seeks between 0 and size_, and available() cuts reads off at size_. A read
 * at the end therefore returns 0, and a seek cannot leave a gap for the next write.
 */
#include "package/base/mMemoryStream.h"

#include <cstdlib>
#include <cstring>

namespace {

// With size 100 and position 90, moving by 20 from the current position gives 100, and moving by
// -95 gives 0. An unknown origin returns the old position, so callers can assign the result
// without looking at valid.
int64_t clampedTarget(int64_t offset, int32_t origin, int64_t position, int64_t size, bool* valid) {
    *valid = true;
    int64_t target;
    switch (origin) {
        case M_SEEK_SET: target = offset; break;
        case M_SEEK_CUR: target = position + offset; break;
        case M_SEEK_END: target = size + offset; break;
        default: *valid = false; return position;
    }
    return target < 0 ? 0 : (target > size ? size : target);
}

uint64_t available(int64_t position, int64_t size, uint64_t wanted) {
    // Comparing first keeps a position past the end from turning into a huge unsigned number.
    uint64_t left = position < size ? static_cast<uint64_t>(size - position) : 0;
    return wanted < left ? wanted : left;
}

}  // namespace

mMemoryStream::mMemoryStream() : pages_(true) {}

mMemoryStream::~mMemoryStream() = default;

void mMemoryStream::write(const void* data, uint64_t count) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (count > 0) {
        int64_t index = position_ / kPageSize;
        int64_t offset = position_ % kPageSize;
        while (pages_.count() <= index) pages_.append(new Page());
        // A piece ends at the page border: 30 bytes written 10 bytes before it go out as 10, with
        // the rest starting at offset 0 of the next page.
        uint64_t piece = static_cast<uint64_t>(kPageSize - offset);
        if (piece > count) piece = count;
        std::memcpy(pages_[index]->bytes + offset, p, piece);
        p += piece;
        count -= piece;
        position_ += static_cast<int64_t>(piece);
    }
    // Overwriting existing data leaves the size alone; it grows when the write ends past it.
    if (position_ > size_) size_ = position_;
}

// Calls fn for each contiguous run with its address, its length and the number of bytes handled
// before it, and moves position_ along. It returns the total, which is less than count at the end
// of the data.
template <class Fn>
uint64_t mMemoryStream::forEachPiece(uint64_t count, Fn fn) {
    uint64_t done = 0;
    for (;;) {
        int64_t offset = position_ % kPageSize;
        uint64_t piece = static_cast<uint64_t>(kPageSize - offset);
        if (piece > count - done) piece = count - done;
        piece = available(position_, size_, piece);
        // This test comes before the page is looked up: when size_ falls on a page border, the
        // page at position_ may not exist.
        if (piece == 0) break;
        fn(pages_[position_ / kPageSize]->bytes + offset, piece, done);
        done += piece;
        position_ += static_cast<int64_t>(piece);
    }
    return done;
}

uint64_t mMemoryStream::read(void* buffer, uint64_t count) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    return forEachPiece(count, [out](const uint8_t* p, uint64_t n, uint64_t done) { std::memcpy(out + done, p, n); });
}

uint64_t mMemoryStream::copyTo(mStream* destination, uint64_t count) {
    return forEachPiece(count, [destination](const uint8_t* p, uint64_t n, uint64_t) {
        // Without a destination the bytes are skipped, but position_ and the result are the same.
        if (destination) destination->write(p, n);
    });
}

void mMemoryStream::seek(int64_t offset, int32_t origin) {
    bool valid;
    position_ = clampedTarget(offset, origin, position_, size_, &valid);
}

uint64_t mSimpleMemoryStream::read(void* buffer, uint64_t count) {
    uint64_t n = available(position_, size_, count);
    if (n) std::memcpy(buffer, buffer_ + position_, n);
    position_ += static_cast<int64_t>(n);
    return n;
}

void mSimpleMemoryStream::write(const void* data, uint64_t count) {
    // size_ is the fixed capacity here. At position 95 of 100, a write of 8 bytes stores 5 and
    // notes a failure.
    uint64_t n = available(position_, size_, count);
    if (n) std::memcpy(buffer_ + position_, data, n);
    position_ += static_cast<int64_t>(n);
    if (n < count) noteWriteFailure();
}

uint64_t mSimpleMemoryStream::copyTo(mStream* destination, uint64_t count) {
    uint64_t n = available(position_, size_, count);
    if (n && destination) destination->write(buffer_ + position_, n);
    position_ += static_cast<int64_t>(n);
    return n;
}

void mSimpleMemoryStream::seek(int64_t offset, int32_t origin) {
    bool valid;
    position_ = clampedTarget(offset, origin, position_, size_, &valid);
}

mReallocMemoryStream::~mReallocMemoryStream() { std::free(buffer_); }

void mReallocMemoryStream::write(const void* data, uint64_t count) {
    if (count == 0) return;
    int64_t end = position_ + static_cast<int64_t>(count);
    if (end > allocated_) {
        // Doubling keeps the number of reallocations low, and the constant gives the first block a
        // useful size: 0 grows to 65536, then to 196608. A larger request gets exactly what it
        // needs.
        int64_t grown = allocated_ * 2 + 65536;
        int64_t newSize = grown > end ? grown : end;
        uint8_t* fresh = static_cast<uint8_t*>(std::realloc(buffer_, static_cast<size_t>(newSize)));
        // A failed realloc leaves the old block valid, so the stream keeps its data and position,
        // and nothing of this write is stored.
        if (!fresh) {
            noteWriteFailure();
            return;
        }
        buffer_ = fresh;
        allocated_ = newSize;
    }
    std::memcpy(buffer_ + position_, data, count);
    position_ = end;
    if (position_ > size_) size_ = position_;
}

uint64_t mReallocMemoryStream::read(void* buffer, uint64_t count) {
    // Bounded by size_, not allocated_, so the unwritten tail of the block is not handed out.
    uint64_t n = available(position_, size_, count);
    if (n) std::memcpy(buffer, buffer_ + position_, n);
    position_ += static_cast<int64_t>(n);
    return n;
}

uint64_t mReallocMemoryStream::copyTo(mStream* destination, uint64_t count) {
    uint64_t n = available(position_, size_, count);
    if (n && destination) destination->write(buffer_ + position_, n);
    position_ += static_cast<int64_t>(n);
    return n;
}

void mReallocMemoryStream::seek(int64_t offset, int32_t origin) {
    bool valid;
    position_ = clampedTarget(offset, origin, position_, size_, &valid);
}
