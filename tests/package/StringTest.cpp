/*
 * Pins down the results of the string, string buffer and list classes by comparing them with
 * literals worked out by hand. The string tests treat positions as byte offsets into UTF-8 text,
 * and str() turns mString results into std::string so that gtest can compare and print them. The
 * buffer tests append to an object and read the whole text back with c_str(). The list tests cover
 * sorted lookup, indexes past the end and who deletes stored pointers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "package/base/mList.h"
#include "package/base/mString.h"

namespace {

std::string str(const mString& s) { return std::string(s.c_str(), static_cast<size_t>(s.length())); }

// The accented letter is code point 233, stored as C3 A9 at offsets 3 and 4, so the string is 5
// bytes long.
const char* kCafe = "caf\xC3\xA9";

// The result is the difference of the first unequal bytes, with the terminator counting as 0: "ab"
// against "abc" gives 0 - 99 = -99. Byte E9 read as signed is 233 - 256 = -23, hence -23 - 97 =
// -120.
TEST(mStringTest, CompareIsSignedByteDifference) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"abc", "abd", -1}, {"ab", "abc", -99}, {"abc", "ab", 99}, {"abc", "abc", 0}, {"", "", 0},
        {"\xE9", "a", -23 - 97},  // bytes from 0x80 sort before ASCII
    };
    for (const Case& c : cases) EXPECT_EQ(mStringCompare(c.a, c.b), c.expected) << c.a << " / " << c.b;
    EXPECT_EQ(mStringCompareNoCase("ABC", "abd"), -1);
    EXPECT_EQ(mStringCompareNoCase("Hello", "hELLO"), 0);
}

TEST(mStringTest, FindEncodesCodePointsAsUtf8) {
    mString cafe(kCafe);
    EXPECT_EQ(cafe.find(233), 3);
    EXPECT_EQ(cafe.find('a'), 1);
    EXPECT_EQ(cafe.find('a', 2), -1);
    EXPECT_EQ(cafe.find('f', 0, 2), -1);  // count limits the scan
    EXPECT_EQ(mString("a/b/c").findLast('/'), 3);
    EXPECT_EQ(mString("a/b/c").findLast('/', 2), 1);
    EXPECT_EQ(mString("abcabc").find(mString("ca")), 2);
    EXPECT_EQ(mString("abcabc").findLast(mString("bc")), 4);
    EXPECT_EQ(mString("abc").find(mString("cd")), -1);  // a match may not run past the end
}

TEST(mStringTest, CodePointConversions) {
    // Zero ends the list. The rest encode to 1, 2 and 3 bytes, which gives the length of 6 below.
    const int32_t cps[] = {72, 233, 8364, 0};
    mString s = mString::fromCodePoints(cps);
    ASSERT_EQ(s.length(), 6);
    EXPECT_EQ(str(s), std::string("\x48\xC3\xA9\xE2\x82\xAC"));
    auto back = s.toCodePoints();
    EXPECT_EQ(back[0], 72);
    EXPECT_EQ(back[1], 233);
    EXPECT_EQ(back[2], 8364);
    EXPECT_EQ(back[3], 0);
    EXPECT_TRUE(mString::fromCodePoints(nullptr).isEmpty());
    auto bad = mString("\xC3" "a").toCodePoints();  // cut sequence: one '?' per byte
    EXPECT_EQ(bad[0], '?');
    EXPECT_EQ(bad[1], 'a');
}

TEST(mStringTest, RangesAndReplacement) {
    mString abc("abc");
    // Ranges are clipped, not refused: a start past the end gives an empty string, a count of 10
    // stops at the last byte, and -1 takes the rest.
    EXPECT_TRUE(abc.substr(5, 2).isEmpty());
    EXPECT_EQ(str(abc.substr(1, 10)), "bc");
    EXPECT_EQ(str(abc.substr(0, -1)), "abc");
    EXPECT_EQ(str(mString("abcdef").remove(1, 2)), "adef");
    EXPECT_EQ(str(mString("abcdef").remove(3)), "abc");
    EXPECT_EQ(str(mString("a\\b\\c").replace(92, 47)), "a/b/c");
    EXPECT_EQ(str(mString(kCafe).replace(233, 'e')), "cafe");
    EXPECT_EQ(str(mString("aaa").replace(mString("aa"), mString("b"))), "ba");  // no overlap
    EXPECT_EQ(str(mString("x.y.z").replace(mString("."), mString("::"))), "x::y::z");
    EXPECT_EQ(str(mString("abc").replace(mString(""), mString("q"))), "abc");
    EXPECT_EQ(str(mString(" \t x y\r\n").trim()), "x y");
    EXPECT_EQ(str(mString("aBc1").toUpper()), "ABC1");
    int32_t end = 0;
    EXPECT_EQ(str(mString("key=value").token(0, mString("="), &end)), "key");
    EXPECT_EQ(end, 3);
    EXPECT_EQ(mString("aabbc").span(mString("ab")), 4);
    EXPECT_EQ(str(mString("ab") + mString("cd")), "abcd");
}

TEST(mStringTest, FormatKeepsAtLeast1024Bytes) {
    std::string big(3000, 'x');
    mString s = mString::format("%s", big.c_str());
    // The 3000 bytes are cut to 1024 + 4 - 1 = 1027; long output is truncated instead of enlarging
    // the buffer.
    EXPECT_EQ(s.length(), 1024 + 2 * 2 - 1);
    EXPECT_EQ(str(mString::format("%d-%s", 7, "a")), "7-a");
}

TEST(mStringTest, NumberParsing) {
    EXPECT_EQ(mString("123abc").toInt(), 123);
    EXPECT_EQ(mString("-42").toInt(), -42);
    EXPECT_EQ(mString("0x1F").toInt(), 31);
    EXPECT_EQ(mString("x").toInt(), 0);
    EXPECT_EQ(mString("-9000000000").toInt64(), -9000000000LL);
    EXPECT_DOUBLE_EQ(mString("2.5").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(mString("-1.5e2").toDouble(), -150.0);
    EXPECT_DOUBLE_EQ(mString("1e-3").toDouble(), 0.001);
    EXPECT_DOUBLE_EQ(mString("0x10").toDouble(), 16.0);
    EXPECT_FLOAT_EQ(mString("0.25").toFloat(), 0.25f);
}

// Small and large magnitudes switch to an exponent (0.001 stays plain, 1e-4 does not), and the
// mantissa then keeps its point even with no digits after it: "1.e-4".
TEST(mStringBufferTest, AppendDoubleTable) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {3.0, "3"},
        {0.001, "0.001"},
        {1e-4, "1.e-4"},
        {-2.5, "-2.5"},
        {0.5, "0.5"},
        {1234567.5, "1.2345675e6"},
        {1e20, "1.e20"},
        {0.0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {std::numeric_limits<double>::infinity(), "+inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const Case& c : cases) {
        mStringBuffer b;
        b.appendDouble(c.value);
        EXPECT_STREQ(b.c_str(), c.text) << c.value;
    }
}

TEST(mStringBufferTest, IntegerAndHexAppenders) {
    mStringBuffer b;
    // The width counts digits without the sign, so -5 at width 3 becomes -005.
    b.appendInt(-5, 3);
    b.append(',');
    b.appendInt(0);
    b.append(',');
    b.appendInt(std::numeric_limits<int32_t>::min());
    b.append(',');
    b.appendUInt64(18446744073709551615ull);
    b.append(',');
    b.appendHex(0xBEEF, 6);
    b.append(',');
    b.appendInt(1, 40);  // padding capped at 10 digits
    EXPECT_STREQ(b.c_str(), "-005,0,-2147483648,18446744073709551615,00beef,0000000001");
}

// The text is a mantissa times a power of two: -0.5 is -1.0 * 2^-1, hence p-1. A float gets 6
// digits after the point and a double 13.
TEST(mStringBufferTest, HexFloatDigitsRunFromTheLowEnd) {
    mStringBuffer b;
    b.appendHexFloat(1.0f);
    b.append(' ');
    b.appendHexFloat(-0.5f);
    b.append(' ');
    b.appendHexDouble(2.0);
    EXPECT_STREQ(b.c_str(), "1.000000p0 -1.000000p-1 1.0000000000000p1");
}

TEST(mStringBufferTest, GrowsAndEdits) {
    mStringBuffer b(16);
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        b.append("0123456789");
        expected += "0123456789";
    }
    EXPECT_EQ(b.length(), 1000);
    EXPECT_GT(b.capacity(), 1000);
    EXPECT_EQ(std::string(b.c_str()), expected);
    b.assign("hello world");
    // The text goes "bye world", "bye big world", "big world"; offset 4 is right only after the
    // replacement has shortened the first word.
    b.replaceRange(0, 5, "bye");
    b.insert("big ", 4);
    b.erase(0, 4);
    EXPECT_STREQ(b.c_str(), "big world");
    b.erase(100, 5);  // out of range: nothing
    EXPECT_STREQ(b.c_str(), "big world");
}

TEST(mListTest, IndexRuleGivesSpareAndDefault) {
    mList<mString> list;
    list.append("a");
    list.append("b");
    list.append("c");
    // A slot must remain past the last element, because list[count()] reads it.
    EXPECT_GT(list.capacity(), list.count());
    EXPECT_EQ(str(list[2]), "c");
    EXPECT_TRUE(list[3].isEmpty());  // the zero spare
    EXPECT_EQ(&list[7], &mList<mString>::defaultElement());
    list.removeAt(0);
    EXPECT_EQ(str(list[0]), "b");
    EXPECT_EQ(list.count(), 2u);
}

TEST(mListTest, SortedPairListAsMap) {
    mList<mPair<mString, mString>> map;
    EXPECT_EQ(map.find(mString("x")), nullptr);
    // Keys go in out of order and set() has to place them sorted. The second set() of "c" replaces
    // its value, so the count stays 5.
    for (const char* k : {"m", "c", "x", "a", "q"}) map.set(mString(k), mString(k) + mString("!"));
    map.set(mString("c"), mString("C"));
    ASSERT_EQ(map.count(), 5u);
    const char* order[] = {"a", "c", "m", "q", "x"};
    for (uint64_t i = 0; i < 5; ++i) EXPECT_EQ(str(map[i].first), order[i]);
    EXPECT_EQ(str(*map.find(mString("c"))), "C");
    EXPECT_EQ(map.find(mString("0")), nullptr);  // below every key
    EXPECT_EQ(map.find(mString("zz")), nullptr);
    EXPECT_EQ(map.find(mString("b")), nullptr);

    // Built with true, the list keeps equal keys as separate pairs: two for 3 and one for 1.
    mList<mPair<int, int>> dup(true);
    dup.set(3, 1);
    dup.set(3, 2);
    dup.set(1, 0);
    EXPECT_EQ(dup.count(), 3u);
    EXPECT_EQ(dup[0].first, 1);
}

TEST(mListTest, PointerArraysInsertAndOwn) {
    int a = 1, b = 2, c = 3;
    mPtrArray<int> array;
    for (int i = 0; i < 40; ++i) array.insert(&a);
    array.insert(&b, 0);
    array.insert(&c, -1);
    EXPECT_EQ(array.count(), 42);
    EXPECT_EQ(array[0], &b);
    EXPECT_EQ(array[41], &c);
    array.removeAt(0);
    EXPECT_EQ(array[0], &a);
    EXPECT_EQ(array[99], nullptr);

    struct Counted {
        int* deaths;
        ~Counted() { ++*deaths; }
    };
    int deaths = 0;
    {
        // Ownership is on, so leaving the block deletes the 20 objects; deaths lives outside it
        // because their destructors still write to it.
        mPtrList<Counted> owned(true);
        for (int i = 0; i < 20; ++i) owned.append(new Counted{&deaths});
        EXPECT_EQ(owned.count(), 20);
    }
    EXPECT_EQ(deaths, 20);
}

}  // namespace
