// The polygon mesh and subdivision surface readers of the geometry reader: one algorithm for both schemas
// (positions interpolated while the topology is fixed, the topology block when the nearest sample changes,
// the check of the polygon data), with their UV sets, parameter indices, normals, subdivision settings,
// materials and object layers.
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ParallelChunks.h"
#include "PerCountArrays.h"
#include "foundation/Log.h"
#include "importers/alembic/AlembicGeometryReader.h"
#include "nodetypes/geometry/MeshValidation.h"

namespace Veltra {

namespace alembic_mesh {

// Where the readers differ: the sample count of the topology index and the interpolation, and the step the
// topology block adds.
size_t topologySampleCount(const abc::IPolyMeshSchema& schema) {
    // The count limits the index lookups of readMesh() and readInterpolatedPositions(), so both
    // must use this one number.
    return schema.getPositionsProperty().getNumSamples();
}
size_t topologySampleCount(const abc::ISubDSchema& schema) { return schema.getNumSamples(); }

// The selector of a time by its nearest sample; sample 0 for a time that is not a number.
abc::ISampleSelector nearestTo(float time) {
    if (std::isnan(time)) return abc::ISampleSelector(0);
    return abc::ISampleSelector(double(time), abc::kNearIndex);
}

// The texture coordinate set name of compound, or an invalid one when it has none of that type.
abc::IV2fGeomParam openUvSet(const abc::ICompoundProperty& compound, const std::string& name) {
    if (!compound.valid()) return {};
    const abc::PropertyHeader* header = compound.getPropertyHeader(name);
    if (header == nullptr || !abc::IV2fGeomParam::matches(*header)) return {};
    return abc::IV2fGeomParam(compound, name);
}

// The int array of an attribute (null when it holds none or is missing).
RefPtr<ConstRefArray<int>> intArrayOf(const AttributeSet& attributes, AttributeId id) {
    const std::optional<uint32_t> position = attributes.infoSet().positionOf(id);
    if (!position) return nullptr;
    const Attribute& attribute = attributes.attributeIx(*position);
    return AlembicGeometryReader::holdsArray(attribute) ? attribute.getIntArray() : nullptr;
}

// A missing array counts as empty, which lets callers compare sizes without a null test.
uint64_t sizeOf(const RefPtr<ConstRefArray<int>>& array) { return array ? array->size() : 0; }

// A new int array of count elements whose contents fill(block) writes.
template <typename Fill>
RefPtr<ConstRefArray<int>> makeIntArray(uint64_t count, Fill&& fill) {
    return alembic_counts::makeArray<int>(count, std::forward<Fill>(fill));
}

// Each face's value repeated once per vertex of the face: value(i) for face i.
template <typename Value>
RefPtr<ConstRefArray<int>> perFaceVertex(const ConstRefArray<int>& counts, Value&& value) {
    return alembic_counts::repeatPerCount<int>(counts, std::forward<Value>(value));
}

}  // namespace alembic_mesh

AlembicStatus AlembicGeometryReader::readPolyMesh(const abc::IObject& object, float time) {
    return readMesh<abc::IPolyMeshSchema>(object, time);
}

AlembicStatus AlembicGeometryReader::readSubD(const abc::IObject& object, float time) {
    return readMesh<abc::ISubDSchema>(object, time);
}

// The common end of a failed validation and of an exception. All mesh data return to their
// defaults, so no half-read mesh, such as indices without matching points, is left for the nodes.
AlembicStatus AlembicGeometryReader::failMesh(const abc::IObject& object) {
    logError("Parsing of mesh failed: %s", object.getFullName().c_str());
    resetMeshData();
    return kAlembicInvalidMesh;
}

// Work is split by how often it is needed. Moving positions are interpolated for each new time,
// while everything else is read only when the nearest topology sample changes. Any exception on
// the way ends in failMesh().
template <typename Schema>
AlembicStatus AlembicGeometryReader::readMesh(const abc::IObject& object, float time) {
    try {
        const abc::ISchemaObject<Schema> mesh(object);
        const Schema& schema = mesh.getSchema();
        const abc::MeshTopologyVariance variance = schema.getTopologyVariance();
        const size_t sampleCount = alembic_mesh::topologySampleCount(schema);
        const abc::TimeSamplingPtr sampling = schema.getTimeSampling();
        // Constant topology stays at index 0 for every time, so the block below runs on the first
        // read and is then skipped.
        int64_t topologyIndex = 0;
        if (variance != abc::kConstantTopology && !std::isnan(time))
            topologyIndex = sampling->getNearIndex(double(time), int64_t(sampleCount)).first;
        const abc::ISampleSelector selector(topologyIndex);

        // The first read starts from defaults, so an attribute the object has no property for does
        // not keep a value from the node.
        if (lastTopologyIndex == kNoTopologyIndex) resetMeshData();
        if (Attribute* constantTopology = requireAttribute(A_CONSTANT_TOPOLOGY)) {
            constantTopology->setBool(variance != abc::kHeterogeneousTopology);
            attributes.markDirty(constantTopology->changed());
        }
        bool positionsDone = false;
        // Heterogeneous topology may change the number and meaning of points from sample to
        // sample, so blending by index would be meaningless. Those positions come from the nearest
        // sample below, as do constant ones.
        if (variance != abc::kHeterogeneousTopology && !schema.getPositionsProperty().isConstant()) {
            readInterpolatedPositions(A_VERTICES, sampleCount, sampling, schema.getPositionsProperty(), time);
            positionsDone = true;
        }
        // The same topology sample as last time: the positions are up to date and the rest still
        // applies. With samples at 0.0 and 1.0, times 0.1 and 0.3 both have index 0, so the second
        // stops here.
        if (lastTopologyIndex != kNoTopologyIndex && lastTopologyIndex == topologyIndex) return kAlembicOk;

        if (!positionsDone) readArrayProperty<Vec3<float>>(schema.getPositionsProperty(), selector, A_VERTICES);
        // Face counts and face indices must come before normals, UV sets and materials.
        // buildParamIndices() and readMaterials() take their sizes and lookups from these two
        // attributes, not from the archive.
        readArrayProperty<int>(schema.getFaceCountsProperty(), selector, A_VERTICES_PER_POLY);
        readArrayProperty<int>(schema.getFaceIndicesProperty(), selector, A_POLY_VERTEX_INDICES);
        if (schema.getVelocitiesProperty().valid())
            readArrayProperty<Vec3<float>>(schema.getVelocitiesProperty(), selector, A_POLY_VERTEX_SPEED);
        // The choice is made at compile time because each function accepts only its own schema
        // type; the branch not taken is discarded for the other instantiation.
        if constexpr (std::is_same_v<Schema, abc::IPolyMeshSchema>)
            readNormals(schema, selector);
        else
            readSubdivisionSettings(schema, selector);
        readUvParam(schema.getUVsParam(), A_POLY_UVW_INDICES, A_UVWS, selector);
        // The extra UV sets are looked up by name either in the schema's own compound or among its
        // arbitrary geometry parameters, as uvSetsInSchema says. An empty set name means that no
        // such set is wanted.
        const abc::ICompoundProperty uvSets =
            uvSetsInSchema ? static_cast<const abc::ICompoundProperty&>(schema) : schema.getArbGeomParams();
        // These sets are selected by time and not by the topology index, which is 0 at every time
        // for constant topology.
        if (!secondUvSetName.empty())
            readUvParam(alembic_mesh::openUvSet(uvSets, secondUvSetName), A_POLY_UVW_INDICES_2, A_UVWS_2,
                        alembic_mesh::nearestTo(time));
        if (!thirdUvSetName.empty())
            readUvParam(alembic_mesh::openUvSet(uvSets, thirdUvSetName), A_POLY_UVW_INDICES_3, A_UVWS_3,
                        alembic_mesh::nearestTo(time));
        readMaterials(schema, selector);
        readIndexedStringParam(A_OBJECT_NAMES, A_POLY_OBJECT_INDICES, "veltrarender_objectids",
                               schema.getArbGeomParams(), selector);
        lastTopologyIndex = topologyIndex;
        // The check comes last because it looks at the assembled attributes together, after all
        // arrays have been read.
        if (!validatePolygonData(attributes, VALIDATE_FULL)) return failMesh(object);
        return kAlembicOk;
    } catch (const std::exception& e) {
        logErrorFmt("%s", e.what());
        return failMesh(object);
    }
}

// Gives each face one material index. Face sets come first: the position of a set in the name list
// is its index. Only without face sets are the schema's own id and name arrays used. Indices
// already held that do not vary are kept.
template <typename Schema>
void AlembicGeometryReader::readMaterials(const Schema& schema, const abc::ISampleSelector& selector) {
    const Attribute* indices = findAttribute(A_POLY_MATERIAL_INDICES);
    if (!isVarying(A_POLY_MATERIAL_INDICES) && indices != nullptr && holdsArray(*indices)) return;

    std::vector<std::string> names = schema.getFaceSetNames();
    if (!names.empty()) {
        // The face count comes from the attribute filled just before, so the index array has
        // exactly one entry per face of the mesh as read.
        const uint64_t faces = alembic_mesh::sizeOf(alembic_mesh::intArrayOf(attributes, A_VERTICES_PER_POLY));
        // Faces in no set get the index just past the last name. With sets a = {0, 1} and b = {3}
        // on five faces the result is 0, 0, 2, 1, 2.
        const int none = int(names.size());
        SourceArray<int> material(faces);
        std::fill(material.begin(), material.end(), none);
        bool varying = false;
        for (size_t set = 0; set < names.size(); ++set) {
            const abc::IFaceSet faceSet = schema.getFaceSet(names[set]);
            const abc::IFaceSetSchema& faceSetSchema = faceSet.getSchema();
            // One changing face set is enough to make the whole index array varying.
            varying = varying || !faceSetSchema.isConstant();
            const abc::IFaceSetSchema::Sample sample = faceSetSchema.getValue(selector);
            // Faces outside the mesh are skipped, since they would write past the array. A face
            // listed in several sets ends up with the last of them.
            for (int32_t face : sample.getFaces())
                if (face >= 0 && uint64_t(face) < faces) material[uint64_t(face)] = int(set);
        }
        // The extra empty name gives index none an entry in the list. It is added only if a face
        // was left over, so a fully covered mesh gets no additional material name.
        if (std::find(material.begin(), material.end(), none) != material.end()) names.emplace_back();
        Attribute* namesAttribute = requireAttribute(A_MATERIAL_NAMES);
        Attribute* indicesAttribute = requireAttribute(A_POLY_MATERIAL_INDICES);
        if (namesAttribute != nullptr) {
            namesAttribute->setStringArray(makeRef<ConstRefArray<char const*>>(
                adoptStrings, copyStdStringArray(names.data(), names.size()), names.size()));
            attributes.markDirty(namesAttribute->changed());
        }
        if (indicesAttribute != nullptr) {
            indicesAttribute->setIntArray(adoptSourceArray(material));
            attributes.markDirty(indicesAttribute->changed());
        }
        // Set by hand because this array is assembled here and not read from one property. The
        // test at the top of this function and assignMeshAttributes() both go by it.
        sampleCache[A_POLY_MATERIAL_INDICES].varying = varying;
        return;
    }

    // Without face sets: the material ids and names of the schema's own compound, each of one dimension.
    const abc::ICompoundProperty& own = schema;
    if (!own.valid()) return;
    // Both properties must exist with the expected types before either is read, since ids are of
    // no use without the names they refer to.
    const abc::PropertyHeader* idsHeader = own.getPropertyHeader(".materialids");
    const abc::PropertyHeader* namesHeader = own.getPropertyHeader(".materialnames");
    if (idsHeader == nullptr || namesHeader == nullptr || !abc::IUInt32ArrayProperty::matches(*idsHeader) ||
        !abc::IStringArrayProperty::matches(*namesHeader))
        return;
    const abc::IUInt32ArrayProperty ids(own, ".materialids");
    const abc::IStringArrayProperty materialNames(own, ".materialnames");
    if (ids.getDimensions(abc::ISampleSelector(0)).size() != 1 ||
        materialNames.getDimensions(abc::ISampleSelector(0)).size() != 1)
        return;
    readArrayProperty<int>(ids, selector, A_POLY_MATERIAL_INDICES);
    readArrayProperty<char const*>(materialNames, selector, A_MATERIAL_NAMES);
}

// Reads the coordinates first and then builds the index array that maps each face vertex to one of
// them. A parameter that is not indexed passes an invalid index property, which
// buildParamIndices() takes to mean that the scope alone decides.
void AlembicGeometryReader::readUvParam(const abc::IV2fGeomParam& param, AttributeId indexId, AttributeId valueId,
                                        const abc::ISampleSelector& selector) {
    if (!param.valid()) return;
    readArrayProperty<Vec3<float>>(param.getValueProperty(), selector, valueId);
    buildParamIndices(param.isIndexed() ? param.getIndexProperty() : abc::IUInt32ArrayProperty(), selector, indexId,
                      param.getScope());
}

// Turns a parameter of any scope into one index per face vertex, the form the other scopes share
// with stored face-varying indices. Face counts and face indices must already be in the
// attributes. An array that is held and does not vary is not rebuilt.
void AlembicGeometryReader::buildParamIndices(const abc::IUInt32ArrayProperty& indexProperty,
                                              const abc::ISampleSelector& selector, AttributeId indexId,
                                              abc::GeometryScope scope) {
    Attribute* target = findAttribute(indexId);
    if (!isVarying(indexId) && target != nullptr && holdsArray(*target)) return;
    const bool indexed = indexProperty.valid();
    auto store = [&](const RefPtr<ConstRefArray<int>>& array) {
        if (Attribute* attribute = requireAttribute(indexId)) {
            attribute->setIntArray(array);
            attributes.markDirty(attribute->changed());
        }
    };
    // The index attribute follows its driving array, and an index property that changes.
    auto followVarying = [&](AttributeId drivingId) {
        // The flag is only ever raised here, never lowered. Without it the test at the top would
        // keep the first array after the topology had changed.
        if (isVarying(drivingId) || (indexed && !indexProperty.isConstant())) sampleCache[indexId].varying = true;
    };

    switch (scope) {
    case abc::kConstantScope: {
        // One value serves the whole mesh, so every face vertex points at element 0. An array that
        // already has the right length is left alone.
        const uint64_t faceVertices = alembic_mesh::sizeOf(alembic_mesh::intArrayOf(attributes, A_POLY_VERTEX_INDICES));
        if (alembic_mesh::sizeOf(alembic_mesh::intArrayOf(attributes, indexId)) != faceVertices)
            store(alembic_mesh::makeIntArray(faceVertices,
                                             [&](int* out) { std::fill(out, out + faceVertices, 0); }));
        if (isVarying(A_POLY_VERTEX_INDICES)) sampleCache[indexId].varying = true;
        return;
    }
    case abc::kUniformScope: {
        const RefPtr<ConstRefArray<int>> counts = alembic_mesh::intArrayOf(attributes, A_VERTICES_PER_POLY);
        if (!indexed) {
            // Each face's number is repeated for its vertices: counts 3 and 4 give 0, 0, 0, 1, 1,
            // 1, 1.
            store(counts ? alembic_mesh::perFaceVertex(*counts, [](uint64_t face) { return int(face); }) : nullptr);
        } else {
            const abc::TypedArraySample<abc::Uint32TPTraits> faceIndices = indexProperty.getValue(selector);
            // There must be one index per face. Indices 5 and 2 with counts 3 and 4 become 5, 5,
            // 5, 2, 2, 2, 2. If the sizes differ nothing is stored, which also keeps the lookup
            // inside the sample.
            if (faceIndices.size() == alembic_mesh::sizeOf(counts)) {
                const uint32_t* index = faceIndices.get();
                store(counts ? alembic_mesh::perFaceVertex(*counts, [&](uint64_t face) { return int(index[face]); })
                             : nullptr);
            }
        }
        followVarying(A_VERTICES_PER_POLY);
        return;
    }
    case abc::kVaryingScope:
    case abc::kVertexScope: {
        if (!indexed) {
            // Values without indices are stored one per point, so the point index of a face vertex
            // is the value index too. The cache entry is copied along, which makes this array vary
            // exactly when the face indices do.
            attributes.copyAttributeFrom(indexId, attributes.attribute(A_POLY_VERTEX_INDICES));
            sampleCache[indexId] = sampleCache[A_POLY_VERTEX_INDICES];
            return;
        }
        const RefPtr<ConstRefArray<int>> faceVertices = alembic_mesh::intArrayOf(attributes, A_POLY_VERTEX_INDICES);
        const abc::TypedArraySample<abc::Uint32TPTraits> pointIndices = indexProperty.getValue(selector);
        const uint64_t count = alembic_mesh::sizeOf(faceVertices);
        const uint64_t available = pointIndices.size();
        const uint32_t* index = pointIndices.get();
        store(alembic_mesh::makeIntArray(count, [&](int* out) {
            const int* vertex = faceVertices->data();
            alembic_chunks::forEachChunk(count, [&](uint64_t, uint64_t begin, uint64_t end) {
                for (uint64_t i = begin; i < end; ++i) {
                    const int v = vertex[i];
                    // Two lookups in a row: face vertex to point, then point to value. Vertices 2,
                    // 0, 1 with point indices 7, 8, 9 give 9, 7, 8. A point outside the index
                    // sample gets 0 instead of a read out of bounds.
                    out[i] = v >= 0 && uint64_t(v) < available ? int(index[v]) : 0;
                }
            });
        }));
        followVarying(A_POLY_VERTEX_INDICES);
        return;
    }
    default:  // face-varying or not recognised: indices as stored
        // Without an index property nothing is written, and the index attribute stays as it was.
        if (indexed) readArrayProperty<int>(indexProperty, selector, indexId);
        return;
    }
}

// Normals are read only if the node's setting asks for them and the mesh has them; otherwise both
// attributes stay untouched. As with UV sets, the scope decides how indices are built.
void AlembicGeometryReader::readNormals(const abc::IPolyMeshSchema& schema, const abc::ISampleSelector& selector) {
    if (!attributes.attribute(A_GEOIMP_LOAD_VERTEX_NORMALS).getBool()) return;
    const abc::IN3fGeomParam& normals = schema.getNormalsParam();
    if (!normals.valid()) return;
    readArrayProperty<Vec3<float>>(normals.getValueProperty(), selector, A_NORMALS);
    buildParamIndices(normals.isIndexed() ? normals.getIndexProperty() : abc::IUInt32ArrayProperty(), selector,
                      A_POLY_NORMAL_INDICES, normals.getScope());
}

// Corners and creases are copied as arrays, while the settings become scalars. The two boundary
// settings are stored one higher than in the archive; the corner propagation value is stored
// unchanged.
void AlembicGeometryReader::readSubdivisionSettings(const abc::ISubDSchema& schema,
                                                    const abc::ISampleSelector& selector) {
    readArrayProperty<int>(schema.getCornerIndicesProperty(), selector, A_SUBD_CORNER_INDICES);
    readArrayProperty<float>(schema.getCornerSharpnessesProperty(), selector, A_SUBD_CORNER_SHARPNESS);
    readArrayProperty<int>(schema.getCreaseIndicesProperty(), selector, A_SUBD_CREASE_INDICES);
    readArrayProperty<int>(schema.getCreaseLengthsProperty(), selector, A_SUBD_CREASE_LENGTH);
    readArrayProperty<float>(schema.getCreaseSharpnessesProperty(), selector, A_SUBD_CREASE_SHARPNESS);
    readIntPropertyPlusOne(schema.getFaceVaryingInterpolateBoundaryProperty(), selector, A_SUBD_FVR_BOUND_INTERP);
    readIntPropertyPlusOne(schema.getInterpolateBoundaryProperty(), selector, A_SUBD_BOUND_INTERP);
    readIntProperty(schema.getFaceVaryingPropagateCornersProperty(), selector, A_SUBD_FVR_PROPAGATE_CORNERS);
    if (schema.getSubdivisionSchemeProperty().valid()) {
        // The names map to 1, 2 and 3. Any other name leaves the attribute at its present value.
        const std::string scheme = schema.getSubdivisionSchemeProperty().getValue(selector);
        if (scheme == "catmull-clark")
            storeInt(A_SUBD_SCHEME, 1);
        else if (scheme == "loop")
            storeInt(A_SUBD_SCHEME, 2);
        else if (scheme == "subdiv")
            storeInt(A_SUBD_SCHEME, 3);
    }
    const abc::ICompoundProperty userProperties = schema.getUserProperties();
    // The level is an optional user property, so its header is looked up before it is opened.
    // Without it the attribute is not written.
    if (!userProperties.valid() || userProperties.getPropertyHeader("veltrarender_subdiv_level") == nullptr) return;
    const abc::IInt32Property level(userProperties, "veltrarender_subdiv_level", abc::ErrorPolicy::Quiet);
    if (level.valid()) storeInt(A_SUBD_LEVEL, level.getValue(selector));
}

}  // namespace Veltra
