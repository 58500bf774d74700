// Reads a whole archive through the schema layer, as a scene import would: every object by its schema, every
// sample of its schema's properties and geometry parameters (expanded), face sets and visibility. Used by the
// tests of damaged archives and by the fuzz target.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "importers/alembic/archive/ICamera.h"
#include "importers/alembic/archive/ICurves.h"
#include "importers/alembic/archive/IFaceSet.h"
#include "importers/alembic/archive/IPoints.h"
#include "importers/alembic/archive/IPolyMesh.h"
#include "importers/alembic/archive/ISubD.h"
#include "importers/alembic/archive/IXform.h"
#include "importers/alembic/archive/Visibility.h"

namespace abctest {

namespace abc = Veltra::abc;

// Walks an object tree and reads what each recognised schema offers, throwing the values away: the
// aim is to make damaged data raise its error. readAllSchemas picks the schema from the object
// header, passes shared parts to readGeometry and the rest to readArray and readParam, then
// recurses into the children. The returned number counts samples visited, not values, and mainly
// shows that something was read. schemaRefusalText runs the walk on bytes in memory and turns the
// first abc::Exception into text.
template <typename Param>
size_t readParam(const Param& param) {
    size_t read = 0;
    for (size_t s = 0; s < param.getNumSamples(); ++s, ++read) {
        param.getIndexed(int64_t(s));
        param.getExpanded(int64_t(s));
    }
    return read;
}

// Asks for the key as well as the value, so both ways into a stored sample are exercised. A
// property that reports no samples adds nothing.
template <typename Property>
size_t readArray(const Property& property) {
    size_t read = 0;
    for (size_t s = 0; s < property.getNumSamples(); ++s, ++read) {
        property.getValue(int64_t(s));
        property.getKey(int64_t(s));
    }
    return read;
}

// The arbitrary geometry parameters of a compound, by trait, as the importer reads them.
inline size_t readParams(const abc::ICompoundProperty& parameters) {
    size_t read = 0;
    for (size_t i = 0; i < parameters.getNumProperties(); ++i) {
        const abc::PropertyHeader* header = parameters.getPropertyHeader(i);
        if (!header) continue;
        // The header is matched before the parameter is constructed, since a typed wrapper throws
        // on another type under the throwing policy. Headers that match none of the four are
        // passed over.
        if (abc::IV2fGeomParam::matches(*header)) read += readParam(abc::IV2fGeomParam(parameters, header->name));
        if (abc::IFloatGeomParam::matches(*header)) read += readParam(abc::IFloatGeomParam(parameters, header->name));
        if (abc::IStringGeomParam::matches(*header)) read += readParam(abc::IStringGeomParam(parameters, header->name));
        if (abc::IInt32GeomParam::matches(*header)) read += readParam(abc::IInt32GeomParam(parameters, header->name));
    }
    return read;
}

// Works for any schema with positions, velocities, arbitrary parameters and face sets. Curves and
// points come through here too, so their schemas must also offer getFaceSetNames.
template <typename Schema>
size_t readGeometry(const Schema& schema) {
    size_t read = readArray(schema.getPositionsProperty()) + readArray(schema.getVelocitiesProperty()) +
                  readParams(schema.getArbGeomParams());
    for (const std::string& name : schema.getFaceSetNames()) read += readArray(schema.getFaceSet(name).getSchema().getFacesProperty());
    return read;
}

// Samples read below object (the object included).
inline size_t readAllSchemas(const abc::IObject& object) {
    size_t read = 0;
    const abc::ObjectHeader& header = object.getHeader();
    const abc::ICharProperty visible = abc::GetVisibilityProperty(object);
    // The loop runs by sample count, so an object whose visibility property reports none is passed
    // without a read.
    for (size_t s = 0; s < visible.getNumSamples(); ++s, ++read) visible.getValue(int64_t(s));
    // The header is tested first because constructing the wrong schema class throws. One branch at
    // most is taken, and an object of another schema still has its children visited.
    if (abc::IXform::matches(header)) {
        const abc::IXform xform(object);
        // getMatrix is called for its work alone: it makes the sample's transform be computed, not
        // merely loaded.
        for (size_t s = 0; s < xform.getSchema().getNumSamples(); ++s, ++read) xform.getSchema().getValue(int64_t(s)).getMatrix();
    } else if (abc::IPolyMesh::matches(header)) {
        const abc::IPolyMesh mesh(object);
        const abc::IPolyMeshSchema& schema = mesh.getSchema();
        // The result is dropped. The call is here for the reads and refusals it may cause, and it
        // does not count as a sample.
        schema.getTopologyVariance();
        read += readGeometry(schema) + readArray(schema.getFaceIndicesProperty()) +
                readArray(schema.getFaceCountsProperty()) + readParam(schema.getUVsParam()) +
                readParam(schema.getNormalsParam());
    } else if (abc::ISubD::matches(header)) {
        const abc::ISubD subd(object);
        const abc::ISubDSchema& schema = subd.getSchema();
        schema.getTopologyVariance();
        read += readGeometry(schema) + readArray(schema.getFaceIndicesProperty()) + readArray(schema.getFaceCountsProperty()) +
                readArray(schema.getCreaseIndicesProperty()) + readArray(schema.getCreaseLengthsProperty()) +
                readArray(schema.getCreaseSharpnessesProperty()) + readArray(schema.getCornerIndicesProperty()) +
                readArray(schema.getCornerSharpnessesProperty()) + readParam(schema.getUVsParam());
        // Called without a selector, these two read at the default index 0 and are not added to
        // the count.
        schema.getInterpolateBoundaryProperty().getValue();
        schema.getSubdivisionSchemeProperty().getValue();
    } else if (abc::ICurves::matches(header)) {
        const abc::ICurves curves(object);
        const abc::ICurvesSchema& schema = curves.getSchema();
        // Reads each sample as a whole before its properties are read one by one, so the same
        // stored data can be counted more than once.
        for (size_t s = 0; s < schema.getNumSamples(); ++s, ++read) schema.getValue(int64_t(s));
        read += readGeometry(schema) + readParam(schema.getWidthsParam()) + readParam(schema.getUVsParam());
    } else if (abc::IPoints::matches(header)) {
        const abc::IPoints points(object);
        read += readGeometry(points.getSchema()) + readArray(points.getSchema().getIdsProperty()) +
                readParam(points.getSchema().getWidthsParam());
    } else if (abc::ICamera::matches(header)) {
        const abc::ICamera camera(object);
        for (size_t s = 0; s < camera.getSchema().getNumSamples(); ++s, ++read) camera.getSchema().getValue(int64_t(s));
    }
    // Recursion goes as deep as the object hierarchy does.
    for (size_t i = 0; i < object.getNumChildren(); ++i) read += readAllSchemas(object.getChild(i));
    return read;
}

// Reads all of bytes through the schema layer under the throwing policy: the first refusal's text, empty when
// nothing was refused.
inline std::string schemaRefusalText(const std::vector<uint8_t>& bytes, const std::string& name) {
    try {
        // The archive is a temporary that lives until the end of this statement, which covers the
        // whole walk.
        readAllSchemas(abc::IArchive(std::make_shared<abc::MemorySource>(bytes), name).getTop());
    } catch (const abc::Exception& e) {
        // The text is copied into the returned string before the exception is destroyed.
        // Exceptions of other types pass through to the caller.
        return e.what();
    }
    return {};
}

}  // namespace abctest
