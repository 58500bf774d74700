// Positions, velocities and face sets of the geometry schemas.
#include "importers/alembic/archive/IGeomSchema.h"

namespace Veltra::abc {

// Opens what the geometry schemas share, the positions and optional velocities, and finds face
// sets among the child objects. Face sets are looked up through mObject on each call, so an
// instance offers those of its source.
IGeomSchema::IGeomSchema(const IObject& object, const std::string& name, ErrorPolicy policy)
    : ISchema(object, name, policy) {
    if (!valid()) return;
    mPositions = IP3fArrayProperty(*this, "P", policy);
    mVelocities = optionalProperty<IV3fArrayProperty>(".velocities");
}

std::vector<std::string> IGeomSchema::getFaceSetNames() const {
    std::vector<std::string> names;
    const size_t count = mObject.getNumChildren();
    for (size_t i = 0; i < count; ++i) {
        // A header can be null after a quiet read failure; such a child is skipped.
        const ObjectHeader* header = mObject.getChildHeader(i);
        if (header && IFaceSet::matches(*header)) names.push_back(header->name);
    }
    return names;
}

bool IGeomSchema::hasFaceSet(const std::string& name) const {
    const ObjectHeader* header = mObject.getChildHeader(name);
    return header && IFaceSet::matches(*header);
}

IFaceSet IGeomSchema::getFaceSet(const std::string& name) const {
    // Testing the header first makes a missing name, or a child that is no face set, yield an
    // empty face set without opening anything.
    if (!hasFaceSet(name)) return IFaceSet();
    return IFaceSet(mObject.getChild(name), getErrorPolicy());
}

}  // namespace Veltra::abc
