// Curves: their properties, the variance of their topology and their samples.
#include "importers/alembic/archive/ICurves.h"

#include <array>

namespace Veltra::abc {

// Opens the properties of a curves object, classifies how its topology varies, and assembles
// samples from them. The constructor keeps curveBasisAndType only when it is four bytes wide,
// which get relies on when it reads into a fixed buffer. Widths and UVs are optional and are not
// part of what get fills in.
ICurvesSchema::ICurvesSchema(const IObject& object, ErrorPolicy policy)
    : IGeomSchema(object, getDefaultSchemaName(), policy) {
    if (!valid()) return;
    mNumVertices = IInt32ArrayProperty(*this, "nVertices", policy);
    mBasisAndType = IScalarProperty(*this, "curveBasisAndType", policy);
    if (mBasisAndType.valid() && mBasisAndType.getDataType() != DataType(kUint8POD, 4)) {
        fail("holds curveBasisAndType of " + mBasisAndType.getDataType().text() + ", not uint8_t[4]");
        mBasisAndType = IScalarProperty();
    }
    mWidths = optionalProperty<IFloatGeomParam>("width");
    mUVs = optionalProperty<IV2fGeomParam>("uv");
}

MeshTopologyVariance ICurvesSchema::getTopologyVariance() const {
    // Changing counts or a changing basis make the topology heterogeneous; moving positions alone
    // leave it homogeneous.
    if (!mNumVertices.isConstant() || !mBasisAndType.isConstant()) return kHeterogeneousTopology;
    return mPositions.isConstant() ? kConstantTopology : kHomogeneousTopology;
}

void ICurvesSchema::get(Sample& sample, const ISampleSelector& selector) const {
    // Clearing first keeps values of an earlier read out of a reused sample.
    sample = Sample();
    if (!valid()) return;
    sample.mPositions = mPositions.getValue(selector);
    sample.mNumVertices = mNumVertices.getValue(selector);
    // Zeroed because a read that fails quietly may leave the buffer unwritten.
    std::array<uint8_t, 4> basisAndType{};
    mBasisAndType.get(basisAndType.data(), selector);
    sample.mType = CurveType(basisAndType[0]);
    sample.mWrap = CurvePeriodicity(basisAndType[1]);
    sample.mBasis = BasisType(basisAndType[2]);
}

ICurvesSchema::Sample ICurvesSchema::getValue(const ISampleSelector& selector) const {
    Sample sample;
    get(sample, selector);
    return sample;
}

}  // namespace Veltra::abc
