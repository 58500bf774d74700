// How the mesh readers follow time: positions of a fixed topology interpolated between samples (the weight
// in double, the blend in float), the polygon arrays of the nearest sample, heterogeneous meshes read sample
// by sample, point counts that differ between samples, and exact samples after an interpolated write.
#include "GeometryReaderSupport.h"

namespace {

using namespace geometrytest;

// The reader's blend: the weight a in double converted to float, then s0 (1 - a) + s1 a in float.
std::vector<Vec3<float>> blend(const std::vector<Vec3<float>>& s0, const std::vector<Vec3<float>>& s1, float time,
                               double t0, double t1) {
    const float a = float((double(time) - t0) / (t1 - t0));
    const float b = 1.0f - a;
    std::vector<Vec3<float>> result;
    for (size_t i = 0; i < std::min(s0.size(), s1.size()); ++i)
        result.push_back({s0[i].x * b + s1[i].x * a, s0[i].y * b + s1[i].y * a, s0[i].z * b + s1[i].z * a});
    return result;
}

std::vector<Vec3<float>> positionsAt(const abc::IPolyMeshSchema& schema, int64_t index) {
    const auto sample = schema.getPositionsProperty().getValue(abc::ISampleSelector(index));
    return toVec3(std::vector<Imath::V3f>(sample.begin(), sample.end()));
}

std::vector<int> faceCountsAt(const abc::IPolyMeshSchema& schema, int64_t index) {
    const auto sample = schema.getFaceCountsProperty().getValue(abc::ISampleSelector(index));
    return std::vector<int>(sample.begin(), sample.end());
}

TEST(AlembicMeshSampling, AHomogeneousMeshInterpolatesBetweenItsSamples) {
    const abc::IObject object = fixtureObject("mesh_animated.abc", "/breathing_cube");
    const abc::IPolyMeshSchema schema = abc::IPolyMesh(object).getSchema();
    ASSERT_EQ(schema.getTopologyVariance(), abc::kHomogeneousTopology);
    const abc::TimeSamplingPtr sampling = schema.getTimeSampling();
    const auto reader = meshReader();

    ASSERT_EQ(reader->readSample(object, float(sampling->getSampleTime(0))), Veltra::kAlembicOk);
    EXPECT_TRUE(reader->attributes.attribute(A_CONSTANT_TOPOLOGY).getBool());
    const RefCounter* counts = reader->attributes.attribute(A_VERTICES_PER_POLY).arrayObject();
    const RefCounter* speeds = reader->attributes.attribute(A_POLY_VERTEX_SPEED).arrayObject();
    EXPECT_NE(speeds, nullptr);
    for (int64_t k : {0, 4, 10}) {
        const double t0 = sampling->getSampleTime(k), t1 = sampling->getSampleTime(k + 1);
        const float halfway = float((t0 + t1) / 2);
        ASSERT_EQ(reader->readSample(object, halfway), Veltra::kAlembicOk);
        EXPECT_EQ(vec3s(*reader, A_VERTICES),
                  blend(positionsAt(schema, k), positionsAt(schema, k + 1), halfway, t0, t1))
            << k;
        EXPECT_NE(vec3s(*reader, A_VERTICES), positionsAt(schema, k));
        EXPECT_EQ(reader->sampleCache[A_VERTICES].lastKey, abc::ArraySampleKey{});
        // The polygon arrays stay those read first: the topology is fixed.
        EXPECT_EQ(reader->attributes.attribute(A_VERTICES_PER_POLY).arrayObject(), counts);
        EXPECT_EQ(reader->attributes.attribute(A_POLY_VERTEX_SPEED).arrayObject(), speeds);
    }
    // Before the first and after the last sample the end samples themselves are read.
    for (const auto& [time, index] : {std::pair{-1.0f, int64_t(0)}, std::pair{10.0f, int64_t(11)}}) {
        ASSERT_EQ(reader->readSample(object, time), Veltra::kAlembicOk);
        EXPECT_EQ(vec3s(*reader, A_VERTICES), positionsAt(schema, index));
        EXPECT_EQ(reader->sampleCache[A_VERTICES].lastKey,
                  schema.getPositionsProperty().getKey(abc::ISampleSelector(index)));
    }
}

TEST(AlembicMeshSampling, AHeterogeneousMeshIsReadAtItsNearestSampleOnly) {
    const abc::IObject object = fixtureObject("mesh_animated.abc", "/growing_strip");
    const abc::IPolyMeshSchema schema = abc::IPolyMesh(object).getSchema();
    ASSERT_EQ(schema.getTopologyVariance(), abc::kHeterogeneousTopology);
    const abc::TimeSamplingPtr sampling = schema.getTimeSampling();
    const abctest::ptree& manifest = *abctest::manifestObject("mesh_animated.abc", "/growing_strip");
    std::map<int64_t, std::vector<int>> manifestCounts;
    for (const auto* fact : abctest::listOf(manifest.get_child("facts.sample_facts"))) {
        std::vector<int>& counts = manifestCounts[fact->get<int64_t>("index")];
        for (const auto* value : abctest::listOf(fact->get_child("face_counts.values")))
            counts.push_back(int(abctest::number(*value)));
    }
    ASSERT_EQ(manifestCounts.size(), 2u);

    const auto reader = meshReader();
    const double step = sampling->getSampleTime(1) - sampling->getSampleTime(0);
    for (int64_t k = 0; k < int64_t(schema.getNumSamples()); ++k) {
        SCOPED_TRACE(k);
        // A quarter of a step after sample k: still nearest to k, and not interpolated.
        const float time = float(sampling->getSampleTime(k) + step / 4);
        ASSERT_EQ(reader->readSample(object, time), Veltra::kAlembicOk);
        EXPECT_FALSE(reader->attributes.attribute(A_CONSTANT_TOPOLOGY).getBool());
        EXPECT_EQ(reader->lastTopologyIndex, k);
        EXPECT_EQ(vec3s(*reader, A_VERTICES), positionsAt(schema, k));
        EXPECT_EQ(ints(*reader, A_VERTICES_PER_POLY), faceCountsAt(schema, k));
        EXPECT_EQ(ints(*reader, A_VERTICES_PER_POLY).size(), size_t(k + 1 + k % 2));
        if (manifestCounts.count(k)) {
            EXPECT_EQ(ints(*reader, A_VERTICES_PER_POLY), manifestCounts[k]);
        }
    }
}

TEST(AlembicMeshSampling, PointCountsThatDifferInterpolateOverTheShorterSample) {
    // 100 points, then 98; one triangle throughout (a homogeneous mesh).
    testsupport::MeshSample first, second;
    for (int i = 0; i < 100; ++i) first.positions.emplace_back(float(i), 0.5f * float(i), -float(i));
    for (int i = 0; i < 98; ++i) second.positions.emplace_back(float(i) + 1.0f, 3.0f, float(i) * 0.25f);
    first.faceCounts = {3};
    first.faceIndices = {0, 1, 2};
    testsupport::AbcFixtureBuilder builder;
    builder.polyMesh(builder.top(), "mesh", {first, second}, {}, builder.uniformSampling(24.0));
    const abc::IObject object = memoryTop(builder.finish()).getChild("mesh");
    const abc::IPolyMeshSchema schema = abc::IPolyMesh(object).getSchema();
    ASSERT_EQ(schema.getTopologyVariance(), abc::kHomogeneousTopology);

    const auto reader = meshReader();
    const float time = frameTime(1) * 0.3f;
    ASSERT_EQ(reader->readSample(object, time), Veltra::kAlembicOk);
    const std::vector<Vec3<float>> positions = vec3s(*reader, A_VERTICES);
    EXPECT_EQ(positions.size(), 98u);
    EXPECT_EQ(positions, blend(toVec3(first.positions), toVec3(second.positions), time, 0.0, 1.0 / 24.0));
}

TEST(AlembicMeshSampling, AnExactSampleAfterAnInterpolatedWriteIsStored) {
    testsupport::MeshSample first = quadStrip(1, 0.0f), second = quadStrip(1, 2.0f);
    second.faceCounts.clear();  // the topology is written with the first sample only
    second.faceIndices.clear();
    testsupport::AbcFixtureBuilder builder;
    builder.polyMesh(builder.top(), "mesh", {first, second}, {}, builder.uniformSampling(24.0));
    const abc::IObject object = memoryTop(builder.finish()).getChild("mesh");
    const auto reader = meshReader();

    ASSERT_EQ(reader->readSample(object, 0.0f), Veltra::kAlembicOk);
    const abc::ArraySampleKey firstKey = reader->sampleCache[A_VERTICES].lastKey;
    EXPECT_NE(firstKey, abc::ArraySampleKey{});
    ASSERT_EQ(reader->readSample(object, frameTime(1) / 2), Veltra::kAlembicOk);
    EXPECT_EQ(vec3s(*reader, A_VERTICES)[0].y, 1.0f);
    // The key of sample 0 equals the one stored before the interpolation, yet the sample is stored again.
    ASSERT_EQ(reader->readSample(object, 0.0f), Veltra::kAlembicOk);
    EXPECT_EQ(vec3s(*reader, A_VERTICES), toVec3(first.positions));
    EXPECT_EQ(reader->sampleCache[A_VERTICES].lastKey, firstKey);
    ASSERT_EQ(reader->readSample(object, frameTime(1)), Veltra::kAlembicOk);
    EXPECT_EQ(vec3s(*reader, A_VERTICES), toVec3(second.positions));
}

TEST(AlembicMeshSampling, TwoSamplesOfOneTimeAreNotBlended) {
    // An acyclic sampling that gives samples 1 and 2 the same time: no weight lies between them.
    testsupport::AbcFixtureBuilder builder;
    const uint32_t sampling =
        builder.sampling(abc::TimeSampling(abc::TimeSamplingType::acyclic(), {0.0, 1.0, 1.0, 2.0}));
    std::vector<testsupport::MeshSample> samples;
    for (int i = 0; i < 4; ++i) samples.push_back(quadStrip(1, float(i)));
    builder.polyMesh(builder.top(), "mesh", samples, {}, sampling);
    const abc::IObject object = memoryTop(builder.finish()).getChild("mesh");
    const auto reader = meshReader();
    ASSERT_EQ(reader->readSample(object, 1.0f), Veltra::kAlembicOk);
    const std::vector<Vec3<float>> positions = vec3s(*reader, A_VERTICES);
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(positions[0].y, 2.0f);  // the floor sample of the time, as read
}

}  // namespace
