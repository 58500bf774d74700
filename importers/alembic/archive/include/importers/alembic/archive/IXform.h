// The transform schema ("AbcGeom_Xform_v3", compound ".xform"): the operation stack (".ops", one byte per
// operation, read once), the channel values per sample (".vals"), the inherit flag per sample
// (".inherits"), the animated channels (".animChans") and whether the transform is ever other than the
// identity ("isNotConstantIdentity" is present).
#pragma once

#include <cstddef>
#include <vector>

#include "importers/alembic/archive/IArrayProperty.h"
#include "importers/alembic/archive/ISchema.h"
#include "importers/alembic/archive/ISchemaObject.h"
#include "importers/alembic/archive/ITypedScalarProperty.h"
#include "importers/alembic/archive/XformSample.h"

namespace Veltra::abc {

class IXformSchema : public ISchema {
public:
    static constexpr const char* getSchemaTitle() { return kXformSchemaTitle.data(); }
    static constexpr const char* getDefaultSchemaName() { return ".xform"; }

    IXformSchema() = default;
    // A stack whose operations or channel count the file does not agree on throws abc::Exception or,
    // quietly, gives an invalid schema.
    IXformSchema(const IObject& object, ErrorPolicy policy);

    // The larger of the channel values' and the inherit flags' sample counts.
    size_t getNumSamples() const;
    bool isConstant() const;
    bool isConstantIdentity() const { return mConstantIdentity; }
    TimeSamplingPtr getTimeSampling() const;
    size_t getNumOps() const { return mOps.size(); }

    // The operations with their channel values and the inherit flag of the selected sample.
    void get(XformSample& sample, const ISampleSelector& selector = {}) const;
    XformSample getValue(const ISampleSelector& selector = {}) const;
    bool getInheritsXforms(const ISampleSelector& selector = {}) const;

private:
    void readStack();
    // The channel values of the selected sample into values (one per channel).
    void readChannels(const ISampleSelector& selector, double* values) const;

    IBoolProperty mInherits;
    IScalarProperty mScalarValues;
    IArrayProperty mArrayValues;
    std::vector<XformOp> mOps;
    size_t mNumChannels = 0;
    bool mConstantIdentity = true;
};

using IXform = ISchemaObject<IXformSchema>;

}  // namespace Veltra::abc
