// Names and payload sizes of the binary element type codes.
#include "binary/BinaryElementType.h"

using enum BinaryElementType;

namespace {

// The numeric families in code order: their first code, component size and name stem.
struct NumericFamily {
    // Code of the one-component variant. The lookups reach the two-, three- and four-component
    // variants by adding 1 to 3, so the four codes of a family must stay consecutive in the
    // enumeration.
    BinaryElementType first;
    int componentSize;
    const char* names[4];
};

constexpr NumericFamily kNumericFamilies[] = {
    {INT8, 1, {"INT8", "INT8_2", "INT8_3", "INT8_4"}},
    {UINT8, 1, {"UINT8", "UINT8_2", "UINT8_3", "UINT8_4"}},
    {INT16, 2, {"INT16", "INT16_2", "INT16_3", "INT16_4"}},
    {UINT16, 2, {"UINT16", "UINT16_2", "UINT16_3", "UINT16_4"}},
    {INT32, 4, {"INT32", "INT32_2", "INT32_3", "INT32_4"}},
    {UINT32, 4, {"UINT32", "UINT32_2", "UINT32_3", "UINT32_4"}},
    {INT64, 8, {"INT64", "INT64_2", "INT64_3", "INT64_4"}},
    {UINT64, 8, {"UINT64", "UINT64_2", "UINT64_3", "UINT64_4"}},
    {FLOAT, 4, {"FLOAT", "FLOAT_2", "FLOAT_3", "FLOAT_4"}},
    {DOUBLE, 8, {"DOUBLE", "DOUBLE_2", "DOUBLE_3", "DOUBLE_4"}},
};

// Tests each family's half-open range of four codes. Null means that the code is not numeric,
// which the callers turn into false, 0 or a different name.
const NumericFamily* numericFamilyOf(int32_t type) {
    for (const NumericFamily& family : kNumericFamilies)
        if (type >= typeCode(family.first) && type < typeCode(family.first) + 4) return &family;
    return nullptr;
}

}  // namespace

const char* binaryElementTypeName(int32_t type) {
    switch (static_cast<BinaryElementType>(type)) {
        case BLOB: return "BLOB";
        case GROUP: return "GROUP";
        case TABLE: return "TABLE";
        case BOOL: return "BOOL";
        case STRING: return "STRING";
        default: break;
    }
    // The distance from the family's first code is the index of the name: FLOAT_3 lies 2 past
    // FLOAT and picks names[2].
    if (const NumericFamily* family = numericFamilyOf(type)) return family->names[type - typeCode(family->first)];
    return "UNKNOWN";
}

bool isNumericBinaryElementType(int32_t type) { return numericFamilyOf(type) != nullptr; }

int numericComponentCount(int32_t type) {
    const NumericFamily* family = numericFamilyOf(type);
    // The distance is 0 to 3, so DOUBLE_2 gives 1 + 1 = 2. Zero is left to mean a type that is not
    // numeric.
    return family ? static_cast<int>(type - typeCode(family->first)) + 1 : 0;
}

// The size of one component, not of the whole payload: UINT16_3 gives 2, and its three components
// take 6 bytes.
int numericComponentSize(int32_t type) {
    const NumericFamily* family = numericFamilyOf(type);
    return family ? family->componentSize : 0;
}

// The writer asks this before it puts out the id, so an element of an unknown type fails without
// leaving a partial record.
bool isValidBinaryElementType(int32_t type) {
    return type == typeCode(BLOB) || type == typeCode(GROUP) || type == typeCode(TABLE) ||
           type == typeCode(BOOL) || type == typeCode(STRING) || isNumericBinaryElementType(type);
}
