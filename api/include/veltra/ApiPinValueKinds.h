// The value types that ApiNode reads from and writes into the node feeding a pin: one table from which every
// pin value member is generated.
//
// VELTRA_API_PIN_VALUE_KINDS(X) expands X(Stem, Type, Arg, Read, Write, Text) once per type: Stem names the
// reads (getPinStem, getPinStemIx), Type is the value a read gives, Arg the value a write takes, Read and Write
// are the pin's typed read and write behind them, and Text names the form whose text (and its bound) shows the
// value in the write's trace line.
#ifndef VELTRA_API_PIN_VALUE_KINDS_H
#define VELTRA_API_PIN_VALUE_KINDS_H

#include "veltra/ApiTypes.h"

#define VELTRA_API_PIN_VALUE_KINDS(X)                                                                       \
    X(Bool, bool, bool, getBool, setBool, Bool)                                                             \
    X(Float, float, float, getFloat, setFloat, Float)                                                       \
    X(Float2, Veltra::Vec2<float>, Veltra::Vec2<float>, getFloat2, setFloat2, Float2)                       \
    X(Float3, Veltra::Vec3<float>, Veltra::Vec3<float>, getFloat3, setFloat3, Float3)                       \
    X(Int, int, int, getInt, setInt, Int)                                                                   \
    X(Int2, Veltra::Vec2<int>, Veltra::Vec2<int>, getInt2, setInt2, Int2)                                   \
    X(Int3, Veltra::Vec3<int>, Veltra::Vec3<int>, getInt3, setInt3, Int3)                                   \
    X(Matrix, Veltra::Matrix<float>, const Veltra::Matrix<float>&, getMatrix, setMatrix, Matrix)            \
    X(String, const char*, const char*, getString, setString, Text)

#endif  // VELTRA_API_PIN_VALUE_KINDS_H
