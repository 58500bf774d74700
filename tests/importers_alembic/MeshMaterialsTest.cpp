// Materials of polygon meshes: from face sets in child order (the empty name for faces of no set, faces out
// of range ignored, the last set of a face winning), else from ".materialids" with ".materialnames" of one
// dimension each.
#include "GeometryReaderSupport.h"

namespace {

using namespace geometrytest;


// ".materialids" and ".materialnames" into the mesh's own compound, each with its dimensions (none: absent).
void materialProperties(const testsupport::SchemaObject& mesh, const std::vector<uint32_t>& ids,
                        const abc::Dimensions& idDimensions, const std::vector<std::string>& names,
                        const abc::Dimensions& nameDimensions) {
    // Empty dimensions leave the property out altogether. Only a pointer and the dimensions are
    // passed on, so the vector must hold at least their product: {2, 2} needs four ids.
    if (!idDimensions.empty()) abc::OArrayProperty(mesh.schema, ".materialids", kUint32).set(ids.data(), idDimensions);
    if (!nameDimensions.empty())
        abc::OArrayProperty(mesh.schema, ".materialnames", kString).set(names.data(), nameDimensions);
}

// Index 0 is the first face set and 1 the second, so the faces 0 and 3 are red and the faces 1 and
// 2 blue. The sets do not change over time, hence the indices are not varying.
TEST(AlembicMeshMaterials, FaceSetsOfAttributesAbcNameTheirFacesInChildOrder) {
    const auto reader = meshReader();
    ASSERT_EQ(reader->readSample(fixtureObject("attributes.abc", "/attr_xf/attr_plane"), 0.0f), Veltra::kAlembicOk);
    EXPECT_EQ(ints(*reader, A_POLY_MATERIAL_INDICES), (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(strings(*reader, A_MATERIAL_NAMES), (std::vector<std::string>{"mat_red", "mat_blue"}));
    EXPECT_FALSE(reader->isVarying(A_POLY_MATERIAL_INDICES));
}

// Face 0 is in "red" alone. Face 1 is in both sets and ends in "blue", the later child. Faces 2
// and 3 are in none and share index 2, the empty name added after the sets. Face 4 is "blue",
// while 7 and -1 lie outside the five faces and add nothing.
TEST(AlembicMeshMaterials, FacesOfNoSetGetTheEmptyNameAndFacesOutOfRangeAreIgnored) {
    testsupport::AbcFixtureBuilder builder;
    const testsupport::SchemaObject mesh = builder.polyMesh(builder.top(), "mesh", {quadStrip(5)});
    builder.faceSet(mesh.object, "red", {{0, 1}});
    builder.faceSet(mesh.object, "blue", {{1, 4, 7, -1}});
    // Face sets win over material ids.
    materialProperties(mesh, {1, 1, 1, 1, 1}, {5}, {"other", "ids"}, {2});
    const auto reader = meshReader();
    ASSERT_EQ(reader->readSample(memoryTop(builder.finish()).getChild("mesh"), 0.0f), Veltra::kAlembicOk);
    EXPECT_EQ(ints(*reader, A_POLY_MATERIAL_INDICES), (std::vector<int>{0, 1, 2, 2, 1}));
    EXPECT_EQ(strings(*reader, A_MATERIAL_NAMES), (std::vector<std::string>{"red", "blue", ""}));
}

// The set holds face 0 of two, then face 2 of three, so the indices go from {0, 1} to {1, 1, 0}.
// Both the membership and the length of the array change.
TEST(AlembicMeshMaterials, AFaceSetThatChangesKeepsTheMaterialsVarying) {
    testsupport::AbcFixtureBuilder builder;
    const uint32_t sampling = builder.uniformSampling(24.0);
    testsupport::MeshSample first = quadStrip(2), second = quadStrip(3);
    const testsupport::SchemaObject mesh = builder.polyMesh(builder.top(), "mesh", {first, second}, {}, sampling);
    // Shares the mesh's sampling, so the set and the face count change at the same time.
    builder.faceSet(mesh.object, "moving", {{0}, {2}}, 0, sampling);
    const abc::IObject object = memoryTop(builder.finish()).getChild("mesh");
    const auto reader = meshReader();
    ASSERT_EQ(reader->readSample(object, 0.0f), Veltra::kAlembicOk);
    EXPECT_EQ(ints(*reader, A_POLY_MATERIAL_INDICES), (std::vector<int>{0, 1}));
    EXPECT_TRUE(reader->isVarying(A_POLY_MATERIAL_INDICES));
    // The same reader goes on to the next sample: indices kept from the first read would have the
    // wrong length here.
    ASSERT_EQ(reader->readSample(object, frameTime(1)), Veltra::kAlembicOk);
    EXPECT_EQ(ints(*reader, A_POLY_MATERIAL_INDICES), (std::vector<int>{1, 1, 0}));
    // The empty name stays behind the set's name even though face 0 now belongs to no set.
    EXPECT_EQ(strings(*reader, A_MATERIAL_NAMES), (std::vector<std::string>{"moving", ""}));
}

// Only the first row yields materials. In the others a property is absent or has two dimensions,
// and then both attributes stay empty.
TEST(AlembicMeshMaterials, MaterialIdsNeedNamesAndOneDimensionEach) {
    struct Row {
        const char* what;
        abc::Dimensions ids, names;
        bool read;
    };
    // Where a property is present its dimensions multiply to four ids or two names, so rows differ
    // in shape and presence, not in the amount of data.
    const Row rows[] = {
        {"ids and names", {4}, {2}, true},
        {"ids without names", {4}, {}, false},
        {"names without ids", {}, {2}, false},
        {"ids of two dimensions", {2, 2}, {2}, false},
        {"names of two dimensions", {4}, {1, 2}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testsupport::AbcFixtureBuilder builder;
        const testsupport::SchemaObject mesh = builder.polyMesh(builder.top(), "mesh", {quadStrip(4)});
        // The ids begin with 1 on purpose: numbering the materials by first use would give {0, 1,
        // 1, 0} instead of the stored {1, 0, 0, 1}.
        materialProperties(mesh, {1, 0, 0, 1}, row.ids, {"steel", "glass"}, row.names);
        const auto reader = meshReader();
        // Unusable material properties do not fail the read; the mesh itself still loads.
        ASSERT_EQ(reader->readSample(memoryTop(builder.finish()).getChild("mesh"), 0.0f), Veltra::kAlembicOk);
        if (row.read) {
            EXPECT_EQ(ints(*reader, A_POLY_MATERIAL_INDICES), (std::vector<int>{1, 0, 0, 1}));
            EXPECT_EQ(strings(*reader, A_MATERIAL_NAMES), (std::vector<std::string>{"steel", "glass"}));
        } else {
            // Neither half is delivered alone: ids without names leave no indices behind, and
            // names without ids leave no names.
            EXPECT_FALSE(holds(*reader, A_POLY_MATERIAL_INDICES));
            EXPECT_FALSE(holds(*reader, A_MATERIAL_NAMES));
        }
    }
}

}  // namespace
