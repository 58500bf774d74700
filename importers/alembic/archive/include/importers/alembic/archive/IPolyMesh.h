// The polygon mesh schema ("AbcGeom_PolyMesh_v1", compound ".geom"): positions, face indices
// (".faceIndices") and vertex counts per face (".faceCounts"), and, when stored, velocities, texture
// coordinates ("uv") and normals ("N").
#pragma once

#include "importers/alembic/archive/IGeomSchema.h"
#include "importers/alembic/archive/ISchemaObject.h"
#include "importers/alembic/archive/ITypedGeomParam.h"
#include "importers/alembic/archive/MeshTopologyVariance.h"

namespace Veltra::abc {

class IPolyMeshSchema : public IGeomSchema {
public:
    static constexpr const char* getSchemaTitle() { return kPolyMeshSchemaTitle.data(); }
    static constexpr const char* getDefaultSchemaName() { return ".geom"; }

    IPolyMeshSchema() = default;
    IPolyMeshSchema(const IObject& object, ErrorPolicy policy);

    // The positions' samples and sampling.
    size_t getNumSamples() const { return mPositions.getNumSamples(); }
    TimeSamplingPtr getTimeSampling() const { return orDefault(mPositions.getTimeSampling()); }
    // Constant when nothing changes, homogeneous when only the positions do, else heterogeneous.
    MeshTopologyVariance getTopologyVariance() const;
    bool isConstant() const { return getTopologyVariance() == kConstantTopology; }

    const IInt32ArrayProperty& getFaceIndicesProperty() const { return mFaceIndices; }
    const IInt32ArrayProperty& getFaceCountsProperty() const { return mFaceCounts; }
    // Invalid when the mesh has none.
    const IV2fGeomParam& getUVsParam() const { return mUVs; }
    const IN3fGeomParam& getNormalsParam() const { return mNormals; }

private:
    IInt32ArrayProperty mFaceIndices;
    IInt32ArrayProperty mFaceCounts;
    IV2fGeomParam mUVs;
    IN3fGeomParam mNormals;
};

using IPolyMesh = ISchemaObject<IPolyMeshSchema>;

}  // namespace Veltra::abc
