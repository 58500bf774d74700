// Numbers read from outside text: one decimal number, and JSON text refused when a number in it is longer than
// the toolkit's parser can read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "foundation/NumberText.h"
#include "testsupport/LogCapture.h"

namespace {

TEST(NumberTextTest, ADecimalNumberIsTheLongestReadablePrefix) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::string nines(38, '9');
    struct Case {
        std::string text;
        double value;
    } cases[] = {
        {"12", 12},
        {"-7.5", -7.5},
        {"+3e2", 300},
        {"+.5", 0.5},
        {"1.2.3", 1.2},
        {"1-2", 1},
        {"5e", 5},
        {"5e+", 5},
        {"--5", 0},
        {"+-5", 0},
        {".", 0},
        {"", 0},
        {"e5", 0},
        {"99999999999999999999", 1e20},
        {"1e" + nines, inf},
        {"-1e" + nines, -inf},
        {"1e-" + nines, 0},
        // Out of range, the order of the first digit counts with the exponent.
        {"0.00001e400", inf},
        {"1000e306", inf},
        {"1000e-330", 0},
        {"0e" + nines, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(readDecimalNumber(c.text), c.value) << c.text;
    EXPECT_TRUE(std::signbit(readDecimalNumber("-1e-" + nines)));
}

TEST(NumberTextTest, JsonNumbersThatTheToolkitCannotHoldAreRefused) {
    struct Case {
        std::string text;
        bool parsed;
    } cases[] = {
        {R"({"a": 9223372036854775807})", true},
        {R"({"a": -9223372036854775807})", true},
        {R"({"a": 9223372036854775808})", false},
        {R"({"a": 123456789012345678901.5})", false},
        {R"({"a": 1.5e999999999})", true},
        {R"({"a": 1.5e+1000000000})", false},
        {R"({"a": 1e00000000000000000005})", true},
        {R"({"a": -.99999999999999999999})", false},
        {R"({"a": "123456789012345678901234", "b": 'x\'123456789012345678901234'})", true},
        {R"({"a\"": 1, "b": 123456789012345678901234})", false},
        // After a minus sign (and white space) the toolkit takes any character as the first digit.
        {R"({"a": - 5})", true},
        {R"({"a": -x99999999999999999})", true},
        {R"({"a": -x999999999999999999})", false},
        {R"({"a": --1e1234567890})", false},
        // A text that ends after a minus sign (and white space) makes the toolkit read past its end.
        {"{\"a\": - \t", false},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        const juce::var parsed = parseJsonText(juce::String(c.text), "test text");
        EXPECT_EQ(parsed.isObject(), c.parsed) << c.text;
        EXPECT_EQ(log.contains("test text: the number at byte"), !c.parsed) << c.text;
        if (c.text.back() == '\t') {
            EXPECT_TRUE(log.contains("test text: the number at byte 6 ends the text"));
        }
    }
    EXPECT_EQ(static_cast<juce::int64>(parseJsonText(R"({"a": 9223372036854775807})", "t")["a"]),
              std::numeric_limits<juce::int64>::max());
}

TEST(NumberTextTest, JsonTextThatIsNotUtf8IsRefused) {
    const std::string cases[] = {
        "\xff",                          // a lead byte of no sequence
        "{\"a\": \"\xc3\"}",             // a sequence cut short by the quote
        "{\"a\": \"\xed\xa0\x80\"}",     // a surrogate
        "{\"a\": \"\xf8\x88\x80\x80\x80\"}", // five bytes
        "{\"a\": \"\xc0\xaf\"}",         // an overlong '/'
    };
    for (const std::string& text : cases) {
        testsupport::LogCapture log;
        EXPECT_TRUE(parseJsonText(juce::String::fromUTF8(text.data(), int(text.size())), "bytes").isVoid());
        EXPECT_TRUE(log.contains("bytes: the text is not valid UTF-8")) << testing::PrintToString(text);
    }
    EXPECT_EQ(parseJsonText(juce::String::fromUTF8("{\"a\": \"caf\xc3\xa9 \xf0\x9f\x98\x80\"}"), "t")["a"].toString(),
              juce::String::fromUTF8("caf\xc3\xa9 \xf0\x9f\x98\x80"));
}

TEST(NumberTextTest, JsonBracketsDeeperThanTheLimitAreRefused) {
    const auto nested = [](int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); };
    EXPECT_TRUE(parseJsonText(juce::String(nested(256)), "t").isArray());
    // Closed brackets give their depth back: side by side they do not add up.
    EXPECT_TRUE(parseJsonText(juce::String("[" + nested(200) + "," + nested(200) + "]"), "t").isArray());
    testsupport::LogCapture log;
    EXPECT_TRUE(parseJsonText(juce::String("{\"a\": " + nested(257) + "}"), "deep").isVoid());
    EXPECT_TRUE(log.contains("deep: the bracket at byte 261 nests too deep"));
    // Brackets inside strings are text.
    EXPECT_TRUE(parseJsonText(juce::String("[\"" + std::string(1000, '[') + "\"]"), "t").isArray());
}

}  // namespace
