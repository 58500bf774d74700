// Helpers of the schema layer's tests: opening a fixture as an IArchive, finding an object by path, and the
// sample count and sampling of whatever schema an object has.
#pragma once

#include <string>
#include <utility>

#include "AlembicTestSupport.h"
#include "importers/alembic/archive/ICamera.h"
#include "importers/alembic/archive/ICurves.h"
#include "importers/alembic/archive/IFaceSet.h"
#include "importers/alembic/archive/IPoints.h"
#include "importers/alembic/archive/IPolyMesh.h"
#include "importers/alembic/archive/ISubD.h"
#include "importers/alembic/archive/IXform.h"

namespace abctest {

inline abc::IArchive openFixture(const std::string& file) { return abc::IArchive(fixturePath(file)); }

// The object at path below the top object, child by child; invalid when a step is missing.
inline abc::IObject objectAt(const abc::IArchive& archive, const std::string& path) {
    abc::IObject object = archive.getTop();
    size_t start = 1;
    while (object.valid() && start < path.size()) {
        const size_t slash = path.find('/', start);
        object = abc::IObject(object, path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        start = slash == std::string::npos ? path.size() : slash + 1;
    }
    return object;
}

// The schema's sample count and sampling; (0, null) for an object of no schema read here.
inline std::pair<size_t, abc::TimeSamplingPtr> schemaSamples(const abc::IObject& object) {
    const abc::ObjectHeader& header = object.getHeader();
    if (abc::IXform::matches(header)) {
        const abc::IXform xform(object);
        return {xform.getSchema().getNumSamples(), xform.getSchema().getTimeSampling()};
    }
    if (abc::IPolyMesh::matches(header)) {
        const abc::IPolyMesh mesh(object);
        return {mesh.getSchema().getNumSamples(), mesh.getSchema().getTimeSampling()};
    }
    if (abc::ISubD::matches(header)) {
        const abc::ISubD subd(object);
        return {subd.getSchema().getNumSamples(), subd.getSchema().getTimeSampling()};
    }
    if (abc::ICurves::matches(header)) {
        const abc::ICurves curves(object);
        return {curves.getSchema().getNumSamples(), curves.getSchema().getTimeSampling()};
    }
    if (abc::IPoints::matches(header)) {
        const abc::IPoints points(object);
        return {points.getSchema().getNumSamples(), points.getSchema().getTimeSampling()};
    }
    if (abc::IFaceSet::matches(header)) {
        const abc::IFaceSet faceSet(object);
        return {faceSet.getSchema().getNumSamples(), faceSet.getSchema().getTimeSampling()};
    }
    if (abc::ICamera::matches(header)) {
        const abc::ICamera camera(object);
        return {camera.getSchema().getNumSamples(), camera.getSchema().getTimeSampling()};
    }
    return {0, nullptr};
}

}  // namespace abctest
