// An array property of one trait: opening checks the data type and the trait's interpretation, and a read
// gives a typed view of the shared sample.
#pragma once

#include <string>

#include "importers/alembic/archive/IArrayProperty.h"
#include "importers/alembic/archive/TypedArraySample.h"

namespace Veltra::abc {

template <typename Traits>
class ITypedArrayProperty : public IArrayProperty {
public:
    using traits_type = Traits;
    using value_type = typename Traits::value_type;
    using sample_type = TypedArraySample<Traits>;

    ITypedArrayProperty() = default;
    // A property of another type throws abc::Exception naming its path or, quietly, gives an invalid one.
    ITypedArrayProperty(const ICompoundProperty& parent, const std::string& name)
        : ITypedArrayProperty(parent, name, parent.getErrorPolicy()) {}
    ITypedArrayProperty(const ICompoundProperty& parent, const std::string& name, ErrorPolicy policy)
        : IArrayProperty(parent, name, policy) {
        requireMatch(valid() && matches(getHeader()), traitsText<Traits>());
    }

    static bool matches(const PropertyHeader& header) {
        return header.isArray() && matchesTraits<Traits>(header.dataType, header.metaData);
    }

    // An invalid sample for an invalid property or, quietly, a failed read.
    sample_type getValue(const ISampleSelector& selector = {}) const {
        return guard(sample_type(), [&] { return sample_type(get(selector)); });
    }
};

using IBoolArrayProperty = ITypedArrayProperty<BooleanTPTraits>;
using IUcharArrayProperty = ITypedArrayProperty<Uint8TPTraits>;
using ICharArrayProperty = ITypedArrayProperty<Int8TPTraits>;
using IInt32ArrayProperty = ITypedArrayProperty<Int32TPTraits>;
using IUInt32ArrayProperty = ITypedArrayProperty<Uint32TPTraits>;
using IUInt64ArrayProperty = ITypedArrayProperty<Uint64TPTraits>;
using IFloatArrayProperty = ITypedArrayProperty<Float32TPTraits>;
using IDoubleArrayProperty = ITypedArrayProperty<Float64TPTraits>;
using IStringArrayProperty = ITypedArrayProperty<StringTPTraits>;
using IV2fArrayProperty = ITypedArrayProperty<V2fTPTraits>;
using IV3fArrayProperty = ITypedArrayProperty<V3fTPTraits>;
using IP3fArrayProperty = ITypedArrayProperty<P3fTPTraits>;
using IN3fArrayProperty = ITypedArrayProperty<N3fTPTraits>;

}  // namespace Veltra::abc
