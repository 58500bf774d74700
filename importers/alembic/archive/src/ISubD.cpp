// Subdivision surfaces: their properties, sample count and topology variance.
#include "importers/alembic/archive/ISubD.h"

#include <algorithm>

namespace Veltra::abc {

// Opens the properties of a subdivision surface and derives sample count and topology variance
// from them. Positions, face indices and face counts are opened directly; creases, corners,
// boundary settings and the scheme are optional. The two queries need no tests for absent ones,
// because an invalid property has no samples and counts as constant.
ISubDSchema::ISubDSchema(const IObject& object, ErrorPolicy policy)
    : IGeomSchema(object, getDefaultSchemaName(), policy) {
    if (!valid()) return;
    mFaceIndices = IInt32ArrayProperty(*this, ".faceIndices", policy);
    mFaceCounts = IInt32ArrayProperty(*this, ".faceCounts", policy);
    mUVs = optionalProperty<IV2fGeomParam>("uv");
    mCreaseIndices = optionalProperty<IInt32ArrayProperty>(".creaseIndices");
    mCreaseLengths = optionalProperty<IInt32ArrayProperty>(".creaseLengths");
    mCreaseSharpnesses = optionalProperty<IFloatArrayProperty>(".creaseSharpnesses");
    mCornerIndices = optionalProperty<IInt32ArrayProperty>(".cornerIndices");
    mCornerSharpnesses = optionalProperty<IFloatArrayProperty>(".cornerSharpnesses");
    mInterpolateBoundary = optionalProperty<IInt32Property>(".interpolateBoundary");
    mFaceVaryingBoundary = optionalProperty<IInt32Property>(".faceVaryingInterpolateBoundary");
    mFaceVaryingCorners = optionalProperty<IInt32Property>(".faceVaryingPropagateCorners");
    mScheme = optionalProperty<IStringProperty>(".scheme");
}

size_t ISubDSchema::getNumSamples() const {
    // The longest property decides: 1 sample of faces, 24 of positions and an absent crease list
    // (0) give 24.
    return std::max({mPositions.getNumSamples(), mFaceIndices.getNumSamples(), mFaceCounts.getNumSamples(),
                     mCreaseIndices.getNumSamples(), mCreaseLengths.getNumSamples(),
                     mCreaseSharpnesses.getNumSamples(), mCornerIndices.getNumSamples(),
                     mCornerSharpnesses.getNumSamples(), mInterpolateBoundary.getNumSamples(),
                     mFaceVaryingBoundary.getNumSamples(), mFaceVaryingCorners.getNumSamples(),
                     mScheme.getNumSamples()});
}

MeshTopologyVariance ISubDSchema::getTopologyVariance() const {
    // Creases, corners, boundary settings and the scheme count as topology along with the faces,
    // so a sharpness that changes is enough to make the surface heterogeneous. UVs are left out.
    const bool topologyConstant =
        mFaceIndices.isConstant() && mFaceCounts.isConstant() && mCreaseIndices.isConstant() &&
        mCreaseLengths.isConstant() && mCreaseSharpnesses.isConstant() && mCornerIndices.isConstant() &&
        mCornerSharpnesses.isConstant() && mInterpolateBoundary.isConstant() && mFaceVaryingBoundary.isConstant() &&
        mFaceVaryingCorners.isConstant() && mScheme.isConstant();
    if (!topologyConstant) return kHeterogeneousTopology;
    // With the topology fixed, moving positions make it homogeneous.
    return mPositions.isConstant() ? kConstantTopology : kHomogeneousTopology;
}

}  // namespace Veltra::abc
