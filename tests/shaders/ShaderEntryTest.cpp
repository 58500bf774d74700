// Copy, assignment and destruction of shader entries with their geometry records.
#include <gtest/gtest.h>

#include "shaders/ShaderEntry.h"

namespace {

using namespace Veltra;

// Builds material entries with a geometry record and checks what copying and assigning them
// carries over. The helper's entry holds one reference to the image passed in, so the tests can
// follow the lifetime of a record through the image's reference count. A copy gets a record of its
// own with no users and starts out not compiled, while assignment leaves the users of the target's
// record in place. Assigning an entry that has no record drops the record of the target.
ShaderEntry materialEntry(const RefPtr<ConstRefArray<unsigned char>>& image) {
    ShaderEntry e(12);
    e.compiled = true;
    e.geometryRecord = std::make_unique<MaterialGeometryRecord>();
    e.geometryRecord->emitter.kind = 1;
    e.geometryRecord->displacement.enabled = true;
    e.geometryRecord->displacement.image = image;
    e.geometryRecord->users = {0, 4};
    e.dirtList = {9, kNoShaderIndex, kNoShaderIndex, kNoShaderIndex};
    e.updates.push_back(ShaderUpdateRecord{});
    return e;
}

RefPtr<ConstRefArray<unsigned char>> pixels() {
    const unsigned char bytes[1] = {7};
    return makeRef<ConstRefArray<unsigned char>>(bytes, 1);
}

TEST(ShaderEntryTest, NewEntryHasAnEmptyDirtListAndNoRecord) {
    const ShaderEntry e(5);
    EXPECT_EQ(e.index, 5);
    EXPECT_FALSE(e.compiled);
    EXPECT_EQ(e.geometryRecord, nullptr);
    EXPECT_EQ(e.dirtList, (DirtIndexList{kNoShaderIndex, kNoShaderIndex, kNoShaderIndex, kNoShaderIndex}));
}

TEST(ShaderEntryTest, CopyDeepCopiesTheRecordWithoutUsersAndIsNotCompiled) {
    const auto image = pixels();
    const ShaderEntry source = materialEntry(image);
    EXPECT_EQ(image->refCount(), 2);
    const ShaderEntry copy(source);
    EXPECT_EQ(copy.index, 12);
    EXPECT_FALSE(copy.compiled);
    EXPECT_EQ(copy.updates.size(), 1u);
    EXPECT_EQ(copy.dirtList, source.dirtList);
    ASSERT_NE(copy.geometryRecord, nullptr);
    EXPECT_NE(copy.geometryRecord.get(), source.geometryRecord.get());
    // The source's users are {0, 4} and the copy has none, so record equality leaves users out of
    // the comparison.
    EXPECT_EQ(*copy.geometryRecord, *source.geometryRecord);
    EXPECT_TRUE(copy.geometryRecord->users.empty());
    // One reference each for the local handle, the source's record and the copy's record: the
    // pixels are shared, not cloned.
    EXPECT_EQ(image->refCount(), 3);
}

TEST(ShaderEntryTest, AssignmentKeepsCompiledAndTheTargetsUsers) {
    const auto image = pixels();
    const ShaderEntry source = materialEntry(image);
    ShaderEntry target(3);
    target.geometryRecord = std::make_unique<MaterialGeometryRecord>();
    target.geometryRecord->users = {8};
    target.compiled = true;
    target = source;
    EXPECT_TRUE(target.compiled);
    EXPECT_EQ(target.index, 12);
    EXPECT_EQ(target.geometryRecord->users, (std::vector<uint64_t>{8}));
    EXPECT_EQ(target.geometryRecord->emitter.kind, 1);

    ShaderEntry plain(4);
    target = plain;
    EXPECT_EQ(target.geometryRecord, nullptr);
    EXPECT_EQ(image->refCount(), 2);  // the target's record and its image reference were released

    ShaderEntry empty(1);
    // With no record in the target there are no users to keep, and the source's {0, 4} must not
    // leak in.
    empty = source;
    ASSERT_NE(empty.geometryRecord, nullptr);
    EXPECT_TRUE(empty.geometryRecord->users.empty());
}

}  // namespace
