// Number lists read into matrices.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "foundation/NumberList.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestData.h"

namespace {

// Feeds texts to parseMatrixList and checks how runs of number characters fill matrices of three
// rows and four columns, twelve values each. The numbers helper builds inputs that count up from
// 1, with the separator after each number including the last. Input comes as a terminated text, a
// text with a length, or a file, and writeMatrixList closes the circle by producing text that is
// parsed again.
std::string numbers(int n, const char* separator) {
    std::string text;
    for (int i = 0; i < n; ++i) text += std::to_string(i + 1) + separator;
    return text;
}

TEST(NumberListTest, TwelveNumbersMakeAMatrix) {
    // An incomplete group of twelve is dropped: 23 numbers give one matrix and 11 left over, and
    // 11 numbers give none.
    const std::pair<std::string, size_t> cases[] = {
        {numbers(24, ", "), 2},
        {numbers(23, "\n"), 1},
        {"header text: " + numbers(12, " "), 1},
        {"", 0},
        {numbers(11, ","), 0},
    };
    for (const auto& [text, count] : cases) {
        MatrixList list;
        parseMatrixList(text.c_str(), list);
        EXPECT_EQ(list.size(), count) << text;
    }
    MatrixList list;
    // Rows fill first, so the fifth number lands in [1][0] and the twelfth in [2][3]; line ends
    // and semicolons separate as well as spaces do.
    parseMatrixList("x 1e2 2 3 4\r\n5 6 7 8; 9 10 11 -12.5", list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m[0][0], 100.0f);
    EXPECT_EQ(list[0].m[1][0], 5.0f);
    EXPECT_EQ(list[0].m[2][3], -12.5f);
}

TEST(NumberListTest, RunsWithoutADigitAreNoNumbers) {
    // A word's "e", a lone sign or point between the numbers no longer becomes a 0 that shifts every later value.
    const char* const cases[] = {"scene 1 2 3 4 5 6 7 8 9 10 11 12", "1 - 2 3 . 4 5 6 7 8 9 10 11 12 e",
                                 "1, 2; 3; 4 \xc3\xa9t\xc3\xa9 5 6 7 8 9 10 11 12"};
    // If the two e's of "scene" counted as zeros, row 0 would be 0 0 1 2 and [1][0] would hold 3
    // instead of 5.
    for (const char* text : cases) {
        MatrixList list;
        parseMatrixList(text, list);
        ASSERT_EQ(list.size(), 1u) << text;
        EXPECT_EQ(list[0].m[0][0], 1.0f) << text;
        EXPECT_EQ(list[0].m[1][0], 5.0f) << text;
        EXPECT_EQ(list[0].m[2][3], 12.0f) << text;
    }
}

TEST(NumberListTest, RunsAndEnds) {
    MatrixList list;
    // "1-2" is one run read as 1; a NUL ends the text wherever it stands.
    const char text[] = "1-2 2 3 4 5 6 7 8 9 10 11 12 13\0 14 15 16 17 18 19 20 21 22 23 24";
    // The length takes in the inner NUL and what follows. Thirteen numbers stand before it, so one
    // matrix results; reading on would find 24 and make a second.
    parseMatrixList(text, sizeof text - 1, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m[0][0], 1.0f);
    EXPECT_EQ(list[0].m[0][1], 2.0f);
    EXPECT_EQ(list[0].m[2][3], 12.0f);
    EXPECT_FALSE(isNumberChar(0));
    EXPECT_TRUE(isNumberChar('E'));
    EXPECT_FALSE(isNumberChar(0x2212));  // the minus sign of Unicode is no number character
}

TEST(NumberListTest, ExponentsTooLongForAnIntegerGiveInfinityOrZero) {
    // A scatter file whose exponents have 38 digits overflowed the toolkit's number reader.
    MatrixList list;
    ASSERT_TRUE(parseMatrixList(juce::File(testsupport::testDataPath("fuzz/scatter_long_exponent.txt").string()), list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m[0][0], HUGE_VALF);
    EXPECT_EQ(list[0].m[0][1], 2.0f);
    EXPECT_EQ(list[0].m[2][3], 0.0f);
    // Minus zero compares equal to zero, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(list[0].m[2][3]));
}

TEST(NumberListTest, WrittenListsReadBackBitForBit) {
    // Values that are easily damaged in text: fractions without an exact binary form, the smallest
    // and largest magnitudes, minus zero, and 16777217, which a float already rounds to 16777216.
    const float values[12] = {0.1f, 1.0f / 3.0f, -1e-30f, std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::max(), -0.0f, 16777217.0f, 1e10f,
                              -std::numeric_limits<float>::min(), 2.0f, 123456.789f, 7.0f};
    Veltra::Matrix<float> m[2];
    for (int i = 0; i < 12; ++i) m[0].m[i / 4][i % 4] = values[i];
    for (int i = 0; i < 12; ++i) m[1].m[i / 4][i % 4] = static_cast<float>(i);
    std::string text = "# ";
    writeMatrixList(m, 2, text);
    // Each matrix takes one line, so what follows the first line end is the second matrix alone.
    EXPECT_EQ(text.substr(text.find('\n') + 1), "0 1 2 3 4 5 6 7 8 9 10 11\n");
    MatrixList list;
    parseMatrixList(text.c_str(), list);
    ASSERT_EQ(list.size(), 2u);
    // Bytes are compared because == would accept 0.0 in place of -0.0.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(std::memcmp(&list[0].m[i / 4][i % 4], &values[i], sizeof(float)), 0) << values[i];
}

TEST(NumberListTest, Files) {
    testsupport::TempDir dir;
    testsupport::writeFileBytes(dir / "list.txt", numbers(36, "\t"));
    MatrixList list;
    EXPECT_TRUE(parseMatrixList(juce::File(juce::String((dir / "list.txt").string())), list));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_FALSE(parseMatrixList(juce::File(juce::String((dir / "missing.txt").string())), list));
}

}  // namespace
