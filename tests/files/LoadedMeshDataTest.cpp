// Loaded mesh data as a primitive source: triangulation and winding, computed (the same on any number of
// threads), displacement and edge normals, UV defaults and clean-up, motion, hair and spheres, its
// registration with the geometry compiler's factory, and the triangle records that flat meshes compile to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <tbb/task_arena.h>

#include "files/LoadedMeshData.h"
#include "files/ObjFileMesh.h"
#include "geometry/CompiledPrimitive.h"
#include "geometry/PrimitiveSourceFactory.h"
#include "geometry/TriangleMesh.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "render/MaterialGeometryRecord.h"
#include "render/scenetree/SceneMeshSource.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace Veltra;
using geometry::SourceTriangle;
using scenetree::PositionArray;
using scenetree::PositionKind;
using Vec3f = Vec3<float>;
using Vec2f = Vec2<float>;

template <typename T>
RefPtr<ConstRefArray<T>> array(const std::vector<T>& values) {
    return makeRef<ConstRefArray<T>>(values.data(), values.size());
}

// A mesh source over an attribute set of the mesh resource's table; positions only in the attributes unless
// a test puts them into the entry's slots.
class FakeMeshSource : public scenetree::SceneMeshSource {
public:
    AttributeSet set{ObjFileMesh::settingsTable().infoSetForVersion(FileData::settingsVersion)};
    std::vector<DisplacementMaterialData> records;
    std::vector<uint8_t> flags;
    PositionArray start[3];
    PositionArray end[3];
    std::unique_ptr<AttributeSet> subdivided;
    PositionArray subdividedEnd;
    RefPtr<RefCounter> compiled;

    FakeMeshSource() { set.attribute(A_GEOIMP_SCALE_UNIT).setInt(4); }

    uint32_t id() const override { return 1; }
    const AttributeSet* attributes() const override { return &set; }
    float startTime() const override { return 0.0f; }
    float endTime() const override { return 0.0f; }
    const DisplacementMaterialData* slotRecords() const override { return records.empty() ? nullptr : records.data(); }
    const uint8_t* slotFlags() const override { return flags.empty() ? nullptr : flags.data(); }
    PositionArray& startPositions(PositionKind kind) override { return start[int(kind)]; }
    PositionArray& endPositions(PositionKind kind) override { return end[int(kind)]; }
    std::unique_ptr<AttributeSet>& subdividedAttributes() override { return subdivided; }
    PositionArray& subdividedEndPositions() override { return subdividedEnd; }
    RefPtr<RefCounter>& compiledMesh() override { return compiled; }

    void polygons(const std::vector<Vec3f>& vertices, const std::vector<int>& counts, const std::vector<int>& indices) {
        set.attribute(A_VERTICES).setFloat3Array(array(vertices));
        set.attribute(A_VERTICES_PER_POLY).setIntArray(array(counts));
        set.attribute(A_POLY_VERTEX_INDICES).setIntArray(array(indices));
    }
};

std::vector<SourceTriangle> drain(geometry::PrimitiveSource& source) {
    std::vector<SourceTriangle> triangles;
    while (const SourceTriangle* t = source.nextTriangle()) triangles.push_back(*t);
    return triangles;
}

// Vertex k sits at (k, k * k, 0), so a position names its vertex.
std::vector<Vec3f> numberedVertices(int count) {
    std::vector<Vec3f> vertices;
    for (int k = 0; k < count; ++k) vertices.push_back({float(k), float(k * k), 0.0f});
    return vertices;
}

std::vector<std::vector<int>> cornerVertices(const std::vector<SourceTriangle>& triangles) {
    std::vector<std::vector<int>> corners;
    for (const SourceTriangle& t : triangles) {
        corners.push_back({int(t.positions[0].x), int(t.positions[1].x), int(t.positions[2].x)});
    }
    return corners;
}

void expectNear(const Vec3f& actual, const Vec3f& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

Vec3f normalised(Vec3f v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

TEST(LoadedMeshDataTest, PolygonsBecomeZigzagTrianglesMirroredForClockwiseMeshes) {
    struct Case {
        int corners;
        std::vector<std::vector<int>> expected;
    };
    const std::vector<Case> cases = {
        {3, {{2, 0, 1}}},
        {4, {{3, 0, 1}, {3, 1, 2}}},
        {5, {{4, 0, 1}, {4, 1, 2}, {3, 4, 2}}},
        {6, {{5, 0, 1}, {5, 1, 2}, {4, 5, 2}, {4, 2, 3}}},
    };
    for (const Case& c : cases) {
        for (const bool clockwise : {false, true}) {
            SCOPED_TRACE(std::to_string(c.corners) + (clockwise ? " clockwise" : ""));
            FakeMeshSource source;
            std::vector<int> indices;
            for (int k = 0; k < c.corners; ++k) indices.push_back(k);
            source.polygons(numberedVertices(c.corners), {c.corners}, indices);
            source.set.attribute(A_WINDING_ORDER).setInt(clockwise ? 2 : 1);
            LoadedMeshData data(source);
            std::vector<std::vector<int>> expected = c.expected;
            if (clockwise) {
                for (auto& t : expected) std::swap(t[0], t[2]);
            }
            EXPECT_EQ(cornerVertices(drain(data)), expected);
        }
    }
}

TEST(LoadedMeshDataTest, ShortPolygonsAreSkippedWithTheirCorners) {
    FakeMeshSource source;
    // A quad, a polygon of two corners, a quad.
    source.polygons(numberedVertices(10), {4, 2, 4}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    LoadedMeshData data(source);
    EXPECT_EQ(data.triangleCountHint(), 10u);
    EXPECT_EQ(cornerVertices(drain(data)),
              (std::vector<std::vector<int>>{{3, 0, 1}, {3, 1, 2}, {9, 6, 7}, {9, 7, 8}}));
}

// The corner of a cube at the origin: three faces of different sizes meeting at vertex 0.
//   bottom (z = 0, area 4, facing -z), side (y = 0, area 1.5, facing -y), back (x = 0, area 1.5, facing -x)
void cubeCorner(FakeMeshSource& source) {
    source.polygons({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 1}},
                    {4, 4, 4}, {0, 3, 2, 1, 0, 1, 4, 5, 0, 5, 6, 3});
}

TEST(LoadedMeshDataTest, ComputedNormalsFollowTheSmoothingAngleAndGroups) {
    struct Case {
        const char* label;
        float angle;
        std::vector<int> groups;
        Vec3f atCorner;  // the bottom face's normal at vertex 0
    };
    const Vec3f weighted = normalised({-3.0f, -3.0f, -8.0f});
    const std::vector<Case> cases = {
        {"angle 0 is flat", 0.0f, {}, {0, 0, -1}},
        {"angle 180 weighs by area", 180.0f, {}, weighted},
        {"89 degrees keeps the right angles apart", 89.0f, {}, {0, 0, -1}},
        {"group -1 stays flat", 180.0f, {-1, -1, -1}, {0, 0, -1}},
        {"other groups do not blend in", 180.0f, {1, 2, 1}, normalised({-3.0f, 0.0f, -8.0f})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeMeshSource source;
        cubeCorner(source);
        source.set.attribute(A_GEOIMP_MAX_SMOOTH_ANGLE).setFloat(c.angle);
        if (!c.groups.empty()) source.set.attribute(A_SMOOTH_GROUPS).setIntArray(array(c.groups));
        LoadedMeshData data(source);
        // The bottom's first triangle is (c3, c0, c1): vertex 0 in the middle slot.
        const SourceTriangle* t = data.nextTriangle();
        ASSERT_NE(t, nullptr);
        expectNear(t->normals[1], c.atCorner);
    }
}

TEST(LoadedMeshDataTest, SuppliedNormalsAreTakenAsStoredAndComputedOnesMirrored) {
    FakeMeshSource source;
    source.polygons(numberedVertices(3), {3}, {0, 1, 2});
    source.set.attribute(A_WINDING_ORDER).setInt(2);
    {
        LoadedMeshData data(source);
        // Vertices (0,0,0), (1,1,0), (2,4,0) wind to +z; the clockwise mesh faces -z.
        expectNear(data.nextTriangle()->normals[0], {0, 0, -1});
    }
    // Without normal indices the normals are read per corner.
    source.set.attribute(A_NORMALS).setFloat3Array(array<Vec3f>({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}));
    LoadedMeshData data(source);
    const SourceTriangle* t = data.nextTriangle();
    // Clockwise slots hold corners (1, 0, 2).
    expectNear(t->normals[0], {0, 2, 0});
    expectNear(t->normals[1], {1, 0, 0});
    expectNear(t->normals[2], {0, 0, 3});
}

TEST(LoadedMeshDataTest, UvSetsDefaultAndAFirstTriangleWithANaNIsCleaned) {
    const float nan = std::nanf("");
    FakeMeshSource source;
    source.polygons(numberedVertices(4), {4}, {0, 1, 2, 3});
    {
        LoadedMeshData data(source);
        const SourceTriangle* t = data.nextTriangle();
        EXPECT_EQ(t->uv1[0].x, 0.0f);
        EXPECT_TRUE(std::isnan(t->uv2[1].x) && std::isnan(t->uv3[2].y));
    }
    source.set.attribute(A_UVWS).setFloat3Array(array<Vec3f>({{nan, 0, 0}, {0.5f, 0.5f, 0}, {0.25f, 1, 0}, {1, 1, 0}}));
    LoadedMeshData data(source);
    const SourceTriangle first = *data.nextTriangle();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(first.uv1[k].x, 0.0f) << k;
    EXPECT_EQ(first.uv1[2].y, 0.0f);
    // The second triangle (c3, c1, c2) is not cleaned: its new corner keeps its coordinates, the corners it
    // shares with the first are copied over with the cleaned ones.
    const SourceTriangle second = *data.nextTriangle();
    EXPECT_EQ(second.uv1[2].x, 0.25f);
    EXPECT_EQ(second.uv1[0].x, 0.0f);
    EXPECT_EQ(second.uv1[1].x, 0.0f);
}

TEST(LoadedMeshDataTest, DisplacedMaterialsGetDisplacementAndEdgeNormals) {
    FakeMeshSource source;
    // Two triangles folded at the edge 0-1: one in the plane z = 0 (+z), one in y = 0 (-y), other groups.
    source.polygons({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {3, 3}, {0, 1, 2, 0, 1, 3});
    source.set.attribute(A_SMOOTH_GROUPS).setIntArray(array<int>({1, 2}));
    source.set.attribute(A_POLY_MATERIAL_INDICES).setIntArray(array<int>({1, 0}));
    const char* const names[] = {"plain", "displaced"};
    source.set.attribute(A_MATERIAL_NAMES).setStringArray(makeRef<ConstRefArray<char const*>>(names, 2));
    source.records.resize(2);
    source.flags = {0, 1};
    LoadedMeshData data(source);
    const SourceTriangle* t = data.nextTriangle();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->auxiliaryVectors, 1);
    EXPECT_EQ(t->displacement, &source.records[1]);
    EXPECT_EQ(t->materialIndex, 1u);
    const Vec3f bent = normalised({0, -1, 1});
    // Slots hold corners (c2, c0, c1) = vertices 2, 0, 1. Vertex 0 meets both planes; vertex 2 only its own.
    expectNear(t->auxiliary1[1], bent);
    expectNear(t->auxiliary1[0], {0, 0, 1});
    // The edge opposite slot 0 runs between vertices 0 and 1, shared with the other group's triangle.
    expectNear(t->auxiliary2[0], bent);
    expectNear(t->auxiliary2[1], {0, 0, 1});
    // The second triangle's material is not displaced.
    EXPECT_EQ(data.nextTriangle()->auxiliaryVectors, 0);
    EXPECT_EQ(data.nextTriangle(), nullptr);
}

TEST(LoadedMeshDataTest, CoplanarNeighboursAddTheirDirectionOnce) {
    FakeMeshSource source;
    // Two coplanar triangles in group 1 and one perpendicular triangle in group 2 meet at vertex 0.
    source.polygons({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {3, 3, 3}, {0, 1, 2, 0, 2, 3, 1, 0, 4});
    source.set.attribute(A_SMOOTH_GROUPS).setIntArray(array<int>({1, 1, 2}));
    source.flags = {1};
    LoadedMeshData data(source);
    data.nextTriangle();
    const SourceTriangle* second = data.nextTriangle();
    // Polygon 1's displacement normal at vertex 0 (slot 1): its own +z and the perpendicular +y, each once.
    expectNear(second->auxiliary1[1], normalised({0, 1, 1}));
}

TEST(LoadedMeshDataTest, PositionsAndMotionAreScaledAndHairAndSpheresPassUnscaled) {
    FakeMeshSource source;
    source.polygons(numberedVertices(3), {3}, {0, 1, 2});
    source.set.attribute(A_GEOIMP_SCALE_UNIT).setInt(2);
    source.start[0] = array(std::vector<Vec3f>{{100, 0, 0}, {0, 100, 0}, {0, 0, 100}});
    source.end[0] = array(std::vector<Vec3f>{{200, 0, 0}, {0, 200, 0}, {0, 0, 200}});
    source.set.attribute(A_VERTICES_PER_HAIR).setIntArray(array<int>({2, 3}));
    source.set.attribute(A_HAIR_VERTICES).setFloat3Array(array(numberedVertices(5)));
    source.set.attribute(A_HAIR_THICKNESS).setFloatArray(array<float>({0.5f}));
    source.set.attribute(A_SPHERE_CENTERS).setFloat3Array(array<Vec3f>({{10, 0, 0}}));
    source.set.attribute(A_SPHERE_RADIUSES).setFloatArray(array<float>({3.0f}));
    LoadedMeshData data(source);
    EXPECT_FLOAT_EQ(data.scale(), 0.01f);
    const SourceTriangle* t = data.nextTriangle();
    expectNear(t->positions[0], {0, 0, 1});
    expectNear(t->closePositions[0], {0, 0, 2});

    EXPECT_EQ(data.hairCountHint(), 2u);
    const geometry::SourceHair* first = data.nextHair();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->vertexCount, 2u);
    EXPECT_EQ(first->widthPerVertex, 0);
    EXPECT_EQ(first->closePositions, nullptr);
    const geometry::SourceHair* second = data.nextHair();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->positions[0].x, 2.0f);
    EXPECT_EQ(*second->widths, 0.5f);
    EXPECT_EQ(data.nextHair(), nullptr);

    const geometry::SourceSphere* sphere = data.nextSphere();
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->centre.x, 10.0f);
    EXPECT_EQ(sphere->radius, 3.0f);
    EXPECT_TRUE(std::isnan(sphere->closeCentre.x));
    EXPECT_EQ(data.nextSphere(), nullptr);
}

TEST(LoadedMeshDataTest, PolygonsComeFromTheSubdividedCopyAndHairFromTheMesh) {
    FakeMeshSource source;
    source.polygons(numberedVertices(3), {3}, {0, 1, 2});
    source.set.attribute(A_VERTICES_PER_HAIR).setIntArray(array<int>({2}));
    source.set.attribute(A_HAIR_VERTICES).setFloat3Array(array(numberedVertices(2)));
    source.set.attribute(A_HAIR_THICKNESS).setFloatArray(array<float>({0.5f}));
    source.subdivided = std::make_unique<AttributeSet>(source.set);
    AttributeSet& copy = *source.subdivided;
    copy.attribute(A_VERTICES).setFloat3Array(array(numberedVertices(4)));
    copy.attribute(A_VERTICES_PER_POLY).setIntArray(array<int>({3, 3}));
    copy.attribute(A_POLY_VERTEX_INDICES).setIntArray(array<int>({0, 1, 2, 1, 3, 2}));
    copy.attribute(A_VERTICES_PER_HAIR).setIntArray(array<int>({}));
    copy.attribute(A_GEOIMP_SCALE_UNIT).setInt(2);
    source.subdividedEnd = array(std::vector<Vec3f>(4, Vec3f{0, 0, 7}));
    LoadedMeshData data(source);
    EXPECT_FLOAT_EQ(data.scale(), 0.01f);
    EXPECT_EQ(drain(data).size(), 2u);
    EXPECT_EQ(data.hairCountHint(), 1u);
    LoadedMeshData again(source);
    EXPECT_FLOAT_EQ(again.nextTriangle()->closePositions[0].z, 0.07f);
}

TEST(LoadedMeshDataTest, DataThatDoesNotFitIsLeftOutInsteadOfReadPastItsEnd) {
    struct Case {
        const char* label;
        std::vector<int> counts;
        std::vector<int> indices;
        std::vector<int> normalIndices;
        size_t triangles;
    };
    const std::vector<Case> cases = {
        {"fits", {3}, {0, 1, 2}, {}, 1},
        {"vertex index past the vertices", {3}, {0, 1, 3}, {}, 0},
        {"negative vertex index", {3}, {0, -1, 2}, {}, 0},
        {"counts need more corners than given", {3, 3}, {0, 1, 2, 0}, {}, 0},
        {"normal index past the normals", {3}, {0, 1, 2}, {0, 1, 5}, 0},
        {"normal index -1 asks for a computed normal", {3}, {0, 1, 2}, {0, -1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeMeshSource source;
        source.polygons(numberedVertices(3), c.counts, c.indices);
        if (!c.normalIndices.empty()) {
            source.set.attribute(A_NORMALS).setFloat3Array(array<Vec3f>({{0, 0, 1}, {0, 0, 1}}));
            source.set.attribute(A_POLY_NORMAL_INDICES).setIntArray(array(c.normalIndices));
        }
        testsupport::LogCapture log;
        LoadedMeshData data(source);
        EXPECT_EQ(drain(data).size(), c.triangles);
    }
    // A material index beyond the slots is neither displaced nor given a record.
    FakeMeshSource source;
    source.polygons(numberedVertices(3), {3}, {0, 1, 2});
    source.set.attribute(A_POLY_MATERIAL_INDICES).setIntArray(array<int>({7}));
    source.records.resize(1);
    source.flags = {1};
    LoadedMeshData data(source);
    const SourceTriangle* t = data.nextTriangle();
    EXPECT_EQ(t->materialIndex, 7u);
    EXPECT_EQ(t->auxiliaryVectors, 0);
    EXPECT_EQ(t->displacement, nullptr);
}

TEST(LoadedMeshDataTest, WithoutMotionOrThicknessTheRecordsSaySo) {
    FakeMeshSource source;
    source.polygons(numberedVertices(3), {3}, {0, 1, 2});
    source.set.attribute(A_VERTICES_PER_HAIR).setIntArray(array<int>({2}));
    source.set.attribute(A_HAIR_VERTICES).setFloat3Array(array(numberedVertices(2)));
    LoadedMeshData data(source);
    EXPECT_TRUE(std::isnan(data.nextTriangle()->closePositions[2].x));
    // No thickness: the strands are ignored.
    EXPECT_EQ(data.hairCountHint(), 0u);
    EXPECT_EQ(data.nextHair(), nullptr);
}

TEST(LoadedMeshDataTest, ASourceWithoutPrimitivesSaysSoAndTheFactoryMakesLoadedMeshData) {
    FakeMeshSource source;
    testsupport::LogCapture log;
    const std::unique_ptr<geometry::PrimitiveSource> made = geometry::createPrimitiveSource(source);
    ASSERT_NE(dynamic_cast<LoadedMeshData*>(made.get()), nullptr);
    EXPECT_TRUE(log.contains("This source doesn't contain any primitives!")) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(made->nextTriangle(), nullptr);
    EXPECT_EQ(made->nextHair(), nullptr);
    EXPECT_EQ(made->nextSphere(), nullptr);
}


// A wavy grid of quads, larger than the batches computed normals are worked out in, with ridges sharper than
// the smoothing angle so that corners of one vertex take different neighbours.
void wavyGrid(FakeMeshSource& source, int cells) {
    std::vector<Vec3f> vertices;
    for (int y = 0; y <= cells; ++y) {
        for (int x = 0; x <= cells; ++x) {
            const float ridge = (x % 7 == 0) ? 0.6f : 0.0f;
            vertices.push_back({float(x), float(y), 0.4f * std::sin(0.9f * float(x)) * std::cos(0.7f * float(y)) + ridge});
        }
    }
    std::vector<int> counts, indices;
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            const int v = y * (cells + 1) + x;
            counts.push_back(4);
            indices.insert(indices.end(), {v, v + 1, v + cells + 2, v + cells + 1});
        }
    }
    source.polygons(vertices, counts, indices);
    source.set.attribute(A_GEOIMP_MAX_SMOOTH_ANGLE).setFloat(25.0f);
}

std::vector<SourceTriangle> drainWithThreads(FakeMeshSource& source, int threads) {
    tbb::task_arena arena(threads);
    std::vector<SourceTriangle> triangles;
    arena.execute([&] {
        LoadedMeshData data(source);
        triangles = drain(data);
    });
    return triangles;
}

bool sameBits(const std::vector<SourceTriangle>& a, const std::vector<SourceTriangle>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            if (std::memcmp(&a[i].positions[k], &b[i].positions[k], sizeof(Vec3f)) != 0) return false;
            if (std::memcmp(&a[i].normals[k], &b[i].normals[k], sizeof(Vec3f)) != 0) return false;
        }
    }
    return true;
}

// The computed normal of a corner as a plain serial walk over every polygon of its vertex gives it.
Vec3f serialCornerNormal(const std::vector<Vec3f>& faces, const std::vector<std::vector<int>>& polygonsOfVertex,
                         int polygon, int vertex, float threshold) {
    const Vec3f& np = faces[size_t(polygon)];
    Vec3f sum{0.0f, 0.0f, 0.0f};
    for (const int q : polygonsOfVertex[size_t(vertex)]) {
        const Vec3f& nq = faces[size_t(q)];
        const double cosine = double(np.x * nq.x + np.y * nq.y + np.z * nq.z) /
                              std::sqrt(double(np.x * np.x + np.y * np.y + np.z * np.z) *
                                        double(nq.x * nq.x + nq.y * nq.y + nq.z * nq.z));
        if (q == polygon || float(cosine) >= threshold) sum = sum + nq;
    }
    return normalised(sum);
}

TEST(LoadedMeshDataTest, ComputedNormalsAreTheSameOnAnyNumberOfThreadsAndMatchASerialWalk) {
    constexpr int kCells = 140;  // 19600 quads
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        FakeMeshSource source;
        wavyGrid(source, kCells);
        if (clockwise) source.set.attribute(A_WINDING_ORDER).setInt(2);
        const std::vector<SourceTriangle> one = drainWithThreads(source, 1);
        ASSERT_EQ(one.size(), size_t(2 * kCells * kCells));
        EXPECT_TRUE(sameBits(one, drainWithThreads(source, 2)));
        EXPECT_TRUE(sameBits(one, drainWithThreads(source, tbb::this_task_arena::max_concurrency())));

        const auto vertices = source.set.attribute(A_VERTICES).getFloat3Array();
        const auto indices = source.set.attribute(A_POLY_VERTEX_INDICES).getIntArray();
        std::vector<Vec3f> faces;
        std::vector<std::vector<int>> polygonsOfVertex(vertices->size());
        for (int p = 0; p < kCells * kCells; ++p) {
            const int* c = indices->data() + 4 * p;
            const Vec3f o = (*vertices)[size_t(c[0])];
            const Vec3f a = (*vertices)[size_t(c[1])] - o, b = (*vertices)[size_t(c[2])] - o;
            const Vec3f d = (*vertices)[size_t(c[3])] - o;
            const auto cross = [](const Vec3f& u, const Vec3f& v) {
                return Vec3f{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
            };
            faces.push_back(cross(a, b) + cross(b, d));
            for (int k = 0; k < 4; ++k) polygonsOfVertex[size_t(c[k])].push_back(p);
        }
        const float threshold = float(std::cos(double(25.0f * 0.017453292f)));
        // Each quad gives two triangles; the first holds corners 3, 0, 1 (mirrored 1, 0, 3).
        for (int p = 0; p < kCells * kCells; p += 97) {
            const SourceTriangle& t = one[size_t(2 * p)];
            const int* c = indices->data() + 4 * p;
            const int slots[3] = {clockwise ? 1 : 3, 0, clockwise ? 3 : 1};
            for (int k = 0; k < 3; ++k) {
                Vec3f expected = serialCornerNormal(faces, polygonsOfVertex, p, c[slots[k]], threshold);
                if (clockwise) expected = -expected;
                // The same sums in the same order: the same bits.
                EXPECT_EQ(t.normals[k].x, expected.x);
                EXPECT_EQ(t.normals[k].y, expected.y);
                EXPECT_EQ(t.normals[k].z, expected.z);
            }
        }
    }
}

// The fields of a triangle that the compile reads (a moving triangle's close positions only when it moves).
void expectSameTriangle(const SourceTriangle& a, const SourceTriangle& b, size_t index) {
    SCOPED_TRACE("triangle " + std::to_string(index));
    auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof(x)) == 0; };
    EXPECT_TRUE(same(a.positions, b.positions));
    EXPECT_TRUE(same(a.normals, b.normals));
    EXPECT_TRUE(same(a.uv1, b.uv1));
    EXPECT_TRUE(same(a.uv2, b.uv2));
    EXPECT_TRUE(same(a.uv3, b.uv3));
    EXPECT_EQ(std::isnan(a.closePositions[0].x), std::isnan(b.closePositions[0].x));
    if (!std::isnan(a.closePositions[0].x)) {
        EXPECT_TRUE(same(a.closePositions, b.closePositions));
    }
    EXPECT_EQ(a.materialIndex, b.materialIndex);
    EXPECT_EQ(a.objectIndex, b.objectIndex);
    EXPECT_EQ(a.auxiliaryVectors, b.auxiliaryVectors);
    EXPECT_EQ(a.displacement, b.displacement);
}

// Runs of triangles made on all cores are the stream that nextTriangle hands out one at a time, whatever room
// each call is given: polygons of three to seven corners with short ones between them, texture coordinates
// with NaNs that first triangles clean, materials, computed normals over several windows, both windings.
TEST(LoadedMeshDataTest, RunsOfTrianglesAreTheStreamOfSingleTriangles) {
    constexpr int kPolygons = 20000;
    std::vector<Vec3f> vertices;
    for (int k = 0; k < 3000; ++k)
        vertices.push_back({float(k % 61), float(k / 61), 0.3f * std::sin(0.7f * float(k)) + float(k % 7 == 0)});
    std::vector<int> counts, indices, materials;
    std::vector<Vec3f> uvs;
    for (int p = 0; p < kPolygons; ++p) {
        const int n = p % 211 == 5 ? p % 3 : 3 + p % 5;  // now and then one of 0, 1 or 2 corners
        counts.push_back(n);
        materials.push_back(p % 3);
        for (int k = 0; k < n; ++k) {
            indices.push_back((p * 7 + k * 13) % 3000);
            const float nan = std::nanf("");
            uvs.push_back(p % 17 == 0 && k == 1 ? Vec3f{nan, 0.0f, 0.0f} : Vec3f{float(k), float(p % 5), 0.0f});
        }
    }
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        FakeMeshSource source;
        source.polygons(vertices, counts, indices);
        source.set.attribute(A_UVWS).setFloat3Array(array(uvs));
        source.set.attribute(A_POLY_MATERIAL_INDICES).setIntArray(array(materials));
        source.set.attribute(A_GEOIMP_MAX_SMOOTH_ANGLE).setFloat(30.0f);
        if (clockwise) source.set.attribute(A_WINDING_ORDER).setInt(2);
        std::vector<SourceTriangle> single;
        {
            LoadedMeshData data(source);
            single = drain(data);
        }
        ASSERT_GT(single.size(), size_t(2 * 16384));  // past the first window of normals
        for (const size_t room : {size_t(1), size_t(4), size_t(5), size_t(1000), size_t(8192)}) {
            SCOPED_TRACE("room " + std::to_string(room));
            LoadedMeshData data(source);
            std::vector<SourceTriangle> runs(single.size() + room);
            size_t made = 0;
            while (const size_t got = data.nextTriangles(runs.data() + made, std::min(room, runs.size() - made)))
                made += got;
            ASSERT_EQ(made, single.size());
            for (size_t i = 0; i < made; ++i) expectSameTriangle(single[i], runs[i], i);
        }
    }
}

// A loaded mesh compiled on every core, its runs of triangles made while batches are set up and placed, gives
// the tables of one core, over several windows of computed normals.
TEST(LoadedMeshDataTest, CompiledOnEveryCoreAsOnOne) {
    FakeMeshSource source;
    wavyGrid(source, 200);  // 40,000 quads: three windows of normals, ten batches of triangles
    auto compile = [&](int threads) {
        tbb::task_arena arena(threads);
        auto mesh = makeRef<geometry::TriangleMesh>();
        arena.execute([&] {
            LoadedMeshData data(source);
            EXPECT_TRUE(mesh->compilePrimitives(data, nullptr, nullptr));
        });
        return mesh;
    };
    const auto one = compile(1);
    const auto records = one->primitives.shared();
    for (int run = 0; run < 12; ++run) {
        const auto many = compile(std::max(8, tbb::this_task_arena::max_concurrency()));
        const auto theirs = many->primitives.shared();
        ASSERT_EQ(theirs->size(), records->size());
        EXPECT_EQ(std::memcmp(theirs->data(), records->data(), records->size() * sizeof((*records)[0])), 0);
    }
}

// An octahedron squashed off the axes, so that no face normal is exact in halves (nor in floats from another
// corner order), each face a triangle over the six shared vertices.
void tiltedOctahedron(FakeMeshSource& source) {
    source.polygons({{1.3f, 0.2f, -0.1f}, {-1.1f, -0.3f, 0.2f}, {0.1f, 0.9f, 0.3f}, {-0.2f, -1.2f, 0.1f},
                     {0.3f, 0.1f, 1.7f}, {-0.1f, 0.2f, -0.8f}},
                    {3, 3, 3, 3, 3, 3, 3, 3}, {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5});
}

// Each face's normal worked out in double from its own corners and rounded once, given per corner: a mesh
// file's explicit face normals, whose floats need not be the bits the compile derives.
void suppliedFaceNormals(FakeMeshSource& source, float sign) {
    const auto vertices = source.set.attribute(A_VERTICES).getFloat3Array();
    const auto indices = source.set.attribute(A_POLY_VERTEX_INDICES).getIntArray();
    std::vector<Vec3f> normals;
    std::vector<int> normalIndices;
    for (size_t face = 0; face * 3 < indices->size(); ++face) {
        double p[3][3];
        for (int k = 0; k < 3; ++k) {
            const Vec3f& v = (*vertices)[size_t((*indices)[3 * face + size_t(k)])];
            p[k][0] = v.x, p[k][1] = v.y, p[k][2] = v.z;
        }
        const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double w[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) * double(sign);
        normals.push_back({float(n[0] / length), float(n[1] / length), float(n[2] / length)});
        for (int k = 0; k < 3; ++k) normalIndices.push_back(int(face));
    }
    source.set.attribute(A_NORMALS).setFloat3Array(array(normals));
    source.set.attribute(A_POLY_NORMAL_INDICES).setIntArray(array(normalIndices));
}

// The records the compile makes of a source's triangles (each scratch zeroed by setup, so they compare as bytes).
std::vector<geometry::TriangleRecordScratch> compiledRecords(FakeMeshSource& source) {
    LoadedMeshData data(source);
    std::vector<geometry::TriangleRecordScratch> records;
    while (const SourceTriangle* t = data.nextTriangle()) {
        geometry::CompiledTriangle triangle;
        geometry::TriangleRecordScratch scratch;
        float area = 0.0f;
        if (triangle.setup(*t, area, scratch)) records.push_back(scratch);
    }
    return records;
}

bool storesNormals(const geometry::TriangleRecordScratch& record) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(record.body) + 56;
    for (int i = 0; i < 18; ++i)
        if (bytes[i] != 0) return true;
    return false;
}

bool sameRecords(const std::vector<geometry::TriangleRecordScratch>& a,
                 const std::vector<geometry::TriangleRecordScratch>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
}

// Corners that carry the face's own normal store none, so the kernel shades them from the edges as a mesh
// without normals: a flat mesh with its face normals written out compiles to the same bytes (and so renders
// the same) as without them. Smoothed corners keep theirs.
TEST(LoadedMeshDataTest, FlatCornersCompileToRecordsWithoutNormals) {
    struct Case {
        const char* label;
        float smoothAngle;
        bool clockwise;
        float suppliedSign;  // 0: none supplied
        size_t withNormals;
    };
    const std::vector<Case> cases = {
        {"no normals, smoothing off", 0.0f, false, 0.0f, 0},
        {"no normals, smoothing off, clockwise", 0.0f, true, 0.0f, 0},
        {"supplied face normals", 180.0f, false, 1.0f, 0},
        {"supplied face normals pointing inwards", 180.0f, false, -1.0f, 0},
        {"supplied face normals, clockwise", 180.0f, true, 1.0f, 0},
        {"smoothed over shared vertices", 180.0f, false, 0.0f, 8},
    };
    FakeMeshSource flat;
    tiltedOctahedron(flat);
    flat.set.attribute(A_GEOIMP_MAX_SMOOTH_ANGLE).setFloat(0.0f);
    const std::vector<geometry::TriangleRecordScratch> reference = compiledRecords(flat);
    ASSERT_EQ(reference.size(), 8u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeMeshSource source;
        tiltedOctahedron(source);
        source.set.attribute(A_GEOIMP_MAX_SMOOTH_ANGLE).setFloat(c.smoothAngle);
        if (c.clockwise) source.set.attribute(A_WINDING_ORDER).setInt(2);
        if (c.suppliedSign != 0.0f) suppliedFaceNormals(source, c.suppliedSign);
        const std::vector<geometry::TriangleRecordScratch> records = compiledRecords(source);
        ASSERT_EQ(records.size(), 8u);
        EXPECT_EQ(size_t(std::count_if(records.begin(), records.end(), storesNormals)), c.withNormals);
        if (c.withNormals == 0 && !c.clockwise) {
            EXPECT_TRUE(sameRecords(records, reference));
        }
    }

    // One corner bent off its face: that triangle keeps all three of its normals, the others store none.
    FakeMeshSource bent;
    tiltedOctahedron(bent);
    suppliedFaceNormals(bent, 1.0f);
    std::vector<Vec3f> normals(bent.set.attribute(A_NORMALS).getFloat3Array()->begin(),
                               bent.set.attribute(A_NORMALS).getFloat3Array()->end());
    normals.push_back(normalised(normals[2] + Vec3f{0.0f, 0.05f, 0.0f}));
    std::vector<int> normalIndices(bent.set.attribute(A_POLY_NORMAL_INDICES).getIntArray()->begin(),
                                   bent.set.attribute(A_POLY_NORMAL_INDICES).getIntArray()->end());
    normalIndices[7] = int(normals.size() - 1);  // face 2's second corner
    bent.set.attribute(A_NORMALS).setFloat3Array(array(normals));
    bent.set.attribute(A_POLY_NORMAL_INDICES).setIntArray(array(normalIndices));
    const std::vector<geometry::TriangleRecordScratch> records = compiledRecords(bent);
    ASSERT_EQ(records.size(), 8u);
    for (size_t face = 0; face < records.size(); ++face) EXPECT_EQ(storesNormals(records[face]), face == 2) << face;
}

}  // namespace
