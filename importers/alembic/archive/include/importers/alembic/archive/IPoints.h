// The points schema ("AbcGeom_Points_v1", compound ".geom"): positions, point ids (".pointIds") and, when
// stored, velocities and widths (".widths").
#pragma once

#include "importers/alembic/archive/IGeomSchema.h"
#include "importers/alembic/archive/ISchemaObject.h"
#include "importers/alembic/archive/ITypedGeomParam.h"

namespace Veltra::abc {

class IPointsSchema : public IGeomSchema {
public:
    static constexpr const char* getSchemaTitle() { return kPointsSchemaTitle.data(); }
    static constexpr const char* getDefaultSchemaName() { return ".geom"; }

    IPointsSchema() = default;
    IPointsSchema(const IObject& object, ErrorPolicy policy);

    // The larger of the positions' and the ids' sample counts.
    size_t getNumSamples() const;
    bool isConstant() const { return mPositions.isConstant() && mIds.isConstant(); }
    // The positions' sampling; the archive's first one when the points have no valid positions.
    TimeSamplingPtr getTimeSampling() const { return orDefault(mPositions.getTimeSampling()); }

    const IUInt64ArrayProperty& getIdsProperty() const { return mIds; }
    // Invalid when the points have none.
    const IFloatGeomParam& getWidthsParam() const { return mWidths; }

private:
    IUInt64ArrayProperty mIds;
    IFloatGeomParam mWidths;
};

using IPoints = ISchemaObject<IPointsSchema>;

}  // namespace Veltra::abc
