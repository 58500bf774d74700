// The type codes of binary table elements, their names and the byte sizes of their fixed payloads.
#pragma once

#include <cstdint>

enum class BinaryElementType : int32_t {
    BLOB = 1,
    GROUP = 2,
    TABLE = 3,
    BOOL = 20,
    STRING = 21,
    INT8 = 100, INT8_2 = 101, INT8_3 = 102, INT8_4 = 103,
    UINT8 = 110, UINT8_2 = 111, UINT8_3 = 112, UINT8_4 = 113,
    INT16 = 120, INT16_2 = 121, INT16_3 = 122, INT16_4 = 123,
    UINT16 = 130, UINT16_2 = 131, UINT16_3 = 132, UINT16_4 = 133,
    INT32 = 140, INT32_2 = 141, INT32_3 = 142, INT32_4 = 143,
    UINT32 = 150, UINT32_2 = 151, UINT32_3 = 152, UINT32_4 = 153,
    INT64 = 160, INT64_2 = 161, INT64_3 = 162, INT64_4 = 163,
    UINT64 = 170, UINT64_2 = 171, UINT64_3 = 172, UINT64_4 = 173,
    FLOAT = 180, FLOAT_2 = 181, FLOAT_3 = 182, FLOAT_4 = 183,
    DOUBLE = 190, DOUBLE_2 = 191, DOUBLE_3 = 192, DOUBLE_4 = 193,
};

// The code as stored in an element record and in the stream.
constexpr int32_t typeCode(BinaryElementType type) { return static_cast<int32_t>(type); }

// The name of a type code ("INT32", "FLOAT_4", ...), or "UNKNOWN" for a code that is not in the list.
const char* binaryElementTypeName(int32_t type);

// True for the numeric codes 100..193 of the list (scalars and their 2-, 3- and 4-component vectors).
bool isNumericBinaryElementType(int32_t type);
// Number of components (1 to 4) of a numeric code; 0 for every other code.
int numericComponentCount(int32_t type);
// Byte size of one component of a numeric code; 0 for every other code.
int numericComponentSize(int32_t type);
// Payload bytes of a numeric code (components x component size); 0 for every other code.
inline int numericPayloadSize(int32_t type) { return numericComponentCount(type) * numericComponentSize(type); }

// True for every code a stream may hold.
bool isValidBinaryElementType(int32_t type);
