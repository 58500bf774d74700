#include "foundation/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

#include "foundation/Log.h"
#include "foundation/XmlText.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiDigit(juce::juce_wchar c) { return c >= '0' && c <= '9'; }

// Whether a number that std::from_chars found out of range is too large (rather than too small): the decimal
// order of its first significant digit plus its exponent is positive. Both are far from zero for such a number.
bool outOfRangeIsLarge(const char* begin, const char* end) {
    int64_t order = 0;
    bool significant = false, point = false;
    const char* p = begin;
    for (; p != end && (isDigit(*p) || *p == '.'); ++p) {
        if (*p == '.') {
            point = true;
        } else if (!significant && *p != '0') {
            significant = true;
            if (point) --order;
        } else if (!significant && point) {
            --order;
        } else if (significant && !point) {
            ++order;
        }
    }
    int64_t exponent = 0;
    bool negativeExponent = false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        for (; p != end && isDigit(*p); ++p) exponent = std::min<int64_t>(exponent * 10 + (*p - '0'), int64_t(1) << 40);
    }
    return order + (negativeExponent ? -exponent : exponent) > 0;
}

}  // namespace

double readDecimalNumber(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p == end || *p == '+' || *p == '-') return 0.0;
    double value = 0.0;
    const auto [stop, error] = std::from_chars(p, end, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        value = outOfRangeIsLarge(p, stop) ? std::numeric_limits<double>::infinity() : 0.0;
    else if (error != std::errc())
        return 0.0;
    return negative ? -value : value;
}

namespace {

constexpr int kMaxJsonDepth = 256;

// Reads the digits at p into value as the toolkit's JSON parser does (value * 10 + digit in a signed 64-bit
// integer); false when that would overflow.
bool accumulateDigits(juce::CharPointer_UTF8& p, int64_t& value) {
    bool fits = true;
    for (; isAsciiDigit(*p); ++p) {
        int64_t next = 0;
        if (fits && (__builtin_mul_overflow(value, 10, &next) || __builtin_add_overflow(next, int64_t(*p) - '0', &next)))
            fits = false;
        value = next;
    }
    return fits;
}

// Skips a fraction and an exponent at p; false when the exponent has more than nine significant digits.
bool skipFractionAndExponent(juce::CharPointer_UTF8& p) {
    if (*p == '.')
        for (++p; isAsciiDigit(*p); ++p) {
        }
    if (*p != 'e' && *p != 'E') return true;
    ++p;
    if (*p == '+' || *p == '-') ++p;
    while (*p == '0') ++p;
    int digits = 0;
    for (; isAsciiDigit(*p); ++p) ++digits;
    return digits <= 9;
}

// The byte offset of the first number the toolkit's JSON parser cannot read without overflow or without reading
// past the end of the text (a minus sign that ends it), or npos; reason tells which. The scan
// follows that parser over the same code points: quoted strings (double or single quotes, a backslash escaping
// the next character) are skipped; a number starts at a digit, or after a minus sign and white space, where the
// parser takes any character as the first digit (its code minus that of '0'); the digits that follow are
// accumulated, then a fraction and an exponent may follow. An opening bracket deeper than kMaxJsonDepth is
// refused the same way (what becomes "bracket"), before the parser's recursion could exhaust the stack. The
// text must be well-formed UTF-8.
size_t firstUnreadableJsonNumber(const juce::String& text, const char*& what, const char*& reason) {
    const char* begin = text.toRawUTF8();
    int depth = 0;
    for (juce::CharPointer_UTF8 p = text.getCharPointer(); !p.isEmpty();) {
        const juce::juce_wchar c = *p;
        if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                what = "bracket";
                reason = "nests too deep";
                return size_t(p.getAddress() - begin);
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
        if (c == '"' || c == '\'') {
            for (++p; !p.isEmpty() && *p != c; ++p)
                if (*p == '\\' && (++p).isEmpty()) break;
            if (!p.isEmpty()) ++p;
            continue;
        }
        const char* start = p.getAddress();
        int64_t value = 0;
        if (c == '-') {
            p = (p + 1).findEndOfWhitespace();
            if (p.isEmpty()) {
                reason = "ends the text";
                return size_t(start - begin);
            }
            start = p.getAddress();
            if (!isAsciiDigit(*p)) value = int64_t(p.getAndAdvance()) - '0';
        } else if (!isAsciiDigit(c)) {
            ++p;
            continue;
        }
        const bool integerFits = accumulateDigits(p, value);
        if (!skipFractionAndExponent(p) || !integerFits) {
            reason = "is too long to read";
            return size_t(start - begin);
        }
    }
    return std::string_view::npos;
}

}  // namespace

juce::var parseJsonText(const juce::String& text, const std::string& what) {
    // The toolkit's UTF-8 walker steps over the end of the text after a bad lead byte.
    const char* bytes = text.toRawUTF8();
    if (!isWellFormedUtf8(bytes, std::strlen(bytes))) {
        logError("%s: the text is not valid UTF-8", what.c_str());
        return {};
    }
    const char* subject = "number";
    const char* reason = "";
    const size_t at = firstUnreadableJsonNumber(text, subject, reason);
    if (at != std::string_view::npos) {
        logError("%s: the %s at byte %llu %s", what.c_str(), subject, static_cast<unsigned long long>(at), reason);
        return {};
    }
    return juce::JSON::parse(text);
}
