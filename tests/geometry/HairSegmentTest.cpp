// Hair strands compiled into segment records: the exact static and moving records, the short-segment skip with
// continuous W, W from segment counts and from pairs, closed strands, the interpolation error and the
// zero-width strand that must not produce inf or NaN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "MeshFixtures.h"
#include "foundation/HalfFloat.h"
#include "geometry/TriangleMesh.h"
#include "testsupport/LogCapture.h"

namespace {

using meshfixtures::ListPrimitiveSource;
using meshfixtures::MeshContent;
using Vec2f = Veltra::Vec2<float>;
using Vec3f = Veltra::Vec3<float>;
using Vec4f = Veltra::Vec4<float>;

// One strand and the arrays it points into.
struct Strand {
    // The first and last vertex at the same position make a closed strand, as the join test uses.
    std::vector<Vec3f> positions;
    // Second shutter key. When empty, record() passes null and the strand is static.
    std::vector<Vec3f> closePositions;
    std::vector<float> widths;
    // One pair per vertex: x is the W where the incoming segment ends, y the W where the outgoing
    // one starts. Segment k therefore runs from wPairs[k].y to wPairs[k + 1].x.
    std::vector<Vec2f> wPairs;
    geometry::HairInterpolationType interpolation = geometry::HairInterpolationType::LENGTH;
    uint32_t interpolationValue = ~0u;  // when set, used instead of interpolation

    // The result holds raw pointers into this strand's vectors, so the strand must stay alive and
    // unchanged while the record is in use. A closePositions or wPairs that is filled needs an
    // entry for each vertex, because only positions sets vertexCount.
    geometry::SourceHair record() const {
        geometry::SourceHair h{};
        h.positions = positions.data();
        h.closePositions = closePositions.empty() ? nullptr : closePositions.data();
        h.uv = {0.25f, 0.75f};
        h.wPairs = wPairs.empty() ? nullptr : wPairs.data();
        h.interpolation = interpolationValue != ~0u ? interpolationValue : static_cast<uint32_t>(interpolation);
        h.widths = widths.data();
        // A single entry is one width for the whole strand; more than one means a width per
        // vertex.
        h.widthPerVertex = widths.size() > 1 ? 1 : 0;
        h.vertexCount = static_cast<uint32_t>(positions.size());
        h.materialIndex = 3;
        h.objectIndex = 1;
        return h;
    }
};

// Result of one compile. The primitive table is copied into data as float4 rows: a static segment
// takes six, a moving one ten, and the sphere added by compile() three.
struct Compiled {
    bool ok = false;
    RefPtr<geometry::TriangleMesh> mesh = makeRef<geometry::TriangleMesh>();
    std::vector<Vec4f> data;

    // Reads the raw bits of one lane (0 to 3 for x to w), since the packed rows hold integers and
    // half pairs, not floats. The row index isn't checked, so tests assert the table size or
    // segment count first where a short table is possible.
    uint32_t word(size_t float4, int lane) const {
        uint32_t w;
        std::memcpy(&w, reinterpret_cast<const char*>(&data[float4]) + 4 * lane, 4);
        return w;
    }
    // W at the start and end of the segment whose six-float4 record starts at float4.
    std::pair<float, float> w(size_t float4) const {
        const uint32_t packed = word(float4 + 5, 1);
        return {halfToFloat(uint16_t(packed & 0xFFFF)), halfToFloat(uint16_t(packed >> 16))};
    }
};

Compiled compile(const std::vector<Strand>& strands, float scale = 1.0f) {
    MeshContent content;
    content.scale = scale;
    for (const Strand& s : strands) content.hairs.push_back(s.record());
    // A sphere (compiled after the hair) keeps a strand without kept segments from failing the compile.
    content.spheres.push_back(meshfixtures::sphere({10, 10, 10}, 1.0f));
    ListPrimitiveSource source(content);
    Compiled result;
    result.ok = result.mesh->compilePrimitives(source, nullptr, nullptr);
    // Without a table, data stays empty.
    if (const auto table = result.mesh->primitives.shared()) result.data.assign(table->begin(), table->end());
    return result;
}

// EXPECT_FLOAT_EQ allows a few units in the last place and takes -0 as equal to 0, which matters
// for negated tangents such as (-1, -0, -0).
void expectVec4(const Vec4f& actual, Vec4f expected, const char* what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
    EXPECT_FLOAT_EQ(actual.w, expected.w) << what;
}

// Packs two halves into one word as the records do: low in bits 0 to 15, high in bits 16 to 31.
// w() unpacks in the same order.
uint32_t halfPair(float low, float high) { return uint32_t(floatToHalf(low)) | uint32_t(floatToHalf(high)) << 16; }

TEST(HairRecord, TwoVertexStrandGivesTheExactStaticRecord) {
    Strand s;
    s.positions = {{1, 0, 0}, {3, 0, 0}};
    s.widths = {0.5f, 0.25f};
    const Compiled c = compile({s}, 2.0f);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.mesh->hairSegmentCount, 1u);
    ASSERT_EQ(c.data.size(), 6u + 3u);
    // Scaled: S = (2,0,0), E = (6,0,0), r0 = 0.5, r1 = 0.25.
    expectVec4(c.data[0], {-1, 0, 0, -2}, "A = -tangent, A.S");
    expectVec4(c.data[1], {1, 0, 0, 6}, "B = tangent, B.E");
    // Dn is D divided by its squared length, 4 / 16 = 0.25, and t0 is Dn.S = 0.25 x 2 = 0.5.
    expectVec4(c.data[2], {0.25f, 0, 0, 0.5f}, "Dn, t0");
    expectVec4(c.data[3], {4, 0, 0, -0.25f}, "D, r1 - r0");
    // The origin is moved back along the axis to parameter 0: 2 - 0.5 x 4 = 0 in x, and the radius
    // there is 0.5 - 0.5 x (-0.25) = 0.625.
    expectVec4(c.data[4], {0, 0, 0, 0.625f}, "S - t0 D, r0 - t0 dr");
    EXPECT_EQ(c.word(5, 0), halfPair(0.25f, 0.75f));
    EXPECT_EQ(c.word(5, 1), halfPair(0.0f, 1.0f));
    EXPECT_EQ(c.word(5, 2), 3u);
    EXPECT_EQ(c.word(5, 3), 1u);
    // Object index 1 makes the count 2, one more than the highest index.
    EXPECT_EQ(c.mesh->objectCount, 2u);
    ASSERT_GE(c.mesh->materialPrimitiveCounts.size(), 4u);
    // The array reaches the strand's material index 3, but the hair segment adds nothing to that
    // material's count.
    EXPECT_EQ(c.mesh->materialPrimitiveCounts[3], 0u);
}

TEST(HairRecord, MovingStrandPutsKeyOneBeforeTheReferenceAndSetsTheTopBit) {
    Strand s;
    s.positions = {{1, 0, 0}, {3, 0, 0}};
    s.closePositions = {{1, 1, 0}, {3, 1, 0}};
    s.widths = {0.5f, 0.25f};
    const Compiled c = compile({s}, 2.0f);
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(c.data.size(), 10u + 3u);
    // The first row mixes two floats, the plane distances -2 and 6, with four halves in its last
    // eight bytes.
    EXPECT_FLOAT_EQ(c.data[0].x, -2.0f);
    EXPECT_FLOAT_EQ(c.data[0].y, 6.0f);
    uint16_t halves[4];
    std::memcpy(halves, reinterpret_cast<const char*>(&c.data[0]) + 8, 8);
    EXPECT_EQ(halves[0], floatToHalf(0.0f));
    // The strand moves one unit in y between the keys, which the scale of 2 turns into 2.
    EXPECT_EQ(halves[1], floatToHalf(2.0f));
    EXPECT_EQ(halves[2], floatToHalf(0.0f));
    EXPECT_EQ(halves[3], 0u);
    expectVec4(c.data[1], {0.25f, 0, 0, 0.5f}, "key 1 Dn, t0");
    expectVec4(c.data[2], {4, 0, 0, -0.25f}, "key 1 D, dr");
    expectVec4(c.data[3], {0, 2, 0, 0.625f}, "key 1 origin");
    // From here the rows follow the static layout shifted by four, so the packed words are in row
    // 9 instead of 5.
    expectVec4(c.data[4], {-1, 0, 0, -2}, "key 0 start plane");
    EXPECT_EQ(c.word(9, 2), 3u | 0x80000000u);
    // Four float4 precede the reference: 4 x 8 + 3.
    const std::vector<uint32_t> leaves(c.mesh->leafIds.shared()->begin(), c.mesh->leafIds.shared()->end());
    EXPECT_NE(std::find(leaves.begin(), leaves.end(), 4u * 8u + 3u), leaves.end());
}

// The ends differ by about 0.000001 and 0.00002 between the keys, small enough to count as no
// motion: six rows are written and the material word has no top bit.
TEST(HairRecord, CloseEnoughShutterPositionsGiveAStaticRecord) {
    Strand s;
    s.positions = {{1, 0, 0}, {3, 0, 0}};
    s.closePositions = {{1.000001f, 0, 0}, {3.00002f, 0, 0}};
    s.widths = {0.5f};
    const Compiled c = compile({s});
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(c.data.size(), 6u + 3u);
    EXPECT_EQ(c.word(5, 2), 3u);
    // One width for all: both radii are half of it.
    EXPECT_FLOAT_EQ(c.data[3].w, 0.0f);
    EXPECT_FLOAT_EQ(c.data[4].w, 0.25f);
}

TEST(HairWalk, ShortSegmentIsSkippedAndWStaysContinuous) {
    Strand s;
    s.positions = {{0, 0, 0}, {1, 0, 0}, {1.0005f, 0, 0}, {2.0005f, 0, 0}};
    s.widths = {1, 1, 1, 1};
    const Compiled c = compile({s});
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(c.mesh->hairSegmentCount, 2u);
    // The skipped length still counts in the total, 2.0005, but doesn't advance the running W. The
    // second segment thus starts at 1 / total, where the first ended, and finishes at 2 / total,
    // slightly below 1.
    const float total = 1.0f + 0.0005f + 1.0f;
    EXPECT_EQ(c.word(5, 1), halfPair(0.0f, 1.0f / total));
    EXPECT_EQ(c.word(11, 1), halfPair(1.0f / total, 1.0f / total + 1.0f / total));
    // The kept segment after the gap starts at the skipped segment's end vertex.
    EXPECT_FLOAT_EQ(c.data[6].w, -1.0005f);
}

TEST(HairWalk, SegmentsInterpolationStepsEvenlyAndPairsOverrideIt) {
    Strand s;
    s.positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    s.widths = {0.1f};
    s.interpolation = geometry::HairInterpolationType::SEGMENTS;
    const Compiled even = compile({s});
    ASSERT_EQ(even.mesh->hairSegmentCount, 4u);
    // Multiples of 0.25 are exact as halves, so the pairs can be compared without a tolerance.
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(even.w(6 * k), std::make_pair(0.25f * k, 0.25f * (k + 1))) << k;

    // The 9s must never show up: no segment ends at the first vertex and none starts at the last,
    // so the first x and the last y go unread. The strand still asks for SEGMENTS, which the pairs
    // override.
    s.wPairs = {{9, 0.5f}, {0.25f, 0.75f}, {0, 0}, {0, 0}, {1, 9}};
    const Compiled paired = compile({s});
    EXPECT_EQ(paired.w(0), std::make_pair(0.5f, 0.25f));
    EXPECT_EQ(paired.w(6), std::make_pair(0.75f, 0.0f));
    // Row 18 is the fourth segment, from y of pair 3 to x of pair 4.
    EXPECT_EQ(paired.w(18), std::make_pair(0.0f, 1.0f));
}

TEST(HairWalk, ClosedStrandTakesBothEndTangentsAcrossTheJoin) {
    Strand s;
    s.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    s.widths = {0.1f};
    const Compiled c = compile({s});
    ASSERT_EQ(c.mesh->hairSegmentCount, 4u);
    // P[1] - P[n-2] = (1, -1, 0).
    const float h = std::sqrt(0.5f);
    expectVec4(c.data[0], {-h, h, 0, 0}, "first start plane");
    // Row 19 is the end plane of the fourth segment. Its normal is the exact opposite of the first
    // start plane's, so both segments are cut by the same plane at the join.
    EXPECT_FLOAT_EQ(c.data[18 + 1].x, h);
    EXPECT_FLOAT_EQ(c.data[18 + 1].y, -h);
}

TEST(HairWalk, InvalidInterpolationTypeDropsTheMesh) {
    testsupport::LogCapture log;
    Strand s;
    s.positions = {{0, 0, 0}, {1, 0, 0}};
    s.widths = {0.1f};
    // Goes through the raw value because the enum field is bypassed whenever this isn't ~0u.
    s.interpolationValue = 7;
    EXPECT_FALSE(compile({s}).ok);
    EXPECT_EQ(log.count("Invalid hair interpolation type"), 1);

    // Pairs need no interpolation type; a strand without kept segments never reaches the check.
    s.wPairs = {{0, 0}, {1, 1}};
    EXPECT_TRUE(compile({s}).ok);
    s.wPairs.clear();
    // The only segment is 0.00001 long, so it is skipped and the invalid 7 is never looked at; the
    // log count stays at 1.
    s.positions = {{0, 0, 0}, {0.00001f, 0, 0}};
    EXPECT_TRUE(compile({s}).ok);
    EXPECT_EQ(log.count("Invalid hair interpolation type"), 1);
}

// Two divisions are at risk here: the repeated vertex gives a segment of length zero, which must
// be skipped before its direction is divided by that length, and all radii are zero.
TEST(HairWalk, ZeroWidthStrandWithARepeatedVertexWritesOnlyFiniteValues) {
    Strand s;
    s.positions = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    s.widths = {0, 0, 0, 0};
    const Compiled c = compile({s});
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.mesh->hairSegmentCount, 2u);
    // Twelve rows are the two kept segments; the sphere's rows after them aren't checked.
    for (size_t i = 0; i < 12; ++i) {
        // Packed halves and integers read as floats can have any bit pattern, NaN included, so
        // they say nothing about the geometry.
        if (i % 6 == 5) continue;  // the packed words
        for (float v : {c.data[i].x, c.data[i].y, c.data[i].z, c.data[i].w})
            EXPECT_TRUE(std::isfinite(v)) << "float4 " << i;
    }
}

TEST(HairWalk, StrandsOfFewerThanTwoVerticesAreIgnored) {
    Strand one;
    one.positions = {{0, 0, 0}};
    one.widths = {1};
    const Compiled c = compile({one});
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.mesh->hairSegmentCount, 0u);
    // The strand carries object index 1, which would make this 2 as in the static record test. An
    // ignored strand doesn't raise the count.
    EXPECT_EQ(c.mesh->objectCount, 1u);
}

}  // namespace
