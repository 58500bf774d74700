// Reads little-endian numbers and byte runs from a header block read from the file, refusing any read past
// the block's end with the file offset where it happened.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "ArchiveContext.h"

namespace Veltra::abc::detail {

class ByteCursor {
public:
    // what names the block in errors ("object headers"); filePosition is where its first byte lies.
    ByteCursor(const ArchiveContext& context, const uint8_t* data, size_t size, uint64_t filePosition,
               const char* what)
        : mContext(context), mData(data), mSize(size), mFilePosition(filePosition), mWhat(what) {}

    bool atEnd() const { return mAt >= mSize; }
    size_t remaining() const { return mSize - mAt; }
    uint64_t offset() const { return mFilePosition + mAt; }

    uint8_t u8() { return take<uint8_t>(); }
    uint16_t u16() { return take<uint16_t>(); }
    uint32_t u32() { return take<uint32_t>(); }
    uint64_t u64() { return take<uint64_t>(); }
    double f64() { return take<double>(); }
    // A number of the size a property header gives: 0 u8, 1 u16, 2 u32.
    uint32_t sized(uint32_t hint) { return hint == 0 ? u8() : hint == 1 ? u16() : u32(); }
    std::string_view bytes(uint64_t n) {
        need(n);
        const std::string_view view(reinterpret_cast<const char*>(mData + mAt), size_t(n));
        mAt += size_t(n);
        return view;
    }

private:
    void need(uint64_t n) const {
        if (n > remaining())
            mContext.damaged(std::string(mWhat) + " run past the end of their data", offset());
    }
    template <typename T>
    T take() {
        need(sizeof(T));
        T value;
        std::memcpy(&value, mData + mAt, sizeof(T));
        mAt += sizeof(T);
        return value;
    }

    const ArchiveContext& mContext;
    const uint8_t* mData;
    size_t mSize;
    uint64_t mFilePosition;
    const char* mWhat;
    size_t mAt = 0;
};

}  // namespace Veltra::abc::detail
