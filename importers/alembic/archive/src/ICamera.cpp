// Camera samples: the defaults and the sixteen stored doubles.
#include "importers/alembic/archive/ICamera.h"

namespace Veltra::abc {

CameraSample::CameraSample() {
    // Fields not set below stay 0.
    mValues.fill(0.0);
    mValues[kFocalLength] = 35.0;
    mValues[kHorizontalAperture] = 3.6;
    mValues[kVerticalAperture] = 2.4;
    mValues[kLensSqueezeRatio] = 1.0;
    mValues[kFStop] = 5.6;
    mValues[kFocusDistance] = 5.0;
    mValues[kShutterClose] = 0.020833333333333332;
    mValues[kNearClippingPlane] = 0.1;
    mValues[kFarClippingPlane] = 100000.0;
}

ICameraSchema::ICameraSchema(const IObject& object, ErrorPolicy policy)
    : ISchema(object, getDefaultSchemaName(), policy) {
    if (!valid()) return;
    mCore = IScalarProperty(*this, ".core", policy);
    // get() hands over a bare pointer to the sample's doubles, so type and extent must be settled
    // here; a wider property would write past the array.
    if (mCore.valid() && mCore.getDataType() != DataType(kFloat64POD, CameraSample::kNumFields)) {
        fail("holds .core of " + mCore.getDataType().text() + ", not float64_t[16]");
        // If fail returns, the mismatched property is replaced by an empty one so that later reads
        // cannot use it.
        mCore = IScalarProperty();
    }
}

void ICameraSchema::get(CameraSample& sample, const ISampleSelector& selector) const {
    mCore.get(sample.values().data(), selector);
}

CameraSample ICameraSchema::getValue(const ISampleSelector& selector) const {
    // The sample starts with the defaults, so whatever get leaves unwritten keeps its default
    // value.
    CameraSample sample;
    get(sample, selector);
    return sample;
}

}  // namespace Veltra::abc
