// The subdivision surface schema ("AbcGeom_SubD_v1", compound ".geom"): the polygon arrays of a mesh without
// normals, and the subdivision settings: creases (".creaseIndices", ".creaseLengths",
// ".creaseSharpnesses"), corners (".cornerIndices", ".cornerSharpnesses"), the boundary rules
// (".interpolateBoundary", ".faceVaryingInterpolateBoundary", ".faceVaryingPropagateCorners") and the scheme
// (".scheme", absent for the default one). Holes are not read.
#pragma once

#include "importers/alembic/archive/IGeomSchema.h"
#include "importers/alembic/archive/ISchemaObject.h"
#include "importers/alembic/archive/ITypedGeomParam.h"
#include "importers/alembic/archive/ITypedScalarProperty.h"
#include "importers/alembic/archive/MeshTopologyVariance.h"

namespace Veltra::abc {

class ISubDSchema : public IGeomSchema {
public:
    static constexpr const char* getSchemaTitle() { return kSubDSchemaTitle.data(); }
    static constexpr const char* getDefaultSchemaName() { return ".geom"; }

    ISubDSchema() = default;
    ISubDSchema(const IObject& object, ErrorPolicy policy);

    // The most samples of any of the schema's properties; the positions' sampling.
    size_t getNumSamples() const;
    TimeSamplingPtr getTimeSampling() const { return orDefault(mPositions.getTimeSampling()); }
    // Constant when nothing changes, homogeneous when only the positions do, else heterogeneous.
    MeshTopologyVariance getTopologyVariance() const;
    bool isConstant() const { return getTopologyVariance() == kConstantTopology; }

    const IInt32ArrayProperty& getFaceIndicesProperty() const { return mFaceIndices; }
    const IInt32ArrayProperty& getFaceCountsProperty() const { return mFaceCounts; }
    // The rest are invalid when the surface has none.
    const IV2fGeomParam& getUVsParam() const { return mUVs; }
    const IInt32ArrayProperty& getCreaseIndicesProperty() const { return mCreaseIndices; }
    const IInt32ArrayProperty& getCreaseLengthsProperty() const { return mCreaseLengths; }
    const IFloatArrayProperty& getCreaseSharpnessesProperty() const { return mCreaseSharpnesses; }
    const IInt32ArrayProperty& getCornerIndicesProperty() const { return mCornerIndices; }
    const IFloatArrayProperty& getCornerSharpnessesProperty() const { return mCornerSharpnesses; }
    const IInt32Property& getInterpolateBoundaryProperty() const { return mInterpolateBoundary; }
    const IInt32Property& getFaceVaryingInterpolateBoundaryProperty() const { return mFaceVaryingBoundary; }
    const IInt32Property& getFaceVaryingPropagateCornersProperty() const { return mFaceVaryingCorners; }
    const IStringProperty& getSubdivisionSchemeProperty() const { return mScheme; }

private:
    IInt32ArrayProperty mFaceIndices;
    IInt32ArrayProperty mFaceCounts;
    IV2fGeomParam mUVs;
    IInt32ArrayProperty mCreaseIndices;
    IInt32ArrayProperty mCreaseLengths;
    IFloatArrayProperty mCreaseSharpnesses;
    IInt32ArrayProperty mCornerIndices;
    IFloatArrayProperty mCornerSharpnesses;
    IInt32Property mInterpolateBoundary;
    IInt32Property mFaceVaryingBoundary;
    IInt32Property mFaceVaryingCorners;
    IStringProperty mScheme;
};

using ISubD = ISchemaObject<ISubDSchema>;

}  // namespace Veltra::abc
