// The primitive streams of loaded mesh data: triangulation, computed and displacement normals, UV defaults,
// hair strands and spheres; and the registration of the source with the geometry compiler's factory.
#include "files/LoadedMeshData.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include "foundation/Log.h"
#include "geometry/PrimitiveSourceFactory.h"
#include "nodes/Attribute.h"
#include "nodes/AttributeInfo.h"
#include "nodes/ModelTypes.h"
#include "nodetypes/nodes/MeshAttributes.h"
#include "render/MaterialGeometryRecord.h"
#include "render/scenetree/SceneMeshSource.h"

using namespace Veltra;
using geometry::SourceHair;
using geometry::SourceSphere;
using geometry::SourceTriangle;
using scenetree::PositionKind;

namespace {

using Vec3f = Vec3<float>;
using Vec2f = Vec2<float>;

// Marks a value the mesh does not have: the x of a missing close position, a missing second or
// third UV set, and a sphere's missing close centre.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kClockwise = 2;
constexpr float kDegreesToRadians = 0.017453292f;
// The polygons whose computed corner normals are worked out together, and the polygons of one task there.
constexpr uint64_t kNormalWindowPolygons = 16384;
// Smaller than kFaceNormalGrain because a corner normal walks the polygon list of its vertex,
// which costs far more than the few operations per element in the other loops.
constexpr uint64_t kNormalGrain = 512;
constexpr uint64_t kFaceNormalGrain = 4096;
// The polygons one task of nextTriangles makes into triangles.
constexpr uint64_t kRunGrainPolygons = 256;

// Tells whether the set holds the attribute at all; the four array helpers below ask it first and
// give null otherwise, which Array::take turns into an empty array.
bool has(const AttributeSet& attributes, AttributeId id) {
    return attributes.infoSet().positionOf(id).has_value();
}

RefPtr<ConstRefArray<int>> intArray(const AttributeSet& attributes, AttributeId id) {
    return has(attributes, id) ? attributes.attribute(id).getIntArray() : nullptr;
}
RefPtr<ConstRefArray<float>> floatArray(const AttributeSet& attributes, AttributeId id) {
    return has(attributes, id) ? attributes.attribute(id).getFloatArray() : nullptr;
}
RefPtr<ConstRefArray<Vec2f>> float2Array(const AttributeSet& attributes, AttributeId id) {
    return has(attributes, id) ? attributes.attribute(id).getFloat2Array() : nullptr;
}
RefPtr<ConstRefArray<Vec3f>> float3Array(const AttributeSet& attributes, AttributeId id) {
    return has(attributes, id) ? attributes.attribute(id).getFloat3Array() : nullptr;
}

float dot(const Vec3f& a, const Vec3f& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3f cross(const Vec3f& a, const Vec3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// x divided by its length; a zero vector gives NaN components.
Vec3f unit(const Vec3f& x) {
    const float length = std::sqrt(dot(x, x));
    return {x.x / length, x.y / length, x.z / length};
}

// Times 1000, rounded half away from zero; a value that is not finite maps to one marker.
int32_t quantise(float x) {
    // Rounding to thousandths makes nearly equal directions compare equal as integers. 0.70710678
    // becomes 707.10678 and then 707, while -0.0004 becomes -0.4 and then 0, so tiny components of
    // either sign meet at the same value.
    const float scaled = x * 1000.0f;
    if (!std::isfinite(scaled)) return std::numeric_limits<int32_t>::min();
    if (scaled > 0.0f) return int32_t(std::floor(scaled + 0.5f));
    if (scaled < 0.0f) return int32_t(std::ceil(scaled - 0.5f));
    return 0;
}

// The element at i, or the fallback past the end of the array.
template <typename T, typename ArrayType>
T elementOr(const ArrayType& array, uint64_t i, T fallback) {
    return i < array.size ? T(array[i]) : fallback;
}

bool finite(const Vec2f& uv) {
    return std::isfinite(uv.x) && std::isfinite(uv.y);
}

// The constant exists only so that its initialiser runs during static initialisation and hands
// create to the factory; its value is not read in this file.
const bool loadedMeshDataRegistered = [] {
    geometry::setPrimitiveSourceFactory(&LoadedMeshData::create);
    return true;
}();

}  // namespace

// Keeps the reference along with a plain pointer and size, so the elements can be read without
// going through the reference while it still holds the array alive. Taking null leaves an empty
// array, which is how the constructor discards data that does not fit.
template <typename T>
void LoadedMeshData::Array<T>::take(RefPtr<ConstRefArray<T>> array) {
    ref = std::move(array);
    data = ref ? ref->data() : nullptr;
    size = ref ? ref->size() : 0;
}

std::unique_ptr<geometry::PrimitiveSource> LoadedMeshData::create(scenetree::SceneMeshSource& source) {
    return std::make_unique<LoadedMeshData>(source);
}

// Gathers the arrays of all three streams once. Polygon data comes from the subdivided attributes
// if there are any and otherwise from the mesh's own, while hair, spheres and the number of
// material slots come from the mesh's own attributes in both cases. The size checks made here are
// what lets the streams index without checking again.
LoadedMeshData::LoadedMeshData(scenetree::SceneMeshSource& source) {
    const AttributeSet* own = source.attributes();
    const AttributeSet* subdivided = source.subdividedAttributes().get();
    const AttributeSet* polygonSet = subdivided != nullptr ? subdivided : own;

    if (polygonSet != nullptr) {
        const AttributeSet& p = *polygonSet;
        if (has(p, A_GEOIMP_SCALE_UNIT)) {
            // The factor is applied when fillCorner writes a position. mVertices stays unscaled,
            // and so do the face normals computed from it, whose directions do not depend on a
            // uniform scale.
            mUnitScale = geometryImportScaleFactor(p.attribute(A_GEOIMP_SCALE_UNIT).getInt());
        }
        if (has(p, A_GEOIMP_MAX_SMOOTH_ANGLE)) {
            const float radians = p.attribute(A_GEOIMP_MAX_SMOOTH_ANGLE).getFloat() * kDegreesToRadians;
            // The threshold is a cosine, so a larger value means a smaller angle: 60 degrees gives
            // about 0.5 and 0 degrees gives exactly 1, which smoothVertexNormal takes to mean no
            // smoothing.
            mSmoothThreshold = float(std::cos(double(radians)));
        }
        // The value 2 doubles as a slot number: makeTriangle fills slot mMirror first and slot 2 -
        // mMirror last, so 2 swaps the outer slots and reverses the triangle. Computed normals are
        // negated to match, supplied ones are passed on as they are.
        if (has(p, A_WINDING_ORDER) && p.attribute(A_WINDING_ORDER).getInt() == kClockwise) mMirror = 2;
        mVerticesPerPoly.take(intArray(p, A_VERTICES_PER_POLY));
        mPolyVertexIndices.take(intArray(p, A_POLY_VERTEX_INDICES));
        mPolyNormalIndices.take(intArray(p, A_POLY_NORMAL_INDICES));
        mPolyUvwIndices[0].take(intArray(p, A_POLY_UVW_INDICES));
        mPolyUvwIndices[1].take(intArray(p, A_POLY_UVW_INDICES_2));
        mPolyUvwIndices[2].take(intArray(p, A_POLY_UVW_INDICES_3));
        mPolyMaterialIndices.take(intArray(p, A_POLY_MATERIAL_INDICES));
        mPolyObjectIndices.take(intArray(p, A_POLY_OBJECT_INDICES));
        mSmoothGroups.take(intArray(p, A_SMOOTH_GROUPS));
        mNormals.take(float3Array(p, A_NORMALS));
        mUvws[0].take(float3Array(p, A_UVWS));
        mUvws[1].take(float3Array(p, A_UVWS_2));
        mUvws[2].take(float3Array(p, A_UVWS_3));
    }
    if (subdivided != nullptr) {
        mVertices.take(float3Array(*subdivided, A_VERTICES));
        mEndVertices.take(source.subdividedEndPositions());
    } else {
        // Positions supplied by the source take precedence over the vertex attribute, which is
        // read only when the source gives none.
        mVertices.take(source.startPositions(PositionKind::PolygonVertices));
        if (mVertices.empty() && own != nullptr) mVertices.take(float3Array(*own, A_VERTICES));
        mEndVertices.take(source.endPositions(PositionKind::PolygonVertices));
    }
    // Shutter-close positions that do not match the vertices are not used.
    if (mEndVertices.size != mVertices.size) mEndVertices.take(nullptr);
    // Both are plain pointers into tables indexed by material slot, so the tables have to stay
    // alive for as long as triangles are drawn from this object.
    mSlotRecords = source.slotRecords();
    mSlotFlags = source.slotFlags();
    // Has to be set before the flags are searched, as it is the length of the flag table; without
    // own attributes no slot is read from here.
    if (own != nullptr) mMaterialSlots = uint32_t(meshMaterialCount(*own));
    mAnyDisplaced = mSlotFlags != nullptr && std::any_of(mSlotFlags, mSlotFlags + mMaterialSlots,
                                                         [](uint8_t flag) { return flag != 0; });
    if (!polygonDataFits()) {
        logError("The polygon data of a mesh has indices or arrays that do not fit; its polygons are left out");
        // With no polygon counts the triangle stream ends at its first call, and the hair and
        // sphere streams still work.
        mVerticesPerPoly.take(nullptr);
    }

    if (own != nullptr) {
        const AttributeSet& s = *own;
        mVerticesPerHair.take(intArray(s, A_VERTICES_PER_HAIR));
        mHairVertices.take(source.startPositions(PositionKind::HairVertices));
        if (mHairVertices.empty()) mHairVertices.take(float3Array(s, A_HAIR_VERTICES));
        mHairEndVertices.take(source.endPositions(PositionKind::HairVertices));
        mHairThickness.take(floatArray(s, A_HAIR_THICKNESS));
        mHairUvs.take(float2Array(s, A_HAIR_UVS));
        mHairWs.take(float2Array(s, A_HAIR_WS));
        if (has(s, A_HAIR_INTERPOLATION)) mHairInterpolation = s.attribute(A_HAIR_INTERPOLATION).getInt();
        mHairMaterialIndices.take(intArray(s, A_HAIR_MATERIAL_INDICES));
        mHairObjectIndices.take(intArray(s, A_HAIR_OBJECT_INDICES));

        mSphereCentres.take(source.startPositions(PositionKind::SphereCentres));
        if (mSphereCentres.empty()) mSphereCentres.take(float3Array(s, A_SPHERE_CENTERS));
        mSphereEndCentres.take(source.endPositions(PositionKind::SphereCentres));
        mSphereRadiuses.take(floatArray(s, A_SPHERE_RADIUSES));
        mSphereMaterialIndices.take(intArray(s, A_SPHERE_MATERIAL_INDICES));
        mSphereObjectIndices.take(intArray(s, A_SPHERE_OBJECT_INDICES));
        mSphereUvs.take(float2Array(s, A_SPHERE_UVS));
    }
    // As with the polygon vertices, close positions are read with the same index as the open ones,
    // so a different count makes them unusable.
    if (mHairEndVertices.size != mHairVertices.size) mHairEndVertices.take(nullptr);
    if (mSphereEndCentres.size != mSphereCentres.size) mSphereEndCentres.take(nullptr);

    // Per-vertex W pairs and widths must cover the vertices (one width may serve all).
    if (!mHairWs.empty() && mHairWs.size < mHairVertices.size) mHairWs.take(nullptr);
    // A single width is shared by all strands; otherwise nextHair points into the widths at the
    // strand's vertex offset, which needs one width for each hair vertex.
    const bool widthsFit = mHairThickness.size == 1 || mHairThickness.size >= mHairVertices.size;
    // mHairCount stays at its initial value unless counts, vertices and widths are all there, and
    // nextHair gives nothing while it is zero.
    if (!mVerticesPerHair.empty() && !mHairVertices.empty() && !mHairThickness.empty() && widthsFit) {
        mHairCount = mVerticesPerHair.size;
    }
    // This is only reported. The object remains usable and its streams simply end at once.
    if (mHairCount == 0 && mVerticesPerPoly.empty() && mSphereCentres.empty()) {
        logError("This source doesn't contain any primitives!");
    }
}

LoadedMeshData::~LoadedMeshData() = default;

// Checks the counts and indices of the polygons once, up front, because the triangle code reads
// vertices, normals and UVs through these indices with no range check of its own. It returns false
// at the first misfit, and the constructor then drops the polygons.
bool LoadedMeshData::polygonDataFits() const {
    const uint64_t polygons = mVerticesPerPoly.size;
    if (polygons == 0) return true;
    // Each check runs on all cores.
    const uint64_t corners = tbb::parallel_reduce(
        tbb::blocked_range<uint64_t>(0, polygons, kFaceNormalGrain), uint64_t(0),
        [this](const tbb::blocked_range<uint64_t>& range, uint64_t sum) {
            // A negative count adds nothing, the same rule that computeFirstCorners and
            // skipShortPolygons follow; the three must agree or corner offsets would drift apart.
            for (uint64_t p = range.begin(); p < range.end(); ++p)
                if (mVerticesPerPoly[p] > 0) sum += uint64_t(mVerticesPerPoly[p]);
            return sum;
        },
        std::plus<uint64_t>());
    // Must come before the index check below, which reads one entry for each corner. Spare entries
    // at the end are allowed.
    if (corners > mPolyVertexIndices.size) return false;
    // Reads the first corners entries of indices, so the caller must have made sure that there are
    // that many. With allowNone, -1 passes as the mark of a corner without a value; with 10
    // values, -1 to 9 are accepted and 10 is not.
    const auto inRange = [corners](const Array<int>& indices, uint64_t values, bool allowNone) {
        return tbb::parallel_reduce(
            tbb::blocked_range<uint64_t>(0, corners, kFaceNormalGrain), true,
            [&](const tbb::blocked_range<uint64_t>& range, bool fits) {
                for (uint64_t i = range.begin(); i < range.end() && fits; ++i) {
                    const int32_t index = indices[i];
                    fits = (index == -1 && allowNone) || (index >= 0 && uint64_t(index) < values);
                }
                return fits;
            },
            std::logical_and<bool>());
    };
    // A corner cannot do without a position, so -1 is refused here, unlike in the normal and UV
    // indices.
    if (!inRange(mPolyVertexIndices, mVertices.size, false)) return false;
    // Values without an index array are read per corner; an index array needs an entry per corner.
    const auto valuesFit = [&](const Array<int>& indices, const Array<Vec3f>& values) {
        if (values.empty()) return true;
        if (indices.empty()) return values.size >= corners;
        // The size test stands first so that the short-circuit keeps inRange from reading past a
        // short index array.
        return indices.size >= corners && inRange(indices, values.size, true);
    };
    if (!valuesFit(mPolyNormalIndices, mNormals)) return false;
    for (int set = 0; set < 3; ++set) {
        if (!valuesFit(mPolyUvwIndices[set], mUvws[set])) return false;
    }
    // These arrays are optional, but one that is present is read by polygon number, so it needs an
    // entry for every polygon, including those too short to give a triangle.
    for (const Array<int>* perPolygon : {&mPolyMaterialIndices, &mPolyObjectIndices, &mSmoothGroups}) {
        if (!perPolygon->empty() && perPolygon->size < polygons) return false;
    }
    return true;
}

// An upper bound rather than the exact count: a polygon of n corners uses n indices but gives n -
// 2 triangles, so ten quads report 40 for their 20 triangles.
uint32_t LoadedMeshData::triangleCountHint() {
    return uint32_t(mPolyVertexIndices.size);
}

uint32_t LoadedMeshData::hairCountHint() {
    return uint32_t(mHairCount);
}

uint32_t LoadedMeshData::sphereCountHint() {
    return uint32_t(mSphereCentres.size);
}

// Running sums of the corner counts, which let a task start at any polygon without walking those
// before it. Counts of 4, 3, -1 and 3 give 0, 4, 7, 7, 10. The extra last entry is the total, so
// entry p + 1 is valid for the last polygon too. A filled array is left alone, which makes
// repeated calls cheap.
void LoadedMeshData::computeFirstCorners() {
    if (!mFirstCorners.empty()) return;
    const uint64_t polygonCount = mVerticesPerPoly.size;
    mFirstCorners.resize(polygonCount + 1);
    uint64_t first = 0;
    for (uint64_t p = 0; p < polygonCount; ++p) {
        mFirstCorners[p] = first;
        if (mVerticesPerPoly[p] > 0) first += uint64_t(mVerticesPerPoly[p]);
    }
    mFirstCorners[polygonCount] = first;
}

// Sums the cross products of a fan around the first corner. The result is deliberately not
// normalised: its length is twice the area of a flat polygon, so larger faces weigh more in
// smoothVertexNormal. A unit square in the xy plane gives (0,0,1) twice, hence (0,0,2). Polygons
// of fewer than three corners get zero.
void LoadedMeshData::computeFaceNormals() {
    if (!mFaceNormals.empty()) return;
    computeFirstCorners();
    mFaceNormals.resize(mVerticesPerPoly.size);
    tbb::parallel_for(tbb::blocked_range<uint64_t>(0, mVerticesPerPoly.size, kFaceNormalGrain),
                      [this](const tbb::blocked_range<uint64_t>& range) {
        for (uint64_t p = range.begin(); p < range.end(); ++p) {
            const int32_t n = mVerticesPerPoly[p];
            Vec3f sum{0.0f, 0.0f, 0.0f};
            if (n >= 3) {
                const int32_t* c = mPolyVertexIndices.data + mFirstCorners[p];
                // Working relative to the first corner keeps the products small for a mesh far
                // from the origin, where floats would lose precision.
                const Vec3f origin = mVertices[c[0]];
                Vec3f previous = mVertices[c[1]] - origin;
                for (int32_t j = 2; j < n; ++j) {
                    const Vec3f current = mVertices[c[j]] - origin;
                    sum = sum + cross(previous, current);
                    previous = current;
                }
            }
            mFaceNormals[p] = sum;
        }
    });
}

// Builds, for each vertex, the list of polygons that use it, all lists lying end to end in
// mVertexPolygons. The list of vertex v runs from mVertexPolygonStarts[v] up to
// mVertexPolygonStarts[v + 1] and is empty for an unused vertex. A polygon that names a vertex
// twice is listed twice.
void LoadedMeshData::buildVertexPolygonLists() {
    if (!mVertexPolygonStarts.empty()) return;
    computeFirstCorners();
    const uint64_t vertexCount = mVertices.size;
    const uint64_t polygonCount = mVerticesPerPoly.size;
    const uint64_t corners = mFirstCorners[polygonCount];
    // A counting sort of the corners by vertex on all cores: each vertex's corners counted, the lists' starts
    // summed up, the polygons placed in any order and each list sorted, so that it ascends as a serial fill in
    // polygon order would leave it.
    std::vector<std::atomic<uint32_t>> counts(vertexCount);
    // Relaxed order is enough, since only the increments themselves must not be lost; parallel_for
    // returns after all tasks are done, which orders them before the reads below.
    tbb::parallel_for(tbb::blocked_range<uint64_t>(0, corners, kFaceNormalGrain),
                      [&](const tbb::blocked_range<uint64_t>& range) {
        for (uint64_t i = range.begin(); i < range.end(); ++i)
            counts[uint64_t(mPolyVertexIndices[i])].fetch_add(1, std::memory_order_relaxed);
    });
    mVertexPolygonStarts.resize(vertexCount + 1);
    mVertexPolygonStarts[0] = 0;
    for (uint64_t v = 0; v < vertexCount; ++v) {
        mVertexPolygonStarts[v + 1] = mVertexPolygonStarts[v] + counts[v].load(std::memory_order_relaxed);
        counts[v].store(0, std::memory_order_relaxed);  // from here on, the corners placed so far
    }
    mVertexPolygons.resize(corners);
    tbb::parallel_for(tbb::blocked_range<uint64_t>(0, polygonCount, kFaceNormalGrain),
                      [&](const tbb::blocked_range<uint64_t>& range) {
        for (uint64_t p = range.begin(); p < range.end(); ++p) {
            const int32_t n = mVerticesPerPoly[p];
            const int32_t* c = mPolyVertexIndices.data + mFirstCorners[p];
            for (int32_t k = 0; k < n; ++k) {
                const uint64_t v = uint64_t(c[k]);
                // The fetched count is handed out once per vertex, so two tasks that place
                // polygons at the same vertex write to different elements. With a start of 10, the
                // first three polygons to arrive take 10, 11 and 12.
                const uint32_t slot = counts[v].fetch_add(1, std::memory_order_relaxed);
                mVertexPolygons[mVertexPolygonStarts[v] + slot] = int32_t(p);
            }
        }
    });
    // The order of placement depends on scheduling. Sorting makes it repeatable, which fixes the
    // order of the float sums over a list and the neighbour that displacementEdgeNormal picks, and
    // vertexHasPolygon needs it for its binary search.
    tbb::parallel_for(tbb::blocked_range<uint64_t>(0, vertexCount, kFaceNormalGrain),
                      [&](const tbb::blocked_range<uint64_t>& range) {
        for (uint64_t v = range.begin(); v < range.end(); ++v)
            std::sort(mVertexPolygons.begin() + int64_t(mVertexPolygonStarts[v]),
                      mVertexPolygons.begin() + int64_t(mVertexPolygonStarts[v + 1]));
    });
}

// Fills shared members on first use, so it has to be called outside parallel loops;
// computeNormalWindow calls it just before it starts its tasks.
void LoadedMeshData::ensureAdjacency() {
    computeFaceNormals();
    buildVertexPolygonLists();
}

// Called when the triangle stream ends. Swapping with an empty vector gives the memory back, where
// clear would keep the capacity. The empty vectors also count as not yet computed for the
// functions that fill them.
void LoadedMeshData::releaseTriangleData() {
    for (auto* v : {&mFaceNormals, &mUnitFaceNormals, &mWindowNormals}) std::vector<Vec3f>().swap(*v);
    std::vector<uint64_t>().swap(mFirstCorners);
    std::vector<uint64_t>().swap(mVertexPolygonStarts);
    std::vector<int32_t>().swap(mVertexPolygons);
    std::vector<std::array<int32_t, 3>>().swap(mFaceDirections);
    mWindowBegin = mWindowEnd = 0;
}

// Uses the same condition as fillCorner to choose between a supplied and a computed normal. The
// two must stay in step, or fillCorner would read a window entry that was never computed.
bool LoadedMeshData::cornerHasSuppliedNormal(uint64_t corner) const {
    if (mNormals.empty()) return false;
    return mPolyNormalIndices.empty() || mPolyNormalIndices[corner] != -1;
}

// Works out the missing corner normals for the next stretch of polygons from the cursor, so that
// only one window of them is in memory at a time. With 20000 polygons and the cursor at 16384 the
// window covers 16384 to 19999. The cursor must stand on an existing polygon.
void LoadedMeshData::computeNormalWindow() {
    const uint64_t polygonCount = mVerticesPerPoly.size;
    mWindowBegin = mCursor.polygon;
    mWindowEnd = std::min(polygonCount, mCursor.polygon + kNormalWindowPolygons);
    computeFirstCorners();
    const uint64_t firstCorner = mFirstCorners[mWindowBegin];
    // One entry per corner of the window, found by subtracting the window's first corner. Entries
    // of corners with supplied normals are not filled and not read.
    mWindowNormals.resize(mFirstCorners[mWindowEnd] - firstCorner);
    bool computed = false;
    for (uint64_t i = firstCorner; i < mFirstCorners[mWindowEnd] && !computed; ++i) {
        computed = !cornerHasSuppliedNormal(i);
    }
    // If each corner in the window has its own normal, the face normals and vertex lists are not
    // needed and their cost is spared.
    if (!computed) return;
    // Must happen before the loop, whose tasks only read the shared data and write to separate
    // corners.
    ensureAdjacency();
    tbb::parallel_for(tbb::blocked_range<uint64_t>(mWindowBegin, mWindowEnd, kNormalGrain),
                      [this, firstCorner](const tbb::blocked_range<uint64_t>& range) {
        for (uint64_t p = range.begin(); p < range.end(); ++p) {
            const int32_t n = mVerticesPerPoly[p];
            if (n < 3) continue;
            for (uint64_t i = mFirstCorners[p]; i < mFirstCorners[p] + uint64_t(n); ++i) {
                if (cornerHasSuppliedNormal(i)) continue;
                const Vec3f normal = smoothVertexNormal(p, mPolyVertexIndices[i]);
                mWindowNormals[i - firstCorner] = mMirror != 0 ? -normal : normal;
            }
        }
    });
}

// Unit face normals and their rounded directions are kept beside the area-weighted ones, because
// displacement normals count each direction once regardless of the face's size. It fills members
// on first use and so belongs in serial code.
void LoadedMeshData::ensureDisplacementData() {
    ensureAdjacency();
    if (!mUnitFaceNormals.empty() || mFaceNormals.empty()) return;
    mUnitFaceNormals.resize(mFaceNormals.size());
    mFaceDirections.resize(mFaceNormals.size());
    for (size_t p = 0; p < mFaceNormals.size(); ++p) {
        // A polygon without area has NaN components here, and quantise maps those to its marker,
        // so all such polygons share one direction.
        const Vec3f u = unit(mFaceNormals[p]);
        mUnitFaceNormals[p] = u;
        mFaceDirections[p] = {quantise(u.x), quantise(u.y), quantise(u.z)};
    }
}

int32_t LoadedMeshData::group(uint64_t polygon) const {
    return mSmoothGroups.empty() ? 0 : mSmoothGroups[polygon];
}

// Adds up the area-weighted normals of the polygons around the vertex that are in the same
// smoothing group and within the smoothing angle of this polygon, then normalises. It reads only
// prepared data, so tasks can call it at once, but ensureAdjacency must have run.
LoadedMeshData::Vec3f LoadedMeshData::smoothVertexNormal(uint64_t polygon, int32_t vertex) const {
    const Vec3f& np = mFaceNormals[polygon];
    const bool groups = !mSmoothGroups.empty();
    const int32_t g = group(polygon);
    // A negative group or a threshold of exactly 1 means flat shading, so the polygon's own normal
    // is used without looking at its neighbours.
    if ((groups && g < 0) || mSmoothThreshold == 1.0f) return unit(np);
    const double npLength2 = double(dot(np, np));
    Vec3f sum{0.0f, 0.0f, 0.0f};
    for (uint64_t e = mVertexPolygonStarts[uint64_t(vertex)]; e < mVertexPolygonStarts[uint64_t(vertex) + 1]; ++e) {
        const int32_t q = mVertexPolygons[e];
        if (groups && group(uint64_t(q)) != g) continue;
        const Vec3f& nq = mFaceNormals[uint64_t(q)];
        if (uint64_t(q) == polygon) {
            // The polygon with itself: the square of a float is exact in double, so the cosine is exactly 1
            // (never below the threshold) unless the normal is zero or not finite, where it is NaN.
            if (npLength2 > 0.0 && std::isfinite(npLength2)) sum = sum + nq;
            continue;
        }
        // The products of squared lengths are formed in double, where they neither overflow nor
        // vanish as they could in float. A neighbour with a zero normal gives NaN, which fails the
        // comparison and leaves it out.
        const float cosine = float(double(dot(np, nq)) / std::sqrt(npLength2 * double(dot(nq, nq))));
        if (cosine >= mSmoothThreshold) sum = sum + nq;
    }
    return unit(sum);
}

// Averages the unit normals of the distinct directions that meet at the vertex. On a cube without
// smoothing groups a corner gives (1,1,1) / sqrt(3), even where a face is split into two
// triangles, since the second triangle repeats a direction. The scratch list is a member, so calls
// must not overlap.
LoadedMeshData::Vec3f LoadedMeshData::displacementVertexNormal(uint64_t polygon, int32_t vertex) {
    ensureDisplacementData();
    const auto noted = [this](const std::array<int32_t, 3>& d) {
        for (const std::array<int32_t, 3>& n : mNotedDirections) {
            if (n[0] == d[0] && n[1] == d[1] && n[2] == d[2]) return true;
        }
        return false;
    };
    const bool groups = !mSmoothGroups.empty();
    const int32_t g = group(polygon);
    Vec3f sum = mUnitFaceNormals[polygon];
    mNotedDirections.clear();
    // Starting with the polygon's own direction means that neighbours in the same plane add
    // nothing.
    mNotedDirections.push_back(mFaceDirections[polygon]);
    for (uint64_t e = mVertexPolygonStarts[uint64_t(vertex)]; e < mVertexPolygonStarts[uint64_t(vertex) + 1]; ++e) {
        const int32_t q = mVertexPolygons[e];
        const std::array<int32_t, 3>& d = mFaceDirections[uint64_t(q)];
        if (noted(d)) continue;
        // The direction is noted before the group is tested, so a polygon of the same group also
        // uses up its direction: a later one facing the same way is skipped even if its group
        // differs.
        mNotedDirections.push_back(d);
        // With smoothing groups, only polygons of another group contribute, which is the reverse
        // of the rule in smoothVertexNormal.
        if (uint64_t(q) != polygon && (!groups || group(uint64_t(q)) != g)) {
            sum = sum + mUnitFaceNormals[uint64_t(q)];
        }
    }
    return unit(sum);
}

bool LoadedMeshData::vertexHasPolygon(int32_t vertex, int32_t polygon) const {
    const int32_t* first = mVertexPolygons.data() + mVertexPolygonStarts[uint64_t(vertex)];
    const int32_t* last = mVertexPolygons.data() + mVertexPolygonStarts[uint64_t(vertex) + 1];
    return std::binary_search(first, last, polygon);
}

// Gives the normal for a polygon edge: the normalised sum of both faces' unit normals if the
// neighbour is in another group or there are no groups, and otherwise the polygon's own. Without a
// neighbour, as on an open border, it is also the polygon's own.
LoadedMeshData::Vec3f LoadedMeshData::displacementEdgeNormal(uint64_t polygon, int32_t from, int32_t to) {
    ensureDisplacementData();
    int32_t neighbour = -1;
    for (uint64_t e = mVertexPolygonStarts[uint64_t(from)]; e < mVertexPolygonStarts[uint64_t(from) + 1]; ++e) {
        const int32_t q = mVertexPolygons[e];
        // The lists ascend, so the neighbour is the lowest-numbered other polygon that uses both
        // vertices.
        if (uint64_t(q) != polygon && vertexHasPolygon(to, q)) {
            neighbour = q;
            break;
        }
    }
    const Vec3f& np = mUnitFaceNormals[polygon];
    Vec3f result = np;
    if (neighbour >= 0 && (mSmoothGroups.empty() || group(uint64_t(neighbour)) != group(polygon))) {
        result = unit(np + mUnitFaceNormals[uint64_t(neighbour)]);
    }
    return mMirror != 0 ? -result : result;
}

// Writes one polygon corner into a triangle slot. The corner is counted within the polygon. For a
// material without displacement it changes nothing but the cursor passed in, which is what allows
// nextTriangles to run it from several tasks.
void LoadedMeshData::fillCorner(Cursor& c, uint32_t corner, int slot) {
    const uint64_t i = c.firstCorner + corner;
    const int32_t x = mPolyVertexIndices[i];
    SourceTriangle& t = c.triangle;
    c.slotCorner[slot] = corner;
    t.positions[slot] = mUnitScale * mVertices[uint64_t(x)];
    if (!mEndVertices.empty()) {
        t.closePositions[slot] = mUnitScale * mEndVertices[uint64_t(x)];
    } else {
        // Only x is set, so a reader has to test x to learn that there is no close position; y and
        // z carry no meaning then.
        t.closePositions[slot].x = kNaN;
    }

    // Without an index array the corner's running number is itself the index. The 64-bit type
    // holds both that number and the -1 of a corner without a normal.
    const int64_t j = mPolyNormalIndices.empty() ? int64_t(i) : int64_t(mPolyNormalIndices[i]);
    if (j != -1 && !mNormals.empty()) {
        t.normals[slot] = mNormals[uint64_t(j)];
    } else {
        // Valid only while the polygon lies inside the current window, so the window must be
        // computed before a triangle is made.
        t.normals[slot] = mWindowNormals[i - mFirstCorners[mWindowBegin]];
    }
    if (c.displaced) {
        const Vec3f n = displacementVertexNormal(c.polygon, x);
        t.auxiliary1[slot] = mMirror != 0 ? -n : n;
    }

    Vec2f* const uvs[3] = {t.uv1, t.uv2, t.uv3};
    for (int set = 0; set < 3; ++set) {
        const Array<int>& indices = mPolyUvwIndices[set];
        const Array<Vec3f>& values = mUvws[set];
        const int64_t u = indices.empty() ? int64_t(i) : int64_t(indices[i]);
        if (u != -1 && !values.empty()) {
            const Vec3f& uvw = values[uint64_t(u)];
            uvs[set][slot] = {uvw.x, uvw.y};
        } else {
            // The first UV set falls back to (0, 0) and so can always be read, while the other two
            // get NaN to show that they are absent.
            uvs[set][slot] = set == 0 ? Vec2f{0.0f, 0.0f} : Vec2f{kNaN, kNaN};
        }
    }
}

// Carries a corner shared by two successive triangles over to its new slot, which avoids computing
// it again. auxiliary2 is left out because it belongs to the edges, and setEdgeNormals rewrites it
// for each displaced triangle.
void LoadedMeshData::copySlot(Cursor& c, int from, int to) {
    SourceTriangle& t = c.triangle;
    c.slotCorner[to] = c.slotCorner[from];
    t.positions[to] = t.positions[from];
    t.closePositions[to] = t.closePositions[from];
    t.normals[to] = t.normals[from];
    t.auxiliary1[to] = t.auxiliary1[from];
    t.uv1[to] = t.uv1[from];
    t.uv2[to] = t.uv2[from];
    t.uv3[to] = t.uv3[from];
}

// Edge k lies opposite slot k, between the other two slots. An edge whose corners follow each
// other in the polygon, wrapping at n, is a real polygon edge; any other is a diagonal. In a quad,
// corners 3 and 0 form an edge since (3 + 1) % 4 is 0, while 1 and 3 form a diagonal.
void LoadedMeshData::setEdgeNormals(Cursor& c, uint32_t n) {
    for (int k = 0; k < 3; ++k) {
        const uint32_t a = c.slotCorner[(k + 1) % 3];
        const uint32_t b = c.slotCorner[(k + 2) % 3];
        Vec3f edge;
        if ((a + 1) % n == b || (b + 1) % n == a) {
            // The polygon edge, in the polygon's corner order.
            const uint32_t from = (a + 1) % n == b ? a : b;
            const uint32_t to = from == a ? b : a;
            edge = displacementEdgeNormal(c.polygon, mPolyVertexIndices[c.firstCorner + from],
                                          mPolyVertexIndices[c.firstCorner + to]);
        } else {
            // A diagonal lies inside the polygon and has no neighbour across it, so it takes the
            // face normal.
            ensureDisplacementData();
            const Vec3f& np = mUnitFaceNormals[c.polygon];
            edge = mMirror != 0 ? -np : np;
        }
        c.triangle.auxiliary2[k] = edge;
    }
}

// Moves to the next polygon that yields a triangle and keeps firstCorner in step, since short
// polygons still occupy their entries in the corner arrays.
void LoadedMeshData::skipShortPolygons(Cursor& c) const {
    const uint64_t polygonCount = mVerticesPerPoly.size;
    while (c.polygon < polygonCount && mVerticesPerPoly[c.polygon] < 3) {
        if (mVerticesPerPoly[c.polygon] > 0) c.firstCorner += uint64_t(mVerticesPerPoly[c.polygon]);
        ++c.polygon;
        c.front = 1;
    }
}

// Gives one triangle per call. The pointer refers to the cursor's own triangle, which the next
// call overwrites, partly reusing its corners, so the caller must copy what it wants to keep and
// must not change it.
const SourceTriangle* LoadedMeshData::nextTriangle() {
    Cursor& c = mCursor;
    skipShortPolygons(c);
    if (c.polygon >= mVerticesPerPoly.size) {
        releaseTriangleData();
        return nullptr;
    }
    if (c.polygon >= mWindowEnd) computeNormalWindow();
    makeTriangle(c);
    return &c.triangle;
}

// Makes whole polygons into triangles on several cores, in the same order as repeated calls of
// nextTriangle. It may return fewer than max because it stops at a window's end and does not split
// polygons; zero means that the stream has ended.
size_t LoadedMeshData::nextTriangles(SourceTriangle* out, size_t max) {
    Cursor& c = mCursor;
    // Displacement normals share scratch state; a polygon begun is finished one triangle at a time.
    if (mAnyDisplaced || c.front != 1) return PrimitiveSource::nextTriangles(out, max);
    skipShortPolygons(c);
    if (c.polygon >= mVerticesPerPoly.size) {
        releaseTriangleData();
        return 0;
    }
    if (c.polygon >= mWindowEnd) computeNormalWindow();
    // The whole polygons from here that fit, as far as the window goes.
    const uint64_t first = c.polygon;
    uint64_t end = first;
    size_t made = 0;
    mRunStarts.clear();
    // mRunStarts records where each polygon's triangles begin in the output. With max at 5 and
    // only quads, the starts are 0 and 2, and the third quad would bring the total to 6, so two
    // polygons are taken and 4 triangles made.
    for (; end < mWindowEnd; ++end) {
        const int32_t n = mVerticesPerPoly[end];
        const size_t triangles = n >= 3 ? size_t(n) - 2 : 0;
        if (made + triangles > max) break;
        mRunStarts.push_back(made);
        made += triangles;
    }
    if (made == 0) return PrimitiveSource::nextTriangles(out, max);  // a polygon of more triangles than fit
    tbb::parallel_for(tbb::blocked_range<uint64_t>(first, end, kRunGrainPolygons),
                      [&](const tbb::blocked_range<uint64_t>& range) {
        // Each task has a cursor of its own and writes to its own stretch of the output, so the
        // tasks share nothing but data they read.
        Cursor run;
        run.polygon = range.begin();
        run.firstCorner = mFirstCorners[range.begin()];
        size_t at = mRunStarts[range.begin() - first];
        for (;;) {
            skipShortPolygons(run);
            // Skipping may run past the task's range if it ends in short polygons; the polygon
            // found there belongs to another task.
            if (run.polygon >= range.end()) break;
            makeTriangle(run);
            out[at++] = run.triangle;
        }
    });
    // The main cursor has not moved during the loop, so it is set behind the polygons made. The
    // extra entry of mFirstCorners covers the case where end is the polygon count.
    c.polygon = end;
    c.firstCorner = mFirstCorners[end];
    return made;
}

// Cuts a polygon into a strip that closes in from both ends, one triangle per call, with front and
// back as the corners reached so far. Five corners in the usual winding give (4,0,1), (4,1,2) and
// (3,4,2). Each later triangle keeps two corners of the one before and adds one, so the cursor's
// triangle must be left untouched between calls.
void LoadedMeshData::makeTriangle(Cursor& c) {
    const uint32_t n = uint32_t(mVerticesPerPoly[c.polygon]);
    const int first = int(mMirror);
    const int last = 2 - int(mMirror);
    SourceTriangle& t = c.triangle;

    if (c.front == 1) {
        // A negative index turns into a very large unsigned one, so the slot test below rejects it
        // along with those that are too high.
        const uint32_t material = uint32_t(mPolyMaterialIndices.empty() ? 0 : mPolyMaterialIndices[c.polygon]);
        t.materialIndex = material;
        t.objectIndex = uint32_t(mPolyObjectIndices.empty() ? 0 : mPolyObjectIndices[c.polygon]);
        // A material index beyond the slots has neither a record nor a flag.
        const bool hasSlot = material < mMaterialSlots;
        // Decided once per polygon, before the first fillCorner, which reads it; the later
        // triangles of the polygon rely on it too.
        c.displaced = hasSlot && mSlotFlags != nullptr && mSlotFlags[material] != 0;
        t.auxiliaryVectors = c.displaced ? 1 : 0;
        t.displacement = hasSlot && mSlotRecords != nullptr ? mSlotRecords + material : nullptr;
        c.back = n - 1;
        fillCorner(c, n - 1, first);
        fillCorner(c, 0, 1);
        fillCorner(c, 1, last);
        // A first triangle with a coordinate that is not finite gets (0, 0) at its three corners.
        Vec2f* const uvs[3] = {t.uv1, t.uv2, t.uv3};
        for (int set = 0; set < 3; ++set) {
            // An absent second or third set is skipped so that its NaN mark is not replaced by
            // zeros.
            if (set > 0 && mUvws[set].empty()) continue;
            Vec2f* uv = uvs[set];
            if (!finite(uv[0]) || !finite(uv[1]) || !finite(uv[2])) uv[0] = uv[1] = uv[2] = Vec2f{0.0f, 0.0f};
        }
        c.front = 2;
    } else if (c.front + c.back == n) {
        // The back corner's turn: the previous back corner moves to the middle slot and the next
        // one down takes its place. The sum of front and back is n only after a front step, so the
        // two branches alternate.
        copySlot(c, first, 1);
        fillCorner(c, c.back, first);
        ++c.front;
    } else {
        copySlot(c, last, 1);
        fillCorner(c, c.front, last);
        --c.back;
    }
    // Needs all three slots in place, since it derives the edges from the corner numbers noted
    // there.
    if (c.displaced) setEdgeNormals(c, n);
    // When both ends meet, n - 2 triangles have been made and the cursor moves to the next
    // polygon. A triangle meets at 2 right after its first step.
    if (c.front == c.back) {
        ++c.polygon;
        c.firstCorner += n;
        c.front = 1;
    }
}

// Describes one strand by pointers into the hair arrays rather than by copies, so they are valid
// only while this object holds those arrays. The returned record is reused by the next call. The
// vertex offset is a running sum, so strands can only be read in order.
const SourceHair* LoadedMeshData::nextHair() {
    if (mHairCount == 0 || mHairIndex >= mVerticesPerHair.size) return nullptr;
    const uint64_t h = mHairIndex;
    const uint64_t o = mHairVertexOffset;
    const int32_t count = mVerticesPerHair[h];
    // A strand that would reach past the hair vertices ends the stream.
    if (count < 0 || o + uint64_t(count) > mHairVertices.size) {
        // Moving the index to the end makes later calls return null as well; strands after a bad
        // count are not read, since their offsets would be unknown.
        mHairIndex = mVerticesPerHair.size;
        return nullptr;
    }
    SourceHair& hair = mHair;
    hair.positions = mHairVertices.data + o;
    hair.closePositions = mHairEndVertices.empty() ? nullptr : mHairEndVertices.data + o;
    hair.uv = elementOr(mHairUvs, h, Vec2f{0.0f, 0.0f});
    hair.wPairs = mHairWs.empty() ? nullptr : mHairWs.data + o;
    hair.interpolation = uint32_t(mHairInterpolation);
    // A single width is passed with widthPerVertex at 0, and the pointer then stays at the start
    // of the array instead of moving with the strand.
    const bool perVertex = mHairThickness.size > 1;
    hair.widths = perVertex ? mHairThickness.data + o : mHairThickness.data;
    hair.widthPerVertex = perVertex ? 1 : 0;
    hair.vertexCount = uint32_t(count);
    hair.materialIndex = uint32_t(elementOr(mHairMaterialIndices, h, 0));
    hair.objectIndex = uint32_t(elementOr(mHairObjectIndices, h, 0));
    ++mHairIndex;
    mHairVertexOffset = o + uint64_t(count);
    return &hair;
}

// Hands out spheres in index order through one reused record. Radius, material, object and UV
// arrays may be short or missing: a missing radius falls back to the first one and then to 0, the
// others to zero.
const SourceSphere* LoadedMeshData::nextSphere() {
    if (mSphereIndex >= mSphereCentres.size) return nullptr;
    const uint64_t i = mSphereIndex++;
    SourceSphere& sphere = mSphere;
    sphere.centre = mSphereCentres[i];
    sphere.closeCentre = mSphereEndCentres.empty() ? Vec3f{kNaN, kNaN, kNaN} : mSphereEndCentres[i];
    // One radius may serve every sphere.
    sphere.radius = elementOr(mSphereRadiuses, i, elementOr(mSphereRadiuses, 0, 0.0f));
    sphere.materialIndex = uint32_t(elementOr(mSphereMaterialIndices, i, 0));
    sphere.objectIndex = uint32_t(elementOr(mSphereObjectIndices, i, 0));
    sphere.uv = elementOr(mSphereUvs, i, Vec2f{0.0f, 0.0f});
    return &sphere;
}
