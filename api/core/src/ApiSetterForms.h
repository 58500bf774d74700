// The value forms of the ApiItem setters, in one table each for the scalar and the array forms: the type the
// setter takes, the node model's store operation for it and how an action line shows the value. The setters
// (ApiItemSetters.cpp) are generated from these tables.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"
#include "nodes/Attribute.h"

namespace Veltra::setterforms {

// X(form name, argument type, store operation of AttributeOps, value text buffer size, format, arguments of v).
// A text longer than its buffer is cut to one character less than the buffer.
#define VELTRA_API_SCALAR_SETTER_FORMS(X)                                                                     \
    X(Bool, bool, setBool, 8, "%s", v ? "TRUE" : "FALSE")                                                      \
    X(Int, int, setInt, 25, "%d", v)                                                                           \
    X(Int2, const Vec2<int>&, setInt2, 50, "(%d, %d)", v.x, v.y)                                               \
    X(Int3, const Vec3<int>&, setInt3, 75, "(%d, %d, %d)", v.x, v.y, v.z)                                      \
    X(Int4, const Vec4<int>&, setInt4, 100, "(%d, %d, %d, %d)", v.x, v.y, v.z, v.w)                            \
    X(Float, float, setFloat, 25, "%f", double(v))                                                             \
    X(Float2, const Vec2<float>&, setFloat2, 50, "(%f, %f)", double(v.x), double(v.y))                         \
    X(Float3, const Vec3<float>&, setFloat3, 75, "(%f, %f, %f)", double(v.x), double(v.y), double(v.z))        \
    X(Float4, const Vec4<float>&, setFloat4, 100, "(%f, %f, %f, %f)", double(v.x), double(v.y), double(v.z),   \
      double(v.w))                                                                                             \
    X(Matrix, const Matrix<float>&, setMatrix, 512, "((%f, %f, %f, %f)  (%f, %f, %f, %f)  (%f, %f, %f, %f)",   \
      double(v.m[0][0]), double(v.m[0][1]), double(v.m[0][2]), double(v.m[0][3]), double(v.m[1][0]),           \
      double(v.m[1][1]), double(v.m[1][2]), double(v.m[1][3]), double(v.m[2][0]), double(v.m[2][1]),           \
      double(v.m[2][2]), double(v.m[2][3]))                                                                    \
    X(Text, const char*, setString, 1024, "'%s'", v != nullptr ? v : "")

// X(form name, element type, type name in action lines, array store operation of Attribute, attribute value
// type of the elements). The animation members (ApiItemAnimation.cpp) take their types from this table too.
#define VELTRA_API_ARRAY_SETTER_FORMS(X)                                \
    X(BoolArray, bool, "bool", setBoolArray, AT_BOOL)                   \
    X(IntArray, int, "int32_t", setIntArray, AT_INT)                    \
    X(Int2Array, Vec2<int>, "int32_2", setInt2Array, AT_INT2)           \
    X(Int3Array, Vec3<int>, "int32_3", setInt3Array, AT_INT3)           \
    X(Int4Array, Vec4<int>, "int32_4", setInt4Array, AT_INT4)           \
    X(FloatArray, float, "float", setFloatArray, AT_FLOAT)              \
    X(Float2Array, Vec2<float>, "float_2", setFloat2Array, AT_FLOAT2)   \
    X(Float3Array, Vec3<float>, "float_3", setFloat3Array, AT_FLOAT3)   \
    X(Float4Array, Vec4<float>, "float_4", setFloat4Array, AT_FLOAT4)   \
    X(MatrixArray, Matrix<float>, "matrix", setMatrixArray, AT_MATRIX)  \
    X(TextArray, const char*, "string", setStringArray, AT_STRING)      \
    X(ByteArray, uint8_t, "uint8_t", setByteArray, AT_BYTE)

// Hands a value to a store operation; a text goes with its size counting the terminating zero (0 for null).
template <typename Store, typename Value>
void store(Store operation, Attribute& attribute, const Value& value) {
    operation(attribute, value);
}
inline void store(void (*operation)(Attribute&, const char*, uint64_t), Attribute& attribute, const char* text) {
    operation(attribute, text, text != nullptr ? std::strlen(text) + 1 : 0);
}

// One struct per scalar form: Arg, kTextSize, store(attribute, v) and format(text, v).
#define VELTRA_API_SCALAR_FORM_STRUCT(Name, Param, Operation, Size, Format, ...)                           \
    struct Name##Form {                                                                                     \
        using Arg = Param;                                                                                  \
        static constexpr size_t kTextSize = Size;                                                           \
        static void store(Attribute& a, Arg v) { setterforms::store(a.info().ops.Operation, a, v); }       \
        static void format(char (&text)[Size], Arg v) { std::snprintf(text, Size, Format, __VA_ARGS__); } \
    };
VELTRA_API_SCALAR_SETTER_FORMS(VELTRA_API_SCALAR_FORM_STRUCT)
#undef VELTRA_API_SCALAR_FORM_STRUCT

// One struct per array form: Element, kTypeName, kType and store(attribute, array).
#define VELTRA_API_ARRAY_FORM_STRUCT(Name, ElementType, TypeName, Operation, AttrType)               \
    struct Name##Form {                                                                               \
        using Element = ElementType;                                                                  \
        static constexpr const char* kTypeName = TypeName;                                            \
        static constexpr AttributeType kType = AttrType;                                              \
        static void store(Attribute& a, const RefPtr<ConstRefArray<Element>>& array) { a.Operation(array); } \
    };
VELTRA_API_ARRAY_SETTER_FORMS(VELTRA_API_ARRAY_FORM_STRUCT)
#undef VELTRA_API_ARRAY_FORM_STRUCT

}  // namespace Veltra::setterforms
