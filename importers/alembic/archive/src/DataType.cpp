// Sizes and names of the plain old data types.
#include "importers/alembic/archive/DataType.h"

namespace Veltra::abc {

namespace {
// Rows are looked up by the enumerator's value, so their order must follow PlainOldDataType; a
// swapped row would give a wrong name and size without any error.
struct PodInfo {
    const char* name;
    size_t bytes;
};
constexpr PodInfo kPodInfo[kNumPlainOldDataTypes] = {
    {"bool_t", 1},   {"uint8_t", 1},   {"int8_t", 1},    {"uint16_t", 2},  {"int16_t", 2},
    {"uint32_t", 4}, {"int32_t", 4},   {"uint64_t", 8},  {"int64_t", 8},   {"float16_t", 2},
    {"float32_t", 4}, {"float64_t", 8}, {"string", 1},   {"wstring", 4},
};
}  // namespace

// A value past the table gives 0, so check before dividing by the result.
size_t podNumBytes(PlainOldDataType pod) { return pod < kNumPlainOldDataTypes ? kPodInfo[pod].bytes : 0; }

const char* podName(PlainOldDataType pod) { return pod < kNumPlainOldDataTypes ? kPodInfo[pod].name : "unknown"; }

// Extent 3 of float32_t gives "float32_t[3]"; extent 1 gives plain "float32_t".
std::string DataType::text() const {
    std::string text = podName(mPod);
    if (mExtent > 1) text += "[" + std::to_string(mExtent) + "]";
    return text;
}

}  // namespace Veltra::abc
