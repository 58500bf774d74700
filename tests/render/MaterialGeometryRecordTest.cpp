// Material geometry records: defaults, the displacement equality and height-map rules, the record comparison
// and the merge of the four-entry dirt lists.
#include <gtest/gtest.h>

#include <cmath>

#include "render/MaterialGeometryRecord.h"

namespace {

using namespace Veltra;

// Builds records in memory, changes single fields and compares, so the expected results spell out
// which fields take part in equality, which decide whether two displacements share a height map,
// and which survive a reset. The two helpers supply an image and an enabled displacement that
// holds it. The last part runs index lists through mergeUniqueIndices, with kU marking an empty
// slot, the value that fillEmptyIndexList writes.
constexpr uint16_t kU = 0xFFFE;

// Two calls give separate objects with the same bytes, which lets a case change the image object
// without changing its content.
RefPtr<ConstRefArray<unsigned char>> pixels() {
    const unsigned char bytes[2] = {1, 2};
    return makeRef<ConstRefArray<unsigned char>>(bytes, 2);
}

DisplacementMaterialData enabledWith(const RefPtr<ConstRefArray<unsigned char>>& image) {
    DisplacementMaterialData d;
    d.enabled = true;
    d.amount = 0.5f;
    d.offset = -0.1f;
    d.levelOfDetail = 3;
    d.image = image;
    return d;
}

TEST(MaterialGeometryRecordTest, DefaultsAreSpecularOnlyAndSmoothWithoutEmitterOrDisplacement) {
    const MaterialGeometryRecord r;
    EXPECT_EQ(r.emitter, EmitterMaterialData{});
    EXPECT_FALSE(r.displacement.enabled);
    EXPECT_EQ(r.displacement.uvTransform, (std::array<float, 6>{1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(r.specularOnly, 1);
    EXPECT_EQ(r.smooth, 1);
    EXPECT_TRUE(r.users.empty());
}

TEST(MaterialGeometryRecordTest, DisplacementEqualityAndSameMap) {
    const auto image = pixels();
    const DisplacementMaterialData base = enabledWith(image);
    struct Case {
        const char* what;
        void (*change)(DisplacementMaterialData&);
        bool equal, sameMap;
    };
    // The rows form three groups: image size affects neither result; amount, offset and UV
    // transform break equality but keep the height map; the others break both. The "other image"
    // row has equal bytes in a new object, so images are told apart by object, not by content.
    const Case cases[] = {
        {"image size only", [](DisplacementMaterialData& d) { d.imageSize = {9, 9}; }, true, true},
        {"amount", [](DisplacementMaterialData& d) { d.amount = 0.7f; }, false, true},
        {"offset NaN", [](DisplacementMaterialData& d) { d.offset = std::nanf(""); }, false, true},
        {"uv transform", [](DisplacementMaterialData& d) { d.uvTransform[2] = 0.5f; }, false, true},
        {"level of detail", [](DisplacementMaterialData& d) { d.levelOfDetail = 4; }, false, false},
        {"invert", [](DisplacementMaterialData& d) { d.invert = true; }, false, false},
        {"alpha image", [](DisplacementMaterialData& d) { d.alphaImage = true; }, false, false},
        {"other image", [](DisplacementMaterialData& d) { d.image = pixels(); }, false, false},
        {"disabled", [](DisplacementMaterialData& d) { d.enabled = false; }, false, false},
    };
    for (const Case& c : cases) {
        DisplacementMaterialData other = base;
        c.change(other);
        EXPECT_EQ(base == other, c.equal) << c.what;
        EXPECT_EQ(base != other, !c.equal) << c.what;
        EXPECT_EQ(base.sameDisplacementMap(other), c.sameMap) << c.what;
    }
}

TEST(MaterialGeometryRecordTest, DisabledRecordsCompareByTheirImageOnly) {
    DisplacementMaterialData a, b;
    a.amount = 1;
    b.levelOfDetail = 5;
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.sameDisplacementMap(b));
    // One record with an image and one without differ even while both are disabled; sharing the
    // same object makes them equal again.
    a.image = pixels();
    EXPECT_NE(a, b);
    b.image = a.image;
    EXPECT_EQ(a, b);
}

TEST(MaterialGeometryRecordTest, ResetReleasesTheImageAndKeepsSizeAndType) {
    const auto image = pixels();
    DisplacementMaterialData d = enabledWith(image);
    d.imageSize = {4, 4};
    d.imageType = 2;
    // One reference is the local pointer and the other belongs to the record, so a count of 1
    // after reset() shows that the record let go.
    EXPECT_EQ(image->refCount(), 2);
    d.reset();
    EXPECT_EQ(image->refCount(), 1);
    EXPECT_FALSE(d.enabled);
    EXPECT_EQ(d.amount, 0.0f);
    EXPECT_EQ(d.imageSize, (Vec2<int>{4, 4}));
    EXPECT_EQ(d.imageType, 2);
}

TEST(MaterialGeometryRecordTest, RecordComparisonIgnoresUsers) {
    MaterialGeometryRecord a, b;
    a.users = {1, 2};
    EXPECT_EQ(a, b);
    b.edgeRounding = 0.5f;
    EXPECT_NE(a, b);
    // Starting again from defaults removes the edge rounding difference, so the NaN alone has to
    // make the records unequal: NaN differs even from itself.
    b = MaterialGeometryRecord{};
    b.emitter.power = std::nanf("");
    a.emitter.power = std::nanf("");
    EXPECT_NE(a, b);
    const MaterialGeometryRecord copy = a.copyWithoutUsers();
    EXPECT_TRUE(copy.users.empty());
}

TEST(MaterialGeometryRecordTest, MergeUniqueIndices) {
    struct Case {
        DirtIndexList target, source, expected;
    };
    // In the first row 7 and 3 are already present, so 9 and 12 fill the two free slots. In the
    // fourth the source ends at its first kU, so 6 is not taken. In the last, 5 finds no room and
    // is dropped.
    const Case cases[] = {
        {{3, 7, kU, kU}, {7, 9, 3, 12}, {3, 7, 9, 12}},
        {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 3, 4}},
        {{5, kU, kU, kU}, {5, 5, 5, 5}, {5, kU, kU, kU}},
        {{kU, kU, kU, kU}, {4, kU, 6, kU}, {4, kU, kU, kU}},
        {{1, kU, kU, kU}, {2, 3, 4, 5}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        DirtIndexList target = c.target;
        mergeUniqueIndices(target, &c.source);
        EXPECT_EQ(target, c.expected);
    }
    DirtIndexList target{1, kU, kU, kU};
    mergeUniqueIndices(target, nullptr);
    EXPECT_EQ(target, (DirtIndexList{1, kU, kU, kU}));
    fillEmptyIndexList(target);
    EXPECT_EQ(target, (DirtIndexList{kU, kU, kU, kU}));
}

}  // namespace
