// A scalar property of one trait (bool, int8 ... float64, string, V2f, V3f): opening checks the data type and
// the trait's interpretation, and a read gives the value itself.
#pragma once

#include <string>

#include "importers/alembic/archive/IScalarProperty.h"
#include "importers/alembic/archive/PropertyTraits.h"

namespace Veltra::abc {

template <typename Traits>
class ITypedScalarProperty : public IScalarProperty {
public:
    using traits_type = Traits;
    using value_type = typename Traits::value_type;

    ITypedScalarProperty() = default;
    // A property of another type throws abc::Exception naming its path or, quietly, gives an invalid one.
    ITypedScalarProperty(const ICompoundProperty& parent, const std::string& name)
        : ITypedScalarProperty(parent, name, parent.getErrorPolicy()) {}
    ITypedScalarProperty(const ICompoundProperty& parent, const std::string& name, ErrorPolicy policy)
        : IScalarProperty(parent, name, policy) {
        requireMatch(valid() && matches(getHeader()), traitsText<Traits>());
    }

    static bool matches(const PropertyHeader& header) {
        return header.isScalar() && matchesTraits<Traits>(header.dataType, header.metaData);
    }

    // The value-initialised value for an invalid property or, quietly, a failed read.
    value_type getValue(const ISampleSelector& selector = {}) const {
        value_type value{};
        get(&value, selector);
        return value;
    }
};

using IBoolProperty = ITypedScalarProperty<BooleanTPTraits>;
using IUcharProperty = ITypedScalarProperty<Uint8TPTraits>;
using ICharProperty = ITypedScalarProperty<Int8TPTraits>;
using IInt32Property = ITypedScalarProperty<Int32TPTraits>;
using IUInt32Property = ITypedScalarProperty<Uint32TPTraits>;
using IUInt64Property = ITypedScalarProperty<Uint64TPTraits>;
using IFloatProperty = ITypedScalarProperty<Float32TPTraits>;
using IDoubleProperty = ITypedScalarProperty<Float64TPTraits>;
using IStringProperty = ITypedScalarProperty<StringTPTraits>;
using IV2fProperty = ITypedScalarProperty<V2fTPTraits>;
using IV3fProperty = ITypedScalarProperty<V3fTPTraits>;

}  // namespace Veltra::abc
