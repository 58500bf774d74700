// The points reader: points.abc's particles at and between their samples and its static spheres, radii from
// the widths as stored (1 without widths), sphere UVs, names with their own index arrays, constant points
// read once, and the failed reads (counts the sphere check refuses, a damaged sample).
#include <optional>

#include "GeometryReaderSupport.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace geometrytest;
using testsupport::AbcFixtureBuilder;
using testsupport::GeomParam;

// Brings Alembic's sample into the vector type of the reader's attributes, so the two can be
// compared exactly. Positions and velocities have different Alembic traits, hence the second
// overload.
std::vector<Vec3<float>> vec3sOf(const abc::TypedArraySample<abc::P3fTPTraits>& sample) {
    return toVec3(std::vector<Imath::V3f>(sample.begin(), sample.end()));
}
std::vector<Vec3<float>> vec3sOf(const abc::TypedArraySample<abc::V3fTPTraits>& sample) {
    return toVec3(std::vector<Imath::V3f>(sample.begin(), sample.end()));
}
// The manifest stores numbers as double; the cast to float rounds them as the archive's values
// are, which makes exact comparison possible.
Vec3<float> pointVec3Of(const abctest::ptree& node) {
    const std::vector<const abctest::ptree*> xyz = abctest::listOf(node);
    return {float(abctest::number(*xyz[0])), float(abctest::number(*xyz[1])), float(abctest::number(*xyz[2]))};
}

// Three points "/pts" with params.
abc::IObject builtPoints(const std::vector<GeomParam>& params = {}) {
    // Three points on the x axis with one id each. A parameter given by the caller is thus per
    // point when it has three values.
    testsupport::PointsSample sample;
    sample.positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    sample.ids = {0, 1, 2};
    AbcFixtureBuilder builder;
    builder.points(builder.top(), "pts", {sample}, params);
    return memoryTop(builder.finish()).getChild("pts");
}

TEST(AlembicPointsReader, TheParticlesOfPointsAbcAtAndBetweenTheirSamples) {
    const abc::IObject object = fixtureObject("points.abc", "/points_xf/particles");
    const abc::IPointsSchema schema = abc::IPoints(object).getSchema();
    const abc::TimeSamplingPtr sampling = schema.getTimeSampling();
    const abctest::ptree& manifest = *abctest::manifestObject("points.abc", "/points_xf/particles");
    const std::vector<const abctest::ptree*> facts = abctest::listOf(manifest.get_child("facts.sample_facts"));
    ASSERT_EQ(facts.size(), 10u);
    // One reader for all samples: it has to replace its arrays each time, as the number of points
    // grows from sample to sample.
    const auto reader = meshReader();
    for (size_t k = 0; k < facts.size(); ++k) {
        SCOPED_TRACE(k);
        const abctest::ptree& fact = *facts[k];
        const size_t count = fact.get<size_t>("point_count");
        // The particle count grows by three per sample, from 5 at k = 0 to 32 at k = 9.
        // Interpolating between two samples would thus have no partner for the new points.
        EXPECT_EQ(count, 5 + 3 * k);
        const abc::ISampleSelector sample{int64_t(k)};
        // The expected arrays come straight from the Alembic schema by sample index, without going
        // through the reader under test.
        const std::vector<Vec3<float>> centres = vec3sOf(schema.getPositionsProperty().getValue(sample));
        const auto widths = schema.getWidthsParam().getValueProperty().getValue(sample);
        const std::vector<Vec3<float>> speeds = vec3sOf(schema.getVelocitiesProperty().getValue(sample));
        // On the sample and nearer to it from either side: that sample, nothing interpolated.
        const double t = sampling->getSampleTime(int64_t(k)), step = 1.0 / 24.0;
        // An offset of 0.3 steps stays below half a step, so sample k remains the nearest one on
        // both sides.
        for (const double time : {t, t - 0.3 * step, t + 0.3 * step}) {
            if (time < sampling->getSampleTime(0) - 0.5 * step) continue;
            ASSERT_EQ(reader->readSample(object, float(time)), Veltra::kAlembicOk);
            const std::vector<Vec3<float>> read = vec3s(*reader, A_SPHERE_CENTERS);
            ASSERT_EQ(read.size(), count);
            EXPECT_EQ(read, centres);
            // The manifest is a second source beside the Alembic read: both could otherwise agree
            // on the wrong sample.
            EXPECT_EQ(read.front(), pointVec3Of(fact.get_child("first_point")));
            EXPECT_EQ(read.back(), pointVec3Of(fact.get_child("last_point")));
            const std::vector<float> radii = floats(*reader, A_SPHERE_RADIUSES);
            // Widths are taken over as radii unchanged, without halving them.
            EXPECT_EQ(radii, std::vector<float>(widths.begin(), widths.end()));
            EXPECT_EQ(radii.front(), float(fact.get<double>("first_width")));
            EXPECT_EQ(radii.back(), float(fact.get<double>("last_width")));
            EXPECT_EQ(vec3s(*reader, A_SPHERE_SPEED), speeds);
            EXPECT_EQ(speeds.size(), fact.get<size_t>("velocity_count"));
        }
    }
    EXPECT_TRUE(reader->isVarying(A_SPHERE_RADIUSES));
}

TEST(AlembicPointsReader, TheStaticSpheresOfPointsAbc) {
    const auto reader = meshReader();
    ASSERT_EQ(reader->readSample(fixtureObject("points.abc", "/points_xf/spheres"), 0.0f), Veltra::kAlembicOk);
    EXPECT_EQ(vec3s(*reader, A_SPHERE_CENTERS), (std::vector<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    // One stored radius for three centres: a single value stands for all spheres and isn't
    // repeated per point.
    EXPECT_EQ(floats(*reader, A_SPHERE_RADIUSES), std::vector<float>{0.5f});
    EXPECT_EQ(vec2s(*reader, A_SPHERE_UVS), (std::vector<Vec2<float>>{{0, 0}, {0.5f, 0}, {0, 0.5f}}));
    // Radii and UVs count as varying even for this static object.
    EXPECT_TRUE(reader->isVarying(A_SPHERE_RADIUSES));
    EXPECT_TRUE(reader->isVarying(A_SPHERE_UVS));
    // Without velocities in the archive the speed attribute stays empty instead of being filled
    // with zeros.
    EXPECT_FALSE(holds(*reader, A_SPHERE_SPEED));
}

TEST(AlembicPointsReader, RadiiAndUvsAreTheStoredValues) {
    using V = Vec2<float>;
    // A row without radii expects the whole read to fail, while empty uvs only mean that no UVs
    // are stored.
    struct Row {
        const char* name;
        std::vector<GeomParam> params;
        int unit;
        std::optional<std::vector<float>> radii;  // none: the read fails
        std::vector<V> uvs;
    };
    const std::vector<V> threeUvs{{0, 0}, {0.5f, 0}, {1, 0}};
    // Radii must number one or as many as the points, counted as stored and not as indexed: 0.3
    // with indices 0, 0, 0 passes as a single value, but two values with indices 0, 1, 1 are
    // refused although they name a width for each point. UVs of a wrong count fail the read,
    // whereas a parameter of a wrong type is treated as absent.
    const Row rows[] = {
        {"no widths", {}, 4, std::vector<float>{1, 1, 1}, {}},
        {"no widths, centimetres", {}, 2, std::vector<float>{1, 1, 1}, {}},
        {"one width per point, not halved", {param(".widths", kFloat, "var", std::vector<float>{0.2f, 0.4f, 0.6f})}, 4,
         std::vector<float>{0.2f, 0.4f, 0.6f}, {}},
        {"one width for all", {param(".widths", kFloat, "con", std::vector<float>{0.3f})}, 4, std::vector<float>{0.3f},
         {}},
        {"indexed: one stored value", {param(".widths", kFloat, "var", std::vector<float>{0.3f}, {0, 0, 0})}, 4,
         std::vector<float>{0.3f}, {}},
        {"indexed: two stored values", {param(".widths", kFloat, "var", std::vector<float>{0.3f, 0.4f}, {0, 1, 1})},
         4, std::nullopt, {}},
        {"two widths for three points", {param(".widths", kFloat, "var", std::vector<float>{0.3f, 0.4f})}, 4,
         std::nullopt, {}},
        {"one UV per point", {param("veltrarender_sphere_uvs", kV2f, "var", threeUvs, {}, "vector")}, 4,
         std::vector<float>{1, 1, 1}, threeUvs},
        {"UVs of another count",
         {param("veltrarender_sphere_uvs", kV2f, "var", std::vector<V>{{0, 0}, {1, 1}}, {}, "vector")}, 4,
         std::nullopt, {}},
        {"UVs of another type", {param("veltrarender_sphere_uvs", kFloat, "var", std::vector<float>{0, 1})}, 4,
         std::vector<float>{1, 1, 1}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto reader = meshReader();
        // Set before the read. The first two rows differ only in this unit and both expect radius
        // 1, so the default radius doesn't depend on the scale.
        reader->attributes.attribute(A_GEOIMP_SCALE_UNIT).setInt(row.unit);
        testsupport::LogCapture log;
        const AlembicStatus status = reader->readSample(builtPoints(row.params), 0.0f);
        if (!row.radii) {
            EXPECT_EQ(status, Veltra::kAlembicInvalidMesh);
            // Exactly one line, naming the object by its path.
            EXPECT_EQ(log.lines(), std::vector<std::string>{"Parsing of particles failed: /pts"});
            // A refused read stores nothing, not even the centres, which were valid on their own.
            EXPECT_FALSE(holds(*reader, A_SPHERE_CENTERS));
            EXPECT_FALSE(holds(*reader, A_SPHERE_RADIUSES));
            // The sample index is recorded although the read failed: the data could be read and
            // was refused only by the check of the counts.
            EXPECT_EQ(reader->lastTopologyIndex, 0);
            continue;
        }
        ASSERT_EQ(status, Veltra::kAlembicOk);
        // Also holds for the UVs of another type, which are skipped without a message.
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(vec3s(*reader, A_SPHERE_CENTERS).size(), 3u);
        // The optional can be dereferenced here because rows without radii have left the loop body
        // above.
        EXPECT_EQ(floats(*reader, A_SPHERE_RADIUSES), *row.radii);
        EXPECT_EQ(vec2s(*reader, A_SPHERE_UVS), row.uvs);
    }
}

TEST(AlembicPointsReader, MaterialAndObjectNamesFillTheirOwnIndexArrays) {
    const auto reader = meshReader();
    // Builds a uniform string parameter with its indices, the form in which material and object
    // names are given.
    auto names = [](const std::string& name, std::vector<std::string> values, std::vector<uint32_t> indices) {
        return GeomParam{name, kString, "uni", "", {testsupport::ParamSample::ofStrings(values, indices)}, 0};
    };
    ASSERT_EQ(reader->readSample(builtPoints({names("veltrarender_materialids", {"red", "blue"}, {1, 0, 1}),
                                              names("veltrarender_objectids", {"rock"}, {0, 0, 0})}),
                                 0.0f),
              Veltra::kAlembicOk);
    // Names keep their stored order, and the indices select from them: points 0 and 2 are "blue",
    // point 1 is "red".
    EXPECT_EQ(strings(*reader, A_MATERIAL_NAMES), (std::vector<std::string>{"red", "blue"}));
    EXPECT_EQ(strings(*reader, A_OBJECT_NAMES), std::vector<std::string>{"rock"});
    EXPECT_EQ(ints(*reader, A_SPHERE_MATERIAL_INDICES), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(ints(*reader, A_SPHERE_OBJECT_INDICES), (std::vector<int>{0, 0, 0}));
    // The same parameter names also serve other kinds of geometry. For points, only the sphere
    // index arrays may be filled.
    EXPECT_FALSE(holds(*reader, A_HAIR_MATERIAL_INDICES));
    EXPECT_FALSE(holds(*reader, A_POLY_OBJECT_INDICES));
}

TEST(AlembicPointsReader, ConstantPointsReadTheFirstSampleAtEveryTime) {
    testsupport::PointsSample first, second;
    first.positions = {{0, 0, 0}, {1, 0, 0}};
    first.ids = {4, 5};
    first.velocities = {{1, 0, 0}, {1, 0, 0}};
    second.velocities = {{0, 2, 0}, {0, 2, 0}};  // positions and ids repeat the first sample's
    AbcFixtureBuilder builder;
    builder.points(builder.top(), "pts", {first, second}, {}, builder.uniformSampling(24.0));
    const abc::IObject object = memoryTop(builder.finish()).getChild("pts");
    // Checks what the test rests on: constant positions beside changing velocities. If the
    // velocities were constant too, reading the wrong sample couldn't be seen.
    ASSERT_TRUE(abc::IPoints(object).getSchema().getPositionsProperty().isConstant());
    ASSERT_FALSE(abc::IPoints(object).getSchema().getVelocitiesProperty().isConstant());

    const auto reader = meshReader();
    // Starts at the second frame, so the first result can't be left over from a read at time 0,
    // and returns to it after time 0 to show that nothing depends on the order.
    for (const float time : {frameTime(1), 0.0f, frameTime(1)}) {
        ASSERT_EQ(reader->readSample(object, time), Veltra::kAlembicOk);
        // These are the velocities of the first sample even at the second frame, where the archive
        // holds (0, 2, 0): constant positions settle the sample for the whole object.
        EXPECT_EQ(vec3s(*reader, A_SPHERE_SPEED), (std::vector<Vec3<float>>{{1, 0, 0}, {1, 0, 0}}));
        EXPECT_EQ(reader->lastTopologyIndex, 0);
    }
}

TEST(AlembicPointsReader, ADamagedSampleGivesItsErrorLineAndKeepsTheSampleIndex) {
    testsupport::PointsSample sample;
    // Six different values that float represents exactly, so their bytes can serve as a pattern
    // that stands out in the archive.
    sample.positions = {{0.25f, 0.5f, 0.75f}, {1.25f, 1.5f, 1.75f}};
    sample.ids = {1, 2};
    AbcFixtureBuilder builder;
    builder.points(builder.top(), "pts", {sample});
    std::vector<uint8_t> bytes = builder.finish();
    // The positions once more as consecutive floats, in the order in which the sample stores them.
    const float pattern[] = {0.25f, 0.5f, 0.75f, 1.25f, 1.5f, 1.75f};
    // The damage has to be done on the bytes before the archive is opened from them. The assertion
    // stops the test if the sample couldn't be changed, as an intact archive would read without
    // error.
    ASSERT_TRUE(shortenSample(bytes, pattern));

    const auto reader = meshReader();
    testsupport::LogCapture log;
    // The damage ends as a status, not as an exception that leaves readSample.
    EXPECT_EQ(reader->readSample(memoryTop(bytes).getChild("pts"), 0.0f), Veltra::kAlembicInvalidMesh);
    const std::vector<std::string> lines = log.lines();
    // Two lines in this order: first the cause, naming the archive, then the reader's own line
    // with the object's path. The first is searched only for its beginning, as the rest describes
    // the damage.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Damaged Alembic archive 'test.abc'"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "Parsing of particles failed: /pts");
    EXPECT_FALSE(holds(*reader, A_SPHERE_CENTERS));
    // Unlike the refused counts above, which leave 0, a sample that couldn't be read leaves the
    // index as it was on a fresh reader.
    EXPECT_EQ(reader->lastTopologyIndex, AlembicGeometryReader::kNoTopologyIndex);
}

}  // namespace
