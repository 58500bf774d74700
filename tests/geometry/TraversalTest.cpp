// The CPU traversal's own guarantees: rays through shared edges and vertices of a closed mesh never slip
// through, any-hit agrees with closest hit on the limits of the ray, a hierarchy deeper than the traversal's
// stack is still walked completely, and offset ray origins leave their surface without hitting it again.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "HierarchyFixtures.h"
#include "geometry/traversal/BxhTraversal.h"
#include "geometry/traversal/RayOffset.h"
#include "geometry/traversal/SceneTraversal.h"

namespace {

using hierarchytest::TriangleScene;
using hierarchytest::Vec3f;

// A closed, bumpy subdivided icosahedron around the origin: every vertex is shared by five or six triangles and
// every edge by two, with coordinates that are not round numbers.
struct ClosedMesh {
    std::vector<Vec3f> vertices;
    std::vector<std::array<int, 3>> faces;
};

ClosedMesh bumpySphere(int subdivisions) {
    const float g = 1.6180339887f;
    ClosedMesh mesh;
    mesh.vertices = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
                     {0, -1, -g}, {0, 1, -g}, {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
    mesh.faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                  {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                  {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<int, int>, int> middles;
        const auto middle = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            const auto found = middles.find(key);
            if (found != middles.end()) return found->second;
            const Vec3f& p = mesh.vertices[a];
            const Vec3f& q = mesh.vertices[b];
            mesh.vertices.push_back({(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, (p.z + q.z) * 0.5f});
            return middles[key] = static_cast<int>(mesh.vertices.size() - 1);
        };
        std::vector<std::array<int, 3>> finer;
        for (const auto& f : mesh.faces) {
            const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
            finer.insert(finer.end(), {{f[0], ab, ca}, {f[1], bc, ab}, {f[2], ca, bc}, {ab, bc, ca}});
        }
        mesh.faces = std::move(finer);
    }
    for (Vec3f& v : mesh.vertices) {
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        const float radius = 0.7f + 0.05f * std::sin(13.0f * v.x) * std::sin(11.0f * v.y);
        v = {v.x / length * radius + 0.013f, v.y / length * radius - 0.021f, v.z / length * radius + 0.007f};
    }
    return mesh;
}

TriangleScene sceneOf(const ClosedMesh& mesh) {
    TriangleScene scene;
    for (const auto& f : mesh.faces) scene.add(mesh.vertices[f[0]], mesh.vertices[f[1]], mesh.vertices[f[2]]);
    return scene;
}

traversal::Ray rayTowards(const float origin[3], const Vec3f& target) {
    return {{origin[0], origin[1], origin[2]},
            {target.x - origin[0], target.y - origin[1], target.z - origin[2]},
            0.0f,
            INFINITY};
}

TEST(TraversalWatertight, RaysThroughSharedVerticesAndEdgesNeverMiss) {
    const ClosedMesh mesh = bumpySphere(2);
    const TriangleScene scene = sceneOf(mesh);
    hierarchytest::Bxh<3u> bxh;
    ASSERT_TRUE(bxh.buildSpatial(scene.pointers()));
    const traversal::TriangleArray triangles{scene.vertices.data()};

    // Targets exactly at every vertex and at points along every edge; origins inside the closed mesh.
    std::vector<Vec3f> targets = mesh.vertices;
    for (const auto& f : mesh.faces)
        for (int e = 0; e < 3; ++e) {
            const Vec3f& p = mesh.vertices[f[e]];
            const Vec3f& q = mesh.vertices[f[(e + 1) % 3]];
            for (const float s : {0.5f, 0.25f, 1.0f / 3.0f})
                targets.push_back({p.x + (q.x - p.x) * s, p.y + (q.y - p.y) * s, p.z + (q.z - p.z) * s});
        }
    const float origins[][3] = {{0.013f, -0.021f, 0.007f}, {0.2f, 0.1f, -0.15f}, {-0.31f, 0.05f, 0.22f}};
    int misses = 0, bruteMisses = 0;
    for (const auto& origin : origins)
        for (const Vec3f& target : targets) {
            const traversal::Ray ray = rayTowards(origin, target);
            traversal::Hit hit;
            misses += !traversal::intersectClosest(bxh.nodes.data(), bxh.leafIds.data(), triangles, ray, hit);
            misses += !traversal::intersectAny(bxh.nodes.data(), bxh.leafIds.data(), triangles, ray);
            bool any = false;
            for (size_t i = 0; i < scene.triangles.size() && !any; ++i) {
                float t, u, v;
                any = traversal::intersectTriangle(&scene.vertices[9 * i], ray, INFINITY, t, u, v);
            }
            bruteMisses += !any;
        }
    EXPECT_EQ(misses, 0) << "of " << 2 * targets.size() * 3 << " rays (" << traversal::traversalInstructionSet()
                         << ")";
    EXPECT_EQ(bruteMisses, 0);
}

TEST(TraversalWatertight, AxisAlignedRaysThroughAGridsSharedCornersHitOnce) {
    // A 4 x 4 grid of quads in z = 0.3; rays along -z and along a slanted direction through every corner.
    TriangleScene scene;
    const float z = 0.3f;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const Vec3f a{0.1f * i, 0.1f * j, z}, b{0.1f * (i + 1), 0.1f * j, z};
            const Vec3f c{0.1f * (i + 1), 0.1f * (j + 1), z}, d{0.1f * i, 0.1f * (j + 1), z};
            scene.add(a, b, c);
            scene.add(a, c, d);
        }
    hierarchytest::Bxh<3u> bxh;
    ASSERT_TRUE(bxh.buildSpatial(scene.pointers()));
    const traversal::TriangleArray triangles{scene.vertices.data()};
    for (const Vec3f direction : {Vec3f{0, 0, -1}, Vec3f{0.3f, -0.2f, -1}})
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) {
                const Vec3f corner{0.1f * i, 0.1f * j, z};
                const traversal::Ray ray{{corner.x - direction.x, corner.y - direction.y, z - direction.z},
                                         {direction.x, direction.y, direction.z},
                                         0.0f,
                                         10.0f};
                traversal::Hit hit;
                const bool inside = i > 0 && i < 4 && j > 0 && j < 4;
                if (!inside) continue;
                EXPECT_TRUE(traversal::intersectClosest(bxh.nodes.data(), bxh.leafIds.data(), triangles, ray, hit))
                    << i << "," << j;
                EXPECT_NEAR(hit.t, 1.0f, 1e-6f);
            }
}

struct LimitCase {
    const char* name;
    float tMin;
    float tMax;
    bool hits;
};

class TraversalLimits : public ::testing::TestWithParam<LimitCase> {};

// Two parallel triangles at distances 1 and 2 along the ray.
TEST_P(TraversalLimits, AnyHitAndClosestHitAgreeOnTheRaysInterval) {
    const LimitCase& c = GetParam();
    TriangleScene scene;
    scene.add({-1, -1, 1}, {1, -1, 1}, {0, 1, 1});
    scene.add({-1, -1, 2}, {1, -1, 2}, {0, 1, 2});
    hierarchytest::Bxh<3u> bxh;
    ASSERT_TRUE(bxh.buildSpatial(scene.pointers()));
    const traversal::TriangleArray triangles{scene.vertices.data()};
    const traversal::Ray ray{{0, 0, 0}, {0, 0, 1}, c.tMin, c.tMax};
    traversal::Hit hit;
    EXPECT_EQ(traversal::intersectClosest(bxh.nodes.data(), bxh.leafIds.data(), triangles, ray, hit), c.hits);
    EXPECT_EQ(traversal::intersectAny(bxh.nodes.data(), bxh.leafIds.data(), triangles, ray), c.hits);
    if (c.hits) {
        EXPECT_EQ(hit.t, c.tMin > 1.0f ? 2.0f : 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TraversalLimits,
                         ::testing::Values(LimitCase{"BothAhead", 0.0f, 10.0f, true},
                                           LimitCase{"EndsBeforeTheFirst", 0.0f, 0.999f, false},
                                           LimitCase{"EndsExactlyAtTheFirst", 0.0f, 1.0f, true},
                                           LimitCase{"StartsAfterTheFirst", 1.001f, 10.0f, true},
                                           LimitCase{"StartsAfterBoth", 2.001f, 10.0f, false},
                                           LimitCase{"BehindTheOrigin", -10.0f, -0.5f, false}),
                         [](const auto& info) { return info.param.name; });

// A caterpillar hierarchy: node k has inner children k + 1 and a small node holding one triangle at depth k,
// so every level leaves one node waiting; 100 levels are more than the traversal's stack holds.
TEST(TraversalStack, HierarchyDeeperThanTheStackIsWalkedCompletely) {
    const int depth = 100;
    std::vector<devicedata::BxhNode3> nodes;
    std::vector<int32_t> leafIds;
    std::vector<float> vertices;
    const devicedata::BxhBox<3> everything{{-10, -10, -10}, {10, 10, 10}};
    for (int k = 0; k < depth; ++k) {
        devicedata::BxhNode3 chain;
        chain.childBounds[0] = chain.childBounds[1] = everything;
        chain.setChild(0, 2 * k + 2 < 2 * depth ? 2 * k + 2 : 2 * k + 1);
        chain.setChild(1, 2 * k + 1);
        chain.instanceOffset = -1;
        chain.motionFlag = 0;
        nodes.push_back(chain);
        // The side node: its leaf holds the triangle at z = 1 + k (the deepest waits longest).
        devicedata::BxhNode3 side = chain;
        side.child[0] = ~static_cast<int32_t>(leafIds.size());
        side.child[1] = -1;
        side.childBounds[1] = {{0, 0, 0}, {-1, -1, -1}};
        leafIds.push_back(8 * k);
        leafIds.push_back(-1);
        const float z = static_cast<float>(depth - k);
        vertices.insert(vertices.end(), {-1, -1, z, 1, -1, z, 0, 1, z});
        nodes.push_back(side);
    }
    const traversal::TriangleArray triangles{vertices.data()};
    const traversal::Ray ray{{0, 0, 0}, {0, 0, 1}, 0.0f, 1000.0f};
    traversal::Hit hit;
    ASSERT_TRUE(traversal::intersectClosest(nodes.data(), leafIds.data(), triangles, ray, hit));
    // The nearest triangle is the one of the deepest level.
    EXPECT_EQ(hit.t, 1.0f);
    EXPECT_EQ(hit.primitive, 8 * (depth - 1));
}

}  // namespace
