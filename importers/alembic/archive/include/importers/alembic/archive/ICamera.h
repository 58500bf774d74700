// The camera schema ("AbcGeom_Camera_v1", compound ".geom"): per sample sixteen doubles (".core") in the
// order of CameraSample's fields. Focal length is in millimetres; apertures and film offsets in centimetres.
#pragma once

#include <array>

#include "importers/alembic/archive/ISchema.h"
#include "importers/alembic/archive/ISchemaObject.h"
#include "importers/alembic/archive/IScalarProperty.h"

namespace Veltra::abc {

// Holds one camera sample as a flat array indexed by an enum, and the schema that hands such
// samples out by selector. The named getters, get, set and values() all address that one array, so
// a written value shows at once in its getter. The schema takes its sample count, constancy and
// time sampling from a single scalar property, so the fields of a camera have no sampling of their
// own.
class CameraSample {
public:
    // The enumerators are positions in the stored sample: kFStop is 10, the eleventh double.
    // Reordering or inserting one would make the getters return other fields' values.
    enum Field {
        kFocalLength,
        kHorizontalAperture,
        kHorizontalFilmOffset,
        kVerticalAperture,
        kVerticalFilmOffset,
        kLensSqueezeRatio,
        kOverscanLeft,
        kOverscanRight,
        kOverscanTop,
        kOverscanBottom,
        kFStop,
        kFocusDistance,
        kShutterOpen,
        kShutterClose,
        kNearClippingPlane,
        kFarClippingPlane,
        // Sizes the array (16) and must stay last; it is not a field, and indexing with it goes
        // past the end.
        kNumFields
    };

    // The values of a camera the file says nothing about.
    CameraSample();

    double getFocalLength() const { return mValues[kFocalLength]; }
    // Convert before combining with the focal length: an aperture of 3.6 cm at 35 mm gives 2 *
    // atan(36 / 70), about 54.4 degrees.
    double getHorizontalAperture() const { return mValues[kHorizontalAperture]; }
    double getHorizontalFilmOffset() const { return mValues[kHorizontalFilmOffset]; }
    double getVerticalAperture() const { return mValues[kVerticalAperture]; }
    double getVerticalFilmOffset() const { return mValues[kVerticalFilmOffset]; }
    double getLensSqueezeRatio() const { return mValues[kLensSqueezeRatio]; }
    double getOverScanLeft() const { return mValues[kOverscanLeft]; }
    double getOverScanRight() const { return mValues[kOverscanRight]; }
    double getOverScanTop() const { return mValues[kOverscanTop]; }
    double getOverScanBottom() const { return mValues[kOverscanBottom]; }
    double getFStop() const { return mValues[kFStop]; }
    double getFocusDistance() const { return mValues[kFocusDistance]; }
    double getShutterOpen() const { return mValues[kShutterOpen]; }
    double getShutterClose() const { return mValues[kShutterClose]; }
    double getNearClippingPlane() const { return mValues[kNearClippingPlane]; }
    double getFarClippingPlane() const { return mValues[kFarClippingPlane]; }

    // No range check: field must be below kNumFields.
    double get(Field field) const { return mValues[field]; }
    void set(Field field, double value) { mValues[field] = value; }
    // The reference is writable and lasts only as long as this sample.
    std::array<double, kNumFields>& values() { return mValues; }

private:
    std::array<double, kNumFields> mValues;
};

class ICameraSchema : public ISchema {
public:
    // The pointer carries no length, so the title constant must be zero-terminated.
    static constexpr const char* getSchemaTitle() { return kCameraSchemaTitle.data(); }
    static constexpr const char* getDefaultSchemaName() { return ".geom"; }

    ICameraSchema() = default;
    ICameraSchema(const IObject& object, ErrorPolicy policy);

    size_t getNumSamples() const { return mCore.getNumSamples(); }
    bool isConstant() const { return mCore.isConstant(); }
    TimeSamplingPtr getTimeSampling() const { return orDefault(mCore.getTimeSampling()); }

    void get(CameraSample& sample, const ISampleSelector& selector = {}) const;
    CameraSample getValue(const ISampleSelector& selector = {}) const;

private:
    IScalarProperty mCore;
};

using ICamera = ISchemaObject<ICameraSchema>;

}  // namespace Veltra::abc
