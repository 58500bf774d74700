// The curves schema ("AbcGeom_Curve_v2", compound ".geom"): positions, vertex counts per curve ("nVertices"),
// the curve type, wrap and basis ("curveBasisAndType", four bytes: type, wrap, basis, basis step) and, when
// stored, velocities, widths ("width") and texture coordinates ("uv").
#pragma once

#include <cstdint>

#include "importers/alembic/archive/IGeomSchema.h"
#include "importers/alembic/archive/IScalarProperty.h"
#include "importers/alembic/archive/ISchemaObject.h"
#include "importers/alembic/archive/ITypedGeomParam.h"
#include "importers/alembic/archive/MeshTopologyVariance.h"

namespace Veltra::abc {

enum CurveType { kCubic = 0, kLinear = 1, kVariableOrder = 2 };
enum CurvePeriodicity { kNonPeriodic = 0, kPeriodic = 1 };
enum BasisType { kNoBasis = 0, kBezierBasis, kBsplineBasis, kCatmullromBasis, kHermiteBasis, kPowerBasis };

class ICurvesSchema : public IGeomSchema {
public:
    static constexpr const char* getSchemaTitle() { return kCurvesSchemaTitle.data(); }
    static constexpr const char* getDefaultSchemaName() { return ".geom"; }

    class Sample {
    public:
        const TypedArraySample<P3fTPTraits>& getPositions() const { return mPositions; }
        const TypedArraySample<Int32TPTraits>& getCurvesNumVertices() const { return mNumVertices; }
        size_t getNumCurves() const { return mNumVertices.size(); }
        CurveType getType() const { return mType; }
        CurvePeriodicity getWrap() const { return mWrap; }
        BasisType getBasis() const { return mBasis; }

    private:
        friend class ICurvesSchema;
        TypedArraySample<P3fTPTraits> mPositions;
        TypedArraySample<Int32TPTraits> mNumVertices;
        CurveType mType = kCubic;
        CurvePeriodicity mWrap = kNonPeriodic;
        BasisType mBasis = kNoBasis;
    };

    ICurvesSchema() = default;
    ICurvesSchema(const IObject& object, ErrorPolicy policy);

    // The positions' samples and sampling.
    size_t getNumSamples() const { return mPositions.getNumSamples(); }
    TimeSamplingPtr getTimeSampling() const { return orDefault(mPositions.getTimeSampling()); }
    // Constant when nothing changes, homogeneous when only the positions do, else heterogeneous.
    MeshTopologyVariance getTopologyVariance() const;
    bool isConstant() const { return getTopologyVariance() == kConstantTopology; }

    void get(Sample& sample, const ISampleSelector& selector = {}) const;
    Sample getValue(const ISampleSelector& selector = {}) const;

    const IInt32ArrayProperty& getNumVerticesProperty() const { return mNumVertices; }
    // Four uint8 values: type, wrap, basis, basis step.
    const IScalarProperty& getBasisAndTypeProperty() const { return mBasisAndType; }
    // Invalid when the curves have none.
    const IFloatGeomParam& getWidthsParam() const { return mWidths; }
    const IV2fGeomParam& getUVsParam() const { return mUVs; }

private:
    IInt32ArrayProperty mNumVertices;
    IScalarProperty mBasisAndType;
    IFloatGeomParam mWidths;
    IV2fGeomParam mUVs;
};

using ICurves = ISchemaObject<ICurvesSchema>;

}  // namespace Veltra::abc
