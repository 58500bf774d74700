// The Lua tokeniser through a real code document: token types and lengths of each token class, the number
// forms tried in order, comments and script headers, strings across lines, unterminated long forms, characters
// outside ASCII, and the default colour scheme's names and colours in token order.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "scripting/LuaSyntaxHighlighting.h"

namespace prefs_test {
namespace {

using namespace Veltra;
using Tokens = std::vector<std::pair<int, int>>;  // (type, length) of each token

Tokens tokenise(const juce::String& text) {
    juce::CodeDocument document;
    document.replaceAllContent(text);
    LuaSyntaxHighlighting tokeniser;
    juce::CodeDocument::Iterator source(document);
    Tokens tokens;
    for (;;) {
        source.skipWhitespace();
        if (source.isEOF()) break;
        const int start = source.getPosition();
        const int type = tokeniser.readNextToken(source);
        tokens.emplace_back(type, source.getPosition() - start);
        if (source.getPosition() == start) break;  // nothing consumed: would loop for ever
    }
    return tokens;
}

struct TokenCase {
    const char* text;
    Tokens tokens;
};

class LuaTokens : public testing::TestWithParam<TokenCase> {};

TEST_P(LuaTokens, GiveTypesAndLengths) {
    const TokenCase& c = GetParam();
    EXPECT_EQ(tokenise(juce::String::fromUTF8(c.text)), c.tokens) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, LuaTokens,
    testing::Values(TokenCase{"12", {{5, 2}}}, TokenCase{"1.5", {{6, 3}}}, TokenCase{"1.", {{6, 2}}},
                    TokenCase{".5", {{6, 2}}}, TokenCase{"1e3", {{6, 3}}}, TokenCase{"2f", {{6, 2}}},
                    TokenCase{"1E-2F", {{6, 5}}}, TokenCase{"0x1F", {{5, 4}}}, TokenCase{"017", {{5, 3}}},
                    TokenCase{"08", {{5, 2}}}, TokenCase{"10u", {{5, 3}}},
                    TokenCase{"12ab", {{0, 1}, {0, 1}, {4, 2}}}, TokenCase{"1..2", {{6, 2}, {6, 2}}},
                    TokenCase{"..", {{10, 1}, {10, 1}}}, TokenCase{"1e", {{0, 1}, {4, 1}}},
                    TokenCase{"0x", {{0, 1}, {4, 1}}}));

INSTANTIATE_TEST_SUITE_P(
    WordsAndOperators, LuaTokens,
    testing::Values(TokenCase{"function functional Function", {{3, 8}, {4, 10}, {4, 8}}},
                    TokenCase{"if x then return nil end", {{3, 2}, {4, 1}, {3, 4}, {3, 6}, {3, 3}, {3, 3}}},
                    TokenCase{"local _a@b", {{3, 5}, {4, 4}}}, TokenCase{"a/b", {{4, 1}, {0, 1}, {4, 1}}},
                    TokenCase{"#t", {{0, 1}, {4, 1}}},
                    TokenCase{"== ~= <= <<= << >>= ++ += -= - ? ^^", {{8, 2}, {8, 1}, {8, 1}, {8, 2}, {8, 3},
                                                                      {8, 2}, {8, 3}, {8, 2}, {8, 2}, {8, 2},
                                                                      {8, 1}, {8, 1}, {8, 2}}},
                    TokenCase{"f(a[1], {b}); x:y", {{4, 1}, {9, 1}, {4, 1}, {9, 1}, {5, 1}, {9, 1}, {10, 1},
                                                    {9, 1}, {4, 1}, {9, 1}, {9, 1}, {10, 1}, {4, 1}, {10, 1},
                                                    {4, 1}}}));

INSTANTIATE_TEST_SUITE_P(
    StringsAndComments, LuaTokens,
    testing::Values(TokenCase{R"("a\"b" 'c')", {{7, 6}, {7, 3}}}, TokenCase{"'ab\ncd' x", {{7, 7}, {4, 1}}},
                    TokenCase{"\"open", {{7, 5}}}, TokenCase{"[[a]b]] x", {{7, 7}, {4, 1}}},
                    TokenCase{"[[never closed\nx", {{7, 16}}}, TokenCase{"--[[a\nb]] x", {{1, 9}, {4, 1}}},
                    TokenCase{"--[[open\nx", {{1, 10}}}, TokenCase{"--[ line\nx", {{1, 8}, {4, 1}}},
                    TokenCase{"--@version 1.0", {{2, 14}}}, TokenCase{"-- \t@name x\ny", {{2, 11}, {4, 1}}},
                    TokenCase{"-- @ note", {{1, 9}}}, TokenCase{"--@\nx", {{1, 3}, {4, 1}}},
                    TokenCase{"--@", {{1, 3}}}, TokenCase{"-- plain text\nx", {{1, 13}, {4, 1}}},
                    TokenCase{"--\n@a", {{1, 2}, {4, 2}}}));

// A character outside ASCII at a token start is a one-character error token and ends an identifier or number.
INSTANTIATE_TEST_SUITE_P(
    OutsideAscii, LuaTokens,
    testing::Values(TokenCase{"\xc3\xa9t\xc3\xa9", {{0, 1}, {4, 1}, {0, 1}}},
                    TokenCase{"ab\xc3\xa9" "cd", {{4, 2}, {0, 1}, {4, 2}}},
                    TokenCase{"12\xc3\xa9", {{5, 2}, {0, 1}}},
                    TokenCase{"\xc4\x81", {{0, 1}}}));

TEST(LuaColourScheme, NamesTheElevenTypesInOrder) {
    LuaSyntaxHighlighting tokeniser;
    const juce::CodeEditorComponent::ColourScheme scheme = tokeniser.getDefaultColourScheme();
    const std::vector<std::pair<const char*, juce::uint32>> expected = {
        {"Error", 0xffcc0000},         {"Comment", 0xff6aa5f4},       {"Script header", 0xff8586f4},
        {"Lua keyword", 0xff73ff00},   {"Identifier", 0xfff0f0f0},    {"Int literal", 0xffff3838},
        {"Float literal", 0xffff3838}, {"String literal", 0xffff4800}, {"operator", 0xffe6e6e6},
        {"bracket", 0xffe6e6e6},       {"Punctuation", 0xffe6e6e6}};
    ASSERT_EQ(scheme.types.size(), static_cast<int>(expected.size()));
    for (int i = 0; i < scheme.types.size(); ++i) {
        EXPECT_EQ(scheme.types[i].name, expected[static_cast<size_t>(i)].first) << i;
        EXPECT_EQ(scheme.types[i].colour.getARGB(), expected[static_cast<size_t>(i)].second) << i;
    }
}

}  // namespace
}  // namespace prefs_test
