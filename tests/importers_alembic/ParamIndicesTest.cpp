// One index per face vertex from a parameter's scope and index property (the table of buildParamIndices on a
// five-face strip), the extra UV sets, and the object layers of "veltrarender_objectids" with the cases that
// leave them alone.
#include "GeometryReaderSupport.h"

namespace {

using namespace geometrytest;


// A five-quad strip: 12 points, 20 face vertices.
std::vector<int> stripVertexIndices() { return quadStrip(5).faceIndices; }

// Expands one value per quad to its four face vertices: {0, 1} becomes 0, 0, 0, 0, 1, 1, 1, 1.
std::vector<int> repeatedPerFace(const std::vector<int>& perFace) {
    std::vector<int> result;
    for (int value : perFace) result.insert(result.end(), 4, value);
    return result;
}

// No two values are equal, and x is half the position in the list, so the last x tells how many
// were read.
std::vector<Imath::V2f> uvValues(size_t count) {
    std::vector<Imath::V2f> values;
    for (size_t i = 0; i < count; ++i) values.emplace_back(float(i) * 0.5f, 1.0f - float(i));
    return values;
}

TEST(AlembicParamIndices, ScopeAndIndexPropertyMakeTheIndicesOfEachFaceVertex) {
    std::vector<uint32_t> faceVaryingIndices;
    // 7 and 20 have no common factor, so this runs through each index from 0 to 19 once: 0, 7, 14,
    // 1, 8 and so on. An order of its own can't be mistaken for the plain count 0, 1, 2.
    for (uint32_t i = 0; i < 20; ++i) faceVaryingIndices.push_back((i * 7) % 20);
    std::vector<int> faceVaryingExpected(faceVaryingIndices.begin(), faceVaryingIndices.end());
    // 10 point indices for 12 points: the last two points read index 0.
    std::vector<uint32_t> pointIndices{9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    std::vector<int> byPoint;
    // The expected result looks each face vertex up by its point: point 2 reads index 7, while
    // points 10 and 11 lie past the end of the list and give 0.
    for (int v : stripVertexIndices()) byPoint.push_back(v < 10 ? int(pointIndices[size_t(v)]) : 0);

    struct Row {
        const char* scope;
        size_t values;
        std::vector<uint32_t> indices;
        std::vector<int> expected;  // empty: nothing written
    };
    // Constant scope gives 0 for every face vertex, even where the stored index is 1. Uniform
    // indices that don't match the face count are dropped. Without indices, face-varying and
    // unknown scopes write nothing; with indices, an unknown scope is handled like a face-varying
    // one.
    const std::vector<Row> rows = {
        {"con", 1, {}, std::vector<int>(20, 0)},
        {"con", 2, {1}, std::vector<int>(20, 0)},
        {"uni", 5, {}, repeatedPerFace({0, 1, 2, 3, 4})},
        {"uni", 5, {4, 0, 3, 1, 2}, repeatedPerFace({4, 0, 3, 1, 2})},
        {"uni", 5, {0, 1, 2, 3}, {}},  // 4 indices on 5 faces
        {"vtx", 12, {}, stripVertexIndices()},
        {"var", 12, {}, stripVertexIndices()},
        {"vtx", 12, pointIndices, byPoint},
        {"var", 12, pointIndices, byPoint},
        {"fvr", 20, {}, {}},
        {"fvr", 20, faceVaryingIndices, faceVaryingExpected},
        {"xyz", 20, {}, {}},
        {"xyz", 20, faceVaryingIndices, faceVaryingExpected},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.scope) + (row.indices.empty() ? " without" : " with") + " indices");
        testsupport::AbcFixtureBuilder builder;
        builder.polyMesh(builder.top(), "mesh", {quadStrip(5)},
                         {param("texture", kV2f, row.scope, uvValues(row.values), row.indices, "vector")});
        const abc::IObject object = memoryTop(builder.finish()).getChild("mesh");
        const abc::IPolyMeshSchema schema = abc::IPolyMesh(object).getSchema();
        const auto reader = meshReader();
        // Must come before readUvParam: the indices by face and by point are built from the face
        // counts and face vertex indices that this read puts into the reader.
        ASSERT_EQ(reader->readSample(object, 0.0f), Veltra::kAlembicOk);
        const abc::IV2fGeomParam texture(schema.getArbGeomParams(), "texture");
        ASSERT_TRUE(texture.valid());

        // Called directly with the parameter and its two target attributes, so the row decides
        // what is read, not the reader's choice of UV sets.
        reader->readUvParam(texture, A_POLY_UVW_INDICES, A_UVWS, abc::ISampleSelector(0));
        // For rows with an empty expectation this shows that the index attribute stayed empty,
        // while the values below are still read.
        EXPECT_EQ(ints(*reader, A_POLY_UVW_INDICES), row.expected);
        const std::vector<Vec3<float>> uvs = vec3s(*reader, A_UVWS);
        ASSERT_EQ(uvs.size(), row.values);
        // The values are stored as they are, not expanded by the indices: 12 values end at x = 11
        // * 0.5 = 5.5. The third component, which the archive doesn't have, is filled with 0.
        EXPECT_EQ(uvs.back().x, float(row.values - 1) * 0.5f);
        EXPECT_EQ(uvs.back().z, 0.0f);
        // Vertex scope without indices needs no array of its own: UV and position indices are the
        // same numbers, so the reader shares the object. The cache key has to go with it, or the
        // entry would no longer describe the array that the attribute holds.
        if (std::string(row.scope) == "vtx" && row.indices.empty()) {
            // The face vertex indices themselves, with their cache entry.
            EXPECT_EQ(reader->attributes.attribute(A_POLY_UVW_INDICES).arrayObject(),
                      reader->attributes.attribute(A_POLY_VERTEX_INDICES).arrayObject());
            EXPECT_EQ(reader->sampleCache[A_POLY_UVW_INDICES].lastKey,
                      reader->sampleCache[A_POLY_VERTEX_INDICES].lastKey);
        }
    }
}

TEST(AlembicParamIndices, IndicesFollowTheArraysThatDriveThem) {
    // The face counts change between the samples; the uniform indices are made again at each new sample.
    testsupport::AbcFixtureBuilder builder;
    const uint32_t sampling = builder.uniformSampling(24.0);
    // Three values in both samples, with equal contents. Only the face counts change, so indices
    // that were renewed just when the UVs change would stay at two faces.
    testsupport::GeomParam uv = param("uv", kV2f, "uni", uvValues(3), {}, "vector");
    uv.samples.push_back(testsupport::ParamSample::of(uvValues(3)));
    uv.timeSampling = sampling;
    builder.polyMesh(builder.top(), "mesh", {quadStrip(2), quadStrip(3)}, {uv}, sampling);
    const abc::IObject object = memoryTop(builder.finish()).getChild("mesh");
    const auto reader = meshReader();
    ASSERT_EQ(reader->readSample(object, 0.0f), Veltra::kAlembicOk);
    EXPECT_EQ(ints(*reader, A_POLY_UVW_INDICES), repeatedPerFace({0, 1}));
    // The index array counts as varying although no index property exists, since it is derived
    // from animated face counts.
    EXPECT_TRUE(reader->isVarying(A_POLY_UVW_INDICES));
    ASSERT_EQ(reader->readSample(object, frameTime(1)), Veltra::kAlembicOk);
    // Three faces now, 12 indices. Keeping the earlier array would leave 8 and no entry for the
    // third face.
    EXPECT_EQ(ints(*reader, A_POLY_UVW_INDICES), repeatedPerFace({0, 1, 2}));
}

TEST(AlembicParamIndices, TheSecondAndThirdUvSetsAreReadWhereTheyAreNamed) {
    const abc::IObject plane = fixtureObject("attributes.abc", "/attr_xf/attr_plane");
    const auto reader = meshReader();
    // The name has to be set before the read, which looks the second set up by it.
    reader->secondUvSetName = "uv2";
    ASSERT_EQ(reader->readSample(plane, 0.0f), Veltra::kAlembicOk);
    const std::vector<Vec3<float>> uv2 = vec3s(*reader, A_UVWS_2);
    EXPECT_EQ(uv2, (std::vector<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    // Four values serve four quads: each face goes through 0 to 3 again, which gives 16 indices.
    EXPECT_EQ(ints(*reader, A_POLY_UVW_INDICES_2), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
    // The schema's own "uv" is of vertex scope without indices.
    EXPECT_EQ(ints(*reader, A_POLY_UVW_INDICES), ints(*reader, A_POLY_VERTEX_INDICES));
    // No third name was set on this reader, so nothing may appear in the third set.
    EXPECT_FALSE(holds(*reader, A_UVWS_3));

    // In the schema's own compound: "uv" as the third set; a name of no UV set reads nothing.
    const auto inSchema = meshReader();
    // Switches the lookup from the arbitrary parameters to the compound of the schema. The same
    // name "uv2" that was found above isn't there, and the read still succeeds.
    inSchema->uvSetsInSchema = true;
    inSchema->secondUvSetName = "uv2";
    inSchema->thirdUvSetName = "uv";
    ASSERT_EQ(inSchema->readSample(plane, 0.0f), Veltra::kAlembicOk);
    EXPECT_FALSE(holds(*inSchema, A_UVWS_2));
    // The same parameter read into two sets must give equal values and, by its vertex scope, equal
    // indices.
    EXPECT_EQ(vec3s(*inSchema, A_UVWS_3), vec3s(*inSchema, A_UVWS));
    EXPECT_EQ(ints(*inSchema, A_POLY_UVW_INDICES_3), ints(*inSchema, A_POLY_VERTEX_INDICES));
}

TEST(AlembicParamIndices, ObjectLayersComeFromTheIndexedUniformStringParameter) {
    const auto reader = meshReader();
    ASSERT_EQ(reader->readSample(fixtureObject("attributes.abc", "/attr_xf/attr_plane"), 0.0f), Veltra::kAlembicOk);
    // The names keep their stored order and the indices point into them, one for each of the four
    // faces: faces 0 and 3 are in layer_a, 1 and 2 in layer_b.
    EXPECT_EQ(strings(*reader, A_OBJECT_NAMES), (std::vector<std::string>{"layer_a", "layer_b"}));
    EXPECT_EQ(ints(*reader, A_POLY_OBJECT_INDICES), (std::vector<int>{0, 1, 1, 0}));
}

TEST(AlembicParamIndices, StringParametersOfAnotherFormLeaveTheObjectLayersAlone) {
    // Each row departs in one respect from the form that is read: uniform scope, an index property
    // and values of one dimension.
    struct Row {
        const char* what;
        const char* scope;
        std::vector<uint32_t> indices;
        // {2} and {1, 2} both describe two strings, so the same names array serves either shape;
        // only the number of dimensions differs.
        abc::Dimensions dimensions;
    };
    const Row rows[] = {
        {"not indexed", "uni", {}, {2}},
        {"vertex scope", "vtx", {0, 1, 1, 0}, {2}},
        {"face-varying scope", "fvr", {0, 1, 1, 0}, {2}},
        {"values of two dimensions", "uni", {0, 1, 1, 0}, {1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testsupport::AbcFixtureBuilder builder;
        // Four quads, so the four indices of a row would fit one per face and can't be refused for
        // their count in the uniform case.
        const testsupport::SchemaObject mesh = builder.polyMesh(builder.top(), "mesh", {quadStrip(4)});
        const testsupport::GeomParam layers{"veltrarender_objectids", kString, row.scope, "", {}, 0};
        // The metadata carries the scope, so it goes on the plain array in the one branch and on
        // both the compound and its values in the other.
        const abc::MetaData metaData = testsupport::geomParamMetaData(layers);
        const std::vector<std::string> names{"a", "b"};
        const abc::OCompoundProperty arbitrary = builder.arbGeomParams(mesh);
        if (row.indices.empty()) {
            abc::OArrayProperty(arbitrary, layers.name, kString, metaData).set(names.data(), row.dimensions);
        } else {
            // An indexed geometry parameter is a compound that holds ".vals" and ".indices"; a
            // parameter without indices is a single array property.
            const abc::OCompoundProperty holder(arbitrary, layers.name, metaData);
            abc::OArrayProperty(holder, ".vals", kString, metaData).set(names.data(), row.dimensions);
            abc::OArrayProperty(holder, ".indices", abc::DataType(abc::kUint32POD, 1))
                .set(row.indices.data(), row.indices.size());
        }
        const auto reader = meshReader();
        // A parameter of the wrong form is passed over without an error: the mesh itself must
        // still read as kAlembicOk.
        ASSERT_EQ(reader->readSample(memoryTop(builder.finish()).getChild("mesh"), 0.0f), Veltra::kAlembicOk);
        EXPECT_FALSE(holds(*reader, A_OBJECT_NAMES));
        EXPECT_FALSE(holds(*reader, A_POLY_OBJECT_INDICES));
    }
}

}  // namespace
