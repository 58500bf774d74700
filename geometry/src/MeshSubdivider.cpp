// Uniform subdivision of a mesh's attribute set: options, sharpness expansion, topology checks, OpenSubdiv
// refinement and the write-back of the last level into the attributes.
#include "geometry/MeshSubdivider.h"

#include <opensubdiv/far/error.h>
#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/far/topologyRefinerFactory.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <limits>
#include <mutex>

#include "foundation/Log.h"
#include "nodetypes/geometry/MeshValidation.h"

// Tested as a switch before the informational messages below; logError calls do not depend on it.
int subdivider =
    registerLogFlag(&subdivider, 0, "\"subdivider\"", "subdivider", "logs info about the subdivision process", false, false);

namespace geometry {

using namespace OpenSubdiv;
using Veltra::AttributeId;
using Veltra::AttributeSet;
using Vec3f = Veltra::Vec3<float>;
using Vec3Array = RefPtr<ConstRefArray<Vec3f>>;
using IntArray = RefPtr<ConstRefArray<int>>;
using FloatArray = RefPtr<ConstRefArray<float>>;

// Keeps the OpenSubdiv types in this source file. The primvar refiner refers to the topology
// refiner, so it is declared second and thereby destroyed first.
struct MeshSubdivider::Refiners {
    std::unique_ptr<Far::TopologyRefiner> refiner;
    std::unique_ptr<Far::PrimvarRefiner> primvar;
};

namespace {

constexpr const char* kPrefix = "\"subdivider\"";

// Values of the model's enumerations.
enum SchemeValue { kCatmark = 1, kLoop = 2, kBilinear = 3, kCatmarkSmooth = 4 };
// Values without an enumerator here fall into the default branches of refinementOptions.
enum BoundaryValue { kEdgeOnly = 2, kEdgeAndCorner = 3 };
enum FaceVaryingValue { kFvarAll = 1, kFvarNone = 2, kFvarCornersPlus = 3, kFvarBoundaries = 4, kFvarCornersOnly = 5 };
enum WindingValue { kCounterClockwise = 1, kClockwise = 2 };

// Parallel to kUvIndices: entry i of both arrays belongs to UV set i.
constexpr AttributeId kUvValues[3] = {Veltra::A_UVWS, Veltra::A_UVWS_2, Veltra::A_UVWS_3};
constexpr AttributeId kUvIndices[3] = {Veltra::A_POLY_UVW_INDICES, Veltra::A_POLY_UVW_INDICES_2,
                                       Veltra::A_POLY_UVW_INDICES_3};

// A null array counts as empty, which lets callers test for missing data and for zero entries in
// one step.
template <typename T>
uint64_t countOf(const RefPtr<ConstRefArray<T>>& array) {
    return array ? array->size() : 0;
}

template <typename T>
RefPtr<ConstRefArray<T>> arrayOf(const std::vector<T>& values) {
    return makeRef<ConstRefArray<T>>(values.data(), values.size());
}

// The new[] buffer is handed to the array through adoptBuffer and must not be deleted here.
template <typename T>
RefPtr<ConstRefArray<T>> repeated(T value, uint64_t n) {
    T* data = new T[n];
    std::fill(data, data + n, value);
    return makeRef<ConstRefArray<T>>(adoptBuffer, data, n, n);
}

IntArray ints(const AttributeSet& a, AttributeId id) { return a.attribute(id).getIntArray(); }
FloatArray floats(const AttributeSet& a, AttributeId id) { return a.attribute(id).getFloatArray(); }
Vec3Array float3s(const AttributeSet& a, AttributeId id) { return a.attribute(id).getFloat3Array(); }

// This writer and those below pair each change with markDirty, so the set learns what changed;
// writing an attribute directly needs the same step, as the winding order in subdivide shows.
void writeInts(AttributeSet& a, AttributeId id, const IntArray& values) {
    Veltra::Attribute& attribute = a.attribute(id);
    attribute.setIntArray(values);
    a.markDirty(attribute.changed());
}
void writeFloats(AttributeSet& a, AttributeId id, const FloatArray& values) {
    Veltra::Attribute& attribute = a.attribute(id);
    attribute.setFloatArray(values);
    a.markDirty(attribute.changed());
}
void writeFloat3s(AttributeSet& a, AttributeId id, const Vec3Array& values) {
    Veltra::Attribute& attribute = a.attribute(id);
    attribute.setFloat3Array(values);
    a.markDirty(attribute.changed());
}
void resetAttribute(AttributeSet& a, AttributeId id) {
    Veltra::Attribute& attribute = a.attribute(id);
    attribute.resetToDefault();
    a.markDirty(attribute.changed());
}

bool inRange(int index, uint64_t count) { return index >= 0 && static_cast<uint64_t>(index) < count; }

// An empty or null array passes, so callers that need entries must check the count themselves.
bool allInRange(const IntArray& indices, uint64_t count) {
    for (uint64_t i = 0; i < countOf(indices); ++i)
        if (!inRange((*indices)[i], count)) return false;
    return true;
}

// Face sizes of at least 3 that add up to the index count, every index addressing a vertex.
bool validFaces(const AttributeSet& a) {
    const uint64_t vertexCount = countOf(float3s(a, Veltra::A_VERTICES));
    const IntArray sizes = ints(a, Veltra::A_VERTICES_PER_POLY);
    const IntArray indices = ints(a, Veltra::A_POLY_VERTEX_INDICES);
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int>::max());
    // OpenSubdiv takes its counts as int, so larger meshes are refused before the casts in
    // subdivide.
    if (vertexCount == 0 || vertexCount > limit || countOf(sizes) == 0 || countOf(indices) > limit) return false;
    uint64_t total = 0;
    for (int size : *sizes) {
        // Rejecting sizes below 3 first also keeps negative values out of the unsigned sum.
        if (size < 3) return false;
        total += static_cast<uint64_t>(size);
    }
    return total == countOf(indices) && allInRange(indices, vertexCount);
}

// Crease pairs and corners inside the vertex array, one sharpness per pair and per corner.
bool validSharpness(const AttributeSet& a) {
    // Has to run after applySubdivisionSharpness, which turns crease chains into the pairs counted
    // here. An odd last crease index is ignored by the division: 5 indices need 2 sharpness
    // values.
    const uint64_t vertexCount = countOf(float3s(a, Veltra::A_VERTICES));
    const IntArray creases = ints(a, Veltra::A_SUBD_CREASE_INDICES);
    const IntArray corners = ints(a, Veltra::A_SUBD_CORNER_INDICES);
    return allInRange(creases, vertexCount) && allInRange(corners, vertexCount) &&
           countOf(floats(a, Veltra::A_SUBD_CREASE_SHARPNESS)) == countOf(creases) / 2 &&
           countOf(floats(a, Veltra::A_SUBD_CORNER_SHARPNESS)) == countOf(corners);
}

// Translates the attribute values into OpenSubdiv options and always sets scheme. Unlisted values
// give linear face-varying interpolation everywhere, no vertex boundary interpolation and
// Catmull-Clark.
Sdc::Options refinementOptions(const AttributeSet& a, Sdc::SchemeType& scheme) {
    Sdc::Options options;
    options.SetCreasingMethod(Sdc::Options::CREASE_UNIFORM);
    switch (a.attribute(Veltra::A_SUBD_FVR_BOUND_INTERP).getInt()) {
        case kFvarNone: options.SetFVarLinearInterpolation(Sdc::Options::FVAR_LINEAR_NONE); break;
        case kFvarCornersOnly: options.SetFVarLinearInterpolation(Sdc::Options::FVAR_LINEAR_CORNERS_ONLY); break;
        case kFvarCornersPlus:
            // The propagate flag matters only for this mode, where it chooses between the two
            // corners-plus rules.
            options.SetFVarLinearInterpolation(a.attribute(Veltra::A_SUBD_FVR_PROPAGATE_CORNERS).getBool()
                                                   ? Sdc::Options::FVAR_LINEAR_CORNERS_PLUS2
                                                   : Sdc::Options::FVAR_LINEAR_CORNERS_PLUS1);
            break;
        case kFvarBoundaries: options.SetFVarLinearInterpolation(Sdc::Options::FVAR_LINEAR_BOUNDARIES); break;
        default: options.SetFVarLinearInterpolation(Sdc::Options::FVAR_LINEAR_ALL); break;
    }
    switch (a.attribute(Veltra::A_SUBD_BOUND_INTERP).getInt()) {
        case kEdgeOnly: options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY); break;
        case kEdgeAndCorner: options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_AND_CORNER); break;
        default: options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_NONE); break;
    }
    scheme = Sdc::SCHEME_CATMARK;
    // Both Catmark values keep the Catmull-Clark scheme and differ only in the weights used for
    // triangles.
    switch (a.attribute(Veltra::A_SUBD_SCHEME).getInt()) {
        case kCatmark: options.SetTriangleSubdivision(Sdc::Options::TRI_SUB_CATMARK); break;
        case kLoop: scheme = Sdc::SCHEME_LOOP; break;
        case kBilinear: scheme = Sdc::SCHEME_BILINEAR; break;
        case kCatmarkSmooth: options.SetTriangleSubdivision(Sdc::Options::TRI_SUB_SMOOTH); break;
        default: break;
    }
    return options;
}

// OpenSubdiv reports topology problems through this; they go to the "subdivider" log.
void reportRefinerError(Far::ErrorType, const char* message) {
    if (subdivider) logPrefixFmt(kPrefix, "%s", message);
}

void installErrorCallback() {
    // The OpenSubdiv error callback is global to the process, so it is installed once even when
    // several threads subdivide at the same time.
    static std::once_flag once;
    std::call_once(once, [] { Far::SetErrorCallback(&reportRefinerError); });
}

using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;

// Returns null when OpenSubdiv rejects the topology; otherwise the caller owns the refiner.
Far::TopologyRefiner* createRefiner(const Far::TopologyDescriptor& descriptor, Sdc::SchemeType scheme,
                                    const Sdc::Options& options) {
    return Factory::Create(descriptor, Factory::Options(scheme, options));
}

// Faces of the first refined level: every n-gon gives n quads, a Loop triangle 4 triangles.
uint64_t firstLevelFaceCount(const Far::TopologyRefiner& refiner) {
    const Far::TopologyLevel& base = refiner.GetLevel(0);
    if (refiner.GetSchemeType() == Sdc::SCHEME_LOOP) return uint64_t(base.GetNumFaces()) * 4;
    // A quad and a triangle give 4 + 3 = 7 faces. Bilinear splits faces in the same way and shares
    // this path.
    uint64_t faces = 0;
    for (int f = 0; f < base.GetNumFaces(); ++f) faces += uint64_t(base.GetFaceVertices(f).size());
    return faces;
}

// Views that let OpenSubdiv interpolate straight into our float3 arrays.
struct SourcePoint {
    const Vec3f* p;
};
// A small proxy returned by value from TargetView. Its methods are const because they write
// through the pointer and leave the proxy itself unchanged.
struct TargetPoint {
    Vec3f* p;
    void Clear(void* = nullptr) const { *p = {0.0f, 0.0f, 0.0f}; }
    void add(const Vec3f& s, float w) const {
        p->x += w * s.x;
        p->y += w * s.y;
        p->z += w * s.z;
    }
    void AddWithWeight(const SourcePoint& s, float w) const { add(*s.p, w); }
    // OpenSubdiv also accumulates from points it has already written to the destination level,
    // such as face points that feed edge points, so a target must be usable as a source.
    void AddWithWeight(const TargetPoint& s, float w) const { add(*s.p, w); }
};
struct SourceView {
    const Vec3f* data;
    SourcePoint operator[](int i) const { return {data + i}; }
};
struct TargetView {
    Vec3f* data;
    TargetPoint operator[](int i) const { return {data + i}; }
};

// The trailing parentheses zero the buffer, which the array then adopts.
Vec3Array zeroedPoints(uint64_t n) {
    Vec3f* data = new Vec3f[n]();
    return makeRef<ConstRefArray<Vec3f>>(adoptBuffer, data, n, n);
}

// values with at least count entries: a shorter array from the file is completed with zeros.
template <typename T>
RefPtr<ConstRefArray<T>> atLeast(const RefPtr<ConstRefArray<T>>& values, uint64_t count) {
    // Past this line values is dereferenced, so it must not be null when count is above zero.
    // writeBack only refines arrays that have entries.
    if (countOf(values) >= count) return values;
    T* data = new T[count]();
    std::copy(values->begin(), values->end(), data);
    return makeRef<ConstRefArray<T>>(adoptBuffer, data, count, count);
}

}  // namespace

// Returns the number of levels to run, or 0 when nothing should be refined. Both the fixed maximum
// level and the face budget can lower the request, and each reduction is logged.
int boundedSubdivisionLevel(int requested, uint64_t firstLevelFaces) {
    int level = requested;
    if (level > kMaxSubdivisionLevel) {
        logError("Subdivision level %d is above %d; the mesh is subdivided %d times", level, kMaxSubdivisionLevel,
                 kMaxSubdivisionLevel);
        level = kMaxSubdivisionLevel;
    }
    if (level < 1) return 0;
    int affordable = 0;
    // faces is the count after the level being tested, and each further level multiplies it by 4.
    // A cube has 24 faces after one level, then 96 and 384, so a budget of 100 would allow two
    // levels.
    for (uint64_t faces = firstLevelFaces; affordable < level && faces <= kMaxSubdividedFaces; faces *= 4) ++affordable;
    if (affordable < level)
        logError("Subdivision level %d would give more than %llu faces; the mesh is subdivided %d times", level,
                 static_cast<unsigned long long>(kMaxSubdividedFaces), affordable);
    return affordable;
}

// The entries are int, so n must not exceed the int range.
RefPtr<ConstRefArray<int>> identityIndices(uint64_t n) {
    int* data = new int[n];
    for (uint64_t i = 0; i < n; ++i) data[i] = static_cast<int>(i);
    return makeRef<ConstRefArray<int>>(adoptBuffer, data, n, n);
}

// Brings sharpness into the form the topology descriptor takes: crease vertex pairs and corners,
// each with its own value. The mesh-wide sharpness only fills in where no crease or corner
// sharpness is given, and the two cases are decided separately.
void applySubdivisionSharpness(AttributeSet& a) {
    const float s = a.attribute(Veltra::A_SUBD_SHARPNESS).getFloat();
    const IntArray indices = ints(a, Veltra::A_POLY_VERTEX_INDICES);
    if (countOf(floats(a, Veltra::A_SUBD_CREASE_SHARPNESS)) == 0 && s != 0.0f) {
        const IntArray sizes = ints(a, Veltra::A_VERTICES_PER_POLY);
        std::vector<int> pairs;
        pairs.reserve(2 * countOf(indices));
        uint64_t cursor = 0;
        for (uint64_t f = 0; f < countOf(sizes); ++f) {
            const int n = (*sizes)[f];
            if (n <= 0) continue;
            // Stops at the first face that would read past the index array, so this function does
            // not rely on validFaces having run.
            if (cursor + uint64_t(n) > countOf(indices)) break;
            const int* v = indices->data() + cursor;
            // Emits every edge of the face, the closing one first. Face a b c d gives (a,d),
            // (b,a), (c,b), (d,c); an edge shared by two faces appears once for each, with equal
            // sharpness.
            pairs.push_back(v[0]);
            pairs.push_back(v[n - 1]);
            for (int i = 1; i < n; ++i) {
                pairs.push_back(v[i]);
                pairs.push_back(v[i - 1]);
            }
            cursor += uint64_t(n);
        }
        writeInts(a, Veltra::A_SUBD_CREASE_INDICES, arrayOf(pairs));
        // One value per pair, the count validSharpness expects.
        writeFloats(a, Veltra::A_SUBD_CREASE_SHARPNESS, repeated(s, pairs.size() / 2));
    } else if (const IntArray lengths = ints(a, Veltra::A_SUBD_CREASE_LENGTH); countOf(lengths) != 0) {
        // Here the crease indices are chains laid end to end, with one length per chain.
        const IntArray chains = ints(a, Veltra::A_SUBD_CREASE_INDICES);
        const uint64_t available = countOf(chains);
        std::vector<int> pairs;
        uint64_t cursor = 0;
        for (uint64_t j = 0; j < countOf(lengths); ++j) {
            const int n = (*lengths)[j];
            // cursor never passes available, so the unsigned subtraction cannot wrap around.
            if (n <= 0 || uint64_t(n) > available - cursor) {
                logError("Skipped crease chain %llu: its length %d does not fit the %llu crease indices left",
                         static_cast<unsigned long long>(j), n, static_cast<unsigned long long>(available - cursor));
                continue;
            }
            // A chain of n vertices gives n - 1 pairs: 5 6 7 becomes (5,6) and (6,7), and a chain
            // of one vertex gives none.
            for (int i = 0; i + 1 < n; ++i) {
                pairs.push_back((*chains)[cursor + i]);
                pairs.push_back((*chains)[cursor + i + 1]);
            }
            cursor += uint64_t(n);
        }
        writeInts(a, Veltra::A_SUBD_CREASE_INDICES, arrayOf(pairs));
        // The indices are pairs from now on. Leaving the lengths in place would make another call
        // read those pairs as chains.
        resetAttribute(a, Veltra::A_SUBD_CREASE_LENGTH);
    }
    // Turns every vertex into a corner with the mesh-wide sharpness.
    if (countOf(floats(a, Veltra::A_SUBD_CORNER_SHARPNESS)) == 0 && s != 0.0f) {
        const uint64_t vertexCount = countOf(float3s(a, Veltra::A_VERTICES));
        writeInts(a, Veltra::A_SUBD_CORNER_INDICES, identityIndices(vertexCount));
        writeFloats(a, Veltra::A_SUBD_CORNER_SHARPNESS, repeated(s, vertexCount));
    }
}

MeshSubdivider::MeshSubdivider() : mRefiners(std::make_unique<Refiners>()) {}
// Defined here because the unique_ptr needs the complete Refiners type to delete it.
MeshSubdivider::~MeshSubdivider() = default;

// Checks the mesh, builds an OpenSubdiv topology from it, refines it uniformly and writes the last
// level back. A false result does not mean that the attributes are untouched: sharpness, normals
// and UV indices may already have been changed when a later step gives up.
bool MeshSubdivider::subdivide(AttributeSet& a) {
    if (!validFaces(a)) return false;
    Sdc::SchemeType scheme;
    const Sdc::Options options = refinementOptions(a, scheme);
    applySubdivisionSharpness(a);
    if (!validSharpness(a)) return false;
    // Normals and smoothing groups describe the unrefined faces and would not match the new
    // topology.
    resetAttribute(a, Veltra::A_NORMALS);
    resetAttribute(a, Veltra::A_POLY_NORMAL_INDICES);
    resetAttribute(a, Veltra::A_SMOOTH_GROUPS);

    // A UV set without indices gets its identity indices before welding, so face vertex i keeps UVW i.
    const IntArray vertexIndices = ints(a, Veltra::A_POLY_VERTEX_INDICES);
    IntArray identity;
    for (int set = 0; set < 3; ++set) {
        if (countOf(float3s(a, kUvValues[set])) == 0) continue;
        if (countOf(ints(a, kUvIndices[set])) == 0) {
            // Built at most once and shared by the sets that need it.
            if (!identity) identity = identityIndices(countOf(vertexIndices));
            writeInts(a, kUvIndices[set], identity);
        }
        // OpenSubdiv takes UV continuity from shared indices, not from equal values. Without
        // welding, identity indices would make every edge between faces a UV seam.
        Veltra::weldVec3Attribute(a, kUvIndices[set], kUvValues[set]);
    }

    // Read after the sharpness and UV steps, which replace these attributes. The locals also keep
    // the arrays alive, since the descriptor stores only raw pointers into them.
    const IntArray sizes = ints(a, Veltra::A_VERTICES_PER_POLY);
    const IntArray creases = ints(a, Veltra::A_SUBD_CREASE_INDICES);
    const FloatArray creaseWeights = floats(a, Veltra::A_SUBD_CREASE_SHARPNESS);
    const IntArray corners = ints(a, Veltra::A_SUBD_CORNER_INDICES);
    const FloatArray cornerWeights = floats(a, Veltra::A_SUBD_CORNER_SHARPNESS);
    Far::TopologyDescriptor descriptor;
    descriptor.numVertices = static_cast<int>(countOf(float3s(a, Veltra::A_VERTICES)));
    descriptor.numFaces = static_cast<int>(countOf(sizes));
    descriptor.numVertsPerFace = sizes->data();
    descriptor.vertIndicesPerFace = vertexIndices->data();
    descriptor.numCreases = static_cast<int>(countOf(creases) / 2);
    descriptor.creaseVertexIndexPairs = descriptor.numCreases ? creases->data() : nullptr;
    descriptor.creaseWeights = descriptor.numCreases ? creaseWeights->data() : nullptr;
    descriptor.numCorners = static_cast<int>(countOf(corners));
    descriptor.cornerVertexIndices = descriptor.numCorners ? corners->data() : nullptr;
    descriptor.cornerWeights = descriptor.numCorners ? cornerWeights->data() : nullptr;
    descriptor.numHoles = 0;
    // For a left-handed descriptor OpenSubdiv reverses the vertex order of each face. Flagging
    // counter-clockwise input this way makes the refined faces clockwise for either input, which
    // is the winding stored at the end.
    descriptor.isLeftHanded = a.attribute(Veltra::A_WINDING_ORDER).getInt() == kCounterClockwise;

    Far::TopologyDescriptor::FVarChannel channels[3];
    // Holds references to the index arrays for as long as the channels point into them.
    IntArray channelIndices[3];
    int channelCount = 0;
    for (int set = 0; set < 3; ++set) {
        const uint64_t valueCount = countOf(float3s(a, kUvValues[set]));
        if (valueCount == 0) continue;
        channelIndices[channelCount] = ints(a, kUvIndices[set]);
        const IntArray& uvIndices = channelIndices[channelCount];
        // A UV set needs one index per face corner, in step with the vertex indices.
        if (countOf(uvIndices) != countOf(vertexIndices) || !allInRange(uvIndices, valueCount)) return false;
        channels[channelCount].numValues = static_cast<int>(valueCount);
        channels[channelCount].valueIndices = uvIndices->data();
        // Channels are numbered without gaps while sets may be missing: with only sets 0 and 2
        // filled, they become channels 0 and 1. writeBack uses this mapping to find its way back.
        uvChannel[set] = channelCount++;
    }
    descriptor.numFVarChannels = channelCount;
    descriptor.fvarChannels = channelCount ? channels : nullptr;

    installErrorCallback();
    mRefiners->refiner.reset(createRefiner(descriptor, scheme, options));
    if (!mRefiners->refiner && scheme == Sdc::SCHEME_LOOP) {
        // Loop accepts only triangles, so a mesh with larger faces fails the first attempt and is
        // tried again with Catmull-Clark under the same options.
        mRefiners->refiner.reset(createRefiner(descriptor, Sdc::SCHEME_CATMARK, options));
        if (mRefiners->refiner && subdivider)
            logPrefixFmt(kPrefix, "Cannot use Loop subdivision for this mesh, falling back to Catmull-Clark.");
    }
    if (!mRefiners->refiner) {
        if (subdivider) logPrefixFmt(kPrefix, "Creating subdivider for our data failed.");
        return false;
    }
    // Refers to the topology refiner, so it can only be made once the final one is in place.
    mRefiners->primvar = std::make_unique<Far::PrimvarRefiner>(*mRefiners->refiner);

    // Counts faces with the scheme the refiner really has, which may be the fallback.
    const int level = boundedSubdivisionLevel(a.attribute(Veltra::A_SUBD_LEVEL).getInt(),
                                              firstLevelFaceCount(*mRefiners->refiner));
    if (level < 1) return false;
    Far::TopologyRefiner::UniformOptions uniform(level);
    // Puts the children of existing vertices first in each level, so vertex i of the base mesh
    // remains vertex i.
    uniform.orderVerticesFromFacesFirst = false;
    // writeBack reads UV indices from the last level, which needs its full topology; without UV
    // channels that cost is avoided.
    uniform.fullTopologyInLastLevel = channelCount > 0;
    mRefiners->refiner->RefineUniform(uniform);

    // Must follow RefineUniform, because it reads every level from 0 up to this one.
    writeBack(level, a);
    Veltra::Attribute& winding = a.attribute(Veltra::A_WINDING_ORDER);
    winding.setInt(kClockwise);
    a.markDirty(winding.changed());
    return true;
}

// Copies the face topology of the last level into local streams, then carries each attribute's
// values through the levels one at a time. The refiner still holds the base topology, so replacing
// the index attributes first does not disturb the interpolation.
void MeshSubdivider::writeBack(int level, AttributeSet& a) {
    const Far::TopologyLevel& last = mRefiners->refiner->GetLevel(level);
    const int faceCount = last.GetNumFaces();
    RefinedTopology topology;
    topology.faceSizes.resize(size_t(faceCount));
    // Every face of a refined level has the scheme's size; the base level may mix sizes.
    const int uniformSize = level > 0 && faceCount > 0 ? last.GetFaceVertices(0).size() : 0;
    // Flattens one list per face into stream. With a uniform size each face has a known position,
    // so tasks write separate parts of a stream sized beforehand: quad 10 fills entries 40 to 43.
    // Mixed sizes need a serial append, because a face's position depends on all the faces before
    // it.
    auto collect = [&](std::vector<int>& stream, auto query) {
        if (uniformSize > 0) {
            stream.resize(size_t(faceCount) * size_t(uniformSize));
            tbb::parallel_for(tbb::blocked_range<int>(0, faceCount, 4096), [&](const tbb::blocked_range<int>& range) {
                for (int f = range.begin(); f != range.end(); ++f) {
                    const Far::ConstIndexArray face = query(f);
                    std::copy(face.begin(), face.end(), stream.begin() + size_t(f) * size_t(uniformSize));
                }
            });
        } else {
            stream.clear();
            for (int f = 0; f < faceCount; ++f) {
                const Far::ConstIndexArray face = query(f);
                stream.insert(stream.end(), face.begin(), face.end());
            }
        }
    };
    collect(topology.faceVertices, [&](int f) { return last.GetFaceVertices(f); });
    for (int f = 0; f < faceCount; ++f) topology.faceSizes[size_t(f)] = last.GetFaceVertices(f).size();
    for (int set = 0; set < 3; ++set) {
        const int channel = uvChannel[set];
        // Uses the same face order and sizes as the vertex stream, so corner k has the same
        // position in both.
        if (channel >= 0) collect(topology.uvIndices[set], [&](int f) { return last.GetFaceFVarValues(f, channel); });
    }

    writeInts(a, Veltra::A_POLY_VERTEX_INDICES, arrayOf(topology.faceVertices));
    writeInts(a, Veltra::A_VERTICES_PER_POLY, arrayOf(topology.faceSizes));

    // Step l turns the values of level l - 1 into those of level l, so no level can be skipped.
    // Reassigning values releases this function's hold on the previous level.
    auto refineAll = [&](auto values, auto step) {
        for (int l = 1; l <= level; ++l) values = step(values, l);
        return values;
    };
    writeFloat3s(a, Veltra::A_VERTICES, refineAll(float3s(a, Veltra::A_VERTICES), [&](const Vec3Array& v, int l) {
                     return refineVertexValues(v, l);
                 }));
    // Speeds go through the same vertex weights as positions, so each new vertex moves
    // consistently with the points it was made from.
    if (countOf(float3s(a, Veltra::A_POLY_VERTEX_SPEED)) != 0)
        writeFloat3s(a, Veltra::A_POLY_VERTEX_SPEED,
                     refineAll(float3s(a, Veltra::A_POLY_VERTEX_SPEED),
                               [&](const Vec3Array& v, int l) { return refineVertexValues(v, l); }));
    for (int set = 0; set < 3; ++set) {
        const int channel = uvChannel[set];
        if (channel < 0) continue;
        writeInts(a, kUvIndices[set], arrayOf(topology.uvIndices[set]));
        writeFloat3s(a, kUvValues[set], refineAll(float3s(a, kUvValues[set]), [&](const Vec3Array& v, int l) {
                         return refineFaceVaryingValues(v, channel, l);
                     }));
    }
    // These hold one value per face, and each child face takes that of its parent.
    for (AttributeId id : {Veltra::A_POLY_MATERIAL_INDICES, Veltra::A_POLY_OBJECT_INDICES}) {
        const IntArray values = ints(a, id);
        if (countOf(values) == 0) continue;
        writeInts(a, id, refineAll(values, [&](const IntArray& v, int l) { return refineFaceValues(v, l); }));
    }
}

// level is the destination: values belong to level - 1 and the result has one entry per vertex of
// level.
Vec3Array MeshSubdivider::refineVertexValues(const Vec3Array& values, int level) {
    if (level == 0) return values;
    const int count = mRefiners->refiner->GetLevel(level).GetNumVertices();
    // OpenSubdiv indexes the source without a bounds check, so a short array, such as speeds for
    // only some vertices, is padded first.
    const Vec3Array source = atLeast(values, uint64_t(mRefiners->refiner->GetLevel(level - 1).GetNumVertices()));
    Vec3Array refined = zeroedPoints(uint64_t(count));
    TargetView target{const_cast<Vec3f*>(refined->data())};  // our own new array, not shared yet
    mRefiners->primvar->Interpolate(level, SourceView{source->data()}, target);
    return refined;
}

// Works like refineVertexValues, but counts values in the UV channel: a vertex on a UV seam has
// several, so these counts can differ from the vertex counts.
Vec3Array MeshSubdivider::refineFaceVaryingValues(const Vec3Array& values, int channel, int level) {
    if (level == 0) return values;
    const int count = mRefiners->refiner->GetLevel(level).GetNumFVarValues(channel);
    const Vec3Array source =
        atLeast(values, uint64_t(mRefiners->refiner->GetLevel(level - 1).GetNumFVarValues(channel)));
    Vec3Array refined = zeroedPoints(uint64_t(count));
    TargetView target{const_cast<Vec3f*>(refined->data())};  // our own new array, not shared yet
    mRefiners->primvar->InterpolateFaceVarying(level, SourceView{source->data()}, target, channel);
    return refined;
}

IntArray MeshSubdivider::refineFaceValues(const IntArray& values, int level) {
    if (level == 0) return values;
    const int count = mRefiners->refiner->GetLevel(level).GetNumFaces();
    int* refined = new int[size_t(count)]();
    // The array takes over the buffer before atLeast allocates, so an exception there cannot leak
    // it; refined stays valid for writing while result lives.
    IntArray result = makeRef<ConstRefArray<int>>(adoptBuffer, refined, uint64_t(count), uint64_t(count));
    const IntArray source = atLeast(values, uint64_t(mRefiners->refiner->GetLevel(level - 1).GetNumFaces()));
    mRefiners->primvar->InterpolateFaceUniform(level, source->data(), refined);
    return result;
}

// Uses a fresh subdivider for each mesh, so no UV channel mapping or refiner carries over, and the
// refinement memory is released on return.
bool subdivideMesh(AttributeSet& attributes) {
    MeshSubdivider meshSubdivider;
    return meshSubdivider.subdivide(attributes);
}

}  // namespace geometry
