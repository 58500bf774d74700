// The choice of a schema's second and third UV set, and the material and object names read for an object
// that was hidden or empty when it was loaded.
#include "GeometryReaderSupport.h"
#include "importers/alembic/archive/IPolyMesh.h"

namespace {

using namespace geometrytest;

// Four values, one for each corner of the single quad in quadStrip(1). The sets differ in name
// alone, since the choice under test goes by name.
testsupport::GeomParam uvParam(const std::string& name) {
    return param<Imath::V2f>(name, kV2f, "fvr", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, "vector");
}

// One arrangement of UV sets and the choice expected from it. An empty second or third name means
// that no set was chosen for that place.
struct UvCase {
    const char* what;
    std::vector<std::string> geomParams;
    // Sets written into the mesh schema's own compound instead of among its geometry parameters.
    std::vector<std::string> ownCompound;
    std::string second, third;
    // Whether the names were found in the schema's own compound, so that a later read looks for
    // them in the right place.
    bool inSchema;
};

// One place supplies both names and the two are never mixed: with beta among the parameters and
// uv1 in the own compound, the third name stays empty. Where uv2 and uv3 exist, uv1 is passed
// over; alone, it becomes the second set.
TEST(AlembicExtraUvSets, PreferredNamesThenTheSmallestOthers) {
    const UvCase cases[] = {
        {"uv1, uv2 and uv3 among the parameters", {"uv1", "uv2", "uv3"}, {}, "uv2", "uv3", false},
        {"only uv1 among the parameters", {"uv1"}, {}, "uv1", "", false},
        {"two other names", {"zeta", "alpha"}, {}, "alpha", "zeta", false},
        {"uv and uv1 in the schema's own compound", {}, {"uv1"}, "uv1", "", true},
        {"the parameters win over the own compound", {"beta"}, {"uv1"}, "beta", "", false},
    };
    for (const UvCase& row : cases) {
        testsupport::AbcFixtureBuilder builder;
        // The primary set is present in each case and must not be picked as an extra one. In the
        // fourth case it is the only parameter, so the search moves on to the own compound.
        std::vector<testsupport::GeomParam> params = {uvParam("uv")};
        for (const std::string& name : row.geomParams) params.push_back(uvParam(name));
        const testsupport::SchemaObject mesh = builder.polyMesh(builder.top(), "mesh", {quadStrip(1)}, params);
        for (const std::string& name : row.ownCompound) builder.geomParam(mesh.schema, uvParam(name));
        const abc::IPolyMesh read(memoryTop(builder.finish()).getChild("mesh"));
        // A new reader for each case, because names chosen earlier survive a schema that offers
        // none and would leak into the next row.
        const auto reader = meshReader();
        reader->chooseExtraUvSets(read.getSchema(), read.getSchema().getArbGeomParams());
        EXPECT_EQ(reader->secondUvSetName, row.second) << row.what;
        EXPECT_EQ(reader->thirdUvSetName, row.third) << row.what;
        EXPECT_EQ(reader->uvSetsInSchema, row.inSchema) << row.what;
    }
}

TEST(AlembicExtraUvSets, ASharedReaderKeepsNamesALaterSchemaDoesNotReplace) {
    testsupport::AbcFixtureBuilder builder;
    builder.polyMesh(builder.top(), "two", {quadStrip(1)}, {uvParam("uv2"), uvParam("uv3")});
    builder.polyMesh(builder.top(), "none", {quadStrip(1)});
    const abc::IObject top = memoryTop(builder.finish());
    const auto reader = meshReader();
    // The order matters: the mesh with the extra sets has to come first for the second to have
    // names it could wrongly clear.
    for (const char* name : {"two", "none"}) {
        const abc::IPolyMesh mesh(top.getChild(name));
        reader->chooseExtraUvSets(mesh.getSchema(), mesh.getSchema().getArbGeomParams());
    }
    EXPECT_EQ(reader->secondUvSetName, "uv2");
    EXPECT_EQ(reader->thirdUvSetName, "uv3");
}

TEST(AlembicHiddenObjectNames, FaceSetsWinOverMaterialIdsAndObjectIdsAreAlwaysRead) {
    testsupport::AbcFixtureBuilder builder;
    const testsupport::SchemaObject mesh = builder.polyMesh(
        builder.top(), "mesh", {quadStrip(2)},
        {testsupport::GeomParam{"veltrarender_objectids", kString, "uni", "",
                                {testsupport::ParamSample::ofStrings({"body", "lid"}, {0, 1})}, 0}});
    // Created as second then first, on faces 1 and 0, so the expected order is that of creation
    // and neither alphabetical nor by face.
    builder.faceSet(mesh.object, "second", {{1}});
    builder.faceSet(mesh.object, "first", {{0}});
    const std::vector<uint32_t> ids = {0, 0};
    const std::vector<std::string> names = {"ignored"};
    abc::OArrayProperty(mesh.schema, ".materialids", kUint32).set(ids.data(), ids.size());
    abc::OArrayProperty(mesh.schema, ".materialnames", kString).set(names.data(), names.size());
    const auto reader = meshReader();
    ASSERT_EQ(reader->readMaterialAndObjectNames(memoryTop(builder.finish()).getChild("mesh")), Veltra::kAlembicOk);
    EXPECT_EQ(strings(*reader, A_MATERIAL_NAMES), (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(strings(*reader, A_OBJECT_NAMES), (std::vector<std::string>{"body", "lid"}));
    // Only the names: the geometry stays unread.
    EXPECT_FALSE(holds(*reader, A_VERTICES));
}

// The first pass stores both sources and must prefer the ids on the schema, giving steel. The
// second has the parameter alone and falls back to param.
TEST(AlembicHiddenObjectNames, MaterialIdsThenTheMaterialParameter) {
    for (const bool withIds : {true, false}) {
        testsupport::AbcFixtureBuilder builder;
        const testsupport::SchemaObject mesh = builder.polyMesh(
            builder.top(), "mesh", {quadStrip(2)},
            {testsupport::GeomParam{"veltrarender_materialids", kString, "uni", "",
                                    {testsupport::ParamSample::ofStrings({"param"}, {0, 0})}, 0}});
        if (withIds) {
            const std::vector<uint32_t> ids = {0, 0};
            const std::vector<std::string> names = {"steel"};
            abc::OArrayProperty(mesh.schema, ".materialids", kUint32).set(ids.data(), ids.size());
            abc::OArrayProperty(mesh.schema, ".materialnames", kString).set(names.data(), names.size());
        }
        const auto reader = meshReader();
        ASSERT_EQ(reader->readMaterialAndObjectNames(memoryTop(builder.finish()).getChild("mesh")),
                  Veltra::kAlembicOk);
        EXPECT_EQ(strings(*reader, A_MATERIAL_NAMES), (std::vector<std::string>{withIds ? "steel" : "param"}));
        // Neither pass stores object ids, so the attribute must stay unset.
        EXPECT_FALSE(holds(*reader, A_OBJECT_NAMES));
    }
}

}  // namespace
