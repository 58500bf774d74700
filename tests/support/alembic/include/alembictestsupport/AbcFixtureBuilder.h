// Writes Alembic archives for tests: one function per layout the importer reads (transforms, polygon meshes,
// face sets, subdivision surfaces, curves, points, cameras, visibility, instance roots, geometry parameters
// and user properties), each with the property names, data types and metadata that the library's own files
// carry, and each on a chosen time sampling. Samples are given per time sample; a schema's arrays that are
// left empty in a later sample repeat the sample before.
#pragma once

#include <Imath/ImathVec.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "importers/alembic/archive/ICamera.h"
#include "importers/alembic/archive/ICurves.h"
#include "importers/alembic/archive/OArchive.h"
#include "importers/alembic/archive/OArrayProperty.h"
#include "importers/alembic/archive/OCompoundProperty.h"
#include "importers/alembic/archive/OObject.h"
#include "importers/alembic/archive/OScalarProperty.h"
#include "importers/alembic/archive/XformSample.h"

namespace testsupport {

namespace abc = Veltra::abc;

// One sample of a geometry parameter's values (bytes of count elements, or strings) and, when indexed, its
// indices.
struct ParamSample {
    std::vector<uint8_t> bytes;
    std::vector<std::string> strings;
    size_t count = 0;
    std::vector<uint32_t> indices;

    template <typename T>
    static ParamSample of(const std::vector<T>& values, std::vector<uint32_t> indices = {}) {
        ParamSample sample;
        sample.bytes.resize(values.size() * sizeof(T));
        if (!values.empty()) std::memcpy(sample.bytes.data(), values.data(), sample.bytes.size());
        sample.count = values.size();
        sample.indices = std::move(indices);
        return sample;
    }
    static ParamSample ofStrings(std::vector<std::string> values, std::vector<uint32_t> indices = {}) {
        ParamSample sample;
        sample.count = values.size();
        sample.strings = std::move(values);
        sample.indices = std::move(indices);
        return sample;
    }
};

// A geometry parameter: "uv" and "N" of meshes and subdivision surfaces, "uv" and "width" of curves and
// ".widths" of points go into the schema's compound, every other one into ".arbGeomParams". The element type
// is type (a float32_t[2] "uv", a float32_t[3] "N" ...); scope is "con", "uni", "var", "vtx" or "fvr"; an
// empty interpretation writes none. Indexed when its samples carry indices.
struct GeomParam {
    std::string name;
    abc::DataType type;
    std::string scope;
    std::string interpretation;
    std::vector<ParamSample> samples;
    uint32_t timeSampling = 0;
};

struct MeshSample {
    std::vector<Imath::V3f> positions;
    std::vector<int32_t> faceCounts;
    std::vector<int32_t> faceIndices;
    std::vector<Imath::V3f> velocities;
};

struct SubDSample : MeshSample {
    int32_t interpolateBoundary = 0;
    int32_t faceVaryingInterpolateBoundary = 0;
    int32_t faceVaryingPropagateCorners = 0;
    std::vector<int32_t> creaseIndices, creaseLengths, cornerIndices, holes;
    std::vector<float> creaseSharpnesses, cornerSharpnesses;
    // Written when not empty ("catmull-clark" is what a missing one means).
    std::string scheme;
};

struct CurvesSample {
    std::vector<Imath::V3f> positions;
    std::vector<int32_t> numVertices;
    abc::CurveType type = abc::kCubic;
    abc::CurvePeriodicity wrap = abc::kNonPeriodic;
    abc::BasisType basis = abc::kBsplineBasis;
    std::vector<Imath::V3f> velocities;
};

struct PointsSample {
    std::vector<Imath::V3f> positions;
    std::vector<uint64_t> ids;
    std::vector<Imath::V3f> velocities;
};

// What a schema function made: the object, and the schema's compound (".xform", ".geom", ".faceset").
struct SchemaObject {
    abc::OObject object;
    abc::OCompoundProperty schema;
};

class AbcFixtureBuilder {
public:
    // An archive with the application "VeltraRender test fixtures" and the pairs of metaData.
    explicit AbcFixtureBuilder(const abc::MetaData& metaData = {});
    // The same, written into out (which must be seekable and stay open until finish).
    explicit AbcFixtureBuilder(std::ostream& out, const abc::MetaData& metaData = {});

    abc::OArchive& archive() { return mArchive; }
    abc::OObject top() const { return mArchive.getTop(); }
    // The index of the sampling, added when new.
    uint32_t sampling(const abc::TimeSampling& sampling) { return mArchive.addTimeSampling(sampling); }
    // A uniform sampling of frames per second starting at start.
    uint32_t uniformSampling(double framesPerSecond, double start = 0.0);

    // Transform: ".inherits", ".ops", ".vals" (scalar up to 255 channels, else an array), "isNotConstantIdentity"
    // for a stack that is not empty, and ".animChans" for channels that change between samples.
    SchemaObject transform(const abc::OObject& parent, const std::string& name,
                           const std::vector<abc::XformSample>& samples, uint32_t timeSampling = 0);
    SchemaObject polyMesh(const abc::OObject& parent, const std::string& name, const std::vector<MeshSample>& samples,
                          const std::vector<GeomParam>& params = {}, uint32_t timeSampling = 0);
    SchemaObject subD(const abc::OObject& parent, const std::string& name, const std::vector<SubDSample>& samples,
                      const std::vector<GeomParam>& params = {}, uint32_t timeSampling = 0);
    // A face set below a mesh or subdivision surface object: ".faces" and ".facesExclusive".
    SchemaObject faceSet(const abc::OObject& parent, const std::string& name,
                         const std::vector<std::vector<int32_t>>& faces, uint32_t exclusive = 0,
                         uint32_t timeSampling = 0);
    SchemaObject curves(const abc::OObject& parent, const std::string& name, const std::vector<CurvesSample>& samples,
                        const std::vector<GeomParam>& params = {}, uint32_t timeSampling = 0);
    SchemaObject points(const abc::OObject& parent, const std::string& name, const std::vector<PointsSample>& samples,
                        const std::vector<GeomParam>& params = {}, uint32_t timeSampling = 0);
    SchemaObject camera(const abc::OObject& parent, const std::string& name,
                        const std::vector<abc::CameraSample>& samples, uint32_t timeSampling = 0);
    // The int8 property "visible" of an object: 1 visible, 0 hidden, -1 deferred, per sample.
    void visibility(const abc::OObject& object, const std::vector<int8_t>& samples, uint32_t timeSampling = 0);
    // An instance root: metadata "isInstance=1" and the string ".instanceSource" naming the source's path.
    abc::OObject instance(const abc::OObject& parent, const std::string& name, const std::string& sourcePath);
    // A plain object (no schema).
    abc::OObject plainObject(const abc::OObject& parent, const std::string& name);
    // A string property with one sample, as on plain objects ("veltrarender_nodetype" …).
    void stringProperty(const abc::OCompoundProperty& compound, const std::string& name, const std::string& value,
                        uint32_t timeSampling = 0);
    // A schema's ".userProperties" compound (made on first use), where any property can be written.
    abc::OCompoundProperty userProperties(const SchemaObject& schema);
    // A schema's ".arbGeomParams" compound (made on first use).
    abc::OCompoundProperty arbGeomParams(const SchemaObject& schema);
    // Writes a geometry parameter into compound.
    void geomParam(const abc::OCompoundProperty& compound, const GeomParam& param);

    // Finishes the archive and gives its bytes (none when it was written into a stream of the caller's).
    std::vector<uint8_t> finish();

private:
    // The compound named name of a schema, made on first use.
    abc::OCompoundProperty schemaCompound(const SchemaObject& schema, const std::string& name);

    static abc::OArchive open(std::ostream& out, const abc::MetaData& metaData);

    std::stringstream mStream;
    std::ostream* mOut;
    abc::OArchive mArchive;
    std::map<std::string, abc::OCompoundProperty> mCompounds;
};

// The metadata text of a parameter: arrayExtent, geoScope, interpretation, isGeomParam, podExtent, podName.
abc::MetaData geomParamMetaData(const GeomParam& param);

}  // namespace testsupport
