// The in-memory blob kinds.
#include "binary/BinaryBlob.h"

#include <cstring>

SimpleBinaryBlob::SimpleBinaryBlob(const void* bytes, uint64_t size, int32_t compressType)
    : BinaryBlob(compressType), mBytes(static_cast<const uint8_t*>(bytes)), mSize(size) {}

CopyBinaryBlob::CopyBinaryBlob(const void* bytes, uint64_t size, int32_t compressType)
    : BinaryBlob(compressType), mSize(size) {
    if (size == 0) return;
    mBytes = std::make_unique_for_overwrite<uint8_t[]>(size);
    std::memcpy(mBytes.get(), bytes, size);
}

RefCounterBinaryBlob::RefCounterBinaryBlob(const void* bytes, uint64_t size, const RefPtr<RefCounter>& keeper,
                                           int32_t compressType)
    : BinaryBlob(compressType), mBytes(static_cast<const uint8_t*>(bytes)), mSize(size), mKeeper(keeper) {}
