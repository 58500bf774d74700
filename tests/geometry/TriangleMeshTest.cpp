// Mesh compilation: the byte layout of triangle and sphere records (vertex rotation, motion pairs, half
// normals and tangents, UV-set data), the per-material tables, the same tables on any number of threads, the
// rejects and the cache in the source.
#include <gtest/gtest.h>

#include <Imath/half.h>

#include <cstring>

#include <tbb/task_arena.h>

#include "MeshFixtures.h"
#include "geometry/TriangleMesh.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace meshfixtures;
using geometry::TriangleMesh;
using Vec4f = Veltra::Vec4<float>;

// The source wraps the content just for this one call, so what a test inspects afterwards must
// come from the mesh. The return value tells whether at least one primitive was kept.
bool compileTriangles(TriangleMesh& mesh, MeshContent& content) {
    ListPrimitiveSource source(content);
    return mesh.compilePrimitives(source, nullptr, nullptr);
}

// float4 picks a 16-byte element and byte is an offset from its start that may run on into later
// elements: float4 7 with byte 44 reads at 7 * 16 + 44 = 156. Nothing checks the range, so tests
// assert the table size first where it matters. memcpy lets integers, floats and halves be read
// from the same storage without aliasing or alignment trouble.
template <typename T>
T readAt(const RefVector<Vec4f>& data, size_t float4, size_t byte) {
    T value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&data[float4]) + byte, sizeof(T));
    return value;
}

Vec3f readVec3(const RefVector<Vec4f>& data, size_t float4, size_t byte) {
    return {readAt<float>(data, float4, byte), readAt<float>(data, float4, byte + 4),
            readAt<float>(data, float4, byte + 8)};
}

// Three halves at the byte compared with Imath's conversion of v.
void expectHalves(const RefVector<Vec4f>& data, size_t float4, size_t byte, Vec3f v) {
    // Bits are compared rather than values, so +0 and -0 count as different and an expected vector
    // must carry the right sign on its zeros. The three halves take 6 bytes, which is the stride
    // between consecutive normals in a record.
    const float values[3] = {v.x, v.y, v.z};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(readAt<uint16_t>(data, float4, byte + 2 * k), Imath::half(values[k]).bits())
            << "half " << k << " at byte " << byte;
}

// first is the index in p of the vertex expected to lead the record; the other two follow
// cyclically, which preserves the winding. name becomes the test's suffix, so it must be unique
// within the suite and made of letters, digits or underscores.
struct RotationCase {
    const char* name;
    Vec3f p[3];
    int first;
};

class TriangleRotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(TriangleRotation, FirstVertexIsOppositeTheLongestEdge) {
    const RotationCase& c = GetParam();
    MeshContent content;
    SourceTriangle t = triangle(c.p[0], c.p[1], c.p[2], 3, 9);
    const Vec3f normals[3] = {{0.1f, 0.7f, -0.3f}, {0.333f, -0.5f, 0.8f}, {-0.9f, 0.2f, 0.01f}};
    // Every corner gets its own normal and its own UVs, (0, 0), (1, 0.5) and (2, 2), so an
    // attribute that was not rotated along with its position would show up.
    for (int i = 0; i < 3; ++i) t.normals[i] = normals[i], t.uv1[i] = {float(i), 0.5f * float(i * i)};
    content.triangles = {t};
    TriangleMesh mesh;
    ASSERT_TRUE(compileTriangles(mesh, content));
    const RefVector<Vec4f>& data = *mesh.primitives.shared();
    ASSERT_EQ(data.size(), 7u);
    // With first = 1 the stored order is 1, 2, 0. The record holds A as a position and the other
    // two as edges from A, at bytes 0, 16 and 32.
    const int A = c.first, B = (A + 1) % 3, C = (A + 2) % 3;
    EXPECT_EQ(readVec3(data, 0, 0), c.p[A]);
    EXPECT_EQ(readVec3(data, 0, 16), c.p[B] - c.p[A]);
    EXPECT_EQ(readVec3(data, 0, 32), c.p[C] - c.p[A]);
    // Bytes 12, 28 and 44 are the fourth words of the three position rows, and 108 is the record's
    // last word. The latter stays zero here because the triangle has no auxiliary vectors.
    for (size_t zeroWord : {12u, 28u, 44u, 108u}) EXPECT_EQ(readAt<uint32_t>(data, 0, zeroWord), 0u);
    EXPECT_EQ(readAt<uint32_t>(data, 0, 48), 3u);
    EXPECT_EQ(readAt<uint32_t>(data, 0, 52), 9u);
    // The normals lie at bytes 56, 62 and 68 and end at 74, where the tangent's three halves
    // begin; the UVs follow at 80, 88 and 96 and end at 104.
    for (int i = 0; i < 3; ++i) {
        expectHalves(data, 0, 56 + 6 * i, normals[(A + i) % 3]);
        EXPECT_EQ(readAt<float>(data, 0, 80 + 8 * i), t.uv1[(A + i) % 3].x);
        EXPECT_EQ(readAt<float>(data, 0, 84 + 8 * i), t.uv1[(A + i) % 3].y);
    }
    // A negative index means that no UV-set data was appended for this triangle.
    EXPECT_EQ(readAt<int32_t>(data, 0, 104), -1);
    EXPECT_EQ(*mesh.leafIds.shared(), (std::vector<uint32_t>{0u, 0xFFFFFFFFu}));
}

// The longest edge decides the case. In D02Largest the squared lengths are 2 for 0-1, 2 for 1-2
// and 4 for 0-2, so vertex 1 leads. In D12Shortest edge 0-1 has 4 and the others 2, so vertex 2
// leads. When all are equal, vertex 0 stays first.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleRotation,
    ::testing::Values(RotationCase{"D02Largest", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 1},
                      RotationCase{"AllEqual", {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}}, 0},
                      RotationCase{"D12Shortest", {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}}, 2},
                      RotationCase{"D01Shortest", {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// tangent is compared as half bits, hence the explicit negative zeros in MirroredU, where the zero
// components take the sign of the UV determinant of -1.
struct TangentCase {
    const char* name;
    Vec3f p[3];
    Vec2f uv[3];
    Vec3f tangent;
};

class TriangleTangent : public ::testing::TestWithParam<TangentCase> {};

TEST_P(TriangleTangent, FollowsTheUvsOrFallsBackToTheNormal) {
    const TangentCase& c = GetParam();
    MeshContent content;
    SourceTriangle t = triangle(c.p[0], c.p[1], c.p[2]);
    for (int i = 0; i < 3; ++i) t.uv1[i] = c.uv[i];
    content.triangles = {t};
    TriangleMesh mesh;
    ASSERT_TRUE(compileTriangles(mesh, content));
    // Byte 74 directly follows the three normals, so this also pins down that the tangent is
    // packed without padding.
    expectHalves(*mesh.primitives.shared(), 0, 74, c.tangent);
}

// The tangent points to where u grows. In AlongU, u rises by 1 along the x edge, giving (1, 0, 0);
// in MirroredU it falls by 1 along the same edge, giving (-1, 0, 0). The fallback cases have a
// zero UV determinant, for which no such direction can be solved.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleTangent,
    ::testing::Values(
        TangentCase{"AlongU", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0}, {1, 0}, {0, 1}}, {1, 0, 0}},
        TangentCase{"MirroredU", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0}, {-1, 0}, {0, 1}}, {-1, -0.0f, -0.0f}},
        // Collinear UVs: normal (0, -1, 0) has |x| <= 0.1, so the axis is x; x cross n = (0, 0, -1).
        TangentCase{"FallbackAxisX", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0}, {1, 1}, {2, 2}}, {0, 0, -1}},
        // Normal (1, 0, 0): the axis is y; y cross n = (0, 0, -1).
        TangentCase{"FallbackAxisY", {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 0}, {0, 0}, {0, 0}}, {0, 0, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The index at byte 104 counts Vec2 values, not blocks of ten. Each block holds three UV2 corners,
// three UV3 corners and four derivatives.
TEST(TriangleUvSets, MissingSetTakesThePrimaryUvsAndTenValuesAreAppended) {
    MeshContent content;
    SourceTriangle onlyUv3 = triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // UV3 is twice the primary UVs plus 5, so its corners are (5, 5), (7, 5) and (5, 7). The
    // offset drops out of the derivatives, leaving (2, 0) for u and (0, 2) for v.
    for (int i = 0; i < 3; ++i) onlyUv3.uv3[i] = {2 * onlyUv3.uv1[i].x + 5, 2 * onlyUv3.uv1[i].y + 5};
    SourceTriangle neither = triangle({0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    SourceTriangle flatUvs = triangle({0, 0, 2}, {1, 0, 2}, {0, 1, 2});
    // All primary UVs coincide, so the determinant is 0 and derivatives cannot be divided out. UV2
    // still varies, which shows that the zeros come from the primary UVs and not from a constant
    // set.
    for (int i = 0; i < 3; ++i) flatUvs.uv1[i] = {0, 0}, flatUvs.uv2[i] = {float(i), 1};
    content.triangles = {onlyUv3, neither, flatUvs};
    TriangleMesh mesh;
    ASSERT_TRUE(compileTriangles(mesh, content));
    const RefVector<Vec4f>& data = *mesh.primitives.shared();
    // Static records take 7 float4, so the three start at 0, 7 and 14. The second triangle has
    // neither set and appends nothing, which is why the third one's block starts at 10 rather than
    // 20.
    EXPECT_EQ(readAt<int32_t>(data, 0, 104), 0);
    EXPECT_EQ(readAt<int32_t>(data, 7, 104), -1);
    EXPECT_EQ(readAt<int32_t>(data, 14, 104), 10);

    const std::vector<Vec2f> expected = {
        {0, 0}, {1, 0}, {0, 1},          // UV2 = primary
        {5, 5}, {7, 5}, {5, 7},          // UV3
        {1, 0}, {0, 1}, {2, 0}, {0, 2},  // dUV2/du, dUV2/dv, dUV3/du, dUV3/dv
        {0, 1}, {1, 1}, {2, 1},          // flat triangle: UV2
        {0, 0}, {0, 0}, {0, 0},          // UV3 = its primary UVs
        {0, 0}, {0, 0}, {0, 0}, {0, 0},  // zero determinant: zero derivatives
    };
    const RefVector<Vec2f>& uvSets = *mesh.uvSets.shared();
    EXPECT_EQ(std::vector<Vec2f>(uvSets.begin(), uvSets.end()), expected);
}

// A moving record has two float4 ahead of the usual seven. Its first five hold the open and close
// values of A, e1 and e2; from the normals on, the body has the same layout as a static one.
TEST(MovingTriangle, PairsOpenAndCloseValuesAndStoresNormalsRelativeToTheGeometricNormal) {
    MeshContent content;
    SourceTriangle moving = triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    for (int i = 0; i < 3; ++i) {
        moving.closePositions[i] = moving.positions[i] + Vec3f{0.5f, 0.25f, 2};
        moving.normals[i] = {0, 1, 0};
    }
    // Replacing one close vertex makes the motion more than a translation, so e2 differs between
    // open and close: (0, 3, 2) - (0.5, 0.25, 2) = (-0.5, 2.75, 0).
    moving.closePositions[2] = {0, 3, 2};
    SourceTriangle still = triangle({0, 0, 5}, {1, 0, 5}, {0, 1, 5});
    // Tilted off the face, so that the still triangle keeps its normals (as given, not relative to the face).
    for (int i = 0; i < 3; ++i) still.closePositions[i] = still.positions[i], still.normals[i] = {0, 0.6f, 0.8f};
    content.triangles = {moving, still};
    TriangleMesh mesh;
    ASSERT_TRUE(compileTriangles(mesh, content));
    const RefVector<Vec4f>& data = *mesh.primitives.shared();
    ASSERT_EQ(data.size(), 2u + 7u + 7u);
    ASSERT_EQ(mesh.primitiveEntries.size(), 2u);
    // A reference is 8 times the float4 index of the body plus a type in the low three bits: 1 for
    // a moving triangle, 0 for a static one. The moving body starts at 2, past its leading pair,
    // and the next record at 2 + 7 = 9. The still triangle has close positions too, but as they
    // equal the open ones it is stored as static.
    EXPECT_EQ(mesh.primitiveEntries[0].reference, 8u * 2 + 1);
    EXPECT_EQ(mesh.primitiveEntries[1].reference, 8u * 9 + 0);
    // e1 = (1, 0, 0), e2 = (0, 1, 0); Q_A = (0.5, 0.25, 2), e1' = (1, 0, 0), e2' = (-0.5, 2.75, 0).
    const std::vector<Vec4f> pairs = {
        {0, 0, 0.5f, 0.25f}, {0, 1, 2, 1}, {0, 0, 0, 0}, {0, 1, -0.5f, 2.75f}, {0, 0, 0, 0}};
    // The nine floats of A, e1 and e2 are taken two at a time, with the open pair in the first
    // half of each float4 and the close pair in the second. The second float4 is thus A.z and
    // e1.x, (0, 1) at open and (2, 1) at close.
    EXPECT_EQ(std::vector<Vec4f>(data.begin(), data.begin() + 5), pairs);
    // The geometric normal is (0, 0, 1), so the normal (0, 1, 0) is stored as the difference (0,
    // 1, -1).
    for (int i = 0; i < 3; ++i) expectHalves(data, 2, 56 + 6 * i, {0, 1, -1});
    EXPECT_EQ(readVec3(data, 9, 0), (Vec3f{0, 0, 5}));
    expectHalves(data, 9, 56, {0, 0.6f, 0.8f});
    EXPECT_EQ(mesh.triangleCount, 2u);
}

// A sphere takes three float4: centre and radius, then two integers and two floats, then the close
// centre and a zero word. The scale applies to both centres and the radius, so 100 becomes 1 and
// 50 becomes 0.5.
TEST(SphereRecords, AreScaledAndAddTheirAreaWithoutCounting) {
    MeshContent content;
    content.scale = 0.01f;
    content.triangles = {triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0)};
    SourceSphere s = sphere({100, 50, 0}, 50, 2, 4);
    s.closeCentre = {200, 50, 0};
    content.spheres = {s};
    TriangleMesh mesh;
    ASSERT_TRUE(compileTriangles(mesh, content));
    const RefVector<Vec4f>& data = *mesh.primitives.shared();
    ASSERT_EQ(data.size(), 7u + 3u);
    // The sphere's record follows the triangle's 7 float4, and type 4 in the low bits marks it as
    // a sphere.
    EXPECT_EQ(mesh.primitiveEntries[1].reference, 8u * 7 + 4);
    EXPECT_EQ(data[7], (Vec4f{1.0f, 0.5f, 0.0f, 0.5f}));
    EXPECT_EQ(readAt<uint32_t>(data, 7, 16), 2u);
    EXPECT_EQ(readAt<uint32_t>(data, 7, 20), 4u);
    EXPECT_EQ(readAt<float>(data, 7, 24), 0.25f);
    EXPECT_EQ(readAt<float>(data, 7, 28), 0.75f);
    EXPECT_EQ(readVec3(data, 7, 32), (Vec3f{2.0f, 0.5f, 0.0f}));
    EXPECT_EQ(readAt<uint32_t>(data, 7, 44), 0u);

    // The area is 4 * pi * r * r with the scaled radius, about 3.1416. It is worked out in double
    // and rounded once, since the comparisons below are exact.
    const float area = float(12.566370614359172 * 0.5 * 0.5);
    EXPECT_EQ((*mesh.materialAreas.shared())[2], area);
    // Material 2 receives the sphere's area but no count: the table grows to three entries, and
    // just the triangle's material 0 is counted.
    EXPECT_EQ(mesh.materialPrimitiveCounts, (std::vector<uint32_t>{1, 0, 0}));
    EXPECT_EQ(mesh.primitiveEntries[1].area, area);
    EXPECT_EQ(mesh.sphereCount, 1u);
    EXPECT_EQ(mesh.triangleCount, 1u);
    EXPECT_EQ(mesh.objectCount, 5u);
    // The scaled sphere sits beside the triangle: one box of about 2.5 x 1, not one of 250 x 100.
    EXPECT_EQ(mesh.boundsMax.x, 2.5f);
    // The lower bound comes from the triangle at x = 0. Over its motion the sphere spans 0.5 to
    // 2.5, so the upper bound depends on the close centre, not on the open one alone.
    EXPECT_EQ(mesh.boundsMin.x, 0.0f);
}

// NaN in the close centre marks a sphere that does not move. It never equals itself, so it has to
// be tested with isnan. The reference 4 is index 0 with the sphere type.
TEST(SphereRecords, StaticSphereKeepsNaNCloseCentreAndSpheresAloneCountOneObject) {
    MeshContent content;
    content.spheres = {sphere({0, 0, 0}, 1)};
    TriangleMesh mesh;
    ASSERT_TRUE(compileTriangles(mesh, content));
    EXPECT_TRUE(std::isnan(readAt<float>(*mesh.primitives.shared(), 0, 32)));
    EXPECT_EQ(mesh.objectCount, 1u);
    EXPECT_EQ(mesh.primitiveEntries[0].reference, 4u);
}

TEST(MeshCompile, HintsChangeNothingButReservation) {
    MeshContent exact, none;
    exact.triangles = none.triangles = triangleGrid(3);
    exact.spheres = none.spheres = {sphere({1, 1, 1}, 0.5f)};
    none.exactHints = false;
    TriangleMesh a, b;
    ASSERT_TRUE(compileTriangles(a, exact));
    ASSERT_TRUE(compileTriangles(b, none));
    const auto &pa = *a.primitives.shared(), &pb = *b.primitives.shared();
    ASSERT_EQ(pa.size(), pb.size());
    // Comparing bytes also works for the static sphere's NaN close centre, where comparing floats
    // would report a difference between identical records.
    EXPECT_EQ(std::memcmp(pa.data(), pb.data(), pa.size() * sizeof(Vec4f)), 0);
    EXPECT_EQ(*a.leafIds.shared(), *b.leafIds.shared());
}

// Two tables match when both are absent or when size and bytes agree. The empty case returns
// before memcmp, because data() of an empty vector may be null and memcmp must not be given a null
// pointer even for zero bytes.
template <typename T>
bool sameTable(const Veltra::VersionedTable<T>& a, const Veltra::VersionedTable<T>& b) {
    const auto x = a.shared(), y = b.shared();
    if (!x || !y) return !x && !y;
    if (x->size() != y->size()) return false;
    return x->empty() || std::memcmp(x->data(), y->data(), x->size() * sizeof(T)) == 0;
}

// Parallel work started inside execute stays in this arena, so threads caps how many threads take
// part in the compile. The compile has to run inside the lambda for that cap to apply.
bool compileWithThreads(TriangleMesh& mesh, MeshContent& content, int threads) {
    tbb::task_arena arena(threads);
    return arena.execute([&] { return compileTriangles(mesh, content); });
}

TEST(MeshCompile, TheTablesAreTheSameOnAnyNumberOfThreadsAndRecordsKeepTheStreamOrder) {
    MeshContent content;
    // Over two batches of triangles set up together (the stream is read a batch ahead), tilted so that records
    // differ, with skipped triangles in between (degenerate, NaN) and several materials.
    content.triangles = triangleGrid(100);
    for (size_t i = 0; i < content.triangles.size(); ++i) {
        SourceTriangle& t = content.triangles[i];
        for (Vec3f& p : t.positions) p.z = 0.01f * p.x * p.y;
        t.materialIndex = uint32_t(i % 3);
        // The two skip patterns never meet: modulo 500 one leaves 7 and the other 11. Of the
        // 20,000 triangles, 20 are degenerate and 14 contain NaN, so 19,966 are kept.
        if (i % 1000 == 7) t.positions[1] = t.positions[0];
        if (i % 1500 == 11) t.positions[2].x = kNaN;
    }
    TriangleMesh one, many;
    ASSERT_TRUE(compileWithThreads(one, content, 1));
    ASSERT_TRUE(compileWithThreads(many, content, tbb::this_task_arena::max_concurrency()));
    EXPECT_EQ(one.triangleCount, many.triangleCount);
    EXPECT_TRUE(sameTable(one.primitives, many.primitives));
    EXPECT_TRUE(sameTable(one.uvSets, many.uvSets));
    EXPECT_TRUE(sameTable(one.materialAreas, many.materialAreas));
    EXPECT_TRUE(sameTable(one.hierarchyNodes, many.hierarchyNodes));
    EXPECT_TRUE(sameTable(one.leafIds, many.leafIds));

    // Each kept triangle's record is the one it compiles to alone, in the stream's order.
    size_t kept = 0;
    const auto& records = *many.primitives.shared();
    // The division gives a record's size because every kept triangle here is static and has no
    // auxiliary vectors, so all records are equally long.
    const size_t recordSize = records.size() / many.triangleCount;
    for (size_t i = 0; i < content.triangles.size(); ++i) {
        // This condition must match the one that spoiled the triangles above; otherwise kept
        // drifts away from the record it is meant to index.
        const bool skipped = i % 1000 == 7 || i % 1500 == 11;
        if (skipped) continue;
        // Compiling every triangle alone would be slow, so this takes every 811th plus those next
        // to the multiples of 8192, where one batch ends and the next begins.
        if (i % 811 == 0 || i % 8192 < 8 || i % 8192 > 8184) {
            MeshContent alone;
            alone.triangles = {content.triangles[i]};
            TriangleMesh single;
            ASSERT_TRUE(compileTriangles(single, alone));
            const auto& record = *single.primitives.shared();
            ASSERT_EQ(record.size(), recordSize);
            EXPECT_EQ(std::memcmp(record.data(), records.data() + kept * recordSize, recordSize * sizeof(Vec4f)), 0)
                << "triangle " << i;
        }
        // Triangles outside the sample are counted as well, since kept is the position in the
        // compiled table.
        ++kept;
    }
    EXPECT_EQ(kept, many.triangleCount);
}

// Moving, auxiliary and UV-set records mixed over several batches: each kept triangle's record, UV-set data and
// entry are those it compiles to alone, in the stream's order, on any number of threads.
TEST(MeshCompile, MixedRecordsKeepTheStreamOrderAndTheirUvSetDataOverBatches) {
    MeshContent content;
    content.triangles = triangleGrid(80);  // 12,800 triangles: two batches
    for (size_t i = 0; i < content.triangles.size(); ++i) {
        SourceTriangle& t = content.triangles[i];
        for (Vec3f& p : t.positions) p.z = 0.01f * p.x * p.y;
        // The periods 3, 5 and 7 share no factor, so every mix of motion, UV data and auxiliary
        // vectors turns up within 105 triangles. Triangle 52, for example, has all three: it
        // leaves 1, 2 and 3.
        if (i % 3 == 1)
            for (int k = 0; k < 3; ++k) t.closePositions[k] = t.positions[k] + Vec3f{0.0f, 0.0f, 0.5f};
        if (i % 5 == 2)
            for (int k = 0; k < 3; ++k) t.uv2[k] = {0.25f * float(k), 0.125f * float(i % 7 + k * k)};
        if (i % 7 == 3) {
            t.auxiliaryVectors = 1;
            for (int k = 0; k < 3; ++k) {
                // x is 1 at all three corners, so the word at byte 108 is nonzero whichever vertex
                // leads the record. The tiling check below relies on that to tell the longer
                // records apart.
                t.auxiliary1[k] = {1.0f, float(k), 0.0f};
                t.auxiliary2[k] = {0.0f, 1.0f, float(k)};
            }
        }
        t.materialIndex = uint32_t(i % 2);
        // This runs after the close positions were set, so triangle 7, which moves, still has a
        // proper triangle at close. It is left out all the same: degenerate open positions are
        // enough.
        if (i % 1000 == 7) t.positions[1] = t.positions[0];  // degenerate: left out
    }
    TriangleMesh one, many;
    ASSERT_TRUE(compileWithThreads(one, content, 1));
    ASSERT_TRUE(compileWithThreads(many, content, tbb::this_task_arena::max_concurrency()));
    EXPECT_TRUE(sameTable(one.primitives, many.primitives));
    EXPECT_TRUE(sameTable(one.uvSets, many.uvSets));
    ASSERT_EQ(many.primitiveEntries.size(), size_t(many.triangleCount));

    const RefVector<Vec4f>& records = *many.primitives.shared();
    const auto uvSets = many.uvSets.shared();
    // The records tile the table in the entries' order, and the UV-set data they name tiles its table.
    size_t next = 0, nextUv = 0;
    // next is where the coming record must start, so a gap or an overlap fails at once. The first
    // four triangles are plain, moving, with UV data and with auxiliary vectors: their bodies are
    // at 0, 9, 16 and 23, and next becomes 7, 16, 23 and 32.
    for (const geometry::PrimitiveEntry& entry : many.primitiveEntries) {
        const bool moving = entry.reference % 8 == devicedata::kMovingTriangle;
        const size_t body = entry.reference / 8;
        ASSERT_EQ(body - (moving ? 2 : 0), next);
        const bool auxiliary = readAt<uint32_t>(records, body, 108) != 0;  // the first further vector's x is 1
        next = body + (auxiliary ? 9 : 7);
        const int32_t uvIndex = readAt<int32_t>(records, body, 104);
        if (uvIndex < 0) continue;
        ASSERT_EQ(size_t(uvIndex), nextUv);
        nextUv += 10;
    }
    EXPECT_EQ(next, records.size());
    EXPECT_EQ(nextUv, uvSets->size());

    size_t kept = 0;
    for (size_t i = 0; i < content.triangles.size(); ++i) {
        if (i % 1000 == 7) continue;
        // The entry is taken before the sampling test below, so that kept advances for every
        // compiled triangle.
        const geometry::PrimitiveEntry entry = many.primitiveEntries[kept++];
        if (i % 97 != 0 && i % 8192 > 4 && i % 8192 < 8188) continue;  // a sample, with both sides of the batch edge
        SCOPED_TRACE("triangle " + std::to_string(i));
        MeshContent alone;
        alone.triangles = {content.triangles[i]};
        TriangleMesh single;
        ASSERT_TRUE(compileTriangles(single, alone));
        const geometry::PrimitiveEntry expected = single.primitiveEntries[0];
        EXPECT_EQ(entry.reference % 8, expected.reference % 8);
        EXPECT_EQ(entry.area, expected.area);
        EXPECT_EQ(entry.materialIndex, expected.materialIndex);
        const RefVector<Vec4f>& own = *single.primitives.shared();
        // Alone, the record starts at 0, so its body index equals the number of leading float4: 2
        // if moving, otherwise 0. Subtracting it from the body index in the mesh gives the start
        // of the whole record there.
        const size_t lead = expected.reference / 8;  // a moving record's two leading float4
        const size_t start = entry.reference / 8 - lead;
        ASSERT_LE(start + own.size(), records.size());
        // The record names its UV-set data by index, which differs in the mesh: compare the data it points at.
        const int32_t uvIndex = readAt<int32_t>(records, start + lead, 104);
        const int32_t ownUvIndex = readAt<int32_t>(own, lead, 104);
        ASSERT_EQ(uvIndex < 0, ownUvIndex < 0);
        // The record is copied so that its UV index can be replaced by the lone mesh's index;
        // after that the whole record can be compared byte for byte, padding words included.
        RefVector<Vec4f> copy(records.begin() + static_cast<ptrdiff_t>(start),
                              records.begin() + static_cast<ptrdiff_t>(start + own.size()));
        std::memcpy(reinterpret_cast<unsigned char*>(&copy[lead]) + 104, &ownUvIndex, 4);
        EXPECT_EQ(std::memcmp(copy.data(), own.data(), own.size() * sizeof(Vec4f)), 0);
        // The blocks are compared through each mesh's own index: ten Vec2 values, the three
        // corners of both sets and the four derivatives.
        if (ownUvIndex >= 0) {
            const auto ownUvSets = single.uvSets.shared();
            ASSERT_LE(size_t(uvIndex) + 10, uvSets->size());
            EXPECT_EQ(std::memcmp(uvSets->data() + uvIndex, ownUvSets->data() + ownUvIndex, 10 * sizeof(Vec2f)), 0);
        }
    }
    EXPECT_EQ(kept, size_t(many.triangleCount));
}

// Hints as a file's loader gives them (corners) make the compile fault the tables' pages in ahead on the
// workers; a hint far below the count makes the tables grow past what was reserved meanwhile. Neither changes
// a byte of what is compiled, over many batches and with skipped triangles between them.
TEST(MeshCompile, TablesFaultedInAheadOrGrownPastTheirHintAreTheSame) {
    MeshContent plain;
    plain.triangles = triangleGrid(160);  // 51,200 triangles: records of several huge pages
    for (size_t i = 0; i < plain.triangles.size(); ++i) {
        SourceTriangle& t = plain.triangles[i];
        for (Vec3f& p : t.positions) p.z = 0.01f * p.x * p.y;
        t.materialIndex = uint32_t(i % 2);
        // This leaves out 52 triangles and keeps 51,148, whose 112-byte records come to about 5.7
        // MB.
        if (i % 997 == 5) t.positions[1] = t.positions[0];
    }
    // The reference is compiled without exact hints; both hinted runs are measured against it.
    plain.exactHints = false;
    TriangleMesh reference;
    ASSERT_TRUE(compileTriangles(reference, plain));
    const uint32_t corners = uint32_t(3 * plain.triangles.size());
    // The first hint is 153,600, three times the number of triangles, so it overestimates. The
    // second is 15,360, well under the 51,148 that are kept, so the tables have to grow while
    // compiling.
    for (const uint32_t hint : {corners, corners / 10}) {
        MeshContent hinted = plain;
        hinted.triangleHint = hint;
        TriangleMesh mesh;
        ASSERT_TRUE(compileTriangles(mesh, hinted));
        EXPECT_EQ(mesh.triangleCount, reference.triangleCount) << "hint " << hint;
        EXPECT_TRUE(sameTable(mesh.primitives, reference.primitives)) << "hint " << hint;
        EXPECT_TRUE(sameTable(mesh.uvSets, reference.uvSets)) << "hint " << hint;
        EXPECT_TRUE(sameTable(mesh.materialAreas, reference.materialAreas)) << "hint " << hint;
        EXPECT_TRUE(sameTable(mesh.hierarchyNodes, reference.hierarchyNodes)) << "hint " << hint;
        EXPECT_TRUE(sameTable(mesh.leafIds, reference.leafIds)) << "hint " << hint;
        // The sizes are asserted first because the loop indexes both lists with one counter.
        ASSERT_EQ(mesh.primitiveEntries.size(), reference.primitiveEntries.size());
        for (size_t i = 0; i < mesh.primitiveEntries.size(); ++i) {
            ASSERT_EQ(mesh.primitiveEntries[i].reference, reference.primitiveEntries[i].reference) << i;
            ASSERT_EQ(mesh.primitiveEntries[i].area, reference.primitiveEntries[i].area) << i;
        }
    }
}

// The three triangles cover separate ways of being dropped: distinct but collinear vertices, two
// coinciding vertices and a NaN coordinate. With none left, the compile returns false.
TEST(MeshCompile, DegenerateAndNaNTrianglesAreSkippedAndAnEmptyResultIsRejected) {
    MeshContent content;
    content.triangles = {triangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), triangle({0, 0, 0}, {0, 0, 0}, {0, 1, 0}),
                         triangle({kNaN, 0, 0}, {1, 0, 0}, {0, 1, 0})};
    testsupport::LogCapture log;
    TriangleMesh mesh;
    EXPECT_FALSE(compileTriangles(mesh, content));
    // The message is accepted with or without its prefix, and the sum of 1 requires a single
    // report rather than one per skipped triangle.
    EXPECT_EQ(log.count("ERROR     : This source doesn't contain any primitives!") +
                  log.count("This source doesn't contain any primitives!"),
              1);
    // The same mesh object is compiled again after the failure, so a rejected compile must not
    // leave anything behind that spoils the next one.
    content.triangles.push_back(triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    ASSERT_TRUE(compileTriangles(mesh, content));
    EXPECT_EQ(mesh.triangleCount, 1u);
    EXPECT_EQ(mesh.primitives.shared()->size(), 7u);
}

// A holder of the old array, such as a snapshot, must keep seeing the old data. Writing in place
// would shrink held from 56 float4 (8 triangles) to 14 (2 triangles) and change its contents.
TEST(MeshCompile, ArraysHeldBySnapshotsAreReplacedNotWritten) {
    MeshContent content;
    content.triangles = triangleGrid(2);
    TriangleMesh mesh;
    ASSERT_TRUE(compileTriangles(mesh, content));
    const RefPtr<RefVector<Vec4f>> held = mesh.primitives.shared();
    const std::vector<Vec4f> before(held->begin(), held->end());
    const uint64_t stamp = mesh.primitives.stamp();
    content.triangles = triangleGrid(1);
    ASSERT_TRUE(compileTriangles(mesh, content));
    // Comparing addresses is meaningful because held keeps the old array alive, so the new one
    // cannot be allocated in the same place.
    EXPECT_NE(mesh.primitives.shared().get(), held.get());
    ASSERT_EQ(held->size(), before.size());
    EXPECT_EQ(std::memcmp(held->data(), before.data(), before.size() * sizeof(Vec4f)), 0);
    // The stamp has to grow with the replacement, so that a reader comparing stamps notices the
    // new array. The change counter stands at 2 after two successful compiles.
    EXPECT_GT(mesh.primitives.stamp(), stamp);
    EXPECT_EQ(mesh.primitives.shared()->size(), 14u);
    EXPECT_EQ(mesh.changeCounter, 2u);
}

// A compiled mesh is kept on its source, so the second call returns the same object without making
// another primitive source or pulling another record.
TEST(MeshCache, CompilesOnceAndDropsAFailedMesh) {
    FakeMeshLibrary library;
    library[1].triangles = triangleGrid(1);
    library[2].triangles = {triangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0})};
    auto good = library.source(1);
    auto bad = library.source(2);
    RefPtr<TriangleMesh> first = geometry::getCompiledMesh(nullptr, *good, nullptr);
    ASSERT_TRUE(first);
    // The count is taken after the first compile as a baseline, which keeps the test independent
    // of how many pulls one compile needs.
    const int pulled = library[1].recordsPulled;
    EXPECT_EQ(geometry::getCompiledMesh(nullptr, *good, nullptr).get(), first.get());
    EXPECT_EQ(library[1].sourcesMade, 1);
    EXPECT_EQ(library[1].recordsPulled, pulled);

    testsupport::LogCapture log;
    EXPECT_FALSE(geometry::getCompiledMesh(nullptr, *bad, nullptr));
    // The failed mesh must not stay on the source, or later calls would be handed an empty mesh.
    EXPECT_FALSE(bad->mesh);
    EXPECT_TRUE(log.contains("This source doesn't contain any primitives!"));
}

// The flag is already set when the build starts. Cancelling must not be remembered as a result:
// the last call, on the same source but without a flag, has to compile the mesh normally.
TEST(MeshCache, CancelledBuildLeavesNoMesh) {
    FakeMeshLibrary library;
    library[1].triangles = triangleGrid(4);
    auto source = library.source(1);
    const bool cancel = true;
    EXPECT_FALSE(geometry::getCompiledMesh(&cancel, *source, nullptr));
    EXPECT_FALSE(source->mesh);
    EXPECT_TRUE(geometry::getCompiledMesh(nullptr, *source, nullptr));
}

}  // namespace
