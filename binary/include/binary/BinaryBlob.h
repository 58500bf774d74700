// Byte blocks held by binary tables and groups: the abstract BinaryBlob and the three in-memory kinds
// (borrowed bytes, a private copy, bytes guarded by a keeper object). The lazily read kind is in
// DelayedLoadBinaryBlob.h.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/RefCounter.h"

class BinaryBlob : public RefCounter {
public:
    explicit BinaryBlob(int32_t compressType) : mCompressType(compressType) {}
    BinaryBlob(const BinaryBlob&) = delete;
    BinaryBlob& operator=(const BinaryBlob&) = delete;
    ~BinaryBlob() override = default;

    // Byte count of the block.
    virtual uint64_t size() const = 0;
    // The bytes, or null when there are none (an empty block, or bytes that could not be loaded).
    virtual const uint8_t* data() const = 0;

    // A tag carried with the bytes; the container neither compresses nor decompresses.
    int32_t compressType() const { return mCompressType; }

private:
    int32_t mCompressType;
};

// Borrows the caller's bytes, which must outlive the blob.
class SimpleBinaryBlob : public BinaryBlob {
public:
    SimpleBinaryBlob(const void* bytes, uint64_t size, int32_t compressType = 0);
    uint64_t size() const override { return mSize; }
    const uint8_t* data() const override { return mBytes; }

private:
    const uint8_t* mBytes;
    uint64_t mSize;
};

// Holds a private copy of the bytes, made at construction.
class CopyBinaryBlob : public BinaryBlob {
public:
    CopyBinaryBlob(const void* bytes, uint64_t size, int32_t compressType = 0);
    uint64_t size() const override { return mSize; }
    const uint8_t* data() const override { return mBytes.get(); }

private:
    std::unique_ptr<uint8_t[]> mBytes;
    uint64_t mSize;
};

// Borrows bytes that a keeper object owns or guards; holds one reference to the keeper for its lifetime.
class RefCounterBinaryBlob : public BinaryBlob {
public:
    RefCounterBinaryBlob(const void* bytes, uint64_t size, const RefPtr<RefCounter>& keeper,
                         int32_t compressType = 0);
    uint64_t size() const override { return mSize; }
    const uint8_t* data() const override { return mBytes; }

private:
    const uint8_t* mBytes;
    uint64_t mSize;
    RefPtr<RefCounter> mKeeper;
};
