// Memory streams: paged (mMemoryStream), over a caller's fixed buffer (mSimpleMemoryStream) and over one
// reallocated buffer (mReallocMemoryStream). Every position is clamped to [0, size].
#pragma once

#include <cstdint>

#include "package/base/mList.h"
#include "package/base/mStream.h"

class mMemoryStream : public mSeekableStream {
public:
    static constexpr int64_t kPageSize = 16384;

    mMemoryStream();
    ~mMemoryStream() override;

    bool isEOF() override { return position_ >= size_; }
    uint64_t copyTo(mStream* destination, uint64_t count) override;
    uint64_t read(void* buffer, uint64_t count) override;
    void write(const void* data, uint64_t count) override;
    int64_t size() override { return size_; }
    int64_t tell() override { return position_; }
    void seek(int64_t offset, int32_t origin) override;

    int64_t pageCount() const { return pages_.count(); }

private:
    struct Page {
        uint8_t bytes[kPageSize];
    };
    // Calls fn(pointer, length) for each piece from the position, at most count bytes; advances.
    template <class Fn>
    uint64_t forEachPiece(uint64_t count, Fn fn);

    mPtrList<Page> pages_;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

class mSimpleMemoryStream : public mSeekableStream {
public:
    // The buffer stays the caller's; it must outlive the stream.
    mSimpleMemoryStream(void* buffer, int64_t size) : buffer_(static_cast<uint8_t*>(buffer)), size_(size) {}

    bool isEOF() override { return position_ >= size_; }
    uint64_t copyTo(mStream* destination, uint64_t count) override;
    uint64_t read(void* buffer, uint64_t count) override;
    // Never grows: what does not fit is dropped and recorded as a write failure.
    void write(const void* data, uint64_t count) override;
    int64_t size() override { return size_; }
    int64_t tell() override { return position_; }
    void seek(int64_t offset, int32_t origin) override;

    const uint8_t* buffer() const { return buffer_; }
    // A byte read and the bytes left without a virtual call, for parsers that take a byte at a time.
    bool readByteDirect(uint8_t* b) {
        if (position_ >= size_) return false;
        *b = buffer_[position_++];
        return true;
    }
    int64_t bytesLeftDirect() const { return position_ < size_ ? size_ - position_ : 0; }

private:
    uint8_t* buffer_;
    int64_t size_;
    int64_t position_ = 0;
};

class mReallocMemoryStream : public mSeekableStream {
public:
    mReallocMemoryStream() = default;
    ~mReallocMemoryStream() override;

    bool isEOF() override { return position_ >= size_; }
    uint64_t copyTo(mStream* destination, uint64_t count) override;
    uint64_t read(void* buffer, uint64_t count) override;
    void write(const void* data, uint64_t count) override;
    // The bytes written (the highest position reached), not the allocated size.
    int64_t size() override { return size_; }
    int64_t tell() override { return position_; }
    void seek(int64_t offset, int32_t origin) override;

    const uint8_t* buffer() const { return buffer_; }
    int64_t allocated() const { return allocated_; }

private:
    uint8_t* buffer_ = nullptr;
    int64_t allocated_ = 0;
    int64_t size_ = 0;
    int64_t position_ = 0;
};
