// Points: their properties and sample count.
#include "importers/alembic/archive/IPoints.h"

#include <algorithm>

namespace Veltra::abc {

// Opens the ids and optional widths of a points object on top of the shared positions.
IPointsSchema::IPointsSchema(const IObject& object, ErrorPolicy policy)
    : IGeomSchema(object, getDefaultSchemaName(), policy) {
    if (!valid()) return;
    mIds = IUInt64ArrayProperty(*this, ".pointIds", policy);
    mWidths = optionalProperty<IFloatGeomParam>(".widths");
}

// Positions and ids can hold different numbers of samples, so the longer one counts.
size_t IPointsSchema::getNumSamples() const { return std::max(mPositions.getNumSamples(), mIds.getNumSamples()); }

}  // namespace Veltra::abc
