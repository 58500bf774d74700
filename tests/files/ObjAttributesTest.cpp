// The hand-over of parsed OBJ arrays into the mesh-data attributes of a mesh resource.
#include <gtest/gtest.h>

#include <sstream>

#include "files/ObjAttributes.h"
#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"

namespace {

using namespace Veltra;

const AttributeInfoTable& meshTable() {
    static const AttributeInfoTable table = AttributeInfoTable::merged(
        AttributeInfoTable::merged(meshImportAttributeInfos(), objImportAttributeInfos()), meshDataAttributeInfos());
    return table;
}

TEST(ObjAttributesTest, ArraysMoveIntoTheAttributesAndUnpairedOnesStayEmpty) {
    AttributeSet attributes(meshTable().infoSetForVersion(3040000));
    attributes.attribute(A_GEOIMP_LOAD_VERTEX_NORMALS).setBool(true);
    ObjReadState state;
    readObjImportSettings(state, attributes);
    std::istringstream in("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\ng a\nf 1//1 2//1 3//1\ng b\nf 3 2 1\n");
    ASSERT_EQ(parseObjFile(state, in, FileName(), nullptr, nullptr), 0);
    handObjStateToAttributes(state, attributes);
    EXPECT_TRUE(state.vertices.empty());

    EXPECT_EQ(attributes.attribute(A_VERTICES).getFloat3Array()->size(), 3u);
    const auto counts = attributes.attribute(A_VERTICES_PER_POLY).getIntArray();
    ASSERT_EQ(counts->size(), 2u);
    EXPECT_EQ((*counts)[1], 3);
    const auto normalIndices = attributes.attribute(A_POLY_NORMAL_INDICES).getIntArray();
    ASSERT_EQ(normalIndices->size(), 6u);
    EXPECT_EQ((*normalIndices)[0], 0);
    EXPECT_EQ((*normalIndices)[5], -1);  // no empty normal field anywhere: bare words keep -1
    // One texture coordinate plus the NaN one, each face vertex pointing at the NaN coordinate.
    EXPECT_EQ(attributes.attribute(A_UVWS).getFloat3Array()->size(), 2u);
    const auto names = attributes.attribute(A_MATERIAL_NAMES).getStringArray();
    ASSERT_EQ(names->size(), 1u);
    EXPECT_STREQ((*names)[0], "");
    const auto objects = attributes.attribute(A_OBJECT_NAMES).getStringArray();
    ASSERT_EQ(objects->size(), 2u);
    EXPECT_STREQ((*objects)[1], "b");
    EXPECT_TRUE(attributes.dirty());

    attributes.attribute(A_GEOIMP_LOAD_VERTEX_NORMALS).setBool(false);
    ObjReadState plain;
    readObjImportSettings(plain, attributes);
    std::istringstream noExtras("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1 2 3\n");
    ASSERT_EQ(parseObjFile(plain, noExtras, FileName(), nullptr, nullptr), 0);
    handObjStateToAttributes(plain, attributes);
    EXPECT_EQ(attributes.attribute(A_NORMALS).getFloat3Array()->size(), 0u);
    EXPECT_EQ(attributes.attribute(A_UVWS).getFloat3Array()->size(), 0u);
    EXPECT_EQ(attributes.attribute(A_OBJECT_NAMES).getStringArray()->size(), 0u);
}

TEST(ObjAttributesTest, NormalsWithoutIndicesAreWrittenOnePerCornerAndTheAttributesStay) {
    AttributeSet attributes(meshTable().infoSetForVersion(3040000));
    attributes.attribute(A_VERTICES).setFloat3Array(
        makeRef<ConstRefArray<Vec3<float>>>(std::initializer_list<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    attributes.attribute(A_NORMALS).setFloat3Array(
        makeRef<ConstRefArray<Vec3<float>>>(std::initializer_list<Vec3<float>>{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}));
    attributes.attribute(A_VERTICES_PER_POLY).setIntArray(makeRef<ConstRefArray<int>>(std::initializer_list<int>{3}));
    attributes.attribute(A_POLY_VERTEX_INDICES)
        .setIntArray(makeRef<ConstRefArray<int>>(std::initializer_list<int>{0, 1, 2}));
    const ObjAttributeArrays arrays = objArraysFromAttributes(attributes);
    std::ostringstream out;
    ASSERT_TRUE(writeObjText(arrays.view(), out));
    EXPECT_NE(out.str().find("\nf 1//1 2//2 3//3\n"), std::string::npos) << out.str();
    EXPECT_EQ(attributes.attribute(A_POLY_NORMAL_INDICES).getIntArray()->size(), 0u);
}

// A large array's growth slack goes back to the system in place: every element up to the last stays, and so
// does the page the last one shares with the slack.
TEST(ObjAttributesTest, AnArrayWithMegabytesOfSlackKeepsEveryValue) {
    AttributeSet attributes(meshTable().infoSetForVersion(3040000));
    ObjReadState state;
    constexpr uint32_t kVertices = 300001;  // 3.6 MB, in a block of twice that after the doublings
    for (uint32_t i = 0; i < kVertices; ++i) state.vertices.append({float(i), float(i) + 0.5f, -float(i)});
    for (int32_t corner : {0, 1, 2}) state.polyVertexIndices.append(corner);
    state.verticesPerPoly.append(3);
    state.polyMaterialIndices.append(0);
    ASSERT_GE((state.vertices.capacity() - state.vertices.size()) * sizeof(Vec3<float>), size_t(1) << 20);
    handObjStateToAttributes(state, attributes);
    const auto vertices = attributes.attribute(A_VERTICES).getFloat3Array();
    ASSERT_EQ(vertices->size(), kVertices);
    for (uint32_t i = 0; i < kVertices; ++i) {
        const Vec3<float> expected{float(i), float(i) + 0.5f, -float(i)};
        if (!((*vertices)[i] == expected)) FAIL() << "vertex " << i << " changed";
    }
}

}  // namespace
