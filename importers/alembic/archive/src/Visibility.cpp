// Finding an object's visibility property.
#include "importers/alembic/archive/Visibility.h"

namespace Veltra::abc {

// An object without a "visible" property, or with one that does not match, gives a default
// ICharProperty instead of opening it.
ICharProperty GetVisibilityProperty(const IObject& object) {
    const ICompoundProperty properties = object.getProperties();
    const PropertyHeader* header = properties.getPropertyHeader("visible");
    if (!header || !ICharProperty::matches(*header)) return ICharProperty();
    return ICharProperty(properties, "visible");
}

}  // namespace Veltra::abc
