// What every schema shares: the compound of the schema's properties on its object (".geom", ".xform" …),
// taken as a compound property, the object it belongs to, and the two compounds of extra data, the arbitrary
// geometry parameters (".arbGeomParams") and the user properties (".userProperties").
#pragma once

#include <string>

#include "importers/alembic/archive/ICompoundProperty.h"
#include "importers/alembic/archive/IObject.h"
#include "importers/alembic/archive/TimeSampling.h"

namespace Veltra::abc {

class ISchema : public ICompoundProperty {
public:
    ISchema() = default;

    const IObject& getObject() const { return mObject; }
    // Invalid when the schema holds none.
    ICompoundProperty getArbGeomParams() const { return optionalCompound(".arbGeomParams"); }
    ICompoundProperty getUserProperties() const { return optionalCompound(".userProperties"); }

protected:
    // The compound name of object's properties, under policy.
    ISchema(const IObject& object, const std::string& name, ErrorPolicy policy);

    ICompoundProperty optionalCompound(const std::string& name) const;
    // The property name when the schema holds one (a property of another type is reported by the policy),
    // else an invalid one.
    template <typename Property>
    Property optionalProperty(const std::string& name) const {
        if (!getPropertyHeader(name)) return Property();
        return Property(*this, name, getErrorPolicy());
    }
    // sampling, or the archive's default one when sampling is null.
    TimeSamplingPtr orDefault(TimeSamplingPtr sampling) const;

    IObject mObject;
    // The archive's first sampling, the default one every archive has.
    TimeSamplingPtr mDefaultSampling;
};

}  // namespace Veltra::abc
