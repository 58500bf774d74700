// A face set ("AbcGeom_FaceSet_v1", compound ".faceset"): a child object of a mesh or subdivision surface
// that lists faces of it by index (".faces").
#pragma once

#include "importers/alembic/archive/ISchema.h"
#include "importers/alembic/archive/ISchemaObject.h"
#include "importers/alembic/archive/ITypedArrayProperty.h"

namespace Veltra::abc {

// Opens the face-set compound of an object and, inside it, one array of face indices, which alone
// decides sample count and constancy and which each read, by index or time, returns wrapped in a
// Sample.
class IFaceSetSchema : public ISchema {
public:
    static constexpr const char* getSchemaTitle() { return kFaceSetSchemaTitle.data(); }
    static constexpr const char* getDefaultSchemaName() { return ".faceset"; }

    class Sample {
    public:
        Sample() = default;
        explicit Sample(TypedArraySample<Int32TPTraits> faces) : mFaces(std::move(faces)) {}
        const TypedArraySample<Int32TPTraits>& getFaces() const { return mFaces; }
        bool valid() const { return mFaces.valid(); }

    private:
        TypedArraySample<Int32TPTraits> mFaces;
    };

    IFaceSetSchema() = default;
    // The base opens the compound first because mFaces is then looked up in *this, and both report
    // failure under the same policy.
    IFaceSetSchema(const IObject& object, ErrorPolicy policy)
        : ISchema(object, getDefaultSchemaName(), policy), mFaces(*this, ".faces", policy) {}

    size_t getNumSamples() const { return mFaces.getNumSamples(); }
    bool isConstant() const { return mFaces.isConstant(); }
    TimeSamplingPtr getTimeSampling() const { return orDefault(mFaces.getTimeSampling()); }
    const IInt32ArrayProperty& getFacesProperty() const { return mFaces; }
    // Without a selector this reads sample 0; a quietly failed read gives a Sample whose valid()
    // is false.
    Sample getValue(const ISampleSelector& selector = {}) const { return Sample(mFaces.getValue(selector)); }
    // Overwrites sample even when the read quietly fails, so earlier faces do not survive.
    void get(Sample& sample, const ISampleSelector& selector = {}) const { sample = getValue(selector); }

private:
    IInt32ArrayProperty mFaces;
};

using IFaceSet = ISchemaObject<IFaceSetSchema>;

}  // namespace Veltra::abc
