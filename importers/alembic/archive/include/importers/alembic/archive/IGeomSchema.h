// What the polygon mesh, subdivision surface, curves and points schemas share: positions ("P") and
// velocities (".velocities"), and for the two surfaces their face sets, the child objects of the face-set
// schema.
#pragma once

#include <string>
#include <vector>

#include "importers/alembic/archive/IFaceSet.h"
#include "importers/alembic/archive/ISchema.h"
#include "importers/alembic/archive/ITypedArrayProperty.h"

namespace Veltra::abc {

class IGeomSchema : public ISchema {
public:
    IGeomSchema() = default;

    const IP3fArrayProperty& getPositionsProperty() const { return mPositions; }
    // Invalid when the schema has none.
    const IV3fArrayProperty& getVelocitiesProperty() const { return mVelocities; }

    // The names of the object's face-set children, in child order.
    std::vector<std::string> getFaceSetNames() const;
    bool hasFaceSet(const std::string& name) const;
    // Invalid when the object has no face set of that name.
    IFaceSet getFaceSet(const std::string& name) const;

protected:
    IGeomSchema(const IObject& object, const std::string& name, ErrorPolicy policy);

    IP3fArrayProperty mPositions;
    IV3fArrayProperty mVelocities;
};

}  // namespace Veltra::abc
