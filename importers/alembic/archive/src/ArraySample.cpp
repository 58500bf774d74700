// Array samples and the hash of their keys.
#include <cstring>

#include "importers/alembic/archive/ArraySample.h"

namespace Veltra::abc {

namespace {
// Holds one array sample either as a raw block with a 16-byte digest in front or as a vector of
// strings, and hashes the keys that identify samples. The element count is the product of the
// dimensions, which is 1 for an empty list, and getData() picks the storage by data type.
size_t elementCount(const Dimensions& dimensions) {
    size_t count = 1;
    for (uint64_t d : dimensions) count *= size_t(d);
    return count;
}
}  // namespace

size_t ArraySampleKeyHash::operator()(const ArraySampleKey& key) const {
    uint64_t a = 0, b = 0;
    std::memcpy(&a, key.digest.data(), 8);
    std::memcpy(&b, key.digest.data() + 8, 8);
    return size_t(a ^ (b * 0x9E3779B97F4A7C15ull) ^ (key.numBytes << 7) ^ (uint64_t(key.origPOD) << 3) ^
                  uint64_t(key.readPOD));
}

// mSize is computed from the member mDimensions because the parameter has been moved from;
// mDimensions must therefore stay declared before mSize. numBytes leaves out the digest.
ArraySample::ArraySample(const DataType& type, Dimensions dimensions, std::unique_ptr<uint8_t[]> bytes,
                         size_t numBytes)
    : mType(type), mDimensions(std::move(dimensions)), mSize(elementCount(mDimensions)), mBytes(std::move(bytes)),
      mNumBytes(numBytes) {}

ArraySample::ArraySample(const DataType& type, Dimensions dimensions, std::vector<std::string> strings)
    : mType(type), mDimensions(std::move(dimensions)), mSize(elementCount(mDimensions)),
      mStrings(std::move(strings)) {}

ArraySample::ArraySample(const DataType& type, Dimensions dimensions, std::vector<std::wstring> strings)
    : mType(type), mDimensions(std::move(dimensions)), mSize(elementCount(mDimensions)),
      mWstrings(std::move(strings)) {}

const void* ArraySample::getData() const {
    if (mType.getPod() == kStringPOD) return mStrings.data();
    if (mType.getPod() == kWstringPOD) return mWstrings.data();
    return mBytes ? mBytes.get() + 16 : nullptr;
}

}  // namespace Veltra::abc
