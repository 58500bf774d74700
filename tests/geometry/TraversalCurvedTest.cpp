// Displaced triangles and hair segments compiled into the merged tables and found by the scene walk (two-way
// and eight-way): the depth and normal of a plane displaced by a sine map, its shared edges, rays leaving it,
// the coverage and depth of a hair strand, the joint of a bent strand and a moving strand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "DisplacementFixtures.h"
#include "MeshFixtures.h"
#include "geometry/DisplacementTextureTable.h"
#include "geometry/GeometryCompiler.h"
#include "geometry/traversal/RayOffset.h"
#include "geometry/traversal/SceneTraversal.h"
#include "geometry/traversal/WideHierarchy.h"

namespace {

using namespace meshfixtures;
using scenetree::Matrix34;
constexpr double kTwoPi = 6.283185307179586;

// A scene compiled with its displacement tables (one map per material slot), walked either way.
struct CompiledScene {
    FakeMeshLibrary library;
    std::vector<Veltra::DisplacementMaterialData> maps;
    geometry::DisplacementTextureTable displacement;
    std::unique_ptr<geometry::GeometryCompiler> compiler;
    GeometryData out;
    std::shared_ptr<const traversal::WideHierarchy> wide;

    // The mesh of library entry 1, under the transform when one is given.
    bool compile(const Matrix34* transform = nullptr) {
        displacement.update(maps, 1, nullptr);
        RefPtr<scenetree::SceneGraphNode> root = makeRef<scenetree::MeshSceneGraphNode>(library.source(1), 0u, 0u);
        if (transform) {
            auto group = makeRef<scenetree::GroupSceneGraphNode>();
            group->addChild(makeRef<scenetree::TransformSceneGraphNode>(*transform, true, root));
            root = group;
        }
        compiler = std::make_unique<geometry::GeometryCompiler>(root, uint32_t(std::max<size_t>(maps.size(), 1)), 1);
        bool cancel = false;
        geometry::compileSceneGeometry(*compiler, &cancel, &displacement);
        if (!compiler->compiled) return false;
        geometry::storeCompiledGeometry(*compiler, out);
        wide = traversal::buildWideHierarchy(tables(false), {out.hierarchyNodes.table->size(),
                                                             out.hierarchyIds.table->size(),
                                                             out.primitives.table->size()});
        return wide != nullptr;
    }
    traversal::SceneTables tables(bool eightWay) const {
        traversal::SceneTables t{out.hierarchyNodes.table->data(), out.hierarchyIds.table->data(),
                                 &out.primitives.table->data()->x,
                                 out.instanceMatrices.table && !out.instanceMatrices.table->empty()
                                     ? &out.instanceMatrices.table->data()->x
                                     : nullptr};
        if (eightWay) t.wide = wide.get();
        if (const auto values = displacement.displacementData.shared()) {
            t.displacement = values->data();
            t.displacementCount = values->size();
        }
        if (const auto index = displacement.displacementIndex.shared()) {
            t.displacementIndex = index->data();
            t.displacementIndexCount = index->size();
        }
        return t;
    }
};

// ---- displaced plane ------------------------------------------------------------------------------------

constexpr float kAmount = 0.25f;

// The height of the plane under test: amount x (1/2 + 1/2 sin 2 pi u), u = x.
double sineHeight(double x) { return kAmount * (0.5 + 0.5 * std::sin(kTwoPi * x)); }
double sineSlope(double x) { return kAmount * 0.5 * kTwoPi * std::cos(kTwoPi * x); }

// A 4 x 4 plane at z = 0 (UVs x and y) displaced along +z by a 256-texel sine map of one period per unit.
void displacedPlane(CompiledScene& scene) {
    std::vector<float> texels(256 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 256; ++x) texels[size_t(y * 256 + x)] = float(0.5 + 0.5 * std::sin(kTwoPi * x / 256.0));
    scene.maps = {displacementfixtures::monoFloat(texels, 256, 4, 8)};
    scene.maps[0].amount = kAmount;
    for (geometry::SourceTriangle t : triangleGrid(4)) {
        t.displacement = &scene.maps[0];
        scene.library[1].triangles.push_back(t);
    }
}

// Object space to world: a quarter turn about x (y to z) and a shift.
Matrix34 quarterTurn() {
    Matrix34 m = translation(5, -2, 3);
    m.m[1][1] = 0, m.m[1][2] = -1, m.m[2][1] = 1, m.m[2][2] = 0;
    return m;
}

void apply(const Matrix34& m, const double in[3], float out[3], bool point) {
    for (int r = 0; r < 3; ++r)
        out[r] = float(m.m[r][0] * in[0] + m.m[r][1] * in[1] + m.m[r][2] * in[2] + (point ? m.m[r][3] : 0.0f));
}

// The first crossing of the object-space ray o + t d with the sine surface (the ray descends faster than the
// surface can rise, so there is one).
double sineCrossing(const double o[3], const double d[3]) {
    double lo = 0.0, hi = 4.0;
    for (int i = 0; i < 200; ++i) {
        const double t = 0.5 * (lo + hi);
        (o[2] + t * d[2] > sineHeight(o[0] + t * d[0]) ? lo : hi) = t;
    }
    return 0.5 * (lo + hi);
}

struct PlaneRay {
    double origin[3], direction[3];
};

// Vertical rays at random points, on the grid's shared edges and diagonals, and rays 30 degrees off vertical.
std::vector<PlaneRay> planeRays() {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> inside(0.5, 3.5), turn(0.0, kTwoPi);
    std::vector<PlaneRay> rays;
    for (int i = 0; i < 1500; ++i) {
        double x = inside(random), y = inside(random);
        if (i % 3 == 1) x = std::round(x);  // on an edge x = k
        if (i % 3 == 2) {
            // On a diagonal x + y = k of the grid.
            const double k = std::round(x + y);
            if (k - x > 0.2 && k - x < 3.8) y = k - x;
        }
        rays.push_back({{x, y, 1.0}, {0, 0, -1}});
    }
    for (int i = 0; i < 1500; ++i) {
        const double phi = turn(random), s = 0.5, c = std::sqrt(0.75);
        const double x = inside(random), y = inside(random);
        rays.push_back({{x - s * std::cos(phi) / c, y - s * std::sin(phi) / c, 1.0}, {s * std::cos(phi), s * std::sin(phi), -c}});
    }
    return rays;
}

TEST(TraversalDisplaced, SinePlaneDepthAndNormalFollowTheMap) {
    for (const bool instanced : {false, true}) {
        CompiledScene scene;
        displacedPlane(scene);
        const Matrix34 m = quarterTurn();
        ASSERT_TRUE(scene.compile(instanced ? &m : nullptr));
        const Matrix34 world = instanced ? m : translation(0, 0, 0);
        for (const bool eightWay : {false, true}) {
            const traversal::SceneTables tables = scene.tables(eightWay);
            for (const PlaneRay& r : planeRays()) {
                SCOPED_TRACE(testing::Message() << "instanced " << instanced << " eight-way " << eightWay << " ray ("
                                                << r.origin[0] << ", " << r.origin[1] << ") d " << r.direction[0]
                                                << ", " << r.direction[1]);
                traversal::Ray ray{};
                apply(world, r.origin, ray.origin, true);
                apply(world, r.direction, ray.direction, false);
                ray.tMin = 0.0f;
                ray.tMax = 10.0f;
                traversal::SceneHit hit{};
                ASSERT_TRUE(traversal::intersectScene(tables, ray, 0.0f, hit));
                EXPECT_TRUE(traversal::occludedScene(tables, ray, 0.0f));
                EXPECT_EQ(hit.primitive & 7u, 2u);
                const double t = sineCrossing(r.origin, r.direction);
                ASSERT_NEAR(hit.t, t, 1e-3);

                // The surface point lies on the map, its normal across the sine's slope.
                const traversal::SurfacePoint p = traversal::surfacePoint(tables, ray, 0.0f, hit);
                const double x = r.origin[0] + t * r.direction[0], y = r.origin[1] + t * r.direction[1];
                const double expected[3] = {x, y, sineHeight(x)};
                float where[3];
                apply(world, expected, where, true);
                for (int a = 0; a < 3; ++a) EXPECT_NEAR(p.position[a], where[a], 1.5e-3);
                const double slope = sineSlope(x), length = std::sqrt(1.0 + slope * slope);
                const double normal[3] = {-slope / length, 0.0, 1.0 / length};
                float n[3];
                apply(world, normal, n, false);
                for (int a = 0; a < 3; ++a) EXPECT_NEAR(p.normal[a], n[a], 0.02);

                // Rays leaving the surface up, or on down through it, never meet it again.
                for (const double side : {1.0, -1.0}) {
                    const double z[3] = {0.0, 0.0, side};
                    float d[3];
                    apply(world, z, d, false);
                    traversal::Ray next{{0, 0, 0}, {d[0], d[1], d[2]}, 0.0f, 10.0f};
                    traversal::offsetRayOrigin(p, d, 1e-5f, next.origin);
                    traversal::SceneHit again{};
                    EXPECT_FALSE(traversal::intersectScene(tables, next, 0.0f, again))
                        << "side " << side << " t " << again.t;
                }
                if (HasFailure()) return;
            }
        }
    }
}

TEST(TraversalDisplaced, WithoutItsHeightMapATriangleIsFlatAtTheOffset) {
    CompiledScene scene;
    displacedPlane(scene);
    scene.maps[0].offset = 0.1f;
    ASSERT_TRUE(scene.compile());
    traversal::SceneTables tables = scene.tables(true);
    tables.displacement = nullptr;
    traversal::Ray ray{{1.3f, 2.2f, 1.0f}, {0, 0, -1}, 0.0f, 10.0f};
    traversal::SceneHit hit{};
    ASSERT_TRUE(traversal::intersectScene(tables, ray, 0.0f, hit));
    // offset / amount = 0.4 of the amount along the normal.
    EXPECT_NEAR(hit.t, 1.0f - 0.1f, 1e-4f);
}

// ---- hair -----------------------------------------------------------------------------------------------

// One strand and the arrays it points into.
struct CurvedStrand {
    std::vector<Vec3f> positions, closePositions;
    std::vector<float> widths;

    geometry::SourceHair source() const {
        geometry::SourceHair h{};
        h.positions = positions.data();
        h.closePositions = closePositions.empty() ? nullptr : closePositions.data();
        h.uv = {0.25f, 0.75f};
        h.interpolation = uint32_t(geometry::HairInterpolationType::LENGTH);
        h.widths = widths.data();
        h.widthPerVertex = widths.size() > 1 ? 1 : 0;
        h.vertexCount = uint32_t(positions.size());
        return h;
    }
};

bool compileStrand(CompiledScene& scene, const CurvedStrand& strand) {
    scene.library[1].hairs = {strand.source()};
    return scene.compile();
}

// Rays along -z from z = 1 across the strand at x, every spacing in y over [-reach, reach]: the part of them
// that hit, and for each hit its distance from the axis (the y) and its depth.
struct Column {
    double covered = 0;
    std::vector<std::pair<double, float>> hits;
};

Column column(const traversal::SceneTables& tables, double x, double centre, double reach, double spacing,
              float time = 0.0f) {
    Column c;
    const int count = int(std::lround(2 * reach / spacing));
    for (int i = 0; i < count; ++i) {
        const double y = centre - reach + (i + 0.5) * spacing;
        traversal::Ray ray{{float(x), float(y), 1.0f}, {0, 0, -1}, 0.0f, 10.0f};
        traversal::SceneHit hit{};
        const bool found = traversal::intersectScene(tables, ray, time, hit);
        EXPECT_EQ(traversal::occludedScene(tables, ray, time), found) << "y " << y;
        if (!found) continue;
        EXPECT_EQ(hit.primitive & 7u, 3u);
        c.covered += spacing;
        c.hits.push_back({double(ray.origin[1]) - centre, hit.t});
    }
    return c;
}

TEST(TraversalHair, ATaperedStrandCoversTwiceItsRadiusAndIsRoundInDepth) {
    CompiledScene scene;
    CurvedStrand strand;
    for (int i = 0; i < 5; ++i) {
        strand.positions.push_back({float(i - 2), 0, 0});
        strand.widths.push_back(0.02f + 0.002f * float(i));
    }
    ASSERT_TRUE(compileStrand(scene, strand));
    for (const bool eightWay : {false, true}) {
        const traversal::SceneTables tables = scene.tables(eightWay);
        // Mid-segment columns and the joints between segments.
        for (const double x : {-1.5, -1.0, -0.25, 0.0, 0.7, 1.0}) {
            SCOPED_TRACE(testing::Message() << "eight-way " << eightWay << " x " << x);
            const double radius = 0.5 * (0.02 + 0.002 * (x + 2.0));
            const Column c = column(tables, x, 0.0, 0.03, 2e-5);
            EXPECT_NEAR(c.covered, 2 * radius, 0.02 * 2 * radius);
            for (const auto& [y, t] : c.hits)
                if (std::fabs(y) < 0.9 * radius) {
                    EXPECT_NEAR(t, 1.0 - std::sqrt(radius * radius - y * y), 2e-5) << "y " << y;
                }
        }
    }
}

// The cone of one segment of a strand in the z = 0 plane with the compiler's cut planes (minus the tangent at
// the start, the tangent at the end); whether a point of the plane is inside it by more (margin > 0) or less
// than margin, and the depth a ray along -z from z = 1 meets it.
struct PlaneSegment {
    Vec3f s, e, a, b;
    float radius;
    static float dot(Vec3f p, Vec3f q) { return p.x * q.x + p.y * q.y + p.z * q.z; }
    double distance(Vec3f p) const {
        const Vec3f d = e - s, q = p - s;
        const double along = dot(q, d) / dot(d, d);
        const double cx = q.x - along * d.x, cy = q.y - along * d.y;
        return std::sqrt(cx * cx + cy * cy);
    }
    bool inside(Vec3f p, double margin) const {
        return dot(a, p) - dot(a, s) <= -margin && dot(b, p) - dot(b, e) <= -margin && distance(p) <= radius - margin;
    }
};

Vec3f unit(Vec3f v) { return v * (1.0f / std::sqrt(PlaneSegment::dot(v, v))); }

TEST(TraversalHair, ABentStrandHasNoGapAtItsJoint) {
    CompiledScene scene;
    CurvedStrand strand;
    strand.positions = {{-1, 0, 0}, {0, 0, 0}, {0.8f, 0.6f, 0}};
    strand.widths = {0.1f};
    ASSERT_TRUE(compileStrand(scene, strand));
    const Vec3f* p = strand.positions.data();
    const Vec3f joint = unit(p[2] - p[0]);
    const PlaneSegment segments[2] = {{p[0], p[1], unit(p[0] - p[1]), joint, 0.05f},
                                      {p[1], p[2], joint * -1.0f, unit(p[2] - p[1]), 0.05f}};
    for (const bool eightWay : {false, true}) {
        const traversal::SceneTables tables = scene.tables(eightWay);
        int inside = 0;
        for (int i = 0; i < 120; ++i)
            for (int j = 0; j < 120; ++j) {
                const Vec3f point{-0.15f + 0.0025f * float(i), -0.15f + 0.0025f * float(j), 0.0f};
                const PlaneSegment* within = nullptr;
                bool near = false;
                for (const PlaneSegment& s : segments) {
                    if (s.inside(point, 1e-4)) within = &s;
                    near |= s.inside(point, -1e-4) && !s.inside(point, 1e-4);
                }
                if (near && !within) continue;
                traversal::Ray ray{{point.x, point.y, 1.0f}, {0, 0, -1}, 0.0f, 10.0f};
                traversal::SceneHit hit{};
                ASSERT_EQ(traversal::intersectScene(tables, ray, 0.0f, hit), within != nullptr)
                    << "eight-way " << eightWay << " at " << point.x << ", " << point.y;
                if (!within) continue;
                ++inside;
                const double d = within->distance(point);
                if (d < 0.045) {
                    EXPECT_NEAR(hit.t, 1.0 - std::sqrt(0.05 * 0.05 - d * d), 1e-5);
                }
            }
        EXPECT_GT(inside, 2000);
    }
}

TEST(TraversalHair, AMovingStrandIsWhereItsKeysPutItAtTheRayTime) {
    CompiledScene scene;
    CurvedStrand strand;
    strand.positions = {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    for (const Vec3f& v : strand.positions) strand.closePositions.push_back(v + Vec3f{0, 0.2f, 0});
    strand.widths = {0.02f};
    ASSERT_TRUE(compileStrand(scene, strand));
    for (const bool eightWay : {false, true}) {
        const traversal::SceneTables tables = scene.tables(eightWay);
        for (const float time : {0.0f, 0.25f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "eight-way " << eightWay << " time " << time);
            const Column c = column(tables, 0.4, 0.2 * time, 0.03, 5e-5, time);
            EXPECT_NEAR(c.covered, 0.02, 0.02 * 0.02);
            for (const auto& [y, t] : c.hits) EXPECT_LE(std::fabs(y), 0.0101);
        }
    }
}

TEST(TraversalHair, SurfacePointIsOnTheConeWithAnOutwardNormal) {
    CompiledScene scene;
    CurvedStrand strand;
    strand.positions = {{-1, 0, 0}, {1, 0, 0}};
    strand.widths = {0.02f, 0.04f};
    ASSERT_TRUE(compileStrand(scene, strand));
    const traversal::SceneTables tables = scene.tables(true);
    for (const float y : {-0.008f, 0.0f, 0.005f}) {
        traversal::Ray ray{{0.0f, y, 1.0f}, {0, 0, -1}, 0.0f, 10.0f};
        traversal::SceneHit hit{};
        ASSERT_TRUE(traversal::intersectScene(tables, ray, 0.0f, hit));
        EXPECT_NEAR(hit.u, 0.5f, 1e-3f);
        EXPECT_EQ(hit.v, 0.0f);
        const traversal::SurfacePoint p = traversal::surfacePoint(tables, ray, 0.0f, hit);
        // Radius 0.015 at the middle, growing by 0.01 over the length 2: the normal leans back by 0.005.
        const double radius = 0.015, z = std::sqrt(radius * radius - double(y) * y);
        EXPECT_NEAR(p.position[1], y, 1e-5);
        EXPECT_NEAR(p.position[2], z, 1e-5);
        const double lean = -0.005, length = std::sqrt(1.0 + lean * lean);
        EXPECT_NEAR(p.normal[0], lean / length, 1e-4);
        EXPECT_NEAR(p.normal[1], y / radius / length, 1e-4);
        EXPECT_NEAR(p.normal[2], z / radius / length, 1e-4);
        // A ray leaving outwards does not meet the strand again.
        traversal::Ray next{{0, 0, 0}, {0, 0, 1}, 0.0f, 10.0f};
        traversal::offsetRayOrigin(p, next.direction, 1e-6f, next.origin);
        traversal::SceneHit again{};
        EXPECT_FALSE(traversal::intersectScene(tables, next, 0.0f, again)) << "y " << y << " t " << again.t;
    }
}

}  // namespace
