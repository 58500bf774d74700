// The fixture builder: the content of cube_static.abc written again reads back as the fixture (names, data
// types, metadata and values), and each layout reads back through the schema layer as it was written.
#include "SchemaTestSupport.h"
#include "WriterTestSupport.h"
#include "alembictestsupport/AbcFixtureBuilder.h"
#include "importers/alembic/archive/Visibility.h"

namespace {

using namespace abctest;
using testsupport::AbcFixtureBuilder;
using testsupport::GeomParam;
using testsupport::ParamSample;

// Copies sample 0 of an array property into a vector that no longer depends on the sample object.
// T has to span one whole stored element, because size() counts elements and not single numbers:
// points of extent 3 are read as V3f, indices as int32_t or uint32_t.
template <typename T>
std::vector<T> arrayOf(const abc::CompoundPropertyReader& compound, const std::string& name) {
    const auto sample = compound.getArrayProperty(name)->getSample(0);
    return std::vector<T>(sample->data<T>(), sample->data<T>() + sample->size());
}

// Rebuilds the cube from values read out of the fixture, then compares the two archives object by
// object. The expected values come from the file itself, so a change to the fixture's numbers
// needs no change here, while a change to its structure does.
TEST(AlembicFixtureBuilder, WritesTheCubeAsTheFixtureHoldsIt) {
    const auto fixture = abc::ArchiveReader::openFile(fixturePath("cube_static.abc"));
    // The fixture is opened twice: the plain reader gives the raw properties to copy, the schema
    // layer gives the transform as a ready sample.
    const abc::IArchive schemas = openFixture("cube_static.abc");
    const auto geom = fixture->getTop()->getChild("cube_xf")->getChild("cube")->getProperties()->getCompoundProperty(".geom");
    // Turns a stored parameter back into the builder's description of it. The last argument only
    // carries a type: its value is ignored and decltype picks the element that ".vals" is copied
    // as, so the extent and the element have to agree, 2 with V2f and 3 with V3f.
    auto param = [&](const std::string& name, uint8_t extent, const char* interpretation, auto element) {
        using Element = decltype(element);
        // Both parameters are stored as compounds of ".vals" and ".indices"; a parameter stored as
        // a plain array could not go through this lambda.
        const auto compound = geom->getCompoundProperty(name);
        return GeomParam{name, abc::DataType(abc::kFloat32POD, extent), "fvr", interpretation,
                         {ParamSample::of(arrayOf<Element>(*compound, ".vals"), arrayOf<uint32_t>(*compound, ".indices"))}};
    };
    const GeomParam uv = param("uv", 2, "vector", Imath::V2f()), normals = param("N", 3, "normal", Imath::V3f());

    // Parents are written before their children, since the handle that transform() returns is what
    // polyMesh() takes as its parent.
    AbcFixtureBuilder builder;
    const auto cubeXf = builder.transform(builder.top(), "cube_xf",
                                          {abc::IXform(objectAt(schemas, "/cube_xf")).getSchema().getValue()});
    testsupport::MeshSample mesh;
    // Positions, indices and counts keep the order they are stored in, because the comparison
    // below covers values and not just shapes.
    mesh.positions = arrayOf<Imath::V3f>(*geom, "P");
    mesh.faceIndices = arrayOf<int32_t>(*geom, ".faceIndices");
    mesh.faceCounts = arrayOf<int32_t>(*geom, ".faceCounts");
    builder.polyMesh(cubeXf.object, "cube", {mesh}, {uv, normals});
    const std::vector<uint8_t> bytes = builder.finish();
    const auto written = readBack(bytes);
    expectSameObject(*fixture->getTop(), *written->getTop());
    // The same bytes are opened a second time through the schema layer. Equal properties alone
    // would not show that the mesh schema accepts the object and finds its parameters.
    const abc::IPolyMesh cube(objectAt(abc::IArchive(std::make_shared<abc::MemorySource>(bytes), "cube.abc"), "/cube_xf/cube"));
    ASSERT_TRUE(cube.valid());
    EXPECT_EQ(cube.getSchema().getUVsParam().getScope(), abc::kFacevaryingScope);
    // A face-varying parameter has one index per face corner, and the cube's 6 faces of 4 corners
    // make 24.
    EXPECT_EQ(cube.getSchema().getNormalsParam().getIndexed().getIndices().size(), 24u);
    // The application name belongs to the archive's metadata and not to an object, so it gets a
    // check of its own.
    EXPECT_EQ(written->getMetaData().get("_ai_Application"), "VeltraRender test fixtures");
}

// One round trip: write fills an empty builder, check receives the archive opened from the
// finished bytes. The name serves as the failure trace and as the archive's name.
struct LayoutRow {
    const char* name;
    std::function<void(AbcFixtureBuilder&)> write;
    std::function<void(const abc::IArchive&)> check;
};

// Builds a translate operation, whose channels 0, 1 and 2 are x, y and z.
abc::XformOp translate(double x, double y, double z) {
    abc::XformOp op(abc::kTranslateOperation);
    op.setChannelValue(0, x);
    op.setChannelValue(1, y);
    op.setChannelValue(2, z);
    return op;
}

// A unit square in the plane z = 0, its corners counterclockwise as seen from +z. Several rows
// share it, and the mesh row's check relies on corner 2 being (1, 1, 0).
const std::vector<Imath::V3f> kQuad{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// The rows share no state, as the test gives a new builder to each; object paths such as "/mesh"
// can therefore occur in more than one row. The paths in a check have to match the names used in
// its write.
const LayoutRow kLayouts[] = {
    {"transform",
     [](AbcFixtureBuilder& b) {
         std::vector<abc::XformSample> samples(3);
         for (int i = 0; i < 3; ++i) {
             // Only x moves, through 0, 1 and 2, while y stays 2 and z stays 0. That is what lets
             // the check tell an animated channel from a constant one.
             samples[i].addOp(translate(i, 2, 0));
             abc::XformOp rotate(abc::kRotateYOperation);
             rotate.setChannelValue(0, 30);
             samples[i].addOp(rotate);
             // Samples 0 and 2 inherit and sample 1 does not, so a reader that took one flag for
             // the whole object would fail.
             samples[i].setInheritsXforms(i != 1);
         }
         b.transform(b.top(), "xf", samples, b.uniformSampling(24));
     },
     [](const abc::IArchive& a) {
         const abc::IXform xf(objectAt(a, "/xf"));
         ASSERT_TRUE(xf.valid());
         EXPECT_EQ(xf.getSchema().getNumSamples(), 3u);
         EXPECT_EQ(xf.getSchema().getNumOps(), 2u);
         // Sample 2 was written with i = 2, hence the x translation of 2 expected from its first
         // operation.
         const abc::XformSample last = xf.getSchema().getValue(2);
         EXPECT_EQ(last.getOp(0).getChannelValue(0), 2.0);
         // The animated flag is kept per channel: x changes over the three samples, y has the same
         // value in all of them.
         EXPECT_TRUE(last.getOp(0).isChannelAnimated(0));
         EXPECT_FALSE(last.getOp(0).isChannelAnimated(1));
         EXPECT_EQ(last.getOp(1).getAngle(), 30.0);
         EXPECT_FALSE(xf.getSchema().getInheritsXforms(1));
         EXPECT_TRUE(xf.getSchema().getInheritsXforms(2));
         // With 24 samples a second starting at time 0, sample 1 lies at 1/24.
         EXPECT_DOUBLE_EQ(xf.getSchema().getTimeSampling()->getSampleTime(1), 1.0 / 24);
     }},
    {"mesh",
     [](AbcFixtureBuilder& b) {
         testsupport::MeshSample first{kQuad, {4}, {0, 1, 2, 3}, {}};
         // Copied before any velocities are set, so both samples start out with the same faces and
         // points.
         testsupport::MeshSample second = first;
         // Moving the points while counts and indices stay equal is what makes the topology
         // homogeneous: fixed faces, changing positions.
         for (auto& p : second.positions) p.z = 1;
         // One velocity for each of the four points. They are then assigned to the first sample
         // too, so that both samples carry the property.
         second.velocities.assign(4, Imath::V3f(0, 0, 1));
         first.velocities = second.velocities;
         // The uv values come without indices and are stored as a plain array, one per point. The
         // weight below passes an index list, {0}, and so takes the indexed form, with one value
         // for the single face.
         GeomParam uv{"uv", abc::DataType(abc::kFloat32POD, 2), "vtx", "vector",
                      {ParamSample::of(std::vector<Imath::V2f>{{0, 0}, {1, 0}, {1, 1}, {0, 1}})}};
         GeomParam weight{"weight", abc::DataType(abc::kFloat32POD, 1), "uni", "",
                          {ParamSample::of(std::vector<float>{0.5f}, {0})}};
         b.polyMesh(b.top(), "mesh", {first, second}, {uv, weight});
     },
     [](const abc::IArchive& a) {
         const abc::IPolyMesh mesh(objectAt(a, "/mesh"));
         ASSERT_TRUE(mesh.valid());
         const auto& schema = mesh.getSchema();
         EXPECT_EQ(schema.getNumSamples(), 2u);
         EXPECT_EQ(schema.getTopologyVariance(), abc::kHomogeneousTopology);
         // Corner 2 of the square, (1, 1, 0), raised to z = 1 in the second sample.
         EXPECT_EQ(schema.getPositionsProperty().getValue(1)[2], Imath::V3f(1, 1, 1));
         EXPECT_EQ(schema.getVelocitiesProperty().getValue(0).size(), 4u);
         EXPECT_EQ(schema.getUVsParam().getScope(), abc::kVertexScope);
         EXPECT_FALSE(schema.getUVsParam().isIndexed());
         EXPECT_EQ(schema.getUVsParam().getExpanded().getVals()[2], Imath::V2f(1, 1));
         // The weight is looked up among the arbitrary parameters, while uv above is reached
         // through the schema's own accessor: the builder has to put the two in different places.
         const abc::IFloatGeomParam weight(schema.getArbGeomParams(), "weight");
         EXPECT_TRUE(weight.isIndexed());
         EXPECT_EQ(weight.getScope(), abc::kUniformScope);
     }},
    {"face set",
     [](AbcFixtureBuilder& b) {
         // The square as two triangles, 0-1-2 and 0-2-3. Face 1, the only member of the set, is
         // the second triangle.
         const auto mesh = b.polyMesh(b.top(), "mesh", {{kQuad, {3, 3}, {0, 1, 2, 0, 2, 3}, {}}});
         // A face set is a child object of its mesh, which is why the mesh's handle is the parent
         // and the check finds the set through the mesh schema.
         b.faceSet(mesh.object, "second", {{1}});
     },
     [](const abc::IArchive& a) {
         const abc::IPolyMesh mesh(objectAt(a, "/mesh"));
         EXPECT_EQ(mesh.getSchema().getFaceSetNames(), std::vector<std::string>{"second"});
         const abc::IFaceSet set = mesh.getSchema().getFaceSet("second");
         ASSERT_TRUE(set.valid());
         EXPECT_EQ(set.getSchema().getValue().getFaces()[0], 1);
     }},
    {"subdivision surface",
     [](AbcFixtureBuilder& b) {
         testsupport::SubDSample s;
         // The cast assigns just the mesh part of the sample; the subdivision fields are filled in
         // one by one below.
         static_cast<testsupport::MeshSample&>(s) = {kQuad, {4}, {0, 1, 2, 3}, {}};
         // The two boundary settings get different values, 1 and 2, so that swapping them would
         // show in the check.
         s.interpolateBoundary = 1;
         s.faceVaryingInterpolateBoundary = 2;
         // One crease of two points, 0 and 1: the lengths add up to the number of crease indices,
         // and there is one sharpness per crease. The corner is point 2 with its own sharpness.
         s.creaseIndices = {0, 1};
         s.creaseLengths = {2};
         s.creaseSharpnesses = {3.5f};
         s.cornerIndices = {2};
         s.cornerSharpnesses = {10};
         s.scheme = "loop";
         b.subD(b.top(), "subd", {s});
     },
     [](const abc::IArchive& a) {
         const abc::ISubD subd(objectAt(a, "/subd"));
         ASSERT_TRUE(subd.valid());
         const auto& schema = subd.getSchema();
         EXPECT_EQ(schema.getInterpolateBoundaryProperty().getValue(), 1);
         EXPECT_EQ(schema.getFaceVaryingInterpolateBoundaryProperty().getValue(), 2);
         EXPECT_EQ(schema.getCreaseSharpnessesProperty().getValue()[0], 3.5f);
         EXPECT_EQ(schema.getCornerIndicesProperty().getValue()[0], 2);
         EXPECT_EQ(schema.getSubdivisionSchemeProperty().getValue(), "loop");
     }},
    {"curves",
     [](AbcFixtureBuilder& b) {
         // One curve that uses all four points; the vertex counts have to add up to the number of
         // positions.
         testsupport::CurvesSample s{{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}}, {4}, abc::kCubic, abc::kPeriodic,
                                     abc::kCatmullromBasis, {}};
         // A constant width is one value for the whole object, a uniform uv one value per curve.
         // With a single curve both hold one element, so only the scope tells them apart.
         GeomParam widths{"width", abc::DataType(abc::kFloat32POD, 1), "con", "", {ParamSample::of(std::vector<float>{0.1f})}};
         GeomParam uv{"uv", abc::DataType(abc::kFloat32POD, 2), "uni", "vector",
                      {ParamSample::of(std::vector<Imath::V2f>{{0.5f, 0.5f}})}};
         b.curves(b.top(), "curves", {s}, {uv, widths});
     },
     [](const abc::IArchive& a) {
         const abc::ICurves curves(objectAt(a, "/curves"));
         ASSERT_TRUE(curves.valid());
         const auto sample = curves.getSchema().getValue();
         EXPECT_EQ(sample.getType(), abc::kCubic);
         EXPECT_EQ(sample.getWrap(), abc::kPeriodic);
         EXPECT_EQ(sample.getBasis(), abc::kCatmullromBasis);
         EXPECT_EQ(sample.getCurvesNumVertices()[0], 4);
         EXPECT_EQ(curves.getSchema().getWidthsParam().getScope(), abc::kConstantScope);
         EXPECT_EQ(curves.getSchema().getWidthsParam().getExpanded().getVals()[0], 0.1f);
         EXPECT_EQ(curves.getSchema().getUVsParam().getScope(), abc::kUniformScope);
     }},
    {"points",
     [](AbcFixtureBuilder& b) {
         // The sampling is registered first, because its index is needed by both the widths and
         // the points. The times 0 and 0.5 are stored explicitly.
         const uint32_t ts = b.sampling(abc::TimeSampling(abc::TimeSamplingType::acyclic(), {0, 0.5}));
         GeomParam widths{".widths", abc::DataType(abc::kFloat32POD, 1), "var", "",
                          {ParamSample::of(std::vector<float>{1, 2}), ParamSample::of(std::vector<float>{1, 2, 3})}};
         // Has to be set before the parameter is handed to points(), so that the widths follow the
         // same times as the positions.
         widths.timeSampling = ts;
         // The number of points grows from 2 to 3, and ids and widths grow with it. The check
         // reads element 2 of sample 1, which does not exist in sample 0.
         b.points(b.top(), "points",
                  {{{{0, 0, 0}, {1, 1, 1}}, {7, 8}, {}}, {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {7, 8, 9}, {}}}, {widths}, ts);
     },
     [](const abc::IArchive& a) {
         const abc::IPoints points(objectAt(a, "/points"));
         ASSERT_TRUE(points.valid());
         EXPECT_EQ(points.getSchema().getNumSamples(), 2u);
         EXPECT_EQ(points.getSchema().getIdsProperty().getValue(1)[2], 9u);
         EXPECT_EQ(points.getSchema().getWidthsParam().getExpanded(1).getVals()[2], 3.0f);
         EXPECT_TRUE(points.getSchema().getTimeSampling()->getTimeSamplingType().isAcyclic());
     }},
    {"camera",
     [](AbcFixtureBuilder& b) {
         // Both samples start from the defaults and change only what is set here. The check
         // compares the f-stop with that of a fresh sample to show that untouched fields keep
         // their default.
         abc::CameraSample near, far;
         near.set(abc::CameraSample::kFocalLength, 35);
         far.set(abc::CameraSample::kFocalLength, 85);
         far.set(abc::CameraSample::kFarClippingPlane, 500);
         b.camera(b.top(), "cam", {near, far}, b.uniformSampling(24));
     },
     [](const abc::IArchive& a) {
         const abc::ICamera camera(objectAt(a, "/cam"));
         ASSERT_TRUE(camera.valid());
         EXPECT_EQ(camera.getSchema().getNumSamples(), 2u);
         EXPECT_EQ(camera.getSchema().getValue(0).getFocalLength(), 35.0);
         EXPECT_EQ(camera.getSchema().getValue(1).getFarClippingPlane(), 500.0);
         EXPECT_EQ(camera.getSchema().getValue(1).getFStop(), abc::CameraSample().getFStop());
     }},
    {"visibility",
     [](AbcFixtureBuilder& b) { b.visibility(b.plainObject(b.top(), "shown"), {1, 0, 0, -1}, b.uniformSampling(24)); },
     [](const abc::IArchive& a) {
         // Written as 1, 0, 0, -1. The negative value, which Alembic uses for deferred visibility,
         // also shows that the property is read as signed.
         const abc::ICharProperty visible = abc::GetVisibilityProperty(objectAt(a, "/shown"));
         ASSERT_TRUE(visible.valid());
         EXPECT_EQ(visible.getNumSamples(), 4u);
         EXPECT_EQ(visible.getValue(1), 0);
         EXPECT_EQ(visible.getValue(3), -1);
     }},
    {"instance root",
     [](AbcFixtureBuilder& b) {
         const auto source = b.transform(b.top(), "source", {abc::XformSample()});
         b.polyMesh(source.object, "cube", {{kQuad, {4}, {0, 1, 2, 3}, {}}});
         // The builder is given only a path to the source, no geometry; the instance hangs below
         // the plain object "/copy".
         b.instance(b.plainObject(b.top(), "copy"), "cube", "/source/cube");
         b.stringProperty(b.plainObject(b.top(), "marker").getProperties(), "veltrarender_nodetype", "scatter");
     },
     [](const abc::IArchive& a) {
         const abc::IObject instance = objectAt(a, "/copy/cube");
         EXPECT_TRUE(instance.isInstanceRoot());
         EXPECT_EQ(instance.instanceSourcePath(), "/source/cube");
         // The instance opens as a mesh because it resolves to "/source/cube", where the geometry
         // was written.
         EXPECT_TRUE(abc::IPolyMesh(instance).valid());
         const abc::IStringProperty marker(objectAt(a, "/marker").getProperties(), "veltrarender_nodetype");
         EXPECT_EQ(marker.getValue(), "scatter");
     }},
};

// Runs the table. An ASSERT inside a row's check returns from that lambda alone, so the rows after
// a failing one still run, and the trace tells which row a failure belongs to.
TEST(AlembicFixtureBuilder, EachLayoutReadsBackThroughTheSchemas) {
    for (const LayoutRow& row : kLayouts) {
        SCOPED_TRACE(row.name);
        AbcFixtureBuilder builder;
        row.write(builder);
        // finish() comes after all writing; the check sees nothing but these bytes.
        const std::vector<uint8_t> bytes = builder.finish();
        row.check(abc::IArchive(std::make_shared<abc::MemorySource>(bytes), row.name));
    }
}

}  // namespace
