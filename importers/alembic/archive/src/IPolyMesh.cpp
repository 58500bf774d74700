// Polygon meshes: their properties and the variance of their topology.
#include "importers/alembic/archive/IPolyMesh.h"

namespace Veltra::abc {

// Opens the index and count arrays a polygon mesh needs, plus its optional UVs and normals, and
// derives the topology variance from which of them change.
IPolyMeshSchema::IPolyMeshSchema(const IObject& object, ErrorPolicy policy)
    : IGeomSchema(object, getDefaultSchemaName(), policy) {
    if (!valid()) return;
    mFaceIndices = IInt32ArrayProperty(*this, ".faceIndices", policy);
    mFaceCounts = IInt32ArrayProperty(*this, ".faceCounts", policy);
    mUVs = optionalProperty<IV2fGeomParam>("uv");
    mNormals = optionalProperty<IN3fGeomParam>("N");
}

MeshTopologyVariance IPolyMeshSchema::getTopologyVariance() const {
    // Faces decide first; positions only separate constant from homogeneous once the faces are
    // fixed.
    if (!mFaceIndices.isConstant() || !mFaceCounts.isConstant()) return kHeterogeneousTopology;
    return mPositions.isConstant() ? kConstantTopology : kHomogeneousTopology;
}

}  // namespace Veltra::abc
