// The shared part of the schemas: opening their compound and their optional compounds.
#include "importers/alembic/archive/ISchema.h"

#include "importers/alembic/archive/IArchive.h"

namespace Veltra::abc {

// Opens a schema's compound from an object's properties and keeps the object and the archive's
// time sampling 0 for its subclasses.
ISchema::ISchema(const IObject& object, const std::string& name, ErrorPolicy policy)
    : ICompoundProperty(object.getProperties(), name, policy), mObject(object),
      mDefaultSampling(object.getArchive().getTimeSampling(0)) {}

ICompoundProperty ISchema::optionalCompound(const std::string& name) const {
    const PropertyHeader* header = getPropertyHeader(name);
    // An absent or differently typed property is no error here; it gives an empty compound.
    if (!header || !header->isCompound()) return ICompoundProperty();
    return ICompoundProperty(*this, name, getErrorPolicy());
}

TimeSamplingPtr ISchema::orDefault(TimeSamplingPtr sampling) const {
    if (sampling) return sampling;
    // Falls back from the property's sampling to the archive's, then to one shared default, so the
    // result is never null.
    if (mDefaultSampling) return mDefaultSampling;
    static const TimeSamplingPtr kDefault = std::make_shared<const TimeSampling>();
    return kDefault;
}

}  // namespace Veltra::abc
