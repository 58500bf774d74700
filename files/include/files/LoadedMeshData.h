// The primitive source over the mesh data of one mesh: the polygons of a mesh's attributes become triangles
// (a zigzag across each polygon, mirrored for clockwise meshes) with supplied or computed shading normals,
// the displacement normals of displaced materials, and the positions scaled to metres; hair strands and
// spheres are passed on unscaled. The geometry compiler makes one per build through the primitive source
// factory, which this library fills.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/RefArrays.h"
#include "foundation/VectorTypes.h"
#include "geometry/PrimitiveSource.h"

namespace Veltra {
class AttributeSet;
}
namespace scenetree {
class SceneMeshSource;
}

class LoadedMeshData : public geometry::PrimitiveSource {
public:
    // The polygons come from the entry's subdivided attributes when it has them, else from the source's own
    // attributes; hair and spheres always from the source's own. Polygon data whose indices or per-corner
    // arrays do not fit is logged and left out, so that no stream reads outside its arrays.
    explicit LoadedMeshData(scenetree::SceneMeshSource& source);
    ~LoadedMeshData() override;

    const geometry::SourceTriangle* nextTriangle() override;
    // The polygons of a normal window are made into triangles on all cores, each task with a cursor of its
    // own; meshes with displaced materials are read one triangle at a time.
    size_t nextTriangles(geometry::SourceTriangle* out, size_t max) override;
    // The corner count, an upper bound of the triangle count.
    uint32_t triangleCountHint() override;
    const geometry::SourceHair* nextHair() override;
    uint32_t hairCountHint() override;
    const geometry::SourceSphere* nextSphere() override;
    uint32_t sphereCountHint() override;
    float scale() override { return mUnitScale; }

    static std::unique_ptr<geometry::PrimitiveSource> create(scenetree::SceneMeshSource& source);

private:
    template <typename T>
    struct Array {
        RefPtr<ConstRefArray<T>> ref;
        const T* data = nullptr;
        uint64_t size = 0;
        void take(RefPtr<ConstRefArray<T>> array);
        bool empty() const { return size == 0; }
        const T& operator[](uint64_t i) const { return data[i]; }
    };
    using Vec3f = Veltra::Vec3<float>;

    // Whether every index and per-corner array of the polygons stays inside its arrays.
    bool polygonDataFits() const;
    void computeFirstCorners();
    void computeFaceNormals();
    void buildVertexPolygonLists();
    void ensureAdjacency();
    // The computed shading normals of every corner of the polygons from the cursor's on, for a window of them,
    // worked out on all cores; each corner's sum runs over its vertex's polygons in the serial order.
    void computeNormalWindow();
    // The face normals and adjacency are not needed once the last triangle is out.
    void releaseTriangleData();
    // The unit face normals and their quantised directions, built once for the displacement normals.
    void ensureDisplacementData();
    int32_t group(uint64_t polygon) const;
    Vec3f smoothVertexNormal(uint64_t polygon, int32_t vertex) const;
    Vec3f displacementVertexNormal(uint64_t polygon, int32_t vertex);
    Vec3f displacementEdgeNormal(uint64_t polygon, int32_t from, int32_t to);
    bool vertexHasPolygon(int32_t vertex, int32_t polygon) const;
    // Whether the corner's normal comes from the normal arrays instead of being computed.
    bool cornerHasSuppliedNormal(uint64_t corner) const;
    // Where the triangle stream stands: the polygon, its first corner, the two ends of the zigzag across it and
    // the triangle made last.
    struct Cursor {
        uint64_t polygon = 0;
        uint64_t firstCorner = 0;
        uint32_t front = 1;
        uint32_t back = 0;
        bool displaced = false;
        // The polygon corner each slot of the triangle holds.
        uint32_t slotCorner[3] = {0, 0, 0};
        geometry::SourceTriangle triangle{};
    };
    // Steps the cursor over polygons of fewer than three corners.
    void skipShortPolygons(Cursor& c) const;
    // Makes the cursor's next triangle, of a polygon of three corners or more inside the normal window.
    void makeTriangle(Cursor& c);
    void fillCorner(Cursor& c, uint32_t corner, int slot);
    static void copySlot(Cursor& c, int from, int to);
    void setEdgeNormals(Cursor& c, uint32_t cornerCount);

    float mUnitScale = 1.0f;
    float mSmoothThreshold = 1.0f;
    std::vector<Vec3f> mFaceNormals;
    // The first corner of each polygon (negative counts hold no corners), and the corner count at the end.
    std::vector<uint64_t> mFirstCorners;
    // The polygons of vertex v, in ascending order: mVertexPolygons[mVertexPolygonStarts[v] .. [v + 1]).
    std::vector<uint64_t> mVertexPolygonStarts;
    std::vector<int32_t> mVertexPolygons;
    // The computed corner normals of polygons [mWindowBegin, mWindowEnd), from the window's first corner on.
    std::vector<Vec3f> mWindowNormals;
    uint64_t mWindowBegin = 0;
    uint64_t mWindowEnd = 0;
    std::vector<Vec3f> mUnitFaceNormals;
    std::vector<std::array<int32_t, 3>> mFaceDirections;

    Array<int> mVerticesPerPoly;
    Array<int> mPolyVertexIndices;
    Array<int> mPolyNormalIndices;
    Array<int> mPolyUvwIndices[3];
    Array<int> mPolyMaterialIndices;
    Array<int> mPolyObjectIndices;
    Array<int> mSmoothGroups;
    Array<Vec3f> mVertices;
    Array<Vec3f> mEndVertices;
    Array<Vec3f> mNormals;
    Array<Vec3f> mUvws[3];
    const Veltra::DisplacementMaterialData* mSlotRecords = nullptr;
    const uint8_t* mSlotFlags = nullptr;
    // The number of material slots the records and flags hold.
    uint32_t mMaterialSlots = 1;

    Array<int> mVerticesPerHair;
    Array<Vec3f> mHairEndVertices;
    Array<Vec3f> mHairVertices;
    Array<float> mHairThickness;
    Array<Veltra::Vec2<float>> mHairUvs;
    Array<Veltra::Vec2<float>> mHairWs;
    int32_t mHairInterpolation = 0;
    Array<int> mHairMaterialIndices;
    Array<int> mHairObjectIndices;

    Array<Vec3f> mSphereCentres;
    Array<Vec3f> mSphereEndCentres;
    Array<float> mSphereRadiuses;
    Array<int> mSphereMaterialIndices;
    Array<int> mSphereObjectIndices;
    Array<Veltra::Vec2<float>> mSphereUvs;

    uint32_t mMirror = 0;
    Cursor mCursor;
    // Whether any material slot is displaced (its triangles are then read one at a time).
    bool mAnyDisplaced = false;
    // The first triangle of each polygon of a run that nextTriangles makes, counted from the run's start.
    std::vector<size_t> mRunStarts;

    geometry::SourceHair mHair{};
    uint64_t mHairCount = 0;
    uint64_t mHairIndex = 0;
    uint64_t mHairVertexOffset = 0;

    geometry::SourceSphere mSphere{};
    uint64_t mSphereIndex = 0;

    // The quantised directions already met by one displacement normal; reused from call to call.
    std::vector<std::array<int32_t, 3>> mNotedDirections;
};
