// Curves and points: type, wrap, basis and vertex counts of every curves object against the manifest, their
// widths and UVs, and the particles' point, id, velocity and width counts per sample.
#include "SchemaTestSupport.h"

namespace {

using namespace abctest;

// The names are the manifest's spelling. A value outside the two cases is called "variable".
const char* typeName(abc::CurveType type) {
    switch (type) {
    case abc::kCubic: return "cubic";
    case abc::kLinear: return "linear";
    default: return "variable";
    }
}

// The manifest's spelling again; a value without a case of its own is called "power".
const char* basisName(abc::BasisType basis) {
    switch (basis) {
    case abc::kNoBasis: return "none";
    case abc::kBezierBasis: return "bezier";
    case abc::kBsplineBasis: return "bspline";
    case abc::kCatmullromBasis: return "catmullrom";
    case abc::kHermiteBasis: return "hermite";
    default: return "power";
    }
}

TEST(AlembicCurves, TypeWrapBasisAndCountsAsTheManifestLists) {
    const abc::IArchive archive = openFixture("curves.abc");
    // Counts the objects that pass the schema filter, so that the check after the loop fails if
    // the filter matches fewer than expected, or none.
    size_t curves = 0;
    for (const ptree* want : listOf(manifestEntry("curves.abc")->get_child("objects"))) {
        // The manifest lists the archive's other objects too, and these have no curve facts to
        // compare.
        if (want->get<std::string>("schema") != "AbcGeom_Curve_v2") continue;
        const std::string path = want->get<std::string>("path");
        SCOPED_TRACE(path);
        const abc::ICurves object(objectAt(archive, path));
        ASSERT_TRUE(object.valid());
        for (const ptree* fact : listOf(want->get_child("facts.sample_facts"))) {
            const int64_t index = fact->get<int64_t>("index");
            const abc::ICurvesSchema::Sample sample = object.getSchema().getValue(index);
            EXPECT_EQ(typeName(sample.getType()), fact->get<std::string>("type"));
            EXPECT_EQ(sample.getWrap() == abc::kPeriodic ? "periodic" : "nonperiodic", fact->get<std::string>("wrap"));
            EXPECT_EQ(basisName(sample.getBasis()), fact->get<std::string>("basis"));
            std::vector<int32_t> counts;
            // The manifest's numbers are held as text and are converted one by one.
            for (const ptree* count : listOf(fact->get_child("vertex_counts.values"))) counts.push_back(std::stoi(count->data()));
            EXPECT_EQ(std::vector<int32_t>(sample.getCurvesNumVertices().begin(), sample.getCurvesNumVertices().end()),
                      counts);
            // There is one vertex count per curve, so the length of the list is the number of
            // curves.
            EXPECT_EQ(sample.getNumCurves(), counts.size());
            EXPECT_EQ(sample.getPositions().size(), fact->get<size_t>("point_count"));
            const abc::IFloatGeomParam& widths = object.getSchema().getWidthsParam();
            // Widths are optional. They are compared only for samples whose fact lists a count,
            // and that count is of expanded values, with any indices resolved.
            if (auto widthCount = fact->get_optional<size_t>("widths_count")) {
                ASSERT_TRUE(widths.valid());
                EXPECT_EQ(widths.getExpanded(index).getVals().size(), *widthCount);
            }
        }
        ++curves;
    }
    EXPECT_EQ(curves, 5u);
    const abc::ICurves cubicOpen(objectAt(archive, "/curves_xf/cubic_open"));
    // Uniform scope on curves means one value per curve, as opposed to one per vertex.
    EXPECT_EQ(cubicOpen.getSchema().getUVsParam().getScope(), abc::kUniformScope);
    EXPECT_EQ(cubicOpen.getSchema().getUVsParam().getExpanded().getVals().size(), 4u);
}

TEST(AlembicCurves, HairParametersInTheArbitraryGeometryParameters) {
    const abc::IArchive archive = openFixture("curves.abc");
    const abc::ICurves hair(objectAt(archive, "/curves_xf/hair"));
    const abc::ICompoundProperty parameters = hair.getSchema().getArbGeomParams();
    // Arbitrary parameters have no accessor of their own; they are opened by name from the
    // compound that holds them.
    const abc::IV2fGeomParam ws(parameters, "veltrarender_hair_ws");
    ASSERT_TRUE(ws.valid());
    EXPECT_EQ(ws.getScope(), abc::kVertexScope);
    EXPECT_FALSE(ws.isIndexed());
    const abc::IInt32GeomParam interpolation(parameters, "veltrarender_hair_interpolation");
    ASSERT_TRUE(interpolation.valid());
    EXPECT_EQ(interpolation.getScope(), abc::kConstantScope);
    // Constant scope means one value for the whole object. The count is asserted because the next
    // line reads element 0.
    ASSERT_EQ(interpolation.getExpanded().getVals().size(), 1u);
    EXPECT_EQ(interpolation.getExpanded().getVals()[0], 1);
}

TEST(AlembicPoints, CountsOfEveryParticleSample) {
    const abc::IArchive archive = openFixture("points.abc");
    const abc::IPoints particles(objectAt(archive, "/points_xf/particles"));
    ASSERT_TRUE(particles.valid());
    const abc::IPointsSchema& schema = particles.getSchema();
    // Asserted because the loop below asks for samples 0 to 9.
    ASSERT_EQ(schema.getNumSamples(), 10u);
    EXPECT_FALSE(schema.isConstant());
    EXPECT_EQ(schema.getWidthsParam().getScope(), abc::kVaryingScope);
    for (int64_t index = 0; index < 10; ++index) {
        SCOPED_TRACE("sample " + std::to_string(index));
        // Five particles at sample 0 and three more at each step: 8 at sample 1, 11 at sample 2,
        // 32 at sample 9. Positions, ids, velocities and widths must all keep this length.
        const size_t count = size_t(5 + 3 * index);
        EXPECT_EQ(schema.getPositionsProperty().getValue(index).size(), count);
        EXPECT_EQ(schema.getIdsProperty().getValue(index).size(), count);
        EXPECT_EQ(schema.getVelocitiesProperty().getValue(index).size(), count);
        // Takes the widths as stored, without expanding indices, so the stored values themselves
        // must number one per particle.
        EXPECT_EQ(schema.getWidthsParam().getIndexed(index).getVals().size(), count);
    }
    const abc::TypedArraySample<abc::Uint64TPTraits> ids = schema.getIdsProperty().getValue(int64_t(2));
    // Sample 2 has 5 + 3 * 2 = 11 particles, which fits ids running from 2 to 12.
    EXPECT_EQ(ids[0], 2u);
    EXPECT_EQ(ids[ids.size() - 1], 12u);
    const abc::IPoints spheres(objectAt(archive, "/points_xf/spheres"));
    EXPECT_TRUE(spheres.getSchema().isConstant());
    // A property the object lacks comes back as an invalid handle, not as an exception.
    EXPECT_FALSE(spheres.getSchema().getVelocitiesProperty().valid());
    EXPECT_EQ(spheres.getSchema().getWidthsParam().getScope(), abc::kConstantScope);
}

}  // namespace
