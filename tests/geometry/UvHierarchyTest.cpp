// UV-space hierarchy: record layout and leaf ids, primitives left out (collinear UVs, moving triangles,
// spheres, missing UV sets), object selection across instances, a point query against brute force, and the
// empty, no-triangle and cancelled builds.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

#include "MeshFixtures.h"
#include "geometry/GeometryCompiler.h"
#include "geometry/UvHierarchy.h"

namespace {

using namespace geometry;
using namespace meshfixtures;
using Veltra::Vec2;

struct CompiledMesh {
    RefPtr<TriangleMesh> mesh = makeRef<TriangleMesh>();
    scenetree::MeshRecord record;
};

// Object 0: a 4 x 4 grid of triangles with UV = (x, y) / 4; object 1: one triangle; plus one triangle with
// collinear UVs, a moving triangle and a sphere (all object 0).
void compileMesh(CompiledMesh& out, int64_t primitiveOffset) {
    MeshContent content;
    for (SourceTriangle t : triangleGrid(4)) {
        for (auto& uv : t.uv1) uv = {uv.x / 4, uv.y / 4};
        content.triangles.push_back(t);
    }
    content.triangles.push_back(triangle({5, 0, 0}, {6, 0, 0}, {5, 1, 0}, 0, 1));
    SourceTriangle flat = triangle({0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    flat.uv1[2] = {0.5f, 0.0f};  // on the line through the other two
    content.triangles.push_back(flat);
    SourceTriangle moving = triangle({0, 0, 2}, {1, 0, 2}, {0, 1, 2});
    moving.closePositions[0] = {0, 0, 3}, moving.closePositions[1] = {1, 0, 3}, moving.closePositions[2] = {0, 1, 3};
    content.triangles.push_back(moving);
    content.spheres.push_back(sphere({0, 0, 5}, 1.0f));
    ListPrimitiveSource source(content);
    ASSERT_TRUE(out.mesh->compilePrimitives(source, nullptr, nullptr));
    copyMeshGeometryData(*out.mesh, out.record.geometry);
    out.record.mesh = out.mesh;
    out.record.primitiveOffset = primitiveOffset;
}

scenetree::MeshInstance instanceOf(scenetree::MeshRecord& record, uint32_t layer, int32_t tableOffset) {
    scenetree::MeshInstance instance;
    instance.record = &record;
    instance.objectLayerIndex = layer;
    instance.tableOffset = tableOffset;
    return instance;
}

int32_t wordOf(float f) {
    int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

bool covers(const Vec2<float>* t, Vec2<float> p) {
    auto edge = [](Vec2<float> a, Vec2<float> b, Vec2<float> q) {
        return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
    };
    const float d0 = edge(t[0], t[1], p), d1 = edge(t[1], t[2], p), d2 = edge(t[2], t[0], p);
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

bool inBox(const devicedata::BxhBox<2>& box, Vec2<float> p) {
    return p.x >= box.min[0] && p.x <= box.max[0] && p.y >= box.min[1] && p.y <= box.max[1];
}

class UvHierarchyTest : public ::testing::Test {
protected:
    CompiledMesh mesh;
    scenetree::InstanceListInfo scene;
    UvHierarchyData data;
    UvHierarchySnapshot snapshot;

    void SetUp() override { compileMesh(mesh, 100); }
    bool build(const std::vector<bool>& selection, int32_t uvSet = 1, uint64_t level = 2) {
        const bool complete = buildUvHierarchy(data, uvSet, scene, selection, level);
        publishUvHierarchy(data, snapshot);
        return complete;
    }
    const RefVector<Vec2<float>>& records() const { return *snapshot.uvTriangles.table; }
    size_t recordCount() const { return records().size() / 4; }
    // The records the hierarchy's leaves reach from the point.
    std::vector<uint32_t> query(Vec2<float> p) const {
        std::vector<uint32_t> found;
        const auto& nodes = *snapshot.uvNodes.table;
        const auto& ids = *snapshot.uvLeafIds.table;
        std::vector<int32_t> stack{0};
        while (!stack.empty()) {
            const devicedata::BxhNode2& node = nodes[size_t(stack.back())];
            stack.pop_back();
            for (int c = 0; c < 2; ++c) {
                if (!inBox(node.childBounds[c], p)) continue;
                if (!node.isLeaf(c)) {
                    stack.push_back(node.childIndex(c));
                    continue;
                }
                for (size_t i = size_t(node.leafStart(c)); i < ids.size() && int32_t(ids[i]) != -1; ++i)
                    if (covers(&records()[ids[i]], p)) found.push_back(ids[i]);
            }
        }
        return found;
    }
};

TEST_F(UvHierarchyTest, RecordsAndLeafIdsFollowTheLayout) {
    scene.meshInstances.push_back(instanceOf(mesh.record, 0, 12));
    ASSERT_TRUE(build({true, true}));
    // 32 grid triangles and the object-1 triangle; the collinear, moving and sphere primitives are absent.
    ASSERT_EQ(recordCount(), 33u);
    std::set<uint32_t> references;
    for (const PrimitiveEntry& e : mesh.mesh->primitiveEntries)
        if ((e.reference & 7) == 0) references.insert(e.reference);
    for (size_t r = 0; r < recordCount(); ++r) {
        const Vec2<float> words = records()[4 * r + 3];
        const uint32_t reference = uint32_t(wordOf(words.x)) - (100u << 3);
        EXPECT_EQ(reference & 7u, 0u);
        EXPECT_TRUE(references.count(reference)) << r;
        EXPECT_EQ(wordOf(words.y), 12);
    }
    for (unsigned int id : *snapshot.uvLeafIds.table) {
        if (int32_t(id) != -1) {
            EXPECT_EQ(id % 4, 0u);
        }
    }
    EXPECT_EQ(snapshot.uvNodes.stamp, 2u);

    scene.singleMesh = true;
    ASSERT_TRUE(build({true, true}));
    EXPECT_EQ(wordOf(records()[3].y), -1);
    EXPECT_LT(uint32_t(wordOf(records()[3].x)), 100u << 3);  // no primitive offset on the single-mesh path
}

TEST_F(UvHierarchyTest, PointQueryFindsTheCoveringTriangleLikeBruteForce) {
    scene.meshInstances.push_back(instanceOf(mesh.record, 0, 0));
    ASSERT_TRUE(build({true, false}));
    ASSERT_EQ(recordCount(), 32u);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(0.001f, 0.999f);
    for (int i = 0; i < 10000; ++i) {
        const Vec2<float> p{uniform(random), uniform(random)};
        std::vector<uint32_t> brute;
        for (size_t r = 0; r < recordCount(); ++r)
            if (covers(&records()[4 * r], p)) brute.push_back(uint32_t(4 * r));
        std::vector<uint32_t> found = query(p);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        ASSERT_EQ(found, brute) << p.x << " " << p.y;
    }
}

TEST_F(UvHierarchyTest, SelectionPicksObjectsOncePerMeshAndFirstLayerOnly) {
    scene.meshInstances.push_back(instanceOf(mesh.record, 0, 4));
    scene.meshInstances.push_back(instanceOf(mesh.record, 0, 8));   // same layer: not visited
    scene.meshInstances.push_back(instanceOf(mesh.record, 1, 16));  // its object 0 is bit 1
    ASSERT_TRUE(build({false, true, true}));
    // Bit 1 selects object 1 of the first instance and object 0 of the third; bit 2 object 1 of the third,
    // already emitted by the first.
    ASSERT_EQ(recordCount(), 33u);
    int first = 0, third = 0;
    for (size_t r = 0; r < recordCount(); ++r) {
        const int32_t word = wordOf(records()[4 * r + 3].y);
        first += word == 4;
        third += word == 16;
        EXPECT_NE(word, 8);
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(third, 32);
}

TEST_F(UvHierarchyTest, MissingUvSetsAndShortSelectionsReadNothingOutOfBounds) {
    scene.meshInstances.push_back(instanceOf(mesh.record, 5, 0));
    // Set 2 on triangles without further sets: left out. The selection ends before the object range.
    for (int32_t set : {2, 3}) {
        ASSERT_TRUE(build({true, true, true, true, true, true}, set));
        EXPECT_EQ(recordCount(), 0u);
        EXPECT_TRUE(snapshot.uvNodes.table->empty());
    }
    ASSERT_TRUE(build({true, true, true, true, true}));
    EXPECT_EQ(recordCount(), 0u);
}

TEST_F(UvHierarchyTest, EmptySelectionRemovesTheArraysAndCancelKeepsThePreviousSet) {
    scene.meshInstances.push_back(instanceOf(mesh.record, 0, 0));
    ASSERT_TRUE(build({true}));
    const UvHierarchySnapshot before = snapshot;
    bool cancel = true;
    data.cancelFlag = &cancel;
    EXPECT_FALSE(build({true, true}, 1, 3));
    EXPECT_EQ(snapshot.uvTriangles.table.get(), before.uvTriangles.table.get());
    EXPECT_EQ(snapshot.uvNodes.table.get(), before.uvNodes.table.get());
    EXPECT_EQ(snapshot.changeLevel, 2u);
    data.cancelFlag = nullptr;
    ASSERT_TRUE(build({}, 1, 4));
    EXPECT_EQ(snapshot.uvTriangles.table, nullptr);
    EXPECT_EQ(snapshot.uvNodes.table, nullptr);
    EXPECT_EQ(snapshot.uvLeafIds.stamp, 4u);
    EXPECT_EQ(before.uvTriangles.table->size(), 32u * 4);  // the earlier snapshot keeps its arrays
}

// A mesh holding one displacement triangle record (kind 2) written at the byte offsets of its layout.
TEST(UvHierarchyDisplacedTest, DisplacementTriangleUvsComeFromOriginAndDifferences) {
    auto mesh = makeRef<TriangleMesh>();
    RefVector<Veltra::Vec4<float>>& primitives = mesh->primitives.writable();
    primitives.assign(2 + 17, {0, 0, 0, 0});  // the record starts at float4 2
    char* bytes = reinterpret_cast<char*>(primitives.data()) + 2 * 16;
    const uint32_t object = 0;
    const float uv[6] = {0.25f, 0.5f, 0.0f, 0.125f, 0.0f, 0.5f};  // u0, u1-u0, u2-u0, v0, v1-v0, v2-v0
    const int32_t noSets = -1;
    std::memcpy(bytes + 220, &object, 4);
    std::memcpy(bytes + 224, uv, sizeof(uv));
    std::memcpy(bytes + 248, &noSets, 4);
    mesh->primitiveEntries.push_back({(2u << 3) | 2u, 1.0f, 0});
    mesh->objectCount = 1;
    mesh->displacedTriangleCount = 1;
    scenetree::MeshRecord record;
    record.mesh = mesh;
    record.geometry.displacedTriangleCount = 1;
    scenetree::InstanceListInfo scene;
    scene.meshInstances.push_back(instanceOf(record, 0, 3));
    UvHierarchyData data;
    UvHierarchySnapshot snapshot;
    ASSERT_TRUE(buildUvHierarchy(data, 1, scene, {true}, 1));
    publishUvHierarchy(data, snapshot);
    const RefVector<Vec2<float>>& records = *snapshot.uvTriangles.table;
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].x, 0.25f);
    EXPECT_EQ(records[0].y, 0.125f);
    EXPECT_EQ(records[1].x, 0.75f);
    EXPECT_EQ(records[1].y, 0.125f);
    EXPECT_EQ(records[2].x, 0.25f);
    EXPECT_EQ(records[2].y, 0.625f);
    EXPECT_EQ(wordOf(records[3].x), int32_t((2u << 3) | 2u));
    EXPECT_EQ(wordOf(records[3].y), 3);
    // Set 2 without stored sets: left out.
    ASSERT_TRUE(buildUvHierarchy(data, 2, scene, {true}, 2));
    publishUvHierarchy(data, snapshot);
    EXPECT_TRUE(snapshot.uvTriangles.table->empty());
}

}  // namespace
