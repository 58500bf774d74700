// The points reader of the geometry reader: an Alembic points object (a particle system) as the spheres of a
// mesh node, one per point, with radii from the widths as stored (1 without widths), optional UVs, speeds and
// material and object names. Points have no topology: each new nearest sample reads everything again, and
// nothing is interpolated.
#include <algorithm>
#include <cmath>
#include <exception>

#include "BlockRead.h"
#include "PerCountArrays.h"
#include "foundation/Log.h"
#include "importers/alembic/AlembicGeometryReader.h"
#include "importers/alembic/archive/IPoints.h"
#include "nodetypes/geometry/MeshValidation.h"

namespace Veltra {

namespace {

constexpr const char* kSphereUvsName = "veltrarender_sphere_uvs";

}  // namespace

AlembicStatus AlembicGeometryReader::failPoints(const abc::IObject& object) {
    logErrorFmt("Parsing of particles failed: %s", object.getFullName().c_str());
    resetMeshData();
    return kAlembicInvalidMesh;
}

AlembicStatus AlembicGeometryReader::readPoints(const abc::IObject& object, float time) {
    try {
        const abc::IPoints points(object);
        const abc::IPointsSchema& schema = points.getSchema();
        const abc::IP3fArrayProperty& positions = schema.getPositionsProperty();
        int64_t sampleIndex = 0;
        if (!(positions.isConstant() && schema.getIdsProperty().isConstant()) && !std::isnan(time))
            sampleIndex =
                schema.getTimeSampling()->getNearIndex(double(time), int64_t(schema.getNumSamples())).first;
        const abc::ISampleSelector selector(sampleIndex);

        if (lastTopologyIndex == kNoTopologyIndex) resetMeshData();
        if (lastTopologyIndex != kNoTopologyIndex && lastTopologyIndex == sampleIndex) return kAlembicOk;

        readArrayProperty<Vec3<float>>(positions, selector, A_SPHERE_CENTERS);
        // Radii: the widths as stored (their indices not applied), else 1 per sphere; stored afresh at every
        // sample, so the node takes them through its animator.
        const abc::IFloatGeomParam& widths = schema.getWidthsParam();
        if (widths.valid()) {
            storeArray<float>(A_SPHERE_RADIUSES, alembic_arrays::readBlock<float>(widths.getValueProperty(), selector));
        } else {
            const Attribute* centres = findAttribute(A_SPHERE_CENTERS);
            const RefPtr<ConstRefArray<Vec3<float>>> held =
                centres != nullptr && holdsArray(*centres) ? centres->getFloat3Array() : nullptr;
            const uint64_t count = held ? held->size() : 0;
            storeArray<float>(A_SPHERE_RADIUSES, alembic_counts::makeArray<float>(
                                                     count, [&](float* out) { std::fill(out, out + count, 1.0f); }));
        }
        sampleCache[A_SPHERE_RADIUSES].varying = true;

        const abc::ICompoundProperty geomParams = schema.getArbGeomParams();
        if (geomParams.valid()) {
            if (geomParams.getPropertyHeader(kSphereUvsName) != nullptr) {
                const abc::IV2fGeomParam uvs(geomParams, kSphereUvsName, abc::ErrorPolicy::Quiet);
                if (uvs.valid())
                    storeArray<Vec2<float>>(A_SPHERE_UVS,
                                            alembic_arrays::readBlock<Vec2<float>>(uvs.getValueProperty(), selector));
            }
            sampleCache[A_SPHERE_UVS].varying = true;
        }
        readArrayProperty<Vec3<float>>(schema.getVelocitiesProperty(), selector, A_SPHERE_SPEED);
        readIndexedStringParam(A_MATERIAL_NAMES, A_SPHERE_MATERIAL_INDICES, "veltrarender_materialids", geomParams,
                               selector);
        readIndexedStringParam(A_OBJECT_NAMES, A_SPHERE_OBJECT_INDICES, "veltrarender_objectids", geomParams,
                               selector);
        lastTopologyIndex = sampleIndex;
        if (!validateSphereData(attributes)) return failPoints(object);
        return kAlembicOk;
    } catch (const std::exception& e) {
        logErrorFmt("%s", e.what());
        return failPoints(object);
    }
}

}  // namespace Veltra
