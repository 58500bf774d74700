// Lua tokenising for the script view: identifiers and keywords, numbers in five forms, strings, operators,
// brackets and the three comment forms, with "--@key" lines as script headers.
#include "scripting/LuaSyntaxHighlighting.h"

#include <array>
#include <cctype>
#include <string_view>

namespace Veltra {

namespace {
namespace lua_tokens {

using Iterator = juce::CodeDocument::Iterator;
using juce::juce_wchar;

// Only codes below 128 are classified by the C library; every other code is neither letter, digit nor space.
bool isAsciiLetter(juce_wchar c) { return c >= 0 && c < 128 && std::isalpha(static_cast<int>(c)) != 0; }
bool isAsciiDigit(juce_wchar c) { return c >= '0' && c <= '9'; }
bool isAsciiHexDigit(juce_wchar c) { return c >= 0 && c < 128 && std::isxdigit(static_cast<int>(c)) != 0; }
bool isAsciiSpace(juce_wchar c) { return c > 0 && c < 128 && std::isspace(static_cast<int>(c)) != 0; }
// Digits count here but cannot start an identifier; readNextToken sends a leading digit to
// readNumber.
bool isIdentifierChar(juce_wchar c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '@' || c == '_'; }
bool isLineBreak(juce_wchar c) { return c == '\n' || c == '\r'; }

bool isKeyword(const std::u32string_view word) {
    static constexpr std::array<std::u32string_view, 22> keywords = {
        U"if",     U"do",     U"or",     U"in",     U"and",    U"end",   U"for",   U"nil",
        U"not",    U"else",   U"then",   U"true",   U"break",  U"false", U"until", U"while",
        U"local",  U"repeat", U"return", U"elseif", U"assert", U"function"};
    // A cheap early exit: the listed keywords have 2 to 8 characters, so these limits never reject
    // one. A longer keyword than 16 would need a higher limit.
    if (word.size() < 2 || word.size() > 16) return false;
    for (const std::u32string_view keyword : keywords)
        if (keyword == word) return true;
    return false;
}

// Consumes c when it is the next character.
bool skipIf(Iterator& source, juce_wchar c) {
    if (source.peekNextChar() != c) return false;
    source.skip();
    return true;
}

int skipDigits(Iterator& source) {
    int count = 0;
    while (isAsciiDigit(source.peekNextChar())) {
        source.skip();
        ++count;
    }
    return count;
}

// Takes one suffix letter at most, so "10U" is a whole integer, while in "10UL" the L is left over
// and integerEnds then rejects the form.
void skipIntegerSuffix(Iterator& source) {
    const juce_wchar c = source.peekNextChar();
    if (c == 'L' || c == 'l' || c == 'U' || c == 'u') source.skip();
}

// An integer literal ends where no letter or digit follows it.
bool integerEnds(const Iterator& source) {
    const juce_wchar c = source.peekNextChar();
    return !isAsciiLetter(c) && !isAsciiDigit(c);
}

// Accepts a number only if a dot, an exponent or an f suffix marks it as a float. "12" therefore
// fails here and is left to the integer forms, while "1.", ".5", "1e5" and "3f" pass.
bool parseFloat(Iterator& source) {
    const int leading = skipDigits(source);
    const bool hasDot = skipIf(source, '.');
    const int fraction = hasDot ? skipDigits(source) : 0;
    // A dot with no digit on either side is not a number; readNextToken then makes it punctuation.
    if (leading + fraction == 0) return false;
    bool hasExponent = false;
    if (source.peekNextChar() == 'e' || source.peekNextChar() == 'E') {
        source.skip();
        // At most one sign is taken, and the exponent needs a digit after it, so "1e+" fails.
        if (!skipIf(source, '+')) skipIf(source, '-');
        if (skipDigits(source) == 0) return false;
        hasExponent = true;
    }
    const bool hasSuffix = skipIf(source, 'f') || skipIf(source, 'F');
    return hasSuffix || hasExponent || hasDot;
}

// Needs at least one digit after the prefix: "0x1F" passes and "0x" fails. On failure the iterator
// may already have moved, which is harmless because readNumber passes in a copy.
bool parseHex(Iterator& source) {
    if (!skipIf(source, '0')) return false;
    if (!skipIf(source, 'x') && !skipIf(source, 'X')) return false;
    int digits = 0;
    while (isAsciiHexDigit(source.peekNextChar())) {
        source.skip();
        ++digits;
    }
    if (digits == 0) return false;
    skipIntegerSuffix(source);
    return integerEnds(source);
}

bool isOctalDigit(juce_wchar c) { return c >= '0' && c <= '7'; }

bool parseOctal(Iterator& source) {
    if (!skipIf(source, '0')) return false;
    // A lone "0" or a number such as "08" fails here and is picked up by parseDecimal. "0178"
    // fails later, at integerEnds, because the 8 is left over.
    if (!isOctalDigit(source.peekNextChar())) return false;
    while (isOctalDigit(source.peekNextChar())) source.skip();
    skipIntegerSuffix(source);
    return integerEnds(source);
}

bool parseDecimal(Iterator& source) {
    if (skipDigits(source) == 0) return false;
    skipIntegerSuffix(source);
    return integerEnds(source);
}

// Tries the number forms in order, each from the same start; -1 when none matches (nothing consumed).
int readNumber(Iterator& source) {
    struct Form {
        bool (*parse)(Iterator&);
        int type;
    };
    // The float form has to come first: parseDecimal would accept the "1" of "1.5", since a dot is
    // neither letter nor digit, and split the number into two tokens.
    static constexpr std::array<Form, 4> forms = {
        Form{parseFloat, LuaSyntaxHighlighting::tokenFloatLiteral},
        Form{parseHex, LuaSyntaxHighlighting::tokenIntLiteral},
        Form{parseOctal, LuaSyntaxHighlighting::tokenIntLiteral},
        Form{parseDecimal, LuaSyntaxHighlighting::tokenIntLiteral}};
    for (const Form& form : forms) {
        // Each form works on its own copy, so a failed attempt leaves source where it was.
        Iterator attempt = source;
        if (form.parse(attempt)) {
            source = attempt;
            return form.type;
        }
    }
    return -1;
}

// Reads the longest run of identifier characters before looking it up, so "endless" is an
// identifier and not the keyword "end". The caller has checked the first character, so the word is
// not empty.
int readIdentifier(Iterator& source) {
    std::u32string word;
    while (isIdentifierChar(source.peekNextChar())) word += static_cast<char32_t>(source.nextChar());
    return isKeyword(word) ? LuaSyntaxHighlighting::tokenKeyword : LuaSyntaxHighlighting::tokenIdentifier;
}

void skipQuotedString(Iterator& source) {
    // The opening quote is remembered because only the same kind closes the string: "it's" in
    // double quotes is one token.
    const juce_wchar quote = source.nextChar();
    while (!source.isEOF()) {
        const juce_wchar c = source.nextChar();
        if (c == '\\') {
            // The character after a backslash is skipped unseen, so an escaped quote does not end
            // the string. Without a closing quote the token runs to the end of the text.
            if (!source.isEOF()) source.skip();
        } else if (c == quote) {
            return;
        }
    }
}

// Consumes up to and including the first "]]", or to the end of the text.
void skipToDoubleBracketClose(Iterator& source) {
    while (!source.isEOF()) {
        // A single "]" does not stop the search, so "a[1] ]]" ends at the final pair.
        if (source.nextChar() == ']' && skipIf(source, ']')) return;
    }
}

// Leaves the line break itself unread; the next token's whitespace skip takes it.
void skipRestOfLine(Iterator& source) {
    while (!source.isEOF() && !isLineBreak(source.peekNextChar())) source.skip();
}

// After the two dashes: a block comment, a one-line comment, or a script header line.
int readComment(Iterator& source) {
    // "--[[" opens a block comment that may span lines, while "--[" followed by anything else
    // lasts to the end of its line.
    if (skipIf(source, '[')) {
        if (skipIf(source, '['))
            skipToDoubleBracketClose(source);
        else
            skipRestOfLine(source);
        return LuaSyntaxHighlighting::tokenComment;
    }
    while (source.peekNextChar() != '\n' && isAsciiSpace(source.peekNextChar())) source.skip();
    int type = LuaSyntaxHighlighting::tokenComment;
    if (skipIf(source, '@')) {
        const juce_wchar after = source.peekNextChar();
        // A header needs a visible character right after the "@", so "-- @key" is one and "-- @
        // key" is a plain comment. The end test is needed because peekNextChar gives 0 at the end
        // of the text, which isAsciiSpace does not count as space.
        if (!source.isEOF() && !isAsciiSpace(after)) type = LuaSyntaxHighlighting::tokenScriptHeader;
    }
    skipRestOfLine(source);
    return type;
}

}  // namespace lua_tokens
}  // namespace

// Reads one token and returns its type, choosing the reader by the first character after
// whitespace. Every path consumes at least one character unless the text has ended; a new case
// must do the same, or the caller would get stuck on the same spot.
int LuaSyntaxHighlighting::readNextToken(juce::CodeDocument::Iterator& source) {
    using namespace lua_tokens;
    source.skipWhitespace();
    if (source.isEOF()) return tokenError;
    const juce_wchar c = source.peekNextChar();
    // Characters outside ASCII become error tokens one at a time, though inside strings and
    // comments they are consumed by those readers. The test below zero matters where wchar_t is
    // signed.
    if (c >= 128 || c < 0) {
        source.skip();
        return tokenError;
    }
    if (isAsciiDigit(c) || c == '.') {
        const int type = readNumber(source);
        if (type >= 0) return type;
        // readNumber consumed nothing, so one character is taken here to move on. In "12ab" the 1
        // and then the 2 become errors, and "ab" follows as an identifier.
        source.skip();
        return c == '.' ? tokenPunctuation : tokenError;
    }
    if (isAsciiLetter(c) || c == '@' || c == '_') return readIdentifier(source);
    switch (c) {
        case ',':
        case ':':
        case ';':
            source.skip();
            return tokenPunctuation;
        case '(':
        case ')':
        case ']':
        case '{':
        case '}':
            source.skip();
            return tokenBracket;
        case '[':
            source.skip();
            // A second bracket turns "[" into a long string that runs to the first "]]".
            if (!skipIf(source, '[')) return tokenBracket;
            skipToDoubleBracketClose(source);
            return tokenStringLiteral;
        case '"':
        case '\'':
            skipQuotedString(source);
            return tokenStringLiteral;
        case '!':
        case '%':
        case '*':
        case '=':
            source.skip();
            skipIf(source, '=');
            return tokenOperator;
        case '+':
            source.skip();
            if (!skipIf(source, '+')) skipIf(source, '=');
            return tokenOperator;
        case '-':
            source.skip();
            // Must be tested before "-=", since two dashes start a comment and not an operator.
            if (skipIf(source, '-')) return readComment(source);
            skipIf(source, '=');
            return tokenOperator;
        case '<':
        case '>':
        case '&':
        case '|':
        case '^':
            source.skip();
            if (skipIf(source, '=')) return tokenOperator;
            // c is the character just skipped, so this takes a doubled operator and then an
            // optional "=": "<", "<=", "<<" and "<<=" are each one token.
            if (skipIf(source, c)) skipIf(source, '=');
            return tokenOperator;
        case '?':
        case '~':
            source.skip();
            return tokenOperator;
        default:
            source.skip();
            return tokenError;
    }
}

juce::CodeEditorComponent::ColourScheme LuaSyntaxHighlighting::getDefaultColourScheme() {
    struct Entry {
        const char* name;
        juce::uint32 argb;
    };
    // The code editor uses a token type as an index into the scheme, so the entries must stand in
    // the order of the token constants. Names must be unique as well, because set replaces the
    // colour of a name it already holds instead of adding an entry.
    static constexpr std::array<Entry, 11> entries = {
        Entry{"Error", 0xffcc0000},          Entry{"Comment", 0xff6aa5f4},       Entry{"Script header", 0xff8586f4},
        Entry{"Lua keyword", 0xff73ff00},    Entry{"Identifier", 0xfff0f0f0},    Entry{"Int literal", 0xffff3838},
        Entry{"Float literal", 0xffff3838},  Entry{"String literal", 0xffff4800}, Entry{"operator", 0xffe6e6e6},
        Entry{"bracket", 0xffe6e6e6},        Entry{"Punctuation", 0xffe6e6e6}};
    juce::CodeEditorComponent::ColourScheme scheme;
    for (const Entry& entry : entries) scheme.set(entry.name, juce::Colour(entry.argb));
    return scheme;
}

}  // namespace Veltra
