// The eight-way layout derived from a two-way hierarchy: it finds exactly the hits of the two-way walk (on rays
// through shared corners and edges too), is the same whatever the thread count that builds it, refuses tables
// it would read past, and walks a hierarchy deeper than its stack completely; empty child boxes leave its
// extent alone and instances get the boxes their own hierarchy has under their transforms; small meshes and a
// scene of one identity instance take the short walks and find the same hits; a tree's layout, of packets and of
// primitives tested one by one, is the one-core walk's.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "HierarchyFixtures.h"
#include "MeshFixtures.h"
#include "geometry/GeometryCompiler.h"
#include "geometry/traversal/SceneTraversal.h"
#include "geometry/traversal/WideHierarchy.h"
#include "render/devicedata/GeometryLayout.h"
#include "../../geometry/traversal/src/WideLayout.h"

namespace {

using hierarchytest::Vec3f;

// Static triangle records (seven float4 each) in "tri_primitive_tex" form under a spatial-split hierarchy.
struct RecordScene {
    std::vector<geometry::CompiledTriangle> triangles;
    std::vector<float> records;
    std::vector<devicedata::BxhNode3> nodes;
    std::vector<uint32_t> ids;

    void add(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
        triangles.emplace_back(static_cast<uint32_t>(2 * records.size()), a, b, c);
        const float record[28] = {a.x, a.y, a.z, 0, b.x - a.x, b.y - a.y, b.z - a.z, 0, c.x - a.x, c.y - a.y, c.z - a.z};
        records.insert(records.end(), record, record + 28);
    }
    void build() {
        std::vector<const geometry::CompiledPrimitive<3u>*> list;
        for (const auto& t : triangles) list.push_back(&t);
        hierarchytest::Bxh<3u> bxh;
        ASSERT_TRUE(bxh.buildSpatial(list));
        nodes = bxh.nodes;
        ids.assign(bxh.leafIds.begin(), bxh.leafIds.end());
    }
    traversal::SceneTables tables(const traversal::WideHierarchy* wide = nullptr) const {
        return {nodes.data(), ids.data(), records.data(), nullptr, wide};
    }
    traversal::SceneTableSizes sizes() const { return {nodes.size(), ids.size(), records.size() / 4}; }
};

// Small triangles scattered through the unit cube and long ones across it (many spatial splits).
RecordScene mixedScene() {
    RecordScene scene;
    const hierarchytest::TriangleScene small = hierarchytest::randomTriangles(3000, 5);
    const hierarchytest::TriangleScene diagonal = hierarchytest::diagonalTriangles(200, 6);
    for (const auto* source : {&small, &diagonal})
        for (size_t i = 0; i < source->triangles.size(); ++i) {
            const float* v = &source->vertices[9 * i];
            scene.add({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]});
        }
    scene.build();
    return scene;
}

// The same nodes, packets and root, byte for byte.
void expectTheSameLayout(const traversal::WideHierarchy& a, const traversal::WideHierarchy& b) {
    ASSERT_EQ(a.nodes.size(), b.nodes.size());
    ASSERT_EQ(a.packets.size(), b.packets.size());
    EXPECT_EQ(a.root, b.root);
    EXPECT_EQ(std::memcmp(a.nodes.data(), b.nodes.data(), a.nodes.size() * sizeof(traversal::wide::WideNode)), 0);
    EXPECT_EQ(
        std::memcmp(a.packets.data(), b.packets.data(), a.packets.size() * sizeof(traversal::wide::TrianglePacket)), 0);
}

std::vector<traversal::Ray> randomRays(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-0.2f, 1.2f);
    std::vector<traversal::Ray> rays(count);
    for (traversal::Ray& ray : rays) {
        for (int a = 0; a < 3; ++a) {
            ray.origin[a] = unit(random);
            ray.direction[a] = unit(random) - ray.origin[a];
        }
        ray.tMin = 0.0f;
        ray.tMax = INFINITY;
    }
    return rays;
}

// Traces the rays (every third one ending at shortTMax) through both walks and expects the same answers: hit or
// miss, any-hit, t, primitive, u, v and instance offset, bit for bit. Gives the number of hits.
int expectTheHitsOfTheTwoWayWalk(const traversal::SceneTables& twoWay, const traversal::SceneTables& eightWay,
                                 const std::vector<traversal::Ray>& rays, float shortTMax) {
    int hits = 0;
    for (size_t r = 0; r < rays.size(); ++r) {
        traversal::Ray ray = rays[r];
        ray.tMax = r % 3 == 0 ? shortTMax : INFINITY;
        traversal::SceneHit expected{}, actual{};
        const bool hit = traversal::intersectScene(twoWay, ray, 0.0f, expected);
        EXPECT_EQ(traversal::intersectScene(eightWay, ray, 0.0f, actual), hit) << "ray " << r;
        EXPECT_EQ(traversal::occludedScene(eightWay, ray, 0.0f), hit) << "ray " << r;
        if (!hit) continue;
        ++hits;
        EXPECT_EQ(actual.t, expected.t) << "ray " << r;
        EXPECT_EQ(actual.primitive, expected.primitive) << "ray " << r;
        EXPECT_EQ(actual.u, expected.u) << "ray " << r;
        EXPECT_EQ(actual.v, expected.v) << "ray " << r;
        EXPECT_EQ(actual.instanceOffset, expected.instanceOffset) << "ray " << r;
    }
    return hits;
}

TEST(TraversalWide, FindsExactlyTheHitsOfTheTwoWayWalk) {
    const RecordScene scene = mixedScene();
    const auto wide = traversal::buildWideHierarchy(scene.tables(), scene.sizes());
    ASSERT_NE(wide, nullptr);
    const traversal::SceneTables twoWay = scene.tables(), eightWay = scene.tables(wide.get());
    const int hits = expectTheHitsOfTheTwoWayWalk(twoWay, eightWay, randomRays(20000, 3), 0.4f);
    EXPECT_GT(hits, 5000);
}

// A 16 x 16 grid of quads in z = 0.25 with corners on binary fractions: rays through its corners and edge
// middles make edge functions exactly zero (the exact re-test), also in leaves of two packets. Every such ray
// hits where the two-way walk hits, on a triangle that the single-triangle test hits there.
TEST(TraversalWide, RaysThroughSharedCornersAndEdgesHitWhereTheTwoWayWalkHits) {
    RecordScene scene;
    const float z = 0.25f, step = 1.0f / 16.0f;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            const Vec3f a{step * i, step * j, z}, b{step * (i + 1), step * j, z};
            const Vec3f c{step * (i + 1), step * (j + 1), z}, d{step * i, step * (j + 1), z};
            scene.add(a, b, c);
            scene.add(a, c, d);
        }
    scene.build();
    const auto wide = traversal::buildWideHierarchy(scene.tables(), scene.sizes());
    ASSERT_NE(wide, nullptr);
    int pairedLeaves = 0;
    for (size_t n = 0; n < wide->nodes.size(); ++n)
        for (const uint32_t child : wide->nodes[n].child)
            if (traversal::wide::packetKind(traversal::wide::childKind(child)))
                pairedLeaves += !(wide->packets[traversal::wide::childIndex(child)].ids[3] & traversal::wide::kLastPacketBit);
    EXPECT_GT(pairedLeaves, 0);
    const traversal::SceneTables twoWay = scene.tables(), eightWay = scene.tables(wide.get());
    int misses = 0;
    for (const Vec3f direction : {Vec3f{0, 0, -1}, Vec3f{0.25f, -0.125f, -1}})
        for (int i = 2; i <= 30; ++i)
            for (int j = 2; j <= 30; ++j) {
                const float x = 0.5f * step * i, y = 0.5f * step * j;
                const traversal::Ray ray{{x - direction.x, y - direction.y, z - direction.z},
                                         {direction.x, direction.y, direction.z},
                                         0.0f,
                                         10.0f};
                traversal::SceneHit expected{}, actual{};
                const bool hit = traversal::intersectScene(twoWay, ray, 0.0f, expected);
                misses += !hit;
                ASSERT_EQ(traversal::intersectScene(eightWay, ray, 0.0f, actual), hit) << i << "," << j;
                EXPECT_EQ(traversal::occludedScene(eightWay, ray, 0.0f), hit) << i << "," << j;
                if (!hit) continue;
                // Triangles that share the corner or edge are hit at the same distance; either walk may report
                // any of them, with the barycentrics of its own test.
                EXPECT_EQ(actual.t, expected.t) << i << "," << j;
                const float* r = &scene.records[4 * size_t(actual.primitive >> 3)];
                const float vertices[9] = {r[0],        r[1],        r[2],        r[0] + r[4], r[1] + r[5],
                                           r[2] + r[6], r[0] + r[8], r[1] + r[9], r[2] + r[10]};
                float t, u, v;
                ASSERT_TRUE(traversal::intersectTriangle(vertices, ray, INFINITY, t, u, v)) << i << "," << j;
                EXPECT_EQ(actual.t, t) << i << "," << j;
                EXPECT_EQ(actual.u, u) << i << "," << j;
                EXPECT_EQ(actual.v, v) << i << "," << j;
            }
    EXPECT_EQ(misses, 0);
}

// Leaves become runs of one packet, of two (one pass of eight lanes) and of more (twelve triangles through one box,
// each tilted its own way, which no split separates): each kind of run finds exactly the hits of the two-way walk.
TEST(TraversalWide, RunsOfOneTwoAndMorePacketsFindExactlyTheHitsOfTheTwoWayWalk) {
    RecordScene scene;
    const hierarchytest::TriangleScene small = hierarchytest::randomTriangles(3000, 5);
    for (size_t i = 0; i < small.triangles.size(); ++i) {
        const float* v = &small.vertices[9 * i];
        scene.add({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]});
    }
    for (int k = 0; k < 12; ++k)
        scene.add({0.2f, 0.2f, 0.4f}, {0.8f, 0.5f, 0.6f}, {0.5f, 0.8f, 0.4f + 0.2f * float(k) / 11.0f});
    scene.build();
    const auto wide = traversal::buildWideHierarchy(scene.tables(), scene.sizes());
    ASSERT_NE(wide, nullptr);
    int runs[3] = {};
    for (size_t n = 0; n < wide->nodes.size(); ++n)
        for (const uint32_t child : wide->nodes[n].child) {
            const uint32_t kind = traversal::wide::childKind(child);
            runs[0] += kind == traversal::wide::kOnePacketChild;
            runs[1] += kind == traversal::wide::kTwoPacketsChild;
            runs[2] += kind == traversal::wide::kPacketChild;
        }
    EXPECT_GT(runs[0], 0);
    EXPECT_GT(runs[1], 0);
    EXPECT_GT(runs[2], 0);
    std::vector<traversal::Ray> rays = randomRays(10000, 11);
    // Rays down through the twelve, each finding the one nearest above its point.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            rays.push_back({{0.35f + 0.015f * float(i), 0.35f + 0.015f * float(j), 2.0f}, {0.0f, 0.0f, -1.0f}, 0.0f,
                            INFINITY});
    const int hits = expectTheHitsOfTheTwoWayWalk(scene.tables(), scene.tables(wide.get()), rays, 0.4f);
    EXPECT_GT(hits, 2000);
}

// Copies of one triangle share a leaf (no split separates them) and are hit at the same distance: the walks keep
// the first of them in leaf order, in runs of one packet (2 and 4 copies), of two (6 and 8) and of more (12).
TEST(TraversalWide, CopiesHitAtOneDistanceGiveTheFirstCopyAsTheTwoWayWalkDoes) {
    for (const int copies : {2, 4, 6, 8, 12}) {
        SCOPED_TRACE(copies);
        RecordScene scene;
        const hierarchytest::TriangleScene small = hierarchytest::randomTriangles(500, 7);
        for (size_t i = 0; i < small.triangles.size(); ++i) {
            const float* v = &small.vertices[9 * i];
            scene.add({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]});
        }
        const size_t firstCopy = scene.triangles.size();
        for (int k = 0; k < copies; ++k) scene.add({0.3f, 0.3f, 1.5f}, {0.7f, 0.35f, 1.5f}, {0.4f, 0.7f, 1.5f});
        scene.build();
        const auto wide = traversal::buildWideHierarchy(scene.tables(), scene.sizes());
        ASSERT_NE(wide, nullptr);
        std::vector<traversal::Ray> rays;
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                rays.push_back({{0.4f + 0.01f * float(i), 0.4f + 0.01f * float(j), 3.0f}, {0.0f, 0.0f, -1.0f}, 0.0f,
                                INFINITY});
        EXPECT_EQ(expectTheHitsOfTheTwoWayWalk(scene.tables(), scene.tables(wide.get()), rays, INFINITY), 100);
        // Every ray meets the copies above the scattered triangles, so the hit is one of them.
        traversal::SceneHit hit{};
        ASSERT_TRUE(traversal::intersectScene(scene.tables(wide.get()), rays[0], 0.0f, hit));
        EXPECT_GE(size_t(hit.primitive >> 3), 7 * firstCopy);
    }
}

TEST(TraversalWide, LayoutIsTheSameWhateverTheThreadCount) {
    const RecordScene scene = mixedScene();
    std::shared_ptr<const traversal::WideHierarchy> one, all;
    {
        tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
        one = traversal::buildWideHierarchy(scene.tables(), scene.sizes());
    }
    all = traversal::buildWideHierarchy(scene.tables(), scene.sizes());
    ASSERT_NE(one, nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_GT(one->nodes.size(), 8u);
    expectTheSameLayout(*one, *all);
}

// A node that is the child of two nodes (no builder writes one, but a table may hold it) sends the costs to the
// one-core walk, which handles shared nodes; a tree's costs are found on all cores. Both give the same layout.
TEST(TraversalWide, SharedNodesGetTheLayoutOfTheTree) {
    const RecordScene tree = mixedScene();
    RecordScene shared = tree;
    // An extra node, out of reach of the root, holding the root's first inner child a second time.
    devicedata::BxhNode3 extra = shared.nodes[0];
    shared.nodes.push_back(extra);
    const auto fromTree = traversal::buildWideHierarchy(tree.tables(), tree.sizes());
    const auto fromShared = traversal::buildWideHierarchy(shared.tables(), shared.sizes());
    ASSERT_NE(fromTree, nullptr);
    ASSERT_NE(fromShared, nullptr);
    expectTheSameLayout(*fromTree, *fromShared);
}

// A compiled mesh of triangles and spheres (no top level: its hierarchy is a tree) holds leaves of packets and
// leaves of primitives tested one by one; its layout is the one the one-core walk derives from the same tables
// with one node shared, byte for byte.
TEST(TraversalWide, MixedLeavesOfATreeGetTheLayoutOfTheOneCoreWalk) {
    meshfixtures::FakeMeshLibrary library;
    library[1].triangles = meshfixtures::triangleGrid(12);
    for (int i = 0; i < 12; ++i)
        library[1].spheres.push_back(meshfixtures::sphere({0.5f + float(i), 0.5f + float(i % 5), 0.3f}, 0.4f));
    geometry::GeometryCompiler compiler(makeRef<scenetree::MeshSceneGraphNode>(library.source(1), 0u, 0u), 1, 1);
    bool cancel = false;
    geometry::compileSceneGeometry(compiler, &cancel, nullptr);
    ASSERT_TRUE(compiler.compiled);
    GeometryData out;
    geometry::storeCompiledGeometry(compiler, out);
    ASSERT_TRUE(!out.instanceMatrices.table || out.instanceMatrices.table->empty());
    std::vector<devicedata::BxhNode3> nodes = *out.hierarchyNodes.table;
    const traversal::SceneTableSizes sizes{nodes.size(), out.hierarchyIds.table->size(), out.primitives.table->size()};
    const traversal::SceneTables tables{nodes.data(), out.hierarchyIds.table->data(), &out.primitives.table->data()->x,
                                        nullptr};
    const auto fromTree = traversal::buildWideHierarchy(tables, sizes);
    // An extra node, out of reach of the root, holding the root's children a second time.
    std::vector<devicedata::BxhNode3> sharedNodes = nodes;
    sharedNodes.push_back(nodes[0]);
    traversal::SceneTables shared = tables;
    shared.nodes = sharedNodes.data();
    traversal::SceneTableSizes sharedSizes = sizes;
    sharedSizes.nodes = sharedNodes.size();
    const auto fromShared = traversal::buildWideHierarchy(shared, sharedSizes);
    ASSERT_NE(fromTree, nullptr);
    ASSERT_NE(fromShared, nullptr);

    int kinds[8] = {};
    for (size_t n = 0; n < fromTree->nodes.size(); ++n)
        for (const uint32_t child : fromTree->nodes[n].child) ++kinds[traversal::wide::childKind(child)];
    EXPECT_GT(kinds[traversal::wide::kIdListChild], 0);
    EXPECT_GT(kinds[traversal::wide::kOnePacketChild] + kinds[traversal::wide::kTwoPacketsChild] +
                  kinds[traversal::wide::kPacketChild],
              0);
    EXPECT_GT(fromTree->nodes.size(), 1u);
    expectTheSameLayout(*fromTree, *fromShared);
}

struct DamageCase {
    const char* name;
    void (*damage)(RecordScene&);
};

class TraversalWideDamage : public ::testing::TestWithParam<DamageCase> {};

// A scene without geometry has no hierarchy tables: every ray misses, and no layout is derived.
TEST(TraversalEmpty, ASceneWithoutTablesIsMissedByEveryRay) {
    const traversal::SceneTables empty{};
    const traversal::Ray ray{{0, 0, -5}, {0, 0, 1}, 0.0f, 1e30f};
    traversal::SceneHit hit{};
    EXPECT_FALSE(traversal::intersectScene(empty, ray, 0.0f, hit));
    EXPECT_FALSE(traversal::occludedScene(empty, ray, 0.0f));
}

TEST_P(TraversalWideDamage, TablesItWouldReadPastGetNoLayout) {
    RecordScene scene = mixedScene();
    GetParam().damage(scene);
    EXPECT_EQ(traversal::buildWideHierarchy(scene.tables(), scene.sizes()), nullptr);
}

// The first inner child reference of the hierarchy.
int32_t* firstInnerChild(RecordScene& s) {
    for (auto& node : s.nodes)
        for (int32_t& child : node.child)
            if (child >= 0 && child != devicedata::kDefaultChildReference) return &child;
    return nullptr;
}

int32_t* firstLeafChild(RecordScene& s) {
    for (auto& node : s.nodes)
        for (int32_t& child : node.child)
            if (child < 0) return &child;
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraversalWideDamage,
    ::testing::Values(
        DamageCase{"ChildBeyondTheNodes",
                   [](RecordScene& s) { *firstInnerChild(s) = int32_t(s.nodes.size()) * devicedata::BxhNode3::kNodeUnits; }},
        DamageCase{"ChildThatIsTheRoot", [](RecordScene& s) { *firstInnerChild(s) = 0; }},
        DamageCase{"LeafBeyondTheIds", [](RecordScene& s) { *firstLeafChild(s) = ~int32_t(s.ids.size()); }},
        DamageCase{"LeafWithoutEnd",
                   [](RecordScene& s) {
                       // The last leaf loses its end marker.
                       s.ids.back() = 0;
                   }},
        DamageCase{"TriangleBeyondTheRecords",
                   [](RecordScene& s) { s.ids[size_t(~*firstLeafChild(s))] = uint32_t(s.records.size() / 4) * 8; }}),
    [](const auto& info) { return info.param.name; });

// A caterpillar: node k holds node k + 1 and a triangle at distance depth - k in boxes that all contain the
// ray, so every eight-way node leaves seven children waiting; the nearest triangle is the deepest.
TEST(TraversalWide, HierarchyDeeperThanTheStackIsWalkedCompletely) {
    const int depth = 400;
    RecordScene scene;
    const devicedata::BxhBox<3> everything{{-10, -10, -1}, {10, 10, 1000}};
    for (int k = 0; k < depth; ++k) {
        const float z = static_cast<float>(depth - k);
        scene.add({-1, -1, z}, {1, -1, z}, {0, 1, z});
        devicedata::BxhNode3 node;
        node.childBounds[0] = node.childBounds[1] = everything;
        node.child[0] = ~static_cast<int32_t>(scene.ids.size());
        scene.ids.push_back(uint32_t(8 * 7 * k));
        scene.ids.push_back(0xFFFFFFFFu);
        if (k + 1 < depth)
            node.setChild(1, k + 1);
        else
            node.child[1] = devicedata::kDefaultChildReference;
        scene.nodes.push_back(node);
    }
    const auto wide = traversal::buildWideHierarchy(scene.tables(), scene.sizes());
    ASSERT_NE(wide, nullptr);
    const traversal::Ray ray{{0, 0, 0}, {0, 0, 1}, 0.0f, 10000.0f};
    traversal::SceneHit hit{};
    ASSERT_TRUE(traversal::intersectScene(scene.tables(wide.get()), ray, 0.0f, hit));
    EXPECT_EQ(hit.t, 1.0f);
    EXPECT_EQ(hit.primitive, uint32_t(8 * 7 * (depth - 1)));
}

// A floor grid and a small turned sphere compiled as two instances: the top level gives the small one the box
// of the whole scene; the layout narrows it to the sphere's and still finds every hit of the two-way walk, the
// floor's (whose transform is the identity) without moving the ray into its space.
TEST(TraversalWide, InstancesGetTheBoxOfTheirHierarchyUnderTheirTransform) {
    meshfixtures::FakeMeshLibrary library;
    library[1].triangles = meshfixtures::triangleGrid(10);
    library[2].spheres = {meshfixtures::sphere({0, 0, 0}, 0.5f)};
    scenetree::Matrix34 turned = meshfixtures::translation(8, 7, 1);
    turned.m[1][1] = 0, turned.m[1][2] = -1, turned.m[2][1] = 1, turned.m[2][2] = 0;
    auto sphereMesh = makeRef<scenetree::MeshSceneGraphNode>(library.source(2), 0u, 0u);
    const RefPtr<scenetree::SceneGraphNode> root = meshfixtures::group(
        {makeRef<scenetree::MeshSceneGraphNode>(library.source(1), 0u, 0u),
         makeRef<scenetree::TransformSceneGraphNode>(turned, true, sphereMesh)});
    geometry::GeometryCompiler compiler(root, 1, 1);
    bool cancel = false;
    geometry::compileSceneGeometry(compiler, &cancel, nullptr);
    ASSERT_TRUE(compiler.compiled);
    GeometryData out;
    geometry::storeCompiledGeometry(compiler, out);
    ASSERT_TRUE(out.instanceMatrices.table && !out.instanceMatrices.table->empty());
    const traversal::SceneTables twoWay{out.hierarchyNodes.table->data(), out.hierarchyIds.table->data(),
                                        &out.primitives.table->data()->x, &out.instanceMatrices.table->data()->x};
    const auto wide = traversal::buildWideHierarchy(
        twoWay, {out.hierarchyNodes.table->size(), out.hierarchyIds.table->size(), out.primitives.table->size(),
                 out.instanceMatrices.table->size()});
    ASSERT_NE(wide, nullptr);

    // The instance slots: one spans the floor, the other hugs the sphere (radius 0.5 about (8, 7, 1)).
    int hugging = 0;
    for (size_t n = 0; n < wide->nodes.size(); ++n)
        for (int k = 0; k < traversal::wide::kWidth; ++k) {
            if (traversal::wide::childKind(wide->nodes[n].child[k]) != traversal::wide::kInstanceChild) continue;
            const float* p[6];
            for (int plane = 0; plane < 6; ++plane) p[plane] = &wide->nodes[n].planes[plane][k];
            const float centre[3] = {8, 7, 1};
            bool inside = true;
            for (int a = 0; a < 3; ++a)
                inside = inside && *p[a] >= centre[a] - 0.51f && *p[3 + a] <= centre[a] + 0.51f;
            if (inside) ++hugging;
        }
    EXPECT_EQ(hugging, 1);
    // The floor's instance has no transform and is walked with the world ray; the turned sphere's is not.
    ASSERT_EQ(wide->instances.size(), 2u);
    EXPECT_NE(wide->instances[0].identity, wide->instances[1].identity);

    traversal::SceneTables eightWay = twoWay;
    eightWay.wide = wide.get();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int sphereHits = 0;
    for (int r = 0; r < 20000; ++r) {
        traversal::Ray ray{};
        // From above the floor towards points around the sphere and across the floor.
        const float target[3] = {r % 2 ? 7.0f + 2.0f * unit(random) : 10.0f * unit(random),
                                 r % 2 ? 6.0f + 2.0f * unit(random) : 10.0f * unit(random), 2.0f * unit(random)};
        const float origin[3] = {5.0f * unit(random), 5.0f * unit(random), 4.0f};
        for (int a = 0; a < 3; ++a) ray.origin[a] = origin[a], ray.direction[a] = target[a] - origin[a];
        ray.tMin = 0.0f;
        ray.tMax = INFINITY;
        traversal::SceneHit expected{}, actual{};
        const bool hit = traversal::intersectScene(twoWay, ray, 0.0f, expected);
        ASSERT_EQ(traversal::intersectScene(eightWay, ray, 0.0f, actual), hit) << "ray " << r;
        ASSERT_EQ(traversal::occludedScene(eightWay, ray, 0.0f), hit) << "ray " << r;
        if (!hit) continue;
        EXPECT_EQ(actual.t, expected.t) << "ray " << r;
        EXPECT_EQ(actual.primitive, expected.primitive) << "ray " << r;
        EXPECT_EQ(actual.instanceOffset, expected.instanceOffset) << "ray " << r;
        if ((expected.primitive & 7u) == devicedata::kSphere) ++sphereHits;
    }
    EXPECT_GT(sphereHits, 500);
}

// A mesh small enough for one eight-way node of packet runs (walked without a stack) and the same mesh placed by
// one identity instance (walked from the instance's own hierarchy): both find exactly the two-way walk's hits.
TEST(TraversalWide, SmallMeshesAndOneIdentityInstanceFindExactlyTheHitsOfTheTwoWayWalk) {
    RecordScene small;
    const hierarchytest::TriangleScene triangles = hierarchytest::randomTriangles(40, 9, 0.3f);
    for (size_t i = 0; i < triangles.triangles.size(); ++i) {
        const float* v = &triangles.vertices[9 * i];
        small.add({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]});
    }
    small.build();
    const auto flat = traversal::buildWideHierarchy(small.tables(), small.sizes());
    ASSERT_NE(flat, nullptr);
    ASSERT_TRUE(flat->flatStart);

    // The same tables under one instance block of one identity sample (header, negated translation, inverse,
    // matrix): the top level is the instance's root.
    std::vector<devicedata::BxhNode3> placedNodes = small.nodes;
    placedNodes[0].instanceOffset = 0;
    std::vector<float> block(4 * (devicedata::kInstanceHeaderFloat4 + devicedata::kInstanceSampleFloat4), 0.0f);
    float* sample = block.data() + 4 * devicedata::kInstanceHeaderFloat4;
    for (int k = 0; k < 3; ++k) sample[3 + 4 * k] = sample[12 + 5 * k] = 1.0f;
    const traversal::SceneTables placed{placedNodes.data(), small.ids.data(), small.records.data(), block.data()};
    traversal::SceneTableSizes placedSizes = small.sizes();
    placedSizes.instanceFloat4s = block.size() / 4;
    const auto skipped = traversal::buildWideHierarchy(placed, placedSizes);
    ASSERT_NE(skipped, nullptr);
    ASSERT_EQ(traversal::wide::childKind(skipped->root), traversal::wide::kInstanceChild);
    ASSERT_TRUE(skipped->instances[0].identity);
    EXPECT_EQ(skipped->start, skipped->instances[0].root);
    EXPECT_EQ(skipped->startInstanceOffset, 0);
    EXPECT_TRUE(skipped->flatStart);

    traversal::SceneTables flatTables = small.tables(), placedWide = placed;
    flatTables.wide = flat.get();
    placedWide.wide = skipped.get();
    const std::pair<traversal::SceneTables, traversal::SceneTables> cases[] = {{small.tables(), flatTables},
                                                                               {placed, placedWide}};
    for (const auto& [twoWay, eightWay] : cases) {
        const int hits = expectTheHitsOfTheTwoWayWalk(twoWay, eightWay, randomRays(20000, 21), 0.5f);
        EXPECT_GT(hits, 2000);
    }
}

}  // namespace

// The margin of every box test grows with the layout's extent: the empty box of a one-leaf hierarchy's unused
// second child (as a compiled sphere gets) must not make it span the float range, or every ray would enter
// every box.
TEST(TraversalWide, EmptyChildBoxesLeaveTheExtentToTheBoxesRaysEnter) {
    // One sphere record (centre (2, 3, 4), radius 1, not moving) in a leaf that both children name.
    std::vector<float> records(12, 0.0f);
    const float sphere[4] = {2, 3, 4, 1};
    std::memcpy(records.data(), sphere, sizeof sphere);
    records[8] = NAN;
    std::vector<uint32_t> ids = {devicedata::kSphere, 0xFFFFFFFFu};
    std::vector<devicedata::BxhNode3> nodes(1);
    devicedata::BxhNode3& root = nodes[0];
    root.resetInstanceFields();
    root.setLeaf(0, 0);
    root.setLeaf(1, 0);
    for (int a = 0; a < 3; ++a) {
        root.childBounds[0].min[a] = sphere[a] - 1, root.childBounds[0].max[a] = sphere[a] + 1;
        root.childBounds[1].min[a] = 0.0f, root.childBounds[1].max[a] = -3.4028235e38f;
    }
    const traversal::SceneTables twoWay{nodes.data(), ids.data(), records.data(), nullptr, nullptr};
    const auto wide = traversal::buildWideHierarchy(twoWay, {nodes.size(), ids.size(), records.size() / 4});
    ASSERT_NE(wide, nullptr);
    for (int a = 0; a < 3; ++a) EXPECT_LE(wide->extent[a], sphere[a] + 1) << "axis " << a;
    traversal::Ray ray{};
    const float origin[3] = {2, 3, -6}, direction[3] = {0, 0, 1};
    for (int a = 0; a < 3; ++a) ray.origin[a] = origin[a], ray.direction[a] = direction[a];
    ray.tMin = 0.0f;
    ray.tMax = INFINITY;
    traversal::SceneHit hit{};
    traversal::SceneTables eightWay = twoWay;
    eightWay.wide = wide.get();
    ASSERT_TRUE(traversal::intersectScene(eightWay, ray, 0.0f, hit));
    EXPECT_FLOAT_EQ(hit.t, 9.0f);
}
