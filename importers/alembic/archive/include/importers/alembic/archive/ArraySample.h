// One sample of an array property, shared by its readers: its data type, dimensions and values; and the key
// that tells samples apart without reading their values (byte count, PODs and the stored digest).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "importers/alembic/archive/DataType.h"

namespace Veltra::abc {

using Dimensions = std::vector<uint64_t>;

struct ArraySampleKey {
    uint64_t numBytes = 0;
    PlainOldDataType origPOD = kUnknownPOD;
    PlainOldDataType readPOD = kUnknownPOD;
    std::array<uint8_t, 16> digest{};

    bool operator==(const ArraySampleKey&) const = default;
    auto operator<=>(const ArraySampleKey&) const = default;
};

struct ArraySampleKeyHash {
    size_t operator()(const ArraySampleKey& key) const;
};

class ArraySample {
public:
    // Values of a numeric type: bytes holds the 16-byte digest and then the values.
    ArraySample(const DataType& type, Dimensions dimensions, std::unique_ptr<uint8_t[]> bytes, size_t numBytes);
    // Strings (extent per element, one after another).
    ArraySample(const DataType& type, Dimensions dimensions, std::vector<std::string> strings);
    ArraySample(const DataType& type, Dimensions dimensions, std::vector<std::wstring> strings);

    const DataType& getDataType() const { return mType; }
    const Dimensions& getDimensions() const { return mDimensions; }
    // Elements: the product of the dimensions (each element is extent values).
    size_t size() const { return mSize; }
    // The values: PODs, or std::string / std::wstring for the string types.
    const void* getData() const;
    template <typename T>
    const T* data() const { return static_cast<const T*>(getData()); }
    // Bytes of the values of a numeric type.
    size_t numBytes() const { return mNumBytes; }
    // Strings held by a sample of a string type.
    size_t numStrings() const { return mStrings.size() + mWstrings.size(); }

private:
    DataType mType;
    Dimensions mDimensions;
    size_t mSize = 0;
    std::unique_ptr<uint8_t[]> mBytes;
    size_t mNumBytes = 0;
    std::vector<std::string> mStrings;
    std::vector<std::wstring> mWstrings;
};

using ArraySamplePtr = std::shared_ptr<const ArraySample>;

}  // namespace Veltra::abc
