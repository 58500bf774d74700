// Geometry parameters of attributes.abc: which are texture coordinates, their scopes as the manifest gives
// them, the trait matching of both stored forms, the expanded read, the indexed string parameter, and (in an
// archive assembled byte by byte) indices past the values.
#include "SchemaTestSupport.h"

namespace {

using namespace abctest;

// What is expected of one parameter: uv is the answer of isUV, indexed means stored as a compound,
// and the last two say whether the V2f and the float parameter types match its header.
struct ParamRow {
    const char* name;
    bool uv;
    bool indexed;
    bool v2f;
    bool float32;
};

// Covers both stored forms. Cd and uv2 are compounds, the others plain arrays, and some rows match
// neither of the two types tried, which guards against matching too much.
const ParamRow kParamRows[] = {
    {"temperature", false, false, false, true}, {"offset", false, false, false, false},
    {"Cd", false, true, false, false},          {"face_weight", false, false, false, true},
    {"tint", false, false, false, false},       {"uv2", true, true, true, false},
};

// Maps the scope text of the file to the enum. Any other text, the empty string of a parameter
// without a scope included, becomes unknown.
abc::GeometryScope scopeNamed(const std::string& name) {
    if (name == "con") return abc::kConstantScope;
    if (name == "uni") return abc::kUniformScope;
    if (name == "var") return abc::kVaryingScope;
    if (name == "vtx") return abc::kVertexScope;
    if (name == "fvr") return abc::kFacevaryingScope;
    return abc::kUnknownScope;
}

TEST(AlembicGeomParams, UVTestScopesAndMatchingOfThePlanesParameters) {
    const abc::IArchive archive = openFixture("attributes.abc");
    const abc::IPolyMesh mesh(objectAt(archive, "/attr_xf/attr_plane"));
    const abc::ICompoundProperty parameters = mesh.getSchema().getArbGeomParams();
    ASSERT_TRUE(parameters.valid());
    const ptree* object = manifestObject("attributes.abc", "/attr_xf/attr_plane");
    // Filled by walking the manifest from ".geom" to ".arbGeomParams" and on to the single
    // parameters, so the expected scopes are not written into the table.
    std::map<std::string, std::string> manifestScopes;
    for (const ptree* geom : listOf(object->get_child("properties"))) {
        if (geom->get<std::string>("name") != ".geom") continue;
        for (const ptree* property : listOf(geom->get_child("properties")))
            if (property->get<std::string>("name") == ".arbGeomParams")
                for (const ptree* parameter : listOf(property->get_child("properties"))) {
                    // An indexed parameter's scope is that of its values.
                    const ptree* values = parameter;
                    // Only a compound has child properties. For a plain array the lookup finds
                    // nothing and values stays at the parameter itself.
                    if (auto parts = parameter->get_child_optional("properties"))
                        for (const ptree* part : listOf(*parts))
                            if (part->get<std::string>("name") == ".vals") values = part;
                    manifestScopes[parameter->get<std::string>("name")] = values->get<std::string>("geo_scope", "");
                }
    }
    for (const ParamRow& row : kParamRows) {
        SCOPED_TRACE(row.name);
        const abc::PropertyHeader* header = parameters.getPropertyHeader(row.name);
        ASSERT_TRUE(header);
        EXPECT_EQ(abc::isUV(*header), row.uv);
        EXPECT_EQ(header->isCompound(), row.indexed);
        // An indexed parameter has to match as well, although its header is that of a compound:
        // uv2 is indexed and still a V2f parameter.
        EXPECT_EQ(abc::IV2fGeomParam::matches(*header), row.v2f);
        EXPECT_EQ(abc::IFloatGeomParam::matches(*header), row.float32);
        // Needed before the lookup below, because operator[] would add a missing name with an
        // empty scope, and the comparison would then be made against unknown.
        ASSERT_TRUE(manifestScopes.count(row.name));
        EXPECT_EQ(abc::GetGeometryScope(header->metaData), scopeNamed(manifestScopes[row.name]));
    }
    // The schema's own "uv" is of vertex scope and not indexed: a texture-coordinate set as well.
    const abc::PropertyHeader* own = mesh.getSchema().getPropertyHeader("uv");
    ASSERT_TRUE(own);
    EXPECT_TRUE(abc::isUV(*own));
    EXPECT_FALSE(mesh.getSchema().getUVsParam().isIndexed());
    EXPECT_EQ(mesh.getSchema().getUVsParam().getScope(), abc::kVertexScope);
}

TEST(AlembicGeomParams, ExpandedReadHasOneValuePerIndex) {
    const abc::IArchive archive = openFixture("attributes.abc");
    const abc::IPolyMesh mesh(objectAt(archive, "/attr_xf/attr_plane"));
    const abc::IV2fGeomParam uv2(mesh.getSchema().getArbGeomParams(), "uv2");
    ASSERT_TRUE(uv2.valid());
    EXPECT_TRUE(uv2.isIndexed());
    EXPECT_EQ(uv2.getScope(), abc::kFacevaryingScope);
    // getIndexed gives values and indices as stored; getExpanded resolves them, so element k has
    // to be the value that index k points to.
    const abc::IV2fGeomParam::Sample stored = uv2.getIndexed();
    const abc::IV2fGeomParam::Sample expanded = uv2.getExpanded();
    ASSERT_TRUE(expanded.valid());
    ASSERT_EQ(expanded.getVals().size(), stored.getIndices().size());
    // The plane has 4 faces and the parameter one value per face corner, 16 in all.
    EXPECT_EQ(expanded.getVals().size(), 16u);
    for (size_t k = 0; k < expanded.getVals().size(); ++k)
        EXPECT_EQ(expanded.getVals()[k], stored.getVals()[stored.getIndices()[k]]);
    // A parameter without indices expands to its values as stored.
    const abc::IFloatGeomParam temperature(mesh.getSchema().getArbGeomParams(), "temperature");
    const abc::IFloatGeomParam::Sample values = temperature.getExpanded();
    EXPECT_FALSE(temperature.isIndexed());
    // Stops before the fixed loop over 9 elements if the count differs.
    ASSERT_EQ(values.getVals().size(), 9u);
    for (size_t k = 0; k < 9; ++k) EXPECT_EQ(values.getVals()[k], temperature.getIndexed().getVals()[k]);
}

TEST(AlembicGeomParams, ObjectIdsAreAnIndexedUniformStringParameter) {
    const abc::IArchive archive = openFixture("attributes.abc");
    const abc::IPolyMesh mesh(objectAt(archive, "/attr_xf/attr_plane"));
    const abc::ICompoundProperty parameters = mesh.getSchema().getArbGeomParams();
    const abc::PropertyHeader* header = parameters.getPropertyHeader("veltrarender_objectids");
    ASSERT_TRUE(header);
    ASSERT_TRUE(abc::IStringGeomParam::matches(*header));
    const abc::IStringGeomParam ids(parameters, "veltrarender_objectids");
    ASSERT_TRUE(ids.valid());
    EXPECT_TRUE(ids.isIndexed());
    EXPECT_EQ(ids.getScope(), abc::kUniformScope);
    // The size of the dimensions is their number and not the number of strings: the values form a
    // one-dimensional array.
    EXPECT_EQ(ids.getValueProperty().getDimensions().size(), 1u);
    const abc::IStringGeomParam::Sample sample = ids.getIndexed();
    EXPECT_EQ(sample.getIndices().size(), 4u);  // one per face
    const abc::IStringGeomParam::Sample expanded = ids.getExpanded();
    ASSERT_EQ(expanded.getVals().size(), 4u);
    // Face by face, the expanded string has to be the one the face's index selects.
    for (size_t face = 0; face < 4; ++face)
        EXPECT_EQ(expanded.getVals()[face], sample.getVals()[sample.getIndices()[face]]);
}

}  // namespace

namespace {

using namespace abctest;

// A constant array property of one sample: its group and its header.
uint64_t writeArrayProperty(OgawaBuilder& out, std::vector<uint8_t>& headers, const std::string& name,
                            abc::PlainOldDataType pod, const std::vector<uint8_t>& values) {
    // The values start after 16 bytes, the room that Ogawa array data keeps for the sample's key.
    std::vector<uint8_t> bytes(16, 0);
    bytes.insert(bytes.end(), values.begin(), values.end());
    // The header word: type 2 in the low bits for an array, the POD from bit 4, bit 11 for a
    // constant property, and an extent of 1 from bit 12. The size bits are left at zero, which
    // makes the sample count and the name length below single bytes, so a name can have at most
    // 255.
    OgawaBuilder::push(headers, uint32_t(2 | (pod << 4) | (1u << 11) | (1u << 12)));
    OgawaBuilder::push(headers, uint8_t(1));
    OgawaBuilder::push(headers, uint8_t(name.size()));
    OgawaBuilder::push(headers, name);
    // The second block holds the dimensions. Left empty, it makes the reader take the element
    // count from the length of the data.
    return out.group({out.data(bytes), out.data(nullptr, 0)});
}

// The top object's property "param": an indexed float parameter of vertex scope with the values and indices.
abc::IArchive buildIndexedParam(const std::vector<float>& values, const std::vector<uint32_t>& indices) {
    OgawaBuilder out;
    std::vector<uint8_t> valueBytes, indexBytes, headers;
    for (float v : values) OgawaBuilder::push(valueBytes, v);
    for (uint32_t i : indices) OgawaBuilder::push(indexBytes, i);
    // Both calls append to the same headers, so they have to run in the order in which their
    // groups are listed in the parent below; the header block itself comes last.
    const uint64_t vals = writeArrayProperty(out, headers, ".vals", abc::kFloat32POD, valueBytes);
    const uint64_t idx = writeArrayProperty(out, headers, ".indices", abc::kUint32POD, indexBytes);
    const uint64_t param = out.group({vals, idx, out.data(headers)});
    // A compound has no data type of its own, so the element type, extent and scope of the
    // parameter are given in this metadata.
    const std::string metaData = "podName=float32_t;podExtent=1;geoScope=vtx;isGeomParam=true";
    std::vector<uint8_t> topHeaders;
    OgawaBuilder::push(topHeaders, uint32_t(0xFFu << 20));  // a compound with inline metadata
    // The length of "param" is written out by hand and has to change with the name.
    OgawaBuilder::push(topHeaders, uint8_t(5));
    OgawaBuilder::push(topHeaders, std::string("param"));
    OgawaBuilder::push(topHeaders, uint8_t(metaData.size()));
    OgawaBuilder::push(topHeaders, metaData);
    const uint64_t properties = out.group({param, out.data(topHeaders)});
    // The top object has no children, only its properties and the closing block of 32 bytes.
    const uint64_t top = out.group({properties, out.data(std::vector<uint8_t>(32, 0))});
    std::vector<uint8_t> samplings;
    // One sampling: at most 1 sample, a cycle of 1.0, and one stored time, 0.0.
    OgawaBuilder::push(samplings, uint32_t(1));
    OgawaBuilder::push(samplings, 1.0);
    OgawaBuilder::push(samplings, uint32_t(1));
    OgawaBuilder::push(samplings, 0.0);
    return abc::IArchive(std::make_shared<abc::MemorySource>(out.finish(out.archiveRoot(top, "", samplings, {}))),
                         "param.abc");
}

TEST(AlembicGeomParams, IndicesPastTheValuesAreRefused) {
    // Indices 1, 0, 1 into 1.5 and 2.5 expand to 2.5, 1.5, 2.5. This valid case shows that the
    // hand-built archive is read properly, so the refusal below is due to the index alone.
    const abc::IArchive fits = buildIndexedParam({1.5f, 2.5f}, {1, 0, 1});
    const abc::IFloatGeomParam good(fits.getTop().getProperties(), "param");
    ASSERT_TRUE(good.valid());
    EXPECT_TRUE(good.isIndexed());
    EXPECT_EQ(good.getScope(), abc::kVertexScope);
    const abc::IFloatGeomParam::Sample expanded = good.getExpanded();
    ASSERT_EQ(expanded.getVals().size(), 3u);
    EXPECT_EQ(std::vector<float>(expanded.getVals().begin(), expanded.getVals().end()),
              (std::vector<float>{2.5f, 1.5f, 2.5f}));

    // Index 0 is fine, index 5 is past the two values. The parameter still opens, since the
    // indices are checked only when it is expanded.
    const abc::IArchive past = buildIndexedParam({1.5f, 2.5f}, {0, 5});
    const abc::IFloatGeomParam bad(past.getTop().getProperties(), "param");
    ASSERT_TRUE(bad.valid());
    EXPECT_EQ(bad.getIndexed().getIndices().size(), 2u);  // as stored
    // Caught by hand and not with EXPECT_THROW, because the message is compared too: it has to
    // name the archive, the parameter, the index and the number of values.
    try {
        bad.getExpanded();
        ADD_FAILURE() << "not refused";
    } catch (const abc::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Alembic archive 'param.abc': geometry parameter '/param' has index 5 past its 2 values");
    }
    // With the quiet policy the same read gives an invalid sample instead of throwing, and the
    // failure is kept in the parameter. The order matters: valid() is asked after the read that
    // fails.
    const abc::IFloatGeomParam quiet(past.getTop().getProperties(), "param", abc::ErrorPolicy::Quiet);
    EXPECT_FALSE(quiet.getExpanded().valid());
    EXPECT_FALSE(quiet.valid());
}

}  // namespace
