// Arrays above a million elements, whose conversions run in chunks across threads: interpolated positions,
// (u, v) as (u, v, 0), the uniform and the indexed vertex expansions equal the one-thread loops element for
// element.
#include "GeometryReaderSupport.h"

namespace {

using namespace geometrytest;

// Two samples of one mesh are read at a time between them, and a plain loop over the source data
// recomputes the value expected for each element. Sizes are asserted before a loop that indexes by
// them, so a short array ends the test instead of being read past its end.
TEST(AlembicLargeMeshArrays, ChunkedConversionsEqualTheOneThreadLoops) {
    constexpr int kQuads = 250'001;       // 1,000,004 face vertices
    constexpr int kPoints = 1'000'003;    // more than the strip uses
    constexpr uint32_t kUvs = 1'000'001;  // values of the indexed vertex-scoped set
    testsupport::MeshSample first = quadStrip(kQuads), second;
    // Pads the strip with points no face uses, so the position array passes a million elements as
    // well.
    for (int i = int(first.positions.size()); i < kPoints; ++i) first.positions.emplace_back(float(i), 0.0f, 0.0f);
    for (int i = 0; i < kPoints; ++i) {
        const Imath::V3f& p = first.positions[size_t(i)];
        // Each axis changes in its own way and z depends on i % 7, so swapped components or
        // elements taken from a neighbour would show.
        second.positions.emplace_back(p.x * 2.0f + 1.0f, p.y - 3.0f, p.z + float(i % 7));
    }
    std::vector<Imath::V2f> faceUvs, pointUvs;
    for (int i = 0; i < kQuads; ++i) faceUvs.emplace_back(float(i), 0.5f);
    for (uint32_t i = 0; i < kUvs; ++i) pointUvs.emplace_back(float(i) * 0.25f, -float(i));
    std::vector<uint32_t> pointIndices;
    // The product needs 64 bits: 1,000,002 * 7919 is 7,919,015,838, above the 32-bit range.
    // Neighbouring points get distant values: point 1 gives 7919, point 127 gives 1,005,713 -
    // 1,000,001 = 5712.
    for (int p = 0; p < kPoints; ++p) pointIndices.push_back(uint32_t((uint64_t(p) * 7919) % kUvs));

    testsupport::AbcFixtureBuilder builder;
    builder.polyMesh(builder.top(), "mesh", {first, second},
                     {param("uv", kV2f, "uni", faceUvs, {}, "vector"),
                      param("uv2", kV2f, "vtx", pointUvs, pointIndices, "vector")},
                     builder.uniformSampling(24.0));
    const abc::IObject object = memoryTop(builder.finish()).getChild("mesh");
    const auto reader = meshReader();
    // Set before the read, which then delivers this set in the attributes ending in _2.
    reader->secondUvSetName = "uv2";
    const float time = frameTime(1) * 0.375f;
    ASSERT_EQ(reader->readSample(object, time), Veltra::kAlembicOk);

    const std::vector<Vec3<float>> positions = vec3s(*reader, A_VERTICES);
    ASSERT_EQ(positions.size(), size_t(kPoints));
    // Must repeat the reader's arithmetic, weight in double and blend in float, because the
    // comparison below is exact. Here a is about 0.375.
    const float a = float((double(time) - 0.0) / (1.0 / 24.0 - 0.0)), b = 1.0f - a;
    // Mismatches are counted, so a failure prints one line rather than up to a million.
    size_t wrongPositions = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        const Imath::V3f& s0 = first.positions[i];
        const Imath::V3f& s1 = second.positions[i];
        const Vec3<float> blended{s0.x * b + s1.x * a, s0.y * b + s1.y * a, s0.z * b + s1.z * a};
        wrongPositions += positions[i] != blended;
    }
    EXPECT_EQ(wrongPositions, 0u);

    const std::vector<int> faceVertices = ints(*reader, A_POLY_VERTEX_INDICES);
    ASSERT_EQ(faceVertices.size(), size_t(4 * kQuads));
    const std::vector<int> uniform = ints(*reader, A_POLY_UVW_INDICES);
    ASSERT_EQ(uniform.size(), faceVertices.size());
    size_t wrongUniform = 0;
    // Without indices a uniform value belongs to its quad: corners 4 to 7 give 1, the last corner,
    // 1,000,003, gives 250,000.
    for (size_t i = 0; i < uniform.size(); ++i) wrongUniform += uniform[i] != int(i / 4);
    EXPECT_EQ(wrongUniform, 0u);

    const std::vector<int> byPoint = ints(*reader, A_POLY_UVW_INDICES_2);
    ASSERT_EQ(byPoint.size(), faceVertices.size());
    size_t wrongByPoint = 0;
    // A corner leads to its point and the point to its value index, so a corner on point 127
    // expects 5712.
    for (size_t i = 0; i < byPoint.size(); ++i)
        wrongByPoint += byPoint[i] != int(pointIndices[size_t(faceVertices[i])]);
    EXPECT_EQ(wrongByPoint, 0u);

    const std::vector<Vec3<float>> uvs = vec3s(*reader, A_UVWS_2);
    ASSERT_EQ(uvs.size(), size_t(kUvs));
    size_t wrongUvs = 0;
    // The values stay as written, one per source value and not one per corner; the indices do the
    // expansion.
    for (size_t i = 0; i < uvs.size(); ++i) wrongUvs += uvs[i] != Vec3<float>{pointUvs[i].x, pointUvs[i].y, 0.0f};
    EXPECT_EQ(wrongUvs, 0u);
}

}  // namespace
