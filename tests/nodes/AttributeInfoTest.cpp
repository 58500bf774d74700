// Value operations of attribute kinds, text output, the id index and per-version info sets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "nodes/Attribute.h"
#include "testsupport/LogCapture.h"

using namespace Veltra;

namespace {

// NaN compares unequal to everything, itself included, which makes it the edge case for
// conversions and for change detection alike.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::string printed(const Attribute& a) {
    std::ostringstream out;
    a.print(out);
    return out.str();
}

TEST(AttributeConversionTest, IntegerKind) {
    const AttributeInfo intInfo(A_INDEX, "", 3, 0, kEndVersionNever);
    const AttributeInfo boolInfo(A_INHERIT, "", false, 0, kEndVersionNever);
    const AttributeInfo int3Info(A_SIZE, "", Vec3<int>{1, 2, 3}, 0, kEndVersionNever);
    struct Case {
        const char* name;
        const AttributeInfo* info;
        std::function<void(Attribute&)> write;
        Vec4<int> expected;
    };
    // Floats are truncated toward zero on the way in, out-of-range ones saturate, and NaN becomes
    // 0. A write with fewer components than the type leaves the rest alone, so 7 on {1, 2, 3}
    // gives {7, 2, 3}; surplus components are dropped. For a bool the first component alone
    // decides, so (0, 7) is false.
    const Case cases[] = {
        {"setFloat 2.9 on int", &intInfo, [](Attribute& a) { a.setFloat(2.9f); }, {2, 0, 0, 0}},
        {"setFloat -2.9 on int", &intInfo, [](Attribute& a) { a.setFloat(-2.9f); }, {-2, 0, 0, 0}},
        {"setFloat huge saturates", &intInfo, [](Attribute& a) { a.setFloat(1e20f); }, {INT32_MAX, 0, 0, 0}},
        {"setFloat -huge saturates", &intInfo, [](Attribute& a) { a.setFloat(-1e20f); }, {INT32_MIN, 0, 0, 0}},
        {"setFloat NaN gives 0", &intInfo, [](Attribute& a) { a.setFloat(kNaN); }, {0, 0, 0, 0}},
        {"setByte 200 on int", &intInfo, [](Attribute& a) { a.setByte(200); }, {200, 0, 0, 0}},
        {"setBool on int", &intInfo, [](Attribute& a) { a.setBool(true); }, {1, 0, 0, 0}},
        {"setInt 5 on bool", &boolInfo, [](Attribute& a) { a.setInt(5); }, {1, 0, 0, 0}},
        {"setFloat2 (0,7) on bool", &boolInfo, [](Attribute& a) { a.setFloat2({0, 7}); }, {0, 0, 0, 0}},
        {"setInt 7 on int3", &int3Info, [](Attribute& a) { a.setInt(7); }, {7, 2, 3, 0}},
        {"setFloat4 on int3 keeps three", &int3Info, [](Attribute& a) { a.setFloat4({4.5f, 5, 6, 7}); }, {4, 5, 6, 0}},
        {"setInt2 on int3", &int3Info, [](Attribute& a) { a.setInt2({8, 9}); }, {8, 9, 3, 0}},
    };
    for (const Case& c : cases) {
        Attribute a(*c.info);
        c.write(a);
        // Reading four components shows the untouched ones too, with 0 for those the type doesn't
        // have.
        EXPECT_EQ(a.getInt4(), c.expected) << c.name;
    }
    Attribute a(intInfo);
    EXPECT_EQ(a.getFloat3(), (Vec3<float>{3, 0, 0}));
    EXPECT_TRUE(a.getBool());
    // The stored value is 712, and getByte keeps its low eight bits: 712 - 2 * 256 = 200.
    a.setInt(-56 + 256 * 3);
    EXPECT_EQ(a.getByte(), 200);
}

TEST(AttributeConversionTest, FloatKind) {
    const AttributeInfo floatInfo(A_VALUE, "", 1.5f, 0, kEndVersionNever);
    const AttributeInfo float3Info(A_COLOR, "", Vec3<float>{1, 2, 3}, 0, kEndVersionNever);
    Attribute f(floatInfo);
    EXPECT_EQ(f.getInt(), 1);
    f.setInt(-3);
    EXPECT_EQ(f.getFloat(), -3.0f);
    f.setFloat(-2.7f);
    EXPECT_EQ(f.getInt(), -2);
    f.setFloat(1e30f);
    // Reading a float attribute as an int doesn't saturate: 1e30 gives INT32_MIN. Writing a huge
    // float to an int attribute, as in the table of the previous test, gives INT32_MAX instead.
    EXPECT_EQ(f.getInt(), INT32_MIN);

    Attribute v(float3Info);
    v.setFloat2({7, 8});
    // The third component keeps its default of 3, and the fourth reads as 0 because the type has
    // just three.
    EXPECT_EQ(v.getFloat4(), (Vec4<float>{7, 8, 3, 0}));
    v.setInt3({1, 2, 3});
    EXPECT_EQ(v.getInt3(), (Vec3<int>{1, 2, 3}));
}

TEST(AttributeConversionTest, ReadsTruncateGiveIntMinForNaNAndOutOfRangeAndZeroBeyondTheType) {
    const AttributeInfo floatInfo(A_VALUE, "", 0.0f, 0, kEndVersionNever);
    // 2147483520 is the largest float below 2^31 and still converts exactly. NaN, infinity and
    // values too large in either direction all read as INT32_MIN, so that result alone doesn't
    // tell them apart.
    const struct {
        float stored;
        int32_t read;
    } cases[] = {{2.9f, 2},          {-2.9f, -2},         {kNaN, INT32_MIN},          {3e9f, INT32_MIN},
                 {-3e9f, INT32_MIN}, {2147483520.0f, 2147483520}, {-2147483648.0f, INT32_MIN},
                 {std::numeric_limits<float>::infinity(), INT32_MIN}};
    for (const auto& c : cases) {
        Attribute f(floatInfo);
        f.setFloat(c.stored);
        EXPECT_EQ(f.getInt(), c.read) << c.stored;
        EXPECT_EQ(f.getInt4(), (Vec4<int>{c.read, 0, 0, 0})) << c.stored;
    }

    // Whatever the words beyond the type's components hold, they read as 0.
    AttributeInfo float2Info(A_SCALE, AT_FLOAT2, false, "", 0, kEndVersionNever);
    // The defaults are filled in directly, beyond the two components of the type, to put nonzero
    // words where a careless read would pick them up.
    float2Info.defaultFloats = {1, 2, 3, 4};
    AttributeInfo int2Info(A_SIZE, AT_INT2, false, "", 0, kEndVersionNever);
    int2Info.defaultInts = {1, 2, 3, 4};
    const Attribute float2(float2Info), int2(int2Info);
    EXPECT_EQ(float2.getFloat4(), (Vec4<float>{1, 2, 0, 0}));
    EXPECT_EQ(float2.getInt3(), (Vec3<int>{1, 2, 0}));
    EXPECT_EQ(int2.getInt4(), (Vec4<int>{1, 2, 0, 0}));
    EXPECT_EQ(int2.getFloat3(), (Vec3<float>{1, 2, 0}));

    // Every empty text is the one static text.
    const AttributeInfo textInfo(A_TEXT, "", "", 0, kEndVersionNever);
    const Attribute text(textInfo), number(floatInfo);
    // EXPECT_EQ on character pointers compares addresses, not text, so this checks that the very
    // same static text is returned for an empty text, a number and the null attribute.
    EXPECT_EQ(text.getString(), kEmptyAttributeText);
    EXPECT_EQ(number.getString(), kEmptyAttributeText);
    EXPECT_EQ(nullAttribute.getString(), kEmptyAttributeText);
}

TEST(AttributeFlagsTest, ChangedAndAnimatedRules) {
    const AttributeInfo floatInfo(A_VALUE, "", 0.0f, 0, kEndVersionNever);
    const AttributeInfo float2Info(A_SCALE, "", Vec2<float>{0, 0}, 0, kEndVersionNever);
    const AttributeInfo intInfo(A_INDEX, "", 4, 0, kEndVersionNever);
    const AttributeInfo matrixInfo(A_TRANSFORM, AT_MATRIX, false, "", 0, kEndVersionNever);
    const AttributeInfo textInfo(A_TEXT, "", "abc", 0, kEndVersionNever);

    Attribute nan(floatInfo);
    nan.setFloat(kNaN);
    nan.setChanged(false);
    EXPECT_FALSE(nan.equals(nan));
    EXPECT_TRUE(nan.getBool());
    // Storing NaN over NaN counts as a change, because the comparison with the old value can never
    // be equal.
    nan.setFloat(kNaN);
    EXPECT_TRUE(nan.changed());

    // A NaN in an untouched component counts for vector writes only.
    Attribute v(float2Info);
    v.setFloat2({1, kNaN});
    v.setChanged(false);
    // A scalar write compares the first component alone: 1 equals 1, so the NaN beside it goes
    // unnoticed and the flag stays clear.
    v.setFloat(1);
    EXPECT_FALSE(v.changed());
    v.setFloat2({1, 2});
    EXPECT_TRUE(v.changed());

    Attribute m(matrixInfo);
    // A matrix attribute with an empty default text starts as the identity, so writing the
    // identity below is a write of an equal value.
    EXPECT_EQ(m.getMatrix(), Matrix<float>::identity());
    m.setAnimated(true);
    m.setMatrix(Matrix<float>::identity());
    EXPECT_FALSE(m.changed());
    // For matrices an equal value returns without touching either flag; a different one sets
    // changed and clears animated.
    EXPECT_TRUE(m.animated());
    Matrix<float> other = Matrix<float>::identity();
    other.m[0][3] = 5;
    m.setMatrix(other);
    EXPECT_TRUE(m.changed());
    EXPECT_FALSE(m.animated());

    Attribute t(textInfo);
    t.setAnimated(true);
    t.setString("abc");
    EXPECT_FALSE(t.changed());
    // Strings follow the matrix rule: writing equal text leaves the animated flag set.
    EXPECT_TRUE(t.animated());
    t.setString("");
    EXPECT_TRUE(t.changed());
    // Both variables start with values the call must overwrite, so an empty text is seen to set
    // the pointer and the length.
    const char* text = nullptr;
    uint64_t length = 9;
    t.getString(text, length);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(printed(t), "");

    Attribute i(intInfo);
    i.setAnimated(true);
    i.setInt(4);
    EXPECT_FALSE(i.changed());
    // Integers differ from matrices and strings here: writing an equal value still clears the
    // animated flag, though it doesn't count as a change.
    EXPECT_FALSE(i.animated());
}

TEST(AttributePrintTest, GoldenTexts) {
    const AttributeInfo float3Info(A_COLOR, "", Vec3<float>{1, 0.5f, -2}, 0, kEndVersionNever);
    const AttributeInfo boolInfo(A_INHERIT, "", true, 0, kEndVersionNever);
    const AttributeInfo int2Info(A_SIZE, "", Vec2<int>{-3, 4}, 0, kEndVersionNever);
    const AttributeInfo matrixInfo(A_TRANSFORM, AT_MATRIX, false, "", 0, kEndVersionNever);
    const AttributeInfo textInfo(A_TEXT, "", "a < b & \"c\" 'd'", 0, kEndVersionNever);
    const AttributeInfo unknownInfo(A_UNKNOWN, AT_UNKNOWN, false, "", 0, kEndVersionNever);
    EXPECT_EQ(printed(Attribute(float3Info)), "1 0.5 -2");
    EXPECT_EQ(printed(Attribute(boolInfo)), "1");
    EXPECT_EQ(printed(Attribute(int2Info)), "-3 4");
    EXPECT_EQ(printed(Attribute(matrixInfo)), "1 0 0 0 0 1 0 0 0 0 1 0");
    // Text is escaped for XML while printing, including both kinds of quotes.
    EXPECT_EQ(printed(Attribute(textInfo)), "a &lt; b &amp; &quot;c&quot; &apos;d&apos;");
    EXPECT_EQ(printed(Attribute(unknownInfo)), "");
}

TEST(AttributePrintTest, ArrayTexts) {
    const AttributeInfo strings(A_MATERIAL_NAMES, AT_STRING, true, "", 0, kEndVersionNever);
    Attribute s(strings);
    const char* texts[] = {"say \"hi\"", "x<y", ""};
    s.setStringArray(makeRef<ConstRefArray<char const*>>(texts, 3));
    // Two steps stack up: a quote inside a string is first doubled, then each of the two is
    // escaped. The quotes that enclose a string stay plain, so a reader can find the string bounds
    // once the entities are resolved.
    EXPECT_EQ(printed(s), "\"say &quot;&quot;hi&quot;&quot;\" \"x&lt;y\" \"\"");

    const AttributeInfo bools(A_SMOOTH_GROUPS, AT_BOOL, true, "", 0, kEndVersionNever);
    Attribute b(bools);
    // The list type is spelled out because makeRef can't deduce a type from bare braces.
    b.setBoolArray(makeRef<ConstRefArray<bool>>(std::initializer_list<bool>{true, false, true}));
    EXPECT_EQ(printed(b), "1 0 1");

    const AttributeInfo float2s(A_UVWS, AT_FLOAT2, true, "", 0, kEndVersionNever);
    Attribute f(float2s);
    // An array attribute that was never given an array prints as empty text.
    EXPECT_EQ(printed(f), "");
    f.setFloat2Array(makeRef<ConstRefArray<Vec2<float>>>(std::initializer_list<Vec2<float>>{{1, 2.5f}, {-1, 0}}));
    EXPECT_EQ(printed(f), "1 2.5 -1 0");

    const AttributeInfo matrices(A_TRANSFORMS, AT_MATRIX, true, "", 0, kEndVersionNever);
    Attribute m(matrices);
    m.setMatrixArray(makeRef<ConstRefArray<Matrix<float>>>(
        std::initializer_list<Matrix<float>>{Matrix<float>::identity(), Matrix<float>::identity()}));
    // The 24 numbers run on without a mark between the matrices, so a reader has to know that each
    // takes 12.
    EXPECT_EQ(printed(m), "1 0 0 0 0 1 0 0 0 0 1 0 1 0 0 0 0 1 0 0 0 0 1 0");

    // RFC 4648 test vectors.
    const AttributeInfo bytes(A_BUFFER, AT_BYTE, true, "", 0, kEndVersionNever);
    const std::pair<std::string, std::string> vectors[] = {{"", ""},         {"f", "Zg=="},       {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},  {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [input, output] : vectors) {
        Attribute a(bytes);
        a.setByteArray(makeRef<ConstRefArray<unsigned char>>(
            reinterpret_cast<const unsigned char*>(input.data()), input.size()));
        EXPECT_EQ(printed(a), output) << input;
    }
}

TEST(IdIndexTest, FindsEveryIdAndNoOther) {
    std::mt19937 random(12345);
    // The set keeps the ids distinct. Half of them go into the index, and the other half must not
    // be found in it.
    std::set<uint32_t> ids;
    while (ids.size() < 20000) ids.insert(static_cast<uint32_t>(random()));
    std::vector<uint32_t> all(ids.begin(), ids.end());
    // A set iterates in ascending order, so without the shuffle the indexed half would be just the
    // smaller ids. The fixed seed makes a failure repeatable.
    std::shuffle(all.begin(), all.end(), random);
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (uint32_t i = 0; i < 10000; ++i) pairs.emplace_back(all[i], i);
    IdIndex index;
    index.build(pairs);
    // The mask is one less than the number of slots, here 32768. That is the smallest power of two
    // that holds twice the 10000 entries; the two entries in the next test likewise get four
    // slots.
    EXPECT_EQ(index.mask(), 32767u);
    for (uint32_t i = 0; i < 10000; ++i) ASSERT_EQ(index.find(all[i]), std::optional<uint32_t>(i));
    for (uint32_t i = 10000; i < 20000; ++i) ASSERT_FALSE(index.find(all[i]).has_value());
}

TEST(IdIndexTest, LayoutOfCollisionsAndDuplicates) {
    IdIndex index;
    index.build({{1, 0}, {5, 1}});
    EXPECT_EQ(index.mask(), 3u);
    // With the mask 3 both ids fall into slot 1, as 1 & 3 and 5 & 3 are equal. The later one goes
    // to the overflow list, and next holds its position there, 0.
    EXPECT_EQ(index.primary()[1].next, 0u);
    ASSERT_EQ(index.overflow().size(), 1u);
    EXPECT_EQ(index.overflow()[0].id, 5u);
    EXPECT_EQ(index.find(5), std::optional<uint32_t>(1));
    // 9 & 3 is also 1, so this search walks the whole chain and has to compare ids, not just
    // slots.
    EXPECT_FALSE(index.find(9).has_value());
    index.build({{7, 0}, {7, 1}});
    // For duplicate ids the entry added first wins.
    EXPECT_EQ(index.find(7), std::optional<uint32_t>(0));
    index.build({});
    EXPECT_EQ(index.mask(), 0u);
    // An empty index still has one slot, and its unused entry must not pass for the id 0.
    EXPECT_FALSE(index.find(0).has_value());
}

TEST(AttributeInfoTableTest, VersionSets) {
    // The last two version numbers bound an attribute's life, with the end excluded: the first one
    // exists in 3000006 but no longer in 3000007. The second starts at 3030005 and is in neither
    // set, which leaves two attributes and then one.
    const AttributeInfo infos[] = {
        AttributeInfo(A_INDEX, "", 1, 0, 3000007),
        AttributeInfo(A_VALUE, "", 1.0f, 3030005, kEndVersionNever),
        AttributeInfo(A_TEXT, "", "x", 0, kEndVersionNever),
    };
    AttributeInfoTable table(infos, 3);
    const AttributeInfoSet& v6 = table.infoSetForVersion(3000006);
    const AttributeInfoSet& v7 = table.infoSetForVersion(3000007);
    EXPECT_EQ(v6.count(), 2u);
    EXPECT_EQ(v6.positionOf(A_INDEX), std::optional<uint32_t>(0));
    EXPECT_EQ(v7.count(), 1u);
    EXPECT_FALSE(v7.positionOf(A_INDEX).has_value());
    EXPECT_TRUE(table.infoSetForVersion(2000000).differsFromCurrent());
    EXPECT_FALSE(table.infoSetForVersion(kCurrentSceneVersion).differsFromCurrent());
    // The same address comes back after other versions were asked for, so sets are built once and
    // references to them stay valid as the table gains more.
    EXPECT_EQ(&table.infoSetForVersion(3000006), &v6);
    // Positions count within the reduced set: the text attribute has index 2 in the table but
    // position 1 here.
    EXPECT_EQ(v6.positionOf(std::string_view("text")), std::optional<uint32_t>(1));

    const AttributeInfo forever[] = {AttributeInfo(A_INDEX, "", 1, 0, kEndVersionNever)};
    AttributeInfoTable stable(forever, 1);
    // Attributes that exist in every version make any version equal to the current one, even
    // numbers no scene would carry.
    for (uint32_t v : {0u, 1u, 2000000u, 0xFFFFFFFEu}) EXPECT_FALSE(stable.infoSetForVersion(v).differsFromCurrent());

    testsupport::LogCapture capture;
    // An index one past the end gives the shared null info and a log line instead of reading
    // beyond the array.
    EXPECT_EQ(&table[3], &nullAttributeInfo);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"Tried to access attribute info via invalid index 3"});
    EXPECT_EQ(table.find(A_TEXT).second, 2u);
    // A failed search returns a null pointer together with the attribute count, 3, as the
    // position.
    EXPECT_EQ(table.find(A_COLOR), (std::pair<const AttributeInfo*, uint32_t>{nullptr, 3}));
}

TEST(AttributeInfoTableTest, ConcurrentFirstRequestsShareOneSet) {
    const AttributeInfo infos[] = {AttributeInfo(A_INDEX, "", 1, 0, kEndVersionNever)};
    AttributeInfoTable table(infos, 1);
    // The vector has its full size before the threads start and each thread writes its own
    // element, so no lock is needed here.
    std::vector<const AttributeInfoSet*> seen(8);
    std::vector<std::thread> threads;
    // Even threads ask for version 1000 and odd ones for 1001, so four threads compete for each
    // set. The index is captured by value because the loop changes it while the threads run.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &table.infoSetForVersion(1000 + i % 2); });
    for (auto& t : threads) t.join();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(seen[i], seen[i % 2]);
    // Both versions hold the same attributes, yet each gets a set of its own.
    EXPECT_NE(seen[0], seen[1]);
}

TEST(AttributeInfoTableTest, PackageLinksAcrossTwoArrays) {
    const AttributeInfo first[] = {AttributeInfo(A_PACKAGE, "", 0u, 0, kEndVersionNever, false)};
    // The file name attribute names its package by id. Building the table adds the link in the
    // other direction, from the package to the file name, although the two come from different
    // arrays.
    const AttributeInfo second[] = {AttributeInfo(A_FILENAME, "", uint32_t(A_PACKAGE), 0, kEndVersionNever, false)};
    AttributeInfoTable table(first, 1, second, 1);
    EXPECT_EQ(table[0].fileNameAttributeId, uint32_t(A_FILENAME));
    EXPECT_EQ(table[1].fileNameAttributeId, 0u);
    // Here the referring attribute comes before the package, so the link must not depend on their
    // order.
    AttributeInfoTable reversed(second, 1, first, 1);
    EXPECT_EQ(reversed[1].fileNameAttributeId, uint32_t(A_FILENAME));
    // Neither table holds both ends of the link, so merging has to work it out anew.
    AttributeInfoTable merged = AttributeInfoTable::merged(AttributeInfoTable(first, 1), AttributeInfoTable(second, 1));
    EXPECT_EQ(merged.count(), 2u);
    EXPECT_EQ(merged[0].fileNameAttributeId, uint32_t(A_FILENAME));
}

}  // namespace
