// Polygon meshes and subdivision surfaces: texture coordinates and normals of the cube, the topology variance
// of every mesh, subdivision surface and curves object against the manifest, face sets, and the
// subdivision settings of the crease grid.
#include "SchemaTestSupport.h"

namespace {

using namespace abctest;

template <typename Sample>
std::vector<typename Sample::value_type> valuesOf(const Sample& sample) {
    return std::vector<typename Sample::value_type>(sample.begin(), sample.end());
}

TEST(AlembicMeshes, CubeHasIndexedFaceVaryingUVsAndNormals) {
    const abc::IArchive archive = openFixture("cube_static.abc");
    const abc::IPolyMesh mesh(objectAt(archive, "/cube_xf/cube"));
    ASSERT_TRUE(mesh.valid());
    const abc::IPolyMeshSchema& schema = mesh.getSchema();
    EXPECT_EQ(schema.getPositionsProperty().getValue().size(), 8u);
    EXPECT_EQ(schema.getFaceCountsProperty().getValue().size(), 6u);
    EXPECT_EQ(schema.getFaceIndicesProperty().getValue().size(), 24u);
    EXPECT_FALSE(schema.getVelocitiesProperty().valid());

    const abc::IV2fGeomParam& uvs = schema.getUVsParam();
    ASSERT_TRUE(uvs.valid());
    EXPECT_TRUE(uvs.isIndexed());
    EXPECT_EQ(uvs.getScope(), abc::kFacevaryingScope);
    const abc::IV2fGeomParam::Sample stored = uvs.getIndexed();
    ASSERT_TRUE(stored.valid());
    EXPECT_EQ(stored.getVals().size(), 12u);
    EXPECT_EQ(stored.getIndices().size(), 24u);
    const abc::IV2fGeomParam::Sample expanded = uvs.getExpanded();
    ASSERT_EQ(expanded.getVals().size(), 24u);
    EXPECT_FALSE(expanded.isIndexed());
    for (size_t k = 0; k < 24; ++k) EXPECT_EQ(expanded.getVals()[k], stored.getVals()[stored.getIndices()[k]]);

    const abc::IN3fGeomParam& normals = schema.getNormalsParam();
    ASSERT_TRUE(normals.valid());
    EXPECT_TRUE(normals.isIndexed());
    EXPECT_EQ(normals.getScope(), abc::kFacevaryingScope);
    EXPECT_EQ(normals.getIndexed().getVals().size(), 6u);
    EXPECT_EQ(normals.getIndexed().getIndices().size(), 24u);
    EXPECT_EQ(normals.getIndexed().getVals()[0], Imath::V3f(0, 0, -1));
}

abc::MeshTopologyVariance varianceNamed(const std::string& name) {
    if (name == "constant") return abc::kConstantTopology;
    if (name == "homogeneous") return abc::kHomogeneousTopology;
    return abc::kHeterogeneousTopology;
}

TEST(AlembicMeshes, TopologyVarianceOfEveryFixtureObject) {
    size_t checked = 0;
    for (const char* file : kFixtureFiles) {
        const abc::IArchive archive = openFixture(file);
        for (const ptree* want : listOf(manifestEntry(file)->get_child("objects"))) {
            const auto variance = want->get_optional<std::string>("facts.topology_variance");
            if (!variance) continue;
            const std::string path = want->get<std::string>("path");
            SCOPED_TRACE(std::string(file) + " " + path);
            const abc::IObject object = objectAt(archive, path);
            abc::MeshTopologyVariance actual;
            if (abc::IPolyMesh::matches(object.getHeader()))
                actual = abc::IPolyMesh(object).getSchema().getTopologyVariance();
            else if (abc::ISubD::matches(object.getHeader()))
                actual = abc::ISubD(object).getSchema().getTopologyVariance();
            else
                actual = abc::ICurves(object).getSchema().getTopologyVariance();
            EXPECT_EQ(actual, varianceNamed(*variance));
            ++checked;
        }
    }
    EXPECT_GT(checked, 20u);
    const abc::IArchive animated = openFixture("mesh_animated.abc");
    EXPECT_EQ(abc::IPolyMesh(objectAt(animated, "/breathing_cube")).getSchema().getTopologyVariance(),
              abc::kHomogeneousTopology);
    EXPECT_EQ(abc::IPolyMesh(objectAt(animated, "/growing_strip")).getSchema().getTopologyVariance(),
              abc::kHeterogeneousTopology);
}

TEST(AlembicMeshes, FaceSetsByNameInChildOrder) {
    const abc::IArchive archive = openFixture("attributes.abc");
    const abc::IPolyMesh mesh(objectAt(archive, "/attr_xf/attr_plane"));
    const abc::IPolyMeshSchema& schema = mesh.getSchema();
    EXPECT_EQ(schema.getFaceSetNames(), (std::vector<std::string>{"mat_red", "mat_blue"}));
    EXPECT_TRUE(schema.hasFaceSet("mat_red"));
    EXPECT_FALSE(schema.hasFaceSet("nothing"));
    EXPECT_FALSE(schema.getFaceSet("nothing").valid());
    const abc::IFaceSet red = schema.getFaceSet("mat_red");
    ASSERT_TRUE(red.valid());
    EXPECT_EQ(red.getFullName(), "/attr_xf/attr_plane/mat_red");
    EXPECT_EQ(valuesOf(red.getSchema().getValue().getFaces()), (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(valuesOf(schema.getFaceSet("mat_blue").getSchema().getValue().getFaces()), (std::vector<int32_t>{1, 2}));
}

TEST(AlembicMeshes, SubdivisionSettingsOfTheCreaseGrid) {
    const abc::IArchive archive = openFixture("subd_creases.abc");
    const abc::ISubD subd(objectAt(archive, "/subd_xf/subd_grid"));
    ASSERT_TRUE(subd.valid());
    const abc::ISubDSchema& schema = subd.getSchema();
    EXPECT_EQ(schema.getTopologyVariance(), abc::kConstantTopology);
    EXPECT_EQ(schema.getNumSamples(), 1u);
    EXPECT_EQ(valuesOf(schema.getCreaseLengthsProperty().getValue()), (std::vector<int32_t>{4, 2}));
    EXPECT_EQ(valuesOf(schema.getCreaseSharpnessesProperty().getValue()), (std::vector<float>{2, 10}));
    EXPECT_EQ(valuesOf(schema.getCreaseIndicesProperty().getValue()), (std::vector<int32_t>{0, 1, 2, 3, 14, 15}));
    EXPECT_EQ(valuesOf(schema.getCornerIndicesProperty().getValue()), (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(valuesOf(schema.getCornerSharpnessesProperty().getValue()), (std::vector<float>{3, 5}));
    EXPECT_EQ(schema.getInterpolateBoundaryProperty().getValue(), 1);
    EXPECT_EQ(schema.getFaceVaryingInterpolateBoundaryProperty().getValue(), 1);
    EXPECT_EQ(schema.getFaceVaryingPropagateCornersProperty().getValue(), 0);
    // The default scheme is not stored.
    EXPECT_FALSE(schema.getSubdivisionSchemeProperty().valid());
    EXPECT_EQ(schema.getFaceSetNames(), std::vector<std::string>{"first_row"});
    EXPECT_EQ(valuesOf(schema.getFaceSet("first_row").getSchema().getValue().getFaces()),
              (std::vector<int32_t>{0, 1, 2}));
    const abc::IInt32Property level(schema.getUserProperties(), "veltrarender_subdiv_level");
    EXPECT_EQ(level.getValue(), 2);
}

}  // namespace
