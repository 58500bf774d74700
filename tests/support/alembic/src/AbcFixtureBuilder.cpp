// The layouts of the fixture builder, property by property in the order the library's own files hold them.
#include "alembictestsupport/AbcFixtureBuilder.h"

#include <algorithm>
#include <array>
#include <limits>

namespace testsupport {

namespace {

const char* const kGeomBase = "AbcGeom_GeomBase_v1";

abc::MetaData pairs(std::initializer_list<std::pair<const char*, std::string>> list) {
    abc::MetaData metaData;
    for (const auto& [key, value] : list) metaData.set(key, value);
    return metaData;
}

// An object of a schema and its compound: "schema", "schemaBaseType" (for geometry) and "schemaObjTitle".
SchemaObject makeSchemaObject(const abc::OObject& parent, const std::string& name, const std::string& title,
                              const std::string& compound, bool geometry) {
    abc::MetaData object, schema;
    object.set("schema", title);
    schema.set("schema", title);
    // Transforms and cameras pass false here and so carry no base type.
    if (geometry) {
        object.set("schemaBaseType", kGeomBase);
        schema.set("schemaBaseType", kGeomBase);
    }
    // For a transform this gives "AbcGeom_Xform_v3:.xform".
    object.set("schemaObjTitle", title + ":" + compound);
    abc::OObject made(parent, name, object);
    return {made, abc::OCompoundProperty(made.getProperties(), compound, schema)};
}

// Only a pointer and an element count are passed on, so T must have the exact layout of the
// property's data type. A V3f is one element of a float32[3] property: ten points give a count of
// 10, not 30.
template <typename T>
void setArray(abc::OArrayProperty& property, const std::vector<T>& values) {
    property.set(values.data(), values.size());
}

// The points' bounds as six doubles (minimum, then maximum).
std::array<double, 6> bounds(const std::vector<Imath::V3f>& points) {
    std::array<double, 6> box{0, 0, 0, 0, 0, 0};
    // Without this return, an empty sample would keep the inverted starting values set below, with
    // the minimum above the maximum.
    if (points.empty()) return box;
    for (int a = 0; a < 3; ++a) {
        box[a] = std::numeric_limits<double>::max();
        // lowest() is needed because min() of a double is the smallest positive value, which would
        // be wrong for points that are all negative.
        box[a + 3] = std::numeric_limits<double>::lowest();
    }
    // The points (1, 2, 3) and (-1, 5, 0) give {-1, 2, 0, 1, 5, 3}.
    for (const Imath::V3f& p : points)
        for (int a = 0; a < 3; ++a) {
            box[a] = std::min(box[a], double(p[a]));
            box[a + 3] = std::max(box[a + 3], double(p[a]));
        }
    return box;
}

// A sample's array, or the last non-empty one before it.
template <typename T>
const std::vector<T>& carried(const std::vector<T>& current, const std::vector<T>*& last) {
    // With samples A, empty, B this yields A, A, B. If the very first sample is empty, there is
    // nothing to repeat and the empty array itself is returned. The result and last point into the
    // caller's samples, which must stay in place during the whole loop. It also means that an
    // array cannot become empty again after it has held values.
    if (!current.empty() || !last) last = &current;
    return *last;
}

// Decides by name alone whether a parameter is written straight into the schema's compound or into
// ".arbGeomParams".
bool inSchemaCompound(const std::string& name) {
    return name == "uv" || name == "N" || name == "width" || name == ".widths";
}

// Positions, bounds and velocities shared by every geometry schema, in stored order around the topology.
struct GeometryWriter {
    GeometryWriter(const abc::OCompoundProperty& schema, uint32_t ts, const char* pointScope)
        : bounds(schema, ".selfBnds", abc::DataType(abc::kFloat64POD, 6), pairs({{"interpretation", "box"}}), ts),
          positions(schema, "P", abc::DataType(abc::kFloat32POD, 3),
                    pairs({{"geoScope", pointScope}, {"interpretation", "point"}}), ts) {}
    void set(const std::vector<Imath::V3f>& points) {
        // The qualified name is needed because the member called bounds hides the function.
        const std::array<double, 6> box = ::testsupport::bounds(points);
        // Each call writes one sample to both properties, so bounds and positions keep the same
        // number of samples.
        bounds.set(box.data());
        setArray(positions, points);
    }
    // Members are constructed in the order of their declaration, so this order puts ".selfBnds"
    // before "P" in the archive. Swapping the two lines would swap the properties, whatever the
    // initialiser list says.
    abc::OScalarProperty bounds;
    abc::OArrayProperty positions;
};

}  // namespace

abc::MetaData geomParamMetaData(const GeomParam& param) {
    abc::MetaData metaData;
    metaData.set("arrayExtent", "1");
    metaData.set("geoScope", param.scope);
    if (!param.interpretation.empty()) metaData.set("interpretation", param.interpretation);
    metaData.set("isGeomParam", "true");
    // The width of an element goes here: a float32[2] "uv" has podExtent "2", while arrayExtent
    // stays "1".
    metaData.set("podExtent", std::to_string(param.type.getExtent()));
    metaData.set("podName", abc::podName(param.type.getPod()));
    return metaData;
}

abc::OArchive AbcFixtureBuilder::open(std::ostream& out, const abc::MetaData& metaData) {
    abc::MetaData withApplication;
    withApplication.set("_ai_Application", "VeltraRender test fixtures");
    for (const auto& [key, value] : metaData.pairs()) withApplication.set(key, value);
    return abc::WriteArchive(out, withApplication);
}

// The archive writes into mStream, so the stream has to be constructed first. The declaration
// order in the class (mStream, mOut, mArchive) ensures this and must be kept. open() is static, so
// it does not depend on the half-built object.
AbcFixtureBuilder::AbcFixtureBuilder(const abc::MetaData& metaData)
    : mStream(std::ios::in | std::ios::out | std::ios::binary), mOut(&mStream), mArchive(open(mStream, metaData)) {}

// mStream stays empty here. finish() tells the two modes apart by comparing mOut with its address.
AbcFixtureBuilder::AbcFixtureBuilder(std::ostream& out, const abc::MetaData& metaData)
    : mOut(&out), mArchive(open(out, metaData)) {}

uint32_t AbcFixtureBuilder::uniformSampling(double framesPerSecond, double start) {
    // The sampling takes the time per sample, so 24 frames per second become 1/24 s. The rate must
    // not be 0.
    return sampling(abc::TimeSampling(abc::TimeSamplingType(1.0 / framesPerSecond), {start}));
}

abc::OCompoundProperty AbcFixtureBuilder::schemaCompound(const SchemaObject& schema, const std::string& name) {
    // The three names together identify a compound. The line breaks keep them apart, so that
    // different splits of the same text cannot give the same key.
    const std::string key = schema.object.getFullName() + "\n" + schema.schema.getName() + "\n" + name;
    const auto found = mCompounds.find(key);
    if (found != mCompounds.end()) return found->second;
    abc::OCompoundProperty made(schema.schema, name);
    // Remembering the handle lets userProperties, arbGeomParams and the parameter loops ask
    // repeatedly for the same compound without creating it a second time.
    mCompounds.emplace(key, made);
    return made;
}

abc::OCompoundProperty AbcFixtureBuilder::userProperties(const SchemaObject& schema) {
    return schemaCompound(schema, ".userProperties");
}

abc::OCompoundProperty AbcFixtureBuilder::arbGeomParams(const SchemaObject& schema) {
    return schemaCompound(schema, ".arbGeomParams");
}

// Writes one of two layouts: a plain array property under the parameter's name, or a compound of
// that name holding ".vals" and ".indices".
void AbcFixtureBuilder::geomParam(const abc::OCompoundProperty& compound, const GeomParam& param) {
    const abc::MetaData metaData = geomParamMetaData(param);
    // One sample with indices makes the whole parameter indexed, since the layout cannot change
    // between samples. A sample without indices then adds an empty index array.
    const bool indexed = std::any_of(param.samples.begin(), param.samples.end(),
                                     [](const ParamSample& s) { return !s.indices.empty(); });
    auto setValues = [&](abc::OArrayProperty& values) {
        // The choice between strings and bytes is made per sample. For strings, the pointer leads
        // to an array of std::string objects. The count is in elements: four V2f values are 32
        // bytes but a count of 4, so each T given to ParamSample::of must be a whole element.
        for (const ParamSample& sample : param.samples)
            values.set(sample.strings.empty() ? static_cast<const void*>(sample.bytes.data())
                                              : static_cast<const void*>(sample.strings.data()),
                       sample.count);
    };
    if (!indexed) {
        abc::OArrayProperty values(compound, param.name, param.type, metaData, param.timeSampling);
        setValues(values);
        return;
    }
    // The same metadata goes on the compound and on its ".vals"; ".indices" gets none.
    const abc::OCompoundProperty holder(compound, param.name, metaData);
    abc::OArrayProperty values(holder, ".vals", param.type, metaData, param.timeSampling);
    setValues(values);
    abc::OArrayProperty indices(holder, ".indices", abc::DataType(abc::kUint32POD, 1), {}, param.timeSampling);
    for (const ParamSample& sample : param.samples) setArray(indices, sample.indices);
}

// Writes the inherit flags, then the operation stack, then the channel values and the list of
// animated channels. The first sample fixes the stack for all of them: later samples must have the
// same operations with the same number of channels, because the values are read by the channel
// count of the first.
SchemaObject AbcFixtureBuilder::transform(const abc::OObject& parent, const std::string& name,
                                          const std::vector<abc::XformSample>& samples, uint32_t ts) {
    SchemaObject made = makeSchemaObject(parent, name, "AbcGeom_Xform_v3", ".xform", false);
    abc::OScalarProperty inherits(made.schema, ".inherits", abc::DataType(abc::kBooleanPOD, 1), {}, ts);
    for (const abc::XformSample& sample : samples) {
        const bool value = sample.getInheritsXforms();
        inherits.set(&value);
    }
    // An empty stack, judged by the first sample, is stored as ".inherits" alone.
    if (samples.empty() || samples[0].getNumOps() == 0) return made;
    const abc::XformSample& first = samples[0];
    std::vector<uint8_t> ops;
    size_t channels = 0;
    for (size_t i = 0; i < first.getNumOps(); ++i) {
        ops.push_back(first.getOp(i).getOpEncoding());
        // Two operations with three channels each give six channels, so ".vals" becomes a
        // float64[6] scalar with one set per sample.
        channels += first.getOp(i).getNumChannels();
    }
    // The extent is an 8-bit number, so the stack can have at most 255 operations.
    abc::OScalarProperty opsProperty(made.schema, ".ops", abc::DataType(abc::kUint8POD, uint8_t(ops.size())));
    std::vector<std::vector<double>> values;
    for (const abc::XformSample& sample : samples) {
        // The same codes are written once for each sample, even though the property has no
        // sampling of its own passed in.
        opsProperty.set(ops.data());
        // Each row holds one sample's channels, flattened in stack order. The reference is used
        // only within this iteration, as the next emplace_back may move the rows.
        std::vector<double>& row = values.emplace_back();
        for (size_t i = 0; i < sample.getNumOps(); ++i)
            for (size_t c = 0; c < sample.getOp(i).getNumChannels(); ++c) row.push_back(sample.getOp(i).getChannelValue(c));
    }
    // 255 is the largest extent that fits in 8 bits; 256 channels would wrap to 0. Larger stacks
    // therefore go into an array with one double per element.
    if (channels <= 255) {
        abc::OScalarProperty vals(made.schema, ".vals", abc::DataType(abc::kFloat64POD, uint8_t(channels)), {}, ts);
        for (const auto& row : values) vals.set(row.data());
    } else {
        abc::OArrayProperty vals(made.schema, ".vals", abc::DataType(abc::kFloat64POD, 1), {}, ts);
        for (const auto& row : values) setArray(vals, row);
    }
    const bool notIdentity = true;
    // A temporary property is enough, because it receives a single value that holds for the whole
    // animation.
    abc::OScalarProperty(made.schema, "isNotConstantIdentity", abc::DataType(abc::kBooleanPOD, 1)).set(&notIdentity);
    std::vector<uint32_t> animated;
    // A channel is animated if any sample differs from the first one. If channel 1 has the values
    // 0, 0, 5 and the others are constant, the list is {1}. With one sample nothing differs and no
    // ".animChans" is written.
    for (size_t c = 0; c < channels; ++c)
        if (std::any_of(values.begin(), values.end(), [&](const auto& row) { return row[c] != values[0][c]; }))
            animated.push_back(uint32_t(c));
    if (!animated.empty()) {
        abc::OArrayProperty chans(made.schema, ".animChans", abc::DataType(abc::kUint32POD, 1), {}, ts);
        setArray(chans, animated);
    }
    return made;
}

// The properties are created in the order in which they are to be stored, and only then filled,
// one sample at a time. Moving a declaration changes the layout of the archive.
SchemaObject AbcFixtureBuilder::polyMesh(const abc::OObject& parent, const std::string& name,
                                         const std::vector<MeshSample>& samples, const std::vector<GeomParam>& params,
                                         uint32_t ts) {
    SchemaObject made = makeSchemaObject(parent, name, "AbcGeom_PolyMesh_v1", ".geom", true);
    GeometryWriter geometry(made.schema, ts, "vtx");
    abc::OArrayProperty indices(made.schema, ".faceIndices", abc::DataType(abc::kInt32POD, 1), {}, ts);
    abc::OArrayProperty counts(made.schema, ".faceCounts", abc::DataType(abc::kInt32POD, 1), {}, ts);
    // One sample with velocities is enough to create the property. Leading samples without them
    // then store an empty array, and later ones repeat the last velocities given.
    const bool moving = std::any_of(samples.begin(), samples.end(), [](const MeshSample& s) { return !s.velocities.empty(); });
    abc::OArrayProperty velocities;
    if (moving)
        velocities = abc::OArrayProperty(made.schema, ".velocities", abc::DataType(abc::kFloat32POD, 3),
                                         pairs({{"interpretation", "vector"}}), ts);
    const std::vector<Imath::V3f>*lastP = nullptr, *lastV = nullptr;
    const std::vector<int32_t>*lastI = nullptr, *lastC = nullptr;
    for (const MeshSample& sample : samples) {
        // The bounds are computed from the carried positions, so a sample that repeats its points
        // repeats its box as well.
        geometry.set(carried(sample.positions, lastP));
        setArray(indices, carried(sample.faceIndices, lastI));
        setArray(counts, carried(sample.faceCounts, lastC));
        if (moving) setArray(velocities, carried(sample.velocities, lastV));
    }
    for (const GeomParam& param : params)
        geomParam(inSchemaCompound(param.name) ? made.schema : arbGeomParams(made), param);
    return made;
}

SchemaObject AbcFixtureBuilder::subD(const abc::OObject& parent, const std::string& name,
                                     const std::vector<SubDSample>& samples, const std::vector<GeomParam>& params,
                                     uint32_t ts) {
    SchemaObject made = makeSchemaObject(parent, name, "AbcGeom_SubD_v1", ".geom", true);
    GeometryWriter geometry(made.schema, ts, "vtx");
    abc::OArrayProperty indices(made.schema, ".faceIndices", abc::DataType(abc::kInt32POD, 1), {}, ts);
    abc::OArrayProperty counts(made.schema, ".faceCounts", abc::DataType(abc::kInt32POD, 1), {}, ts);
    const abc::DataType int32(abc::kInt32POD, 1), float32(abc::kFloat32POD, 1);
    abc::OScalarProperty fvBoundary(made.schema, ".faceVaryingInterpolateBoundary", int32, {}, ts);
    abc::OScalarProperty fvCorners(made.schema, ".faceVaryingPropagateCorners", int32, {}, ts);
    abc::OScalarProperty boundary(made.schema, ".interpolateBoundary", int32, {}, ts);
    // The first sample decides which optional properties exist, because they have to be created
    // before any sample is written.
    const SubDSample* firstSample = samples.empty() ? nullptr : &samples[0];
    // Gives a default-constructed, invalid handle when the property is absent. Nothing is then
    // added to the archive, and the handle must not be set.
    auto optional = [&](const char* property, const abc::DataType& type, bool present) {
        return present ? abc::OArrayProperty(made.schema, property, type, {}, ts) : abc::OArrayProperty();
    };
    // The crease indices decide for all three crease arrays together, and the corner indices for
    // both corner arrays.
    const bool creases = firstSample && !firstSample->creaseIndices.empty();
    const bool corners = firstSample && !firstSample->cornerIndices.empty();
    abc::OArrayProperty creaseIndices = optional(".creaseIndices", int32, creases);
    abc::OArrayProperty creaseLengths = optional(".creaseLengths", int32, creases);
    abc::OArrayProperty creaseSharpnesses = optional(".creaseSharpnesses", float32, creases);
    abc::OArrayProperty cornerIndices = optional(".cornerIndices", int32, corners);
    abc::OArrayProperty cornerSharpnesses = optional(".cornerSharpnesses", float32, corners);
    abc::OArrayProperty holes = optional(".holes", int32, firstSample && !firstSample->holes.empty());
    abc::OScalarProperty scheme;
    if (firstSample && !firstSample->scheme.empty())
        scheme = abc::OScalarProperty(made.schema, ".scheme", abc::DataType(abc::kStringPOD, 1), {}, ts);
    const std::vector<Imath::V3f>* lastP = nullptr;
    const std::vector<int32_t>*lastI = nullptr, *lastC = nullptr;
    for (const SubDSample& sample : samples) {
        geometry.set(carried(sample.positions, lastP));
        setArray(indices, carried(sample.faceIndices, lastI));
        setArray(counts, carried(sample.faceCounts, lastC));
        fvBoundary.set(&sample.faceVaryingInterpolateBoundary);
        fvCorners.set(&sample.faceVaryingPropagateCorners);
        boundary.set(&sample.interpolateBoundary);
        if (creases) {
            setArray(creaseIndices, sample.creaseIndices);
            setArray(creaseLengths, sample.creaseLengths);
            setArray(creaseSharpnesses, sample.creaseSharpnesses);
        }
        if (corners) {
            setArray(cornerIndices, sample.cornerIndices);
            setArray(cornerSharpnesses, sample.cornerSharpnesses);
        }
        // For holes and the scheme, the validity of the handle tells whether the property was
        // created above.
        if (holes.valid()) setArray(holes, sample.holes);
        // A string property takes the address of a std::string, not of its characters.
        if (scheme.valid()) scheme.set(&sample.scheme);
    }
    for (const GeomParam& param : params)
        geomParam(inSchemaCompound(param.name) ? made.schema : arbGeomParams(made), param);
    return made;
}

SchemaObject AbcFixtureBuilder::faceSet(const abc::OObject& parent, const std::string& name,
                                        const std::vector<std::vector<int32_t>>& faces, uint32_t exclusive, uint32_t ts) {
    SchemaObject made = makeSchemaObject(parent, name, "AbcGeom_FaceSet_v1", ".faceset", true);
    abc::OScalarProperty bounds(made.schema, ".selfBnds", abc::DataType(abc::kFloat64POD, 6),
                                pairs({{"interpretation", "box"}}), ts);
    abc::OArrayProperty faceList(made.schema, ".faces", abc::DataType(abc::kInt32POD, 1), {}, ts);
    // A face set has no points of its own here, so its box is all zeros. It is still written for
    // each sample, which keeps its sample count equal to that of ".faces".
    const std::array<double, 6> none{0, 0, 0, 0, 0, 0};
    for (const auto& sample : faces) {
        bounds.set(none.data());
        setArray(faceList, sample);
    }
    // The exclusivity is one value for the whole face set, whatever the number of samples.
    abc::OScalarProperty(made.schema, ".facesExclusive", abc::DataType(abc::kUint32POD, 1)).set(&exclusive);
    return made;
}

// The velocities are stored between the parameters of the schema's compound and ".arbGeomParams".
// That is why the parameters are walked twice, and why the velocities have their own loop over the
// samples instead of being set in the first one.
SchemaObject AbcFixtureBuilder::curves(const abc::OObject& parent, const std::string& name,
                                       const std::vector<CurvesSample>& samples, const std::vector<GeomParam>& params,
                                       uint32_t ts) {
    SchemaObject made = makeSchemaObject(parent, name, "AbcGeom_Curve_v2", ".geom", true);
    GeometryWriter geometry(made.schema, ts, "vtx");
    abc::OArrayProperty numVertices(made.schema, "nVertices", abc::DataType(abc::kInt32POD, 1), {}, ts);
    abc::OScalarProperty basisAndType(made.schema, "curveBasisAndType", abc::DataType(abc::kUint8POD, 4), {}, ts);
    const std::vector<Imath::V3f>* lastP = nullptr;
    const std::vector<int32_t>* lastN = nullptr;
    for (const CurvesSample& sample : samples) {
        geometry.set(carried(sample.positions, lastP));
        setArray(numVertices, carried(sample.numVertices, lastN));
        // The four bytes are type, wrap and the basis twice. A default sample gives kCubic,
        // kNonPeriodic, kBsplineBasis, kBsplineBasis.
        const std::array<uint8_t, 4> kind{uint8_t(sample.type), uint8_t(sample.wrap), uint8_t(sample.basis),
                                          uint8_t(sample.basis)};
        basisAndType.set(kind.data());
    }
    for (const GeomParam& param : params)
        if (inSchemaCompound(param.name)) geomParam(made.schema, param);
    if (std::any_of(samples.begin(), samples.end(), [](const CurvesSample& s) { return !s.velocities.empty(); })) {
        abc::OArrayProperty velocities(made.schema, ".velocities", abc::DataType(abc::kFloat32POD, 3),
                                       pairs({{"interpretation", "vector"}}), ts);
        // This second pass starts with no earlier array, so carrying works for velocities
        // independently of positions and counts.
        const std::vector<Imath::V3f>* lastV = nullptr;
        for (const CurvesSample& sample : samples) setArray(velocities, carried(sample.velocities, lastV));
    }
    for (const GeomParam& param : params)
        if (!inSchemaCompound(param.name)) geomParam(arbGeomParams(made), param);
    return made;
}

SchemaObject AbcFixtureBuilder::points(const abc::OObject& parent, const std::string& name,
                                       const std::vector<PointsSample>& samples, const std::vector<GeomParam>& params,
                                       uint32_t ts) {
    SchemaObject made = makeSchemaObject(parent, name, "AbcGeom_Points_v1", ".geom", true);
    // Points use the scope "var" for positions and ids, where meshes and curves use "vtx".
    GeometryWriter geometry(made.schema, ts, "var");
    abc::OArrayProperty ids(made.schema, ".pointIds", abc::DataType(abc::kUint64POD, 1), pairs({{"geoScope", "var"}}), ts);
    const bool moving = std::any_of(samples.begin(), samples.end(), [](const PointsSample& s) { return !s.velocities.empty(); });
    abc::OArrayProperty velocities;
    if (moving)
        velocities = abc::OArrayProperty(made.schema, ".velocities", abc::DataType(abc::kFloat32POD, 3),
                                         pairs({{"interpretation", "vector"}}), ts);
    const std::vector<Imath::V3f>*lastP = nullptr, *lastV = nullptr;
    const std::vector<uint64_t>* lastI = nullptr;
    for (const PointsSample& sample : samples) {
        geometry.set(carried(sample.positions, lastP));
        // Ids left empty repeat the last ones, so a sample with a different number of points needs
        // its own ids.
        setArray(ids, carried(sample.ids, lastI));
        if (moving) setArray(velocities, carried(sample.velocities, lastV));
    }
    for (const GeomParam& param : params)
        geomParam(inSchemaCompound(param.name) ? made.schema : arbGeomParams(made), param);
    return made;
}

SchemaObject AbcFixtureBuilder::camera(const abc::OObject& parent, const std::string& name,
                                       const std::vector<abc::CameraSample>& samples, uint32_t ts) {
    SchemaObject made = makeSchemaObject(parent, name, "AbcGeom_Camera_v1", ".geom", false);
    abc::OScalarProperty core(made.schema, ".core", abc::DataType(abc::kFloat64POD, 16), {}, ts);
    // Each sample is copied by the loop, so values() works on the copy and the caller's vector
    // stays untouched. The property reads 16 doubles from the pointer.
    for (abc::CameraSample sample : samples) core.set(sample.values().data());
    return made;
}

void AbcFixtureBuilder::visibility(const abc::OObject& object, const std::vector<int8_t>& samples, uint32_t ts) {
    // The property sits beside the schema's compound in the object's own properties, so it can be
    // added to plain objects too.
    abc::OScalarProperty visible(object.getProperties(), "visible", abc::DataType(abc::kInt8POD, 1), {}, ts);
    for (int8_t value : samples) visible.set(&value);
}

abc::OObject AbcFixtureBuilder::instance(const abc::OObject& parent, const std::string& name,
                                         const std::string& sourcePath) {
    // The metadata marks the object as an instance and the string names its source. The path is
    // stored as given, without a check that such an object exists.
    abc::OObject made(parent, name, pairs({{"isInstance", "1"}}));
    stringProperty(made.getProperties(), ".instanceSource", sourcePath);
    return made;
}

abc::OObject AbcFixtureBuilder::plainObject(const abc::OObject& parent, const std::string& name) {
    return abc::OObject(parent, name);
}

void AbcFixtureBuilder::stringProperty(const abc::OCompoundProperty& compound, const std::string& name,
                                       const std::string& value, uint32_t ts) {
    abc::OScalarProperty(compound, name, abc::DataType(abc::kStringPOD, 1), {}, ts).set(&value);
}

std::vector<uint8_t> AbcFixtureBuilder::finish() {
    // The archive has to be finished before the bytes are read, and nothing may be written through
    // the builder afterwards.
    mArchive.finish();
    // With a stream of the caller's, the bytes are already there and mStream holds none.
    if (mOut != &mStream) return {};
    const std::string bytes = mStream.str();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace testsupport
