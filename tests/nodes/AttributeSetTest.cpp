// Attribute records and sets: lookups and their reports, typed arrays, animators, copies and upgrades.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "nodes/Attribute.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

// Writes the time as the value and counts its applications.
class TimeAnimator : public AttributeAnimator {
public:
    void apply(const float& time, bool first, Attribute& a) override {
        ++applications;
        lastFirst = first;
        a.setFloat(time);
    }
    std::pair<float, float> timeSpan() const override { return {0, 1}; }
    uint32_t changeCount(float, float) const override { return 1; }
    void writeXml(std::ostream&, uint32_t, const char*) const override {}
    int applications = 0;
    bool lastFirst = false;
};

struct SetFixture : ::testing::Test {
    const AttributeInfo infos[4] = {
        AttributeInfo(A_VALUE, "", 1.0f, 0, kEndVersionNever),
        AttributeInfo(A_VERTICES, AT_FLOAT3, true, "", 0, kEndVersionNever),
        AttributeInfo(A_TEXT, "", "hello", 0, 3000000),
        AttributeInfo(A_INDEX, "", 2, 3000000, kEndVersionNever),
    };
    AttributeInfoTable table{infos, 4};
    const AttributeInfoSet& current = table.infoSetForVersion(kCurrentSceneVersion);
    const AttributeInfoSet& old = table.infoSetForVersion(2000000);
};

RefPtr<ConstRefArray<Vec3<float>>> points(std::initializer_list<Vec3<float>> values) {
    return makeRef<ConstRefArray<Vec3<float>>>(values);
}

TEST_F(SetFixture, LookupFailuresReportAndGiveNullAttribute) {
    AttributeSet set(current);
    testsupport::LogCapture capture;
    EXPECT_EQ(&set.attribute(A_COLOR), &nullAttribute);
    EXPECT_EQ(&set.attribute(AttributeId(209)), &nullAttribute);
    EXPECT_EQ(&set.attribute("Value"), &nullAttribute);
    EXPECT_EQ(&set.attributeIx(4294967295u), &nullAttribute);
    set.copyAttributeFrom(A_COLOR, set.attribute(A_VALUE));
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                   "Tried to access attribute via invalid ID A_COLOR (28)",
                                   "Unknown attribute ID 209",
                                   "Tried to access attribute via invalid ID  (209)",
                                   "Tried to access attribute via invalid name 'Value'",
                                   "Tried to access attribute via invalid index 4294967295",
                                   "Tried to access attribute via invalid ID A_COLOR (28)",
                               }));
    EXPECT_EQ(&set.attribute("value"), &set.attributeIx(0));
    nullAttribute.setFloat(5);
    EXPECT_EQ(nullAttribute.getFloat(), 0.0f);
    EXPECT_EQ(nullAttribute.getMatrix(), Matrix<float>::identity());
    EXPECT_FALSE(nullAttribute.equals(nullAttribute));
}

TEST_F(SetFixture, EmptyInfoSetHasNoRecords) {
    AttributeInfoTable empty(nullptr, 0);
    AttributeSet set(empty.infoSetForVersion(kCurrentSceneVersion));
    testsupport::LogCapture capture;
    EXPECT_EQ(&set.attributeIx(0), &nullAttribute);
    set.setTime(3);
    EXPECT_EQ(set.time(), 3.0f);
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST_F(SetFixture, TypedArrays) {
    AttributeSet set(current);
    Attribute& a = set.attribute(A_VERTICES);
    testsupport::LogCapture capture;
    EXPECT_EQ(a.getFloat3Array().get(), sharedEmptyArray<Vec3<float>>().get());
    a.setFloat3Array(points({}));
    EXPECT_FALSE(a.changed());
    auto p = points({{1, 2, 3}});
    a.setFloat3Array(p);
    EXPECT_TRUE(a.changed());
    EXPECT_EQ(a.getFloat3Array().get(), p.get());
    a.setChanged(false);
    a.setAnimated(true);
    a.setFloat3Array(p);
    EXPECT_FALSE(a.changed());
    EXPECT_FALSE(a.animated());
    a.setFloat3Array(points({{1, 2, 3}}));
    EXPECT_TRUE(a.changed());
    const void* data;
    uint64_t bytes;
    a.arrayData(data, bytes);
    EXPECT_EQ(bytes, 12u);
    EXPECT_TRUE(capture.lines().empty());

    EXPECT_TRUE(a.getFloatArray()->empty());
    a.setFloatArray(makeRef<ConstRefArray<float>>(std::initializer_list<float>{1}));
    set.attribute(A_VALUE).getFloat3Array();
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Trying to fetch array from attribute with incorrect type.",
                                                         "Trying to set array in attribute of wrong type",
                                                         "Trying to fetch array from attribute with incorrect type."}));

    // Copies share the array; an empty source array leaves none.
    Attribute copy(a);
    EXPECT_TRUE(copy.equals(a));
    const AttributeInfo info(A_VERTICES, AT_FLOAT3, true, "", 0, kEndVersionNever);
    Attribute none(info), none2(info);
    EXPECT_TRUE(none.equals(none2));
    copy.copyValueFrom(none);
    EXPECT_TRUE(copy.equals(none));
    EXPECT_TRUE(copy.changed());
}

TEST_F(SetFixture, StringArrayAcceptsFileNames) {
    const AttributeInfo info(A_FILENAME, "", 0u, 0, kEndVersionNever, true);
    Attribute a(info);
    const char* names[] = {"a.png"};
    auto array = makeRef<ConstRefArray<char const*>>(names, 1);
    testsupport::LogCapture capture;
    a.setStringArray(array);
    EXPECT_EQ(a.getStringArray().get(), array.get());
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(SetFixture, AnimatorsAttachApplyAndDetach) {
    AttributeSet set(current);
    set.setTime(2);
    auto animator = makeRef<TimeAnimator>();
    Attribute& a = set.attribute(A_VALUE);
    a.setAnimator(animator, set.time());
    EXPECT_EQ(a.getFloat(), 2.0f);
    EXPECT_TRUE(animator->lastFirst);
    EXPECT_TRUE(a.animated());
    EXPECT_TRUE(a.changed());
    a.setChanged(false);
    a.setAnimator(animator, 5);
    EXPECT_FALSE(a.changed());
    EXPECT_EQ(animator->applications, 1);

    set.clearChangedFlags();
    set.setTime(2);  // the same time still applies
    EXPECT_EQ(animator->applications, 2);
    EXPECT_FALSE(animator->lastFirst);
    EXPECT_TRUE(a.animated());

    // A copy keeps value, flags and the shared animator.
    AttributeSet copy(set);
    EXPECT_EQ(copy.attribute(A_VALUE).animator().get(), animator.get());
    EXPECT_TRUE(copy.attribute(A_VALUE).animated());

    a.setAnimator(nullptr, 0);
    EXPECT_TRUE(a.changed());
    EXPECT_FALSE(a.animated());
    EXPECT_EQ(a.getFloat(), 2.0f);
}

TEST_F(SetFixture, AssignFromRunsAnimatorsOnlyWhenTimesDiffer) {
    AttributeSet source(current), target(current);
    auto animator = makeRef<TimeAnimator>();
    source.setTime(1);
    source.attribute(A_VALUE).setAnimator(animator, 1);
    target.setTime(1);
    target.assignFrom(source);
    EXPECT_EQ(animator->applications, 1);
    EXPECT_EQ(target.attribute(A_VALUE).animator().get(), animator.get());

    AttributeSet later(current);
    later.setTime(4);
    later.assignFrom(source);
    EXPECT_EQ(animator->applications, 2);
    EXPECT_EQ(later.attribute(A_VALUE).getFloat(), 4.0f);

    // Ids missing from the source are skipped silently.
    AttributeSet oldSet(old);
    testsupport::LogCapture capture;
    later.assignFrom(oldSet);
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(SetFixture, ChangedFlagsAndDirty) {
    AttributeSet set(current);
    set.attribute(A_VALUE).setFloat(7);
    EXPECT_FALSE(set.dirty());  // record writes do not reach the set
    set.clearChangedFlags();
    EXPECT_TRUE(set.attribute(A_VALUE).changed());
    set.markDirty(true);
    EXPECT_TRUE(set.hasChangedAttribute(table));
    set.clearChangedFlags();
    EXPECT_FALSE(set.attribute(A_VALUE).changed());
    set.resetAll();
    EXPECT_EQ(set.attribute(A_VALUE).getFloat(), 1.0f);
    EXPECT_FALSE(set.dirty());
    EXPECT_TRUE(set.containsAllOf(table));

    AttributeSet oldSet(old);
    oldSet.attribute(A_TEXT).setString("changed");
    EXPECT_FALSE(oldSet.hasChangedAttribute(table));  // A_TEXT is not in the current version
    EXPECT_FALSE(oldSet.containsAllOf(table));
    AttributeSet other(current);
    other.copyChangedFlags(oldSet);
    EXPECT_FALSE(other.dirty());
}

TEST_F(SetFixture, UpgradeToCurrentVersion) {
    AttributeSet current1(current);
    EXPECT_EQ(current1.upgradeToCurrentVersion(), nullptr);

    AttributeSet set(old);
    auto animator = makeRef<TimeAnimator>();
    set.setTime(3);
    set.attribute(A_VALUE).setAnimator(animator, 3);
    set.attribute(A_TEXT).setString("old");
    std::unique_ptr<AttributeSet> previous = set.upgradeToCurrentVersion();
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(&set.infoSet(), &current);
    EXPECT_EQ(&previous->infoSet(), &old);
    EXPECT_STREQ(previous->attribute(A_TEXT).getString(), "old");
    EXPECT_EQ(set.attribute(A_VALUE).getFloat(), 3.0f);
    EXPECT_TRUE(set.attribute(A_VALUE).animated());
    EXPECT_TRUE(set.attribute(A_VALUE).changed());
    EXPECT_EQ(set.attribute(A_VALUE).animator().get(), animator.get());
    EXPECT_EQ(set.attribute(A_INDEX).getInt(), 2);
    EXPECT_EQ(set.time(), 3.0f);
}

}  // namespace
