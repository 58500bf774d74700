// The type of a property's values: one plain old data type and an extent (how many of them make one value).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Veltra::abc {

enum PlainOldDataType : uint8_t {
    kBooleanPOD = 0,
    kUint8POD,
    kInt8POD,
    kUint16POD,
    kInt16POD,
    kUint32POD,
    kInt32POD,
    kUint64POD,
    kInt64POD,
    kFloat16POD,
    kFloat32POD,
    kFloat64POD,
    kStringPOD,
    kWstringPOD,
    kNumPlainOldDataTypes,
    kUnknownPOD = 127
};

// Bytes of one value as stored: 1 for bool, 2 for float16, 1 and 4 for a character of string and wstring.
size_t podNumBytes(PlainOldDataType pod);
// "bool_t", "uint8_t" ... "float64_t", "string", "wstring"; "unknown" otherwise.
const char* podName(PlainOldDataType pod);
inline bool isStringPod(PlainOldDataType pod) { return pod == kStringPOD || pod == kWstringPOD; }

class DataType {
public:
    DataType() = default;
    DataType(PlainOldDataType pod, uint8_t extent) : mPod(pod), mExtent(extent) {}

    PlainOldDataType getPod() const { return mPod; }
    uint8_t getExtent() const { return mExtent; }
    // Bytes of one value (pod size × extent); for strings the size of their characters.
    size_t getNumBytes() const { return podNumBytes(mPod) * mExtent; }
    // The POD name, with "[extent]" when the extent is more than 1: "float32_t[3]", "bool_t", "string".
    std::string text() const;

    bool operator==(const DataType&) const = default;

private:
    PlainOldDataType mPod = kUnknownPOD;
    uint8_t mExtent = 0;
};

}  // namespace Veltra::abc
