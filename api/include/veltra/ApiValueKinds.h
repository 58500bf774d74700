// The value kinds that ApiItem reads out of attributes: one table from which every getter is generated.
//
// VELTRA_API_VALUE_KINDS(X) expands X(Stem, Type, Read) once per kind: Stem names the members (getStem,
// getStemIx), Type is the value a plug-in receives, Read is the node model's typed read behind it. Eleven
// single values, then twelve arrays; an array is a borrowed view of the attribute's own elements.
#ifndef VELTRA_API_VALUE_KINDS_H
#define VELTRA_API_VALUE_KINDS_H

#include "veltra/ApiTypes.h"

#define VELTRA_API_VALUE_KINDS(X)                                                  \
    X(Bool, bool, getBool)                                                         \
    X(Int, int, getInt)                                                            \
    X(Int2, Veltra::Vec2<int>, getInt2)                                            \
    X(Int3, Veltra::Vec3<int>, getInt3)                                            \
    X(Int4, Veltra::Vec4<int>, getInt4)                                            \
    X(Float, float, getFloat)                                                      \
    X(Float2, Veltra::Vec2<float>, getFloat2)                                      \
    X(Float3, Veltra::Vec3<float>, getFloat3)                                      \
    X(Float4, Veltra::Vec4<float>, getFloat4)                                      \
    X(Matrix, Veltra::Matrix<float>, getMatrix)                                    \
    X(String, const char*, getString)                                              \
    X(BoolArray, Veltra::ApiArray<bool>, getBoolArray)                             \
    X(IntArray, Veltra::ApiArray<int>, getIntArray)                                \
    X(Int2Array, Veltra::ApiArray<Veltra::Vec2<int> >, getInt2Array)               \
    X(Int3Array, Veltra::ApiArray<Veltra::Vec3<int> >, getInt3Array)               \
    X(Int4Array, Veltra::ApiArray<Veltra::Vec4<int> >, getInt4Array)               \
    X(FloatArray, Veltra::ApiArray<float>, getFloatArray)                          \
    X(Float2Array, Veltra::ApiArray<Veltra::Vec2<float> >, getFloat2Array)         \
    X(Float3Array, Veltra::ApiArray<Veltra::Vec3<float> >, getFloat3Array)         \
    X(Float4Array, Veltra::ApiArray<Veltra::Vec4<float> >, getFloat4Array)         \
    X(MatrixArray, Veltra::ApiArray<Veltra::Matrix<float> >, getMatrixArray)       \
    X(StringArray, Veltra::ApiArray<char const*>, getStringArray)                  \
    X(ByteArray, Veltra::ApiArray<unsigned char>, getByteArray)

#endif  // VELTRA_API_VALUE_KINDS_H
