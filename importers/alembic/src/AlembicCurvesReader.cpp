// The curves reader of the geometry reader: an Alembic curves object as the hair of a mesh node (positions
// interpolated while the topology is fixed, the whole hair again when the nearest sample changes), with its
// widths as one diameter per hair vertex, one UV per hair, material and object names, gradient W coordinates
// and the interpolation type. Every hair is drawn as open straight segments; other curve types and closed
// curves are read the same way.
#include <atomic>
#include <cmath>
#include <exception>
#include <string>
#include <type_traits>

#include "BlockRead.h"
#include "ParallelChunks.h"
#include "PerCountArrays.h"
#include "foundation/Log.h"
#include "importers/alembic/AlembicGeometryReader.h"
#include "importers/alembic/archive/ICurves.h"
#include "nodetypes/geometry/MeshValidation.h"
#include "nodetypes/nodes/MeshAttributes.h"

namespace Veltra {

namespace {

constexpr const char* kHairWsName = "veltrarender_hair_ws";
constexpr const char* kHairInterpolationName = "veltrarender_hair_interpolation";
// The interpolation types the hair takes: 0 by length (the default), 1 by segments.
constexpr int32_t kLastHairInterpolation = 1;

// The scope of a parameter (its values' "geoScope", else its own), unknown when it has none or an empty one:
// such data is read as one value per vertex.
template <typename Param>
abc::GeometryScope storedScope(const Param& param) {
    // The raw metadata is looked at first because a missing "geoScope" has to be told apart from a
    // stored one. The value property's entry wins over the parameter's own, and only when text is
    // found is getScope asked to interpret it.
    const abc::MetaData& values = param.getValueProperty().getMetaData();
    const std::string scope = (values.contains("geoScope") ? values : param.getMetaData()).get("geoScope");
    return scope.empty() ? abc::kUnknownScope : param.getScope();
}

// Constant and uniform scopes are left out, as they hold one value per object or per curve and the
// callers expand them differently.
bool perVertexScope(abc::GeometryScope scope) {
    return scope == abc::kVaryingScope || scope == abc::kVertexScope || scope == abc::kFacevaryingScope ||
           scope == abc::kUnknownScope;
}

// values[index[i]] for each index, as a new array; null when an index points past the values.
template <typename Element, typename Traits>
RefPtr<ConstRefArray<Element>> gather(const abc::TypedArraySample<Traits>& values,
                                      const abc::TypedArraySample<abc::Uint32TPTraits>& indices) {
    const uint64_t count = indices.size();
    const uint64_t available = values.size();
    const uint32_t* index = indices.get();
    const auto* source = reinterpret_cast<const Element*>(values.get());
    // Shared by chunks that may run in parallel, hence atomic. Relaxed order is enough because the
    // flag guards no other data.
    std::atomic<bool> outside{false};
    RefPtr<ConstRefArray<Element>> result = alembic_counts::makeArray<Element>(count, [&](Element* out) {
        alembic_chunks::forEachChunk(count, [&](uint64_t, uint64_t begin, uint64_t end) {
            for (uint64_t i = begin; i < end; ++i) {
                const uint32_t at = index[i];
                // The return ends only this chunk, and the others run on. With 3 values an index
                // of 3 is already outside; the partly filled array is then dropped in favour of
                // null.
                if (at >= available) {
                    outside.store(true, std::memory_order_relaxed);
                    return;
                }
                out[i] = source[at];
            }
        });
    });
    return outside.load() ? nullptr : result;
}

// The parameter's values at selector, expanded through its indices when it has them; null when an index
// points past the values.
template <typename Element, typename Traits>
RefPtr<ConstRefArray<Element>> expandedValues(const abc::ITypedGeomParam<Traits>& param,
                                              const abc::ISampleSelector& selector) {
    // Without indices the values go straight into the new array. With them, values and indices are
    // read at the same selector, so that they belong to the same sample.
    if (!param.isIndexed()) return alembic_arrays::readBlock<Element>(param.getValueProperty(), selector);
    return gather<Element>(param.getValueProperty().getValue(selector), param.getIndexProperty().getValue(selector));
}

uint64_t sizeOf(const RefPtr<ConstRefArray<int>>& array) { return array ? array->size() : 0; }

}  // namespace

// Gives null both when the attribute is missing and when it holds no array, so callers need one
// check only.
RefPtr<ConstRefArray<int>> AlembicGeometryReader::heldIntArray(AttributeId id) const {
    const Attribute* attribute = findAttribute(id);
    return attribute != nullptr && holdsArray(*attribute) ? attribute->getIntArray() : nullptr;
}

// The common exit for exceptions and failed validation: the mesh data is reset so that no
// half-read hair stays on the node.
AlembicStatus AlembicGeometryReader::failCurves(const abc::IObject& object) {
    logErrorFmt("Parsing of curves failed: %s", object.getFullName().c_str());
    resetMeshData();
    return kAlembicInvalidMesh;
}

// Runs for each time asked for. Interpolated positions are refreshed on each call, everything else
// only when the nearest sample changes. The vertex counts are stored before the widths and UVs,
// which read them back from the attribute.
AlembicStatus AlembicGeometryReader::readCurves(const abc::IObject& object, float time) {
    try {
        const abc::ICurves curves(object);
        const abc::ICurvesSchema& schema = curves.getSchema();
        const abc::IP3fArrayProperty& positions = schema.getPositionsProperty();
        const size_t sampleCount = positions.getNumSamples();
        const abc::TimeSamplingPtr sampling = schema.getTimeSampling();
        // A time of NaN selects the first sample. Otherwise the nearest one is taken, since counts
        // and indices can't be blended between two samples.
        const int64_t topologyIndex =
            std::isnan(time) ? 0 : sampling->getNearIndex(double(time), int64_t(sampleCount)).first;
        const abc::ISampleSelector selector(topologyIndex);

        if (lastTopologyIndex == kNoTopologyIndex) resetMeshData();
        const abc::MeshTopologyVariance variance = schema.getTopologyVariance();
        if (Attribute* constantTopology = requireAttribute(A_CONSTANT_TOPOLOGY)) {
            constantTopology->setBool(variance != abc::kHeterogeneousTopology);
            attributes.markDirty(constantTopology->changed());
        }
        bool positionsDone = false;
        // Has to come before the early return below: the positions move with time even while the
        // nearest sample stays the same. With changing topology the neighbouring samples may
        // differ in vertex count, so nothing is interpolated.
        if (variance != abc::kHeterogeneousTopology && !positions.isConstant()) {
            readInterpolatedPositions(A_HAIR_VERTICES, sampleCount, sampling, positions, time);
            positionsDone = true;
        }
        // With samples at 0 and 1, times 0.3 and 0.4 both have sample 0 as the nearest: the second
        // call has updated the positions above and is done here.
        if (lastTopologyIndex != kNoTopologyIndex && lastTopologyIndex == topologyIndex) return kAlembicOk;

        // Reached for positions that are constant or whose topology changes; these are taken from
        // the nearest sample as they stand.
        if (!positionsDone) readArrayProperty<Vec3<float>>(positions, selector, A_HAIR_VERTICES);
        // The kind of the first sample only: the hair is drawn as open straight segments whatever it is. Read
        // on its own, without the first sample's arrays; a missing kind means cubic and open.
        uint8_t kind[4] = {uint8_t(abc::kCubic), uint8_t(abc::kNonPeriodic), 0, 0};
        const abc::IScalarProperty& basisAndType = schema.getBasisAndTypeProperty();
        // If the property is absent, kind keeps its initial values, which leads to the warning
        // about cubic segments but not to the one about periodic ones.
        if (basisAndType.valid()) basisAndType.get(kind, abc::ISampleSelector());
        if (kind[1] == uint8_t(abc::kPeriodic))
            logWarning("Veltra only handles non periodic hair segments, found periodic segments.");
        if (kind[0] != uint8_t(abc::kLinear))
            logWarning("Veltra only handles linear hair segments, found cubic segments.");

        // Must stay ahead of the width and UV reads: both fetch A_VERTICES_PER_HAIR again through
        // heldIntArray to match curves with vertices.
        readArrayProperty<int>(schema.getNumVerticesProperty(), selector, A_VERTICES_PER_HAIR);
        readArrayProperty<Vec3<float>>(schema.getVelocitiesProperty(), selector, A_HAIR_VERTEX_SPEED);
        setCurvesVertexWidth<float>(schema.getWidthsParam(), selector, A_HAIR_THICKNESS);
        setCurvesPerStrandUv<Vec2<float>>(schema.getUVsParam(), selector, A_HAIR_UVS);
        const abc::ICompoundProperty geomParams = schema.getArbGeomParams();
        readIndexedStringParam(A_MATERIAL_NAMES, A_HAIR_MATERIAL_INDICES, "veltrarender_materialids", geomParams,
                               selector);
        readIndexedStringParam(A_OBJECT_NAMES, A_HAIR_OBJECT_INDICES, "veltrarender_objectids", geomParams,
                               selector);
        setCurvesVertexWs(kHairWsName, geomParams, selector);
        setCurvesInterpolation(kHairInterpolationName, geomParams, selector);
        // Set after the reads have gone through, since the early return above takes an equal index
        // to mean that the hair is already loaded.
        lastTopologyIndex = topologyIndex;
        // Validation comes last because it needs the complete set of attributes; a failure gives
        // up the whole hair, not a single array.
        if (!validateHairData(attributes)) return failCurves(object);
        return kAlembicOk;
    } catch (const std::exception& e) {
        logErrorFmt("%s", e.what());
        return failCurves(object);
    }
}

// Brings widths of any handled scope into the attribute: a constant one as a single element,
// uniform ones repeated per vertex, and the others as they are stored. A missing parameter or an
// empty constant one falls back to the import default.
template <typename Element, typename Traits>
void AlembicGeometryReader::setCurvesVertexWidth(const abc::ITypedGeomParam<Traits>& param,
                                                 const abc::ISampleSelector& selector, AttributeId id) {
    static_assert(std::is_same_v<Element, float> && std::is_same_v<Traits, abc::Float32TPTraits>);
    Attribute* target = requireAttribute(id);
    if (target == nullptr) return;
    auto storeOne = [&](float width) {
        storeArray<float>(id, alembic_counts::makeArray<float>(1, [&](float* out) { *out = width; }));
    };
    // The import default is a diameter in metres; the file's unit turns it into the file's lengths.
    auto storeDefault = [&] {
        // Dividing turns metres into file units: with a factor of 0.01 a default of 0.0001 m is
        // stored as 0.01.
        const float metres = attributes.attribute(A_GEOIMP_DEFAULT_HAIR_THICKNESS).getFloat();
        storeOne(metres / geometryImportScaleFactor(attributes.attribute(A_GEOIMP_SCALE_UNIT).getInt()));
    };
    if (!param.valid()) {
        storeDefault();
        return;
    }
    // An array already held is kept as long as nothing has marked this attribute as varying. The
    // branches below set that mark, so that later samples get past this line.
    if (!isVarying(id) && holdsArray(*target)) return;
    const bool constant = param.isConstant();
    const abc::GeometryScope scope = storedScope(param);

    if (scope == abc::kConstantScope) {
        const abc::TypedArraySample<Traits> values = param.getValueProperty().getValue(selector);
        if (!constant) sampleCache[id].varying = true;
        if (values.size() == 0) {
            storeDefault();
            return;
        }
        storeOne(values[0]);
        return;
    }
    if (scope == abc::kUniformScope) {
        // One width per curve, repeated over the curve's vertices.
        const abc::TypedArraySample<Traits> values = param.getValueProperty().getValue(selector);
        const RefPtr<ConstRefArray<int>> counts = heldIntArray(A_VERTICES_PER_HAIR);
        // The repeated array depends on the vertex counts too, so changing counts make it varying
        // even when the widths themselves are constant.
        if (isVarying(A_VERTICES_PER_HAIR) || !constant) sampleCache[id].varying = true;
        const uint64_t curves = sizeOf(counts);
        const float* width = values.get();
        if (!param.isIndexed()) {
            // Fewer widths than curves leave the attribute as it was; surplus widths are ignored.
            // Counts {3, 2} with widths {0.1, 0.2} give {0.1, 0.1, 0.1, 0.2, 0.2}.
            if (values.size() < curves) return;
            storeArray<float>(id, counts ? alembic_counts::repeatPerCount<float>(
                                               *counts, [&](uint64_t curve) { return width[curve]; })
                                         : nullptr);
            return;
        }
        const abc::TypedArraySample<abc::Uint32TPTraits> indices =
            param.getIndexProperty().getValue(abc::ISampleSelector(0));
        if (indices.size() != curves) return;
        // All entries are checked before the expansion, because the lambda below uses them without
        // a check of its own.
        for (uint32_t entry : indices)
            if (entry >= values.size()) return;
        const uint32_t* index = indices.get();
        // Goes through two tables: for curve 1 with indices {2, 0}, entry 0 is looked up and
        // width[0] is repeated over that curve's vertices.
        storeArray<float>(id, counts ? alembic_counts::repeatPerCount<float>(
                                           *counts, [&](uint64_t curve) { return width[index[curve]]; })
                                     : nullptr);
        return;
    }
    if (perVertexScope(scope)) {
        if (!constant) sampleCache[id].varying = true;
        const RefPtr<ConstRefArray<float>> widths = expandedValues<float>(param, selector);
        // A null array, from an index out of range, or an empty one leaves the attribute
        // untouched.
        if (widths && widths->size() > 0) storeArray<float>(id, widths);
    }
}

// Reduces the UVs to one per curve. Uniform values already have that form, while per-vertex ones
// are sampled at the first vertex of each curve. There is no default: without a parameter nothing
// is stored.
template <typename Element, typename Traits>
void AlembicGeometryReader::setCurvesPerStrandUv(const abc::ITypedGeomParam<Traits>& param,
                                                 const abc::ISampleSelector& selector, AttributeId id) {
    static_assert(std::is_same_v<Element, Vec2<float>> && std::is_same_v<Traits, abc::V2fTPTraits>);
    if (!param.valid()) return;
    Attribute* target = requireAttribute(id);
    if (target == nullptr) return;
    if (!isVarying(id) && holdsArray(*target)) return;
    const bool constant = param.isConstant();
    const abc::GeometryScope scope = storedScope(param);

    if (scope == abc::kUniformScope) {
        if (!constant) sampleCache[id].varying = true;
        // Uniform values are stored in their own order, after indices, if present, have been
        // resolved.
        const RefPtr<ConstRefArray<Vec2<float>>> uvs = expandedValues<Vec2<float>>(param, selector);
        if (uvs && uvs->size() > 0) storeArray<Vec2<float>>(id, uvs);
        return;
    }
    // Constant scope ends here too, so a single UV for the whole object is not taken over.
    if (!perVertexScope(scope)) return;

    // The UV of each curve is the one of its first vertex.
    const abc::TypedArraySample<Traits> values = param.getValueProperty().getValue(selector);
    const RefPtr<ConstRefArray<int>> counts = heldIntArray(A_VERTICES_PER_HAIR);
    // The position of each curve's first vertex follows from the counts, so changing counts change
    // the result even with constant UVs.
    if (isVarying(A_VERTICES_PER_HAIR) || !constant) sampleCache[id].varying = true;
    const uint64_t curves = sizeOf(counts);
    const uint64_t vertices = counts ? alembic_counts::vertexSum(*counts) : 0;
    const auto* uv = reinterpret_cast<const Vec2<float>*>(values.get());
    abc::TypedArraySample<abc::Uint32TPTraits> indices;
    if (param.isIndexed()) {
        indices = param.getIndexProperty().getValue(abc::ISampleSelector(0));
        // An index list must match the vertex total exactly, whereas unindexed values may be more
        // than needed, as the surplus is never reached.
        if (indices.size() != vertices) return;
    } else if (values.size() < vertices) {
        return;
    }
    // A curve of no vertices after the last vertex has none to take: it gets (0, 0), as without UVs.
    bool outside = false;
    RefPtr<ConstRefArray<Vec2<float>>> perCurve = alembic_counts::makeArray<Vec2<float>>(curves, [&](Vec2<float>* out) {
        // Running sum of the counts, which is the position of the current curve's first vertex:
        // counts {3, 2, 4} give 0, 3 and 5.
        uint64_t first = 0;
        for (uint64_t curve = 0; curve < curves && !outside; ++curve) {
            out[curve] = Vec2<float>{0.0f, 0.0f};
            if (first < vertices) {
                // Indexed UVs need one more step from vertex to value. The result is tested before
                // it is used, and a failure stops the loop and keeps the array from being stored.
                const uint64_t at = param.isIndexed() ? indices[first] : first;
                outside = at >= values.size();
                if (!outside) out[curve] = uv[at];
            }
            const int count = (*counts)[curve];
            // A negative count advances by nothing, as zero does, so the unsigned sum can't wrap.
            // The next curve then starts at the same vertex.
            first += count > 0 ? uint64_t(count) : 0;
        }
    });
    if (!outside) storeArray<Vec2<float>>(id, perCurve);
}

void AlembicGeometryReader::setCurvesVertexWs(const std::string& name, const abc::ICompoundProperty& compound,
                                              const abc::ISampleSelector& selector) {
    // A missing compound, or a property that is missing or of another type, is passed over
    // silently; the warning below is for one that matches by name and type but is laid out
    // differently.
    if (!compound.valid()) return;
    const abc::PropertyHeader* header = compound.getPropertyHeader(name);
    if (header == nullptr || !abc::IV2fGeomParam::matches(*header)) return;
    const abc::IV2fGeomParam param(compound, name);
    // Demands unindexed values, an explicit vertex scope and one-dimensional samples. The scope is
    // tested directly, without the leniency of storedScope, so an unknown scope is refused.
    if (!param.valid() || param.isIndexed() || param.getScope() != abc::kVertexScope ||
        param.getValueProperty().getDimensions(abc::ISampleSelector(0)).size() != 1) {
        logWarning("W coordinates are ignored as the attribute settings do not match exporter settings");
        return;
    }
    readArrayProperty<Vec2<float>>(param.getValueProperty(), selector, A_HAIR_WS);
}

void AlembicGeometryReader::setCurvesInterpolation(const std::string& name, const abc::ICompoundProperty& compound,
                                                   const abc::ISampleSelector& selector) {
    // The import setting stands unless the archive supplies a value, so an empty parameter keeps
    // it as well.
    int32_t type = attributes.attribute(A_GEOIMP_DEFAULT_HAIR_INTERPOLATION).getInt();
    if (compound.valid() && compound.getPropertyHeader(name) != nullptr) {
        // An int32 scalar, or (as exporters write it) an int32 geometry parameter of one value.
        const abc::IInt32Property scalar(compound, name, abc::ErrorPolicy::Quiet);
        // The quiet policy lets a property of the wrong kind come back as invalid instead of
        // throwing, which would make readCurves reject the whole hair. That allows the second form
        // to be tried.
        if (scalar.valid()) {
            type = scalar.getValue(selector);
        } else if (const abc::IInt32GeomParam param(compound, name, abc::ErrorPolicy::Quiet); param.valid()) {
            const abc::TypedArraySample<abc::Int32TPTraits> values = param.getValueProperty().getValue(selector);
            if (values.size() > 0) type = values[0];
        }
    }
    // The unsigned comparison covers both ends of the range: -1 becomes 4294967295 and is rejected
    // like 2. It applies to the import setting too.
    if (uint32_t(type) > uint32_t(kLastHairInterpolation)) {
        logWarning("Invalid hair interpolation type %d, using type 0", type);
        type = 0;
    }
    storeInt(A_HAIR_INTERPOLATION, type);
}

// The template bodies are in this source file, so the combinations used elsewhere have to be
// instantiated here to be linked.
template void AlembicGeometryReader::setCurvesVertexWidth<float, abc::Float32TPTraits>(
    const abc::ITypedGeomParam<abc::Float32TPTraits>&, const abc::ISampleSelector&, AttributeId);
template void AlembicGeometryReader::setCurvesPerStrandUv<Vec2<float>, abc::V2fTPTraits>(
    const abc::ITypedGeomParam<abc::V2fTPTraits>&, const abc::ISampleSelector&, AttributeId);

}  // namespace Veltra
