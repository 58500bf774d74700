// Items share a saved file only when they hold the very same data arrays.
#include <gtest/gtest.h>

#include "nodes/Attribute.h"
#include "nodes/AttributeInfo.h"
#include "nodes/DataSource.h"

namespace Veltra {
namespace {

// Serves as the end version of the descriptions below, the version from which an attribute no
// longer exists. As the largest 32-bit value it keeps them present in any scene version below it.
constexpr uint32_t kNever = 0xFFFFFFFFu;

// The tables are built from pointers to the description arrays, and members are initialised in the
// order they are declared, so the arrays must stay above the tables.
struct DataSourceTest : ::testing::Test {
    const AttributeInfo imageInfos[2] = {AttributeInfo(A_BUFFER, AT_BYTE, true, "", 0, kNever),
                                         AttributeInfo(A_SIZE, "", Vec2<int>{0, 0}, 0, kNever)};
    const AttributeInfo meshInfos[2] = {AttributeInfo(A_VERTICES, AT_FLOAT3, true, "", 0, kNever),
                                        AttributeInfo(A_NORMALS, AT_FLOAT3, true, "", 0, kNever)};
    const AttributeInfo otherInfos[1] = {AttributeInfo(A_VALUE, "", 1.0f, 0, kNever)};
    AttributeInfoTable imageTable{imageInfos, 2};
    AttributeInfoTable meshTable{meshInfos, 2};
    AttributeInfoTable otherTable{otherInfos, 1};

    void SetUp() override { setDataSourceAttributeTables(&imageTable, &meshTable); }
    // The installed tables are members of this fixture and die with it, so the pointers are
    // cleared before the next test builds its own.
    void TearDown() override { setDataSourceAttributeTables(nullptr, nullptr); }

    const AttributeInfoSet& current(const AttributeInfoTable& t) { return t.infoSetForVersion(kCurrentSceneVersion); }
};

// Each call builds a new array with the same three bytes. Two calls therefore differ only in
// identity, which is what the comparison has to notice.
RefPtr<ConstRefArray<unsigned char>> bytes() {
    const unsigned char values[] = {1, 2, 3};
    return makeRef<ConstRefArray<unsigned char>>(values, 3);
}
RefPtr<ConstRefArray<Vec3<float>>> normalPoints() {
    const Vec3<float> values[] = {{1, 2, 3}};
    return makeRef<ConstRefArray<Vec3<float>>>(values, 1);
}

TEST_F(DataSourceTest, SameImageBufferIsTheSameSource) {
    AttributeSet a(current(imageTable)), b(current(imageTable)), c(current(imageTable));
    auto shared = bytes();
    a.attribute(A_BUFFER).setByteArray(shared);
    b.attribute(A_BUFFER).setByteArray(shared);
    c.attribute(A_BUFFER).setByteArray(bytes());  // equal content, another array
    EXPECT_TRUE(dataSourceEqual(a, b));
    EXPECT_FALSE(dataSourceEqual(a, c));
    EXPECT_EQ(dataSourceHash(a), dataSourceHash(b));
    // Zero is the hash of an item without a data source, as the last test shows, so equal hashes
    // alone would not prove that the image was recognised.
    EXPECT_NE(dataSourceHash(a), 0u);
}

TEST_F(DataSourceTest, MeshesCompareEveryArray) {
    AttributeSet a(current(meshTable)), b(current(meshTable));
    auto vertices = normalPoints();
    a.attribute(A_VERTICES).setFloat3Array(vertices);
    b.attribute(A_VERTICES).setFloat3Array(vertices);
    a.attribute(A_NORMALS).setFloat3Array(normalPoints());
    b.attribute(A_NORMALS).setFloat3Array(a.attribute(A_NORMALS).getFloat3Array());
    EXPECT_TRUE(dataSourceEqual(a, b));
    EXPECT_EQ(dataSourceHash(a), dataSourceHash(b));
    // The vertices are still shared and the new normals have equal content, so one array with
    // another identity is enough to make the meshes differ.
    b.attribute(A_NORMALS).setFloat3Array(normalPoints());
    EXPECT_FALSE(dataSourceEqual(a, b));
}

TEST_F(DataSourceTest, OtherItemsHaveNoDataSource) {
    AttributeSet a(current(otherTable)), image(current(imageTable));
    EXPECT_EQ(dataSourceHash(a), 0u);
    // Without a data source an item does not even equal itself, so callers cannot count on the
    // comparison being reflexive.
    EXPECT_FALSE(dataSourceEqual(a, a));
    EXPECT_FALSE(dataSourceEqual(a, image));
    // The image hashes to 0 once the tables are gone: it is recognised through the installed
    // tables, not through its attributes alone.
    setDataSourceAttributeTables(nullptr, nullptr);
    EXPECT_EQ(dataSourceHash(image), 0u);
}

}  // namespace
}  // namespace Veltra
