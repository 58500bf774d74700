// The value types a typed property reads: each trait names its plain data type, extent, C++ value type and,
// for the geometric ones, the "interpretation" metadata a property of that trait carries.
#pragma once

#include <Imath/ImathVec.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "importers/alembic/archive/DataType.h"
#include "importers/alembic/archive/PropertyHeader.h"

namespace Veltra::abc {

template <PlainOldDataType Pod, uint8_t Extent, typename Value>
struct TypedPropertyTraits {
    using value_type = Value;
    static constexpr PlainOldDataType pod = Pod;
    static constexpr uint8_t extent = Extent;
    static DataType dataType() { return DataType(Pod, Extent); }
};

struct BooleanTPTraits : TypedPropertyTraits<kBooleanPOD, 1, bool> {
    static constexpr std::string_view interpretation{};
};
struct Uint8TPTraits : TypedPropertyTraits<kUint8POD, 1, uint8_t> {
    static constexpr std::string_view interpretation{};
};
struct Int8TPTraits : TypedPropertyTraits<kInt8POD, 1, int8_t> {
    static constexpr std::string_view interpretation{};
};
struct Int32TPTraits : TypedPropertyTraits<kInt32POD, 1, int32_t> {
    static constexpr std::string_view interpretation{};
};
struct Uint32TPTraits : TypedPropertyTraits<kUint32POD, 1, uint32_t> {
    static constexpr std::string_view interpretation{};
};
struct Uint64TPTraits : TypedPropertyTraits<kUint64POD, 1, uint64_t> {
    static constexpr std::string_view interpretation{};
};
struct Float32TPTraits : TypedPropertyTraits<kFloat32POD, 1, float> {
    static constexpr std::string_view interpretation{};
};
struct Float64TPTraits : TypedPropertyTraits<kFloat64POD, 1, double> {
    static constexpr std::string_view interpretation{};
};
struct StringTPTraits : TypedPropertyTraits<kStringPOD, 1, std::string> {
    static constexpr std::string_view interpretation{};
};
struct V2fTPTraits : TypedPropertyTraits<kFloat32POD, 2, Imath::V2f> {
    static constexpr std::string_view interpretation{"vector"};
};
struct V3fTPTraits : TypedPropertyTraits<kFloat32POD, 3, Imath::V3f> {
    static constexpr std::string_view interpretation{"vector"};
};
struct P3fTPTraits : TypedPropertyTraits<kFloat32POD, 3, Imath::V3f> {
    static constexpr std::string_view interpretation{"point"};
};
struct N3fTPTraits : TypedPropertyTraits<kFloat32POD, 3, Imath::V3f> {
    static constexpr std::string_view interpretation{"normal"};
};

// The data type equals the trait's and, where the trait has an interpretation, so does the metadata's.
template <typename Traits>
bool matchesTraits(const DataType& type, const MetaData& metaData) {
    return type == Traits::dataType() &&
           (Traits::interpretation.empty() || metaData.get("interpretation") == Traits::interpretation);
}

// "float32_t[3] (point)": what a property of the trait holds, for error texts.
template <typename Traits>
std::string traitsText() {
    std::string text = Traits::dataType().text();
    if (!Traits::interpretation.empty()) text += " (" + std::string(Traits::interpretation) + ")";
    return text;
}

}  // namespace Veltra::abc
