// The loaders of the geometry schemas that fill a queued mesh node from its object: the instance id (the
// user property "veltrarender_instanceid", or for polygon meshes detection by sample keys), the reader the
// object reads through (its own, or the one of its id), the extra UV sets, the mesh animator and its first
// read at the graph's time, and the node's values.
#include <vector>

#include "foundation/Log.h"
#include "importers/alembic/AlembicMeshAnimator.h"
#include "importers/alembic/AlembicSceneImporter.h"
#include "importers/alembic/archive/Exception.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

constexpr const char* kInstanceIdProperty = "veltrarender_instanceid";

// No samples: positions of meshes and curves, the schema's of subdivision surfaces, the more of positions
// and ids of points.
bool hasNoSamples(const abc::IPolyMeshSchema& schema) { return schema.getPositionsProperty().getNumSamples() == 0; }
bool hasNoSamples(const abc::ISubDSchema& schema) { return schema.getNumSamples() == 0; }
bool hasNoSamples(const abc::ICurvesSchema& schema) { return schema.getPositionsProperty().getNumSamples() == 0; }
bool hasNoSamples(const abc::IPointsSchema& schema) { return schema.getNumSamples() == 0; }

// The constant single uint32 "veltrarender_instanceid" of the user properties; 0 for none (an animated,
// signed or array property is none too).
uint32_t instanceIdOf(const abc::ICompoundProperty& userProperties) {
    try {
        if (!userProperties.valid()) return 0;
        const abc::PropertyHeader* header = userProperties.getPropertyHeader(kInstanceIdProperty);
        if (header == nullptr || !header->isScalar() || header->dataType.getPod() != abc::kUint32POD ||
            header->dataType.getExtent() != 1)
            return 0;
        const abc::IScalarProperty property(userProperties, kInstanceIdProperty);
        if (!property.isConstant()) return 0;
        uint32_t id = 0;
        property.get(&id, abc::ISampleSelector());
        return id;
    } catch (const abc::Exception& error) {
        logErrorFmt("%s", error.what());
        return 0;
    }
}

// Every property that gives a sample key keeps one value: only such meshes are told apart by their first
// sample's keys.
bool keyedPropertiesConstant(const abc::IPolyMeshSchema& schema) {
    return schema.getFaceCountsProperty().isConstant() && schema.getFaceIndicesProperty().isConstant() &&
           schema.getPositionsProperty().isConstant() && schema.getNormalsParam().isConstant() &&
           schema.getUVsParam().isConstant();
}

}  // namespace

uint32_t AlembicSceneImporter::detectedInstanceId(const abc::IPolyMeshSchema& schema) {
    try {
        if (!keyedPropertiesConstant(schema)) return 0;
        MeshSampleKeys keys{};
        if (!polyMeshSampleKeys(schema, abc::ISampleSelector(0), keys)) return 0;
        uint32_t& id = checksumInstanceIds[keys];
        if (id == 0) id = ~uint32_t(checksumInstanceIds.size());
        return id;
    } catch (const abc::Exception& error) {
        logErrorFmt("%s", error.what());
        return 0;
    }
}

float AlembicSceneImporter::loadTime() const { return targetGraph->attributes().time(); }

template <typename SchemaObject>
uint32_t AlembicSceneImporter::schemaInstanceId(const SchemaObject& object, AlembicStatus& status) {
    const auto& schema = object.getSchema();
    status = kAlembicOk;
    if (hasNoSamples(schema)) {
        status = kAlembicNoSamples;
        return 0;
    }
    uint32_t id = instanceIdOf(schema.getUserProperties());
    if constexpr (std::is_same_v<SchemaObject, abc::IPolyMesh>)
        if (id == 0 && graphBool(A_ABCIMP_DETECT_INSTANCES)) id = detectedInstanceId(schema);
    return id;
}

template <typename SchemaObject>
PreparedGeometry AlembicSceneImporter::prepareSchema(const SchemaObject& object, Node* meshNode, uint32_t id) {
    PreparedGeometry prepared;
    const auto& schema = object.getSchema();
    prepared.object = object;
    prepared.userProperties = schema.getUserProperties();
    RefPtr<AlembicGeometryReader> reader;
    if (const auto shared = sharedReaders.find(id); shared != sharedReaders.end()) {
        if (!shared->second) {
            prepared.status = kAlembicError;
            return prepared;
        }
        reader = shared->second;
        prepared.ownReader = false;
    } else {
        reader = makeRef<AlembicGeometryReader>(orNull(meshNode).attributes());
        // Before the first read: a later object of the id gets this reader even when this one fails.
        if (id != 0) sharedReaders[id] = reader;
    }
    {
        std::lock_guard lock(reader->mutex());
        reader->chooseExtraUvSets(schema, schema.getArbGeomParams());
    }
    prepared.animator = makeRef<AlembicMeshAnimator>(archive, reader, schema);
    return prepared;
}

namespace {

// Calls use with the schema object of object's schema; false for none of the four.
template <typename Use>
bool withGeometrySchema(const abc::IObject& object, Use&& use) {
    const abc::ObjectHeader& header = object.getHeader();
    if (abc::IPolyMesh::matches(header)) {
        use(abc::IPolyMesh(object));
    } else if (abc::ISubD::matches(header)) {
        use(abc::ISubD(object));
    } else if (abc::ICurves::matches(header)) {
        use(abc::ICurves(object));
    } else if (abc::IPoints::matches(header)) {
        use(abc::IPoints(object));
    } else {
        logError("unsupported Alembic schema");
        return false;
    }
    return true;
}

}  // namespace

uint32_t AlembicSceneImporter::geometryInstanceId(const abc::IObject& object, AlembicStatus& status) {
    uint32_t id = 0;
    status = kAlembicError;
    withGeometrySchema(object, [&](const auto& schemaObject) { id = schemaInstanceId(schemaObject, status); });
    return id;
}

PreparedGeometry AlembicSceneImporter::prepareGeometry(const abc::IObject& object, Node* meshNode, uint32_t id) {
    PreparedGeometry prepared;
    prepared.status = kAlembicError;
    withGeometrySchema(object, [&](const auto& schemaObject) { prepared = prepareSchema(schemaObject, meshNode, id); });
    return prepared;
}

AlembicStatus AlembicSceneImporter::firstUpdate(const PreparedGeometry& prepared, float time) {
    return prepared.animator->update(true, time);
}

void AlembicSceneImporter::finishGeometry(const PreparedGeometry& prepared, Node* meshNode) {
    // A hidden or empty object was not read, but its material and object inputs are still made.
    if (!prepared.animator->visible()) prepared.animator->reader()->readMaterialAndObjectNames(prepared.object);
    assignMeshAttributes(meshNode, prepared.animator, prepared.userProperties);
}

template <typename SchemaObject>
AlembicStatus AlembicSceneImporter::loadSchema(const SchemaObject& object, Node* meshNode) {
    AlembicStatus status = kAlembicOk;
    const uint32_t id = schemaInstanceId(object, status);
    if (status != kAlembicOk) return status;
    const PreparedGeometry prepared = prepareSchema(object, meshNode, id);
    if (prepared.status != kAlembicOk) return prepared.status;
    status = firstUpdate(prepared, loadTime());
    if (status != kAlembicOk) return status;
    finishGeometry(prepared, meshNode);
    return kAlembicOk;
}

AlembicStatus AlembicSceneImporter::loadPolyMesh(const abc::IPolyMesh& object, Node* meshNode) {
    return loadSchema(object, meshNode);
}

AlembicStatus AlembicSceneImporter::loadSubD(const abc::ISubD& object, Node* meshNode) {
    return loadSchema(object, meshNode);
}

AlembicStatus AlembicSceneImporter::loadCurves(const abc::ICurves& object, Node* meshNode) {
    return loadSchema(object, meshNode);
}

AlembicStatus AlembicSceneImporter::loadPoints(const abc::IPoints& object, Node* meshNode) {
    return loadSchema(object, meshNode);
}

}  // namespace Veltra
