// Reads of the scene walk and the instance detection that go past the schemas: a constant string among an
// object's own properties (the markers of the archive's writer) and the keys of a polygon mesh's samples.
#include "foundation/Log.h"
#include "importers/alembic/AlembicSceneImporter.h"
#include "importers/alembic/archive/ICompoundProperty.h"
#include "importers/alembic/archive/ITypedScalarProperty.h"

namespace Veltra {

namespace {

// The index key (when the parameter is indexed) and the value key of a geometry parameter at selector; a
// parameter stored as a compound without a valid index property gives neither.
template <typename Param>
void geomParamKeys(const Param& param, const abc::ISampleSelector& selector, abc::ArraySampleKey& indexKey,
                   abc::ArraySampleKey& valueKey) {
    if (!param.getValueProperty().valid()) return;
    if (param.isIndexed() && !param.getIndexProperty().valid()) return;
    if (param.isIndexed()) indexKey = param.getIndexProperty().getKey(selector);
    valueKey = param.getValueProperty().getKey(selector);
}

}  // namespace

bool readStringProperty(const abc::IObject& object, const std::string& name, std::string& value,
                        std::string* loggedError) {
    try {
        const abc::ICompoundProperty properties = object.getProperties();
        if (!properties.valid()) return false;
        const abc::PropertyHeader* header = properties.getPropertyHeader(name);
        if (header == nullptr || !abc::IStringProperty::matches(*header) || !header->isConstant()) return false;
        value = abc::IStringProperty(properties, name).getValue();
        return true;
    } catch (const abc::Exception& error) {
        logErrorFmt("%s", error.what());
        if (loggedError != nullptr) *loggedError = error.what();
        return false;
    }
}

bool polyMeshSampleKeys(const abc::IPolyMeshSchema& schema, const abc::ISampleSelector& selector,
                        MeshSampleKeys& keys) {
    try {
        const abc::Dimensions dimensions = schema.getFaceCountsProperty().getDimensions(selector);
        if (dimensions.empty()) return false;
        uint64_t faces = 1;
        for (uint64_t extent : dimensions) faces *= extent;
        if (faces == 0) return false;
        keys[0] = schema.getFaceCountsProperty().getKey(selector);
        keys[1] = schema.getFaceIndicesProperty().getKey(selector);
        keys[2] = schema.getPositionsProperty().getKey(selector);
        geomParamKeys(schema.getNormalsParam(), selector, keys[3], keys[4]);
        geomParamKeys(schema.getUVsParam(), selector, keys[5], keys[6]);
        return true;
    } catch (const abc::Exception& error) {
        logErrorFmt("%s", error.what());
        return false;
    }
}

}  // namespace Veltra
