// The spatial-split builder: fallbacks, leaf encoding, validity of the tree on awkward inputs, agreement of
// the traversal with brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "HierarchyFixtures.h"
#include "geometry/SBxHBuilder.h"
#include "geometry/traversal/BxhTraversal.h"

using namespace geometry;
using namespace hierarchytest;

namespace {

// The references listed in each leaf, by leaf start.
template <unsigned N>
std::map<int32_t, std::vector<int32_t>> leafLists(const Bxh<N>& bxh) {
    std::map<int32_t, std::vector<int32_t>> lists;
    bool nested = false;
    for (const auto& leaf : collectLeaves(bxh, &nested)) {
        if (isEmptyBox(leaf.box)) continue;  // an empty leaf: -1 with an empty box
        std::vector<int32_t>& list = lists[leaf.start];
        list.clear();
        // The ids of a leaf run up to a -1, which is not put in the list. at() throws if the run
        // has no terminator, so a broken encoding fails the test instead of reading past the
        // array.
        for (size_t i = static_cast<size_t>(leaf.start); bxh.leafIds.at(i) != -1; ++i) list.push_back(bxh.leafIds[i]);
    }
    return lists;
}

// Checks the tree over primitives: positive-area ones in a leaf whose box overlaps theirs, zero-area ones
// in none, depth at most 25, nested child boxes.
template <unsigned N>
void expectValidTree(const Bxh<N>& bxh, const std::vector<const CompiledPrimitive<N>*>& primitives) {
    ASSERT_FALSE(bxh.nodes.empty());
    bool nested = false;
    const auto leaves = collectLeaves(bxh, &nested);
    EXPECT_TRUE(nested);
    std::map<uint32_t, const CompiledPrimitive<N>*> byReference;
    // References must be distinct, or a later primitive would replace an earlier one here. The
    // at() lookup below throws for a listed id that belongs to none of the given primitives.
    for (const auto* p : primitives) byReference[p->reference()] = p;
    // A set, because a spatial split may list one reference in several leaves; count() still gives
    // 0 or 1.
    std::set<uint32_t> listed;
    for (const auto& leaf : leaves) {
        EXPECT_LE(leaf.depth, 25);
        // An empty child's -1 is also ~0, the code of a leaf starting at id 0, so only the empty
        // box tells the two apart.
        if (isEmptyBox(leaf.box)) continue;
        for (size_t i = static_cast<size_t>(leaf.start); bxh.leafIds.at(i) != -1; ++i) {
            const auto reference = static_cast<uint32_t>(bxh.leafIds[i]);
            listed.insert(reference);
            Box<N> box;
            byReference.at(reference)->bounds(box);
            // Overlap is all that can be asked: after a spatial split a leaf may cover just a part
            // of the primitive's full box.
            EXPECT_FALSE(isEmptyBox(intersectBoxes(box, leaf.box))) << "reference " << reference;
        }
    }
    for (const auto* p : primitives) {
        Box<N> box;
        p->bounds(box);
        EXPECT_EQ(listed.count(p->reference()), boxArea(box) > 0.0f ? 1u : 0u) << p->reference();
    }
}

}  // namespace

TEST(SpatialBuilder, EmptyListGivesFallbackAndKeepsBounds) {
    Bxh<3u> bxh;
    // Six different preset values show that the builder leaves the bounds alone and copies them to
    // child 0.
    bxh.bounds = {{1, 2, 3}, {4, 5, 6}};
    EXPECT_TRUE(bxh.buildSpatial(std::vector<const CompiledPrimitive<3u>*>{}));
    ASSERT_EQ(bxh.nodeCount(), 1u);
    const auto& node = bxh.nodes[0];
    EXPECT_EQ(node.childBounds[0].min[0], 1.0f);
    EXPECT_EQ(node.childBounds[0].max[2], 6.0f);
    const Box3 zero{};
    EXPECT_EQ(std::memcmp(&node.childBounds[1], &zero, sizeof zero), 0);
    EXPECT_EQ(node.child[0], -1);
    EXPECT_EQ(node.child[1], -1);
    EXPECT_EQ(node.instanceOffset, -1);
    EXPECT_EQ(node.motionFlag, 0);
    EXPECT_EQ(bxh.leafIds, std::vector<int32_t>{-1});
}

TEST(SpatialBuilder, ZeroRadiusSpheresGiveFallback) {
    std::vector<CompiledSphere> spheres;
    for (uint32_t i = 0; i < 600; ++i) spheres.emplace_back(8 * i + 1, Vec3f{float(i), 0, 0}, 0.0f, 0, 0, Vec2f{0, 0});
    std::vector<const CompiledPrimitive<3u>*> list;
    // The pointers are taken in a second loop because emplace_back may move the spheres while the
    // vector grows.
    for (const auto& s : spheres) list.push_back(&s);
    Bxh<3u> bxh;
    EXPECT_TRUE(bxh.buildSpatial(list));
    ASSERT_EQ(bxh.nodeCount(), 1u);
    EXPECT_TRUE(isEmptyBox(bxh.bounds));
    EXPECT_EQ(bxh.nodes[0].child[0], -1);
    EXPECT_EQ(bxh.leafIds, std::vector<int32_t>{-1});
}

TEST(SpatialBuilder, SinglePrimitiveSplitsTheRoot) {
    TriangleScene scene;
    scene.add({0, 0, 0}, {1, 0, 0}, {0, 1, 0.5f});
    Bxh<3u> bxh;
    ASSERT_TRUE(bxh.buildSpatial(scene.pointers()));
    EXPECT_EQ(bxh.kind, kPrimitiveHierarchy);
    EXPECT_EQ(bxh.leafSize, 5);
    EXPECT_EQ(bxh.medianLeafSize, 15);
    ASSERT_EQ(bxh.nodeCount(), 1u);
    const auto& root = bxh.nodes[0];
    // The filled leaf starts at id 0, so its code ~0 equals the empty child's -1. A correct root
    // thus holds -1 twice, full comes out as 1, and the box checks below decide which side has the
    // triangle.
    const int full = root.child[0] == -1 ? 1 : 0;
    EXPECT_EQ(root.child[1 - full], -1);
    EXPECT_TRUE(isEmptyBox(root.childBounds[1 - full]));
    EXPECT_EQ(root.childBounds[1 - full].min[0], 0.0f);
    EXPECT_EQ(root.child[full], ~0);
    EXPECT_EQ(bxh.leafIds, (std::vector<int32_t>{0, -1}));
    EXPECT_TRUE(sameBox(root.childBounds[full], bxh.bounds));
}

TEST(SpatialBuilder, InseparableLeafListsReferencesThenTerminator) {
    TriangleScene scene;
    scene.add({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    scene.add({20, 0, 0}, {21, 0, 0}, {20, 1, 0});
    scene.add({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // References 0, 8, 16: the two identical triangles 0 and 16 cannot be separated.
    const std::vector<const CompiledPrimitive<3u>*> list = {&scene.triangles[0], &scene.triangles[2],
                                                            &scene.triangles[1]};
    // The list order gives references 0, 16, 8, so a leaf holding 0 and 16 stores references;
    // positions in the list would be 0 and 1.
    Bxh<3u> bxh;
    ASSERT_TRUE(bxh.buildSpatial(list));
    const auto lists = leafLists(bxh);
    bool found = false;
    for (const auto& [start, ids] : lists)
        if (ids == std::vector<int32_t>{0, 16}) found = true;
    EXPECT_TRUE(found);
    // leafLists drops the terminator, so the raw array is searched as well: the two ids must be
    // adjacent with -1 right after them.
    const std::vector<int32_t> encoded = {0, 16, -1};
    EXPECT_NE(std::search(bxh.leafIds.begin(), bxh.leafIds.end(), encoded.begin(), encoded.end()),
              bxh.leafIds.end());
    for (const auto& node : bxh.nodes) {
        EXPECT_EQ(node.instanceOffset, -1);
        EXPECT_EQ(node.motionFlag, 0);
    }
}

TEST(SpatialBuilder, StraddlingReferenceEndsInBothChildren) {
    // Two clusters apart in x and one long triangle across the gap: the root plane clips it.
    TriangleScene scene;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0.0f, 0.1f);
    for (int i = 0; i < 200; ++i) {
        // Even i start at x between 0 and 0.4, odd i between 0.6 and 1, which leaves a gap of
        // about 0.2.
        const Vec3f a{(i % 2 ? 0.6f : 0.0f) + 4 * unit(rng), unit(rng), unit(rng)};
        scene.add(a, a + Vec3f{0.01f, 0, 0}, a + Vec3f{0, 0.01f, 0.01f});
    }
    scene.add({0.05f, 0.05f, 0.05f}, {0.95f, 0.05f, 0.05f}, {0.5f, 0.06f, 0.05f});
    Bxh<3u> bxh;
    ASSERT_TRUE(bxh.buildSpatial(scene.pointers()));
    // The long triangle was added after 200 others, so its index is 200 and its reference 1600.
    const int32_t longOne = 8 * 200;
    int leaves = 0;
    for (const auto& [start, ids] : leafLists(bxh)) leaves += std::count(ids.begin(), ids.end(), longOne);
    EXPECT_GE(leaves, 2);
    expectValidTree(bxh, scene.pointers());
}

TEST(SpatialBuilder, ValidTreesOnAwkwardInputs3D) {
    struct Input {
        const char* name;
        TriangleScene scene;
    };
    // Nodes of 16384 references or more are binned and divided in parallel chunks.
    Input inputs[] = {{"random", randomTriangles(3000, 1)}, {"diagonal", diagonalTriangles(60, 2)}, {"identical", {}},
                      {"zero area mixed in", randomTriangles(800, 4)},
                      {"large nodes in chunks", randomTriangles(40000, 6, 0.01f)}};
    // These loops fill the entries by position, so the order of the table above must match the
    // indices 2 and 3.
    for (int i = 0; i < 40; ++i) inputs[2].scene.add({0, 0, 0}, {1, 0, 0}, {0, 1, 1});
    for (int i = 0; i < 100; ++i) {
        const float x = 0.01f * float(i);
        // A single point. Of the three triangles added per step just the next one must reach a
        // leaf; expectValidTree derives that from the box area.
        inputs[3].scene.add({x, x, x}, {x, x, x}, {x, x, x});
        inputs[3].scene.add({x, 0, 0}, {x, 1, 0}, {x, 0, 1});  // flat in x: its box still has area
        inputs[3].scene.add({x, 0, 0}, {x, 1, 0}, {x, 2, 0});      // a segment: no area
    }
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.name);
        Bxh<3u> bxh;
        ASSERT_TRUE(bxh.buildSpatial(input.scene.pointers()));
        expectValidTree(bxh, input.scene.pointers());
    }
}

TEST(SpatialBuilder, ValidTreesInUvSpace) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<CompiledUvTriangle> triangles;
    for (uint32_t i = 0; i < 2000; ++i) {
        const Vec2f a{unit(rng), unit(rng)};
        const float spread = i % 50 == 0 ? 0.9f : 0.03f;
        const Vec2f b = a + Vec2f{spread * unit(rng), spread * unit(rng)};
        const Vec2f c = a + Vec2f{-spread * unit(rng), spread * unit(rng)};
        // make can yield nothing, and that triangle is then left out. The reference comes from i,
        // not from the vector's size, so a gap does no harm.
        if (auto t = CompiledUvTriangle::make(4 * i, a, b, c)) triangles.push_back(*t);
    }
    // References start at 20000, above the largest one of the loop, 4 * 1999 = 7996, so they stay
    // distinct as expectValidTree needs.
    for (int i = 0; i < 40; ++i) triangles.push_back(*CompiledUvTriangle::make(4 * 5000 + 4 * i, {0, 0}, {1, 0}, {0, 1}));
    std::vector<const CompiledPrimitive<2u>*> list;
    for (const auto& t : triangles) list.push_back(&t);
    Bxh<2u> bxh;
    ASSERT_TRUE(bxh.buildSpatial(list));
    expectValidTree(bxh, list);
}

TEST(SpatialBuilder, ClosestHitsAgreeWithBruteForce) {
    const TriangleScene scene = randomTriangles(10000, 5, 0.03f);
    Bxh<3u> bxh;
    ASSERT_TRUE(bxh.buildSpatial(scene.pointers()));
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<traversal::Ray> rays(10000);
    for (auto& ray : rays) {
        // Origins lie between -1 and 2 on each axis, so some are inside the unit cube that holds
        // the targets. The direction is not normalised: t = 1 is the target point.
        const float origin[3] = {0.5f + 1.5f * unit(rng), 0.5f + 1.5f * unit(rng), 0.5f + 1.5f * unit(rng)};
        const float target[3] = {0.5f + 0.5f * unit(rng), 0.5f + 0.5f * unit(rng), 0.5f + 0.5f * unit(rng)};
        ray = {{origin[0], origin[1], origin[2]},
               {target[0] - origin[0], target[1] - origin[1], target[2] - origin[2]},
               0.0f,
               INFINITY};
    }
    const traversal::TriangleArray triangles{scene.vertices.data()};
    // Ints rather than bools: vector<bool> packs its elements into shared words, and threads
    // writing neighbouring rays would race. The results are judged after the join, outside the
    // threads.
    std::vector<int> mismatches(rays.size(), 0);
    std::vector<int> hits(rays.size(), 0);
    const auto check = [&](size_t r) {
        const traversal::Ray& ray = rays[r];
        float bestT = INFINITY;
        for (size_t i = 0; i < scene.triangles.size(); ++i) {
            float t, u, v;
            if (traversal::intersectTriangle(&scene.vertices[9 * i], ray, bestT, t, u, v)) bestT = t;
        }
        traversal::Hit hit;
        const bool found = traversal::intersectClosest(bxh.nodes.data(), bxh.leafIds.data(), triangles, ray, hit);
        const bool any = traversal::intersectAny(bxh.nodes.data(), bxh.leafIds.data(), triangles, ray);
        hits[r] = found;
        // Depths are compared exactly, so the traversal must arrive at the same float as the
        // direct test. The primitive is not compared, so two triangles met at equal depth count as
        // agreement.
        if (found != (bestT < INFINITY) || any != found || (found && hit.t != bestT)) mismatches[r] = 1;
    };
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0, and the outer max then still gives one thread.
    const size_t threadCount = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    // Rays are dealt out by stride: with 8 threads, thread 3 checks rays 3, 11, 19 and so on, so
    // no two write the same element. t is captured by value because the loop goes on changing it.
    for (size_t t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            for (size_t r = t; r < rays.size(); r += threadCount) check(r);
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(std::count(mismatches.begin(), mismatches.end(), 1), 0);
    // Guards against empty agreement: if nearly all rays missed, the mismatch count would say
    // little.
    EXPECT_GT(std::count(hits.begin(), hits.end(), 1), 1000);
}

TEST(SpatialBuilder, InfiniteBoxesAreLeftOut) {
    // One triangle reaching to infinity must not spoil the planes of all the others.
    TriangleScene scene = randomTriangles(600, 11);
    scene.add({0, 0, 0}, {std::numeric_limits<float>::infinity(), 0, 0}, {0, 1, 0});
    Bxh<3u> bxh;
    ASSERT_TRUE(bxh.buildSpatial(scene.pointers()));
    auto finite = scene.pointers();
    // Drops the infinite triangle, the last one added. If a leaf still listed its reference 4800,
    // the lookup in expectValidTree would throw.
    finite.pop_back();
    expectValidTree(bxh, finite);
    EXPECT_EQ(std::count(bxh.leafIds.begin(), bxh.leafIds.end(), 8 * 600), 0);
    EXPECT_TRUE(std::isfinite(bxh.bounds.max[0]));
}
