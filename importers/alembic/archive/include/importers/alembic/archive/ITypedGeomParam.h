// A geometry parameter of one trait, stored either as an array property of values or as a compound of the
// values ".vals" and their indices ".indices" (indexed). A read gives the values and indices as stored, or
// the values expanded through the indices (one value per index).
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "importers/alembic/archive/GeometryScope.h"
#include "importers/alembic/archive/ITypedArrayProperty.h"

namespace Veltra::abc {

template <typename Traits>
class ITypedGeomParam : public IBaseProperty {
public:
    using traits_type = Traits;
    using value_type = typename Traits::value_type;
    using prop_type = ITypedArrayProperty<Traits>;

    class Sample {
    public:
        Sample() = default;
        Sample(TypedArraySample<Traits> values, TypedArraySample<Uint32TPTraits> indices, GeometryScope scope,
               bool indexed)
            : mValues(std::move(values)), mIndices(std::move(indices)), mScope(scope), mIndexed(indexed) {}
        bool valid() const { return mValues.valid() && (!mIndexed || mIndices.valid()); }
        const TypedArraySample<Traits>& getVals() const { return mValues; }
        // Invalid for an expanded read and for a parameter without indices.
        const TypedArraySample<Uint32TPTraits>& getIndices() const { return mIndices; }
        GeometryScope getScope() const { return mScope; }
        bool isIndexed() const { return mIndexed; }

    private:
        TypedArraySample<Traits> mValues;
        TypedArraySample<Uint32TPTraits> mIndices;
        GeometryScope mScope = kUnknownScope;
        bool mIndexed = false;
    };

    ITypedGeomParam() = default;
    // The parameter name of parent, under parent's policy or the one given. A missing parameter or one of
    // another type throws abc::Exception naming its path or, quietly, gives an invalid parameter.
    ITypedGeomParam(const ICompoundProperty& parent, const std::string& name)
        : ITypedGeomParam(parent, name, parent.getErrorPolicy()) {}
    ITypedGeomParam(const ICompoundProperty& parent, const std::string& name, ErrorPolicy policy)
        : IBaseProperty(nullptr, childPropertyPath(parent.getFullName(), name), parent.getArchiveName(), policy) {
        const PropertyHeader* header = parent.getPropertyHeader(name);
        if (!header) {
            fail(parent.valid() ? "does not exist" : "cannot be opened: its compound is not valid");
            return;
        }
        if (!matches(*header)) {
            fail("is no geometry parameter of " + traitsText<Traits>());
            return;
        }
        if (header->isCompound()) {
            const ICompoundProperty compound(parent, name, policy);
            mValues = prop_type(compound, ".vals", policy);
            mIndices = IUInt32ArrayProperty(compound, ".indices", policy);
            mIndexed = true;
        } else {
            mValues = prop_type(parent, name, policy);
        }
        mHeader = header;
    }

    // An array property of the trait, or a compound whose "podName", "podExtent" and (where the trait has
    // one) "interpretation" are the trait's.
    static bool matches(const PropertyHeader& header) {
        if (header.isArray()) return prop_type::matches(header);
        if (!header.isCompound()) return false;
        const MetaData& metaData = header.metaData;
        return metaData.get("podName") == podName(Traits::pod) &&
               metaData.get("podExtent") == std::to_string(Traits::extent) &&
               (Traits::interpretation.empty() || metaData.get("interpretation") == Traits::interpretation);
    }

    // The values are valid and, for the compound form, the indices too.
    bool valid() const {
        return IBaseProperty::valid() && mValues.valid() && (!mIndexed || mIndices.valid());
    }
    explicit operator bool() const { return valid(); }
    bool isIndexed() const { return mIndexed; }
    // From the values' "geoScope", or the parameter's own when the values carry none.
    GeometryScope getScope() const {
        return GetGeometryScope(mValues.getMetaData().contains("geoScope") ? mValues.getMetaData() : getMetaData());
    }
    size_t getNumSamples() const {
        if (!valid()) return 0;
        return mIndexed ? std::max(mValues.getNumSamples(), mIndices.getNumSamples()) : mValues.getNumSamples();
    }
    bool isConstant() const { return mValues.isConstant() && (!mIndexed || mIndices.isConstant()); }
    TimeSamplingPtr getTimeSampling() const { return mValues.getTimeSampling(); }

    const prop_type& getValueProperty() const { return mValues; }
    // Invalid for a parameter without indices.
    const IUInt32ArrayProperty& getIndexProperty() const { return mIndices; }

    // Values and indices as stored. An invalid sample for an invalid parameter or, quietly, a failed read.
    Sample getIndexed(const ISampleSelector& selector = {}) const {
        if (!valid()) return Sample();
        return guard(Sample(), [&] {
            return Sample(TypedArraySample<Traits>(mValues.get(selector)),
                          mIndexed ? TypedArraySample<Uint32TPTraits>(mIndices.get(selector))
                                   : TypedArraySample<Uint32TPTraits>(),
                          getScope(), mIndexed);
        });
    }

    // One value per index (the values as stored without indices). An index past the values is refused.
    Sample getExpanded(const ISampleSelector& selector = {}) const {
        const Sample stored = getIndexed(selector);
        if (!stored.valid() || !mIndexed) return stored;
        return guard(Sample(), [&] {
            return Sample(expand(stored.getVals(), stored.getIndices()), TypedArraySample<Uint32TPTraits>(),
                          stored.getScope(), false);
        });
    }

private:
    TypedArraySample<Traits> expand(const TypedArraySample<Traits>& values,
                                    const TypedArraySample<Uint32TPTraits>& indices) const {
        const size_t count = indices.size();
        const size_t available = values.size();
        const uint32_t* index = indices.get();
        for (size_t i = 0; i < count; ++i)
            if (index[i] >= available)
                throw Exception("Alembic archive '" + getArchiveName() + "': geometry parameter '" + getFullName() +
                                "' has index " + std::to_string(index[i]) + " past its " + std::to_string(available) +
                                " values");
        const value_type* source = values.get();
        const Dimensions dimensions{count};
        if constexpr (Traits::pod == kStringPOD) {
            std::vector<std::string> expanded(count);
            for (size_t i = 0; i < count; ++i) expanded[i] = source[index[i]];
            return TypedArraySample<Traits>(
                std::make_shared<const ArraySample>(Traits::dataType(), dimensions, std::move(expanded)));
        } else {
            constexpr size_t kDigestBytes = 16;
            const size_t numBytes = count * sizeof(value_type);
            auto bytes = std::make_unique_for_overwrite<uint8_t[]>(kDigestBytes + numBytes);
            std::memset(bytes.get(), 0, kDigestBytes);
            uint8_t* out = bytes.get() + kDigestBytes;
            for (size_t i = 0; i < count; ++i)
                std::memcpy(out + i * sizeof(value_type), source + index[i], sizeof(value_type));
            return TypedArraySample<Traits>(
                std::make_shared<const ArraySample>(Traits::dataType(), dimensions, std::move(bytes), numBytes));
        }
    }

    prop_type mValues;
    IUInt32ArrayProperty mIndices;
    bool mIndexed = false;
};

using IBoolGeomParam = ITypedGeomParam<BooleanTPTraits>;
using IInt32GeomParam = ITypedGeomParam<Int32TPTraits>;
using IUInt32GeomParam = ITypedGeomParam<Uint32TPTraits>;
using IFloatGeomParam = ITypedGeomParam<Float32TPTraits>;
using IDoubleGeomParam = ITypedGeomParam<Float64TPTraits>;
using IStringGeomParam = ITypedGeomParam<StringTPTraits>;
using IV2fGeomParam = ITypedGeomParam<V2fTPTraits>;
using IV3fGeomParam = ITypedGeomParam<V3fTPTraits>;
using IP3fGeomParam = ITypedGeomParam<P3fTPTraits>;
using IN3fGeomParam = ITypedGeomParam<N3fTPTraits>;

// A texture-coordinate set: a V2f parameter whose "notUV" is not "1", of varying, vertex or face-varying
// scope.
bool isUV(const PropertyHeader& header);

}  // namespace Veltra::abc
