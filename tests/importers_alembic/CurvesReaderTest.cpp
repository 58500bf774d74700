// The curves reader: curves.abc's hair between samples, widths as diameters per vertex (the import default
// over the unit without widths), one UV per curve, W coordinates and the interpolation type, the data that
// would read past its arrays, and the failed reads (counts beyond the positions, a damaged sample).
#include <algorithm>
#include <functional>
#include <optional>
#include <type_traits>

#include "GeometryReaderSupport.h"
#include "testsupport/LogCapture.h"

namespace {

using namespace geometrytest;
using testsupport::AbcFixtureBuilder;
using testsupport::GeomParam;

// None of the widths or defaults in the rows equals 9, so finding it afterwards proves that the
// reader wrote nothing.
constexpr float kUnchanged = 9.0f;

// A V2f parameter as the exporters write them (interpretation "vector").
GeomParam v2fParam(const std::string& name, const std::string& scope, const std::vector<Vec2<float>>& values,
                   std::vector<uint32_t> indices = {}) {
    return param(name, kV2f, scope, values, std::move(indices), "vector");
}

// A linear curves object "/curves" with a point per vertex of counts, its parameters and what extra writes.
abc::IObject builtCurves(const std::vector<int32_t>& counts, const std::vector<GeomParam>& params = {},
                         const std::function<void(AbcFixtureBuilder&, const testsupport::SchemaObject&)>& extra = {}) {
    testsupport::CurvesSample sample;
    sample.numVertices = counts;
    sample.type = abc::kLinear;
    sample.basis = abc::kNoBasis;
    int32_t points = 0;
    // A negative count adds no points, so it can't shrink the total of the other curves.
    for (int32_t c : counts) points += std::max(c, 0);
    for (int32_t i = 0; i < points; ++i) sample.positions.emplace_back(float(i), 0.0f, 0.0f);
    AbcFixtureBuilder builder;
    const testsupport::SchemaObject made = builder.curves(builder.top(), "curves", {sample}, params);
    // The callback has to run before finish() turns the builder's content into bytes, or its
    // properties would be missing from the archive.
    if (extra) extra(builder, made);
    return memoryTop(builder.finish()).getChild("curves");
}

// A reader that holds counts and, for attribute id, a value the cache rule lets be replaced.
template <typename Element>
RefPtr<AlembicGeometryReader> readerWith(const std::vector<int>& counts, AttributeId id, Element unchanged) {
    auto reader = meshReader();
    // The tests call the width and UV setters directly, without readSample, so the vertex counts
    // those setters work with must be put in place here.
    reader->attributes.attribute(A_VERTICES_PER_HAIR).setIntArray(
        makeRef<ConstRefArray<int>>(counts.data(), counts.size()));
    // The element type picks the attribute setter at compile time; the branch not taken is
    // discarded, as its array type would not accept a pointer to this element.
    if constexpr (std::is_same_v<Element, float>)
        reader->attributes.attribute(id).setFloatArray(makeRef<ConstRefArray<float>>(&unchanged, 1));
    else
        reader->attributes.attribute(id).setFloat2Array(makeRef<ConstRefArray<Vec2<float>>>(&unchanged, 1));
    // An array that is present and not marked as varying is taken as already read. Without this
    // flag the setter would keep the old value in each row, not just in those that expect it.
    reader->sampleCache[id].varying = true;
    return reader;
}

TEST(AlembicCurvesReader, WidthsBecomeOneDiameterPerHairVertex) {
    // Each row runs one width parameter through setCurvesVertexWidth against a reader that already
    // holds kUnchanged.
    struct Row {
        const char* name;
        std::vector<int32_t> counts;
        std::vector<GeomParam> params;
        // The rows use 4 for metres and 2 for centimetres.
        int unit;
        std::vector<float> expected;  // {kUnchanged}: the attribute keeps its value
    };
    const std::vector<float> two{0.1f, 0.2f};
    // The default width is 0.0001 metres divided by the unit, so centimetres give 0.0001 / 0.01 =
    // 0.01. Uniform widths repeat per vertex: counts {1, 2} with indices {1, 0} give 0.2 once and
    // 0.1 twice, and a curve without vertices uses up its width without adding a value. A constant
    // width stays a single value, the first one stored. Data that doesn't fit the curves is
    // refused as a whole, never filled in part.
    const Row rows[] = {
        {"no widths, metres", {3, 2}, {}, 4, {0.0001f}},
        {"no widths, centimetres", {3, 2}, {}, 2, {0.01f}},
        {"uniform", {3, 2}, {param("width", kFloat, "uni", two)}, 4, {0.1f, 0.1f, 0.1f, 0.2f, 0.2f}},
        {"uniform with an empty curve",
         {3, 0, 2},
         {param("width", kFloat, "uni", std::vector<float>{0.1f, 0.5f, 0.2f})},
         4, {0.1f, 0.1f, 0.1f, 0.2f, 0.2f}},
        {"uniform indexed", {1, 2}, {param("width", kFloat, "uni", two, {1, 0})}, 4, {0.2f, 0.1f, 0.1f}},
        {"constant", {3, 2}, {param("width", kFloat, "con", std::vector<float>{0.3f, 0.7f})}, 4, {0.3f}},
        {"constant without values", {3, 2}, {param("width", kFloat, "con", std::vector<float>{})}, 4, {0.0001f}},
        {"vertex", {2, 1}, {param("width", kFloat, "vtx", std::vector<float>{0.1f, 0.2f, 0.3f})}, 4,
         {0.1f, 0.2f, 0.3f}},
        {"vertex indexed", {2, 1}, {param("width", kFloat, "vtx", two, {1, 1, 0})}, 4, {0.2f, 0.2f, 0.1f}},
        {"uniform, fewer values than curves", {3, 2}, {param("width", kFloat, "uni", std::vector<float>{0.1f})}, 4,
         {kUnchanged}},
        {"uniform, an index past the values", {3, 2}, {param("width", kFloat, "uni", two, {0, 2})}, 4,
         {kUnchanged}},
        {"uniform, another index count", {3, 2}, {param("width", kFloat, "uni", two, {0})}, 4, {kUnchanged}},
        {"vertex, an index past the values", {2, 1}, {param("width", kFloat, "vtx", two, {0, 1, 7})}, 4,
         {kUnchanged}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const abc::IObject object = builtCurves(row.counts, row.params);
        const auto reader = readerWith<float>(std::vector<int>(row.counts.begin(), row.counts.end()),
                                              A_HAIR_THICKNESS, kUnchanged);
        reader->attributes.attribute(A_GEOIMP_SCALE_UNIT).setInt(row.unit);
        // The temporary ICurves lives until the end of this statement, so the parameter taken from
        // its schema stays valid during the call.
        reader->setCurvesVertexWidth<float>(abc::ICurves(object).getSchema().getWidthsParam(),
                                            abc::ISampleSelector(0), A_HAIR_THICKNESS);
        EXPECT_EQ(floats(*reader, A_HAIR_THICKNESS), row.expected);
    }
}

TEST(AlembicCurvesReader, ConstantWidthsAreReadOnceButTheDefaultEveryTime) {
    const abc::IObject object = builtCurves({3, 2}, {param("width", kFloat, "uni", std::vector<float>{0.1f, 0.2f})});
    const auto reader = meshReader();
    reader->attributes.attribute(A_VERTICES_PER_HAIR).setIntArray(makeRef<ConstRefArray<int>>(
        std::initializer_list<int>{3, 2}));
    // Kept in a variable because the reference to its width parameter is used by two calls.
    const abc::ICurves curves(object);
    const abc::IFloatGeomParam& widths = curves.getSchema().getWidthsParam();
    reader->setCurvesVertexWidth<float>(widths, abc::ISampleSelector(0), A_HAIR_THICKNESS);
    // The array's address is compared rather than its values, since reading the same sample again
    // would yield equal values.
    const RefCounter* first = reader->attributes.attribute(A_HAIR_THICKNESS).arrayObject();
    reader->setCurvesVertexWidth<float>(widths, abc::ISampleSelector(0), A_HAIR_THICKNESS);
    EXPECT_EQ(reader->attributes.attribute(A_HAIR_THICKNESS).arrayObject(), first);
    EXPECT_FALSE(reader->isVarying(A_HAIR_THICKNESS));

    reader->attributes.attribute(A_GEOIMP_SCALE_UNIT).setInt(1);  // millimetres
    // An empty parameter stands for curves without widths. The default is written even though the
    // attribute holds an array that isn't varying, so a changed unit takes effect: 0.0001 / 0.001
    // = 0.1 in millimetres.
    reader->setCurvesVertexWidth<float>(abc::IFloatGeomParam(), abc::ISampleSelector(0), A_HAIR_THICKNESS);
    EXPECT_EQ(floats(*reader, A_HAIR_THICKNESS), std::vector<float>{0.0001f / 0.001f});
}

TEST(AlembicCurvesReader, EachCurveGetsOneUv) {
    using V = Vec2<float>;
    const V a{0.1f, 0.2f}, b{0.3f, 0.4f}, c{0.5f, 0.6f}, d{0.7f, 0.8f}, e{0.9f, 1.0f};
    const std::vector<V> five{a, b, c, d, e}, three{a, b, c};
    struct Row {
        const char* name;
        GeomParam uvs;
        std::vector<V> expected;  // {x}: unchanged
    };
    // A value different from a to e, so a kept attribute can't be mistaken for a result.
    const V x{-1.0f, -1.0f};
    // With counts {3, 2} the curves start at vertices 0 and 3, so five plain values give a and d.
    // Indices {2, 0, 0, 1, 0} hold 2 and 1 at those places, which gives c and b. Four values or
    // four indices would still cover vertices 0 and 3, but they are refused because the length
    // must match all five vertices.
    const Row rows[] = {
        {"vertex scope: the first vertex's", v2fParam("uv", "vtx", five), {a, d}},
        {"no scope: as vertex scope", v2fParam("uv", "", five), {a, d}},
        {"uniform: as stored", v2fParam("uv", "uni", std::vector<V>{b, c}), {b, c}},
        {"uniform indexed: expanded", v2fParam("uv", "uni", std::vector<V>{b, c}, {1, 0}), {c, b}},
        {"vertex indexed: the index of the first vertex", v2fParam("uv", "vtx", three, {2, 0, 0, 1, 0}), {c, b}},
        {"vertex indexed, another index count", v2fParam("uv", "vtx", three, {2, 0, 0, 1}), {x}},
        {"vertex indexed, an index past the values", v2fParam("uv", "vtx", three, {2, 0, 0, 5, 0}), {x}},
        {"vertex, fewer values than vertices", v2fParam("uv", "vtx", std::vector<V>{a, b, c, d}), {x}},
        {"constant: nothing", v2fParam("uv", "con", std::vector<V>{a}), {x}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const abc::IObject object = builtCurves({3, 2}, {row.uvs});
        const auto reader = readerWith<V>({3, 2}, A_HAIR_UVS, x);
        reader->setCurvesPerStrandUv<V>(abc::ICurves(object).getSchema().getUVsParam(), abc::ISampleSelector(0),
                                        A_HAIR_UVS);
        EXPECT_EQ(vec2s(*reader, A_HAIR_UVS), row.expected);
    }
}

TEST(AlembicCurvesReader, WCoordinatesAreTakenOnlyPerVertexAndUnindexed) {
    using V = Vec2<float>;
    // One pair for each of the three vertices of the curves {2, 1}.
    const std::vector<V> ws{{0, 0.5f}, {0.5f, 1}, {0, 1}};
    struct Row {
        const char* name;
        GeomParam param;
        std::vector<V> expected;
    };
    // The indices {0, 1, 2} would reproduce the values as they are, yet the parameter is skipped,
    // so being indexed is enough to rule it out. Since the reader starts empty, an empty result
    // means nothing was stored.
    const Row rows[] = {
        {"vertex", v2fParam("veltrarender_hair_ws", "vtx", ws), ws},
        {"indexed", v2fParam("veltrarender_hair_ws", "vtx", ws, {0, 1, 2}), {}},
        {"uniform", v2fParam("veltrarender_hair_ws", "uni", {{0, 1}, {0, 1}}), {}},
        {"another type", param("veltrarender_hair_ws", kFloat, "vtx", std::vector<float>{0, 1, 2}), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto reader = meshReader();
        // A parameter of the wrong shape is left out without failing the read, so the status is OK
        // in each row.
        ASSERT_EQ(reader->readSample(builtCurves({2, 1}, {row.param}), 0.0f), Veltra::kAlembicOk);
        EXPECT_EQ(vec2s(*reader, A_HAIR_WS), row.expected);
    }
}

TEST(AlembicCurvesReader, TheInterpolationTypeIsZeroOrOne) {
    struct Row {
        const char* name;
        std::optional<int32_t> scalar;  // the property as an int32 scalar
        std::optional<int32_t> array;   // as a one-value int32 geometry parameter
        int importDefault;
        int expected;
    };
    // Only the value 1 gives 1; 2 and -1 become 0, and so does an import default of 2. A value in
    // the archive wins over the default, even when it is 0 and the default is 1.
    const Row rows[] = {
        {"scalar 1", 1, {}, 0, 1},          {"parameter 1", {}, 1, 0, 1},   {"scalar 2", 2, {}, 1, 0},
        {"scalar -1", -1, {}, 1, 0},        {"none: default 1", {}, {}, 1, 1},
        {"none: default 2", {}, {}, 2, 0},  {"parameter 0 over default 1", {}, 0, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<GeomParam> params;
        if (row.array)
            params.push_back(param("veltrarender_hair_interpolation", kInt32, "con", std::vector{*row.array}));
        const abc::IObject object =
            builtCurves({2}, params, [&](AbcFixtureBuilder& builder, const testsupport::SchemaObject& made) {
                if (!row.scalar) return;
                // The scalar is written next to the geometry parameters under the same name, so
                // the reader has to recognise both forms.
                abc::OScalarProperty property(builder.arbGeomParams(made), "veltrarender_hair_interpolation",
                                              abc::DataType(abc::kInt32POD, 1));
                property.set(&*row.scalar);
            });
        const auto reader = meshReader();
        reader->attributes.attribute(A_GEOIMP_DEFAULT_HAIR_INTERPOLATION).setInt(row.importDefault);
        testsupport::LogCapture log;
        ASSERT_EQ(reader->readSample(object, 0.0f), Veltra::kAlembicOk);
        EXPECT_EQ(reader->attributes.attribute(A_HAIR_INTERPOLATION).getInt(), row.expected);
        // Values outside 0 and 1 are replaced silently.
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(AlembicCurvesReader, CubicOpenBetweenTwoSamples) {
    const abc::IObject object = fixtureObject("curves.abc", "/curves_xf/cubic_open");
    const abc::ICurvesSchema schema = abc::ICurves(object).getSchema();
    const abc::TimeSamplingPtr sampling = schema.getTimeSampling();
    const auto reader = meshReader();
    // Between samples 4 and 5, nearer to 5.
    const double t0 = sampling->getSampleTime(4), t1 = sampling->getSampleTime(5);
    // 0.7 of the way makes sample 5 the nearer one, which decides where the unblended data comes
    // from.
    const float time = float(t0 + 0.7 * (t1 - t0));
    ASSERT_EQ(reader->readSample(object, time), Veltra::kAlembicOk);
    EXPECT_TRUE(reader->attributes.attribute(A_CONSTANT_TOPOLOGY).getBool());
    const auto p0 = schema.getPositionsProperty().getValue(abc::ISampleSelector(4));
    const auto p1 = schema.getPositionsProperty().getValue(abc::ISampleSelector(5));
    // The weight is worked out again from the rounded float time instead of using 0.7, because the
    // positions below are compared exactly and the rounding shifts it slightly.
    const float a = float((double(time) - t0) / (t1 - t0));
    const std::vector<Vec3<float>> positions = vec3s(*reader, A_HAIR_VERTICES);
    // The four curves have 4 + 5 + 7 + 10 = 26 vertices.
    ASSERT_EQ(positions.size(), 26u);
    for (size_t i = 0; i < positions.size(); ++i) {
        EXPECT_EQ(positions[i].z, p0[i].z * (1.0f - a) + p1[i].z * a) << i;
        EXPECT_EQ(positions[i].y, p0[i].y * (1.0f - a) + p1[i].y * a) << i;
    }
    EXPECT_EQ(ints(*reader, A_VERTICES_PER_HAIR), (std::vector<int>{4, 5, 7, 10}));
    // Widths are not blended like the positions; they are taken whole from the nearer sample.
    const auto widths = schema.getWidthsParam().getValueProperty().getValue(abc::ISampleSelector(5));
    EXPECT_EQ(floats(*reader, A_HAIR_THICKNESS), std::vector<float>(widths.begin(), widths.end()));
    // Makes sure the two samples differ in their widths, as otherwise the check above couldn't
    // tell which one was read.
    EXPECT_NE(floats(*reader, A_HAIR_THICKNESS).front(),
              schema.getWidthsParam().getValueProperty().getValue(abc::ISampleSelector(4))[0]);
}

TEST(AlembicCurvesReader, CountsThatDoNotFitThePositionsFailTheRead) {
    struct Row {
        const char* name;
        std::vector<int32_t> counts;  // over 5 positions
    };
    // {3, 3} asks for 6 vertices where 5 exist. {-1, 3} adds up to only 2, which would fit, so the
    // negative count must be refused for its own sake.
    const Row rows[] = {{"more vertices than positions", {3, 3}}, {"a negative count", {-1, 3}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testsupport::CurvesSample bad, good;
        for (int i = 0; i < 5; ++i) bad.positions.emplace_back(float(i), 0.0f, 0.0f);
        bad.numVertices = row.counts;
        // Both samples share their positions, so only the counts decide between failure and
        // success.
        good.positions = bad.positions;
        good.numVertices = {3, 2};
        AbcFixtureBuilder builder;
        // The extra group shows that the log line gives the full path and not just the object's
        // name.
        const testsupport::SchemaObject group{builder.plainObject(builder.top(), "group"), {}};
        builder.curves(group.object, "hair", {bad, good}, {}, builder.uniformSampling(24.0));
        const abc::IObject object = memoryTop(builder.finish()).getChild("group").getChild("hair");
        const auto reader = meshReader();

        testsupport::LogCapture log;
        EXPECT_EQ(reader->readSample(object, 0.0f), Veltra::kAlembicInvalidMesh);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"Parsing of curves failed: /group/hair"});
        // A refused sample leaves none of its arrays behind, not even the positions, which are
        // fine by themselves.
        for (AttributeId id : {A_HAIR_VERTICES, A_VERTICES_PER_HAIR, A_HAIR_THICKNESS})
            EXPECT_FALSE(holds(*reader, id)) << id;
        // The counts were read before they were refused, so their sample index is remembered. That
        // is why the later reads of this sample neither try again nor log again.
        EXPECT_EQ(reader->lastTopologyIndex, 0);

        // The same time returns at once; another time of the same sample reads nothing.
        log.clear();
        // Cleared so that the changed() check below reports only on the two reads that follow.
        reader->attributes.clearChangedFlags();
        EXPECT_EQ(reader->readSample(object, 0.0f), Veltra::kAlembicOk);
        // 0.01 lies well before the second sample at 1/24, about 0.042, so the first sample still
        // applies.
        EXPECT_EQ(reader->readSample(object, 0.01f), Veltra::kAlembicOk);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_FALSE(holds(*reader, A_VERTICES_PER_HAIR));
        EXPECT_FALSE(reader->attributes.attribute(A_HAIR_VERTICES).changed());

        // The second sample has a new topology index, so the counts are read anew and the reader
        // recovers without being reset.
        EXPECT_EQ(reader->readSample(object, frameTime(1)), Veltra::kAlembicOk);
        EXPECT_EQ(ints(*reader, A_VERTICES_PER_HAIR), (std::vector<int>{3, 2}));
    }
}

TEST(AlembicCurvesReader, ADamagedSampleGivesItsErrorLineAndKeepsTheTopologyIndex) {
    // Vertex counts of a pattern nothing else holds, damaged.
    testsupport::CurvesSample sample;
    // The counts add up to the ten positions, so the sample would be accepted if its bytes were
    // whole.
    sample.numVertices = {3, 1, 2, 4};
    for (int i = 0; i < 10; ++i) sample.positions.emplace_back(float(i), 0.0f, 0.0f);
    AbcFixtureBuilder builder;
    builder.curves(builder.top(), "hair", {sample});
    std::vector<uint8_t> bytes = builder.finish();
    const int32_t pattern[] = {3, 1, 2, 4};
    // The recorded size drops from 32 to 31 bytes, which leaves 15 for the values and so no whole
    // number of int32 counts. The test stops here if the pattern isn't found, as the archive would
    // then be intact.
    ASSERT_TRUE(shortenSample(bytes, pattern));

    const auto reader = meshReader();
    testsupport::LogCapture log;
    EXPECT_EQ(reader->readSample(memoryTop(bytes).getChild("hair"), 0.0f), Veltra::kAlembicInvalidMesh);
    const std::vector<std::string> lines = log.lines();
    // Two lines are expected: the archive's own message, with the name memoryTop gave it, and then
    // the reader's line with the object's path.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Damaged Alembic archive 'test.abc'"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "Parsing of curves failed: /hair");
    EXPECT_FALSE(holds(*reader, A_HAIR_VERTICES));
    // Here the counts could not be read at all, so no index is recorded, unlike counts that are
    // read and then refused, which leave index 0.
    EXPECT_EQ(reader->lastTopologyIndex, AlembicGeometryReader::kNoTopologyIndex);
}

}  // namespace
