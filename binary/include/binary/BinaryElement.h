// One typed element of a binary table or group: id, type code, inline value and shared object.
//
// Booleans and numbers (scalars and Vec2/Vec3/Vec4 of them) live in the inline value, components packed
// x, y, z, w; blobs, groups, tables and texts are shared objects. The value types and their codes are
// listed by BinaryValueTraits.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "binary/BinaryElementType.h"
#include "foundation/RefCounter.h"
#include "foundation/VectorTypes.h"

class BinaryBlob;
class BinaryGroup;
class BinaryTable;

// Maps each value type of the typed operations to its element type code.
template <typename T>
struct BinaryValueTraits;

#define VELTRA_BINARY_VALUE_FAMILY(T, CODE)                                                               \
    template <>                                                                                           \
    struct BinaryValueTraits<T> {                                                                         \
        static constexpr BinaryElementType code = BinaryElementType::CODE;                               \
    };                                                                                                    \
    template <>                                                                                           \
    struct BinaryValueTraits<Veltra::Vec2<T>> {                                                           \
        static constexpr BinaryElementType code = BinaryElementType::CODE##_2;                            \
    };                                                                                                    \
    template <>                                                                                           \
    struct BinaryValueTraits<Veltra::Vec3<T>> {                                                           \
        static constexpr BinaryElementType code = BinaryElementType::CODE##_3;                            \
    };                                                                                                    \
    template <>                                                                                           \
    struct BinaryValueTraits<Veltra::Vec4<T>> {                                                           \
        static constexpr BinaryElementType code = BinaryElementType::CODE##_4;                            \
    };

VELTRA_BINARY_VALUE_FAMILY(int8_t, INT8)
VELTRA_BINARY_VALUE_FAMILY(uint8_t, UINT8)
VELTRA_BINARY_VALUE_FAMILY(int16_t, INT16)
VELTRA_BINARY_VALUE_FAMILY(uint16_t, UINT16)
VELTRA_BINARY_VALUE_FAMILY(int32_t, INT32)
VELTRA_BINARY_VALUE_FAMILY(uint32_t, UINT32)
VELTRA_BINARY_VALUE_FAMILY(int64_t, INT64)
VELTRA_BINARY_VALUE_FAMILY(uint64_t, UINT64)
VELTRA_BINARY_VALUE_FAMILY(float, FLOAT)
VELTRA_BINARY_VALUE_FAMILY(double, DOUBLE)
#undef VELTRA_BINARY_VALUE_FAMILY

template <>
struct BinaryValueTraits<bool> {
    static constexpr BinaryElementType code = BinaryElementType::BOOL;
};

// A value type held inline in an element (bool or a numeric scalar or vector).
template <typename T>
concept BinaryInlineValue = requires { BinaryValueTraits<T>::code; } && std::is_trivially_copyable_v<T>;

struct BinaryElement {
    // Room for the largest inline value, four 64-bit components.
    static constexpr size_t kValueSize = 32;

    int32_t id = 0;
    int32_t type = 0;
    alignas(8) unsigned char value[kValueSize] = {};
    // The blob, group, table or RefString of the element, or null.
    RefPtr<RefCounter> object;

    BinaryElement() = default;
    BinaryElement(int32_t elementId, int32_t elementType) : id(elementId), type(elementType) {}

    // An element holding an inline value; a bool is stored as one byte, 0 or 1.
    template <BinaryInlineValue T>
    static BinaryElement withValue(int32_t elementId, const T& v) {
        static_assert(sizeof(T) <= kValueSize);
        BinaryElement element(elementId, typeCode(BinaryValueTraits<T>::code));
        if constexpr (std::is_same_v<T, bool>) {
            element.value[0] = v ? 1 : 0;
        } else {
            std::memcpy(element.value, &v, sizeof(T));
        }
        return element;
    }

    // The inline value read as T; a bool reads as true when its byte is not 0.
    template <BinaryInlineValue T>
    T valueAs() const {
        if constexpr (std::is_same_v<T, bool>) {
            return value[0] != 0;
        } else {
            T v;
            std::memcpy(&v, value, sizeof(T));
            return v;
        }
    }
};
