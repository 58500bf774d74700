// The shared geometry, volume and image attribute sets: their rows, version ranges and defaults, the merged
// tables of the types that use them, and the data-source identity they feed.
#include <gtest/gtest.h>

#include <vector>

#include "SceneFixture.h"
#include "foundation/RefArrays.h"
#include "nodes/DataSource.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"
#include "nodetypes/descriptions/GraphTypes.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// Compares attribute tables as plain lists of row ids, so both the presence and the order of rows
// count. The helper ids lists the rows whatever their version, while validIn looks at the set that
// holds at one scene version. The table tests read static descriptions and create no nodes. The
// tests on ImportPreferenceTest create real nodes, to show that the defaults reach them and that
// their data attributes feed the data-source hash and comparison.
std::vector<uint32_t> ids(const AttributeInfoTable& table) {
    std::vector<uint32_t> result;
    for (uint32_t i = 0; i < table.count(); ++i) result.push_back(table[i].id);
    return result;
}

// Keeps the order of the parts and any repeated id, so a merged table that swaps two sets or drops
// a row no longer matches.
std::vector<uint32_t> joined(std::initializer_list<std::vector<uint32_t>> parts) {
    std::vector<uint32_t> result;
    for (const auto& part : parts) result.insert(result.end(), part.begin(), part.end());
    return result;
}

// Needs a registered type, since the node info is dereferenced at once. The result refers into
// that node info and is not a copy.
const AttributeInfoTable& tableOf(NodeType type) { return ItemRegistry::instance().nodeInfo(type)->attributeInfos; }

// A row counts as present when the set for the version gives its id a position. A row outside its
// version range is still in the table but has no position in that set.
bool validIn(const AttributeInfoTable& table, AttributeId id, uint32_t version) {
    const AttributeInfoSet& set = table.infoSetForVersion(version);
    return set.positionOf(id).has_value();
}

// The merge test builds its expected lists from these same sets, so a row lost from the volume
// sets, for example, would go unnoticed there. The literal counts catch it.
TEST(GeometryAttributeInfosTest, SetsHaveTheirRowCounts) {
    EXPECT_EQ(meshImportAttributeInfos().count(), 14u);
    EXPECT_EQ(objImportAttributeInfos().count(), 23u);
    EXPECT_EQ(alembicImportAttributeInfos().count(), 9u);
    EXPECT_EQ(meshDataAttributeInfos().count(), 38u);
    EXPECT_EQ(volumeImportAttributeInfos().count(), 14u);
    EXPECT_EQ(volumeDataAttributeInfos().count(), 15u);
    EXPECT_EQ(imageDataAttributeInfos().count(), 6u);
}

TEST(GeometryAttributeInfosTest, MergedTablesHoldOwnRowsThenTheSetsInOrder) {
    const std::vector<uint32_t> mesh = joined({{A_PACKAGE, A_FILENAME, A_MESH_ID, A_RELOAD},
                                               ids(meshImportAttributeInfos()),
                                               ids(objImportAttributeInfos()),
                                               ids(meshDataAttributeInfos())});
    // Checked against literals because the list itself is derived from the sets: 4 + 14 + 23 + 38
    // = 79 rows.
    EXPECT_EQ(mesh.size(), 4u + 14u + 23u + 38u);
    EXPECT_EQ(ids(tableOf(NT_GEO_MESH)), mesh);

    // Three own rows and six shared ones: the three image types must agree on all nine, in this
    // order.
    const std::vector<uint32_t> image = joined({{A_PACKAGE, A_FILENAME, A_RELOAD}, ids(imageDataAttributeInfos())});
    for (NodeType type : {NT_TEX_IMAGE, NT_TEX_ALPHAIMAGE, NT_TEX_FLOATIMAGE}) EXPECT_EQ(ids(tableOf(type)), image);

    EXPECT_EQ(ids(tableOf(NT_GEO_VOLUME)), joined({{A_PACKAGE, A_FILENAME, A_RELOAD},
                                                   ids(volumeImportAttributeInfos()),
                                                   ids(volumeDataAttributeInfos())}));
    // The import preference types have no rows of their own, so no package, file name or reload
    // row comes before the sets.
    EXPECT_EQ(ids(tableOf(NT_IMPORT_ALEMBIC_PREFS)),
              joined({ids(meshImportAttributeInfos()), ids(alembicImportAttributeInfos())}));
    EXPECT_EQ(ids(tableOf(NT_IMPORT_OBJ_PREFS)),
              joined({ids(meshImportAttributeInfos()), ids(objImportAttributeInfos())}));
    EXPECT_EQ(ids(tableOf(NT_IMPORT_VDB_PREFS)), ids(volumeImportAttributeInfos()));
    // This table belongs to a graph description, not to a node type, yet it follows the same
    // order: own rows first, then the sets.
    EXPECT_EQ(ids(geometryArchiveGraphInfo().attributeInfos), joined({{A_PACKAGE, A_FILENAME, A_RELOAD},
                                                                      ids(meshImportAttributeInfos()),
                                                                      ids(alembicImportAttributeInfos())}));
}

TEST(GeometryAttributeInfosTest, FileNamesKnowTheirPackageAttribute) {
    for (NodeType type : {NT_GEO_MESH, NT_TEX_IMAGE, NT_GEO_VOLUME}) {
        const AttributeInfo* fileName = tableOf(type).find(A_FILENAME).first;
        ASSERT_NE(fileName, nullptr);
        EXPECT_EQ(fileName->packageAttributeId, static_cast<uint32_t>(A_PACKAGE));
    }
}

TEST(GeometryAttributeInfosTest, VersionRangesDecideWhichRowsExist) {
    struct Case {
        AttributeId id;
        uint32_t version;
        bool present;
    };
    // Neighbouring versions pin the exact switch. At 2019999 the row for inverted normals exists
    // and the winding order does not; at 2020000 it is the other way round, so a range that is off
    // by one fails here.
    const Case cases[] = {
        {A_GEOIMP_INVERT_FACE_NORMALS, 2019999, true},
        {A_GEOIMP_INVERT_FACE_NORMALS, 2020000, false},
        {A_WINDING_ORDER, 2019999, false},
        {A_WINDING_ORDER, 2020000, true},
        {A_GEOIMP_OBJECT_LAYER_IMPORT, 2209999, false},
        {A_GEOIMP_OBJECT_LAYER_IMPORT, 2210000, true},
        {A_HAIR_WS, 3030004, false},
        {A_HAIR_WS, 3030005, true},
        {A_HAIR_INTERPOLATION, 3030004, false},
        {A_GEOIMP_DEFAULT_HAIR_INTERPOLATION, 1000000, true},
        {A_SUBD_ADAPTIVE, 3000020, true},
        {A_SUBD_ADAPTIVE, kCurrentSceneVersion, false},
    };
    const AttributeInfoTable& mesh = tableOf(NT_GEO_MESH);
    for (const Case& c : cases) {
        // The expectation below is one line shared by twelve cases; the trace tells which of them
        // failed.
        SCOPED_TRACE(testing::Message() << "attribute " << c.id << " at " << c.version);
        EXPECT_EQ(validIn(mesh, c.id, c.version), c.present);
    }
    EXPECT_TRUE(validIn(tableOf(NT_GEO_VOLUME), A_VOLUME_VELOCITY_OFFSET_START, 3000009));
    // The two checks bracket the end of this range without fixing it: the row exists at 3000009
    // and is gone at the current version.
    EXPECT_FALSE(validIn(tableOf(NT_GEO_VOLUME), A_VOLUME_VELOCITY_OFFSET_START, kCurrentSceneVersion));
}

TEST(GeometryAttributeInfosTest, DefaultsAndTextsAreStoredExactly) {
    const AttributeInfoTable& volume = volumeImportAttributeInfos();
    // The texts are C strings, so they are compared by characters; EXPECT_EQ would compare
    // addresses.
    EXPECT_STREQ(volume.find(A_VOLUME_ABSORPTION_ID).first->defaultString, "density");
    EXPECT_STREQ(volume.find(A_VOLUME_EMISSION_ID).first->defaultString, "temperature");
    EXPECT_FLOAT_EQ(volume.find(A_VOLUME_ISOVALUE).first->defaultFloats.x, 0.04f);
    EXPECT_EQ(volumeDataAttributeInfos().find(A_VOLUME_SCATTER_OFFSET).first->defaultInts.x, -1);
    const AttributeInfo* uvs2 = meshDataAttributeInfos().find(A_UVWS_2).first;
    EXPECT_STREQ(uvs2->description,
                 "Defines the second set of UV coordinates.\n\nIf a mesh has an additional UV set for only some of "
                 "its vertices, then the other vertices this set should have (0,0,0) as UV coordinates.");
    EXPECT_TRUE(uvs2->isArray);
    EXPECT_EQ(uvs2->type, static_cast<uint32_t>(AT_FLOAT3));
    EXPECT_EQ(imageDataAttributeInfos().find(A_BUFFER).first->type, static_cast<uint32_t>(AT_BYTE));
}

// Adds nothing to SceneTest but a suite name for the tests that need nodes.
class ImportPreferenceTest : public SceneTest {};

TEST_F(ImportPreferenceTest, ObjAndAlembicPreferencesStartWithTheirWindingOrders) {
    Node* obj = add(NT_IMPORT_OBJ_PREFS);
    Node* alembic = add(NT_IMPORT_ALEMBIC_PREFS);
    ASSERT_NE(obj, nullptr);
    ASSERT_NE(alembic, nullptr);
    // Both types have this attribute but start with different values, 1 and 2, so a single default
    // applied to both would fail one of the checks.
    EXPECT_EQ(obj->attributes().attribute(A_WINDING_ORDER).getInt(), 1);
    EXPECT_EQ(alembic->attributes().attribute(A_WINDING_ORDER).getInt(), 2);
    EXPECT_EQ(obj->attributes().attribute(A_GEOIMP_SCALE_UNIT).getInt(), 4);
}

TEST_F(ImportPreferenceTest, ImageAndMeshNodesAreDataSources) {
    Node* image = add(NT_TEX_FLOATIMAGE);
    Node* otherImage = add(NT_TEX_IMAGE);
    Node* mesh = add(NT_GEO_MESH);
    Node* value = add(NT_FLOAT);
    const RefPtr<ConstRefArray<unsigned char>> bytes(new ConstRefArray<unsigned char>{1, 2, 3});
    image->attributes().attribute(A_BUFFER).setByteArray(bytes);
    // The two images differ in node type but hold the same array, so the equality below shows that
    // the type does not keep equal data apart.
    otherImage->attributes().attribute(A_BUFFER).setByteArray(bytes);
    const RefPtr<ConstRefArray<Vec3<float>>> vertices(
        new ConstRefArray<Vec3<float>>{Vec3<float>{0, 0, 0}, Vec3<float>{1, 0, 0}});
    mesh->attributes().attribute(A_VERTICES).setFloat3Array(vertices);

    EXPECT_NE(dataSourceHash(image->attributes()), 0u);
    EXPECT_TRUE(dataSourceEqual(image->attributes(), otherImage->attributes()));
    EXPECT_NE(dataSourceHash(mesh->attributes()), 0u);
    // A plain float node has no data source, and its hash is 0. That is why the checks above ask
    // for a hash other than 0.
    EXPECT_EQ(dataSourceHash(value->attributes()), 0u);
}

}  // namespace
}  // namespace nodetypes_test
